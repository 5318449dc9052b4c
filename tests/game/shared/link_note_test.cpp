// An outside address that cannot be opened is told to the player, in every
// scene with link buttons; one that opens leaves the screen alone.
#include <gtest/gtest.h>

#include "engine/ui/ui_elements.hpp"
#include "game/keyboard_game/level/touch_ctrl.hpp"
#include "tests/game/game_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;

TEST(LinkNote, AnAddressThatCannotBeOpenedShowsANoteForThreeSeconds) {
  struct Case {
    const char* scene;
    const char* button;  // the link button pressed
    const char* panel;   // shown first, when the button sits on a hidden panel
    bool opener_works;
  };
  const Case cases[] = {
      {"0", "/Canvas/Topic", nullptr, false},
      {"0", "/Canvas/Video", nullptr, false},
      {"0", "/Canvas/SiblingApp", nullptr, false},
      {"0", "/Canvas/Topic", nullptr, true},
      {"1", "/Canvas/Ads_Page/Ads_Btn", "/Canvas/Ads_Page", false},
      {"1", "/Canvas/Ads_Page/Ads_Btn", "/Canvas/Ads_Page", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.button + (c.opener_works ? " opens" : " fails"));
    auto e = make_game_engine();
    std::vector<std::string> asked;
    e->set_url_opener([&](const std::string& url) {
      asked.push_back(url);
      return c.opener_works;
    });
    load_game_scene(*e, c.scene);
    run_frames(*e, 90);
    Object* note = e->scene()->find("/Canvas/Link_Note/Link_Failed");
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->active_self());
    EXPECT_EQ(note->transform().find("Message")->object().get_component<UILabel>()->text, "打不开网页：没有找到浏览器");
    if (c.panel) e->scene()->find(c.panel)->set_active(true);
    run_frames(*e, 1);
    ASSERT_TRUE(e->scene()->find(c.button)->get_component<UIButton>()->click());
    run_frames(*e, 3);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(e->url_failures(), c.opener_works ? 0 : 1);
    EXPECT_EQ(note->active_self(), !c.opener_works);
    run_frames(*e, 150);  // 2.5 s more: still there
    EXPECT_EQ(note->active_self(), !c.opener_works);
    run_frames(*e, 40);
    EXPECT_FALSE(note->active_self());
    if (std::string(c.scene) == "1") {
      // The reward is not withheld when the page could not be shown.
      EXPECT_EQ(e->scene()->find_instance<game::Touch_Ctrl>()->step_num, 0);
    }
  }
}

// A refused address counts as a failure at once, without an opener being asked.
TEST(LinkNote, ARefusedAddressCountsAsAFailure) {
  auto e = make_game_engine();
  int asked = 0;
  e->set_url_opener([&](const std::string&) { return ++asked, true; });
  EXPECT_FALSE(e->open_url("file:///etc/passwd"));
  EXPECT_TRUE(e->open_url("https://example.org/"));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(e->url_failures(), 1);
}
