#pragma once

#include <array>
#include <cmath>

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
  // `vorn_matrix4x4.rotate_z(angle)`: the rotation about z by `angle` radians.
  static Matrix4x4 rotate_z(double angle);
  // `vorn_matrix4x4.mul(a, b)`: the product a * b.
  static constexpr Matrix4x4 mul(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        double sum = 0;
        for (int k = 0; k < 4; ++k) sum += a.m[i * 4 + k] * b.m[k * 4 + j];
        r.m[i * 4 + j] = sum;
      }
    }
    return r;
  }
  constexpr double x() const { return m[3]; }
  constexpr double y() const { return m[7]; }
  constexpr double z() const { return m[11]; }
};

inline Matrix4x4 Matrix4x4::rotate_z(double angle) {
  Matrix4x4 r;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  r.m[0] = c;
  r.m[1] = -s;
  r.m[4] = s;
  r.m[5] = c;
  return r;
}

}  // namespace moravale::host
