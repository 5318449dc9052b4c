// How the painter's screen reads: every label fits its rectangle with each
// text it shows, and the hue slider's track shows the hues it picks.
#include <gtest/gtest.h>

#include "engine/core/math.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/ui_elements.hpp"
#include "tests/game/painter/painter_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {

// Width of the laid-out lines in reference pixels (the canvas is 1080 wide).
float text_width(const UILabel& l) {
  auto font = Font::default_font();
  TextStyle style;
  style.size = l.font_size;
  style.snap_to_pixels = false;
  const TextLayout t = layout_text(*font, l.text, style, Vec2(0));
  return t.max.x - t.min.x;
}

}  // namespace

TEST(PainterLook, EveryLabelFitsItsRectangleWithEachTextItShows) {
  PainterScene p;
  p.open(60);
  auto check_all = [&](const char* when) {
    SCOPED_TRACE(when);
    for (Object* o : p.e->scene()->objects_in_tree_order()) {
      const UILabel* l = o->get_component<UILabel>();
      const UIRect* r = o->get_component<UIRect>();
      if (!l || !r || l->text.empty()) continue;
      EXPECT_LE(text_width(*l), r->size.x) << o->name() << " under " << o->transform().parent()->object().name()
                                           << ": \"" << l->text << "\"";
    }
  };
  check_all("at the start");
  p.painter->Pick_Color();
  p.frames(5);
  ASSERT_EQ(p.e->scene()->find("/Canvas/Pick/Label")->get_component<UILabel>()->text, "按住          取色");
  check_all("while a colour is being picked");
}

TEST(PainterLook, TheHueTrackShowsTheHueUnderEachPointOfTheSlider) {
  PainterScene p;
  p.open(3);
  Object* hue = p.e->scene()->find("/Canvas/Tools/Hue");
  ASSERT_NE(hue, nullptr);
  const UIImage* img = hue->get_component<UIImage>();
  ASSERT_TRUE(img && img->texture) << "the hue slider has a track picture";
  const Texture& t = *img->texture;
  for (const float h : {0.0f, 0.17f, 1 / 3.0f, 0.5f, 2 / 3.0f, 0.83f, 1.0f}) {
    SCOPED_TRACE(h);
    const Color want = hsv_to_rgb(h, 1, 1) * img->color;
    const Color32 got = t.pixel(static_cast<int>(std::lround(h * (t.width() - 1))), t.height() / 2);
    EXPECT_NEAR(got.r / 255.0f, want.r, 0.02f);
    EXPECT_NEAR(got.g / 255.0f, want.g, 0.02f);
    EXPECT_NEAR(got.b / 255.0f, want.b, 0.02f);
  }
}
