#include <gtest/gtest.h>

#include <set>

#include "engine/physics/rigidbody.hpp"
#include "game/keyboard_game/level/pird.hpp"
#include "game/keyboard_game/level/scal_action.hpp"
#include "tests/game/level/keys_fixture.hpp"

namespace kc::test {
namespace {

// The birds and hearts around a solid cube, as in the level once the keys
// have left the keyboard (keys sitting in their slots would box in a bird
// sent out beside the cube).
const char* kBirdsScene = R"({
  "objects": [
    {"name": "Cube", "components": [{"class": "MeshRenderer", "mesh": "cube"}, {"class": "BoxCollider"}]},
    {"name": "Ctrl", "components": [{"class": "Touch_Ctrl", "cube_trans": "/Cube"}]},
    {"include": "level/birds.json"},
    {"name": "Ads_Page", "active": false}
  ]})";

class Birds : public LevelFragments {
 protected:
  void start_level() {
    load(kBirdsScene);
    frames(1);
    birds->ads_page_obj = engine_->scene()->find("/Ads_Page");
    birds->Create_Hearts();
  }
  Object* bird() { return birds->pre_pird_trans_rem ? &birds->pre_pird_trans_rem->object() : nullptr; }
  struct Strike {
    bool reached = false;  // the bird's sphere overlapped the aim heart's
    bool cost = false;     // a heart was lost
  };
  // Throws the current bird at the aim heart from the camera side, so it
  // passes no other heart, and keeps it homing (the hearts may still be
  // rising); whether it costs a heart is the physics contact's to decide.
  Strike fly_into_aim_heart() {
    Strike s;
    Ref<Transform> heart = birds->aim_heart_trans;
    auto* rb = bird()->get_component<Rigidbody>();
    rb->move_position(heart->position() + Vec3(0, 0, -1.5f));
    rb->move_rotation(look_rotation(Vec3(0, 0, 1)));
    const int before = birds->heart_num;
    for (int i = 0; i < 60 && !s.cost && heart; ++i) {
      rb->set_velocity(glm::normalize(heart->position() - rb->transform().position()) * 6.0f);
      frames(1);
      if (heart && glm::length(rb->transform().position() - heart->position()) < 0.5f) s.reached = true;
      s.cost = birds->heart_num != before;
    }
    return s;
  }
  int live_hearts() {
    int n = 0;
    for (Object* h : engine_->scene()->find_all_with_tag("heart"))
      if (!h->is_template() && h->active_in_hierarchy() && !h->pending_removal()) ++n;
    return n;
  }
};

TEST_F(Birds, HeartsRiseIntoTheirRowUnderTheCube) {
  start_level();
  EXPECT_EQ(birds->heart_num, 3);
  EXPECT_EQ(birds->aim_heart_trans, birds->heart_transs[2]);
  EXPECT_NEAR(birds->heart_transs[2]->position().y, -7, 1e-4f);
  engine_->scene()->find("/Cube")->transform().set_position(Vec3(5, 0, 0));
  frames(240);
  const Vec3 fixes[3] = {{-1, -2, -0.5f}, {0, -2, -0.5f}, {1, -2, -0.5f}};
  for (int i = 0; i < 3; ++i)
    EXPECT_LT(glm::length(birds->heart_transs[static_cast<size_t>(i)]->position() - (Vec3(5, 0, 0) + fixes[i])), 0.01f);
}

