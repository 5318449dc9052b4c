// The keyboard swap panel of the level's start panel, through the real scene "1".
#include <gtest/gtest.h>

#include "engine/ui/ui_elements.hpp"
#include "game/keyboard_game/level/keyboard_manager.hpp"
#include "game/keyboard_game/level/zao_lian_ctrl.hpp"
#include "tests/game/level/level_flow_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

const std::string kPanel = "/Canvas/Start_Panel";

// The total is the highest keyboard index, not a count: 2 means that keyboards 0, 1 and 2 are
// open.
struct Stored {
  std::string keyboard;
  int total;
  int newest_collected;  // "already_collected_key_num" of the newest keyboard
};

// The collected count goes under the newest keyboard's key, whichever keyboard is being played. A
// total of 2 writes "already_collected_key_num@2"; a total of 0 writes the name without a suffix,
// as keyboard 0 has none.
LevelRun level_with(const Stored& s) {
  return LevelRun([&](PreferenceStore& p) {
    p.set_string("keyboard_num", s.keyboard);
    p.set_int("keyboard_num_total", s.total);
    const std::string newest = s.total > 0 ? "@" + std::to_string(s.total) : "";
    p.set_int("already_collected_key_num" + newest, s.newest_collected);
  });
}

std::string label(LevelRun& r, const std::string& button) {
  return r.obj(kPanel + "/" + button + "/Label").get_component<UILabel>()->text;
}
UIButton& btn(LevelRun& r, const std::string& button) { return *r.obj(kPanel + "/" + button).get_component<UIButton>(); }

}  // namespace

