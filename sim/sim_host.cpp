/*
 * Builds the simulated host and drives it one tick at a time. Small adapters answer the host
 * interfaces from the config, write calls to the shared journal, or forward to the simulators that
 * SimHost owns. They hold references, so the config, journal and simulators must outlive them. The
 * SimHost constructor wires everything together and keeps the adapters in Services, into which the
 * accessors hand out references and pointers. After that, begin_tick moves the clock on and gives
 * each simulator its turn in a fixed order.
 */
#include "sim/sim_host.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "host/script/table.h"
#include "sim/describe.h"
#include "sim/friends.h"
#include "sim/json_value.h"
#include "sim/notify_center.h"
#include "sim/runtime/sound.h"
#include "sim/services.h"

namespace moravale::sim {
namespace {

// Reads the config through a reference at each call, so a change to the config shows at once. The
// optional fields pass through unset when the config leaves them empty.
class SimDevice final : public host::Device {
 public:
  explicit SimDevice(const DeviceConfig& c) : c_(c) {}
  std::string manufacturer() const override { return c_.manufacturer; }
  std::string model() const override { return c_.model; }
  std::optional<std::string> gpu() const override { return c_.gpu; }
  std::optional<std::string> platform_name() const override { return c_.platform_name; }
  bool is_tablet() const override { return c_.is_tablet; }
  bool is_phone() const override { return c_.is_phone; }
  bool is_hdpi() const override { return c_.is_hdpi; }
  bool is_phone_6() const override { return c_.is_phone_6; }
  bool is_phone_6plus() const override { return c_.is_phone_6plus; }

 private:
  const DeviceConfig& c_;
};

class SimPlatform final : public host::Platform {
 public:
  explicit SimPlatform(const PlatformConfig& c) : c_(c) {}
  std::string name() const override { return c_.name; }
  std::optional<bool> hd_build() const override { return c_.hd_build; }

 private:
  const PlatformConfig& c_;
};

class SimApplication final : public host::Application {
 public:
  explicit SimApplication(const ApplicationConfig& c) : c_(c) {}
  bool marketing_build() const override { return c_.marketing_build; }

 private:
  const ApplicationConfig& c_;
};

// The four channels share one journal, where the prefix alone tells their lines apart.
class SimLog final : public host::Log {
 public:
  explicit SimLog(Journal& j) : j_(j) {}
  void print(std::string_view line) override { j_.add_parts("print ", line); }
  void devlog(std::string_view line) override { j_.add_parts("devlog ", line); }
  void errlog(std::string_view line) override { j_.add_parts("errlog ", line); }
  void vrblog(std::string_view line) override { j_.add_parts("vrblog ", line); }

 private:
  Journal& j_;
};

// Calls leave only a journal line: no setting is stored, so a repeated call is simply written
// again.
class SimVideoSettings final : public host::VideoSettings {
 public:
  explicit SimVideoSettings(Journal& j) : j_(j) {}
  void disable_fog() override { j_.add("video_settings.disable_fog"); }
  void disable_3d_shop() override { j_.add("video_settings.disable_3d_shop"); }

 private:
  Journal& j_;
};

class SimModelsMgr final : public host::ModelsMgr {
 public:
  explicit SimModelsMgr(Journal& j) : j_(j) {}
  void set_compression_variant(std::string_view name) override {
    j_.add("models_mgr.set_compression_variant " + std::string(name));
    // Variants are kept in call order, repeats included, and SimHost::compression_variants exposes
    // this list. The lowres flag below keeps just the last value set.
    variants.emplace_back(name);
  }
  void set_lowres_models(bool on) override {
    j_.add(std::string("models_mgr.set_lowres_models ") + (on ? "true" : "false"));
    lowres = on;
  }
  void preload_model(std::string_view name, bool now) override {
    j_.add("models_mgr.preload_model " + std::string(name) + (now ? " true" : " false"));
  }
  std::vector<std::string> variants;
  bool lowres = false;

