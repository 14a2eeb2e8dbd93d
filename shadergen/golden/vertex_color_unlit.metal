	outVert.color.rgb = (uniforms.mAmbient.rgb + uniforms.mDiffuse.rgb)*uniforms.mDiffuse.a;
	outVert.color.a = uniforms.mDiffuse.a;