TEST_F(Birds, AimPassesFromHeartToHeartUntilThePanelOpens) {
  start_level();
  Object* panel = engine_->scene()->find("/Ads_Page");
  ASSERT_FALSE(panel->active_self());
  struct Step {
    int hearts_after;
    int aim_slot;  // -1: none left
  };
  const Step steps[] = {{2, 1}, {1, 0}, {0, -1}};
  for (const Step& s : steps) {
    Ref<Transform> aimed = birds->aim_heart_trans;
    birds->Create_Pird(0.04f);
    frames(1);
    ASSERT_NE(birds->pird_rig, nullptr);
    ASSERT_TRUE(fly_into_aim_heart().cost);
    EXPECT_EQ(birds->heart_num, s.hearts_after);
    EXPECT_TRUE(bird()->get_component<game::Pird>()->is_des);
    EXPECT_EQ(birds->pird_rig, nullptr) << "the bird that struck no longer hunts";
    if (s.aim_slot >= 0) {
      EXPECT_EQ(birds->aim_heart_trans, birds->heart_transs[static_cast<size_t>(s.aim_slot)]);
    }
    frames(70);  // the lost heart shrinks away in a second
    EXPECT_EQ(aimed, nullptr) << "removed";
    EXPECT_EQ(live_hearts(), s.hearts_after);
  }
  EXPECT_TRUE(panel->active_self());
  EXPECT_EQ(birds->is_settle_state, 1);
  // A puff was made where each heart was lost (each removes itself).
  // Closing the panel: one heart in slot 0 that follows the cube again.
  birds->New_Heart_For_Ads();
  EXPECT_EQ(birds->heart_num, 1);
  EXPECT_EQ(birds->aim_heart_trans, birds->heart_transs[0]);
  frames(240);
  EXPECT_LT(glm::length(birds->heart_transs[0]->position() - Vec3(-1, -2, -0.5f)), 0.01f);
}

TEST_F(Birds, WrongAnswerWithoutAHuntingBirdCostsNothing) {
  start_level();
  birds->Des_Aim_Heart(false);  // before the first roll
  EXPECT_EQ(birds->heart_num, 3);
  birds->Create_Pird(0);
  frames(1);
  ASSERT_TRUE(fly_into_aim_heart().cost);  // the bird struck: none hunts until the next roll
  ASSERT_EQ(birds->heart_num, 2);
  birds->Des_Aim_Heart(false);
  birds->Des_Aim_Heart(true);
  EXPECT_EQ(birds->heart_num, 2);
  frames(70);
  EXPECT_EQ(live_hearts(), 2);
  // A bird that is already being removed strikes nothing.
  birds->Create_Pird(0);
  frames(1);
  birds->Des_Pird();
  const Strike late = fly_into_aim_heart();
  EXPECT_TRUE(late.reached) << "it flew through the heart";
  EXPECT_FALSE(late.cost);
  EXPECT_EQ(birds->heart_num, 2);
}

TEST_F(Birds, WrongAnswerWhileABirdHuntsCostsTheAimHeartAtOnce) {
  start_level();
  birds->Create_Pird(0.08f);
  EXPECT_FLOAT_EQ(birds->pird_fly_speed_fac, 3.08f);
  Ref<Object> b = bird();
  birds->Des_Aim_Heart(false);
  EXPECT_EQ(birds->heart_num, 2);
  EXPECT_EQ(birds->aim_heart_trans, birds->heart_transs[1]);
  frames(70);
  EXPECT_EQ(b, nullptr) << "the bird shrinks at its own speed and is removed";
}

TEST_F(Birds, BirdStartsWithAKickAndCurvesOntoTheAimHeart) {
  start_level();
  std::set<int> vys;
  for (int i = 0; i < 200; ++i) {
    birds->Create_Pird(0);
    const Vec3 v = birds->pird_rig->velocity();
    EXPECT_TRUE(v.x == 3 || v.x == 4) << v.x;
    vys.insert(static_cast<int>(v.y));
    EXPECT_EQ(v.z, 0);
  }
  EXPECT_EQ(*vys.begin(), -5);
  EXPECT_EQ(*vys.rbegin(), 2);
  EXPECT_EQ(vys.size(), 8u);
  EXPECT_NEAR(glm::length(bird()->transform().position() - Vec3(1, 0, -0.5f)), 0, 1e-4f);
  // Each frame it turns toward the heart: within a second and a half it
  // faces it, still hunting.
  frames(90);
  ASSERT_NE(birds->pird_rig, nullptr);
  const Vec3 to = glm::normalize(birds->aim_heart_trans->position() - bird()->transform().position());
  EXPECT_GT(glm::dot(bird()->transform().forward(), to), 0.9f);
}

