// Filling a localised text "printf-style" with one number, safely:
// a translation may hold a stray "%" or a second placeholder, and neither
// may read an argument that is not there.
#pragma once

#include <string>
#include <string_view>

namespace moravale::ui {

// `text` with its first placeholder replaced by `value`; every other
// character as written, but "%%", which stands for "%".
//
// A placeholder is "%", optional flags from "-+0", an optional width of one
// or two digits, an optional "." with a precision of one or two digits, and
// a conversion: "d", "i" or "u" take the whole-number part of `value` (a
// value a hair below a whole number, as 0.29 * 100 is in binary, counts as
// that number), "f" or "F" the value with the precision (6 when none is
// given, 40 at most), "s" the value as the script world writes it. Anything else after a
// "%" is no placeholder and stays as written; so does every placeholder
// after the first.
std::string format_progress_text(std::string_view text, double value);

// The same with a text value (a game name, a player's name): it fills the
// first placeholder whatever its conversion, padded to the width ("-" pads
// on the right); the precision and the other flags do not apply.
std::string format_progress_text(std::string_view text, std::string_view value);

}  // namespace moravale::ui
