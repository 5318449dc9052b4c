#include "engine/input/mouse_touch_mapper.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace kc;

namespace {

// Feeds the mapper's frame into Input and samples it, as the window does.
void frame(MouseTouchMapper& m, Input& in) {
  // All fingers are fed before the one sample, so Input sees them as parts of the same frame.
  for (const FingerFeed& f : m.frame()) in.feed_touch(f.finger_id, f.phase, f.position);
  in.sample(1.0f / 60.0f);
}

// Measures only the horizontal distance and needs two touches to be present.
float gap(const Input& in) { return std::abs(in.touch(1).position.x - in.touch(0).position.x); }

}  // namespace

TEST(MouseTouchMapper, LeftButtonIsFingerZeroThroughItsPhases) {
  MouseTouchMapper m;
  Input in;
  m.left_button(true, {100, 200});
  m.motion({110, 205});  // moved before the first frame: still a press there
  frame(m, in);
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.touch(0).finger_id, 0);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
  m.motion({130, 215});
  frame(m, in);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
  // The motion before the first frame already moved the press to (110, 205), so the step to (130,
  // 215) is (20, 10).
  EXPECT_EQ(in.touch(0).delta_position, Vec2(20, 10));
  frame(m, in);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
  m.left_button(false, {130, 215});
  frame(m, in);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
  // An ended touch is reported for one frame and is gone in the next.
  frame(m, in);
  EXPECT_EQ(in.touch_count(), 0);
  // Moving without a button held makes no finger.
  m.motion({50, 50});
  frame(m, in);
  EXPECT_EQ(in.touch_count(), 0);
}

TEST(MouseTouchMapper, WheelPinchesAroundThePointerForAFewFrames) {
  struct Case { float notches; bool apart; };
  // The cases cover both directions of the wheel and a fractional turn, as smooth wheels can send.
  for (const Case c : {Case{1, true}, Case{-1, false}, Case{2.5f, true}}) {
    MouseTouchMapper m;
    Input in;
    m.wheel(c.notches, {300, 400});
    frame(m, in);
    ASSERT_EQ(in.touch_count(), 2);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.touch(1).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ((in.touch(0).position.x + in.touch(1).position.x) * 0.5f, 300);
    EXPECT_FLOAT_EQ(in.touch(0).position.y, 400);
    float last = gap(in);
    const float start = last;
    int moving_frames = 0;
    // The frame in which the fingers end stops the loop and is not counted as a moving one.
    while (in.touch_count() == 2 && in.touch(0).phase != TouchPhase::Ended) {
      frame(m, in);
      if (in.touch(0).phase == TouchPhase::Moved) {
        ++moving_frames;
        EXPECT_EQ(gap(in) > last, c.apart);
        // The centre stays under the pointer.
        EXPECT_NEAR((in.touch(0).position.x + in.touch(1).position.x) * 0.5f, 300, 1e-3f);
        last = gap(in);
      }
      ASSERT_LT(moving_frames, 20) << "the pinch never ends";
    }
    EXPECT_EQ(moving_frames, MouseTouchMapper::kPinchFrames);
    // The whole change depends on the notches, while the number of frames is fixed. A turn of 2.5
    // notches therefore moves the fingers further per frame, not for longer.
    EXPECT_NEAR(std::abs(last - start), std::abs(c.notches) * MouseTouchMapper::kPinchPerNotch, 1e-3f);
    EXPECT_EQ(in.touch(1).phase, TouchPhase::Ended);
    frame(m, in);
    EXPECT_EQ(in.touch_count(), 0);
  }
}

TEST(MouseTouchMapper, RightDragIsTwoFingersMovingTogether) {
  MouseTouchMapper m;
  Input in;
  m.right_button(true, {200, 200});
  frame(m, in);
  ASSERT_EQ(in.touch_count(), 2);
  m.motion({230, 180});
  frame(m, in);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(in.touch(i).phase, TouchPhase::Moved);
    // Both fingers move by the pointer's own step, (230 - 200, 180 - 200), so the gap between them
    // stays the same.
    EXPECT_EQ(in.touch(i).delta_position, Vec2(30, -20));
  }
  // A left press during the pan does not add a third finger.
  m.left_button(true, {230, 180});
  frame(m, in);
  EXPECT_EQ(in.touch_count(), 2);
  m.right_button(false, {230, 180});
  frame(m, in);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.touch(1).phase, TouchPhase::Ended);
}

TEST(MouseTouchMapper, PressDuringPinchEndsItAndCancelLeavesNoFinger) {
  MouseTouchMapper m;
  Input in;
  m.wheel(1, {300, 400});
  // The first frame puts the pinch fingers down and the second moves them, so the press arrives in
  // the middle of the gesture.
  frame(m, in);
  frame(m, in);
  m.left_button(true, {10, 10});
  frame(m, in);
  // Finger 1 of the pinch ended; finger 0 is now the pointer, pressed anew.
  ASSERT_EQ(in.touch_count(), 2);
  EXPECT_EQ(in.touch(1).phase, TouchPhase::Ended);
  frame(m, in);
  // Finger 1 is dropped after its ending frame, which leaves only the pressed pointer at its own
  // position.
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.touch(0).position, Vec2(10, 10));
  // No button release follows. The mapper must report Canceled once and then forget the held
  // button, or busy() would stay true.
  m.cancel();
  frame(m, in);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Canceled);
  frame(m, in);
  EXPECT_EQ(in.touch_count(), 0);
  EXPECT_FALSE(m.busy());
}

// What the game sees of a pinch is how much the gap changes between frames
// while both fingers move; a fresh pair of fingers starts afresh. Ten notches
// turned at once zoom as far as ten turned one by one, either way.
TEST(MouseTouchMapper, FastWheelTurnsZoomAsFarPerNotchAsSlowOnes) {
  struct Case {
    const char* name;
    float notch;
    bool at_once;
  };
  for (const Case c : {Case{"SlowOut", -1, false}, Case{"FastOut", -1, true}, Case{"SlowIn", 1, false},
                       Case{"FastIn", 1, true}}) {
    SCOPED_TRACE(c.name);
    MouseTouchMapper m;
    Input in;
    float seen = 0, last = 0;
    auto run = [&] {
      for (int f = 0; f < 200; ++f) {
        frame(m, in);
        if (in.touch_count() < 2) {
          if (!m.busy()) return;
          continue;
        }
        if (in.touch(1).phase == TouchPhase::Began) last = gap(in);
        if (in.touch(1).phase == TouchPhase::Moved) {
          seen += gap(in) - last;
          last = gap(in);
        }
      }
      ADD_FAILURE() << "the pinch never ends";
    };
    if (c.at_once) {
      for (int i = 0; i < 10; ++i) m.wheel(c.notch, {300, 400});
      run();
    } else {
      for (int i = 0; i < 10; ++i) {
        m.wheel(c.notch, {300, 400});
        run();
      }
    }
    EXPECT_NEAR(seen, 10 * c.notch * MouseTouchMapper::kPinchPerNotch, 1e-2f);
  }
}
