/*
 * Builds camera file names from a base name and the device, then plays the path and waits for it.
 */
#include "stages/camera.h"

#include "core/layer.h"
#include "host/device.h"
#include "host/host.h"
#include "stages/idioms.h"
#include "tutorial/stage_services.h"

namespace moravale::stages {

std::string camera_file(bool tablet, std::string_view base) {
  std::string file(base);
  if (tablet) file += "_tablet";
  file += ".json";
  return file;
}

std::string camera_file(tutorial::Ctx& ctx, std::string_view base) {
  return camera_file(layer_of(ctx).host().device().is_tablet(), base);
}

std::string stage_camera_base(int stage, int further) {
  std::string base = "mora_camera_new_stage_" + std::to_string(stage);
  // A path number of 0 or less adds nothing: (5, 0) gives "mora_camera_new_stage_5" and (5, 2)
  // gives "mora_camera_new_stage_5_2".
  if (further > 0) base += "_" + std::to_string(further);
  return base;
}

script::Task<> run_camera(tutorial::Ctx& ctx, std::string base) {
  ctx.services().play_camera_animation(camera_file(ctx, base));
  co_await ctx.services().wait_camera_animation();
}

}  // namespace moravale::stages
