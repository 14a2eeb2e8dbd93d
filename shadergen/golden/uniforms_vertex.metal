struct Uniforms
{
	float4 mDiffuse;
	float4 mAmbient;
};
