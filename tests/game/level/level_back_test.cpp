// The way back out of a level: the back button and Esc lead to the hub,
// storing nothing, until the level has ended; after a win they are gone and
// the key choice leads on.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/ui_elements.hpp"
#include "tests/game/level/level_flow_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

TEST(LevelBack, EscAndTheBackButtonLeaveForTheHubUntilTheLevelHasEnded) {
  struct Case {
    const char* name;
    std::function<void(LevelRun&)> reach;  // plays up to the moment
    bool by_esc;
    bool leaves;
  };
  const Case cases[] = {
      {"StartPanelButton", [](LevelRun& r) { r.frames(3); }, false, true},
      {"StartPanelEsc", [](LevelRun& r) { r.frames(3); }, true, true},
      {"DuringPlayEsc",
       [](LevelRun& r) {
         r.start_judging();
         r.right_answer_and_roll();
       },
       true, true},
      {"AfterTheWinEsc",
       [](LevelRun& r) {
         r.start_judging();
         r.tc().Download_Ads_so_is_directly_be_end();
         r.frames(3);
       },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelRun r;
    ASSERT_TRUE(r.loaded());
    c.reach(r);
    if (HasFatalFailure()) return;
    const auto stored = r.engine().prefs().entries().size();
    EXPECT_EQ(r.obj("/Canvas/Back_Btn").active_in_hierarchy(), c.leaves);
    if (c.by_esc) {
      r.engine().input().feed_key("Escape", true);
      r.frames(1);
      r.engine().input().feed_key("Escape", false);
    } else {
      r.obj("/Canvas/Back_Btn").get_component<UIButton>()->click();
    }
    r.frames(2);
    EXPECT_EQ(r.scene().name() == "0", c.leaves);
    if (c.leaves) {
      EXPECT_EQ(r.engine().prefs().entries().size(), stored);  // nothing stored on the way out
    }
  }
}
