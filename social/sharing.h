// Telling the social network about the game: the share dialog
// "ui_shed_upgrade_share" (a banner, a message and a share button that asks
// the host to publish a social action), the photo dialog
// "ui_share_screenshot" (a caption with the farm's name and a preview of the
// screen's shape) and the library module "social_share_builder", which gives
// the host `build_wall_post` and other subsystems services::SocialProfile.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/services/social_profile.h"
#include "host/geometry.h"
#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::social {

// The wall post of `raw_text`: with a non-empty `client_text` that text is
// the headline and the raw text the body; otherwise the raw text splits at
// its first two line breaks in a row, every line break of both parts
// becoming a blank; without such a pair both stay empty.
services::WallPost build_wall_post(std::string_view raw_text, std::string_view client_text);

// The preview box fitted to the screen's shape.
struct PreviewFit {
  host::Rect image;
  // How much shorter the dialog becomes.
  double dialog_shrink = 0;
};
PreviewFit fit_preview(const host::Rect& image, double screen_w, double screen_h);

void register_sharing(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::social