TEST_F(Birds, LoneBirdHuntsDownTheAimHeart) {
  start_level();
  frames(120);  // the hearts have risen into their row
  Ref<Transform> aimed = birds->aim_heart_trans;
  const Vec3 lost_at = aimed->position();
  birds->Create_Pird(0);
  Ref<Object> b = bird();
  int frame = 0;
  while (birds->heart_num == 3 && frame < 60 * 6) {
    frames(1);
    ++frame;
  }
  ASSERT_EQ(birds->heart_num, 2) << "no strike within 6 s";
  EXPECT_GT(frame, 20) << "it first flies off to the side";
  EXPECT_EQ(birds->aim_heart_trans, birds->heart_transs[1]);
  EXPECT_TRUE(b->get_component<game::Pird>()->is_des);
  EXPECT_EQ(birds->pird_rig, nullptr);
  auto puffs = [&] {
    int n = 0;
    for (Object* o : engine_->scene()->roots())
      if (o->name() == "Puff" && !o->is_template() && !o->pending_removal() &&
          glm::length(o->transform().position() - lost_at) < 1.0f)
        ++n;
    return n;
  };
  EXPECT_EQ(puffs(), 1);
  frames(70);
  EXPECT_EQ(aimed, nullptr) << "the struck heart shrank away";
  EXPECT_EQ(b, nullptr) << "and so did the bird";
  EXPECT_EQ(live_hearts(), 2);
}

TEST_F(Birds, NormalRemovalShrinksOverFiveSeconds) {
  start_level();
  birds->Create_Pird(0);
  Ref<Object> b = bird();
  b->get_component<Rigidbody>()->set_constraints(freeze::All);
  birds->Des_Pird();
  EXPECT_EQ(birds->pird_rig, nullptr);
  EXPECT_EQ(b->get_component<Rigidbody>()->constraints, 0) << "constraints lifted";
  EXPECT_FLOAT_EQ(b->get_component<game::Scal_Action>()->action_speed, 0.2f);
  frames(60 * 4);
  ASSERT_NE(b, nullptr) << "still there after 4 s";
  EXPECT_GT(glm::length(b->get_component<Rigidbody>()->velocity()), 10.0f) << "it speeds off";
  frames(70);
  EXPECT_EQ(b, nullptr);
}

TEST_F(Birds, SettlingRules) {
  // A win: hearts pop with puffs, the bird hangs still, nothing follows.
  start_level();
  birds->Create_Pird(0);
  frames(5);
  birds->Is_Settele();
  EXPECT_EQ(birds->is_settle_state, 2);
  // The bird sent out after the last roll, where the previous one still is:
  // the departing bird must not knock it out of its place.
  birds->Create_Pird(0.4f);
  ASSERT_NE(birds->pird_rig, nullptr);
  const Vec3 sent_at = bird()->transform().position();
  frames(3);
  EXPECT_EQ(birds->pird_rig->velocity(), Vec3(0));
  frames(30);
  EXPECT_LT(glm::length(bird()->transform().position() - sent_at), 1e-3f);
  frames(60);
  EXPECT_EQ(live_hearts(), 0);
  EXPECT_EQ(birds->heart_num, 3) << "the count is left as it was";

  // Hearts running out: 0 -> 1 (panel), then a second time 1 -> 2 (panel),
  // then with 2 the last heart costs 3 and opens nothing.
  restart();
  start_level();
  Object* panel = engine_->scene()->find("/Ads_Page");
  auto lose_all = [&] {
    while (birds->heart_num > 0) {
      birds->Create_Pird(0);
      birds->Des_Aim_Heart(false);
    }
  };
  lose_all();
  EXPECT_EQ(birds->is_settle_state, 1);
  EXPECT_TRUE(panel->active_self());
  panel->set_active(false);
  birds->New_Heart_For_Ads();
  lose_all();
  EXPECT_EQ(birds->is_settle_state, 2);
  EXPECT_TRUE(panel->active_self());
  panel->set_active(false);
  birds->New_Heart_For_Ads();
  birds->Create_Pird(0);
  birds->Des_Aim_Heart(false);
  EXPECT_EQ(birds->is_settle_state, 3);
  EXPECT_FALSE(panel->active_self());
  birds->Create_Pird(0);
  EXPECT_EQ(birds->pird_rig, nullptr) << "no heart left: no bird";
}

