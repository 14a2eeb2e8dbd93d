// Texts, times, prices and money of `ui_utils` (being written).
#include "ui/ui_utils.h"

namespace moravale::ui {

TimePart get_time_part(double time, double) { return {0, time}; }
bool file_exists(const std::string&) { return false; }
std::string UiUtils::tr_ru(std::string_view key) { return std::string(key); }
std::string UiUtils::str_time(std::optional<double>, bool, std::optional<double>) { return {}; }
std::string UiUtils::str_time_def(std::optional<double>) { return {}; }
std::string UiUtils::str_time_simple(std::optional<double>) { return {}; }
std::string UiUtils::check_walid_money_sumbol(std::string_view price) { return std::string(price); }
std::string UiUtils::adjust_price_string(std::string_view price) { return std::string(price); }
std::string UiUtils::add_spaces_pattern(std::string_view text) { return std::string(text); }
bool UiUtils::check_enough_money(double, std::string_view) { return false; }
std::string UiUtils::read_file(const std::string&) { return {}; }
std::vector<std::string> UiUtils::lines_from(const std::string&) { return {}; }

}  // namespace moravale::ui
