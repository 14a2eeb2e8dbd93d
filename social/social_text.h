// Text helpers of the ratings dialogs: player names put into labels that
// read the place-tag markup, and device-dependent image names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace moravale::core {
class Layer;
}

namespace moravale::social {

// `text` with "&", "<" and ">" written as the markup's entities, so a
// player's name shows as written and never opens or closes a text style.
std::string escape_markup(std::string_view text);

// The place tag of places 1 to 3 ("first", "second", "third"); nothing for
// any other place.
std::optional<std::string_view> place_tag(double place);

// `name` wrapped in the place's tags: "<first>" name "</first>" and so on.
std::string wrap_in_place_tag(std::string_view tag, std::string_view name);

// `image` with "_ipad" on tablets, then "@2x" on high-density screens.
std::string device_image(core::Layer& layer, std::string_view image);

// A whole number as plain digits ("100", "-3"), any other number as the
// script world writes it.
std::string plain_number(double n);

}  // namespace moravale::social
