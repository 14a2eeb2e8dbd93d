#pragma once

namespace moravale::host {

// `kstl_time_game`: the host's game clock record.
class KstlTimeGame {
 public:
  virtual ~KstlTimeGame() = default;
  // `tick_count_msec_frame`: milliseconds of frame time, the time of the
  // frame being run; it moves on with the frames, never with the server's
  // clock, and stays the same within one frame.
  virtual double tick_count_msec_frame() = 0;
};

}  // namespace moravale::host