// Each row starts its own level from its own preferences, so no row sees what another one stored.
TEST(LevelSwapPanel, LabelsAndButtonsFollowTheKeyboardPlayedAndTheOpenedOnes) {
  struct Case {
    Stored stored;
    std::string pre_label, next_label, start_label;
    bool pre_on, next_on, shown, new_offered;
    std::string pre_suffix, next_suffix;
  };
  // Suffixes count from 0 and labels from 1: with "@2" being played, the start button reads "3"
  // and the previous one "2". A direction with no keyboard reads "无". With only keyboard 0 open,
  // both swap buttons are hidden and the start button carries a word in place of a number.
  const Case cases[] = {
      // Keyboard 0 of three opened.
      {{"", 2, 0}, "无", "2", "1", false, true, true, false, "", "@1"},
      // Keyboard 2 of three opened.
      {{"@2", 2, 40}, "2", "无", "3", true, false, true, false, "@1", ""},
      // Keyboard 1: the previous one is keyboard 0, whose suffix is empty.
      {{"@1", 2, 0}, "1", "3", "2", true, true, true, false, "", "@2"},
      // Only keyboard 0, complete: the new-keyboard button is offered.
      {{"", 0, 83}, "无", "无", "开始", false, false, false, true, "", ""},
      // All nine opened and the newest complete: never offered.
      {{"@8", 8, 83}, "8", "无", "9", true, false, true, false, "@7", ""},
      // A damaged suffix counts as keyboard 0.
      {{"@x", 1, 0}, "无", "2", "1", false, true, true, false, "", "@1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("keyboard '" + c.stored.keyboard + "' total " + std::to_string(c.stored.total));
    LevelRun r = level_with(c.stored);
    ASSERT_TRUE(r.loaded());
    // The panel is read after one frame, not straight after loading.
    r.frames(1);
    auto* km = r.scene().find_instance<Keyboard_Manager>();
    ASSERT_NE(km, nullptr);
    EXPECT_EQ(label(r, "Pre_Keyboard_Btn"), c.pre_label);
    EXPECT_EQ(label(r, "Next_Keyboard_Btn"), c.next_label);
    EXPECT_EQ(label(r, "Start_Btn"), c.start_label);
    EXPECT_EQ(btn(r, "Pre_Keyboard_Btn").interactable, c.pre_on);
    EXPECT_EQ(btn(r, "Next_Keyboard_Btn").interactable, c.next_on);
    EXPECT_EQ(r.obj(kPanel + "/Pre_Keyboard_Btn").active_self(), c.shown);
    EXPECT_EQ(r.obj(kPanel + "/Next_Keyboard_Btn").active_self(), c.shown);
    EXPECT_EQ(r.obj(kPanel + "/New_Keyboard_Btn").active_self(), c.new_offered);
    if (c.pre_on) {
      // An empty suffix is a real value, naming keyboard 0, so it cannot also mean "no such
      // keyboard". The suffix is therefore compared only when its button is enabled; in other rows
      // the blank in the table is just a filler.
      EXPECT_EQ(km->pre_keyboard_num_str, c.pre_suffix);
    }
    if (c.next_on) {
      EXPECT_EQ(km->next_keyboard_num_str, c.next_suffix);
    }
    EXPECT_EQ(km->keyboard_num_total, c.stored.total);
  }
}

// Starts in the middle, on "@2" with "@3" as the newest, so that both directions have somewhere to
// go.
TEST(LevelSwapPanel, SwitchingStoresTheSuffixAndReloadsTheLevelBehindTheMask) {
  struct Case {
    bool previous;
    std::string stored_after;
  };
  for (const Case& c : {Case{true, "@1"}, Case{false, "@3"}}) {
    SCOPED_TRACE(c.previous);
    LevelRun r = level_with({"@2", 3, 10});
    ASSERT_TRUE(r.loaded());
    r.frames(2);
    // The reloaded scene is again named "1", so the name cannot prove a reload. This value can: a
    // fresh controller reads 0.
    r.tc().pird_fly_speed_up_fac = 77;  // marks this run of the level
    r.scene().find_instance<Keyboard_Manager>()->Switch_Keyboard(c.previous);
    EXPECT_EQ(r.engine().prefs().get_string("keyboard_num"), c.stored_after);
    // No frame has run since the switch, so the suffix is stored and the buttons are locked within
    // the call itself. A second press cannot switch again while the mask grows.
    EXPECT_FALSE(btn(r, "Start_Btn").interactable);
    EXPECT_FALSE(btn(r, "Pre_Keyboard_Btn").interactable);
    EXPECT_FALSE(btn(r, "Next_Keyboard_Btn").interactable);
    Object& mask = r.obj("/Canvas/Mask_Panel");
    EXPECT_TRUE(mask.active_self());
    // After 20 frames the mask is close to full size; after 12 more, 32 in all, the new level is
    // in place.
    r.frames(20);
    EXPECT_GT(mask.transform().local_scale().x, 0.9f);
    r.frames(12);
    // Reloaded: a fresh level on the stored keyboard.
    EXPECT_EQ(r.scene().name(), "1");
    EXPECT_EQ(r.tc().pird_fly_speed_up_fac, 0);
    EXPECT_EQ(r.tc().keyboard_num_str, c.stored_after);
  }
}

// Keyboard "@1" is the newest and has all 83 keys, which is what makes the panel offer another
// one.
TEST(LevelSwapPanel, NewKeyboardOpensTheNextOneAndPlaysIt) {
  LevelRun r = level_with({"@1", 1, 83});
  ASSERT_TRUE(r.loaded());
  r.frames(2);
  ASSERT_TRUE(r.obj(kPanel + "/New_Keyboard_Btn").active_self());
  r.tc().pird_fly_speed_up_fac = 77;
  // The click raises the total from 1 to 2 and selects "@2" at once, before the reload.
  ASSERT_TRUE(btn(r, "New_Keyboard_Btn").click());
  EXPECT_EQ(r.engine().prefs().get_int("keyboard_num_total"), 2);
  EXPECT_EQ(r.engine().prefs().get_string("keyboard_num"), "@2");
  r.frames(32);
  EXPECT_EQ(r.tc().pird_fly_speed_up_fac, 0);
  EXPECT_EQ(r.tc().keyboard_num_str, "@2");
  EXPECT_EQ(r.tc().step_num, 31);
  // The labels need one more frame after the reload, as in the first test.
  r.frames(1);
  EXPECT_EQ(label(r, "Start_Btn"), "3");
  EXPECT_EQ(label(r, "Pre_Keyboard_Btn"), "2");
  // The stored count of 83 belongs to "@1". The newest keyboard is now "@2", which has no complete
  // count, so the offer is gone.
  EXPECT_FALSE(r.obj(kPanel + "/New_Keyboard_Btn").active_self());
}

// The level greets the player with its pop-up, over the start panel: it
// grows from nothing, stays, and is gone before the player needs the panel.
TEST(LevelPopUp, TheLevelOpensWithThePopUpWhichThenLeaves) {
  kc::test::LevelRun r;
  ASSERT_TRUE(r.loaded());
  kc::Object* pop = r.scene().find("/Canvas/Zao_Lian");
  ASSERT_NE(pop, nullptr);
  ASSERT_NE(pop->get_component<kc::game::Zao_Lian_Ctrl>(), nullptr);
  EXPECT_LT(pop->transform().local_scale().x, 0.5f);
  r.run(1.05f);
  // Comparing with the first pointer shows that it is still the same object, not a second pop-up.
  // By now it has reached exactly full size.
  ASSERT_EQ(r.scene().find("/Canvas/Zao_Lian"), pop);
  EXPECT_EQ(pop->transform().local_scale(), kc::Vec3(1));
  // The runs add up: the pop-up still exists after 3.05 seconds and must be gone by 3.75. Changing
  // its timing means moving these two bounds.
  r.run(2.0f);
  ASSERT_NE(r.scene().find("/Canvas/Zao_Lian"), nullptr);
  r.run(0.7f);
  EXPECT_EQ(r.scene().find("/Canvas/Zao_Lian"), nullptr);
}
