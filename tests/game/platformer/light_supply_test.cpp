// The robot's light count: spending, refills, warnings, the light level of
// the scene and death below zero, on the real scene "lit0".
#include <gtest/gtest.h>

#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/text_mesh.hpp"
#include "game/platformer/core/lit_source_ctrl.hpp"
#include "tests/game/platformer/lit_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {

// Shows that one number, the robot's health_num, drives the label, the warnings, the lamp, sky and
// fog, the camera distance and in the end the restart of the scene. A test lets the opening
// light-up settle before it changes the count, through Power_Increace, a light source or the field
// itself. Texts and counts are read soon after the change, while fog, sky and camera get seconds
// to arrive. A hidden message is read as empty text.
std::string message(LitRun& r) {
  Object& m = r.obj("/Canvas/Message");
  return m.active_self() ? m.get_component<UILabel>()->text : "";
}

TEST(PlatformerLight, TheSceneOpensDarkAndTheLightUpShowsTheControls) {
  LitRun r;
  RenderSettings* rs = RenderSettings::of(r.scene());
  EXPECT_EQ(rs->fog_end, 0.0f);
  EXPECT_EQ(rs->sky->get_float(Material::kSkyBoardY), 2.0f);
  EXPECT_FALSE(r.obj("/Canvas/Controls").active_self());
  r.settle();
  // 22 is the fog end for light level 0, 22 + 78 * 0: the count has no effect on the scene until
  // it first changes.
  EXPECT_NEAR(rs->fog_end, 22.0f, 1e-3f);
  EXPECT_EQ(r.robot().text_mesh->text, "0") << "the label waits for the first change";
}

