#include "host/geometry.h"

namespace moravale::host {

script::Value to_value(const Rect& r) {
  auto t = script::Table::make();
  t->push(script::Value(r.x));
  t->push(script::Value(r.y));
  t->push(script::Value(r.w));
  t->push(script::Value(r.h));
  return script::Value(t);
}

script::Value to_value(const Point& p) {
  auto t = script::Table::make();
  t->push(script::Value(p.x));
  t->push(script::Value(p.y));
  return script::Value(t);
}

std::optional<Rect> rect_of(const script::Value& v) {
  auto t = v.as_table();
  if (!t) return std::nullopt;
  auto x = t->get(1).as_number(), y = t->get(2).as_number(), w = t->get(3).as_number(),
       h = t->get(4).as_number();
  if (!x || !y || !w || !h) return std::nullopt;
  return Rect{*x, *y, *w, *h};
}

std::optional<Point> point_of(const script::Value& v) {
  auto t = v.as_table();
  if (!t) return std::nullopt;
  auto x = t->get(1).as_number(), y = t->get(2).as_number();
  if (!x || !y) return std::nullopt;
  return Point{*x, *y};
}

}  // namespace moravale::host
