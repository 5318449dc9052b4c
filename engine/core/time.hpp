#pragma once
// Frame time and game time.

namespace kc {

struct Time {
  float delta_time = 1.0f / 60.0f;      // this frame's length, seconds
  double time = 0;                      // game time at the start of this frame
  float fixed_delta_time = 0.02f;       // physics step length
  double fixed_time = 0;                // game time of the current physics step
  float time_scale = 1.0f;
  unsigned long long frame_count = 0;
  int target_frame_rate = 60;
  bool in_fixed_step = false;           // set while per-step callbacks run
  // The frame time that code reads: inside a physics step it is the step length.
  float dt() const { return in_fixed_step ? fixed_delta_time : delta_time; }
};

}  // namespace kc
