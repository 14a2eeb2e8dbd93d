#include <metal_stdlib>
#include <metal_matrix>
#include <simd/simd.h>

using namespace metal;

struct ProjectedVertex
{
    float4 position [[position]];
    float4 color;
    float2 tCoords;
    float2 tCoords1;
};

		fragment float4 fragment_main(ProjectedVertex vert [[stage_in]] 
			,texture2d<float> tex0 [[texture(0)]]
			,sampler samplr0 [[sampler(0)]]
									,texture2d<float> tex1 [[texture(1)]]
						,sampler samplr1 [[sampler(1)]]
								)
		{
		    float4 c1 = tex0.sample(samplr0,vert.tCoords);
    float4 c2 = tex1.sample(samplr1,vert.tCoords1);
    float4 clr = float4(c1.r*c2.r,c1.g*c2.g,c1.b*c2.b,c1.a*c2.a);
    return clr * vert.color;
}
