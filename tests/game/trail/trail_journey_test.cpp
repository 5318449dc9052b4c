// Three tries on the course, flown through the automation console with the
// keys as a player would: the first two reach their rings, the third flies
// among the two replayed craft and their trails to its own ring.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/console.hpp"
#include "engine/core/engine.hpp"
#include "game/trail_game/record_and_replay.hpp"
#include "tests/game/console_script.hpp"
#include "tests/game/game_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;
using Json = nlohmann::json;

namespace {

class TrailJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    e = make_game_engine(3, 1920, 1080);
    console = std::make_unique<Console>(*e);
  }
  Json cmd(const std::string& line) { return console_cmd(*console, line); }
  Json get(const std::string& field) { return console_get(*console, field); }
  bool step_until(const std::function<bool()>& cond, int max_frames) {
    return console_step_until(*console, cond, max_frames);
  }
  // Holds a key for some frames.
  void hold(const char* key, int frames) {
    cmd(std::string("key ") + key + " down");
    cmd("step " + std::to_string(frames));
    cmd(std::string("key ") + key + " up");
  }
  // One try: wait for the new craft's try, steer, and wait for its mission
  // to be completed and wound back.
  void fly(const std::string& hero, const char* key, int frames) {
    ASSERT_TRUE(step_until([&] { return get("Record_And_Replay.hero_trans") == "/" + hero && get("Record_And_Replay.start_react") == true; }, 600))
        << hero;
    if (key) hold(key, frames);
    ASSERT_TRUE(step_until([&] { return get("Record_And_Replay.rewinding") == true; }, 1500)) << hero << " never finished";
    EXPECT_EQ(get("/" + hero + ":Hero_Collide.stuck_step_num_rem").get<int>() > 0, true);
    EXPECT_EQ(cmd("find /Canvas/TimeSlider")["active"], true);
    EXPECT_EQ(outcome(), game::Record_And_Replay::kReachedRing) << hero;
    cmd("slider /Canvas/TimeSlider 1");  // winds time all the way back
    ASSERT_TRUE(step_until([&] { return get("Record_And_Replay.rewinding") == false; }, 200));
  }
  std::string outcome() { return cmd("text /Canvas/TimeSlider/Outcome")["text"].get<std::string>(); }
  std::string try_label() { return cmd("text /Canvas/TryLabel")["text"].get<std::string>(); }
  std::unique_ptr<Engine> e;
  std::unique_ptr<Console> console;
};

TEST_F(TrailJourney, ThreeTriesTheThirdAmongTwoReplayedCraft) {
  cmd("load trail1");
  fly("hero0", "W", 6);  // nose up a little: the ring hangs above the start
  EXPECT_EQ(get("Record_And_Replay.total_hero_num"), 1);
  fly("hero1", "S", 6);  // the second ring lies low
  EXPECT_EQ(get("Record_And_Replay.total_hero_num"), 2);
  ASSERT_TRUE(step_until([&] { return get("Record_And_Replay.hero_trans") == "/hero2" && get("Record_And_Replay.start_react") == true; }, 600));
  // The two finished craft fly their paths again, each with a growing trail.
  cmd("step 150");
  const Json trails = cmd("objects /trail_collect")["paths"];
  EXPECT_EQ(trails.size(), 4u);  // the holder and three trails
  for (int i = 1; i <= 2; ++i) {
    const std::string trail = trails[size_t(i)].get<std::string>();
    EXPECT_GT(get(trail + ":Trail_Ctrl.collider_triangles").get<int>(), 0) << trail;
  }
  EXPECT_GT(cmd("find /hero0")["position"][2].get<float>(), -30.0f);
  EXPECT_GT(cmd("find /hero1")["position"][2].get<float>(), -30.0f);
  hold("W", 2);
  ASSERT_TRUE(step_until([&] { return get("Record_And_Replay.rewinding") == true; }, 1500));
  cmd("slider /Canvas/TimeSlider 1");
  ASSERT_TRUE(step_until([&] { return get("Record_And_Replay.rewinding") == false; }, 200));
  EXPECT_EQ(get("Record_And_Replay.total_hero_num"), 3);
  ASSERT_TRUE(step_until([&] { return get("Record_And_Replay.hero_trans") == "/hero3"; }, 200));
  EXPECT_EQ(cmd("text /Canvas/TryLabel")["text"], "第 4 架 · 已完成 3 架");
}

