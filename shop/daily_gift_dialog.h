// The daily gift "ui_daily_gift_dlg": the calendar of the gift cycle as a
// strip of day cells (past days greyed and checked, today framed, marked
// days of each micro-cycle highlighted), scrolled so today stands in the
// middle, today's gift in a panel of its own, and one collect (the button
// or the frame's close) that registers, reports and flies the gift and then
// pays the host's deferred rewards.
#pragma once

#include <string>
#include <string_view>

#include "host/script/module_table.h"

namespace moravale::host {
class Device;
}
namespace moravale::core {
class Layer;
}

namespace moravale::shop {

// Day `index` (from 0) is marked when index + 1 is a whole multiple of the
// micro-cycle; a micro-cycle below 1 marks no day.
bool is_marked_day(int index, int microcycle);
// The type whose image a gift type shows: "random_feed", "coins", "gold" or
// the type itself.
std::string_view gift_image_type(std::string_view type);
// The image name for the device: the phone-6 classes get "_iphone6@2x", a
// tablet "_ipad", a high-density screen then "@2x"; "" stays "".
std::string device_image_name(const host::Device& device, std::string_view base);
// The strip's scroll offset that puts today's cell in its middle; never
// negative.
double gift_scroll_x(double strip_width, double cell_width, double spacing, int today);

void register_daily_gift_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::shop
