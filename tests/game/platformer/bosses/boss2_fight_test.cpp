// Boss 2 on the real "lit0": the stations, stop plates and end platform
// played through, the flights that never run twice, the entry plate's rules
// and a death mid-fight.
#include <gtest/gtest.h>

#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/ui/ui_elements.hpp"
#include "game/platformer/bosses/boss2_btn_ctrl.hpp"
#include "game/platformer/bosses/boss2_ctrl.hpp"
#include "game/platformer/bosses/boss2_end_platform.hpp"
#include "game/platformer/core/small_mons.hpp"
#include "game/platformer/gadgets/bonus_box.hpp"
#include "tests/game/platformer/bosses/boss_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {

void boss1_passed(PreferenceStore& p) {
  after_tutorial(p);
  p.set_int("finish_boss1", 1);
}

std::string message(BossRun& r) {
  Object& m = r.obj("/Canvas/Message");
  return m.active_self() ? m.get_component<UILabel>()->text : "";
}

bool grown(BossRun& r, const std::string& path) {
  Object& o = r.obj(path);
  return o.active_in_hierarchy() && o.transform().local_scale().x > 2.95f;
}

float to_station(BossRun& r, int i) {
  auto& boss = r.one<game::Boss2_Ctrl>();
  return glm::length(boss.birdd_trans->position() - boss.three_pos_trans[i]->position());
}

TEST(PlatformerBoss2, StationsStopPlatesAndTheEndPlatformPlayedThroughStoreThePassAndOpenTheSeal) {
  BossRun r(boss1_passed);
  auto& boss = r.one<game::Boss2_Ctrl>();
  EXPECT_TRUE(r.obj("/Course/Boss0_Area/Grid").active_self());
  EXPECT_NEAR(boss.birdd_trans->position().y, boss.three_pos_trans[0]->position().y + 100, 0.01);
  r.set_down("/Boss2/B2_Entry");
  EXPECT_TRUE(r.obj("/Boss2/Area").active_self());
  r.run(0.2f);  // the plates' own start-up
  for (const char* p : {"/Boss2/Area/B2_A0", "/Boss2/Area/B2_A1", "/Boss2/Area/B2_A2", "/Boss2/Area/Bonus"})
    EXPECT_FALSE(r.obj(p).active_self()) << p;

  ASSERT_TRUE(r.hop("/Boss2/Area/B2_St0"));
  EXPECT_EQ(message(r), "开始捣乱");
  EXPECT_TRUE(boss.flying());
  ASSERT_TRUE(r.step_until([&] { return grown(r, "/Boss2/Area/B2_A0"); }, 300));
  ASSERT_TRUE(r.hop("/Boss2/Area/B2_A0"));
  ASSERT_TRUE(r.step_until([&] { return boss.fighting() && bool(boss.now_spawn_obj); }, 300));
  EXPECT_LT(to_station(r, 0), 0.01f) << "the eased flight lands on the station";
  auto* m = boss.now_spawn_obj->get_component<game::Small_Mons>();
  EXPECT_EQ(m->speed, 5);
  EXPECT_EQ(m->damage_value, 3);
  EXPECT_EQ(m->spawn_cube_num, 2);
  r.tap_monsters();

  ASSERT_TRUE(r.hop("/Boss2/Area/B2_Stop"));
  EXPECT_EQ(message(r), "已消停");
  EXPECT_FALSE(boss.fighting());
  // The stop plate's row brings the bonus boxes: they home in and are collected.
  ASSERT_TRUE(r.step_until([&] { return r.obj("/Boss2/Area/Bonus").active_self(); }, 200));
  ASSERT_TRUE(r.step_until([&] { return r.scene().find_instances<game::Bonus_Box>().empty(); }, 900)) << "all three collected";
  ASSERT_TRUE(r.step_until([&] { return grown(r, "/Boss2/Area/B2_A1"); }, 300));
  ASSERT_TRUE(r.hop("/Boss2/Area/B2_A1"));
  ASSERT_TRUE(r.hop("/Boss2/Area/B2_St1"));
  EXPECT_EQ(message(r), "开始捣乱");
  ASSERT_TRUE(r.step_until([&] { return grown(r, "/Boss2/Area/B2_A2"); }, 300));
  r.tap_monsters();
  r.turn("TurnRight");
  ASSERT_TRUE(r.hop("/Boss2/Area/B2_A2"));
  ASSERT_TRUE(r.step_until([&] { return boss.fighting(); }, 300));
  EXPECT_LT(to_station(r, 1), 0.01f);

  r.tap_monsters();
  ASSERT_TRUE(r.hop("/Boss2/Area/B2_End"));
  EXPECT_EQ(r.cmd("pref get finish_boss2")["int"], 1);
  EXPECT_FALSE(r.obj("/Course/Boss0_Area/Grid").active_self()) << "the seal is open";
  EXPECT_EQ(message(r), "某处封印已打开");
  EXPECT_FALSE(r.robot().enabled()) << "held still";
  r.run(1.4f);
  EXPECT_FALSE(r.robot().enabled());
  r.run(0.5f);
  EXPECT_TRUE(r.robot().enabled()) << "free again after 2 s";
  EXPECT_TRUE(boss.fighting()) << "reaching the end does not calm the bird";
}

TEST(PlatformerBoss2, APassedBoss2LeavesNoEntryAtLoadAndTheSealOpen) {
  BossRun again([](PreferenceStore& p) {
    boss1_passed(p);
    p.set_int("finish_boss2", 1);
  });
  again.run(0.2f);
  EXPECT_FALSE(again.obj("/Boss2/B2_Entry").active_self());
  EXPECT_FALSE(again.obj("/Course/Boss0_Area/Grid").active_self());
}

