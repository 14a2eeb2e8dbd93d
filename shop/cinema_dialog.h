// The cinema "ui_cinema": pages of reward-video cells (title, preview, a
// mark for videos not offered before, the reward or "viewed", a watch
// button). A watch plays the video in the platform's player; played to the
// end while the video is ready for its reward, the watch is reported with
// `tolv_cinema_video_completed_command` and the reward flies in. Leaving
// the video early asks, in a yes/no dialog kept hidden while it plays,
// whether to close it or go on watching.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::shop {

void register_cinema_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::shop
