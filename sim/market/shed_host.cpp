/*
 * Plays the host's side of the shed dialog, the newspaper offers and the story map on the shared
 * host configuration. Shed controllers read and change the same barn and silo stock that the
 * market uses. Completed server commands arrive in on_command_answer, which brings newspaper
 * answers, carries out a purchase or renews the promotions. What has to wait for a tick, the
 * storage-full dialogs and the ends of sprite plays, is handled in advance_due.
 */
#include "sim/market/shed_host.h"

#include <array>
#include <cmath>

#include "sim/describe.h"
#include "sim/npc_world.h"
#include "sim/ui.h"

namespace moravale::sim {
namespace {

using script::Value;

std::string num(double v) { return script::number_to_text(v); }

// A null widget and one that is not a SimWidget both fail the cast and give "nothing".
std::string tag_of(const std::shared_ptr<host::Widget>& w) {
  auto s = std::dynamic_pointer_cast<SimWidget>(w);
  return s ? s->tag_text() : "nothing";
}

constexpr std::string_view kAdsCommand = "tolv_newspaper_get_ads_command";
constexpr std::string_view kBuyCommand = "tolv_promo_materials_buy";
constexpr std::string_view kScriptableCommand = "kel_scriptable_command";
constexpr std::string_view kRefreshName = "promo_refresh_sale_order";

// Builds the lookup table of the standard reflected CRC-32 at compile time: entry i is the byte i
// after eight shift steps, so crc32_of can handle a whole byte per lookup.
constexpr std::array<std::uint32_t, 256> make_crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = make_crc_table();

class SimRoomMapController final : public host::RoomMapController {
 public:
  explicit SimRoomMapController(const std::vector<Value>& unlocks) : unlocks_(unlocks) {}
  script::TableRef get_map_unlocks_list() override {
    auto list = script::Table::make();
    for (const Value& v : unlocks_) list->push(v);
    return list;
  }

