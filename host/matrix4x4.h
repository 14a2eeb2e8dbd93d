#pragma once

#include <array>

namespace moravale::host {

// A `vorn_matrix4x4` of `cclasses`: a transform of a field object, row
// major, translation in the last column.
struct Matrix4x4 {
  std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  // `vorn_matrix4x4.translate(x, y, z)`: the move to field position (x, y, z).
  static constexpr Matrix4x4 translate(double x, double y, double z) {
    Matrix4x4 t;
    t.m[3] = x;
    t.m[7] = y;
    t.m[11] = z;
    return t;
  }
  constexpr double x() const { return m[3]; }
  constexpr double y() const { return m[7]; }
  constexpr double z() const { return m[11]; }
};

}  // namespace moravale::host
