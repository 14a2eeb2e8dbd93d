/*
 * Converts rectangles and points to script lists and back; writers and readers share one key
 * order, counted from 1, so a written value reads back.
 */
#include "host/geometry.h"

namespace moravale::host {

script::Value to_value(const Rect& r) {
  auto t = script::Table::make();
  t->reserve(4);
  t->set(1, script::Value(r.x));
  t->set(2, script::Value(r.y));
  t->set(3, script::Value(r.w));
  t->set(4, script::Value(r.h));
  return script::Value(t);
}

script::Value to_value(const Point& p) {
  auto t = script::Table::make();
  t->reserve(2);
  t->set(1, script::Value(p.x));
  t->set(2, script::Value(p.y));
  return script::Value(t);
}

std::optional<Rect> rect_of(const script::Value& v) {
  auto t = v.as_table();
  if (!t) return std::nullopt;
  auto x = t->get(1).as_number(), y = t->get(2).as_number(), w = t->get(3).as_number(),
       h = t->get(4).as_number();
  // Tests presence, not value: a coordinate of 0 passes, while one missing entry rejects the whole
  // rectangle.
  if (!x || !y || !w || !h) return std::nullopt;
  return Rect{*x, *y, *w, *h};
}

// Entries past the second are not looked at, so a rectangle's list {5, 6, 7, 8} gives the point
// {5, 6}.
std::optional<Point> point_of(const script::Value& v) {
  auto t = v.as_table();
  if (!t) return std::nullopt;
  auto x = t->get(1).as_number(), y = t->get(2).as_number();
  if (!x || !y) return std::nullopt;
  return Point{*x, *y};
}

}  // namespace moravale::host
