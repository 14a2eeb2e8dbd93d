#include "whale/whale_logic.h"

#include "core/layer.h"
#include "host/matrix4x4.h"
#include "host/script/error.h"

namespace moravale::whale {
namespace {

constexpr std::string_view kModel = "train";
constexpr std::string_view kTrackIn = "whale_track_in.xml";
constexpr std::string_view kTrackOut = "whale_track_out.xml";
// The whale's place and its registration with the status manager.
constexpr double kStatusId = 20613;
constexpr double kX = 8;
constexpr double kY = -21;

// The cargo models "wagon_box", by wagon and place.
constexpr std::string_view kCargoModels[kMaxWagonCount][kItemsOnRow] = {
    {"1_1", "1_2", "1_3", "1_4"}, {"2_1", "2_2", "2_3", "2_4"}, {"3_1", "3_2", "3_3", "3_4"}};

script::Function function_of(std::function<void()> fn) {
  return script::Function([fn = std::move(fn)](script::Args) {
    fn();
    return script::Value();
  });
}

}  // namespace

void Whale::ensure_have_object() {
  if (train_) return;
  auto& host = layer_.host();
  const script::TableRef info =
      host.framework().object_factory().get_object_info_by_type_name("whale");
  const std::optional<std::string> model = info ? info->get_string("model_path") : std::nullopt;
  if (!model) {
    layer_.print("[whale] no object info of type whale");
    return;
  }
  std::shared_ptr<host::WhaleObject> object = host.whale_framework().new_whale_object();
  if (!object) return;
  train_.emplace();
  train_->object = object;
  object->add_model(kModel, *model);
  object->set_transform(host::Matrix4x4::translate(kX, kY, 0));
  object->register_to_status_manager(kStatusId, kX, kY, 10, 1, "train", "top");
  object->set_name("train");
  host.field_native().add_interactive_object(object);
  object->set_click_callback(while_current(object, [this](host::WhaleObject&) { on_tap(); }));
}

script::Function Whale::while_current(const std::shared_ptr<host::WhaleObject>& object,
                                      std::function<void(host::WhaleObject&)> fn) {
  // The host object keeps its callbacks: they hold it weakly.
  std::weak_ptr<host::WhaleObject> weak = object;
  return function_of([this, weak, fn = std::move(fn)] {
    const auto o = weak.lock();
    if (o && train_ && train_->object == o) fn(*o);
  });
}

void Whale::on_tap() {
  if (!train_ || !train_->is_on_station || train_->is_departure_waiting) return;
  auto& fw = layer_.host().whale_framework();
  bool allowed = fw.is_own_field();
  if (!allowed) {
    auto platform = fw.get_platform();
    allowed = platform && platform->help_is_needed();
  }
  if (allowed) fw.show_platform_dialog();
}

std::shared_ptr<host::WhaleModel> Whale::model() const {
  return train_ ? train_->object->get_model(kModel) : nullptr;
}

bool Whale::model_ready() const {
  auto m = model();
  return m && m->is_ready(true);
}

void Whale::start_spline(std::string_view file, script::Function on_end) {
  auto& host = layer_.host();
  auto spline = host.cclasses().new_3d_spline();
  const std::optional<std::string> data = host.framework().open_file_from_bundle(file);
  if (!data) throw script::ScriptError("failed load rout xml " + std::string(file));
  if (!spline || !spline->append_data_stream(*data)) {
    throw script::ScriptError("failed load spline data " + std::string(file));
  }
  train_->object->add_spline_task(spline);
  train_->object->set_complete_callback(std::move(on_end));
  train_->object->start();
}

void Whale::finish_in(const script::Function& callback) {
  if (auto m = model()) m->append_animation("idle_1", true, false, {});
  train_->is_on_station = true;
  if (callback) callback();
}

void Whale::run_in(script::Function callback) {
  if (!model_ready()) {
    layer_.print("train:run_in model is not ready");
    train_->need_animation = Vehicle::Run::in;
    train_->complete_callback = std::move(callback);
    return;
  }
  train_->is_on_station = false;
  train_->is_departure_waiting = false;
  const auto object = train_->object;
  object->set_visible(true);
  if (layer_.host().whale_framework().is_playing_in_autotest_mode()) {
    finish_in(callback);
    return;
  }
  model()->append_animation("swim", true, false, {});
  start_spline(
      kTrackIn,
      while_current(object, [this, object = std::weak_ptr(object), callback](host::WhaleObject&) {
        auto m = model();
        if (!m) return;
        m->set_animation("swim_out", false, false,
                         while_current(object.lock(), [this, callback](host::WhaleObject& o) {
                           finish_in(callback);
                           o.set_complete_callback({});
                         }));
      }));
}

void Whale::run_out(script::Function callback) {
  if (!model_ready()) {
    layer_.print("train:run_out model is not ready");
    train_->need_animation = Vehicle::Run::out;
    train_->complete_callback = std::move(callback);
    return;
  }
  train_->is_on_station = false;
  train_->is_departure_waiting = false;
  const auto object = train_->object;
  auto left = [this, callback](host::WhaleObject& o) {
    o.set_visible(false);
    layer_.print("train:run_out completed");
    if (callback) callback();
  };
  if (layer_.host().whale_framework().is_playing_in_autotest_mode()) {
    left(*object);
    return;
  }
  model()->set_animation(
      "swim_in", false, false,
      while_current(object, [this, object = std::weak_ptr(object), left](host::WhaleObject&) {
        if (auto m = model()) m->append_animation("swim", true, false, {});
        start_spline(kTrackOut, while_current(object.lock(), [left](host::WhaleObject& o) {
                       left(o);
                       o.set_complete_callback({});
                     }));
      }));
}

void Whale::run_train_in(script::Function callback) {
  layer_.print("run_train_in");
  ensure_have_object();
  if (!train_) return;
  drop_departure();
  run_in(std::move(callback));
  update_cargos(nullptr);
}

void Whale::run_train_out(script::Function callback) {
  layer_.print("run_train_out");
  ensure_have_object();
  if (!train_) return;
  drop_departure();
  is_running_ = true;
  script::Function done = function_of([this, callback] {
    is_running_ = false;
    if (callback) callback();
  });
  if (npc_crossing_) {
    layer_.print("train:run_out waits for npc_crossing");
    is_stoped_ = true;
    state_cb_ = std::move(done);
    return;
  }
  run_out(std::move(done));
}

void Whale::depart(script::Function callback) {
  if (!train_) return;
  run_out(std::move(callback));
}

void Whale::drop_departure() {
  is_running_ = false;
  is_stoped_ = false;
  state_cb_ = script::Function();
}

void Whale::move_train_to_station() {
  layer_.print("move_train_to_station");
  ensure_have_object();
  if (!train_) return;
  drop_departure();
  train_->is_on_station = true;
  train_->is_departure_waiting = false;
  train_->object->set_visible(true);
  if (auto m = model()) m->set_animation("idle_1", true, false, {});
  update_cargos(nullptr);
}

void Whale::train_departure_waiting() {
  layer_.print("train_departure_waiting");
  if (train_) train_->is_departure_waiting = true;
}

std::optional<bool> Whale::is_train_on_station() {
  if (!train_) return std::nullopt;
  return train_->is_on_station;
}

std::optional<std::array<double, 3>> Whale::get_train_ph_world_position(
    std::string_view placeholder) {
  layer_.print({"placeholder", placeholder});
  if (!train_) return std::nullopt;
  return train_->object->get_world_position_for_placeholder(kModel, placeholder);
}

void Whale::update_cargos(const WagonBoxes* records) {
  std::optional<WagonBoxes> fresh;
  if (!records) {
    offer_.update_locomotive_help_data();
    const script::TableRef data = layer_.host().whale_native().get_locomotive_data();
    fresh = offer_.process_orders(data ? data->get_table("orders") : nullptr,
                                  &offer_.locomotive_help_data());
    if (fresh) records = &*fresh;
  }
  if (!records) {
    layer_.print("train: no wagon_cargos");
    return;
  }
  if (!train_) return;
  host::WhaleObject& object = *train_->object;
  for (std::size_t w = 0; w < kMaxWagonCount; ++w) {
    const std::vector<BoxRef>& wagon = (*records)[w];
    for (std::size_t b = 0; b < kItemsOnRow; ++b) {
      const std::string_view name = kCargoModels[w][b];
      const bool visible = b < wagon.size() && wagon[b]->is_closed();
      if (visible && !object.is_model_visible(name)) {
        if (auto cargo = object.get_model(name)) {
          cargo->set_animation("uppear", false, false, {});
          cargo->append_animation("idle", true, false, {});
        }
      }
      object.set_model_visible(name, visible);
    }
  }
}

void Whale::run_send_train_command() {
  layer_.print("run_send_train_command");
  offer_.run_whale_send_train_command();
}

void Whale::reset_whale() {
  layer_.print("train:reset_whale");
  if (!train_) return;
  train_->need_animation = Vehicle::Run::none;
  train_->complete_callback = script::Function();
  train_->is_on_station = true;
  train_->is_departure_waiting = false;
}

void Whale::reset_train() {
  if (!train_) return;
  layer_.print("reset_train");
  const auto object = train_->object;
  train_.reset();
  drop_departure();
  layer_.host().field_native().remove_interactive_object(object);
}

void Whale::process() {
  const double room = layer_.host().native().room_id();
  const double previous = current_room_;
  current_room_ = room;
  if (room != previous && room != 0) {
    reset_train();
    return;
  }
  if (train_ && train_->need_animation != Vehicle::Run::none && model_ready()) {
    const Vehicle::Run run = train_->need_animation;
    script::Function callback = std::move(train_->complete_callback);
    train_->need_animation = Vehicle::Run::none;
    train_->complete_callback = script::Function();
    if (run == Vehicle::Run::in) {
      run_in(std::move(callback));
    } else {
      run_out(std::move(callback));
    }
  }
  if (is_stoped_ && !npc_crossing_) {
    is_stoped_ = false;
    depart(std::move(state_cb_));
    state_cb_ = script::Function();
  }
}

void Whale::on_field_reset() {
  reset_train();
  drop_departure();
  npc_crossing_ = false;
}

void Whale::set_npc_crossing(bool crossing) {
  if (crossing != npc_crossing_)
    layer_.print(crossing ? "[whale] npc_crossing true" : "[whale] npc_crossing false");
  npc_crossing_ = crossing;
}

}  // namespace moravale::whale
