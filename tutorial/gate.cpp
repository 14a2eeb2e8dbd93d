// The permission gate: the host asks before the player's action happens;
// the running stage decides by filling the gate tables.
#include <string>

#include "core/layer.h"
#include "host/widget.h"
#include "tutorial/processor.h"

namespace moravale::tutorial {
namespace {

// These texts are the keys is_action_allowed looks up in allowed_actions_, so they must match what
// a stage writes there.
std::string_view action_name(host::kel::kel_action action) {
  using A = host::kel::kel_action;
  switch (action) {
    case A::action_click:
      return "action_click";
    case A::action_enter_house:
      return "action_enter_house";
    case A::action_put:
      return "action_put";
    case A::action_pick:
      return "action_pick";
    case A::action_accelerate:
      return "action_accelerate";
    case A::action_show_craft_menu:
      return "action_show_craft_menu";
    case A::action_complete_building:
      return "action_complete_building";
  }
  return "";
}

// A field of a host record; nil for anything that is no record.
script::Value field_of(const script::Value& object, std::string_view name) {
  const script::TableRef t = object.as_table();
  return t ? t->get(name) : script::Value();
}

}  // namespace

// Nil refuses, a boolean is its own answer, a table is a pair {flag, count}, and any other value
// allows. With spend a pass takes one from the count: {true, 2} passes and becomes {true, 1}, then
// {true, 0}, and the third call is refused.
bool Processor::permission_allows(script::Table& table, const script::Key& key, bool spend) {
  const script::Value value = table.get_key(key);
  if (value.is_nil()) return false;
  if (const std::optional<bool> b = value.as_bool()) return *b;
  const script::TableRef pair = value.as_table();
  if (!pair) return true;
  const script::Value flag = pair->get(1);
  const std::optional<double> count = pair->get(2).as_number();
  if (!count) {
    log("[mora_tutorial] counted permission " + script::key_value(key).to_text() +
        " without a number");
    return false;
  }
  if (!flag.truthy() || *count <= 0) return false;
  if (spend) {
    // A new pair is stored instead of changing the old one, so an entry read before the call, as
    // in is_cluster_allowed, keeps its count.
    auto used = script::Table::make();
    used->set(1, flag);
    used->set(2, script::Value(*count - 1));
    table.set_key(key, script::Value(used));
  }
  return true;
}

// The quest_tags of the type win: once that list exists, the object's own tag and a widget's tag
// are not looked at, even if the list gives no text.
std::vector<std::string> Processor::object_tags(const script::Value& object) {
  std::vector<std::string> tags;
  if (const std::optional<std::string> type = field_of(object, "type_name").as_string()) {
    if (const script::TableRef info =
            layer_.host().framework().object_factory().get_object_info_by_type_name(*type)) {
      if (const script::TableRef quest_tags = info->get_table("quest_tags")) {
        // Script lists count from 1; entries that are not texts are skipped.
        for (std::int64_t i = 1; i <= quest_tags->length(); ++i) {
          if (std::optional<std::string> tag = quest_tags->get(i).as_string())
            tags.push_back(std::move(*tag));
        }
        return tags;
      }
    }
  }
  if (std::optional<std::string> tag = field_of(object, "tag").as_string()) {
    tags.push_back(std::move(*tag));
  } else if (auto widget = script::object_as<host::Widget>(object)) {
    if (std::optional<std::string> widget_tag = widget->tag())
      tags.push_back(std::move(*widget_tag));
  }
  return tags;
}

// While idle, the answer hangs on the main tutorial being completed. While active, a tag, then the
// action, then the state if one is set must all pass; a nil object passes without them.
bool Processor::is_action_allowed(const script::Value& object, host::kel::kel_action action) {
  if (!active_) return is_quest_completed(kMainTutorialQuest);
  if (object.is_nil()) return true;
  const std::vector<std::string> tags = object_tags(object);
  if (tags.empty()) log("[mora_tutorial] object without info or tags");
  bool tag_allowed = false;
  for (const std::string& tag : tags) {
    // The count is spent here, before the action and the state are checked, so a refusal further
    // down still uses it up. Stopping at the first allowing tag spends one permission per
    // question.
    if (permission_allows(*allowed_tags_, script::Key(tag), true)) {
      tag_allowed = true;
      break;
    }
  }
  if (!tag_allowed) return false;
  const std::string_view name = action_name(action);
  log("tutorial check action allowed " + std::string(name));
  // Only a plain true allows an action; a counted pair, which permission_allows would accept, does
  // not.
  if (allowed_actions_->get(name).as_bool() == true) {
    if (allowed_state_) {
      const script::Value state = field_of(object, "state");
      // An object whose state is no number compares unequal as well and is refused.
      if (state.as_number() != *allowed_state_) {
        log("disable object action by state " + state.to_text() + " need " +
            script::number_to_text(*allowed_state_));
        return false;
      }
    }
    return true;
  }
  log("tutorial check action disabled");
  return false;
}

// Answers nil for a cluster without an entry, false for a refused one, else the entry as it was
// before spending: {true, 1} is returned while {true, 0} is stored.
script::Value Processor::is_cluster_allowed(double cluster_id) {
  if (!active_) return script::Value(true);
  const std::optional<script::Key> key = script::key_of(script::Value(cluster_id));
  if (!key) return script::Value(false);
  const script::Value entry = allowed_clusters_->get_key(*key);
  if (entry.is_nil()) return script::Value();
  if (!permission_allows(*allowed_clusters_, *key, true)) return script::Value(false);
  return entry;
}

bool Processor::is_bubble_element_allowed(std::string_view tag, std::string_view object_type) {
  if (!active_) return true;
  std::string key(tag);
  key += '#';
  key += object_type;
  const script::Value entry = allowed_tags_->get(key);
  // Any entry but false passes and nothing is spent, so a pair with the count 0 still allows its
  // element here.
  if (!entry.is_nil() && entry.as_bool() != false) return true;
  log("tutorial disable bubble element '" + key + "'");
  return false;
}

bool Processor::is_interactive_object_allowed(const script::Value& object) {
  if (!active_) return true;
  // Characters go first: they are judged by npc_type even when allowed_interactive_ is unset.
  if (!field_of(object, "npc_type").is_nil()) return is_npc_action_allowed(object);
  if (object.is_nil()) return true;
  if (!allowed_interactive_) return true;
  const std::string name = field_of(object, "name").to_text();
  const bool allowed = allowed_interactive_->get(name).as_bool() == true;
  log("interactive " + name + (allowed ? " - action allowed" : " - action not allowed"));
  return allowed;
}

bool Processor::is_npc_action_allowed(const script::Value& object) {
  if (!active_) return true;
  if (object.is_nil()) return true;
  const std::string type = field_of(object, "npc_type").to_text();
  // Unlike an unset allowed_interactive_, which lets all other objects pass, an unset allowed_npc_
  // refuses every character.
  const bool allowed = allowed_npc_ && allowed_npc_->get(type).as_bool() == true;
  log("npc " + type + (allowed ? " - action allowed" : " - action not allowed"));
  return allowed;
}

// While idle, placement is not limited, so the answer is true without any rectangle.
bool Processor::has_enabled_cells() { return !active_ || !enabled_cell_rects_.empty(); }

void Processor::add_enabled_cells(const host::Rect& rect) {
  enabled_cell_rects_.push_back(rect);
  layer_.print({"refs #173915 tutorial:add_enabled_cells", script::number_to_text(rect.x),
                script::number_to_text(rect.y), script::number_to_text(rect.w),
                script::number_to_text(rect.h)});
}

void Processor::clear_enabled_cells() {
  enabled_cell_rects_.clear();
  log("refs #173915 tutorial:clear_enabled_cells");
}

}  // namespace moravale::tutorial
