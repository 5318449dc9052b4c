/*
 * Plays the painter's questions, saves, board, camera and back key in a loaded scene, then checks
 * the screen and the files left behind. ReColor, Reset_Old_Image and Save_img open a question
 * first; Ensure_UI_Action answers it with 1 for yes or 2 for no. The work runs in later frames, so
 * the tests step frames between an answer and its checks. ensure_type carries the answer across
 * those frames: it is 0 while a fill waits and returns to -1 once a confirmed action has been
 * handled. Faces and preferences must be stored before open(), which builds the key and the board
 * from them.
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


// Steps through the image four bytes at a time, one RGBA pixel per step, and compares alpha too.
// An image without pixels passes.
bool all_pixels(const PngImage& img, std::array<std::uint8_t, 4> c) {
  for (size_t i = 0; i < img.rgba.size(); i += 4)
    if (img.rgba[i] != c[0] || img.rgba[i + 1] != c[1] || img.rgba[i + 2] != c[2] || img.rgba[i + 3] != c[3])
      return false;
  return true;
}

// The texture is put into the PNG's order, top row first, before comparing; both sides must also
// agree, since a width and height swap keeps the byte count.
bool png_equals(const PngImage& img, const Texture& t) {
  return img.width == t.width() && img.height == t.height() && img.rgba == t.to_rgba_top_first();
}

}  // namespace

TEST(PainterConfirm, FillWaitsForTheAnswerAndIsSavedWhenConfirmed) {
  PainterScene p;
  p.open();
  p.set_brush(0, 1, 1);  // red
  p.ui->ReColor();
  EXPECT_EQ(p.ui->ensure_type, 0);
  EXPECT_TRUE(p.active("/Canvas/Ensure"));
  // Several frames pass without an answer, to show that the fill does not start on its own.
  p.frames(5);
  EXPECT_EQ(p.painter->ctrl_z_num, 0);  // still waiting
  EXPECT_FALSE(p.e->files().exists("0"));
  p.ui->Ensure_UI_Action(1);
  // The dialog closes within the call itself, while the fill follows in the next frames.
  EXPECT_FALSE(p.active("/Canvas/Ensure"));
  p.frames(3);
  EXPECT_EQ(p.ui->ensure_type, -1);
  EXPECT_EQ(p.painter->ctrl_z_num, 1);
  auto saved = read_png_file(*p.e, "0");
  ASSERT_TRUE(saved);
  EXPECT_TRUE(all_pixels(*saved, {255, 0, 0, 255}));
}

// A declined action still runs through the finish step. The picture stays the same, yet the list
// grows from one state to two and the face is written to its file.
TEST(PainterConfirm, DeclinedFillAndResetChangeNothingButAddAState) {
  for (bool reset : {false, true}) {
    PainterScene p;
    p.open();
    auto before = p.face().clone();
    // The brush gets a strong colour so that a fill carried out by mistake would show in the
    // pixels.
    p.set_brush(0.6f, 1, 1);
    if (reset) p.ui->Reset_Old_Image(); else p.ui->ReColor();
    p.ui->Ensure_UI_Action(2);
    p.frames(3);
    EXPECT_EQ(p.face().pixels(), before->pixels());
    EXPECT_EQ(p.painter->ctrl_z_num, 1);
    EXPECT_EQ(p.painter->tex_temp_list.size(), 2u);
    // The finish step saved the unchanged face.
    auto saved = read_png_file(*p.e, "0");
    ASSERT_TRUE(saved);
    EXPECT_TRUE(png_equals(*saved, *before));
  }
}

TEST(PainterConfirm, ConfirmedResetWritesTheStockFaceAgain) {
  PainterScene p;
  // A blue face is stored first, so the reset has something to replace.
  write_png_file(*p.e, "0", 512, 512, 0, 0, 255);
  p.open();
  EXPECT_EQ(p.face().pixel(10, 10), (Color32{0, 0, 255, 255}));
  p.ui->Reset_Old_Image();
  p.ui->Ensure_UI_Action(1);
  p.frames(3);
  EXPECT_EQ(p.ui->ensure_type, -1);
  EXPECT_EQ(p.face().pixels(), p.ui->stock_face(0)->pixels());
  // Reset overwrites the file with the stock picture rather than deleting it, so it can still be
  // read back.
  auto saved = read_png_file(*p.e, "0");
  ASSERT_TRUE(saved);
  EXPECT_TRUE(png_equals(*saved, *p.ui->stock_face(0)));
}

TEST(PainterSave, ConfirmedSaveWritesFaceAndSnapshotShowsBoardAndReleasesTheTarget) {
  PainterScene p;
  p.open(100);  // the whole board is built
  // With the board hidden beforehand, the save has to bring it back itself; otherwise the later
  // check that it is visible would prove nothing.
  p.ui->Show_All_Keyboard();  // hide it first
  EXPECT_EQ(p.ui->Show_Whole_Board_Text->text, "显示键盘");
  EXPECT_FALSE(p.active("/Board"));
  p.ui->Save_img();
  EXPECT_EQ(p.e->prefs().get_int("draw_scene"), 0);
  // has_key shows that the 0 was really stored and is not just a default for a missing key.
  EXPECT_TRUE(p.e->prefs().has_key("draw_scene"));
  EXPECT_TRUE(p.ui->is_wait_judge_SAVE_action);
  p.frames(3);
  EXPECT_FALSE(p.e->files().exists("0"));
  p.ui->Ensure_UI_Action(1);
  // The waiting flag drops as soon as the answer arrives, before another frame has run.
  EXPECT_FALSE(p.ui->is_wait_judge_SAVE_action);
  p.frames(3);
  EXPECT_EQ(p.ui->ensure_type, -1);
  auto face = read_png_file(*p.e, "0");
  ASSERT_TRUE(face);
  EXPECT_TRUE(png_equals(*face, p.face()));
  EXPECT_TRUE(p.active("/Canvas/Saved"));
  // With its collider off, the painted key can no longer be hit by a ray while the saved panel is
  // up.
  EXPECT_FALSE(p.e->scene()->find("/Keys/0_key")->get_component<Collider>()->enabled());
  auto snap = read_png_file(*p.e, "keyboard");
  ASSERT_TRUE(snap);
  EXPECT_EQ(snap->width, 1080);
  EXPECT_EQ(snap->height, 1920);
  // The board is shown, and the button names what it will do next.
  EXPECT_TRUE(p.active("/Board"));
  EXPECT_EQ(p.ui->Show_Whole_Board_Text->text, "隐藏键盘");
  // The snapshot camera drew once: it is off and holds no target any more.
  Camera* snap_cam = p.ui->snap_cam.get();
  // A camera left enabled would go on rendering the scene every frame, and a target still held
  // would keep its texture alive.
  EXPECT_FALSE(snap_cam->enabled());
  EXPECT_EQ(snap_cam->target_texture, nullptr);
  EXPECT_FALSE(p.ui->snapshot_running());
}

TEST(PainterSave, DeclinedSaveWritesNothing) {
  PainterScene p;
  p.open(5);
  p.ui->Save_img();
  p.ui->Ensure_UI_Action(2);
  p.frames(5);
  EXPECT_FALSE(p.e->files().exists("0"));
  EXPECT_FALSE(p.e->files().exists("keyboard"));
  EXPECT_FALSE(p.active("/Canvas/Saved"));
  // Declining returns the player to painting, so the key must still take hits.
  EXPECT_TRUE(p.e->scene()->find("/Keys/0_key")->get_component<Collider>()->enabled());
  // A declined save leaves the 2 standing, unlike a confirmed one, which ends at -1.
  EXPECT_EQ(p.ui->ensure_type, 2);
}

TEST(PainterSave, AFaceThatCannotBeWrittenIsNotReportedAsSaved) {
  PainterScene p;
  // A folder where the face file should go: every write of it fails.
  std::filesystem::create_directory(p.e->files().root() / "0");
  // An old snapshot: a failed save must not replace it (it would unlock a
  // hub picture for a face that was never saved).
  const std::vector<std::uint8_t> old_snap{1, 2, 3};
  ASSERT_TRUE(p.e->files().write_all("keyboard", old_snap, nullptr));
  p.open(5);
  // Auto_Save reports the failed write through its return value instead of passing over it.
  EXPECT_FALSE(p.lib()->Auto_Save());
  p.ui->Save_img();
  p.ui->Ensure_UI_Action(1);
  p.frames(3);
  // The answer counts as handled although the write failed, so it is not acted on again in later
  // frames.
  EXPECT_EQ(p.ui->ensure_type, -1);
  EXPECT_FALSE(p.active("/Canvas/Saved"));
  EXPECT_TRUE(p.active("/Canvas/SaveFailed"));  // the player is told
  // The extra frames give a snapshot that starts late time to appear before the old file is
  // compared.
  p.frames(10);
  EXPECT_EQ(p.e->files().read_all("keyboard"), std::optional<std::vector<std::uint8_t>>(old_snap));
  // Turns the notice's seconds into frames at 60 a second, plus five to spare; by then it must
  // have hidden itself.
  p.frames(static_cast<int>(Painter_UI::kSaveFailedSeconds * 60) + 5);
  EXPECT_FALSE(p.active("/Canvas/SaveFailed"));
  EXPECT_TRUE(p.e->scene()->find("/Keys/0_key")->get_component<Collider>()->enabled());
  // The folder in the way must survive, since a save may not clear its path by deleting what it
  // finds there.
  EXPECT_TRUE(std::filesystem::is_directory(p.e->files().root() / "0"));
}

TEST(PainterSave, AKilledWriteLeavesTheOldFaceWhole) {
  PainterScene p;
  write_png_file(*p.e, "0", 512, 512, 1, 2, 3);
  // What a killed save leaves behind: a temporary beside the old file.
  {
    std::FILE* f = std::fopen((p.e->files().root() / "0.tmp").c_str(), "wb");
    std::fputs("\x89PNG half", f);
    std::fclose(f);
  }
  p.open(3);
  // Loading takes the complete file and ignores the temporary beside it.
  EXPECT_EQ(p.face().pixel(0, 0), (Color32{1, 2, 3, 255}));
  // The next save must also succeed with the leftover temporary still in place.
  p.painter->Finish_Draw_Action();
  auto saved = read_png_file(*p.e, "0");
  ASSERT_TRUE(saved);
  EXPECT_TRUE(png_equals(*saved, p.face()));
}

TEST(PainterSave, BugKeySaveWritesItsFileAndFadesToTheBugScene) {
  PainterScene p;
  p.e->prefs().set_int("now_key_num", 7);
  p.e->prefs().set_string("keyboard_num", "@2");
  // The flag is set through open's hook rather than after it, because the file name has already
  // been chosen by the time open returns.
  p.open(3, [](Scene& s) { s.find_instance<Painter_UI>()->is_paint_bug_key = true; });
  // The flag overrides both stored preferences: key 7 on "@2" would give "7@2", but the file is
  // "0_bug".
  EXPECT_EQ(p.ui->keyboard_num_str, "_bug");
  EXPECT_EQ(p.lib()->img_name, "0_bug");
  p.ui->Save_img();
  p.ui->Ensure_UI_Action(1);
  p.frames(3);
  EXPECT_TRUE(p.e->files().exists("0_bug"));
  EXPECT_FALSE(p.active("/Canvas/Saved"));
  int frames = 0;
  // The limit of 120 frames makes a fade that never ends fail the name check below instead of
  // hanging the test.
  while (p.e->scene()->name() == "2" && frames < 120) {
    p.e->frame();
    ++frames;
  }
  EXPECT_EQ(p.e->scene()->name(), "bugss");
  // The lower bound shows that the scene fades over roughly a second at 60 frames a second and
  // does not jump.
  EXPECT_GE(frames, 55);
}

TEST(PainterBoard, CollectedKeysShowTheirFacesAroundThePaintedKey) {
  PainterScene p;
  p.e->prefs().set_string("keyboard_num", "@1");
  p.e->prefs().set_int("now_key_num", 10);
  // A preference named like the face file marks that key as collected, and only then does the
  // board show its face.
  p.e->prefs().set_int("5@1", 1);
  p.e->prefs().set_int("6@1", 1);
  write_png_file(*p.e, "5@1", 16, 16, 0, 0, 250);
  write_raw_file(*p.e, "6@1", {1, 2, 3});  // damaged: the stock face
  p.open(100);
  Scene& s = *p.e->scene();
  auto copies = s.find_all_with_tag("ref_key");
  // Of the numbers 0 to 83, the painted key and 83, the body, get no key copy, which leaves 82.
  EXPECT_EQ(copies.size(), 82u);
  EXPECT_EQ(s.find("/Board/BoardRoot/10_key@1"), nullptr);
  Object* k5 = s.find("/Board/BoardRoot/5_key@1");
  ASSERT_TRUE(k5);
  auto tex5 = k5->get_component<MeshRenderer>()->shared_material()->main_texture;
  ASSERT_TRUE(tex5);
  EXPECT_EQ(tex5->width(), 16);
  EXPECT_EQ(tex5->pixel(1, 1), (Color32{0, 0, 250, 255}));
  EXPECT_EQ(s.find("/Board/BoardRoot/6_key@1")->get_component<MeshRenderer>()->shared_material()->main_texture,
            p.ui->stock_face(6));
  // An uncollected key keeps the template's look.
  EXPECT_EQ(s.find("/Board/BoardRoot/7_key@1")->get_component<MeshRenderer>()->shared_material()->main_texture,
            s.find("@Key")->get_component<MeshRenderer>()->shared_material()->main_texture);
  // Board copies lose the rigid body and box collider and keep just the mesh collider.
  EXPECT_EQ(k5->get_component<Rigidbody>(), nullptr);
  EXPECT_EQ(k5->get_component<BoxCollider>(), nullptr);
  EXPECT_NE(k5->get_component<MeshCollider>(), nullptr);
  // The board's slot of key 10 sits exactly where the painted key is, at its scale.
  Object* painted = s.find("/Keys/10_key");
  Object* neighbour = s.find("/Board/BoardRoot/11_key@1");
  const float fac = p.ui->keyboard_obj_scal_fac;
  // The factor is the painted key's scale divided by a board key's scale. The whole board is
  // enlarged by it, so neighbours appear as large as the painted key.
  EXPECT_NEAR(fac, painted->transform().local_scale().x / k5->transform().local_scale().x, 1e-4f);
  EXPECT_NEAR(neighbour->transform().lossy_scale().x, painted->transform().lossy_scale().x, 1e-3f);
  const Vec3 slot10 = s.find("/KeyPositions/10")->transform().local_position();
  const Vec3 slot11 = s.find("/KeyPositions/11")->transform().local_position();
  // Distances grow by the same factor: slots 1 apart with a factor of 2 must end up 2 apart in the
  // world.
  EXPECT_NEAR(glm::distance(neighbour->transform().position(), painted->transform().position()),
              glm::distance(slot10, slot11) * fac, 1e-3f);
}

TEST(PainterBoard, SpecialKeysAndTheBodyTakeTheirOwnSlots) {
  {
    PainterScene p;
    p.e->prefs().set_int("now_key_num", 72);
    p.open(100);
    Scene& s = *p.e->scene();
    EXPECT_EQ(s.find_all_with_tag("ref_key").size(), 82u);
    // Key 72 has a template of its own, so the factor is measured against that one and not against
    // "@Key".
    const float tpl = s.find("@Key72")->transform().local_scale().x;
    EXPECT_NEAR(p.ui->keyboard_obj_scal_fac, s.find("/Keys/72_key")->transform().local_scale().x / tpl, 1e-4f);
    EXPECT_NE(s.find("/Board/BoardRoot/keyboard"), nullptr);
  }
  {
    PainterScene p;
    p.e->prefs().set_int("now_key_num", 83);
    p.e->prefs().set_int("83", 1);
    p.open(100);
    Scene& s = *p.e->scene();
    // With the body itself being painted, all of keys 0 to 82 are copied and no second body is
    // placed on the board.
    EXPECT_EQ(s.find_all_with_tag("ref_key").size(), 83u);
    EXPECT_EQ(s.find("/Board/BoardRoot/keyboard"), nullptr);
    EXPECT_EQ(p.lib()->img_name, "83");
  }
  {
    PainterScene p;
    // An ordinary key is painted here while the body counts as collected, so the body shows the
    // face from its own file.
    p.e->prefs().set_int("83", 1);
    write_png_file(*p.e, "83", 8, 8, 5, 250, 5);
    p.open(3);
    const auto& m = *p.e->scene()->find("/BoardRoot/keyboard")->get_component<MeshRenderer>()->shared_material();
    ASSERT_TRUE(m.main_texture);
    EXPECT_EQ(m.main_texture->pixel(0, 0), (Color32{5, 250, 5, 255}));
    EXPECT_EQ(m.color(), Color(1)) << "the painted body is not darkened by the case's tint";
  }
}

TEST(PainterCamera, TwoFingersPanAndZoomWithinTheLimits) {
  PainterScene p;
  p.open(3);
  Console c(*p.e);
  Camera* cam = p.painter->cam.get();
  const float size0 = cam->orthographic_size;
  // The fingers start 200 pixels apart and move to 400 apart, which zooms in by making the
  // orthographic size smaller.
  c.handle("touch 0 began 400 900");
  c.handle("touch 1 began 600 900");
  c.handle("step");
  c.handle("touch 0 moved 300 950");
  c.handle("touch 1 moved 700 950");
  c.handle("step");
  EXPECT_LT(p.painter->cam_orthographicSize, size0);  // spread: zoom in
  // The midpoint of the fingers also rises by 50 pixels, which must not push the camera's goal
  // toward higher z.
  EXPECT_LT(p.painter->cam_dele_trans->position().z, cam->transform().position().z + 1e-6f);
  for (int i = 0; i < 150; ++i) {
    // The gap grows by 40 pixels a step, far past the screen's edges, to drive the zoom against
    // its lower limit of 0.2.
    c.handle("touch 0 moved " + std::to_string(300 - 20 * i) + " 950");
    c.handle("touch 1 moved " + std::to_string(700 + 20 * i) + " 950");
    c.handle("step");
  }
  EXPECT_FLOAT_EQ(p.painter->cam_orthographicSize, 0.2f);
  // Both fingers lift first, so the next pinch measures from its own starting distance.
  c.handle("touch 0 ended 0 950");
  c.handle("touch 1 ended 1080 950");
  c.handle("step");
  // Pinch again and again: zoom out, stopping at 100.
  for (int i = 0; i < 90; ++i) {
    c.handle("touch 0 began 0 950");
    c.handle("touch 1 began 1080 950");
    c.handle("step");
    // One pinch closes the gap from 1080 to 2 pixels; repeating it must stop at the limit instead
    // of growing without end.
    c.handle("touch 0 moved 539 950");
    c.handle("touch 1 moved 541 950");
    c.handle("step");
    c.handle("touch 0 ended 539 950");
    c.handle("touch 1 ended 541 950");
    c.handle("step");
  }
  EXPECT_FLOAT_EQ(p.painter->cam_orthographicSize, 100.0f);
  // The camera eases toward the goal size, so it needs time to catch up before the two are
  // compared.
  c.handle("run 3");
  EXPECT_NEAR(cam->orthographic_size, p.painter->cam_orthographicSize, 1e-3f);
}

// Esc does what the painter's back button does, while painting and on the
// panel shown after a save.
TEST(PainterBack, EscLeadsToTheHubWhilePaintingAndAfterASave) {
  for (const bool saved : {false, true}) {
    SCOPED_TRACE(saved ? "after a save" : "while painting");
    PainterScene p;
    p.open(100);
    if (saved) {
      p.ui->Save_img();
      p.frames(2);
      p.ui->Ensure_UI_Action(1);
      p.frames(3);
      ASSERT_TRUE(p.active("/Canvas/Saved"));
    }
    // Confirms that saving alone did not leave the scene, so the change below is due to Esc.
    ASSERT_EQ(p.e->scene()->name(), "2");
    p.e->input().feed_key("Escape", true);
    p.frames(2);
    EXPECT_EQ(p.e->scene()->name(), "0");
  }
}
