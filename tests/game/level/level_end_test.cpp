// The end panel's three ways on, the instant win, and the mask that leads
// out of the level, through the real scene "1".
#include <gtest/gtest.h>

#include "engine/ui/ui_elements.hpp"
#include "game/keyboard_game/level/ads_ctrl.hpp"
#include "game/keyboard_game/level/key_action.hpp"
#include "game/keyboard_game/level/pird_and_heart_manager.hpp"
#include "tests/game/level/level_flow_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

// Drives the real level to a chosen number of remaining steps, uses up the hearts there, and
// checks what follows from the end panel, from a direct instant win and from the mask panel. The
// tests share a helper that answers rightly until the count fits and then answers wrongly three
// times. It stops on a failed assertion without stopping its caller, so callers look at
// HasFatalFailure before going on. Some effects are checked straight after a call and others a
// frame later, so the frame counts between the checks matter.
const std::string kAds = "/Canvas/Ads_Page";

Pird_And_Heart_Manager& birds(LevelRun& r) { return *r.scene().find_instance<Pird_And_Heart_Manager>(); }

// Plays until `steps_left` remain, then loses all three hearts: each wrong
// answer costs a heart only while a bird is out, and a roll sends one.
void lose_all_hearts_at(LevelRun& r, int steps_left) {
  // A fresh level starts at 31 steps and the last three rolls belong to the hearts, so 28 is the
  // highest steps_left that works. For 17, the loop rolls 11 times down to 20 and the hearts take
  // the other three.
  r.start_judging();
  while (r.tc().step_num > steps_left + 3) {
    r.right_answer_and_roll();
    // Without this return, a roll that fails its assertion could leave step_num unchanged and the
    // loop would never end.
    if (::testing::Test::HasFatalFailure()) return;
  }
  for (int heart = 0; heart < 3; ++heart) {
    r.right_answer_and_roll();
    r.frames(2);
    ASSERT_TRUE(birds(r).pird_rig) << "a bird hunts after the roll";
    // The negated comparison is the wrong answer whatever the faces are. It takes no step, so
    // three hearts cost exactly the three rolls above.
    r.tc().Judge_Answer(!r.same_now());
    r.frames(2);
  }
  ASSERT_EQ(r.tc().step_num, steps_left);
  ASSERT_EQ(birds(r).heart_num, 0);
}

// Counts by name over the whole tree, where a lookup by path would hide a second object of the
// same name.
int count_named(Scene& s, const std::string& name) {
  int n = 0;
  for (Object* o : s.objects_in_tree_order())
    if (o->name() == name) ++n;
  return n;
}

UIButton& button(LevelRun& r, const std::string& path) { return *r.obj(path).get_component<UIButton>(); }

}  // namespace

TEST(LevelEnd, LosingTheLastHeartShowsHowFarTheGoalIsAndHidesTheJudgeButtons) {
  LevelRun r;
  ASSERT_TRUE(r.loaded());
  EXPECT_FALSE(r.obj(kAds).active_self());
  lose_all_hearts_at(r, 17);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(r.obj(kAds).active_self());
  EXPECT_EQ(r.obj(kAds + "/Info").get_component<UILabel>()->text, "哎呦，嘿，啧\n距离终点:17步");
  EXPECT_EQ(r.obj(kAds + "/Ads_Btn/Label").get_component<UILabel>()->text, "迷途知返");
  EXPECT_TRUE(r.obj(kAds + "/Ads_Btn").active_self());
  EXPECT_TRUE(button(r, kAds + "/Ads_Btn").interactable);
  EXPECT_TRUE(r.obj(kAds + "/Replay_Btn").active_self());
  EXPECT_FALSE(r.obj("/Canvas/Judge_Same_Btn").active_self());
  EXPECT_FALSE(r.obj("/Canvas/Judge_Diff_Btn").active_self());
}

TEST(LevelEnd, CloseGivesOneHeartAndAnsweringGoesOn) {
  LevelRun r;
  ASSERT_TRUE(r.loaded());
  lose_all_hearts_at(r, 25);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(button(r, kAds + "/Close_Btn").click());
  EXPECT_FALSE(r.obj(kAds).active_self());
  EXPECT_TRUE(r.obj("/Canvas/Judge_Same_Btn").active_self());
  EXPECT_TRUE(r.obj("/Canvas/Judge_Diff_Btn").active_self());
  EXPECT_TRUE(r.tc().can_cube_rot);
  EXPECT_EQ(birds(r).heart_num, 1);
  ASSERT_TRUE(birds(r).aim_heart_trans);
  // The heart given back is the first of the row, and it is also the one aimed at next.
  EXPECT_EQ(birds(r).aim_heart_trans.get(), birds(r).heart_transs[0].get());

  r.right_answer_and_roll();
  EXPECT_EQ(r.tc().step_num, 24);
  r.frames(2);
  ASSERT_TRUE(birds(r).pird_rig);
}

