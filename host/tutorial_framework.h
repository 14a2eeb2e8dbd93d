// The framework, scene and game-state services the tutorial processor uses
// beyond the common ones: the intro movie, the progress window, the camera's
// restored settings, the modal dialogs, the tutorial mode reports, the
// device's boolean preferences and the host's tutorial switches.
#pragma once

#include <string_view>

namespace moravale::host {

class TutorialFramework {
 public:
  virtual ~TutorialFramework() = default;
  // `dialogs.is_intro_movie_playing`: true while the intro movie plays.
  virtual bool is_intro_movie_playing() = 0;
  // `is_progress_window_visible`: true while the loading progress window shows.
  virtual bool is_progress_window_visible() = 0;
  // `scene_view.scroll_zoom_restored`: true once the camera's scroll and
  // zoom have been restored from the saved settings.
  virtual bool scroll_zoom_restored() = 0;
  // `scene_view.force_update`: applies camera changes at once.
  virtual void force_update() = 0;
  // `scene_view.hide_active_tool`: closes the active field tool.
  virtual void hide_active_tool() = 0;
  // `windows.close_all_modals`: closes every modal dialog.
  virtual void close_all_modals() = 0;
  // `on_tutorial_change_active_state(value)`: the tutorial became active
  // (true) or stopped being active (false); the host's tutorial mode
  // (`is_tutorial_mode`) follows these reports.
  virtual void on_tutorial_change_active_state(bool value) = 0;
  // `preferences.get_bool`: 1 when the flag is set, else 0; `default_value`
  // when nothing is stored.
  virtual int get_bool(std::string_view section, std::string_view key, bool default_value) = 0;
  virtual void set_bool(std::string_view section, std::string_view key, bool value) = 0;
  // `game.native.skip_npc_in_tutorial`: stage starts hide the visitor
  // "country_girl".
  virtual bool skip_npc_in_tutorial() = 0;
  // `game.native.is_shortened_tutor`: this player gets the shortened tutorial.
  virtual bool is_shortened_tutor() = 0;
  // `game.native.neighborhood_available`: the neighbourhood is offered.
  virtual bool neighborhood_available() = 0;
  // `game.field.native.clear_object_selection`.
  virtual void clear_object_selection() = 0;
};

}  // namespace moravale::host
