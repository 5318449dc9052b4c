/*
 * Plays a small animation controller, written as JSON text, through real engine frames and checks
 * the current state and the transforms it drives. A second test feeds in faulty controllers, which
 * must make the scene load fail with a helpful message.
 */
#include <gtest/gtest.h>

#include "engine/render/animator.hpp"
#include "tests/engine/core/engine_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {
// Idle loops and turns the child Wing, while Hop plays once and moves the Bird itself. A trigger
// leads from any state to Hop, and the transition without a trigger leads back when Hop ends.
const char* kAnimated = R"({"objects":[{"name":"Bird","components":[{"class":"Animator","controller":{
  "default":"Idle",
  "states":[
    {"name":"Idle","duration":1,"loop":true,"tracks":[{"path":"Wing","property":"rotation","keys":[[0,[0,0,0]],[0.5,[0,0,40]],[1,[0,0,0]]]}]},
    {"name":"Hop","duration":0.5,"tracks":[{"property":"position","keys":[[0,[0,0,0]],[0.25,[0,2,0]],[0.5,[0,0,0]]]}]}],
  "transitions":[{"from":"*","trigger":"Hop","to":"Hop"},{"from":"Hop","to":"Idle"}]}}],
  "children":[{"name":"Wing"}]}]})";
}

TEST(Animator, StatesPlayTheirTracksAndTriggersSwitchThem) {
  auto e = make_engine();
  Scene& s = load_text(*e, kAnimated);
  auto* a = s.find("/Bird")->get_component<Animator>();
  Transform& wing = s.find("/Bird/Wing")->transform();
  for (int i = 0; i < 30; ++i) e->frame();  // half a second into Idle
  EXPECT_EQ(a->current_state(), "Idle");
  EXPECT_NEAR(wing.local_euler_angles().z, 40.0f, 2.0f);
  a->Set_Trigger("Hop");
  e->frame();
  EXPECT_EQ(a->current_state(), "Hop");
  for (int i = 0; i < 15; ++i) e->frame();
  // Height changes by 2 in 0.25 s, about 0.13 per frame at 30 frames to half a second, so the
  // tolerance allows roughly one frame of lag.
  EXPECT_NEAR(s.find("/Bird")->transform().position().y, 2.0f, 0.15f);
  // That makes 32 frames since the trigger, just past Hop's 30.
  for (int i = 0; i < 16; ++i) e->frame();
  // A state without a loop goes on by its end transition.
  EXPECT_EQ(a->current_state(), "Idle");
  // Idle has no position track, so the height has to be back at Hop's last key, 0.
  EXPECT_NEAR(s.find("/Bird")->transform().position().y, 0.0f, 1e-4f);
}

TEST(Animator, BrokenControllersFailTheLoad) {
  struct Case { const char* controller; const char* piece; };
  const Case cases[] = {
      {R"({"states":[{"name":"A","tracks":[{"property":"colour","keys":[[0,1]]}]}]})", "colour"},
      {R"({"states":[{"name":"A"}],"transitions":[{"trigger":"Go","to":"B"}]})", "unknown state \"B\""},
      {R"({"states":[{"name":"A","duration":0}]})", "duration"},
      {R"({"states":[{"name":"A","tracks":[{"keys":[[0]]}]}]})", "[time, value]"},
  };
  for (const auto& c : cases) {
    auto e = make_engine();
    std::string text = std::string(R"({"objects":[{"name":"X","components":[{"class":"Animator","controller":)") +
                       c.controller + "}]}]}";
    std::string err;
    EXPECT_EQ(build_scene_from_text(*e, text, "anim.json", "anim", &err), nullptr);
    // The message must name the field as well as the faulty piece.
    EXPECT_NE(err.find("Animator.controller"), std::string::npos) << err;
    EXPECT_NE(err.find(c.piece), std::string::npos) << err;
  }
}
