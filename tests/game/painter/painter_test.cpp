/*
 * Exercises the painter through a PainterScene: loading a key's face from its file or from the
 * stock face, strokes, undo, redo, flips, brush stamps, colour picking and the tool panel.
 * Preferences and files are put in place before open(), because loading reads them. A stroke
 * changes just the live face texture; Finish_Draw_Action then adds a copy to tex_temp_list and
 * writes the PNG, while Ctrl_Z and Flip_Texture leave the file alone. ctrl_z_num is the index of
 * the state on show, and shift_ctrl_z_num counts the later states that redo can still reach.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/console.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/keyboard_game/painter/painter.hpp"
#include "game/keyboard_game/painter/painter_ui.hpp"
#include "game/keyboard_game/painter/stock_face.hpp"
#include "game/keyboard_game/painter/tex2d_lib.hpp"
#include "tests/game/painter/painter_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {


// The sizes are compared as well as the buffers, since a 2x8 and a 4x4 texture hold equally many
// pixels.
bool same_pixels(const Texture& a, const Texture& b) {
  return a.width() == b.width() && a.height() == b.height() && a.pixels() == b.pixels();
}

// PNG rows start at the top, so the texture is converted to that order before the bytes are
// compared.
bool png_equals(const PngImage& img, const Texture& t) {
  return img.width == t.width() && img.height == t.height() && img.rgba == t.to_rgba_top_first();
}

// Stamps the brush once at uv and uploads the result. It adds no undo state and writes no file; a
// test that needs those calls Finish_Draw_Action afterwards.
void paint_dot(Painter& p, Texture& face, Vec2 uv, Color c) {
  p.my_clr_1 = c;
  p.Do_Painter_hand(uv, face);
  face.apply();
}

}  // namespace

TEST(PainterStore, FirstVisitShowsTheStockFaceWithOneStateAndWritesNothing) {
  PainterScene s;
  s.open();
  ASSERT_TRUE(s.lib());
  EXPECT_EQ(s.lib()->img_name, "0");
  EXPECT_TRUE(same_pixels(s.face(), *s.ui->stock_face(0)));
  // The loaded face itself is state 0, the one undo stops at.
  EXPECT_EQ(s.painter->tex_temp_list.size(), 1u);
  EXPECT_EQ(s.painter->ctrl_z_num, 0);
  EXPECT_FALSE(s.e->files().exists("0"));
  auto* r = s.key(0)->get_component<MeshRenderer>();
  EXPECT_TRUE(r->enabled());
  // The key's material holds the very texture that is painted, not a copy, so strokes show on the
  // key without assigning it again.
  EXPECT_EQ(r->shared_material()->main_texture, s.lib()->map_tex_2d);
  // Only the painted key is left of the 84.
  s.frames(10);
  EXPECT_EQ(s.e->scene()->find("/Keys")->transform().child_count(), 1);
}

// The file name is the key number followed by the keyboard suffix: 5 and "@3" give "5@3". The
// 64x32 size is not square, so swapped sides or a rescale to another size would be noticed.
TEST(PainterStore, AnExistingFileIsShownAtItsOwnSize) {
  PainterScene s;
  s.e->prefs().set_string("keyboard_num", "@3");
  s.e->prefs().set_int("now_key_num", 5);
  write_png_file(*s.e, "5@3", 64, 32, 250, 10, 10);
  s.open();
  EXPECT_EQ(s.lib()->img_name, "5@3");
  EXPECT_EQ(s.face().width(), 64);
  EXPECT_EQ(s.face().height(), 32);
  EXPECT_EQ(s.face().pixel(3, 3), (Color32{250, 10, 10, 255}));
  EXPECT_EQ(s.ui->keyboard_num_str, "@3");
  EXPECT_EQ(s.e->scene()->find("/BoardRoot/keyboard@3") != nullptr, true);
}

// Each case leaves an unusable file under "0". Loading must then show the stock face and still
// record exactly one state, so that undo starts out as on a first visit.
TEST(PainterStore, DamagedOrOversizedFacesFallBackToTheStockFace) {
  struct Case { const char* what; std::function<void(Engine&)> make; };
  std::vector<Case> cases = {
      {"not a png", [](Engine& e) { write_raw_file(e, "0", {'h', 'e', 'l', 'l', 'o'}); }},
      {"cut short", [](Engine& e) {
         PngImage img{32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 77)};
         auto bytes = png_encode(img);
         // Half of a valid file still begins with the PNG signature, so a check of the first bytes
         // alone would accept it.
         bytes.resize(bytes.size() / 2);
         write_raw_file(e, "0", bytes);
       }},
      {"header lies about its size", [](Engine& e) { write_raw_file(e, "0", oversized_png_header()); }},
      {"far too large", [](Engine& e) { write_png_file(e, "0", 2100, 2100, 9, 9, 9); }},
      {"empty", [](Engine& e) { write_raw_file(e, "0", {}); }},
  };
  for (auto& c : cases) {
    PainterScene s;
    c.make(*s.e);
    s.open();
    ASSERT_TRUE(s.lib()->map_tex_2d) << c.what;
    EXPECT_TRUE(same_pixels(s.face(), *s.ui->stock_face(0))) << c.what;
    EXPECT_EQ(s.painter->tex_temp_list.size(), 1u) << c.what;
  }
}

// Key numbers are held to 0..83: 99 becomes 83, -4 becomes 0, and 83, the largest valid one,
// passes unchanged.
TEST(PainterStore, StoredKeyNumbersOutOfRangeAreClamped) {
  struct Case { int stored; const char* file; };
  for (Case c : {Case{99, "83"}, Case{-4, "0"}, Case{83, "83"}}) {
    PainterScene s;
    s.e->prefs().set_int("now_key_num", c.stored);
    s.open();
    ASSERT_TRUE(s.lib()) << c.stored;
    EXPECT_EQ(s.lib()->img_name, c.file);
    // Clamping affects the number in use; the stored preference keeps its raw value.
    EXPECT_EQ(s.e->prefs().get_int("now_key_num"), c.stored);
    EXPECT_EQ(s.painter->tex_temp_list.size(), 1u);
  }
}

TEST(PainterUndo, FinishedChangesAreSavedAndUndoRestoresThem) {
  PainterScene s;
  s.open();
  const Texture stock_copy(1, 1);
  // Painting works on the face in place, so the earlier look has to be kept as a clone; a
  // reference would change along with it.
  auto before = s.face().clone();
  const int cx = s.face().width() / 2, cy = s.face().height() / 2;
  paint_dot(*s.painter, s.face(), Vec2(0.5f, 0.5f), Color(1, 0, 0, 1));
  EXPECT_EQ(s.face().pixel(cx, cy), (Color32{255, 0, 0, 255}));
  s.painter->Finish_Draw_Action();
  EXPECT_EQ(s.painter->ctrl_z_num, 1);
  EXPECT_EQ(s.e->scene()->find("/Canvas/Undo/Label")->get_component<UILabel>()->text, "撤回\n1");
  // Finishing a stroke is enough to write the file; no separate save is asked for.
  auto saved = read_png_file(*s.e, "0");
  ASSERT_TRUE(saved);
  EXPECT_EQ(png_pixel(*saved, cx, cy), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_FALSE(s.e->prefs().get_string("count_back_time").empty());

  // The argument picks the direction: false undoes, true redoes.
  s.painter->Ctrl_Z(false);
  EXPECT_TRUE(same_pixels(s.face(), *before));
  EXPECT_EQ(s.painter->shift_ctrl_z_num, 1);
  EXPECT_EQ(s.e->scene()->find("/Canvas/Redo/Label")->get_component<UILabel>()->text, "重做\n1");
  // Undo does not write the file.
  EXPECT_TRUE(png_equals(*read_png_file(*s.e, "0"), *s.painter->tex_temp_list[1]));
  s.painter->Ctrl_Z(true);
  EXPECT_EQ(s.face().pixel(cx, cy), (Color32{255, 0, 0, 255}));
  // The list owns its own copies: painting the face leaves the states alone.
  paint_dot(*s.painter, s.face(), Vec2(0.5f, 0.5f), Color(0, 0, 1, 1));
  EXPECT_EQ(s.painter->tex_temp_list[1]->pixel(cx, cy), (Color32{255, 0, 0, 255}));
}

// Starting from one state, 21 finished changes would make 22. The list holds 21, the shown state
// plus twenty undo steps, so the oldest is dropped and the index stops at 20.
TEST(PainterUndo, TheListKeepsTwentyStepsAndNewChangesDropRedo) {
  PainterScene s;
  s.open();
  for (int i = 0; i < 21; ++i) {
    // u starts at 0.01 and grows by 0.05 a step, so the dots land apart instead of repeating one
    // picture.
    paint_dot(*s.painter, s.face(), Vec2(0.05f * i + 0.01f, 0.5f), Color(0, 1, 0, 1));
    s.painter->Finish_Draw_Action();
    EXPECT_LE(s.painter->tex_temp_list.size(), 21u);
  }
  EXPECT_EQ(s.painter->ctrl_z_num, 20);
  EXPECT_EQ(s.painter->tex_temp_list.size(), 21u);
  // The first state (the stock face) can no longer be reached.
  for (int i = 0; i < 25; ++i) s.painter->Ctrl_Z(false);
  // Of the 25 undo calls the last five find nothing left. They must not count, or redo would show
  // 25 instead of 20.
  EXPECT_EQ(s.painter->ctrl_z_num, 0);
  EXPECT_EQ(s.painter->shift_ctrl_z_num, 20);
  // State 0 is now the face after the first dot, because the stock face was the one pushed out.
  EXPECT_FALSE(same_pixels(s.face(), *s.ui->stock_face(0)));
  EXPECT_TRUE(same_pixels(s.face(), *s.painter->tex_temp_list[0]));

  // Seventeen redo steps from index 0 leave 20 - 17 = 3 states above the shown one.
  for (int i = 0; i < 17; ++i) s.painter->Ctrl_Z(true);
  EXPECT_EQ(s.painter->ctrl_z_num, 17);
  EXPECT_EQ(s.painter->shift_ctrl_z_num, 3);
  // A finish step adds a state even when nothing was painted. From index 17 it drops states 18 to
  // 20 and puts the new one at 18, which leaves 19 entries and nothing to redo.
  s.painter->Finish_Draw_Action();
  EXPECT_EQ(s.painter->ctrl_z_num, 18);
  EXPECT_EQ(s.painter->shift_ctrl_z_num, 0);
  EXPECT_EQ(s.painter->tex_temp_list.size(), 19u);
  EXPECT_EQ(s.e->scene()->find("/Canvas/Redo/Label")->get_component<UILabel>()->text, "重做\n0");
  s.painter->Ctrl_Z(true);  // nothing to redo: the counters stay
  EXPECT_EQ(s.painter->ctrl_z_num, 18);
}

TEST(PainterUndo, UndoRedoAndFlipBeforeTheFaceHasLoadedDoNothing) {
  PainterScene s;
  // After open(0) the state list is still empty, so each call below has no face to work on.
  s.open(0);
  ASSERT_TRUE(s.painter->tex_temp_list.empty());
  s.painter->Ctrl_Z(false);
  s.painter->Ctrl_Z(true);
  s.painter->Flip_Texture();
  s.painter->Finish_Draw_Action();
  EXPECT_EQ(s.painter->ctrl_z_num, 0);
  EXPECT_EQ(s.painter->shift_ctrl_z_num, 0);
  EXPECT_FALSE(s.painter->is_flip_x);  // the first real flip still reverses the rows
  EXPECT_TRUE(s.painter->tex_temp_list.empty());
  // The face loads within these frames, and the early calls must have left no trace: one state,
  // index 0 and no file.
  s.frames(3);
  EXPECT_EQ(s.painter->tex_temp_list.size(), 1u);
  EXPECT_EQ(s.painter->ctrl_z_num, 0);
  EXPECT_FALSE(s.e->files().exists("0"));
}

// Flips alternate between reversing rows and reversing columns. The red corner goes from (0, 0) to
// (0, H-1) to (W-1, H-1), and the green one from (W-1, 0) to (W-1, H-1) to (0, H-1).
TEST(PainterFlip, TwoFlipsTurnTheFaceByHalfATurnAndWriteNoFile) {
  PainterScene s;
  s.open();
  Texture& f = s.face();
  const int W = f.width(), H = f.height();
  // Two marked corners are needed: a single one could reach the opposite corner through a diagonal
  // mirror as well as through a half turn.
  f.set_pixel(0, 0, Color32{255, 0, 0, 255});
  f.set_pixel(W - 1, 0, Color32{0, 255, 0, 255});
  s.painter->Flip_Texture();  // rows reversed
  EXPECT_EQ(s.face().pixel(0, H - 1), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(s.face().pixel(W - 1, H - 1), (Color32{0, 255, 0, 255}));
  s.painter->Flip_Texture();  // then columns reversed
  EXPECT_EQ(s.face().pixel(W - 1, H - 1), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(s.face().pixel(0, H - 1), (Color32{0, 255, 0, 255}));
  // Each flip is an undo step of its own.
  EXPECT_EQ(s.painter->ctrl_z_num, 2);
  EXPECT_TRUE(same_pixels(s.face(), *s.painter->tex_temp_list[2]));
  EXPECT_FALSE(s.e->files().exists("0"));
}

TEST(PainterBrush, StampsStayInsideTheFaceAndEmptyBrushesPaintNothing) {
  PainterScene s;
  s.open();
  auto stock = s.ui->stock_face(0);
  struct Case { int size; bool paints; };
  for (Case c : {Case{0, false}, Case{-3, false}, Case{1, false}, Case{2, true}, Case{5, true}}) {
    // Every case starts from a fresh clone of the stock face. Otherwise the mark of an earlier
    // case would count as paint, and painting the stock texture itself would spoil the comparison.
    s.lib()->show_face(stock->clone());
    s.painter->cube_sizeInPourcent = c.size;
    s.painter->fade_fac = 1;
    paint_dot(*s.painter, s.face(), Vec2(0.5f, 0.5f), Color(0, 0, 0, 1));
    EXPECT_EQ(!same_pixels(s.face(), *stock), c.paints) << c.size;
  }
  // At the corner u = v = 1 only the block's part inside the face is painted.
  s.lib()->show_face(stock->clone());
  s.painter->cube_sizeInPourcent = 8;
  s.painter->Leave_Brush = nullptr;  // a full square brush
  paint_dot(*s.painter, s.face(), Vec2(1, 1), Color(0, 0, 0, 1));
  const int W = s.face().width(), H = s.face().height();
  // A block of 8 centred on the corner reaches 4 pixels inward, so columns W-4 to W-1 and rows H-4
  // to H-1 turn black, while column W-5 and row H-5 keep the stock colours.
  EXPECT_EQ(s.face().pixel(W - 1, H - 1), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(s.face().pixel(W - 4, H - 4), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(s.face().pixel(W - 5, H - 1), stock->pixel(W - 5, H - 1));
  EXPECT_EQ(s.face().pixel(W - 1, H - 5), stock->pixel(W - 1, H - 5));
}

TEST(PainterPick, ThePickedPixelIsClampedAndUntexturedHitsAreIgnored) {
  PainterScene s;
  s.open();
  Object* o = s.e->scene()->create_object("Probe");
  auto* r = o->add_component<MeshRenderer>();
  RaycastHit hit;
  hit.object = o;
  // Scaled to the 4x4 texture used below, a coordinate of 1 gives index 4, one past the end;
  // clamping brings it back to pixel (3, 3).
  hit.texture_coord = Vec2(1, 1);
  EXPECT_FALSE(picked_color(hit));  // no material at all
  // Called for its side effect: the renderer now has a material, though still no texture.
  r->material();
  EXPECT_FALSE(picked_color(hit));  // a material without a texture
  auto t = Texture::make(4, 4);
  t->fill(Color32{10, 10, 10, 255});
  t->set_pixel(3, 3, Color32{255, 128, 0, 40});
  r->material().main_texture = t;
  auto c = picked_color(hit);
  ASSERT_TRUE(c);
  EXPECT_NEAR(c->r, 1.0f, 1e-3f);
  EXPECT_NEAR(c->g, 128 / 255.0f, 1e-3f);
  // The pixel's own alpha of 40 is dropped, since a picked colour is returned opaque.
  EXPECT_EQ(c->a, 1.0f);
  hit.object = nullptr;
  EXPECT_FALSE(picked_color(hit));

  // The panel takes a picked colour into its sliders and full opacity.
  s.ui->Pick_Color_Finished(Color(1, 0, 0, 1));
  // Pure red has saturation 1 and value 1 in HSV.
  EXPECT_NEAR(s.ui->clr_s_slider->value(), 1, 1e-4f);
  EXPECT_NEAR(s.ui->clr_v_slider->value(), 1, 1e-4f);
  EXPECT_EQ(s.ui->clr_a_slider->value(), 1);
  EXPECT_EQ(s.painter->fade_fac, 1);
}

TEST(PainterPanel, SlidersSetTheBrushAndThePanelStopsPainting) {
  PainterScene s;
  s.open();
  Console console(*s.e);
  s.ui->Panel_Switch(true);
  // Painting is blocked while the panel is open, so dragging a slider cannot leave a stroke on the
  // face.
  EXPECT_TRUE(s.painter->cannot_paint);
  EXPECT_TRUE(s.e->scene()->find("/Canvas/Tools")->active_self());
  ASSERT_TRUE(nlohmann::json::parse(*console.handle("slider /Canvas/Tools/Size 0.4"))["ok"].get<bool>());
  EXPECT_EQ(s.painter->cube_sizeInPourcent, 14);
  // The slider's ends, measured against the face being painted: the
  // smallest brush still paints, the largest covers a good part of the face.
  console.handle("slider /Canvas/Tools/Size 0");
  EXPECT_GE(s.painter->cube_sizeInPourcent, 2);
  console.handle("slider /Canvas/Tools/Size 100");
  // The largest brush must lie between a quarter and a half of the face height; for a face 512
  // pixels high that is 128 to 256.
  EXPECT_GE(s.painter->cube_sizeInPourcent * 4, s.face().height());
  EXPECT_LE(s.painter->cube_sizeInPourcent * 2, s.face().height());
  // A hue of one third at full saturation and value is pure green, which is what the colour checks
  // below expect.
  console.handle("slider /Canvas/Tools/Hue 0.3333333");
  console.handle("slider /Canvas/Tools/Saturation 1");
  console.handle("slider /Canvas/Tools/Value 1");
  console.handle("slider /Canvas/Tools/Opacity 0.5");
  EXPECT_NEAR(s.painter->my_clr_1.g, 1, 1e-3f);
  EXPECT_NEAR(s.painter->my_clr_1.r, 0, 1e-3f);
  EXPECT_NEAR(s.painter->fade_fac, 0.5f, 1e-4f);
  // The preview dot takes the opacity too, so it shows the brush as it will paint.
  EXPECT_NEAR(s.ui->dot_image->color.a, 0.5f, 1e-4f);
  s.ui->Panel_Switch(false);
  EXPECT_FALSE(s.painter->cannot_paint);
  EXPECT_FALSE(s.e->scene()->find("/Canvas/Tools")->active_self());
}