TEST_F(Birds, ManagerFindsTheEndPanelAndCubeWhenLeftUnset) {
  load(kBirdsScene);
  frames(1);
  EXPECT_EQ(birds->hero_cube_trans, &engine_->scene()->find("/Cube")->transform());
}

// The pop animation.
TEST_F(Birds, ScalGrowsInOneSecondAndLandsExactly) {
  Scene& s = load_text(*engine_, R"({"objects": [{"name": "A"}, {"name": "B", "active": false}]})");
  Object* a = s.find("/A");
  a->transform().set_local_scale(Vec3(0));
  auto& sa = game::scal_action_of(*a);
  sa.aim_size = Vec3(2, 3, 4);
  sa.Do_Scal(false, false, false);
  EXPECT_TRUE(sa.is_doing_scal);
  frames(3);
  const Vec3 early = a->transform().local_scale();
  EXPECT_GT(early.x, 0.0f);
  EXPECT_LT(early.x, 0.5f) << "starts slowly";
  frames(27);
  EXPECT_NE(a->transform().local_scale(), Vec3(2, 3, 4));
  frames(31);
  EXPECT_EQ(a->transform().local_scale(), Vec3(2, 3, 4));
  frames(1);
  EXPECT_FALSE(sa.is_doing_scal);
  EXPECT_NE(a->get_component<game::Scal_Action>(), nullptr);

  // On an inactive object: nothing at all.
  Object* b = s.find("/B");
  auto& sb = game::scal_action_of(*b);
  b->transform().set_local_scale(Vec3(1));
  sb.Do_Scal(true, true, false);
  EXPECT_FALSE(sb.is_doing_scal);
  EXPECT_FALSE(sb.is_scal_zero);
  b->set_active(true);
  frames(90);
  EXPECT_EQ(b->transform().local_scale(), Vec3(1));
  EXPECT_NE(s.find("/B"), nullptr);
}

TEST_F(Birds, SecondScalRetargetsTheRunningOne) {
  Scene& s = load_text(*engine_, R"({"objects": [{"name": "A"}]})");
  Ref<Object> a = s.find("/A");
  auto& sa = game::scal_action_of(*a);
  a->transform().set_local_scale(Vec3(0));
  sa.Do_Scal(false, false, false);
  frames(40);
  // Halfway through growing: now shrink and remove the object instead.
  sa.Do_Scal(true, true, false);
  // Not restarted: it still ends one second after the first call.
  frames(20);
  EXPECT_EQ(a->transform().local_scale(), Vec3(0));
  frames(2);
  EXPECT_EQ(a, nullptr);
}

TEST_F(Birds, ScalRemovesOnlyItselfWhenAsked) {
  Scene& s = load_text(*engine_, R"({"objects": [{"name": "A"}]})");
  Ref<Object> a = s.find("/A");
  Ref<game::Scal_Action> sa = &game::scal_action_of(*a);
  sa->action_speed = 4;  // a quarter of a second
  sa->Do_Scal(true, false, true);
  frames(17);
  EXPECT_EQ(sa, nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->transform().local_scale(), Vec3(0));
}

}  // namespace
}  // namespace kc::test
