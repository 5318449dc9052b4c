// The upgrade menu, coins and the platformer's stored values, on the real
// scene "lit0".
#include <gtest/gtest.h>

#include "game/platformer/core/robot_menu.hpp"
#include "tests/game/platformer/lit_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {

// Needs a loaded scene that holds a menu, because the pointer is dereferenced unchecked.
game::Robot_Menu& menu(LitRun& r) { return *r.scene().find_instance<game::Robot_Menu>(); }
UILabel& text_of(LitRun& r, const std::string& button) {
  return *r.obj("/Canvas/Menu/Page_Main/" + button + "/Text").get_component<UILabel>();
}
// Colours are compared exactly, which works because 0.5 and 1 have exact float values. Grey marks
// an upgrade that can't be bought now, whether for lack of coins or because it has reached its
// maximum.
const Color kGrey{0.5f, 0.5f, 0.5f, 1};
const Color kWhite{1, 1, 1, 1};

// `item` is both the argument of Buy_Action and the store key that holds the bought amount.
// `stored_after` is that amount after one purchase from an empty store, so it equals the upgrade's
// step of 1 or 10.
struct BuyCase {
  const char* name;
  const char* item;
  const char* button;
  int stored_after;
  std::string label_before;
};
class Purchase : public ::testing::TestWithParam<BuyCase> {};

TEST_P(Purchase, AHundredCoinsBuyEachUpgradeOnce) {
  const BuyCase& c = GetParam();
  // The coins are set in the callback because LitRun runs it before loading the scene, so the
  // labels already show a payable price when settle returns.
  LitRun r([](PreferenceStore& p) { p.set_int("icon", 100); });
  r.settle();
  EXPECT_EQ(text_of(r, c.button).text, c.label_before);
  EXPECT_EQ(text_of(r, c.button).color, kWhite);
  menu(r).Buy_Action(c.item);
  EXPECT_EQ(r.engine().prefs().get_int(c.item), c.stored_after);
  EXPECT_EQ(r.engine().prefs().get_int("icon"), 0);
  EXPECT_EQ(text_of(r, c.button).color, kGrey);
  EXPECT_TRUE(r.hud().now_is_open) << "the panel opens to show the new values";
  // The first purchase took 100 - 100 = 0 coins, so this one is refused for lack of money, not
  // because an upgrade sells only once.
  menu(r).Buy_Action(c.item);
  EXPECT_EQ(r.engine().prefs().get_int(c.item), c.stored_after) << "nothing more without coins";
}

