/*
 * Turns a needed resource into one result: a field object to focus, a type to open the shop at, or
 * an interactive object. The search reads the object infos of the resource and its producer, picks
 * a branch by the kind of producer and fills an Outcome. The end of the call passes the matching
 * action to the dialog's destroy callback, or runs it at once without a dialog. A map building
 * that still stands as a site is handled inside the search, which then returns early.
 */
#include "runtime/focus_on_manufacture.h"

#include <functional>
#include <utility>

#include "core/layer.h"

namespace moravale::runtime {
namespace {

using script::Args;
using script::TableRef;
using script::Value;

constexpr std::string_view kPlot = "farm_plot";
constexpr std::string_view kFruitTreeClass = "withering_fruit_tree_base";
constexpr std::string_view kBuildsiteSuffix = "_buildsite";
constexpr double kFreePlot = 3;
// Stands for a site without a cluster, whether its info says -1 or has no number at all.
constexpr double kNoCluster = -1;

std::string text_of(const TableRef& t, std::string_view key) {
  return t ? t->get_string(key).value_or("") : std::string();
}

// The fallback -1 equals none of the states compared below. A plot without a state is therefore
// never chosen, while a fruit tree without one is, because only 3 and 5 rule a tree out.
double state_of(const TableRef& object) {
  return object ? object->get_number("state").value_or(-1) : -1;
}

// The field objects of a host list, in the list's order.
std::vector<TableRef> objects_of(const TableRef& list) {
  std::vector<TableRef> out;
  // A null list gives no objects, and entries that are not tables are skipped.
  for (std::int64_t i = 1; list && i <= list->length(); ++i) {
    if (TableRef o = list->get(i).as_table()) out.push_back(std::move(o));
  }
  return out;
}

TableRef first_of(const TableRef& list) {
  std::vector<TableRef> objects = objects_of(list);
  return objects.empty() ? nullptr : objects.front();
}

// What the search found: a field object with its bubble page, a type to
// build, or an interactive object. Nothing of these ends the call.
struct Outcome {
  // A branch sets at most one of target, build and interactive; page matters only together with
  // target.
  TableRef target;
  double page = 0;
  std::string build;
  std::shared_ptr<host::FieldObject> interactive;
};

// The camera move or shop opening, once the dialog is gone (at once
// without a dialog); then the dialog closes.
void act_after_dialog(const std::shared_ptr<host::Dialog>& dialog, std::function<void()> action) {
  if (!dialog) {
    action();
    return;
  }
  // The callback has to be in place before the delayed destruction is requested, since the action
  // runs from it.
  dialog->destroy_callback(script::Function([action = std::move(action)](Args) {
    action();
    return Value();
  }));
  dialog->delay_destroy_dialog();
}

}  // namespace

// Needs an object already held by a shared_ptr, or shared_from_this throws. The bound functions
// capture `self`, which keeps the copy alive after the module loader drops its own pointer.
void FocusOnManufacture::install() {
  // The environment owns the copy through its bound operations; the entry
  // "focus_on_manufacture" only finds it again.
  auto self = shared_from_this();
  env_.set("focus_on_manufacture",
           Value(script::ObjectRef(std::static_pointer_cast<script::Object>(self))));
  env_.set("focus_on_manufacturer", Value(script::Function([self](Args a) {
             self->focus_on_manufacturer(script::object_as<host::Dialog>(arg(a, 0)),
                                         arg(a, 1).as_table(), arg(a, 2).truthy());
             return Value();
           })));
  env_.set("is_cluster_unlocked", Value(script::Function([self](Args a) {
             const double id = arg(a, 0).as_number().value_or(kNoCluster);
             return Value(self->is_cluster_unlocked(id));
           })));
}

bool FocusOnManufacture::is_cluster_unlocked(double cluster_id) {
  host::GameNative& native = layer_.host().native();
  host::TolvRoom* room = native.get_tolv_room(native.room_id());
  if (!room) {
    layer_.print("room info is empty");
    return false;
  }
  return room->is_cluster_unlocked(cluster_id);
}

void FocusOnManufacture::focus_on_manufacturer(const std::shared_ptr<host::Dialog>& dialog,
                                               const TableRef& resource_info,
                                               bool search_building) {
  host::Host& host = layer_.host();
  host::Framework& fw = host.framework();
  // Checked before the parameters, so queued messages close the dialog even when the resource info
  // is missing.
  if (fw.message_queue().has_messages()) {
    layer_.print("message queue exists messages. manufacture window will not show.");
    if (dialog) dialog->delay_destroy_dialog();
    return;
  }
  if (!resource_info) {
    layer_.print("incorrect parameter in function focus_on_manufacturer( resource_info )");
    return;
  }
  const std::string resource_type = text_of(resource_info, "type_name");
  std::string producer_type = text_of(resource_info, "manufacturer");
  // With search_building, a resource such as "statue" with an empty manufacturer is looked up as
  // its own producer; without it the empty name goes to the lookup below.
  if (producer_type.empty() && search_building) producer_type = resource_type;
  host::ObjectFactory& factory = fw.object_factory();
  const TableRef producer = factory.get_object_info_by_type_name(producer_type);
  if (!producer) {
    layer_.print("manufacturer_object_info == nil ");
    return;
  }

  host::FieldNative& field = host.field_native();
  host::Tools& tools = fw.npc_framework().tools();
  const std::string producer_name = text_of(producer, "type_name");
  const std::string crafting_group = text_of(producer, "crafting_group");
  const std::string info_type = text_of(producer, "info_type");
  Outcome out;

  // The first matching branch wins, so the order counts: a fruit tree that also had a crafting
  // group would be treated as a tree.
  if (producer_type == kPlot) {
    if (resource_type == kPlot) {
      out.build = kPlot;
    } else {
      TableRef free_plot;
      for (const TableRef& plot : objects_of(field.get_objects_by_type_name(kPlot))) {
        const double state = state_of(plot);
        // Overwritten by each further free plot, so the last one met is the fallback: with plots
        // 11 and 13 free and 12 growing something else, 13 is taken. A plot growing the resource
        // ends the loop and takes precedence.
        if (state == kFreePlot) free_plot = plot;
        if ((state == 0 || state == 1) && text_of(plot, "produce_product_type") == resource_type) {
          out.target = plot;
          break;
        }
      }
      if (!out.target) out.target = free_plot;
      if (!out.target) out.build = kPlot;
    }
  } else if (text_of(producer, "superclass_name") == kFruitTreeClass) {
    for (const TableRef& tree : objects_of(field.get_objects_by_type_name(producer_type))) {
      const double state = state_of(tree);
      if (state != 3 && state != 5) {
        out.target = tree;
        break;
      }
    }
    if (!out.target) out.build = producer_name;
  } else if (!crafting_group.empty()) {
    out.target = first_of(field.get_objects_by_crafting_group(crafting_group));
    if (out.target) {
      host::GameNative& native = host.native();
      if (native.has_bubble_page_for_craft())
        out.page = native.get_bubble_page_for_craft(out.target, resource_type);
    } else {
      // A missing factory is bought as its site, so "bakery" opens the shop at "bakery_buildsite".
      out.build = producer_name + std::string(kBuildsiteSuffix);
    }
  } else if (info_type == "yard" || info_type == "inYardCraftingObject") {
    TableRef pen = first_of(field.get_objects_by_type_name(producer_type));
    // When the pen itself is the needed resource, one already standing does not help, so the shop
    // opens for another.
    if (pen && producer_type != resource_type) {
      out.target = pen;
    } else {
      out.build = producer_name;
    }
  } else {
    const std::string site_type = producer_type + std::string(kBuildsiteSuffix);
    const TableRef site_info = factory.get_object_info_by_type_name(site_type);
    const double cluster =
        site_info ? site_info->get_number("cluster_unlock").value_or(kNoCluster) : kNoCluster;
    // Only a preinstalled site or one with a cluster marks a map building. A "press_buildsite"
    // with cluster -1 and no preinstalled flag goes on to the branches below.
    if (site_info && (site_info->get("is_preinstalled").truthy() || cluster != kNoCluster)) {
      out.target = first_of(field.get_objects_by_type_name(producer_type));
      if (!out.target) {
        const TableRef site = first_of(field.get_objects_by_type_name(site_type));
        if (!site) {
          out.build = producer_type;
        } else {
          // Asked through the environment and not by a direct call, so that a replaced check is
          // used. A call that yields no result counts as locked.
          const bool unlocked =
              env_.call_with("is_cluster_unlocked", cluster).value_or(Value()).truthy();
          if (!unlocked) {
            // Runs while the dialog is still there, unlike the actions at the end of the call; the
            // return below keeps those from running too.
            fw.scene_view().focus_on_object_like_as_tap(site, true, 0);
            if (dialog) dialog->end_dialog();
          } else if (tools.is_multi_tool_active() && tools.has_restore_dialog()) {
            host::Dialogs& dialogs = fw.dialogs();
            tools.show_restore_dialog(site, script::Function([&dialogs](Args) {
                                        dialogs.show_episodes_goal_dlg();
                                        return Value();
                                      }));
            if (dialog) dialog->end_dialog();
          }
          return;
        }
      }
    } else if (search_building) {
      out.interactive = field.find_interactive_object(resource_type);
      if (!out.interactive) out.build = producer_type;
    } else {
      host.log().vrblog("[ui_event : on_begin_button] unknown manufacturer");
      return;
    }
  }

  if (out.target) {
    host::SceneView& view = fw.scene_view();
    // Target and page are captured by value because the action may run after this call has
    // returned; the view is held by reference.
    act_after_dialog(dialog, [&view, target = out.target, page = out.page] {
      view.focus_on_object_like_as_tap(target, true, page);
    });
  } else if (!out.build.empty()) {
    act_after_dialog(dialog, [&tools, type = out.build] {
      // The tool is tested when the action runs, not when it is queued. If another tool is active
      // then, the dialog still closes but no shop opens.
      if (tools.is_multi_tool_active()) tools.activate_shop_tool_by_purchased_object_type(type);
    });
  } else if (out.interactive) {
    host::SceneView& view = fw.scene_view();
    // The weak pointer does not keep the object alive while the dialog closes; if it is gone by
    // then, the camera stays where it is.
    act_after_dialog(dialog, [&view, object = std::weak_ptr<host::FieldObject>(out.interactive)] {
      if (auto o = object.lock()) view.focus_on_interactive_object(o);
    });
  }
}

std::shared_ptr<FocusOnManufacture> focus_on_manufacture_of(const script::Env& env) {
  return script::object_as<FocusOnManufacture>(env.get("focus_on_manufacture"));
}

void register_focus_on_manufacture(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("focus_on_manufacture", [&layer](script::ModuleLoad& load) {
    // The temporary pointer may go at once, because install() leaves owners in the environment.
    std::make_shared<FocusOnManufacture>(layer, load.env)->install();
    return Value();
  });
}

}  // namespace moravale::runtime
