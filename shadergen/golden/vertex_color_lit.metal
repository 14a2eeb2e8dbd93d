	float3 normal = uniforms_matrixes.normalMatrix * vnorm.xyz;
	float3 colorDiffuse = uniforms.mDiffuse.rgb * clamp(dot(normal, float3(0.5,-0.433013,0.75)), 0.0,1.0);
	outVert.color.rgb = (uniforms.mAmbient.rgb + colorDiffuse)*uniforms.mDiffuse.a;
	outVert.color.a = uniforms.mDiffuse.a;
