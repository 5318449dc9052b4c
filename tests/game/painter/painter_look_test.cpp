// How the painter's screen reads: every label fits its rectangle with each
// text it shows, and the hue slider's track shows the hues it picks.
#include <gtest/gtest.h>

#include <cstdio>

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
  // Keeps the width unrounded, so it compares directly with a UIRect size in reference pixels.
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
    // Walking the whole tree checks a newly added label without listing it here. Objects lacking a
    // label or a rectangle, and labels with no text, are passed over. Width alone is compared, not
    // height.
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
  // Proves the label has switched to its picking text; otherwise the second pass could measure the
  // starting text again.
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
    // Scaling by width - 1 puts hue 0 on the first column and hue 1 on the last, so the index
    // stays inside the texture. On a track 101 pixels wide, 0.5 gives column 50.
    const Color32 got = t.pixel(static_cast<int>(std::lround(h * (t.width() - 1))), t.height() / 2);
    EXPECT_NEAR(got.r / 255.0f, want.r, 0.02f);
    EXPECT_NEAR(got.g / 255.0f, want.g, 0.02f);
    EXPECT_NEAR(got.b / 255.0f, want.b, 0.02f);
  }
}

// The hub shows this picture for the keyboard: all of the board, in the
// middle, with free space all round.
TEST(PainterLook, TheSnapshotFramesTheWholeBoardCentredWithAMargin) {
  for (const int key : {0, 83}) {  // a key painted, and the body
    SCOPED_TRACE(key);
    PainterScene p;
    std::string error;
    ASSERT_NE(add_headless_drawing(*p.e, &error), nullptr) << error;
    // Must be set before open() loads the scene, so the choice of key is in place from the first
    // frame.
    p.e->prefs().set_int("now_key_num", key);
    p.open(100);
    p.ui->Save_img();
    p.frames(2);
    p.ui->Ensure_UI_Action(1);
    p.frames(3);
    auto snap = read_png_file(*p.e, "keyboard");
    ASSERT_TRUE(snap);
    const auto bg = png_pixel(*snap, 0, 0);
    // The box starts inside out, so the first board pixel sets all four sides. If no pixel differs
    // from the corner, x1 stays -1 and the assertion below the loop stops the test.
    int x0 = snap->width, x1 = -1, y0 = snap->height, y1 = -1;
    for (int y = 0; y < snap->height; ++y)
      for (int x = 0; x < snap->width; ++x) {
        const auto c = png_pixel(*snap, x, y);
        int d = 0;
        // The largest difference in one colour channel decides. Against a background of (100, 100,
        // 100), a pixel (110, 120, 123) gives 23 and still counts as background; 124 in a channel
        // would make it board.
        for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(c[k]) - int(bg[k])));
        if (d < 24) continue;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    ASSERT_GE(x1, 0) << "the board is in the picture";
    // x1 and y1 are the last board pixels, hence the extra - 1: in a picture 1080 wide, x1 = 1029
    // leaves 50 free columns.
    const int left = x0, right = snap->width - 1 - x1, bottom = y0, top = snap->height - 1 - y1;
    std::printf("board in the snapshot: margins left %d right %d bottom %d top %d\n", left, right, bottom, top);
    // Integer division: a height of 1920 gives 19, so the smaller margin must be at least 20
    // pixels.
    EXPECT_GT(std::min(top, bottom), snap->height / 100) << "nothing cut off at the top or bottom";
    EXPECT_GT(std::min(left, right), snap->width / 100) << "nothing cut off at the sides";
    EXPECT_LT(std::abs(left - right), snap->width / 25) << "centred across";
    EXPECT_LT(std::abs(top - bottom), snap->height / 25) << "centred up and down";
    EXPECT_LT(std::min(top, bottom), snap->height / 10) << "the board fills the picture's height";
  }
}
