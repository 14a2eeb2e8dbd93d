/*
 * Gives the crop stages their shared routines: the guide's arrival, spoken lines, the final dialog
 * and the texts they show. The routines that wait are coroutines, so a stage awaits them one after
 * another. Window and funnel reports go to the layer's print output as plain lines.
 */
#include "stages/crops_prelude.h"

#include <memory>

#include "core/layer.h"
#include "core/services/system_dialog.h"
#include "host/script/scope_exit.h"
#include "tutorial/ctx.h"
#include "tutorial/kit_npc.h"
#include "tutorial/stage_services.h"
#include "ui/fader.h"

namespace moravale::stages {

using script::Table;
using script::TableRef;
using script::Value;

TableRef make_texts(std::initializer_list<std::pair<std::string_view, std::string_view>> texts) {
  TableRef t = Table::make();
  for (const auto& [k, v] : texts) t->set(k, Value(std::string(v)));
  return t;
}

std::string stage_text(const script::Env& sandbox, std::string_view key) {
  const TableRef texts = sandbox.get("texts").as_table();
  return texts ? texts->get(key).as_string().value_or("") : "";
}

namespace {
// One step of a guide action: a looped "idle_1", with the spline added only when `with_track` is
// set.
TableRef step(bool with_track) {
  TableRef s = Table::make();
  TableRef a = Table::make();
  a->set("name", Value("idle_1"));
  a->set("loop", Value(true));
  s->set("animation", Value(a));
  if (with_track) {
    s->set("spline", Value("mora_tutorial_npc_track_next_to_board_orders.xml"));
    s->set("is_point", Value(true));
  }
  return s;
}
TableRef action(bool with_track) {
  TableRef l = Table::make();
  // The list's single step sits at key 1, not 0.
  l->set(1, Value(step(with_track)));
  return l;
}
}  // namespace

TableRef guide_config() {
  TableRef c = Table::make();
  c->set("type", Value("garrow"));
  c->set("idle_animation", Value("idle_1"));
  // `show` carries the track next to the order board; `idle` has the same animation without a
  // track.
  c->set("show", Value(action(true)));
  c->set("idle", Value(action(false)));
  return c;
}

std::string camera_file(tutorial::Ctx& ctx, std::string_view base) {
  const bool tablet = ctx.services().layer().host().device().is_tablet();
  return std::string(base) + (tablet ? "_tablet" : "") + ".json";
}

void register_fader_click(tutorial::Ctx& ctx) {
  tutorial::EventRecord r;
  r.handle = true;
  ctx.events().set(ui::kFaderClick, std::move(r));
}

script::Task<> guide_arrives(tutorial::Ctx& ctx, std::string camera) {
  // `npc` may come back null. The camera path is still played to its end, and only then is the
  // missing guide logged. With a guide, the routine polls once a tick until `action_complete` is
  // true; an unset value counts as not complete.
  const std::shared_ptr<tutorial::ScriptedNpc> npc =
      co_await ctx.show_npc(guide_config(), true, false, true);
  ctx.services().play_camera_animation(camera);
  co_await ctx.services().wait_camera_animation();
  if (!npc) {
    ctx.services().layer().print("tutorial: the guide did not come");
    co_return;
  }
  while (!npc->action_complete.value_or(false)) co_await script::next_tick();
}

script::Task<> speak(tutorial::Ctx& ctx, std::string text) {
  std::shared_ptr<services::SystemDialog> d =
      ctx.show_system_dialog(text, kGuidePortrait, false, true);
  if (!d) co_return;
  // Destroys the dialog on leaving the scope, also when the coroutine is dropped during the wait.
  // The guard holds its own pointer, so the dialog lives until then.
  const script::ScopeExit drop([d] { d->destroy(); });
  co_await d->wait_for_click();
}

script::Task<> final_dialog(tutorial::Ctx& ctx, std::string feature, double part) {
  // The pause begins before the dialog is shown and is lifted only after its close event.
  ctx.set_pause();
  ctx.services().layer().print("window open tutorial_" + feature);
  ctx.show_final_dialog(part);
  co_await ctx.wait_single_event("tutorial:close_final_dialog");
  ctx.unset_pause();
}

void send_window_end(tutorial::Ctx& ctx, std::string_view feature) {
  ctx.services().layer().print("window end " + std::string(feature));
}

void send_funnel(tutorial::Ctx& ctx, std::string_view key, std::string_view step) {
  ctx.services().layer().print("funnel " + std::string(key) + " " + std::string(step));
}

TableRef selected_object(tutorial::Ctx&) { return nullptr; }

bool open_shop_through_hud(tutorial::Ctx&) { return false; }

}  // namespace moravale::stages
