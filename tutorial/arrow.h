// The pointing arrow: the tutorial's one arrow widget (layout
// "tutorial_arrow"), which hangs above a screen point and bobs up and down
// (`point_to`), or slides back and forth at an angle
// (`play_custom_arrow_animation`, kept by the kit). Its position is its tip,
// the middle of the widget's lower edge; screen y grows upwards. Every
// motion runs on the widget's one transform, so the latest cancels the one
// before.
#pragma once

#include <memory>
#include <optional>

#include "host/animation.h"
#include "host/geometry.h"
#include "host/widget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::tutorial {

inline constexpr double kArrowBobSeconds = 1.0;

class Arrow : public std::enable_shared_from_this<Arrow> {
 public:
  explicit Arrow(core::Layer& layer) : layer_(layer) {}

  // Builds the widget under `parent` (the top desktop when null) unless it
  // has one. Answers whether the arrow has a widget afterwards.
  bool build(const std::shared_ptr<host::Widget>& parent);

  // The widget; null before the first build, after `destroy` and once the
  // host destroyed it.
  std::shared_ptr<host::Widget> widget() const;
  std::shared_ptr<host::Transform> transform() const;
  // The layout's y of the widget when it was built; half of it is the bob.
  double pointing_shift() const { return pointing_shift_; }
  // The last point the pointing motion was sent to; never cleared.
  const std::optional<host::Point>& source_position() const { return source_position_; }

  // Stops the motion, puts the tip on `p` and bobs there.
  void point_to(const host::Point& p);
  // Records the tip as the source, raises it by half the shift and bobs.
  void play_pointing_animation();
  // The bob: a 1.0 s sine step out and back, looping until cancelled.
  void play_pointing_animation_impl();
  // The tip back on the source (when set); every motion cancelled.
  void stop_pointing_animation();
  void set_position(const host::Point& p);
  host::Point get_position() const;
  void show();
  void hide();
  // Stops the motion, destroys the widget and forgets it.
  void destroy();

 private:
  core::Layer& layer_;
  std::weak_ptr<host::Widget> widget_;
  std::weak_ptr<host::Transform> transform_;
  double pointing_shift_ = 0;
  std::optional<host::Point> source_position_;
};

}  // namespace moravale::tutorial
