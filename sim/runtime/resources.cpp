/*
 * Makes managed resources on request, taking their type from the configuration and sending each
 * touch to the journal. A name listed as missing gives null, which wins over any type listed for
 * it.
 */
#include "sim/runtime/resources.h"

namespace moravale::sim {
namespace {

class SimManagedResource final : public host::ManagedResource {
 public:
  SimManagedResource(Journal& journal, std::string name, host::kel::kel_resource_type type)
      : journal_(journal), name_(std::move(name)), type_(type) {}
  host::kel::kel_resource_type type() const override { return type_; }
  void touch() override { journal_.add("resource.touch " + name_); }

 private:
  Journal& journal_;
  std::string name_;
  host::kel::kel_resource_type type_;
};

// Any name but the two compared here means a model; the scenario parser refuses unknown names
// before they get this far.
host::kel::kel_resource_type type_named(const std::string& name) {
  using T = host::kel::kel_resource_type;
  if (name == "texture") return T::texture;
  if (name == "sound") return T::sound;
  return T::model;
}

}  // namespace

std::shared_ptr<host::ManagedResource> SimResourcesMgr::get_managed_resource(
    std::string_view name) {
  const std::string n(name);
  if (config_.runtime.missing_resources.contains(n)) return nullptr;
  const auto it = config_.runtime.resource_types.find(n);
  // Each request makes a new object, so two requests for one name share no identity. The object
  // refers to the journal and must not outlive it.
  return std::make_shared<SimManagedResource>(journal_, n,
                                              it == config_.runtime.resource_types.end()
                                                  ? host::kel::kel_resource_type::model
                                                  : type_named(it->second));
}

}  // namespace moravale::sim
