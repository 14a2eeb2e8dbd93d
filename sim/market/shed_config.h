// What the simulated host is set up with for the shed dialog, the
// newspaper with its offer of the day and the story map: the two shed
// controllers, the boatman's level, the server's newspaper answers, the
// promotions record and object, the unlocks held, the room map and the
// obelisk on the field.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/script/value.h"

namespace moravale::sim {

// One storage's shed controller. Its stored items are the market stock of
// its storage (`market.barn` or `market.silo`), its materials are held in
// the barn (`market.barn`), each image the object info's `shop_image_path`.
struct ShedControllerDecl {
  std::string department = "barn";
  std::string description;
  bool is_max_level = false;
  double next_shed_capacity = 0;
  // The materials the next level needs: type name -> count.
  std::map<std::string, double> materials;
};

// One answer of `tolv_newspaper_get_ads_command`: the responses
// (`get_responses_for_newspaper`) and their text
// (`get_text_responses_for_newspaper`; the responses as JSON when absent).
struct NewspaperAnswerDecl {
  script::Value responses;
  std::optional<std::string> text;
};

// What the host writes into the storage-full dialog it opens.
struct OverfillDecl {
  std::string description = "The storage is full";
  std::string model = "barn_full.png";
  // The dialog's upgrade action (it writes "dialogs: the storage-full
  // upgrade of <department>").
  bool upgrade_action = true;
};

struct ShedConfig {
  // Nothing: the host hands the dialog no controller for that storage.
  std::optional<ShedControllerDecl> barn_controller;
  std::optional<ShedControllerDecl> silo_controller;
  // The boatman record's `level`; nothing: no record.
  std::optional<double> boatman_level = 1;
  // Each completed ads command brings the next answer; the last one stays.
  std::vector<NewspaperAnswerDecl> newspaper_answers;
  // The promotions record (`get_promotions`), any value; the refresh
  // command's completion replaces it with `refreshed_promotions` when that
  // is set; a completed purchase marks the first offer bought.
  script::Value promotions;
  script::Value refreshed_promotions;
  // `material_offer_created_at` of the promotions object; nothing: no
  // object. The refresh sets `refreshed_offer_created_at` when given.
  std::optional<double> material_offer_created_at;
  std::optional<double> refreshed_offer_created_at;
  // The unlocks the player holds (`get_unlocker`).
  std::set<std::string> unlocks;
  // The room map's unlock list, any entries; nothing: the map controller
  // class is missing.
  std::optional<std::vector<script::Value>> map_unlocks = std::vector<script::Value>{};
  // When set, the host opens "ui_shed_overfill.lua" at the tick after each
  // `show_shed_overfill_dialog`; nothing: it only takes note of the request.
  std::optional<OverfillDecl> overfill;
  // The screen rect of the field's "obelisk"; nothing: no obelisk.
  std::optional<std::vector<double>> obelisk;
};

}  // namespace moravale::sim
