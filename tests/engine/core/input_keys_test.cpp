// Keys and mouse buttons as a frame sees them: held, went down, went up.
#include "engine/core/input.hpp"

#include <gtest/gtest.h>

using namespace kc;

namespace {

struct Seen {
  bool held, down, up;
};

// One frame of a key and a button fed the same way.
void expect_frame(const Input& in, Seen s, const char* when) {
  EXPECT_EQ(in.key("M"), s.held) << when;
  EXPECT_EQ(in.key_down("m"), s.down) << when;
  EXPECT_EQ(in.key_up("M"), s.up) << when;
  EXPECT_EQ(in.button(0), s.held) << when;
  EXPECT_EQ(in.button_down(0), s.down) << when;
  EXPECT_EQ(in.button_up(0), s.up) << when;
}

void feed(Input& in, bool down) {
  in.feed_key("M", down);
  in.feed_button(0, down);
}

}  // namespace

TEST(InputKeys, TapBetweenTwoFramesStillGoesDownThenUp) {
  // A quick press and release, both before the next frame (a slow frame,
  // or a key tapped by a program): the frame must still see it.
  Input in;
  feed(in, true);
  feed(in, false);
  in.sample(1 / 60.0f);
  expect_frame(in, {true, true, false}, "frame of the tap");
  in.sample(1 / 60.0f);
  expect_frame(in, {false, false, true}, "frame after");
  in.sample(1 / 60.0f);
  expect_frame(in, {false, false, false}, "later");
}

TEST(InputKeys, HeldOverFramesGoesDownOnceAndUpOnce) {
  Input in;
  feed(in, true);
  in.sample(1 / 60.0f);
  expect_frame(in, {true, true, false}, "pressed");
  in.sample(1 / 60.0f);
  expect_frame(in, {true, false, false}, "held");
  feed(in, false);
  in.sample(1 / 60.0f);
  expect_frame(in, {false, false, true}, "released");
  feed(in, true);
  in.clear();
  in.sample(1 / 60.0f);
  expect_frame(in, {false, false, false}, "cleared");
}