TEST(LevelEnd, BackToTheHubStoresNothing) {
  LevelRun r;
  ASSERT_TRUE(r.loaded());
  lose_all_hearts_at(r, 28);
  if (HasFatalFailure()) return;
  r.frames(1);
  // The current key number is compared with its earlier value, while the two collection counters
  // are expected to read 0.
  const auto before = r.engine().prefs().get_int("now_key_num");
  ASSERT_TRUE(button(r, kAds + "/Replay_Btn").click());
  r.frames(1);
  // The scene is fetched anew here; references taken from the level must not be used after the
  // change.
  EXPECT_EQ(r.scene().name(), "0");
  EXPECT_EQ(r.engine().prefs().get_int("now_collecting_key_num"), 0);
  EXPECT_EQ(r.engine().prefs().get_int("already_collected_key_num"), 0);
  EXPECT_EQ(r.engine().prefs().get_int("now_key_num"), before);
}

TEST(LevelEnd, RewardLinkOpensTheStorePageAndWinsTheLevelOneFrameLater) {
  LevelRun r;
  ASSERT_TRUE(r.loaded());
  // The address is a setting of the data folder.
  const std::string settings = R"({"links": {"reward_app_page_address": "https://store.example/sibling"}})";
  const std::vector<std::uint8_t> bytes(settings.begin(), settings.end());
  // Written after the level has loaded, so the test passes only if the address is read later than
  // that.
  ASSERT_TRUE(r.engine().files().write_all("settings.json", bytes, nullptr));
  lose_all_hearts_at(r, 20);
  if (HasFatalFailure()) return;
  // Eleven rolls from 31 down to 20 leave the cube at x = 11, one unit a roll.
  const float cube_x = r.tc().cube_trans->position().x;

  ASSERT_TRUE(button(r, kAds + "/Ads_Btn").click());
  ASSERT_EQ(r.engine().opened_urls().size(), 1u);
  EXPECT_EQ(r.engine().opened_urls()[0], "https://store.example/sibling");
  EXPECT_EQ(r.tc().step_num, 20);  // the level does not wait for the page
  r.frames(1);
  EXPECT_EQ(r.tc().step_num, 0);
  EXPECT_EQ(birds(r).is_settle_state, 2);
  EXPECT_FALSE(r.obj(kAds).active_self());
  r.frames(1);
  EXPECT_EQ(r.scene().find("/Canvas/Judge_Same_Btn"), nullptr);
  EXPECT_EQ(r.scene().find("/Canvas/Judge_Diff_Btn"), nullptr);
  // The flag was already up; the cube stays where it rests.
  EXPECT_EQ(r.tc().cube_trans->position(), Vec3(cube_x, 0, 0));
  EXPECT_FALSE(r.tc().can_cube_rot);
  // 720 frames are 12 s, ample for 83 keys leaving about 0.05 s apart, roughly 4.2 s, plus the
  // last key's flight.
  ASSERT_TRUE(r.run_until([&] { return r.obj("/Canvas/Guide_Text").active_self(); }, 60 * 12));
}

TEST(LevelEnd, InstantWinBeforeTheFlagIsUpPutsItOneAheadOfTheCube) {
  LevelRun r;
  ASSERT_TRUE(r.loaded());
  r.start_judging();
  // Three rolls put the cube at x = 3 with 28 steps left, too many for the flag to show; the win
  // then places it at x = 4.
  for (int i = 0; i < 3; ++i) r.right_answer_and_roll();
  EXPECT_FALSE(r.obj("/Win_Flag").active_self());
  r.tc().Download_Ads_so_is_directly_be_end();
  EXPECT_EQ(r.tc().step_num, 0);
  EXPECT_TRUE(r.obj("/Win_Flag").active_self());
  EXPECT_EQ(r.obj("/Win_Flag").transform().position(), Vec3(4, 0, 0));
  EXPECT_FALSE(r.obj("/Canvas/Judge_Same_Btn").active_self());
  EXPECT_EQ(r.tc().now_answer_Key_Action.get(), nullptr);
}

