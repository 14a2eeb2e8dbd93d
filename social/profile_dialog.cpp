/*
 * Gives dialog modules their shared access to host services and to the widgets below their dialog.
 * Look-ups start from dialog() anew on each call and nothing is cached, so a dialog that has gone
 * yields null and the setters built on find() then do nothing. The free functions at the end work
 * on any root widget, without a dialog.
 */
#include "social/profile_dialog.h"

#include "core/layer.h"

namespace moravale::social {

host::Host& ProfileDialog::host() { return layer().host(); }

host::ProfileServices& ProfileDialog::profile() { return layer().host().profile_services(); }

std::string ProfileDialog::text(std::string_view key, std::string_view default_text) {
  return layer().host().framework().strings().load(key, default_text);
}

WidgetRef ProfileDialog::find(std::string_view tag) {
  auto d = dialog();
  return d ? d->find_child(tag, true, false) : nullptr;
}

WidgetRef ProfileDialog::find_logged(std::string_view tag, std::string_view log_prefix) {
  WidgetRef w = find(tag);
  if (!w) layer().print({log_prefix, "not found ", tag});
  return w;
}

void ProfileDialog::caption_if(std::string_view tag, std::string_view caption) {
  if (WidgetRef w = find(tag)) w->set("caption", script::Value(caption));
}

void ProfileDialog::caption_if(const WidgetRef& root, std::string_view tag,
                               std::string_view caption) {
  set_if(root, tag, "caption", script::Value(caption));
}

// Only the height changes; position and width stay. With amounts of 10 for phone, 20 for tablet
// and 15 for phone_6, a cover 300 high becomes 280 on a tablet, 285 on either phone 6 model and
// 290 on other devices.
void ProfileDialog::shorten_frame_cover(const CoverShortening& by, std::string_view missing_line) {
  WidgetRef cover = find("theme_frame_cover_background");
  if (!cover) {
    layer().print(missing_line);
    return;
  }
  const host::Device& device = layer().host().device();
  const double amount = device.is_tablet()                               ? by.tablet
                        : device.is_phone_6() || device.is_phone_6plus() ? by.phone_6
                                                                         : by.phone;
  host::Rect r = cover->rect().value_or(host::Rect{});
  r.h -= amount;
  cover->set_rect(r);
}

// Without a desktop, or with one that has no rectangle, callers get a default Rect and need no
// check of their own.
host::Rect ProfileDialog::desktop_rect() {
  auto desktop = layer().host().framework().windows().desktop();
  return desktop ? desktop->rect().value_or(host::Rect{}) : host::Rect{};
}

void ProfileDialog::close() {
  if (auto d = dialog()) d->end_dialog();
}

script::Value color_value(const Rgba& color) {
  auto t = script::Table::make();
  // The parts are pushed without keys, so their order alone tells the channels apart.
  for (double part : {color.r, color.g, color.b, color.a}) t->push(script::Value(part));
  return script::Value(t);
}

void set_if(const WidgetRef& root, std::string_view tag, std::string_view property,
            script::Value value) {
  if (!root) return;
  if (WidgetRef w = root->find_child(tag, true, false)) w->set(property, std::move(value));
}

}  // namespace moravale::social
