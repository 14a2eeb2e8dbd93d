// What the four palm stages share: the palm and grove types, the palm point,
// the palm states' counts, the guide's arrival at the start of each stage,
// and the lesson loop of the two tool lessons (watering and speed-up), which
// switches between the bubble hint and the tap hint as the palm's tool
// bubble comes and goes. Its hints are coroutines of the stage thread, since
// they wait for the camera.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/geometry.h"
#include "host/palm_stages_host.h"
#include "host/script/env.h"
#include "host/script/table.h"
#include "host/script/task.h"
#include "tutorial/cursor.h"

namespace moravale::core {
class Layer;
}
namespace moravale::tutorial {
class Ctx;
}
namespace moravale::services {
class SystemDialog;
}

namespace moravale::stages {

inline constexpr std::string_view kPalmType = "rhinoceros_palm";
inline constexpr std::string_view kGroveType = "coconut_grove";
// The palm's watering button in its tool bubble, as a bubble element.
inline constexpr std::string_view kPalmWaterElement = "multi_button#rhinoceros_palm_recipe1";
// The tag of a ready palm's product bubble.
inline constexpr std::string_view kReadyBubbleTag = "ui_ready_rhinoceros_palm_recipe1";
// The `trees` member of `kel_shop_category`.
inline constexpr int kShopCategoryTrees = 2;

// A palm's point: (x + w/2, y + 5h/8) of its screen rect in the scene view;
// nothing when it has no rect.
std::optional<host::Point> palm_point(core::Layer& layer, const script::TableRef& palm);
// The points of the palms in `state`, in the field's order; a palm without a
// rect is left out.
std::vector<host::Point> palm_points(tutorial::Ctx& ctx, double state);
// `get_objects_count_by_type_name` of the field for palms in `state`.
double palm_count(core::Layer& layer, double state);

// The opening of every palm stage: the "fader:click" record, the fader on
// (with the veil when `fade`), the guide arriving in the background while the
// camera plays the path of stage `camera_stage` (for the device), then the
// fader's click action.
script::Task<> open_palm_stage(tutorial::Ctx& ctx, bool fade, int camera_stage);

// The stage's localised text under the short key from its sandbox's
// `texts`; "" for a key it does not define.
std::string palm_text(const script::Env& sandbox, std::string_view key);

// The guide's line tapped through, and the guide's instruction dialog: both
// over the grey background, which the palm stages show.
script::Task<> say_over_grey(tutorial::Ctx& ctx, std::string text);
std::shared_ptr<services::SystemDialog> instruct_over_grey(tutorial::Ctx& ctx,
                                                           std::string_view text);

// The tool lesson's loop: until the stage quest's progress reaches `goal`.
// A bubble hint runs when the tool bubble has come up (and again when a
// drag from it ended with the bubble still up), a tap hint when it has been
// gone for 0.3 s and no widget holds the touch. A drag from the bubble
// ("bubble:move_tool") stops and hides the cursor, drops its dragged item
// and hides the arrow; the loop's callbacks touch nothing once it is over.
struct PalmLesson {
  double goal = 0;
  tutorial::CursorRef cursor;
  std::function<script::Task<>()> bubble_hint;
  std::function<script::Task<>()> tap_hint;
};
script::Task<> run_palm_lesson(tutorial::Ctx& ctx, PalmLesson lesson);

}  // namespace moravale::stages
