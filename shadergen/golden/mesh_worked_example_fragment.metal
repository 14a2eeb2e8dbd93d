#include <metal_stdlib>
#include <metal_matrix>
#include <simd/simd.h>
using namespace metal;
struct Uniforms
{
	float mAlphaCheck;
};
struct FragmentInput
{
	float4 position[[position]];
	float4 color;
	float2 tCoords;
};
fragment float4 fragment_main(FragmentInput vert [[stage_in]], constant Uniforms &uniforms [[buffer(0)]], sampler tDiffuse [[sampler(0)]], texture2d<float> diffuseTexture [[texture(0)]])
{
	float4 tColor = diffuseTexture.sample(tDiffuse, vert.tCoords);
	float4 clr = tColor;
	return clr * vert.color;
}