// How a try ended is said while its rewind waits for the slider, and the
// try count follows a completed try and a clean-up.
TEST_F(TrailJourney, EveryEndOfATryIsSaidAndTheCountFollows) {
  cmd("load trail1");
  ASSERT_TRUE(step_until([&] { return get("Record_And_Replay.start_react") == true; }, 600));
  hold("W", 6);
  ASSERT_TRUE(step_until([&] { return get("Record_And_Replay.rewinding") == true; }, 1500));
  cmd("step 2");
  EXPECT_EQ(try_label(), "第 2 架 · 已完成 1 架") << "counted as the ring is reached";
  cmd("slider /Canvas/TimeSlider 1");
  ASSERT_TRUE(step_until([&] { return get("Record_And_Replay.hero_trans") == "/hero1" && get("Record_And_Replay.start_react") == true; }, 600));
  EXPECT_EQ(try_label(), "第 2 架 · 已完成 1 架");
  // Diving into the ground is a crash.
  cmd("key S down");
  ASSERT_TRUE(step_until([&] { return get("Record_And_Replay.rewinding") == true; }, 1500)) << "never crashed";
  cmd("key S up");
  EXPECT_EQ(outcome(), game::Record_And_Replay::kCrashed);
  cmd("slider /Canvas/TimeSlider 1");
  ASSERT_TRUE(step_until([&] { return get("Record_And_Replay.start_react") == true; }, 600));
  // Giving up is said as such.
  cmd("step 60");
  cmd("click /Canvas/GiveUpBtn");
  cmd("step 2");
  EXPECT_EQ(outcome(), game::Record_And_Replay::kGaveUp);
  cmd("slider /Canvas/TimeSlider 1");
  ASSERT_TRUE(step_until([&] { return get("Record_And_Replay.start_react") == true; }, 600));
  EXPECT_EQ(try_label(), "第 2 架 · 已完成 1 架");
  cmd("click /Canvas/CleanBtn");
  cmd("step 2");
  EXPECT_EQ(try_label(), "第 1 架 · 已完成 0 架");
}

// A pause holds the craft with the replays, so its record has no gap.
TEST_F(TrailJourney, APauseHoldsTheCraftAndItsRecordGoesOnWhole) {
  cmd("load trail1");
  ASSERT_TRUE(step_until([&] { return get("Record_And_Replay.start_react") == true; }, 600));
  cmd("step 30");
  cmd("click /Canvas/PauseBtn");
  cmd("step 1");
  const Json at = cmd("find /hero0")["position"];
  const int recorded = get("Record_And_Replay.now_hero_record_size").get<int>();
  cmd("step 60");
  EXPECT_EQ(cmd("find /hero0")["position"], at);
  EXPECT_EQ(get("Record_And_Replay.now_hero_record_size").get<int>(), recorded);
  cmd("click /Canvas/ResumeBtn");
  cmd("step 30");
  EXPECT_NE(cmd("find /hero0")["position"], at);
  EXPECT_GT(get("Record_And_Replay.now_hero_record_size").get<int>(), recorded);
}

// A clean-up pressed while a reached ring's rewind runs is not taken: the
// next craft still comes, and the button works once the rewind is over.
TEST_F(TrailJourney, ACleanUpDuringTheRewindLeavesTheNextCraftToFly) {
  cmd("load trail1");
  ASSERT_TRUE(step_until([&] { return get("Record_And_Replay.hero_trans") == "/hero0" && get("Record_And_Replay.start_react") == true; }, 600));
  hold("W", 6);
  ASSERT_TRUE(step_until([&] { return get("Record_And_Replay.rewinding") == true; }, 1500));
  cmd("click /Canvas/CleanBtn");
  cmd("slider /Canvas/TimeSlider 1");
  ASSERT_TRUE(step_until([&] { return get("Record_And_Replay.hero_trans") == "/hero1" && get("Record_And_Replay.start_react") == true; }, 600))
      << "no craft to fly";
  EXPECT_EQ(get("Record_And_Replay.total_hero_num"), 1);
  cmd("click /Canvas/CleanBtn");
  cmd("step 2");
  EXPECT_EQ(get("Record_And_Replay.total_hero_num"), 0);
  EXPECT_EQ(try_label(), "第 1 架 · 已完成 0 架");
}

}  // namespace