 private:
  Journal& j_;
};

class SimStrings final : public host::Strings {
 public:
  SimStrings(Journal& j, const std::map<std::string, std::string>& texts) : j_(j), texts_(texts) {}
  std::string load(std::string_view key, std::string_view default_text) override {
    // The map is keyed by std::string with the default comparison, which cannot look up a
    // string_view, hence the copy.
    auto it = texts_.find(std::string(key));
    // A configured text wins over the caller's default. The journal gets the text actually
    // returned, so it does not say which of the two it was.
    std::string text = it != texts_.end() ? it->second : std::string(default_text);
    j_.add("strings.load " + std::string(key) + " -> " + text);
    return text;
  }

 private:
  Journal& j_;
  const std::map<std::string, std::string>& texts_;
};

// Owns the services that need no more than the journal, config, UI or camera, and borrows the
// larger simulators. Accessors that return a pointer give null when the config says the host lacks
// that service; the config is read at each call, so the answer can change while the host runs.
class SimFramework final : public host::Framework {
 public:
  SimFramework(Journal& j, HostConfig& c, SimBundle& bundle, SimCmdProcessor& commands, SimUi& ui,
               SimCamera& camera, SimWorld& world, host::NpcFramework& npc_framework,
               SimTutorial& tutorial)
      : j_(j),
        c_(c),
        bundle_(bundle),
        commands_(commands),
        world_(world),
        npc_framework_(npc_framework),
        tutorial_(tutorial),
        models_(j),
        strings_(j, c.strings),
        windows_(ui),
        dialogs_(j, ui, c),
        json_ui_manager_(j, ui, c),
        object_factory_(c),
        country_view_(j, c, camera),
        game_(c),
        sound_(j),
        notify_center_(j),
        friends_(j, c),
        networks_(c) {}

  std::optional<std::string> open_file_from_bundle(std::string_view file_name) override {
    const std::string* data = bundle_.find(file_name);
    // The journal line is written before the result is tested, so failed lookups show too, marked
    // "-> missing". The caller gets a copy of the content, not a view into the bundle.
    j_.add_parts("open_file_from_bundle ", file_name, data ? "" : " -> missing");
    if (!data) return std::nullopt;
    return *data;
  }
  bool open_file_from_bundle(std::string_view file_name, std::string& data) override {
    const std::string* found = bundle_.find(file_name);
    j_.add_parts("open_file_from_bundle ", file_name, found ? "" : " -> missing");
    // On a missing file the caller's data stays untouched, so only the return value tells failure
    // from an empty file.
    if (!found) return false;
    data.assign(*found);
    return true;
  }
  std::string get_best_supported_compression() override {
    j_.add("get_best_supported_compression -> " + c_.best_compression);
    return c_.best_compression;
  }
  host::ModelsMgr& models_mgr() override { return models_; }
  void add_external_bundle(std::string_view url, std::string_view file,
                           host::kel::external_bundle_type) override {
    // The bundle type argument is not read; the journal line ends in "game_resources" whatever the
    // caller passes.
    j_.add("add_external_bundle " + std::string(url) + " " + std::string(file) + " game_resources");
    // Registering makes the bundle known to the download simulator, which later answers
    // bundle_exists and the progress calls. The list below only records url and file for
    // SimHost::external_bundles.
    world_.downloads.register_bundle(std::string(url), std::string(file));
    bundles.push_back(std::string(url) + " " + std::string(file));
  }
  std::string game_type() override { return c_.game_type; }
  host::Strings& strings() override { return strings_; }
  host::CmdProcessor& cmd_processor() override { return commands_; }

