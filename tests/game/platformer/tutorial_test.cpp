// The tutorial's button platforms and unlocks, magic boxes, the key
// checkpoint and the platforms' own values, on the real scene "lit0".
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.hpp"
#include "game/platformer/core/init_tur_manager.hpp"
#include "game/platformer/core/key_manager.hpp"
#include "game/platformer/core/magic_box.hpp"
#include "tests/game/platformer/lit_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {

// The manager is looked up on every call, so the reference stays right after a test loads the
// scene again; the result is not checked, so the scene must hold one.
game::Init_Tur_Manager& tur(LitRun& r) { return *r.scene().find_instance<game::Init_Tur_Manager>(); }
// False when any parent is hidden too, so a panel inside the menu reads as hidden until the menu
// itself is active.
bool shown(LitRun& r, const std::string& path) { return r.obj(path).active_in_hierarchy(); }

struct StepCase {
  const char* name;
  const char* step;
  const char* shows;  // the object the step brings up
};
class TutorialStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(TutorialStep, ShowsItsPanelOrHint) {
  LitRun r;
  r.settle();
  r.obj("/Canvas/Menu").set_active(true);  // the panels live in the back menu
  EXPECT_FALSE(shown(r, GetParam().shows));
  tur(r).Platform_Btn_Action(GetParam().step);
  EXPECT_TRUE(shown(r, GetParam().shows));
}

