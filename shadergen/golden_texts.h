// The shader texts kept in shadergen/golden/, compiled in byte for byte. The
// self-tests compare generated text with them.
#pragma once

#include <string_view>

namespace moravale::shadergen::golden {

std::string_view common_part();
std::string_view uniforms_matrixes();
std::string_view uniforms_vertex();
std::string_view uniforms_fragment_alpha();
std::string_view fragment_input_etc1();
// vPosition (byte 1, offset 4), tPosition (float 2, offset 1), aPosition
// (float 4, offset 3), listed in that order.
std::string_view vertex_input_out_of_order();
// Six heads, one a line: vertex without skinning, with skinning, with
// skinning and custom uniforms; fragment without texture, with texture, with
// texture and custom uniforms.
std::string_view main_function_heads();
std::string_view skeleton_one_bone();
std::string_view skeleton_one_block();
std::string_view skeleton_four_blocks();
std::string_view vertex_color_lit();
std::string_view vertex_color_unlit();
std::string_view mesh_worked_example_vertex();
std::string_view mesh_worked_example_fragment();
std::string_view bb_textured_brushed_vertex();
std::string_view bb_multiply_fragment();

}  // namespace moravale::shadergen::golden