// From ten upwards the level stays at 1, and below ten it falls to 0; the rows sit on both sides
// of that edge.
struct LevelCase {
  const char* name;
  int count;
  float level;
};
class LightLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LightLevel, TheCountSetsLightSkyFogAndCameraDistance) {
  LitRun r;
  r.settle();
  // Power_Increace adds to the count, so the difference is passed: from 30 to the row of five it
  // is 5 - 30 = -25.
  r.robot().Power_Increace(GetParam().count - r.robot().health_num);
  r.run(4);
  const float L = GetParam().level;
  RenderSettings* rs = RenderSettings::of(r.scene());
  EXPECT_NEAR(r.robot().now_lit_strength, L, 1e-4f);
  EXPECT_NEAR(r.robot().lit->intensity, L, 1e-4f);
  // For level 0.4 the sky value is 2 - 0.42 = 1.58, the fog ends at 22 + 31.2 = 53.2 and starts at
  // 26.6, and the camera sits at -8 - 4 = -12.
  EXPECT_NEAR(rs->sky->get_float(Material::kSkyBoardY), 2 - 1.05f * L, 1e-4f);
  EXPECT_NEAR(rs->fog_end, 22 + 78 * L, 1e-3f);
  EXPECT_NEAR(rs->fog_start, rs->fog_end / 2, 1e-3f);
  EXPECT_NEAR(r.cam().cam_local_pos_z_rem, -8 - 10 * L, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Platformer, LightLevel,
                         ::testing::Values(LevelCase{"Full", 25, 1}, LevelCase{"Ten", 10, 1}, LevelCase{"Nine", 9, 0.85f},
                                           LevelCase{"Five", 5, 0.4f}, LevelCase{"One", 1, 0.05f},
                                           LevelCase{"Zero", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlatformerLight, WarningsComeAtFifteenAndAtTenOrLessButNotBelowZero) {
  LitRun r;
  r.settle();
  r.robot().Power_Increace(15 - r.robot().health_num);
  EXPECT_EQ(message(r), "光源不足!\n请尽快补充光源");
  // Long enough for the warning to disappear, so that the empty text after the next change proves
  // that no new one came.
  r.run(3.5f);
  EXPECT_EQ(message(r), "");
  // 15 - 2 = 13 is silent, 13 - 3 = 10 warns again, and 10 - 11 = -1 is below zero and silent.
  r.robot().Power_Increace(-2);
  EXPECT_EQ(message(r), "");
  r.robot().Power_Increace(-3);
  EXPECT_EQ(message(r), "光界开始衰退!\n请尽快补充光源");
  r.run(3.5f);
  r.robot().Power_Increace(-11);
  EXPECT_EQ(message(r), "");
}

TEST(PlatformerLight, ASourceRefillsToTheFullCountWithTheCapacityUpgrade) {
  // Four upgrade steps raise the full count from 30 to 34.
  LitRun r([](PreferenceStore& p) { p.set_int("guangyuanrongliang", 4); });
  r.settle();
  // Makes room below the full count, so that the refill can be seen.
  r.robot().Power_Increace(-20);
  r.place_on("P5");
  r.place_on("P6");  // its light source hangs over it
  r.frames(10);
  EXPECT_EQ(r.robot().health_num, 34);
  EXPECT_EQ(r.robot().text_mesh->text, "34");
  EXPECT_EQ(message(r), "光源已充满");
  auto* src = r.obj("/Course/Source_P6").get_component<game::Lit_Source_Ctrl>();
  EXPECT_TRUE(src->is_shrink);
  r.run(1);
  EXPECT_LT(src->rend->material().get_float("_power"), 0.05f) << "dimmed while the robot is inside";
  r.place_on("P7");
  r.run(1.5f);
  EXPECT_FALSE(src->is_shrink);
  EXPECT_NEAR(src->rend->material().get_float("_power"), src->power_rem, 1e-4f) << "relit once left";
}

TEST(PlatformerLight, BelowZeroTheRobotDiesOnlyOnceLandedAndTheSceneStartsAgain) {
  LitRun r([](PreferenceStore& p) { p.set_int("icon", 7); });
  r.settle();
  // Exactly 0 still allows a jump; the jump costs one light and takes the count to -1.
  r.robot().Power_Increace(-r.robot().health_num);  // 0
  // The new scene has the same name, so the restart is recognised by a different Scene object.
  Scene* first = &r.scene();
  r.robot().Jump_Action(false);
  ASSERT_TRUE(r.run_until([&] { return r.robot().touch_time + 14 >= charge_for(6, 0); }, 120));
  r.robot().Jump_Action(true);
  // Ten frames after the release the robot is in the air: the count is already -1, the label stops
  // at 0 and death has to wait.
  r.frames(10);
  ASSERT_EQ(r.robot().health_num, -1);
  EXPECT_EQ(r.robot().text_mesh->text, "0");
  EXPECT_EQ(r.robot().now_lit_strength, 0.0f);
  EXPECT_FALSE(r.robot().is_on_platform);
  EXPECT_GT(RenderSettings::of(r.scene())->fog_end, 10.0f) << "the fog waits for the landing";
  ASSERT_TRUE(r.run_until([&] { return r.robot().is_on_platform; }, 300));
  r.run(0.6f);
  // Before the landing the fog end was above 10; 0.6 s later it has to be on its way down.
  EXPECT_LT(RenderSettings::of(r.scene())->fog_end, 11.0f) << "the fog closes";
  EXPECT_EQ(r.obj("/Canvas/Message").get_component<UILabel>()->text, game::Robot_Ctrl::kOutOfLight) << "and says why";
  EXPECT_TRUE(r.obj("/Canvas/Message").active_in_hierarchy());
  ASSERT_TRUE(r.run_until([&] { return &r.scene() != first; }, 300));
  EXPECT_EQ(r.scene_name(), "lit0");
  r.settle();
  EXPECT_EQ(r.robot().health_num, 30);
  EXPECT_EQ(r.engine().prefs().get_int("icon"), 7) << "what was earned is kept";
}

TEST(PlatformerLight, ARefillBeforeTheLandingCancelsTheDeath) {
  LitRun r;
  r.settle();
  r.place_on("P5");
  // One more than the whole count, which leaves -1, the state that leads to death after a landing.
  r.robot().Power_Increace(-r.robot().health_num - 1);
  Scene* first = &r.scene();
  r.place_on("P6");  // lands inside the light source's trigger
  r.run(3);
  EXPECT_EQ(&r.scene(), first);
  EXPECT_EQ(r.robot().health_num, 30);
}

TEST(PlatformerLight, ResetAboveTheFullCountIsALoss) {
  LitRun r;
  r.settle();
  // Ten above the full count, so the reset is a change of -10 and is shown in the colour of a
  // loss.
  r.robot().health_num = 40;
  // Stands for a jump being charged; the reset has to drop that charge too.
  r.robot().touch_time = 50;
  r.robot().Reset_Health();
  EXPECT_EQ(r.robot().health_num, 30);
  EXPECT_EQ(r.robot().touch_time, 0.0f);
  r.frames(5);
  EXPECT_GT(r.robot().text_mesh->face_color.r, r.robot().text_mesh->face_color.b) << "a red flash";
}

}  // namespace