  host::Windows& windows() override { return windows_; }
  host::Dialogs& dialogs() override { return dialogs_; }
  host::JsonUiManager& json_ui_manager() override { return json_ui_manager_; }
  host::ObjectFactory& object_factory() override { return object_factory_; }
  host::Formats& formats() override { return formats_; }
  host::CountryView& country_view() override { return country_view_; }
  host::FrameworkGame* game() override { return c_.framework_game ? &game_ : nullptr; }
  void show_tooltip(std::string_view text, const host::Point& point,
                    std::optional<host::TooltipArgs> further) override {
    std::string line = "show_tooltip " + std::string(text) + " at " +
                       script::number_to_text(point.x) + "," + script::number_to_text(point.y);
    // The further arguments go at the end, number before flag, so a tooltip without them gives the
    // same line, just shorter.
    if (further) {
      line += " " + script::number_to_text(further->number) + (further->flag ? " true" : " false");
    }
    j_.add(line);
  }
  bool is_tutorial_mode() override { return c_.tutorial_mode; }
  host::Sound& sound() override { return sound_; }
  host::NotifyCenter& notify_center() override { return notify_center_; }
  host::Friends& friends() override { return friends_; }
  host::Networks* networks() override { return c_.social.networks ? &networks_ : nullptr; }
  std::string get_client_string(std::string_view key) override {
    auto it = c_.client_strings.find(std::string(key));
    // There is no default to fall back on here, unlike strings.load: an unknown key gives an empty
    // text, and the journal line ends after the arrow.
    std::string text = it != c_.client_strings.end() ? it->second : std::string();
    j_.add("get_client_string " + std::string(key) + " -> " + text);
    return text;
  }
  void fire_tolv_social_action(std::string_view action_name, std::string_view item_id,
                               const script::TableRef& params) override {
    j_.add("fire_tolv_social_action " + std::string(action_name) + " " + std::string(item_id) +
           " " + describe(script::Value(params)));
  }
  host::NpcFramework& npc_framework() override { return npc_framework_; }
  void fire_quest_event(std::string_view event, double count) override {
    // Written before the tutorial hears of the event, so whatever the tutorial adds to the journal
    // in answer comes after its cause.
    j_.add("fire_quest_event " + std::string(event) + " " + script::number_to_text(count));
    tutorial_.on_quest_event(event, count);
  }

  host::Preferences& preferences() override { return world_.preferences; }
  host::MessageQueue& message_queue() override { return world_.checkers; }
  host::SceneView& scene_view() override { return world_.scene_view; }
  host::ResourcesMgr& resources_mgr() override { return world_.resources; }
  host::ResourcePreloader* resource_preloader() override {
    return c_.runtime.resource_preloader ? &world_.resource_preloader : nullptr;
  }
  bool bundle_exists(std::string_view file) override {
    return world_.downloads.bundle_exists(file);
  }
  void download_external_bundles(bool flag) override {
    world_.downloads.download_external_bundles(flag);
  }
  double download_progress() override { return world_.downloads.download_progress(); }
  bool is_external_bundles_completed() override {
    return world_.downloads.is_external_bundles_completed();
  }
  void unpack_loaded_bundles_with_revisions() override {
    world_.downloads.unpack_loaded_bundles_with_revisions();
  }
  bool check_external_bundle_file_exist(std::string_view path,
                                        host::kel::external_bundle_type) override {
    return world_.downloads.check_external_bundle_file_exist(path);
  }
  // The text of `key` from the string table, the same for every gender.
  std::string get_gender_str(double gender, std::string_view key,
                             std::string_view default_text) override {
    auto it = c_.strings.find(std::string(key));
    std::string text = it != c_.strings.end() ? it->second : std::string(default_text);
    j_.add("get_gender_str " + script::number_to_text(gender) + " " + std::string(key) + " -> " +
           text);
    return text;
  }
  // The simulated host shows texts as they are.
  std::string process_description_string(std::string_view text) override {
    j_.add("process_description_string " + std::string(text));
    return std::string(text);
  }
  // Public because SimHost::external_bundles returns a reference to it; entries are "url file" in
  // the order of the calls.
  std::vector<std::string> bundles;
  SimModelsMgr& models() { return models_; }
  SimDialogs& sim_dialogs() { return dialogs_; }
  SimCountryView& sim_country_view() { return country_view_; }

