#include <metal_stdlib>
#include <metal_matrix>
#include <simd/simd.h>
using namespace metal;