// The end platform holds the robot that stands on it (its collider stays).
TEST(PlatformerBoss2, TheEndPlatformHoldsTheRobotInsteadOfLettingItFall) {
  BossRun r(boss1_passed);
  r.set_down("/Boss2/B2_Entry");
  Object& end = r.obj("/Boss2/Area/B2_End");
  const float top = end.transform().position().y;
  r.robot().Jump_Action(false);  // a charge held on arrival is cancelled
  r.cmd("step 10");
  r.set_down("/Boss2/Area/B2_End");
  auto& ep = *end.get_component<game::Boss2_End_Platform>();
  EXPECT_TRUE(ep.reacted());
  EXPECT_EQ(r.robot().touch_time, 0);
  EXPECT_FALSE(r.robot().is_touch_down);
  for (int k = 0; k < 180; ++k, r.cmd("step")) ASSERT_GT(r.robot().transform().position().y, top) << "frame " << k;
  EXPECT_TRUE(r.robot().enabled());
  // Landing again does not hold it a second time.
  r.set_down("/Boss2/Area/B2_End");
  EXPECT_TRUE(r.robot().enabled());
}

struct FlightCase {
  const char* name;
  int first, second;       // stations; -1 for the stop plate
  float gap;               // seconds between the two plates
  bool fight_after;        // a fight runs 3 s later
  int end_station;
};

class Boss2Flights : public ::testing::TestWithParam<FlightCase> {};

TEST_P(Boss2Flights, OneFlightAtATimeAndAStopCalmsEvenOnTheWay) {
  const FlightCase& c = GetParam();
  BossRun r(boss1_passed);
  auto& boss = r.one<game::Boss2_Ctrl>();
  boss.Start_Action(c.first);
  r.run(c.gap);
  if (c.second < 0) boss.Stop_Action();
  else boss.Start_Action(c.second);
  r.run(3);
  EXPECT_FALSE(boss.flying());
  EXPECT_EQ(boss.fighting(), c.fight_after);
  EXPECT_LT(to_station(r, c.end_station), 0.01f);
  int most = 0;
  for (int k = 0; k < 300; ++k, r.cmd("step")) most = std::max(most, r.live_named("Mons"));
  EXPECT_EQ(most, c.fight_after ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    PlatformerBoss2, Boss2Flights,
    ::testing::Values(FlightCase{"StopPlateDuringTheFirstFlight", 0, -1, 1.0f, false, 0},
                      FlightCase{"SecondStationDuringTheFlight", 0, 1, 1.0f, true, 1},
                      FlightCase{"StopPlateAfterArrival", 0, -1, 3.0f, false, 0}),
    [](const ::testing::TestParamInfo<FlightCase>& i) { return std::string(i.param.name); });

TEST(PlatformerBoss2, TheSameStationTwiceDoesNothingEvenAfterACalm) {
  BossRun r(boss1_passed);
  auto& boss = r.one<game::Boss2_Ctrl>();
  boss.Start_Action(0);
  r.run(3);
  ASSERT_TRUE(boss.fighting());
  boss.Stop_Action();
  boss.Start_Action(0);
  r.run(3);
  EXPECT_FALSE(boss.fighting());
  EXPECT_EQ(boss.flights_started(), 1);
  // A stop with no fight shows nothing.
  r.run(3.5f);
  boss.Stop_Action();
  r.cmd("step 2");
  EXPECT_EQ(message(r), "");
}

TEST(PlatformerBoss2, TheEntryPlateReactsToAnyContactAndComesBackOnceBoss1IsPassed) {
  BossRun r;
  Object& entry = r.obj("/Boss2/B2_Entry");
  EXPECT_FALSE(entry.active_self()) << "removed at load on a first pass";
  entry.set_active(true);  // as the end of boss 1 shows it
  r.run(0.3f);
  EXPECT_TRUE(entry.active_self()) << "its start-up ran at load: it stays";
  Object* melon = r.scene().spawn(*r.scene().find("@Watermelon"), entry.transform().position() + Vec3(0, 1.5f, 0), identity_quat());
  ASSERT_TRUE(r.step_until([&] { return r.engine().prefs().get_int("finish_boss1") == 1; }, 120)) << "not only the robot";
  EXPECT_TRUE(r.obj("/Boss2/Area").active_self());
  (void)melon;
}

TEST(PlatformerBoss2, DeathMidFightReloadsWithTheBirdAboveItsFirstStationAndNoMonster) {
  BossRun r(boss1_passed);
  r.one<game::Boss2_Ctrl>().Start_Action(0);
  ASSERT_TRUE(r.step_until([&] { return bool(r.one<game::Boss2_Ctrl>().now_spawn_obj); }, 400));
  Scene* before = &r.scene();
  r.cmd("call Robot_Ctrl.Add_Or_Minus_Lit -100");
  ASSERT_TRUE(r.step_until([&] { return &r.scene() != before && r.scene().name() == "lit0"; }, 900));
  r.run(1);
  auto& boss = r.one<game::Boss2_Ctrl>();
  EXPECT_FALSE(boss.fighting());
  EXPECT_FALSE(boss.flying());
  EXPECT_EQ(boss.now_three_pos_index, -99);
  EXPECT_EQ(r.live_named("Mons"), 0);
  EXPECT_NEAR(boss.birdd_trans->position().y, boss.three_pos_trans[0]->position().y + 100, 0.01);
  EXPECT_EQ(r.cmd("pref get finish_boss2")["int"], 0);
}

}  // namespace
