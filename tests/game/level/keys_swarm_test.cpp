// The swarm on the real physics world: the keys of the level fragment leave
// the keyboard, gather around the moving attraction point, and go home.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/game/level/keys_fixture.hpp"

namespace kc::test {
namespace {

// The level's physics step and its solid cube in front of the keyboard; a
// static block behind the front plane for the contact rule.
const char* kSwarmScene = R"({
  "fixed_dt": 0.02,
  "objects": [
    {"name": "Cube", "components": [{"class": "MeshRenderer", "mesh": "cube"}, {"class": "BoxCollider"}]},
    {"name": "Ctrl", "components": [{"class": "Touch_Ctrl", "cube_trans": "/Cube"}]},
    {"name": "Block", "position": [40, 0, 5], "components": [{"class": "BoxCollider"}]},
    {"include": "level/keys.json"}
  ]})";

class Swarm : public LevelFragments {
 protected:
  void release() {
    load(kSwarmScene);
    frames(2);
    ASSERT_EQ(tc->m_Key_Actions.size(), 83u);
    tc->can_keys_mag = true;
    group->Group_Clr();
  }
  Vec3 point() const { return group->key_focus_trans->position(); }
  struct Spread {
    float mean = 0, max = 0;
    int within8 = 0;
  };
  Spread spread() {
    Spread s;
    for (auto& k : tc->m_Key_Actions) {
      const float d = glm::length(k->transform().position() - point());
      s.mean += d / 83.0f;
      s.max = std::max(s.max, d);
      if (d < 8) ++s.within8;
    }
    return s;
  }
  // A key that takes no part in the swarm's bursts.
  game::Key_Action& still_key(int n) {
    game::Key_Action& k = key(n);
    k.random_active_tim_fac = 1000000;
    k.can_fixedupdate_mag = false;
    k.rig->set_velocity(Vec3(0));
    return k;
  }
};

TEST_F(Swarm, KeysLeaveTheKeyboardGatherAroundThePointAndGoHome) {
  release();
  const Vec3 start_point = point();
  float widest = 0;
  int on_keyboard_at_2s = -1;
  for (int f = 1; f <= 60 * 10; ++f) {
    frames(1);
    widest = std::max(widest, spread().max);
    if (f == 120) {
      on_keyboard_at_2s = 0;
      for (auto& k : tc->m_Key_Actions)
        if (k->transform().position().z < 2) ++on_keyboard_at_2s;
    }
  }
  EXPECT_EQ(on_keyboard_at_2s, 0) << "every key has crossed the keyboard toward the point";
  EXPECT_LT(widest, 40.0f) << "no key is flung away";
  EXPECT_GT(glm::length(point() - start_point), 10.0f) << "the point moved on meanwhile";
  Spread s = spread();
  EXPECT_GE(s.within8, 79) << "gathered after 10 s";
  EXPECT_LT(s.mean, 5.0f);
  frames(60 * 6);
  s = spread();
  EXPECT_GE(s.within8, 79) << "and still around the point as it circles";
  for (auto& k : tc->m_Key_Actions) EXPECT_TRUE(k->can_mag_by);

  // Called home, one after another, each into its own slot.
  tc->Keys_Back_To_Keyboard();
  for (int f = 0; f < 83 * 5 + 120 && !tc->m_Key_Actions.back()->transform().parent(); ++f) frames(1);
  frames(90);
  for (auto& k : tc->m_Key_Actions) {
    EXPECT_EQ(k->transform().parent(), &group->transform()) << k->object().name();
    EXPECT_EQ(k->transform().local_position(), k->orgin_pos) << k->object().name();
    EXPECT_TRUE(k->rig->is_kinematic);
    EXPECT_FALSE(k->can_mag_by);
  }
  // Home keys stay put.
  const Vec3 at = key(12).transform().position();
  frames(60);
  EXPECT_EQ(key(12).transform().position(), at);
}

TEST_F(Swarm, WrongAnswerBurstsTheSwarmWhichGathersAgain) {
  release();
  frames(60 * 14);
  ASSERT_GE(spread().within8, 79);
  Vec3 centre(0);
  for (auto& k : tc->m_Key_Actions) centre += k->transform().position() / 83.0f;
  for (auto& k : tc->m_Key_Actions) k->Do_Right_Wrong_Action(false, centre);
  frames(60);
  const Spread burst = spread();
  EXPECT_GT(burst.mean, 8.0f) << "thrown outward";
  EXPECT_LT(burst.max, 60.0f);
  frames(60 * 6);
  EXPECT_GE(spread().within8, 75) << "back around the point";
}

// What a key touches near the front plane pushes it away; keys touching keys,
// or touching anything further back, get only the contact itself. The
// keyboard body is not solid to keys at all.
TEST_F(Swarm, PushFromContactsActsOnlyNearTheFrontPlaneAndNotBetweenKeys) {
  struct Case {
    const char* what;
    Vec3 place;       // where the key is put, overlapping its neighbour
    float min_speed;  // after a few frames
    float max_speed;
  };
  const Case cases[] = {
      {"cube, front plane", Vec3(1.0f, 0, 0), 8.0f, 1e9f},
      {"block, behind the front plane", Vec3(41.0f, 0, 5), 0.0f, 1.5f},
      {"another key, front plane", Vec3(-20, 10, 0), 0.0f, 1.5f},
      {"keyboard body", Vec3(0, 0, 0.8f), 0.0f, 0.01f},
  };
  for (const Case& c : cases) {
    restart();
    release();
    frames(2);
    game::Key_Action& k = still_key(5);
    game::Key_Action& other = still_key(6);
    other.rig->set_kinematic(true);
    other.transform().set_position(Vec3(-21, 10, 0));
    other.transform().set_rotation(k.transform().rotation());
    k.transform().set_position(c.place);
    k.transform().set_rotation(euler(0, 180, 0));
    frames(6);
    const float speed = glm::length(k.rig->velocity());
    EXPECT_GE(speed, c.min_speed) << c.what;
    EXPECT_LE(speed, c.max_speed) << c.what;
  }
}

}  // namespace
}  // namespace kc::test
