#include <metal_stdlib>
#include <metal_matrix>
#include <simd/simd.h>
using namespace metal;
struct UniformsMatrixes
{
	simd::float4x4 modelViewProjectionMatrix;
	simd::float4x4 modelViewMatrix;
	simd::float3x3 normalMatrix;
};
struct Uniforms
{
	float4 mDiffuse;
	float4 mAmbient;
};
struct FragmentInput
{
	float4 position[[position]];
	float4 color;
	float2 tCoords;
};
struct VertexInput
{
	uchar vPosition[[attribute(0)]];
	float4 aPosition[[attribute(1)]];
	float2 tPosition[[attribute(2)]];
};
vertex FragmentInput vertex_main(VertexInput vert [[stage_in]], constant Uniforms &uniforms [[buffer(1)]], constant UniformsMatrixes &uniforms_matrixes [[buffer(2)]], constant float3x4* skeleton [[buffer(5)]])
{
	FragmentInput outVert;
	float4 pos = float4(vert.vPosition,1.0);
	float4x4 bone = float4x4(
	skeleton[int(vert.vBoneIndex.x)][0],
	skeleton[int(vert.vBoneIndex.x)][1],
	skeleton[int(vert.vBoneIndex.x)][2],
	float4(0.0,0.0,0.0,1.0)) * vert.vBoneWeights;
	pos = pos * bone;
	outVert.color.rgb = (uniforms.mAmbient.rgb + uniforms.mDiffuse.rgb)*uniforms.mDiffuse.a;
	outVert.color.a = uniforms.mDiffuse.a;
	outVert.tCoords = vert.vTexCoord;
	outVert.position = uniforms_matrixes.modelViewProjectionMatrix * pos;
	return outVert;
}
