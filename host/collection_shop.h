#pragma once

namespace moravale::host {

// The host-side collection shop object (`collection_shop`); optional.
class CollectionShop {
 public:
  virtual ~CollectionShop() = default;
  // Called when the host's data collections changed.
  virtual void on_data_collections_changed() = 0;
};

}  // namespace moravale::host
