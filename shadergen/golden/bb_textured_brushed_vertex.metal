#include <metal_stdlib>
#include <metal_matrix>
#include <simd/simd.h>

typedef struct
{
    simd::float4x4 viewProjectionMatrix;
    simd::float4x4 viewMatrix;
    simd::float3x3 normalMatrix;
} Uniforms;
using namespace metal;
struct Vertex
{
    float3 vPosition [[attribute(0)]]; 
    float2 tPosition[[attribute(1)]];
    float2 tPosition1[[attribute(3)]];
    float4 vColor[[attribute(2)]];
};
struct ProjectedVertex
{
    float4 position [[position]];
    float4 color;
    float2 tCoords;
    float2 tCoords1;
};
vertex ProjectedVertex vertex_main(Vertex vert [[stage_in]], constant Uniforms &uniforms [[buffer(1)]])
{
    ProjectedVertex outVert;
    float4 clip_pos = uniforms.viewProjectionMatrix * float4(vert.vPosition, 1.0);
    outVert.position = clip_pos;
    outVert.tCoords = vert.tPosition;
    outVert.tCoords1 = vert.tPosition1;
    outVert.color = vert.vColor;
    return outVert;
}