 private:
  Journal& j_;
  HostConfig& c_;
  SimBundle& bundle_;
  SimCmdProcessor& commands_;
  // Preferences, downloads, resources, the message queue and the scene view.
  SimWorld& world_;
  host::NpcFramework& npc_framework_;
  SimTutorial& tutorial_;
  SimModelsMgr models_;
  SimStrings strings_;
  SimWindows windows_;
  SimDialogs dialogs_;
  SimJsonUiManager json_ui_manager_;
  SimObjectFactory object_factory_;
  SimFormats formats_;
  SimCountryView country_view_;
  SimFrameworkGame game_;
  SimSound sound_;
  SimNotifyCenter notify_center_;
  SimFriends friends_;
  SimNetworks networks_;
};

nlohmann::json to_json(const script::Value& v, int depth = 0) {
  // Ends the recursion: the value passed in has depth 0, and whatever lies more than 64 levels
  // below it becomes null. A table that contains itself therefore still comes to an end.
  if (depth > 64) return nullptr;
  if (auto b = v.as_bool()) return *b;
  if (auto n = v.as_number()) {
    // Whole numbers as integers, as the host's script runtime writes them.
    if (std::isfinite(*n) && *n == std::floor(*n) && std::abs(*n) < 9007199254740992.0) {
      return static_cast<std::int64_t>(*n);
    }
    return *n;
  }
  if (auto s = v.as_string()) return std::string(*s);
  if (auto t = v.as_table()) {
    // A table becomes an array only when its length accounts for every entry. Three items at 1 to
    // 3 give an array; add a named field and the size is 4 against a length of 3, so it becomes an
    // object with "1", "2" and "3" among its keys. An empty table becomes an empty object.
    if (t->size() > 0 && static_cast<std::size_t>(t->length()) == t->size()) {
      nlohmann::json arr = nlohmann::json::array();
      // Script tables count from 1, so the item at 1 lands at index 0 of the JSON array.
      for (std::int64_t i = 1; i <= t->length(); ++i) arr.push_back(to_json(t->get(i), depth + 1));
      return arr;
    }
    nlohmann::json obj = nlohmann::json::object();
    t->for_each([&](const script::Key& k, const script::Value& item) {
      // The library keeps object members sorted by key, so the text does not depend on the order
      // in which for_each visits them.
      obj[script::key_value(k).to_text()] = to_json(item, depth + 1);
    });
    return obj;
  }
  // Whatever is not a bool, number, string or table, nil included, is written as null.
  return nullptr;
}

// The deepest nesting of arrays and objects in a JSON text (brackets inside
// strings do not count).
int nesting_of(std::string_view text) {
  // One pass without recursion. For [{"a":"["}] the depth goes 1, 2, then the bracket in the
  // string is skipped, and both closers bring it back to 0, so the result is 2.
  int depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char ch : text) {
    if (in_string) {
      // The character after a backslash is passed over whatever it is. That keeps an escaped quote
      // from ending the string, and the second of two backslashes from escaping the quote behind
      // it.
      if (escaped) {
        escaped = false;
      } else if (ch == '\\') {
        escaped = true;
      } else if (ch == '"') {
        in_string = false;
      }
    } else if (ch == '"') {
      in_string = true;
    } else if (ch == '[' || ch == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (ch == ']' || ch == '}') {
      // Pairs are not matched, and stray closers can take the depth below zero; such text is left
      // for the parser to reject.
      --depth;
    }
  }
  return deepest;
}

// The simulated host's JSON service reads texts nested at most this deep,
// as deep as it writes.
class SimJson final : public host::Json {
 public:
  static constexpr int kMaxNesting = 64;

  std::optional<script::Value> decode(std::string_view text) override {
    // Tested on the raw text, so one that is too deep is refused before a JSON tree is built from
    // it.
    if (nesting_of(text) > kMaxNesting) return std::nullopt;
    // The last argument turns exceptions off: malformed text yields a discarded value, which
    // becomes nothing. The text null is valid JSON and goes on to from_json, so it is not treated
    // as a failure.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return from_json(j);
  }
  std::string encode(const script::Value& value) override { return to_json(value).dump(); }
};

class SimFriendChest final : public host::FriendChest {
 public:
  explicit SimFriendChest(Journal& j) : j_(j) {}
  void reset_friend_chest() override { j_.add("friend_chest.reset_friend_chest"); }

