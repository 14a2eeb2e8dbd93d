// `ui_market_sale_advertisement`: the advert section of the sale dialog. It
// shows whether a free advert is available, lets the player turn the advert
// of the new offer on or off ("newspaper_btn"), offers to pay gold to end
// the wait ("speedup_button"), and decides, when the offer is placed,
// whether it is advertised. Its content is the layout
// "ui_market_advertising", built into a widget made inside the dialog's
// "advertising"; without "advertising" the section stays empty and only
// the decision works.
#pragma once

#include <memory>
#include <string>

#include "host/dialog.h"
#include "host/widget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::market {

class SaleAdvertisement : public std::enable_shared_from_this<SaleAdvertisement> {
 public:
  // Builds the section in `dialog`.
  static std::shared_ptr<SaleAdvertisement> create(core::Layer& layer,
                                                   const std::shared_ptr<host::Dialog>& dialog);

  // The cell of the selected goods, or null when the selection is cleared;
  // no redraw follows by itself.
  void set_item_selected(const std::shared_ptr<host::Widget>& cell) {
    item_selected_ = cell != nullptr;
  }
  // Redraws the section (nothing while "advertising" is missing or hidden).
  void update();
  // Called on every dialog timer call; redraws only when the wait for a
  // free advert has just ended.
  void on_timer();
  // Advertised exactly when a free advert is available now, the player has
  // the advert level and social rights, and the toggle is on.
  bool get_need_advertise();
  bool is_valid_lvl_for_adv();

  bool adv_turned_on() const { return adv_turned_on_; }

 private:
  explicit SaleAdvertisement(core::Layer& layer) : layer_(layer) {}
  void build(const std::shared_ptr<host::Dialog>& dialog);
  void on_speedup();
  void on_toggle();

  core::Layer& layer_;
  std::weak_ptr<host::Widget> main_widget_;
  std::weak_ptr<host::Widget> newspaper_btn_;
  std::weak_ptr<host::Widget> advert_lbl_;
  // The advert label's text and the advert life it shows.
  std::string advert_caption_;
  double advert_life_ = 0;
  bool adv_turned_on_ = true;
  bool item_selected_ = false;
  double last_time_to_adv_ = 0;
};

}  // namespace moravale::market
