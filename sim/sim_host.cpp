#include "sim/sim_host.h"

#include <nlohmann/json.hpp>

#include "host/script/table.h"
#include "sim/describe.h"
#include "sim/services.h"
#include "sim/json_value.h"

namespace moravale::sim {
namespace {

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

class SimLog final : public host::Log {
 public:
  explicit SimLog(Journal& j) : j_(j) {}
  void print(std::string_view line) override { j_.add("print " + std::string(line)); }
  void devlog(std::string_view line) override { j_.add("devlog " + std::string(line)); }
  void errlog(std::string_view line) override { j_.add("errlog " + std::string(line)); }
  void vrblog(std::string_view line) override { j_.add("vrblog " + std::string(line)); }

 private:
  Journal& j_;
};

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
    variants.emplace_back(name);
  }
  void set_lowres_models(bool on) override {
    j_.add(std::string("models_mgr.set_lowres_models ") + (on ? "true" : "false"));
    lowres = on;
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
    auto it = texts_.find(std::string(key));
    std::string text = it != texts_.end() ? it->second : std::string(default_text);
    j_.add("strings.load " + std::string(key) + " -> " + text);
    return text;
  }

 private:
  Journal& j_;
  const std::map<std::string, std::string>& texts_;
};

class SimFramework final : public host::Framework {
 public:
  SimFramework(Journal& j, HostConfig& c, SimBundle& bundle, SimCmdProcessor& commands, SimUi& ui)
      : j_(j),
        c_(c),
        bundle_(bundle),
        commands_(commands),
        models_(j),
        strings_(j, c.strings),
        windows_(ui),
        dialogs_(j, ui, c),
        json_ui_manager_(j, ui, c),
        object_factory_(c),
        country_view_(j, c),
        game_(c) {}

  std::optional<std::string> open_file_from_bundle(std::string_view file_name) override {
    const std::string* data = bundle_.find(file_name);
    j_.add("open_file_from_bundle " + std::string(file_name) + (data ? "" : " -> missing"));
    if (!data) return std::nullopt;
    return *data;
  }
  std::string get_best_supported_compression() override {
    j_.add("get_best_supported_compression -> " + c_.best_compression);
    return c_.best_compression;
  }
  host::ModelsMgr& models_mgr() override { return models_; }
  void add_external_bundle(std::string_view url, std::string_view file,
                           host::kel::external_bundle_type) override {
    j_.add("add_external_bundle " + std::string(url) + " " + std::string(file) +
           " game_resources");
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
  void show_tooltip(std::string_view text, const host::Point& point) override {
    j_.add("show_tooltip " + std::string(text) + " at " + script::number_to_text(point.x) + "," +
           script::number_to_text(point.y));
  }
  bool is_tutorial_mode() override { return c_.tutorial_mode; }

  std::vector<std::string> bundles;
  SimModelsMgr& models() { return models_; }
  SimDialogs& sim_dialogs() { return dialogs_; }

 private:
  Journal& j_;
  HostConfig& c_;
  SimBundle& bundle_;
  SimCmdProcessor& commands_;
  SimModelsMgr models_;
  SimStrings strings_;
  SimWindows windows_;
  SimDialogs dialogs_;
  SimJsonUiManager json_ui_manager_;
  SimObjectFactory object_factory_;
  SimFormats formats_;
  SimCountryView country_view_;
  SimFrameworkGame game_;
};

nlohmann::json to_json(const script::Value& v, int depth = 0) {
  if (depth > 64) return nullptr;
  if (auto b = v.as_bool()) return *b;
  if (auto n = v.as_number()) return *n;
  if (auto s = v.as_string()) return std::string(*s);
  if (auto t = v.as_table()) {
    if (t->size() > 0 && static_cast<std::size_t>(t->length()) == t->size()) {
      nlohmann::json arr = nlohmann::json::array();
      for (std::int64_t i = 1; i <= t->length(); ++i) arr.push_back(to_json(t->get(i), depth + 1));
      return arr;
    }
    nlohmann::json obj = nlohmann::json::object();
    t->for_each([&](const script::Key& k, const script::Value& item) {
      obj[script::key_value(k).to_text()] = to_json(item, depth + 1);
    });
    return obj;
  }
  return nullptr;
}

class SimJson final : public host::Json {
 public:
  std::optional<script::Value> decode(std::string_view text) override {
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
  journal.add("hard_update_checker loaded");
  return script::Value();
}

}  // namespace

struct SimHost::Services {
  Services(SimHost& h)
      : device(h.config_.device),
        platform(h.config_.platform),
        application(h.config_.application),
        log(h.journal_),
        video(h.journal_),
        framework(h.journal_, h.config_.host, h.bundle_, h.cmd_processor_, h.ui_),
        native(h.journal_, h.config_.host, h.clock_),
        friend_chest(h.journal_),
        collection_shop(h.journal_) {}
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

SimHost::SimHost(SimConfig config)
    : config_(std::move(config)),
      clock_(config_.host.tick_ms),
      random_(journal_, config_.seed),
      scripting_(journal_, bundle_),
      ui_(journal_, config_.host, scripting_),
      cmd_processor_(journal_, config_.host),
      cclasses_(journal_, config_.host, ui_),
      preferences_(config_.preferences),
      services_(std::make_unique<Services>(*this)) {
  scripting_.bundle_modules().register_module("hard_update_checker", [this](script::ModuleLoad&) {
    return hard_update_checker(journal_);
  });
  scripting_.on_install([this](const script::ModuleTable& modules) { fill_bundle(modules); });
}

SimHost::~SimHost() = default;

void SimHost::fill_bundle(const script::ModuleTable& modules) {
  auto add = [&](std::string_view name) {
    std::string file = script::module_file_name(name);
    if (config_.bundle.remove.contains(file)) return;
    const bool broken = config_.bundle.broken.contains(file);
    bundle_.add(file, broken ? std::string(kBrokenModule) : std::string(name));
  };
  modules.for_each_name(add);
  scripting_.bundle_modules().for_each_name(add);
}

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
  return config_.host.friend_chest ? &services_->friend_chest : nullptr;
}

host::CollectionShop* SimHost::collection_shop() {
  return config_.host.collection_shop ? &services_->collection_shop : nullptr;
}

void SimHost::begin_tick() {
  ui_.prune();
  ui_.flush();
  clock_.advance();
  cmd_processor_.deliver_due(clock_.tick());
  scripting_.resume_threads(clock_.now_seconds());
  ui_.timers(clock_.now_ms());
}

const std::vector<std::string>& SimHost::external_bundles() const {
  return services_->framework.bundles;
}

const std::vector<std::string>& SimHost::compression_variants() const {
  return services_->framework.models().variants;
}

bool SimHost::lowres_models() const { return services_->framework.models().lowres; }

}  // namespace moravale::sim
