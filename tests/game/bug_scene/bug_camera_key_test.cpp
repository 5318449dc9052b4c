/*
 * Tests the parts of the bug scene that follow something: the camera rig, the key riding on the
 * bug, the clouds, and the picture on the key's face. Most tests load a few objects from inline
 * JSON, run a counted number of frames and compare positions with what 1/60 second per frame
 * should give. Two load full game scenes instead, to check how the parts are wired together. For
 * the camera, a target must be set before the pivot glides or swipes have an effect. The face
 * tests put the painted file in the engine's storage before the frame that picks it up.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/io/png_codec.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/bug_scene/bugs_ui_ctrl.hpp"
#include "game/bug_scene/cloud_follow.hpp"
#include "game/bug_scene/init_bug_key.hpp"
#include "game/bug_scene/key0_ctrl.hpp"
#include "game/bug_scene/new_cam_ctrl.hpp"
#include "game/bug_scene/stock_faces.hpp"
#include "game/keyboard_game/painter/tex2d_lib.hpp"
#include "game/shared/bug_key_face.hpp"
#include "tests/game/bug_scene/step_phase_probe.hpp"
#include "tests/game/bug_scene/bug_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

// A camera rig on its own, landscape 1920 x 1080, with a target to follow.
const char* kRig = R"({"landscape": true, "objects":[
  {"name":"CamCtrl","position":[0,4,-4],"components":[{"class":"New_Cam_Ctrl"}]},
  {"name":"Cam","position":[3,2,-10],"components":[{"class":"Camera","is_main":true}]},
  {"name":"Target","position":[5,1,2]}]})";

// Members are initialised in the order they are declared, and each one needs those above it: the
// scene comes from the engine, and the references come from the scene. Moving a line up would read
// something not yet built.
struct Rig {
  std::unique_ptr<Engine> e = make_game_engine();
  Scene& s = load_text(*e, kRig);
  New_Cam_Ctrl& cam = *s.find_instance<New_Cam_Ctrl>();
  Transform& target = s.find("/Target")->transform();
  Transform& pivot() { return *cam.aim_root_dele; }
  // Runs one frame so that the rig is set up before a test looks at it.
  Rig() { e->frame(); }
  // Starts at (900, 500) and covers the distance in equal steps: by (0, -100) in 2 frames visits y
  // 450 and then 400. The finger lifts where the last move ended, so the release adds no distance.
  void swipe(Vec2 by, int frames = 1) {
    touch_frame(*e, 0, TouchPhase::Began, Vec2(900, 500));
    for (int i = 1; i <= frames; ++i) touch_frame(*e, 0, TouchPhase::Moved, Vec2(900, 500) + by * (float(i) / frames));
    touch_frame(*e, 0, TouchPhase::Ended, Vec2(900, 500) + by);
  }
};

}  // namespace

TEST(BugCamera, SetUpPutsTheCameraOnTheRootAtItsDistance) {
  Rig r;
  EXPECT_FLOAT_EQ(r.cam.screen_fac, 1.0f);
  Transform& c = *r.cam.cam_tran;
  ASSERT_EQ(c.parent(), r.cam.aim_root.get());
  // The rig's scene places the camera at (3, 2, -10). Its x and y must be gone after set-up,
  // leaving it straight behind the root.
  EXPECT_EQ(c.local_position(), Vec3(0, 0, -10));
  EXPECT_EQ(r.s.find("/aim_root")->transform().child(0), &c);
  EXPECT_NE(r.s.find("/aim_root_dele"), nullptr);
  // In portrait the shorter side is the width.
  auto e = make_game_engine();
  Scene& s = load_text(*e, R"({"objects":[{"name":"C","components":[{"class":"New_Cam_Ctrl"}]}]})");
  e->frame();
  EXPECT_FLOAT_EQ(s.find_instance<New_Cam_Ctrl>()->screen_fac, 1.0f);
  // Halves the width and measures again through Init: 540 against 1080 gives 0.5.
  e->screen().width = 540;
  s.find_instance<New_Cam_Ctrl>()->Init();
  EXPECT_FLOAT_EQ(s.find_instance<New_Cam_Ctrl>()->screen_fac, 0.5f);
}

TEST(BugCamera, WithoutATargetTheCameraStaysStillAndSwipesDoNothing) {
  Rig r;
  const Vec3 cam_at = r.cam.cam_tran->position();
  r.swipe(Vec2(200, -150), 5);
  // Half a second more, so that a delayed or smoothed movement would also be noticed.
  for (int i = 0; i < 30; ++i) r.e->frame();
  EXPECT_EQ(r.cam.cam_tran->position(), cam_at);
  EXPECT_EQ(r.pivot().rotation(), identity_quat());
}

TEST(BugCamera, PivotGlidesOntoTheTargetInOneSecondAndTheRootTrailsIt) {
  Rig r;
  r.cam.Set_Cam_Target(&r.target);
  EXPECT_EQ(r.cam.aim_root->position(), r.target.position());  // the root jumps to the target
  // The glide starts at CamCtrl, (0, 4, -4), and ends at (5, 1, 2), so the first frame should move
  // the pivot by (5, -3, 6) / 60, about (0.083, -0.05, 0.1).
  const Vec3 from = r.cam.transform().position();
  r.e->frame();
  // One frame in: 1/60 of the way from the camera behaviour's own object.
  EXPECT_NEAR(glm::length(r.pivot().position() - (from + (r.target.position() - from) / 60.0f)), 0.0f, 1e-4);
  // Makes 61 frames in all, one more than a second, so that rounding in the summed frame times
  // cannot leave the pivot just short of the exact match below.
  for (int i = 0; i < 60; ++i) r.e->frame();
  EXPECT_EQ(r.pivot().position(), r.target.position());
  // The target moves; the pivot sits on it at once, the root follows within a second.
  r.target.set_position(Vec3(-4, 1, 9));
  r.e->frame();
  EXPECT_EQ(r.pivot().position(), r.target.position());
  // The target jumped about 11.4 units, so after one frame the root must still be well behind it.
  EXPECT_GT(glm::length(r.cam.aim_root->position() - r.target.position()), 1.0f);
  for (int i = 0; i < 60; ++i) r.e->frame();
  EXPECT_LT(glm::length(r.cam.aim_root->position() - r.target.position()), 0.01f);
}

TEST(BugCamera, SwipesTurnAndPitchWithinTheLimits) {
  Rig r;
  r.cam.Set_Cam_Target(&r.target);
  // More than the one-second glide, so the swipes act on a rig that has settled.
  for (int i = 0; i < 70; ++i) r.e->frame();
  // 10 pixels sideways at screen_fac 1: 2 degrees of yaw.
  r.swipe(Vec2(10, 0));
  EXPECT_NEAR(r.pivot().euler_angles().y, 2.0f, 1e-3);
  EXPECT_NEAR(r.pivot().euler_angles().x, 0.0f, 1e-3);
  // Swipe down pitches up to the 65-degree limit and no further.
  r.swipe(Vec2(0, -100), 2);
  // 100 pixels at 0.2 degrees each.
  EXPECT_NEAR(r.pivot().euler_angles().x, 20.0f, 1e-2);
  // Ten steps of 100 pixels ask for 20 degrees each. A single step would ask for 220, and
  // ClamAngle turns angles above 180 into 0 instead of the upper limit.
  r.swipe(Vec2(0, -1000), 10);
  EXPECT_NEAR(r.pivot().euler_angles().x, 65.0f, 1e-3);
  // Swiping up past the horizontal snaps the pitch to 0, never below.
  r.swipe(Vec2(0, 400), 1);
  // 400 pixels are 80 degrees, and 65 - 80 = -15 lies below the horizontal.
  EXPECT_NEAR(r.pivot().euler_angles().x, 0.0f, 1e-3);
  r.swipe(Vec2(0, 50), 1);
  EXPECT_NEAR(r.pivot().euler_angles().x, 0.0f, 1e-3);
  EXPECT_NEAR(r.pivot().euler_angles().z, 0.0f, 1e-3);
  // The root takes the pivot's rotation, so the camera looks at the target.
  for (int i = 0; i < 60; ++i) r.e->frame();
  // A dot product above 0.9999 means the view is less than about 0.8 degrees off the target.
  const Vec3 look = r.cam.cam_tran->forward();
  const Vec3 to_target = glm::normalize(r.target.position() - r.cam.cam_tran->position());
  EXPECT_GT(glm::dot(look, to_target), 0.9999f);
}

TEST(BugCamera, ClamAngleTreatsAnglesOver180AsZero) {
  // A small negative pitch can read back as an angle just under 360, so 350 must become 0 and not
  // 65. The switch comes right after 180: 180 still gives 65, 180.5 gives 0.
  struct Case { float in, out; };
  for (Case c : {Case{30, 30}, Case{80, 65}, Case{180, 65}, Case{180.5f, 0}, Case{350, 0}, Case{-10, 0}})
    EXPECT_FLOAT_EQ(New_Cam_Ctrl::ClamAngle(c.in, 0, 65), c.out) << c.in;
}

TEST(BugKey, GlidesOntoTheMountInOneSecondThenRidesOnIt) {
  auto e = make_game_engine();
  Scene& s = load_text(*e, R"({"objects":[
    {"name":"Key","position":[0,5,5],"components":[{"class":"Key0_Ctrl"}]},
    {"name":"Mount","position":[1,1,0],"rotation":[0,90,0]}]})");
  auto& key = *s.find_instance<Key0_Ctrl>();
  Transform& mount = s.find("/Mount")->transform();
  for (int i = 0; i < 5; ++i) e->frame();
  EXPECT_EQ(key.transform().position(), Vec3(0, 5, 5));  // waiting without a mount
  key.Set_Aim_Tran(&mount, 1);
  for (int i = 0; i < 30; ++i) e->frame();  // half a second
  EXPECT_GT(glm::length(key.transform().position() - mount.position()), 1e-3f);
  // Progress runs from 0 to 1 and should be near 0.5 here. The wide bounds allow for physics steps
  // that do not line up with frames.
  EXPECT_GT(key.action_lerp_tim, 0.4f);
  EXPECT_LT(key.action_lerp_tim, 0.6f);
  // 61 frames in total, so a glide at speed 1 has finished.
  for (int i = 0; i < 31; ++i) e->frame();
  EXPECT_GE(key.action_lerp_tim, 1.0f);
  EXPECT_EQ(key.transform().position(), mount.position());
  EXPECT_LT(angle_between(key.transform().rotation(), mount.rotation()), 1e-3f);
  mount.set_position(Vec3(-3, 2, 7));
  e->frame();
  e->frame();  // at least one physics step
  EXPECT_EQ(key.transform().position(), mount.position());
  // A new mount restarts the glide.
  key.Set_Aim_Tran(&s.find("/Key")->transform(), 2);
  // Checked before another frame runs: setting the mount itself resets the progress and stores the
  // second argument as the speed.
  EXPECT_EQ(key.action_lerp_tim, 0.0f);
  EXPECT_EQ(key.action_lerp_spd, 2.0f);
}

// The key takes the mount's placement in each physics step, before the world
// moves the bug on; so it is checked in that phase, while the bug is walking.
TEST(BugKey, TheRootSendsTheKeyOntoTheBugsBack) {
  auto e = make_bug_engine();
  Scene& s = load_bug_scene(*e, 80);
  auto& key = *s.find_instance<Key0_Ctrl>();
  // The mount is found by its place, as the last child of /Bug.
  Transform& mount = *s.find("/Bug")->transform().child(s.find("/Bug")->transform().child_count() - 1);
  EXPECT_EQ(key.aim_tran.get(), &mount);
  auto& cam = *s.find_instance<New_Cam_Ctrl>();
  EXPECT_EQ(cam.target.get(), &s.find("/Bug/Body")->transform());
  // Mismatches are counted in the physics phase and judged once at the end, so a broken follow
  // gives one failure and not one per step.
  int steps = 0, apart = 0;
  auto* probe = s.create_object("Probe")->add_component<Step_Phase_Probe>();
  probe->check = [&] {
    ++steps;
    if (key.transform().position() != mount.position() || key.transform().rotation() != mount.rotation()) ++apart;
  };
  // Swing the selected leg so the body, and the mount with it, move.
  auto& ui = *s.find_instance<Bugs_UI_Ctrl>();
  const Vec3 mount_before = mount.position();
  for (float y : {-0.5f, 0.5f}) {
    ui.Set_Now_Value(0, y, 1.0f);
    for (int i = 0; i < 30; ++i) e->frame();
  }
  // Guards the result below. A mount that never moved, or a probe that hardly ran, would also
  // leave the mismatch count at 0.
  EXPECT_GT(glm::length(mount.position() - mount_before), 0.05f);
  EXPECT_GT(steps, 40);
  EXPECT_EQ(apart, 0);
}

namespace {

// Encodes a picture of one solid colour, four bytes per pixel in the order r, g, b, a, so a test
// can sample any pixel.
std::vector<std::uint8_t> png_of(int w, int h, Color32 c) {
  PngImage img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<size_t>(w * h * 4));
  for (size_t i = 0; i < img.rgba.size(); i += 4) {
    img.rgba[i] = c.r;
    img.rgba[i + 1] = c.g;
    img.rgba[i + 2] = c.b;
    img.rgba[i + 3] = c.a;
  }
  return png_encode(img);
}

const char* kKeyScene = R"({"objects":[{"name":"Cap","components":[
  {"class":"MeshRenderer","mesh":"keycap"},{"class":"Init_Bug_Key"}]}]})";

}  // namespace

TEST(BugKeyFace, PaintedFaceReplacesTheDefaultAtTheEndOfTheFirstFrame) {
  auto e = make_game_engine();
  auto png = png_of(64, 32, Color32{10, 200, 30, 255});
  // The painted file has to be in place before the first frame, at the end of which the face is
  // replaced.
  ASSERT_TRUE(e->files().write_all("0_bug", png, nullptr));
  Scene& s = load_text(*e, kKeyScene);
  auto& face = *s.find_instance<Init_Bug_Key>();
  ASSERT_NE(face.map_tex_2d, nullptr);
  const auto stock = face.map_tex_2d;
  EXPECT_EQ(stock->width(), kBugKeyFaceSize);
  e->frame();
  ASSERT_NE(face.map_tex_2d, stock);
  EXPECT_EQ(face.map_tex_2d->width(), 64);  // the picture's own size
  EXPECT_EQ(face.map_tex_2d->height(), 32);
  EXPECT_EQ(face.map_tex_2d->pixel(5, 5), (Color32{10, 200, 30, 255}));
  EXPECT_TRUE(face.map_tex_2d->mipmaps());
  // The renderer must show the new texture as well; changing the component's own field alone would
  // leave the old face on screen.
  EXPECT_EQ(s.find("/Cap")->get_component<MeshRenderer>()->material().main_texture, face.map_tex_2d);
}

TEST(BugKeyFace, MissingOrUnreadableFileKeepsTheDefaultFace) {
  auto good = png_of(16, 16, Color32{255, 0, 0, 255});
  // The flag separates a file that is absent from one that exists with no bytes, since both rows
  // have an empty list.
  struct Case { const char* what; std::vector<std::uint8_t> bytes; bool write; };
  std::vector<Case> cases = {
      {"missing", {}, false},
      {"empty", {}, true},
      {"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), true},
      {"not a picture", std::vector<std::uint8_t>(300, 0x5a), true},
  };
  for (auto& c : cases) {
    auto e = make_game_engine();
    if (c.write) {
      ASSERT_TRUE(e->files().write_all("0_bug", c.bytes, nullptr)) << c.what;
    }
    Scene& s = load_text(*e, kKeyScene);
    auto& face = *s.find_instance<Init_Bug_Key>();
    const auto stock = face.map_tex_2d;
    e->frame();
    // One frame more than a good file needs, so a late replacement would be caught too.
    e->frame();
    EXPECT_EQ(face.map_tex_2d, stock) << c.what;
    EXPECT_EQ(s.find("/Cap")->get_component<MeshRenderer>()->material().main_texture, stock) << c.what;
  }
}

TEST(Clouds, DriftAfterTheCameraAtTheirOwnHeight) {
  auto e = make_game_engine();
  Scene& s = load_text(*e, R"({"objects":[
    {"name":"Cam","position":[30,2,-60],"components":[{"class":"Camera","is_main":true}]},
    {"name":"Cloud","position":[0,15,0],"components":[{"class":"Cloud_Follow"}]}]})");
  Transform& cloud = s.find("/Cloud")->transform();
  e->frame();
  // One frame of 1/60 s: 1/60 of the way in x and z.
  EXPECT_NEAR(cloud.position().x, 30.0f / 60, 1e-4);
  EXPECT_NEAR(cloud.position().z, -60.0f / 60, 1e-4);
  EXPECT_FLOAT_EQ(cloud.position().y, 15.0f);
  // Each frame leaves 59/60 of the distance. After 601 frames about 0.00004 of it remains, roughly
  // 0.0025 of the 60 units in z, which is inside the tolerance.
  for (int i = 0; i < 600; ++i) e->frame();
  EXPECT_NEAR(cloud.position().x, 30.0f, 0.01f);
  EXPECT_NEAR(cloud.position().z, -60.0f, 0.01f);
  EXPECT_FLOAT_EQ(cloud.position().y, 15.0f);
  // A stalled frame moves it the whole way, never past.
  s.find("/Cam")->transform().set_position(Vec3(-5, 2, 5));
  // Without a cap, a factor of 1.5 would carry x from 30 past -5 to -22.5.
  e->set_frame_dt(1.5f);
  e->frame();
  EXPECT_NEAR(cloud.position().x, -5.0f, 1e-4);
  EXPECT_NEAR(cloud.position().z, 5.0f, 1e-4);
}

// Before the player paints it, the bug's key looks the same where it is
// painted and where it rides on the bug.
TEST(BugKeyFace, ThePainterAndTheBugSceneShowOneDefaultFace) {
  auto e = make_game_engine();
  load_game_scene(*e, "2_bug");
  run_frames(*e, 5);
  const Texture* painted_on = nullptr;
  // Libraries without an image name are passed over; if several have one, the last found is used.
  for (Tex2D_Lib* lib : e->scene()->find_instances<game::Tex2D_Lib>())
    if (!lib->img_name.empty()) painted_on = lib->map_tex_2d.get();
  ASSERT_NE(painted_on, nullptr);
  // Copies the pixels out before the next scene is loaded, because the texture belongs to the
  // painter's scene and the pointer may not outlive it.
  const std::vector<Color32> in_painter = painted_on->pixels();
  const int w = painted_on->width(), h = painted_on->height();

  load_game_scene(*e, "bugss");
  run_frames(*e, 3);
  // No painted file was written in this test, so the key should still carry its default face after
  // these frames.
  const Init_Bug_Key* key = e->scene()->find_instance<Init_Bug_Key>();
  ASSERT_TRUE(key && key->map_tex_2d);
  EXPECT_EQ(key->map_tex_2d->width(), w);
  EXPECT_EQ(key->map_tex_2d->height(), h);
  EXPECT_TRUE(key->map_tex_2d->pixels() == in_painter) << "one default face";
}