 private:
  // A copy, so a controller already handed out keeps its list when the configuration changes.
  std::vector<Value> unlocks_;
};

}  // namespace

// Starts from all ones and inverts the result, as standard CRC-32 does: "123456789" gives
// 0xCBF43926, and an empty text gives 0.
std::uint32_t crc32_of(std::string_view text) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char ch : text) c = kCrcTable[(c ^ ch) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// --- Shed controllers.

SimShedController::SimShedController(Journal& journal, HostConfig& config, ShedControllerDecl decl)
    : journal_(journal), config_(config), decl_(std::move(decl)) {
  // The list of needed materials is built from the stock held at this moment.
  fill_upgrade_need_object();
}

// Looks in the barn even for the silo's controller, because materials are kept there. A missing
// type or a count that is not a number is 0.
double SimShedController::held(const std::string& type_name) const {
  auto it = config_.market.barn.find(type_name);
  return it == config_.market.barn.end() ? 0 : it->second.as_number().value_or(0);
}

// Without an object info or a path in it, the name is made from the type, so "wheat" gives
// "wheat_icon".
std::string SimShedController::image_of(const std::string& type_name) const {
  auto it = config_.object_infos.find(type_name);
  auto info = it == config_.object_infos.end() ? nullptr : it->second.as_table();
  auto path = info ? info->get_string("shop_image_path") : std::nullopt;
  return path ? *path : type_name + "_icon";
}

// Any department other than "silo" is served from the barn.
std::vector<script::TableRef> SimShedController::get_shed_content() {
  const auto& stock = decl_.department == "silo" ? config_.market.silo : config_.market.barn;
  std::vector<script::TableRef> out;
  for (const auto& [name, count] : stock) {
    auto t = script::Table::make();
    t->set("object_type", Value(name));
    t->set("quantity", count);
    t->set("image_name", Value(image_of(name)));
    out.push_back(t);
  }
  return out;
}

int SimShedController::shed_items_size() { return static_cast<int>(get_shed_content().size()); }

// Returns the list as fill_upgrade_need_object last built it; a later change of stock shows only
// after that has run again.
std::vector<script::TableRef> SimShedController::get_upgrade_need_objects() { return materials_; }

int SimShedController::need_material_upgrade_size() { return static_cast<int>(materials_.size()); }

// Compares with the current stock, not with the list built earlier. With no materials declared,
// only the maximum level stands in the way.
bool SimShedController::ready_to_upgrade() {
  for (const auto& [name, need] : decl_.materials) {
    if (held(name) < need) return false;
  }
  return !decl_.is_max_level;
}

void SimShedController::fill_upgrade_need_object() {
  materials_.clear();
  for (const auto& [name, need] : decl_.materials) {
    auto t = script::Table::make();
    t->set("obj_type", Value(name));
    t->set("quantity", Value(held(name)));
    t->set("need_quantity", Value(need));
    t->set("name_image", Value(image_of(name)));
    materials_.push_back(t);
  }
}

// Expects that ready_to_upgrade has returned true, since the amounts are subtracted without a
// check. The materials leave the barn for either storage, but only the capacity of the
// controller's own department changes.
void SimShedController::on_update() {
  journal_.add("shed_controller." + decl_.department + ".on_update");
  for (const auto& [name, need] : decl_.materials) {
    config_.market.barn[name] = Value(held(name) - need);
  }
  if (decl_.department == "silo") {
    config_.market.silo_capacity = decl_.next_shed_capacity;
  } else {
    config_.market.barn_capacity = decl_.next_shed_capacity;
  }
}

// --- The host services.

SimShed::SimShed(Journal& journal, HostConfig& config, SimUi& ui, SimNpcFramework& dialogs)
    : journal_(journal),
      config_(config),
      ui_(ui),
      dialogs_(dialogs),
      promotions_object_(config.shed) {}

// Null stands for a missing promotions object. Otherwise the pointer is to a member, so the caller
// must not delete it or keep it longer than this SimShed.
host::PromotionsObject* SimShed::get_promotions_ptr() {
  return config_.shed.material_offer_created_at ? &promotions_object_ : nullptr;
}

bool SimShed::get_unlocker(std::string_view name) {
  return config_.shed.unlocks.contains(std::string(name));
}

void SimShed::send_statistics_spent_gold(std::string_view place, std::string_view action,
                                         double price, std::string_view type_name) {
  journal_.add("statistics.send_statistics_spent_gold " + std::string(place) + " " +
               std::string(action) + " " + num(price) + " " + std::string(type_name));
}

void SimShed::show_shed_overfill_message(std::string_view department) {
  journal_.add("dialogs.show_shed_overfill_message " + std::string(department));
}

void SimShed::send_consumables_statistics(const script::TableRef& rewards, std::string_view source,
                                          bool flag) {
  journal_.add("country_view.send_consumables_statistics " + describe(Value(rewards)) + " " +
               std::string(source) + " " + (flag ? "true" : "false"));
}

void SimShed::update_top_gui() { journal_.add("country_view.update_top_gui"); }

// For example, the position 3,-2 becomes 540,300 on the screen.
host::Point SimShed::field_to_screen(const host::Point& position) {
  // A fixed view of the field: 20 units a step across, 10 down, from the
  // screen's centre.
  const host::Point p{480 + 20 * position.x, 320 + 10 * position.y};
  journal_.add("scene_view.field_to_screen " + num(position.x) + "," + num(position.y) + " -> " +
               num(p.x) + "," + num(p.y));
  return p;
}

std::optional<host::Rect> SimShed::interactive_object_screen_rect(std::string_view name) {
  // A rect needs exactly four numbers; any other length is treated as no obelisk, which keeps the
  // reads of r[0] to r[3] in range.
  if (name != "obelisk" || !config_.shed.obelisk || config_.shed.obelisk->size() != 4) {
    journal_.add("field.get_interactive_object_by_name " + std::string(name) + " -> none");
    return std::nullopt;
  }
  const auto& r = *config_.shed.obelisk;
  journal_.add("field.get_interactive_object_by_name " + std::string(name) + " -> screen rect " +
               num(r[0]) + "," + num(r[1]) + "," + num(r[2]) + "," + num(r[3]));
  return host::Rect{r[0], r[1], r[2], r[3]};
}

std::shared_ptr<host::RoomMapController> SimShed::new_room_map_controller(double room) {
  // A missing list means the class does not exist and gives null; an empty list still gives a
  // controller, with no unlocks.
  if (!config_.shed.map_unlocks) {
    journal_.add("new tolv_room_map_controller " + num(room) + " -> missing class");
    return nullptr;
  }
  journal_.add("new tolv_room_map_controller " + num(room));
  return std::make_shared<SimRoomMapController>(*config_.shed.map_unlocks);
}

void SimShed::play_sprite_frames(const std::shared_ptr<host::Widget>& widget,
                                 const std::vector<std::string>& frames, bool loop,
                                 script::Function on_end) {
  journal_.add("sprite " + tag_of(widget) + " plays " + std::to_string(frames.size()) + " frames " +
               (frames.empty() ? "" : frames.front() + ".." + frames.back()) +
               (loop ? " looping" : " once"));
  // One frame lasts one tick: 12 frames started at tick 5 end at tick 17. A looping play has no
  // end, so its on_end is dropped.
  if (!loop && on_end) {
    sprite_ends_.emplace_back(tick_ + static_cast<std::int64_t>(frames.size()), std::move(on_end));
  }
}

void SimShed::advance_due() {
  if (dialogs_.has_overfill_requests()) {
    // Taking the requests empties the queue even when no storage-full dialog is configured, so a
    // request is not answered late if one is configured afterwards.
    for (const std::string& department : dialogs_.take_overfill_requests()) {
      if (config_.shed.overfill) open_overfill(department);
    }
  }
  if (sprite_ends_.empty()) return;
  // The due callbacks are moved out before any of them runs, because a callback may start another
  // sprite and so add to sprite_ends_, which must not change while it is being walked.
  std::vector<script::Function> due;
  std::erase_if(sprite_ends_, [&](auto& entry) {
    if (entry.first > tick_) return false;
    due.push_back(std::move(entry.second));
    return true;
  });
  for (auto& fn : due) {
    journal_.add("sprite play ended");
    ui_.dispatch([&] { fn(); });
  }
}

void SimShed::open_overfill(const std::string& department) {
  // The caller must have checked that overfill is set, as advance_due does; reading an empty
  // optional is undefined.
  const OverfillDecl& o = *config_.shed.overfill;
  auto dialog = ui_.create_dialog(ui_.desktop(), "ui_shed_overfill.lua");
  if (!dialog) return;
  script::Env& env = dialog->scripting_object();
  env.set("dlg_description", Value(o.description));
  env.set("dlg_model", Value(o.model));
  if (o.upgrade_action) {
    // The callback outlives this call, so it holds the department by value and refers to the
    // journal itself, not to this object.
    Journal& journal = journal_;
    env.set("upgrade_button_callback", Value(script::Function([&journal, department](script::Args) {
              journal.add("dialogs: the storage-full upgrade of " + department);
              return Value();
            })));
  }
  ui_.dispatch([&] { dialog->do_modal(); });
}

std::uint32_t SimShed::crc32string(std::string_view text) {
  const std::uint32_t crc = crc32_of(text);
  // Only the length and the checksum are journaled, not the text.
  journal_.add("crc32utils.crc32string " + std::to_string(text.size()) + " bytes -> " +
               std::to_string(crc));
  return crc;
}

std::shared_ptr<SimShedController> SimShed::make_controller(const ShedControllerDecl& decl) {
  // Every call makes a new controller, and the list keeps a share in it, so it lives on after the
  // caller lets go.
  controllers_.push_back(std::make_shared<SimShedController>(journal_, config_, decl));
  return controllers_.back();
}

void SimShed::on_command_answer(const SimCommand& command, bool ok) {
  // A failed command changes nothing and uses up no newspaper answer.
  if (!ok) return;
  const std::string_view name = command.class_name();
  if (name == kAdsCommand) {
    const auto& answers = config_.shed.newspaper_answers;
    if (answers.empty()) return;
    // The index stops at the last answer: with two configured, three completed commands bring
    // answers 0, 1 and 1.
    const NewspaperAnswerDecl& a = answers[std::min(answers_used_, answers.size() - 1)];
    ++answers_used_;
    responses_ = a.responses;
    text_ = a.text.value_or("");
  } else if (name == kBuyCommand) {
    buy_offer();
  } else if (name == kScriptableCommand && !command.args().empty() &&
             command.args()[0].as_string() == kRefreshName) {
    // Nil means that no replacement is configured, and the current promotions stay. The creation
    // time below is replaced independently of this.
    if (!config_.shed.refreshed_promotions.is_nil()) {
      config_.shed.promotions = config_.shed.refreshed_promotions;
      journal_.add("server: the promotions are renewed");
    }
    if (config_.shed.refreshed_offer_created_at) {
      config_.shed.material_offer_created_at = config_.shed.refreshed_offer_created_at;
    }
  }
}

// The offer's goods go into their storage and its price out of the gold;
// the offer is marked bought.
void SimShed::buy_offer() {
  // Any level of the record may be missing or not a table; each step then passes null on, and the
  // purchase ends without effect. The offer is entry 1 because script lists count from 1.
  auto record = config_.shed.promotions.as_table();
  auto materials = record ? record->get_table("materials") : nullptr;
  auto offers = materials ? materials->get_table("offers") : nullptr;
  auto offer = offers ? offers->get(1).as_table() : nullptr;
  if (!offer) return;
  const auto item_id = offer->get_number("item_id");
  const double count = offer->get_number("count").value_or(0);
  const double sale = offer->get_number("sale_percent").value_or(0);
  for (const auto& [type_name, info_value] : config_.object_infos) {
    auto info = info_value.as_table();
    if (!info || info->get_number("type_id") != item_id) continue;
    const double unit = info->get_number("price_in_gold").value_or(1);
    // Takes the discount off the total and rounds to the nearest whole number, halves up: 3 pieces
    // at 25 with 10 percent off come to 67.5 and cost 68.
    const double price = std::floor(count * unit / 100 * (100 - sale) + 0.5);
    const std::string department = info->get_string("shed_department").value_or("barn");
    auto& stock = department == "silo" ? config_.market.silo : config_.market.barn;
    // The quantity per department is kept apart from the stock per type, so both have to grow by
    // the same count.
    config_.npc.barn_quantity[department] += count;
    stock[type_name] = Value(stock[type_name].as_number().value_or(0) + count);
    config_.rewards["gold"] -= price;
    journal_.add("server: " + num(count) + " " + type_name + " bought for " + num(price) + " gold");
    break;
  }
  // Also reached when no object info matched; the offer is then marked although no goods or gold
  // have moved.
  offer->set("state", Value(1));
}

}  // namespace moravale::sim
