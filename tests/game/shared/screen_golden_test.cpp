// The keyboard game's screens as drawn at a tall and a wide window shape:
// the screen UI and the 3D view scale together, so each picture must stay
// as it was made.
#include <gtest/gtest.h>

#include "engine/render/render_target.hpp"
#include "engine/ui/ui_elements.hpp"
#include "tests/engine/render/golden.hpp"
#include "tests/game/game_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;

TEST(ScreenGolden, EachScreenAtATallAndAWideWindow) {
  struct Case {
    const char* scene;
    int frames;
  };
  const Case scenes[] = {{"0", 270}, {"1", 270}, {"2", 100}, {"bugss", 100}};
  const Vec2 sizes[] = {{270, 480}, {400, 320}};
  for (const Case& c : scenes) {
    for (const Vec2 size : sizes) {
      const std::string name =
          std::string("screen_") + c.scene + "_" + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
      SCOPED_TRACE(name);
      auto e = make_game_engine(1, int(size.x), int(size.y));
      std::string error;
      RenderModule* render = add_headless_drawing(*e, &error);
      ASSERT_NE(render, nullptr) << error;
      load_game_scene(*e, c.scene);
      run_frames(*e, c.frames);
      // The hub's first line is today's date: a fixed one keeps the picture still.
      if (Object* info = e->scene()->find("/Canvas/Info"))
        info->get_component<UILabel>()->text = "2026年1月1日\n已完成:0套键盘\n第1套已收集:0/83";
      e->request_draw();
      e->frame();
      const RenderTarget* t = render->offscreen();
      ASSERT_NE(t, nullptr);
      EXPECT_TRUE(matches_golden(name, t->read_pixels(), e->screen().width, e->screen().height, {96.0f, 2.0f}));
    }
  }
}
