// What the social and profile dialog modules share: their host, texts,
// widget look-ups under the dialog, the frame cover that three of them
// shorten, and ending the dialog.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/dialog.h"
#include "host/host.h"
#include "host/widget.h"
#include "ui/dialog_module.h"

namespace moravale::social {

using WidgetRef = std::shared_ptr<host::Widget>;

// How much a dialog shortens its frame cover, by device class.
struct CoverShortening {
  double phone = 0;
  double tablet = 0;
  double phone_6 = 0;
};

class ProfileDialog : public ui::DialogModule {
 public:
  using DialogModule::DialogModule;

 protected:
  host::Host& host();
  host::ProfileServices& profile();
  std::string text(std::string_view key, std::string_view default_text);
  // The descendant of the dialog with `tag`; null when the dialog or the
  // widget is missing.
  WidgetRef find(std::string_view tag);
  // The same, logging `log_prefix` + "not found " + the tag when missing.
  WidgetRef find_logged(std::string_view tag, std::string_view log_prefix);
  // Sets the caption of `tag` when the layout has it.
  void caption_if(std::string_view tag, std::string_view caption);
  void caption_if(const WidgetRef& root, std::string_view tag, std::string_view caption);
  // Makes "theme_frame_cover_background" shorter by the device's amount;
  // logs `missing_line` when the layout lacks it.
  void shorten_frame_cover(const CoverShortening& by, std::string_view missing_line);
  // The desktop's rectangle.
  host::Rect desktop_rect();
  // Ends the dialog when it is still there.
  void close();
};

// A colour as the host writes it: {r, g, b, a}, each from 0 to 1.
struct Rgba {
  double r = 0;
  double g = 0;
  double b = 0;
  double a = 1;
};
script::Value color_value(const Rgba& color);

// Sets `property` of the descendant `tag` of `root` when it exists.
void set_if(const WidgetRef& root, std::string_view tag, std::string_view property,
            script::Value value);

}  // namespace moravale::social
