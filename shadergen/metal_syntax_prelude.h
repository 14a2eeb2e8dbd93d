// Declarations, in C++17, of what the generated shader texts use of the
// Metal shading language: the vector and matrix types with the members,
// constructors and operators the texts apply to them, textures, samplers,
// the few built-in functions, the function qualifiers and the constant
// address space. Only the syntax test passes it to clang++ (-include) in
// front of generated texts; nothing of the generator includes it.
//
// Nothing is defined: a syntax check needs only the shapes, and with them it
// also rejects a statement of the wrong type (a vector assigned to a matrix,
// a member a type lacks). Layout and arithmetic are not modelled: a vector's
// swizzles are plain members here.
#pragma once

#define vertex
#define fragment
#define constant const

namespace metal {

using uchar = unsigned char;

struct float2 {
  float x, y;
  float2();
  float2(float x, float y);
};
struct float3 {
  float x, y, z, r, g, b;
  float3();
  float3(float x, float y, float z);
};
struct float4 {
  float x, y, z, w, r, g, b, a;
  float3 xyz, rgb;
  float4();
  float4(float x, float y, float z, float w);
  float4(float3 xyz, float w);
};
struct uchar2 {
  uchar x, y;
};
struct uchar3 {
  uchar x, y, z;
};
struct uchar4 {
  uchar x, y, z, w;
};

float2 operator+(float2, float2);
float2 operator*(float2, float2);
float3 operator+(float3, float3);
float3 operator*(float3, float);
float4 operator+(float4, float4);
float4 operator*(float4, float4);
float4 operator*(float4, float);

// A matrix floatCxR is C columns of R floats; [] answers a column.
struct float3x3 {
  float3 operator[](int column) const;
};
struct float3x4 {
  float4 operator[](int column) const;
};
struct float4x4 {
  float4x4(float4 c0, float4 c1, float4 c2, float4 c3);
  float4 operator[](int column) const;
};

float3 operator*(float3x3, float3);
float4 operator*(float4x4, float4);
float4 operator*(float4, float4x4);
float4x4 operator*(float4x4, float);
float4x4 operator+(float4x4, float4x4);

float dot(float3, float3);
float clamp(float x, float low, float high);
void discard_fragment();

enum class access { sample, read, write, read_write };
struct sampler {};
template <typename T, access a = access::sample>
struct texture2d {
  float4 sample(sampler s, float2 coord) const;
};

}  // namespace metal

namespace simd {
using metal::float3x3;
using metal::float4x4;
}  // namespace simd
