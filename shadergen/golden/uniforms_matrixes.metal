struct UniformsMatrixes
{
	simd::float4x4 modelViewProjectionMatrix;
	simd::float4x4 modelViewMatrix;
	simd::float3x3 normalMatrix;
};
