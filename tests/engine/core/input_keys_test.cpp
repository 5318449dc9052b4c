// Keys and mouse buttons as a frame sees them, however briefly they were
// pressed between two frames.
#include <gtest/gtest.h>

#include "engine/core/input.hpp"

using namespace kc;

TEST(InputKeys, APressIsSeenEvenWhenLetGoBeforeTheFrame) {
  struct Case {
    const char* name;
    bool release_before_first_frame;  // a tap quicker than a frame
  };
  for (const Case c : {Case{"held over a frame", false}, Case{"tapped between frames", true}}) {
    SCOPED_TRACE(c.name);
    Input in;
    in.feed_key("Escape", true);
    in.feed_button(0, true);
    if (c.release_before_first_frame) {
      in.feed_key("Escape", false);
      in.feed_button(0, false);
    }
    in.sample(1 / 60.0f);
    EXPECT_TRUE(in.key_down("Escape"));
    EXPECT_TRUE(in.key("escape"));
    EXPECT_TRUE(in.button_down(0));
    if (!c.release_before_first_frame) {
      in.sample(1 / 60.0f);
      EXPECT_TRUE(in.key("Escape")) << "still held";
      EXPECT_FALSE(in.key_down("Escape"));
      in.feed_key("Escape", false);
      in.feed_button(0, false);
    }
    in.sample(1 / 60.0f);
    EXPECT_TRUE(in.key_up("Escape"));
    EXPECT_FALSE(in.key("Escape"));
    EXPECT_TRUE(in.button_up(0));
    in.sample(1 / 60.0f);
    EXPECT_FALSE(in.key_up("Escape")) << "one tap, one press";
    EXPECT_FALSE(in.key_down("Escape"));
  }
}
