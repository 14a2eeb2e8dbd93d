// Screen points and rectangles as the host writes them: a point {x, y} and a
// rectangle {x, y, width, height}, lists of numbers in widget properties.
#pragma once

#include <optional>

#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::host {

struct Point {
  double x = 0;
  double y = 0;
};

struct Size {
  double width = 0;
  double height = 0;
};

struct Rect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
  Point center() const { return {x + w / 2, y + h / 2}; }
};

// {x, y, w, h} as a new list (a new table each time, as the host gives).
script::Value to_value(const Rect& r);
script::Value to_value(const Point& p);
// A list of four numbers; nothing for anything else.
std::optional<Rect> rect_of(const script::Value& v);
std::optional<Point> point_of(const script::Value& v);

}  // namespace moravale::host
