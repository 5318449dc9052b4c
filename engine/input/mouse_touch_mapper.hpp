#pragma once
// Plays touch gestures with a mouse, so a desktop player can do what a phone
// player does: the left button is one finger; the wheel is a pinch (two
// fingers around the pointer moving apart or together for a few frames); a
// right-button drag is two fingers moving together (a two-finger pan).
// Positions are screen pixels, origin bottom left. Pure logic: the window
// feeds it events and hands the frame's finger states to Input.
#include <vector>

#include "engine/core/input.hpp"

namespace kc {

struct FingerFeed {
  int finger_id = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0};
};

class MouseTouchMapper {
 public:
  static constexpr int kPointerFinger = 0;
  static constexpr int kSecondFinger = 1;  // the pair of a pinch or a pan: 0 and 1
  static constexpr float kPinchStartGap = 160.0f;  // pixels between the two fingers
  static constexpr float kPinchPerNotch = 48.0f;   // how much the gap changes per wheel notch
  static constexpr int kPinchFrames = 6;
  static constexpr float kPanHalfGap = 40.0f;
  static constexpr float kMinPinchGap = 8.0f;  // closer than this the fingers lift and land afresh

  void left_button(bool down, Vec2 position);
  void right_button(bool down, Vec2 position);
  void motion(Vec2 position);
  // Positive notches (wheel away from the player) spread the fingers: zoom in.
  void wheel(float notches, Vec2 position);
  // Real touches are on the screen: mouse gestures stand aside.
  void cancel();

  // The finger states for the next frame; call once per frame.
  std::vector<FingerFeed> frame();
  bool busy() const { return mode_ != Mode::idle; }

 private:
  enum class Mode { idle, finger, pinch, pan };
  void emit(int id, TouchPhase phase, Vec2 p) { out_.push_back({id, phase, p}); }
  void end_all();

  Mode mode_ = Mode::idle;
  Vec2 pointer_{0};
  // Pinch: centre, current gap, gap still to travel, frames left.
  Vec2 pinch_centre_{0};
  float gap_ = 0, gap_to_go_ = 0;
  int pinch_frames_left_ = 0;
  bool pinch_started_ = false;
  bool relanding_ = false;  // the pair has lifted; a fresh one lands next frame
  std::vector<FingerFeed> out_;
};

}  // namespace kc
