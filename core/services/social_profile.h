// The social and profile dialogs as other subsystems and the host use them:
// the share dialog opened with a share record, the farm rename prompt with a
// close callback, and the wall post the host builds from a raw text. The
// library module `social_share_builder` makes the object and keeps it as
// its global of the same name.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/script/env.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::services {

// What the share dialog shows and publishes; a field left empty is absent.
struct ShareRecord {
  // A social action: a topic and a verb joined by a colon ("level:earn").
  std::optional<std::string> action_name;
  // The shared item, the object of the story ("og_level_up").
  std::optional<std::string> item_id;
  // The dialog's background picture; absent or empty keeps the layout's.
  std::optional<std::string> banner;
  // The message, localised and filled in by the opener.
  std::optional<std::string> title;
  // Further values of the action, handed to the host unchanged.
  script::TableRef params;
};

// The four texts of a wall post.
struct WallPost {
  std::string post_caption;
  std::string post_message;
  std::string post_name;
  std::string post_description;
};

class SocialProfile {
 public:
  virtual ~SocialProfile() = default;
  // Opens the share dialog with the record, unless one is open.
  virtual void open_share_dialog(const ShareRecord& record) = 0;
  // Opens the farm rename prompt; `close_callback` runs once when it ends.
  virtual void open_rename_prompt(script::Function close_callback) = 0;
  // The wall post of a raw text; `client_string` names a client text that,
  // when the client has it, becomes the headline.
  virtual WallPost build_wall_post(std::string_view raw_text,
                                   const std::optional<std::string>& client_string) = 0;
};

// The object `env` reaches once `social_share_builder` has loaded into it
// (or into its parent); null before.
inline std::shared_ptr<SocialProfile> social_profile_of(const script::Env& env) {
  return script::object_as<SocialProfile>(env.get("social_share_builder"));
}

}  // namespace moravale::services