INSTANTIATE_TEST_SUITE_P(Platformer, TutorialStep,
                         ::testing::Values(StepCase{"ControlButtons", "has_active_ctrl_btns", "/Canvas/Menu/Page_Main/Unlock_Ctrl"},
                                           StepCase{"CameraHint", "open_cam_ctrl_tur_txt", "/Canvas/CamHint"},
                                           StepCase{"Gun", "has_active_gun", "/Canvas/Menu/Page_Main/Unlock_Gun"},
                                           StepCase{"DoubleJump", "has_active_jump_twice", "/Canvas/Menu/Page_Main/Unlock_Jump"},
                                           StepCase{"PlatformShooting", "active_can_shot_platform",
                                                    "/Canvas/Menu/Page_Main/Unlock_Shot_Platform"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlatformerTutorial, FinishingTheTurnLessonStoresItAndHidesItsHints) {
  LitRun r([](PreferenceStore& p) { p.set_int("has_active_ctrl_btns", 1); });
  r.settle();
  EXPECT_TRUE(shown(r, "/Canvas/Controls/TurnRight/TurnHint"));
  tur(r).Platform_Btn_Action("open_cam_ctrl_tur_txt");
  tur(r).Platform_Btn_Action("finish_turn_robot_and_cam_ctrl_tur");
  EXPECT_EQ(r.engine().prefs().get_int("finish_turn_robot_and_cam_ctrl_tur"), 1);
  EXPECT_EQ(r.engine().prefs().get_int("open_cam_ctrl_tur_txt"), 1);
  EXPECT_FALSE(shown(r, "/Canvas/Controls/TurnRight/TurnHint"));
  EXPECT_FALSE(shown(r, "/Canvas/CamHint"));
  tur(r).Platform_Btn_Action("no_such_step");
}

TEST(PlatformerTutorial, UnlocksAreStoredSwitchedOnAtOnceAndRestoredNextVisit) {
  LitRun r;
  r.settle();
  EXPECT_FALSE(shown(r, "/Canvas/Controls/TurnLeft"));
  tur(r).Active_Data_Save("has_active_ctrl_btns");
  EXPECT_TRUE(shown(r, "/Canvas/Controls/TurnLeft"));
  EXPECT_TRUE(shown(r, "/Canvas/Controls/TurnRight"));
  tur(r).Active_Data_Save("has_active_gun");
  EXPECT_TRUE(r.gun().ability_active);
  tur(r).Active_Data_Save("active_can_shot_platform");
  EXPECT_TRUE(r.gun().can_shot_platform);
  tur(r).Active_Data_Save("has_active_jump_twice");
  EXPECT_TRUE(r.robot().can_jump_twice);
  EXPECT_EQ(r.robot().can_jump_times, 2) << "the second jump is there at once";
  tur(r).Platform_Btn_Action("finish_turn_robot_and_cam_ctrl_tur");
  r.engine().prefs().commit();

  // Loading the same scene again discards the objects changed above, so the checks below can hold
  // only if the scene's start-up reads the stored steps.
  r.engine().load_scene("lit0");
  r.frames(1);
  r.settle();
  EXPECT_TRUE(shown(r, "/Canvas/Controls/TurnLeft"));
  EXPECT_FALSE(shown(r, "/Canvas/Controls/TurnRight/TurnHint"));
  EXPECT_TRUE(r.gun().ability_active);
  EXPECT_TRUE(r.gun().can_shot_platform);
  EXPECT_TRUE(r.robot().can_jump_twice);
  // I_am_btn must already be false after loading, the same state a platform reaches by firing, so
  // no contact is needed to retire it.
  for (const char* p : {"P3", "P5", "P7", "P10", "P15", "P19"})
    EXPECT_FALSE(r.platform(p).I_am_btn) << p << " retired";
}

TEST(PlatformerTutorial, AButtonPlatformFiresAtTheFirstContactOnly) {
  LitRun r;
  r.settle();
  r.obj("/Canvas/Menu").set_active(true);
  r.place_on("P3");
  EXPECT_TRUE(shown(r, "/Canvas/Menu/Page_Main/Unlock_Ctrl"));
  EXPECT_FALSE(r.platform("P3").I_am_btn);
  // Hidden by hand so that a second firing would show: with the panel left open, the last check
  // could not tell one firing from two.
  r.obj("/Canvas/Menu/Page_Main/Unlock_Ctrl").set_active(false);
  // Standing on P2 in between ends the contact with P3, which makes the return a new contact and
  // not the old one continued.
  r.place_on("P2");
  r.place_on("P3");
  EXPECT_FALSE(shown(r, "/Canvas/Menu/Page_Main/Unlock_Ctrl"));
}

// On a later visit a button whose unlock is stored neither fires nor prompts
// for the unlock again; a plain platform's lesson still shows.
TEST(PlatformerTutorial, AButtonLearntInAnEarlierVisitPromptsNoMore) {
  LitRun r([](PreferenceStore& p) { p.set_int("has_active_ctrl_btns", 1); p.set_int("has_active_gun", 1); });
  r.settle();
  r.run(7);  // the start platform's own lesson goes
  for (const char* p : {"P3", "P10"}) {
    r.place_on(p);
    EXPECT_FALSE(r.obj("/Canvas/Message").active_self()) << p << ": " << r.obj("/Canvas/Message").get_component<UILabel>()->text;
    r.run(1);
  }
  // P11 is the counter-check: without it the loop above would also pass if messages had stopped
  // appearing altogether.
  r.place_on("P11");
  EXPECT_TRUE(r.obj("/Canvas/Message").active_self());
}

TEST(PlatformerPlatform, TheFirstContactMessageShowsOncePerVisitAndOneCharacterNever) {
  LitRun r;
  r.settle();
  r.place_on("P1");
  EXPECT_EQ(r.obj("/Canvas/Message").get_component<UILabel>()->text, "蓄力越久跳得越远，每跳一次消耗一点光源");
  // The text is emptied once shown, which keeps the second landing on P1 silent.
  EXPECT_TRUE(r.platform("P1").stand_on_first_time_show_info_str.empty());
  // Waits for P1's message to go, since the label it shares with P2 would otherwise still be
  // active at the next check.
  r.run(7);
  r.platform("P2").stand_on_first_time_show_info_str = "!";
  r.place_on("P2");
  EXPECT_FALSE(r.obj("/Canvas/Message").active_self());
  r.place_on("P1");
  EXPECT_FALSE(r.obj("/Canvas/Message").active_self());
}

TEST(PlatformerPlatform, FiveHitsGrowAPlatformToItsLargestAndItStopsBeingATarget) {
  LitRun r;
  r.settle();
  auto& p = r.platform("P20");
  const Vec3 own = p.my_origin_size;
  EXPECT_EQ(p.my_aim_size, own) << "unset target size is the platform's own";
  const Vec3 largest = p.my_max_size;
  for (int i = 1; i <= 5; ++i) {
    EXPECT_FALSE(p.cannnot_continue_add);
    p.Add_Size();
    // Each hit adds a fifth of the way from own to largest: a width of 2 growing to 3 would give
    // 2.2, 2.4, 2.6, 2.8 and 3. The step is measured from the starting size, so it does not
    // compound.
    const Vec3 want = own + (largest - own) * (0.2f * i);
    EXPECT_NEAR(p.transform().local_scale().x, want.x, 1e-4f) << i;
  }
  EXPECT_TRUE(p.cannnot_continue_add);
  p.Add_Size();
  EXPECT_EQ(p.now_step, 5);
  EXPECT_NEAR(p.transform().local_scale().x, largest.x, 1e-4f);
  EXPECT_NEAR(r.platform("P4").my_max_size.x, 1.5f * r.platform("P4").my_origin_size.x, 1e-4f);
}

TEST(PlatformerBox, TheRobotsTouchOpensTheBoxAndThePresentFliesIntoTheRobot) {
  LitRun r;
  r.settle();
  auto* box = r.obj("/Course/Box_P9").get_component<game::Magic_Box>();
  r.place_on("P9");
  EXPECT_TRUE(box->is_open);
  bool seen = false;
  float widest = 0;
  // The present is missing both before it appears and after it is taken, so seen latches its first
  // sight and the wait ends only once it has been there and gone. A present that never appears
  // runs into the limit and fails.
  ASSERT_TRUE(r.run_until([&] {
    // Keeps the peak weight, so the later check does not depend on where the lid stands when the
    // wait ends.
    widest = std::max(widest, box->rend->blend_shape_weight(0));
    const bool there = r.scene().find("/Present") != nullptr;
    seen = seen || there;
    return seen && !there;
  }, 60 * 8)) << "the present reaches the robot and is gone";
  EXPECT_NEAR(widest, 100.0f, 0.5f) << "the lid opened fully first";
}

TEST(PlatformerBox, ABoxWhoseKeyIsSetStaysClosed) {
  LitRun r([](PreferenceStore& p) { p.set_int("box_p9", 1); });
  r.settle();
  // The object itself stays in the scene; only its Magic_Box component is gone, so a touch has
  // nothing to open.
  EXPECT_EQ(r.obj("/Course/Box_P9").get_component<game::Magic_Box>(), nullptr);
  r.place_on("P9");
  r.run(2);
  EXPECT_EQ(r.scene().find("/Present"), nullptr);
}

struct KeyCase {
  const char* name;
  // visits goes into check3rdkey and taken into 3rdkey. With taken at 0 the key is hidden at 2
  // visits and shows at 3; with taken at 6 even 5 visits keep it hidden.
  int visits, taken;
  bool shows;
};
class ThirdKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ThirdKey, ShowsAfterThreeVisitsUntilTaken) {
  LitRun r([](PreferenceStore& p) {
    p.set_int("check3rdkey", GetParam().visits);
    p.set_int("3rdkey", GetParam().taken);
  });
  r.settle();
  EXPECT_EQ(r.obj("/Course/ThirdKey").active_self(), GetParam().shows);
}

INSTANTIATE_TEST_SUITE_P(Platformer, ThirdKey,
                         ::testing::Values(KeyCase{"TwoVisits", 2, 0, false}, KeyCase{"ThreeVisits", 3, 0, true},
                                           KeyCase{"AlreadyTaken", 5, 6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlatformerKey, TheCheckpointCountsAVisitAndGoesToTheHubAndTheKeyIsTakenByTouch) {
  LitRun r([](PreferenceStore& p) { p.set_int("check3rdkey", 3); });
  r.settle();
  r.place_on("P25");
  ASSERT_TRUE(r.run_until([&] { return !r.obj("/Course/ThirdKey").active_self(); }, 60)) << "the key over the platform is touched";
  // The touch stores 6, the value the AlreadyTaken case starts from, so a later visit finds the
  // key hidden.
  EXPECT_EQ(r.engine().prefs().get_int("3rdkey"), 6);
  // Called directly and not through a contact. It raises the stored count from 3 to 4 and asks for
  // scene "0", which is in place one frame later.
  r.scene().find_instance<game::Key_Manager>()->CanCheck3rdKey();
  r.frames(1);
  EXPECT_EQ(r.scene_name(), "0");
  EXPECT_EQ(r.engine().prefs().get_int("check3rdkey"), 4);
}

}  // namespace
