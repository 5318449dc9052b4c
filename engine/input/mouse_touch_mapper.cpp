#include "engine/input/mouse_touch_mapper.hpp"

#include <algorithm>

namespace kc {

void MouseTouchMapper::end_all() {
  switch (mode_) {
    case Mode::finger:
      emit(kPointerFinger, TouchPhase::Ended, pointer_);
      break;
    case Mode::pan:
      emit(kPointerFinger, TouchPhase::Ended, pointer_ - Vec2(kPanHalfGap, 0));
      emit(kSecondFinger, TouchPhase::Ended, pointer_ + Vec2(kPanHalfGap, 0));
      break;
    case Mode::pinch:
      if (!relanding_) {  // a pair between relandings is already up
        emit(kPointerFinger, TouchPhase::Ended, pinch_centre_ - Vec2(gap_ * 0.5f, 0));
        emit(kSecondFinger, TouchPhase::Ended, pinch_centre_ + Vec2(gap_ * 0.5f, 0));
      }
      relanding_ = false;
      break;
    case Mode::idle:
      break;
  }
  mode_ = Mode::idle;
}

void MouseTouchMapper::left_button(bool down, Vec2 p) {
  pointer_ = p;
  if (down) {
    // A press during another drag is ignored, and so is its release, because releases act only in
    // their own mode.
    if (mode_ == Mode::pan || mode_ == Mode::finger) return;
    if (mode_ == Mode::pinch) end_all();  // a press ends a running pinch
    mode_ = Mode::finger;
    emit(kPointerFinger, TouchPhase::Began, p);
  } else if (mode_ == Mode::finger) {
    emit(kPointerFinger, TouchPhase::Ended, p);
    mode_ = Mode::idle;
  }
}

void MouseTouchMapper::right_button(bool down, Vec2 p) {
  pointer_ = p;
  if (down) {
    if (mode_ == Mode::pan || mode_ == Mode::finger) return;
    if (mode_ == Mode::pinch) end_all();
    mode_ = Mode::pan;
    emit(kPointerFinger, TouchPhase::Began, p - Vec2(kPanHalfGap, 0));
    emit(kSecondFinger, TouchPhase::Began, p + Vec2(kPanHalfGap, 0));
  } else if (mode_ == Mode::pan) {
    end_all();
  }
}

// During a pinch only the pointer is remembered; the fingers stay around the fixed centre.
void MouseTouchMapper::motion(Vec2 p) {
  pointer_ = p;
  if (mode_ == Mode::finger) {
    emit(kPointerFinger, TouchPhase::Moved, p);
  } else if (mode_ == Mode::pan) {
    emit(kPointerFinger, TouchPhase::Moved, p - Vec2(kPanHalfGap, 0));
    emit(kSecondFinger, TouchPhase::Moved, p + Vec2(kPanHalfGap, 0));
  }
}

void MouseTouchMapper::wheel(float notches, Vec2 p) {
  if (notches == 0 || mode_ == Mode::finger || mode_ == Mode::pan) return;
  if (mode_ == Mode::idle) {
    mode_ = Mode::pinch;
    pinch_centre_ = p;
    gap_ = kPinchStartGap;
    gap_to_go_ = 0;
    pinch_started_ = true;
    emit(kPointerFinger, TouchPhase::Began, p - Vec2(gap_ * 0.5f, 0));
    emit(kSecondFinger, TouchPhase::Began, p + Vec2(gap_ * 0.5f, 0));
  }
  // More notches while pinching keep the same fingers going.
  gap_to_go_ += notches * kPinchPerNotch;
  pinch_frames_left_ = kPinchFrames;
}

void MouseTouchMapper::cancel() {
  if (mode_ == Mode::idle) return;
  // The lifts are queued as ended first and then relabelled, so the gesture is reported as broken
  // off.
  end_all();
  for (FingerFeed& f : out_)
    if (f.phase == TouchPhase::Ended) f.phase = TouchPhase::Canceled;
}

std::vector<FingerFeed> MouseTouchMapper::frame() {
  if (mode_ == Mode::pinch) {
    if (relanding_) {
      // A fresh, wide pair lands where the last one met; it moves from the next frame.
      relanding_ = false;
      gap_ = kPinchStartGap;
      emit(kPointerFinger, TouchPhase::Began, pinch_centre_ - Vec2(gap_ * 0.5f, 0));
      emit(kSecondFinger, TouchPhase::Began, pinch_centre_ + Vec2(gap_ * 0.5f, 0));
    } else if (pinch_started_) {
      pinch_started_ = false;  // the fingers land this frame, they move from the next
    } else if (pinch_frames_left_ > 0) {
      const float step = gap_to_go_ / static_cast<float>(pinch_frames_left_);
      if (gap_ + step < kMinPinchGap) {
        // The fingers would meet: this pair lifts and a fresh one lands next
        // frame, so a fast turn zooms out by as much per notch as slow ones.
        emit(kPointerFinger, TouchPhase::Ended, pinch_centre_ - Vec2(gap_ * 0.5f, 0));
        emit(kSecondFinger, TouchPhase::Ended, pinch_centre_ + Vec2(gap_ * 0.5f, 0));
        relanding_ = true;
      } else {
        gap_ += step;
        gap_to_go_ -= step;
        --pinch_frames_left_;
        if (step != 0) {
          emit(kPointerFinger, TouchPhase::Moved, pinch_centre_ - Vec2(gap_ * 0.5f, 0));
          emit(kSecondFinger, TouchPhase::Moved, pinch_centre_ + Vec2(gap_ * 0.5f, 0));
        }
      }
    } else {
      end_all();
    }
  }
  std::vector<FingerFeed> out;
  out.swap(out_);
  return out;
}

}  // namespace kc