TEST(LevelEnd, RewardLinkPressedTwiceEndsTheLevelOnceAndEveryKeyGetsHome) {
  LevelRun r;
  ASSERT_TRUE(r.loaded());
  lose_all_hearts_at(r, 26);
  if (HasFatalFailure()) return;
  auto* ads = r.scene().find_instance<Ads_Ctrl>();
  // Calling the method twice, not clicking, keeps the button's interactable flag from holding back
  // the second press.
  ads->Has_Download_Ads();
  ads->Has_Download_Ads();
  EXPECT_FALSE(button(r, kAds + "/Ads_Btn").interactable);
  EXPECT_EQ(r.engine().opened_urls().size(), 1u);
  r.frames(1);
  // A later direct call cannot start the return or the choice again either.
  r.tc().Download_Ads_so_is_directly_be_end();
  r.tc().Keys_Back_To_Keyboard();
  ASSERT_TRUE(r.run_until([&] { return r.obj("/Canvas/Guide_Text").active_self(); }, 60 * 12));
  // Extra time lets the last keys land and lets a second return or choice, if one had started,
  // leave its objects behind.
  r.run(1.5f);
  EXPECT_EQ(count_named(r.scene(), "touch_began_select_obj"), 1);
  EXPECT_EQ(count_named(r.scene(), "cam_dele"), 1);
  for (auto& k : r.tc().m_Key_Actions) {
    ASSERT_TRUE(k);
    // Parent, position and scale must match the stored home values exactly; a key released twice
    // could end up under the wrong parent or slightly off.
    EXPECT_EQ(k->transform().parent(), k->parent_trans.get());
    EXPECT_EQ(k->transform().local_position(), k->orgin_pos);
    EXPECT_EQ(k->transform().local_scale(), k->orgin_scal);
  }
}

TEST(LevelEnd, MaskPanelGrowsOverTheScreenAndOpensThePainter) {
  LevelRun r;
  ASSERT_TRUE(r.loaded());
  r.frames(2);
  Object& mask = r.obj("/Canvas/Mask_Panel");
  EXPECT_FALSE(mask.active_self());
  r.tc().Switch_Mask_Panel(true);
  EXPECT_TRUE(mask.active_self());
  // It starts from nothing; the first step is taken at once.
  EXPECT_LT(mask.transform().local_scale().x, 0.2f);
  r.frames(15);
  EXPECT_EQ(r.scene().name(), "1");
  EXPECT_GT(mask.transform().local_scale().x, 0.8f);
  // By now 31 frames, about half a second, have passed since the switch. The level scene is gone,
  // so mask must not be touched below this point.
  r.frames(16);
  EXPECT_EQ(r.scene().name(), "2");
}

TEST(LevelEnd, MaskPanelUncoversAndHidesItself) {
  LevelRun r;
  ASSERT_TRUE(r.loaded());
  r.frames(2);
  Object& mask = r.obj("/Canvas/Mask_Panel");
  // The panel starts hidden, so it is shown by hand to give the uncovering something to shrink.
  mask.set_active(true);
  r.tc().Switch_Mask_Panel(false);
  EXPECT_GT(mask.transform().local_scale().x, 0.9f);
  // The range leaves room for a first step already taken within the call.
  EXPECT_LT(mask.transform().local_scale().x, 1.1f);
  r.frames(32);
  EXPECT_FALSE(mask.active_self());
  EXPECT_EQ(r.scene().name(), "1");
}

// Both buttons pressed in one frame, in either order: the reward link wins
// the level, and no heart is handed out for a level that is over.
TEST(LevelEnd, RewardLinkAndCloseInTheSameFrameEndTheLevelAsWon) {
  for (const bool close_first : {false, true}) {
    SCOPED_TRACE(close_first ? "close first" : "reward first");
    LevelRun r;
    ASSERT_TRUE(r.loaded());
    lose_all_hearts_at(r, 22);
    if (HasFatalFailure()) return;
    auto* ads = r.scene().find_instance<Ads_Ctrl>();
    // No frame runs between the two calls, so both land before the win takes effect on the next
    // frame.
    if (close_first) ads->Close_Ads_Panel();
    ads->Has_Download_Ads();
    if (!close_first) ads->Close_Ads_Panel();
    r.frames(1);
    EXPECT_EQ(r.tc().step_num, 0);
    EXPECT_EQ(birds(r).is_settle_state, 2);
    EXPECT_FALSE(r.obj(kAds).active_self());
    ASSERT_TRUE(r.run_until([&] { return r.obj("/Canvas/Guide_Text").active_self(); }, 60 * 12));
    // Closing the panel alone turns can_cube_rot on, so this shows that the win has the last word
    // in both orders.
    EXPECT_FALSE(r.tc().can_cube_rot);
  }
}
