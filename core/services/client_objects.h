// What the host drives directly on the field: the client field objects
// (`client_objects`, a global; no listener), field objects that exist only
// on the device, and the factory fader (`factory_fader` of `game`), asked
// whether a tap on it is handled.
#pragma once

namespace moravale::services {

class ClientObjects {
 public:
  virtual ~ClientObjects() = default;
  // Makes every client object type that has none yet; a type whose
  // creation gives nothing is tried again at the next call.
  virtual void process() = 0;
  // Takes the objects made off the field and forgets them.
  virtual void reset() = 0;
  // The same as `reset`, on the field's reset.
  virtual void on_field_reset() = 0;
};

class FactoryFader {
 public:
  virtual ~FactoryFader() = default;
  // `is_in_hole`: the tap fell into the fader's hole. True when the tap is
  // handled.
  virtual bool on_click(bool is_in_hole) const = 0;
};

}  // namespace moravale::services
