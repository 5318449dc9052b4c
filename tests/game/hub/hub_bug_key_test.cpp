#include <gtest/gtest.h>

#include "engine/app/console.hpp"
#include "game/keyboard_game/painter/painter_ui.hpp"
#include "tests/game/game_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;

// The hub's bug button leads, through the fade, to the painter on the bug's key.
TEST(HubBugKey, TheBugButtonFadesToThePainterOfTheBugKey) {
  auto e = make_game_engine();
  load_game_scene(*e, "0");
  run_frames(*e, 70);  // past the fade from black
  Console c(*e);
  auto answer = nlohmann::json::parse(*c.handle("click /Canvas/BugKey"));
  ASSERT_EQ(answer["ok"], true) << answer.dump();
  int frames = 0;
  while (e->scene()->name() == "0" && frames++ < 120) e->frame();
  ASSERT_EQ(e->scene()->name(), "2_bug");
  run_frames(*e, 2);
  auto* ui = e->scene()->find_instance<game::Painter_UI>();
  ASSERT_NE(ui, nullptr);
  EXPECT_TRUE(ui->is_paint_bug_key);
  EXPECT_EQ(ui->keyboard_num_str, "_bug");
  // The progress record is untouched by going there.
  EXPECT_FALSE(e->prefs().has_key("keyboard_num"));
}