INSTANTIATE_TEST_SUITE_P(Platformer, Purchase,
                         ::testing::Values(BuyCase{"LightCapacity", "guangyuanrongliang", "Buy_Light", 1, "光源容量+1\n100金币"},
                                           BuyCase{"JumpDistance", "tiaoyue", "Buy_Jump", 10, "跳跃距离+10\n100金币"},
                                           BuyCase{"Ammunition", "jinkoubei", "Buy_Ammo", 10, "弹药容量+10\n100金币"},
                                           BuyCase{"Defence", "fangyu", "Buy_Defence", 1, "防御力+1\n100金币"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each upgrade adds to its own base: 400 + 10 = 410 for the jump, 10 + 10 = 20 for the magazine
// and 30 + 1 = 31 for the light.
TEST(PlatformerMenu, PurchasesTakeEffectAsTheirKeysSay) {
  LitRun r([](PreferenceStore& p) { p.set_int("icon", 1000); });
  r.settle();
  menu(r).Buy_Action("tiaoyue");
  EXPECT_EQ(r.robot().now_my_max_touch_time, 410) << "at once";
  menu(r).Buy_Action("jinkoubei");
  EXPECT_EQ(r.gun().bullet_left_num, 20) << "the magazine is refilled";
  const int before = r.robot().health_num;
  menu(r).Buy_Action("guangyuanrongliang");
  EXPECT_EQ(r.robot().health_num, before) << "capacity shows at the next refill";
  EXPECT_EQ(r.robot().full_health_num(), 31);
  // An unknown key must cost nothing, hence three hundreds and not four in the sum below. The
  // defence of 1 in the panel is the base value, as none was bought.
  menu(r).Buy_Action("nothing_like_this");
  EXPECT_EQ(r.engine().prefs().get_int("icon"), 1000 - 100 - 100 - 100);
  EXPECT_EQ(r.obj("/Canvas/InfoValues").get_component<UILabel>()->text, "光源容量:31\n跳跃距离:410\n弹药容量:20\n防御:1");
  EXPECT_EQ(r.obj("/Canvas/InfoCoins").get_component<UILabel>()->text, "金币:700");
}

TEST(PlatformerMenu, NinetyNineCoinsBuyNothingAndEveryLabelIsGrey) {
  LitRun r([](PreferenceStore& p) { p.set_int("icon", 99); });
  r.settle();
  for (const char* b : {"Buy_Light", "Buy_Jump", "Buy_Ammo", "Buy_Defence"}) EXPECT_EQ(text_of(r, b).color, kGrey) << b;
  for (const char* item : {"guangyuanrongliang", "tiaoyue", "jinkoubei", "fangyu"}) menu(r).Buy_Action(item);
  EXPECT_EQ(r.engine().prefs().get_int("icon"), 99);
}

TEST(PlatformerMenu, TheLastJumpUpgradeReachesTheMaximum) {
  LitRun r([](PreferenceStore& p) {
    // 600 coins pay for the last step at 190 + 100 = 290 and leave 310. A further step would cost
    // 300, so the second call could be paid for and is refused by the maximum alone.
    p.set_int("icon", 600);
    p.set_int("tiaoyue", 190);
  });
  r.settle();
  EXPECT_EQ(text_of(r, "Buy_Jump").text, "跳跃距离+10\n290金币");
  menu(r).Buy_Action("tiaoyue");
  EXPECT_EQ(r.engine().prefs().get_int("icon"), 310);
  EXPECT_EQ(r.robot().now_my_max_touch_time, 600);
  EXPECT_EQ(text_of(r, "Buy_Jump").text, "跳跃距离已最大");
  EXPECT_EQ(text_of(r, "Buy_Jump").color, kGrey);
  menu(r).Buy_Action("tiaoyue");
  EXPECT_EQ(r.engine().prefs().get_int("tiaoyue"), 200);
  EXPECT_EQ(r.engine().prefs().get_int("icon"), 310);
}

TEST(PlatformerCoins, CoinsNeverGoBelowZeroAndEachGainShowsForThreeSeconds) {
  LitRun r([](PreferenceStore& p) { p.set_int("icon", 2); });
  r.settle();
  // The loss stops at 0 instead of leaving -3, so the two gains that follow end at 2.
  r.hud().User_Icon(-5);
  EXPECT_EQ(r.engine().prefs().get_int("icon"), 0);
  r.hud().User_Icon(1);
  EXPECT_TRUE(r.obj("/Canvas/TempCoins").active_self());
  // At the second check 4 seconds have passed since the first gain but only 2 since the second.
  // The last 1.2 seconds bring that to 3.2, just past the display time.
  r.run(2);
  r.hud().User_Icon(1);
  r.run(2);
  EXPECT_TRUE(r.obj("/Canvas/TempCoins").active_self()) << "the second gain restarted the display";
  r.run(1.2f);
  EXPECT_FALSE(r.obj("/Canvas/TempCoins").active_self());
  EXPECT_EQ(r.obj("/Canvas/TempCoins").get_component<UILabel>()->text, "金币:2");
}

TEST(PlatformerCoins, AMessageWhileTheInformationPanelIsOpenIsDropped) {
  LitRun r;
  r.settle();
  r.hud().User_Info(true);
  // No frame runs between these calls, and the message asks for 3 seconds, so one that was merely
  // held back could still appear when the panel closes.
  r.hud().Special_Info("hello", 3);
  r.hud().User_Info(false);
  EXPECT_FALSE(r.obj("/Canvas/Message").active_self());
}

// A store written by hand, by another version or damaged: every number is
// clamped on reading and the scene plays.
TEST(PlatformerStore, TamperedValuesLoadAPlayableSceneWithinTheirRanges) {
  LitRun r([](PreferenceStore& p) {
    p.set_int("tiaoyue", -400);
    p.set_int("jinkoubei", -20);
    p.set_int("guangyuanrongliang", -50);
    p.set_int("fangyu", -20);
    p.set_string("icon", "lots");
    p.set_string("has_active_gun", "yes");
  });
  r.settle();
  // A stored -400 counts as a bonus of 0. Added unclamped, it would give a ceiling of 0 and no
  // jump could be charged.
  EXPECT_EQ(r.robot().now_my_max_touch_time, 400);
  EXPECT_EQ(r.gun().bullet_left_num, 10);
  EXPECT_FALSE(r.gun().ability_active) << "a flag that is not a number is not set";
  // Prices come from the clamped amount too: -20 counts as 0, which leaves the starting price of
  // 100.
  EXPECT_EQ(game::Robot_Menu::price_of("fangyu"), 100);
  EXPECT_EQ(game::Robot_Menu::price_of("guangyuanrongliang"), 100);
  EXPECT_EQ(r.hud().now_icon_num, 0);
  r.robot().Power_Increace(-10);
  r.place_on("P5");
  r.place_on("P6");
  r.frames(5);
  EXPECT_EQ(r.robot().health_num, 30) << "a light source refills to the base count";
  EXPECT_EQ(r.engine().prefs().get_int("tiaoyue"), -400) << "clamped values are not written back";
  // It still plays: a jump from P1 lands on P2.
  r.place_on("P1");
  r.robot().Jump_Action(false);
  // charge_for(6, 0.6f) is about 378, within the ceiling of 400. The push counts 14 more than
  // touch_time, so the release comes at about 364.
  ASSERT_TRUE(r.run_until([&] { return r.robot().touch_time + 14 >= charge_for(6, 0.6f); }, 120));
  r.robot().Jump_Action(true);
  r.frames(6);
  ASSERT_TRUE(r.run_until([&] { return r.robot().is_on_platform; }, 400));
  EXPECT_EQ(r.robot().now_land_trans.get(), &r.obj("/Course/P2").transform());
}

TEST(PlatformerStore, HugeValuesNeitherOverflowPricesNorPay) {
  LitRun r([](PreferenceStore& p) {
    p.set_int("guangyuanrongliang", 2000000000);
    p.set_int("icon", 2000000000);
  });
  r.settle();
  // The stored amount is capped at 100000000 before it is multiplied, so the price is 1000000100
  // and fits a 32-bit int. Ten times the raw 2000000000 would not.
  EXPECT_EQ(game::Robot_Menu::price_of("guangyuanrongliang"), 10 * 100000000 + 100);
  menu(r).Buy_Action("guangyuanrongliang");
  // Paying would leave 999999900 coins. The check holds whether or not the purchase is accepted;
  // it only rules out a balance that wrapped below zero.
  EXPECT_GE(r.engine().prefs().get_int("icon"), 0);
}

}  // namespace
