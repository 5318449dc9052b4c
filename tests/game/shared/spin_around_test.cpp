// The sandbox's spinning cube at ordinary and absurd speeds: the frame always
// ends, the turn count is right or saturated, the cube stays a valid rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/shared/spin_around.hpp"
#include "tests/game/game_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {

struct SpinCase {
  const char* name;
  float degrees_per_second;
  int frames;
  int turns;  // expected turns_done afterwards
  int slack = 0;  // the float frame time is not exactly 1/60
};

void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.name; }

class SpinAround : public ::testing::TestWithParam<SpinCase> {};

TEST_P(SpinAround, CountsTurnsAndKeepsTheCubeValid) {
  const SpinCase& c = GetParam();
  auto e = make_game_engine();
  load_game_scene(*e, "sandbox");
  Object* cube = e->scene()->find("/Stand/Cube");
  ASSERT_NE(cube, nullptr);
  auto* spin = cube->get_component<game::Spin_Around>();
  ASSERT_NE(spin, nullptr);
  spin->degrees_per_second = c.degrees_per_second;
  run_frames(*e, c.frames);
  EXPECT_NEAR(spin->turns_done, c.turns, c.slack);
  const Quat r = cube->transform().rotation();
  EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) && std::isfinite(r.w));
  EXPECT_NEAR(glm::length(glm::vec4(r.x, r.y, r.z, r.w)), 1.0f, 1e-3f);
}

// 1/60 s frames: 1e12 deg/s is 46,296,296.3 turns a frame.
INSTANTIATE_TEST_SUITE_P(Speeds, SpinAround,
                         ::testing::Values(SpinCase{"Ordinary", 90, 490, 2},
                                           SpinCase{"Backwards", -90, 490, 2},
                                           SpinCase{"HugeFinishesTheFrame", 1e12f, 2, 92592592, 8},
                                           SpinCase{"BeyondTheCounterSaturates", 1e15f, 3,
                                                    std::numeric_limits<int>::max()},
                                           SpinCase{"InfiniteTurnsNothing", std::numeric_limits<float>::infinity(), 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