 private:
  Journal& j_;
};

class SimCollectionShop final : public host::CollectionShop {
 public:
  explicit SimCollectionShop(Journal& j) : j_(j) {}
  void on_data_collections_changed() override {
    j_.add("collection_shop.on_data_collections_changed");
  }

 private:
  Journal& j_;
};

// The checker module that the bundle supplies; its content lies outside the
// layer, so the simulated one only shows that it ran.
script::Value hard_update_checker(Journal& journal) {
  // Runs when the module is loaded, not when it is registered, so the line marks the moment of
  // loading.
  journal.add("hard_update_checker loaded");
  return script::Value();
}

}  // namespace

// The adapter classes live in this file's unnamed namespace, so the header cannot name them;
// SimHost reaches them through a pointer to this struct. The adapters copy none of the arguments:
// config, journal and simulators have to stay in place while Services exists.
struct SimHost::Services {
  Services(SimConfig& config, Journal& journal, const SimClock& clock, SimBundle& bundle, SimUi& ui,
           SimCamera& camera, SimNpcWorld& npc_world, SimCmdProcessor& commands, SimWorld& world,
           SimTutorial& tutorial)
      : device(config.device),
        platform(config.platform),
        application(config.application),
        log(journal),
        video(journal),
        framework(journal, config.host, bundle, commands, ui, camera, world, npc_world.framework(),
                  tutorial),
        native(journal, config.host, clock, npc_world.orders()),
        friend_chest(journal),
        collection_shop(journal) {}
  SimDevice device;
  SimPlatform platform;
  SimApplication application;
  SimLog log;
  SimVideoSettings video;
  SimFramework framework;
  SimGameNative native;
  SimJson json;
  SimFriendChest friend_chest;
  SimCollectionShop collection_shop;
};

// The parameter is moved from at once, so everything else reads config_. Members are built in the
// order the class declares them, not as listed here, so a member whose value another constructor
// reads must be declared first. territory_stages_ gets a lambda instead of a Framework reference
// because services_ is listed after it; the lambda may be called only once services_ is set. A
// given preference_store is shared as it is; without one, a new store starts as a copy of
// config_.preferences.
SimHost::SimHost(SimConfig config)
    : config_(std::move(config)),
      clock_(config_.host.tick_ms),
      random_(journal_, config_.seed),
      profile_(journal_, config_.host),
      scripting_(journal_, bundle_, host_bundle_modules(journal_),
                 [this](const script::ModuleTable& modules) { fill_bundle(modules); }),
      ui_(journal_, config_.host, scripting_),
      camera_(journal_, config_.host, ui_),
      camera_files_(journal_, config_.host.stages, camera_),
      reward_display_(journal_, config_.host, ui_),
      ratings_(journal_, config_.host, ui_),
      npc_world_(journal_, config_.host, clock_, bundle_),
      market_(journal_, config_.host, clock_, ui_),
      whale_(journal_, config_.host, ui_, npc_world_, reward_display_),
      tutorial_kit_(journal_, config_.host, ui_),
      tutorial_npc_(journal_, config_.host, ui_, scripting_, tutorial_),
      shed_(journal_, config_.host, ui_, npc_world_.framework()),
      territory_(journal_, config_.host),
      boatman_(journal_, config_.host, ui_),
      quests_guide_(journal_, config_.host, ui_),
      task_quests_(journal_, config_.host),
      board_(journal_, config_.host, ui_),
      story_(journal_, config_.host),
      shop_wheel_(journal_, config_.host, ui_),
      shop_sales_(journal_, config_.host),
      cinema_(journal_, config_.host, clock_),
      gift_(journal_, config_.host),
      tutorial_guide_(journal_, config_.host, ui_),
      production_(journal_, config_.host, ui_),
      territory_stages_(journal_, config_.host, ui_,
                        [this]() -> host::Framework& { return framework(); }),
      servers_(whale_, market_, shed_, territory_, shop_wheel_, shop_sales_, cinema_, task_quests_,
               tutorial_guide_, territory_stages_),
      cmd_processor_(journal_, config_.host, servers_),
      preference_store_(config_.preference_store
                            ? config_.preference_store
                            : std::make_shared<Preferences>(config_.preferences)),
      preferences_(*preference_store_),
      shop_(journal_, config_.host, ui_, preferences_),
      world_(journal_, config_.host, ui_, camera_, npc_world_.field(), preference_store_,
             config_.preferences_file),
      cclasses_(journal_, config_.host, ui_, camera_, npc_world_, world_),
      tutorial_(journal_, config_.host, scripting_, world_.preferences, ui_),
      services_(std::make_unique<Services>(config_, journal_, clock_, bundle_, ui_, camera_,
                                           npc_world_, cmd_processor_, world_, tutorial_)),
      palm_stages_(journal_, config_.host, config_.host.stages.palms, ui_, tutorial_guide_,
                   [this]() -> host::Framework& { return framework(); }),
      stages_visit_(journal_, config_.host, ui_, market_.sim_market().own_slots()),
      stages_friends_(journal_, config_.host, ui_, stages_visit_,
                      [this]() -> host::Framework& { return framework(); }) {
  // Handed over by address after construction, so camera_files_ must stay where it is as long as
  // tutorial_guide_ uses it.
  tutorial_guide_.set_camera_files(&camera_files_);
  if (config_.host.stages_mill.multi_tool_opens_shop) {
    // Without the switch, open_shop keeps whatever it held. The hook ignores its argument and
    // captures this, so the host must not move while the tool can call it.
    npc_world_.framework().sim_tools().open_shop = [this](std::string_view) {
      tutorial_guide_.open_shop();
    };
  }
}

// Defaulted here and not in the header because deleting through unique_ptr needs the complete
// Services type.
SimHost::~SimHost() = default;

script::ModuleTable SimHost::host_bundle_modules(Journal& journal) {
  script::ModuleTable modules;
  // The loader keeps a reference to the journal, so the journal must outlive the returned table.
  modules.register_module("hard_update_checker",
                          [&journal](script::ModuleLoad&) { return hard_update_checker(journal); });
  return modules;
}

void SimHost::fill_bundle(const script::ModuleTable& modules) {
  auto add = [&](std::string_view name) {
    std::string file = script::module_file_name(name);
    // Removal is tested first, so a module named in both remove and broken is left out entirely.
    if (config_.bundle.remove.contains(file)) return;
    const bool broken = config_.bundle.broken.contains(file);
    // A module's file holds just the module's name as its content, or the broken marker in its
    // place.
    bundle_.add(file, broken ? std::string(kBrokenModule) : std::string(name));
  };
  modules.for_each_name(add);
  // The host's own modules go in first, then those that scripting_ lists; both pass through add
  // and so obey the remove and broken sets.
  scripting_.bundle_modules().for_each_name(add);
  // These files and the tracks below skip add, so remove and broken have no effect on them.
  for (const auto& [name, content] : config_.bundle.files) bundle_.add(name, content);
  for (const auto& [name, content] : config_.host.npc.tracks) bundle_.add(name, content);
}

// The references returned here and below point into services_ and hold only as long as this
// SimHost does.
host::Framework& SimHost::framework() { return services_->framework; }
host::GameNative& SimHost::native() { return services_->native; }
SimDialogs& SimHost::dialogs() { return services_->framework.sim_dialogs(); }
const host::Device& SimHost::device() { return services_->device; }
const host::Platform& SimHost::platform() { return services_->platform; }
const host::Application& SimHost::application() { return services_->application; }
host::VideoSettings& SimHost::video_settings() { return services_->video; }
host::Json& SimHost::json() { return services_->json; }
host::Log& SimHost::log() { return services_->log; }

host::FriendChest* SimHost::friend_chest() {
  // The object exists either way; the config only decides whether the host admits to having it.
  // Callers must be ready for null.
  return config_.host.friend_chest ? &services_->friend_chest : nullptr;
}

host::CollectionShop* SimHost::collection_shop() {
  return config_.host.collection_shop ? &services_->collection_shop : nullptr;
}

// The download simulator also serves as the file API, so file calls and bundle downloads work on
// the same object.
host::FileApi& SimHost::file_api() { return world_.downloads; }

host::RanchMilestoneController* SimHost::ranch_milestone_controller() {
  return config_.host.runtime.ranch_milestone_controller ? &world_.ranch_milestone_controller
                                                         : nullptr;
}

// Must run once per tick, as parts called without arguments get no other measure of time. The UI
// is pruned and flushed while the clock still shows the previous tick; all that follows the
// advance sees the new time.
void SimHost::begin_tick() {
  ui_.prune();
  ui_.flush();
  clock_.advance();
  const std::int64_t tick = clock_.tick();
  // Host calls into the layer: a dialog they end is destroyed when each
  // returns. A queue with nothing due costs no call.
  cmd_processor_.set_tick(tick);
  if (cmd_processor_.has_due(tick)) ui_.dispatch([&] { cmd_processor_.deliver_due(tick); });
  if (ratings_.has_pending()) ui_.dispatch([&] { ratings_.advance(); });
  if (market_.busy()) market_.advance(tick);
  if (shop_.has_due(tick)) ui_.dispatch([&] { shop_.advance(tick); });
  camera_.advance(clock_.tick_ms());
  if (scripting_.has_threads()) {
    // Read once, so the test for due threads and their resumption use the same moment.
    const double now = clock_.now_seconds();
    if (scripting_.threads_due(now)) ui_.dispatch([&] { scripting_.resume_threads(now); });
  }
  ui_.timers(clock_.now_ms());
  world_.tick();
  if (world_.objects.model_clock().busy()) world_.objects.model_clock().advance();
  // Parts given tick_ms receive the length of the tick, not its number: with tick_ms at 50, each
  // call moves them on by 50 ms.
  npc_world_.advance(clock_.tick_ms());
  whale_.advance(clock_.tick_ms());
  tutorial_kit_.advance(clock_.tick_ms());
  shed_.advance();
  boatman_.advance(clock_.tick_ms());
  // The guide takes both the absolute time and the step, where its neighbours take the step alone.
  quests_guide_.advance(static_cast<double>(clock_.now_ms()), clock_.tick_ms());
  if (!ui_.portraits().empty()) {
    ui_.portraits().advance(clock_.tick_ms(), config_.host.quests_guide.animation_ms);
  }
  board_.advance(clock_.tick_ms());
  if (shop_wheel_.busy()) shop_wheel_.advance();
  // No time is passed: one call stands for one tick, the unit in which flight_ticks is given. The
  // flying and busy tests skip parts with nothing under way.
  if (reward_display_.flying()) reward_display_.advance();
  tutorial_guide_.advance();
  palm_stages_.advance();
  if (stages_visit_.busy()) stages_visit_.advance();
  if (stages_friends_.busy()) stages_friends_.advance();
  // The animation clock counts in seconds: a tick of 50 ms gives 50 / 1000.0 = 0.05. Dividing by a
  // whole 1000 would give 0 for an integer tick, and nothing would move.
  if (ui_.animation().running() > 0) ui_.animation().advance(clock_.tick_ms() / 1000.0);
}

// Returns the live list, not a snapshot: bundles added later show through the same reference.
const std::vector<std::string>& SimHost::external_bundles() const {
  return services_->framework.bundles;
}

const std::vector<std::string>& SimHost::compression_variants() const {
  // models() is not const, yet can be called here, because a const unique_ptr does not make the
  // object it points to const.
  return services_->framework.models().variants;
}

bool SimHost::lowres_models() const { return services_->framework.models().lowres; }

}  // namespace moravale::sim
