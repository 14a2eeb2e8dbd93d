/*
 * Prepares text and image names for the ratings dialogs with small functions that keep no state;
 * only device_image consults the layer, for the kind of device.
 */
#include "social/social_text.h"

#include "core/layer.h"
#include "host/script/value.h"

namespace moravale::social {

std::string escape_markup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the input means that an ampersand written here is not escaped again, while
  // "&lt;" in a name becomes "&amp;lt;".
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::optional<std::string_view> place_tag(double place) {
  if (place == 1) return "first";
  if (place == 2) return "second";
  if (place == 3) return "third";
  return std::nullopt;
}

std::string wrap_in_place_tag(std::string_view tag, std::string_view name) {
  std::string out = "<";
  out += tag;
  out += '>';
  out += name;
  out += "</";
  out += tag;
  out += '>';
  return out;
}

std::string device_image(core::Layer& layer, std::string_view image) {
  std::string out(image);
  const host::Device& device = layer.host().device();
  // The order of the suffixes matters: a tablet with a high-density screen gets "_ipad@2x".
  if (device.is_tablet()) out += "_ipad";
  if (device.is_hdpi()) out += "@2x";
  return out;
}

std::string plain_number(double n) { return script::number_to_text(n); }

}  // namespace moravale::social
