// Camera path names by device, and the path played and awaited. A path is
// a host file of camera frames; on tablets its name carries "_tablet"
// before ".json".
#pragma once

#include <string>
#include <string_view>

#include "host/script/task.h"
#include "tutorial/ctx.h"

namespace moravale::stages {

// `base` + ("_tablet" on tablets) + ".json":
// "mora_camera_new_stage_1" -> "mora_camera_new_stage_1_tablet.json".
std::string camera_file(bool tablet, std::string_view base);
// The camera file of `base` for the device the layer runs on.
std::string camera_file(tutorial::Ctx& ctx, std::string_view base);
// The numbered stages' paths: "mora_camera_new_stage_<n>" and, for a further
// path k of the stage, "mora_camera_new_stage_<n>_<k>".
std::string stage_camera_base(int stage, int further = 0);
// Plays the path of `base` for the device and waits for it (the stages'
// `run_camera`).
script::Task<> run_camera(tutorial::Ctx& ctx, std::string base);

}  // namespace moravale::stages
