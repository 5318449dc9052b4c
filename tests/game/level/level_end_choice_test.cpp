// The key choice after a won level, played with taps through the real scene
// "1". Needs ray casts, so it runs once the physics layer answers them.
#include <gtest/gtest.h>

#include <limits>

#include "engine/physics/physics_query.hpp"
#include "engine/render/camera.hpp"
#include "game/keyboard_game/level/key_action.hpp"
#include "game/keyboard_game/level/key_choice.hpp"
#include "game/keyboard_game/level/pird.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "tests/game/level/level_flow_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

// Wins the real level at once and then plays the key choice by touch: a first tap lifts a key, a
// second tap on it picks it and leads to scene "2". Targets are found by projecting a world
// position to the screen and casting a ray back through that pixel. Call open() before the other
// helpers, since they rely on the keys being home. The tests then read the stored progress to see
// what the choice changed.
class Choice {
 public:
  explicit Choice(const std::function<void(PreferenceStore&)>& before = {}) : r(before) {}

  // Wins at once and waits until every key is home and the choice is open.
  bool open() {
    if (!r.loaded()) return false;
    r.start_judging();
    r.tc().Download_Ads_so_is_directly_be_end();
    if (!r.run_until([&] { return r.obj("/Canvas/Guide_Text").active_self(); }, 60 * 12)) return false;
    // The guide text is no proof that the last keys have landed, so 180 more frames let them
    // settle.
    r.run(3.0f);
    return true;
  }

  Camera& cam() { return *r.tc().UI_cam; }
  Vec2 screen_of(const Vec3& world) {
    const Vec3 p = cam().world_to_screen_point(world);
    return {p.x, p.y};
  }
  Object* hit_at(Vec2 p) {
    const WorldRay ray = cam().screen_point_to_ray(p);
    RaycastHit hit;
    // The mask leaves out layer bit 2 and lets the ray meet all other layers, at any distance.
    RayQuery q{ray.origin, ray.direction, std::numeric_limits<float>::infinity(), ~(1 << 2)};
    return raycast(r.scene(), q, hit) ? hit.object.get() : nullptr;
  }
  // A key whose centre is on the screen and answers a ray there.
  Key_Action* key_on_screen(int skip = 0) {
    for (auto& k : r.tc().m_Key_Actions) {
      if (!k) continue;
      const Vec2 p = screen_of(k->transform().position());
      // On the 1080 x 1920 screen this keeps 60 pixels free at the sides and 500 at the top and
      // bottom.
      if (p.x < 60 || p.x > 1020 || p.y < 500 || p.y > 1420) continue;
      // Another object may cover the key's centre, and a tap there would then pick that one.
      if (hit_at(p) != &k->object()) continue;
      // The count drops for usable keys alone: skip 0 gives the first of them, skip 3 the fourth.
      if (skip-- == 0) return k.get();
    }
    return nullptr;
  }
  void tap(Vec2 p) {
    r.engine().input().feed_touch(0, TouchPhase::Began, p);
    // A frame runs between down and up, so the game sees the touch begin before it ends.
    r.frames(1);
    r.engine().input().feed_touch(0, TouchPhase::Ended, p);
    r.frames(2);
  }
  // The pixel is worked out anew for the tap, because a lifted key has moved toward the camera.
  void tap(Object& o) { tap(screen_of(o.transform().position())); }
  // A lifted object hangs under the Touch_Ctrl's own transform, so its parent tells its state.
  bool lifted(const Object& o) { return o.transform().parent() == &r.tc().transform(); }

  LevelRun r;
};

// This is a macro because ASSERT_TRUE and GTEST_SKIP return from the function they stand in.
// Inside a helper they would leave the helper and let the test run on.
#define OPEN_CHOICE_OR_SKIP(c)                                                   \
  ASSERT_TRUE((c).open());                                                       \
  if (!(c).key_on_screen()) GTEST_SKIP() << "ray casts need the physics layer";

}  // namespace

TEST(LevelChoice, FirstTapLiftsSecondTapCollectsAndThePainterOpens) {
  Choice c;
  OPEN_CHOICE_OR_SKIP(c);
  Key_Action* key = c.key_on_screen();
  Object& o = key->object();
  const int n = std::stoi(o.name());
  const Vec3 pos = o.transform().position();
  const Vec3 scale = o.transform().local_scale();
  c.tap(o);
  ASSERT_TRUE(c.lifted(o));
  EXPECT_NEAR(o.transform().position().z, pos.z - Key_Choice::kLiftToward, 1e-4f);
  EXPECT_NEAR(o.transform().local_scale().x, scale.x * Key_Choice::kLiftScale, 1e-4f);
  c.tap(o);
  PreferenceStore& p = c.r.engine().prefs();
  EXPECT_EQ(p.get_int(std::to_string(n)), 1);
  EXPECT_EQ(p.get_int("now_key_num"), n);
  EXPECT_EQ(p.get_int("already_collected_key_num"), 1);
  EXPECT_EQ(p.get_int("now_collecting_key_num"), 2);
  EXPECT_EQ(c.r.tc().now_collecting_key_num, 1);
  EXPECT_TRUE(c.r.run_until([&] { return c.r.scene().name() == "2"; }, 40));
}

TEST(LevelChoice, TappingAnotherKeyPutsTheFirstBackAndLiftsTheOther) {
  Choice c;
  OPEN_CHOICE_OR_SKIP(c);
  Object& a = c.key_on_screen(0)->object();
  Object& b = c.key_on_screen(3)->object();
  const Vec3 a_pos = a.transform().position();
  const Vec3 a_scale = a.transform().local_scale();
  c.tap(a);
  ASSERT_TRUE(c.lifted(a));
  c.tap(b);
  EXPECT_FALSE(c.lifted(a));
  // Back where it was lifted from (the board itself may still drift a little).
  EXPECT_LT(glm::length(a.transform().position() - a_pos), 1e-3f);
  EXPECT_EQ(a.transform().local_scale(), a_scale);
  ASSERT_TRUE(c.lifted(b));
  c.tap(b);
  EXPECT_EQ(c.r.engine().prefs().get_int("now_key_num"), std::stoi(b.name()));
  // The name is cut at the underscore to get the preference key. Zero shows that lifting the first
  // key stored nothing for it.
  EXPECT_EQ(c.r.engine().prefs().get_int(a.name().substr(0, a.name().find('_'))), 0);
}

TEST(LevelChoice, ASecondFingerDropsTheLiftAndTheNextTapOnlyLiftsAgain) {
  Choice c;
  OPEN_CHOICE_OR_SKIP(c);
  Object& a = c.key_on_screen()->object();
  c.tap(a);
  ASSERT_TRUE(c.lifted(a));
  Input& in = c.r.engine().input();
  const Vec2 p = c.screen_of(a.transform().position());
  // The first finger goes down on the lifted key itself, where a lone tap would have collected it.
  // The second finger alone makes the difference.
  in.feed_touch(0, TouchPhase::Began, p);
  in.feed_touch(1, TouchPhase::Began, p + Vec2(200, 0));
  c.r.frames(1);
  in.feed_touch(0, TouchPhase::Ended, p);
  in.feed_touch(1, TouchPhase::Ended, p + Vec2(200, 0));
  c.r.frames(2);
  EXPECT_FALSE(c.lifted(a));
  // A collection the player never saw lifted must not happen.
  c.tap(a);
  EXPECT_TRUE(c.lifted(a));
  // A collection opens scene "2" within 40 frames, so waiting that long shows that none was
  // started.
  c.r.frames(40);
  EXPECT_EQ(c.r.scene().name(), "1");
  EXPECT_EQ(c.r.engine().prefs().get_int("already_collected_key_num"), 0);
}

TEST(LevelChoice, LiftingAFingerOverEmptySpaceDropsTheLift) {
  Choice c;
  OPEN_CHOICE_OR_SKIP(c);
  Object& a = c.key_on_screen()->object();
  c.tap(a);
  ASSERT_TRUE(c.lifted(a));
  c.tap(Vec2(540, 1900));  // above the board: nothing there
  EXPECT_FALSE(c.lifted(a));
}

TEST(LevelChoice, ACollectedKeyOnlyBecomesThePaintersNextKey) {
  Choice c([](PreferenceStore& p) {
    // Keys 0 to 82 are all marked as collected, so whichever key is tapped is an old one and the
    // counts must stay at 83.
    for (int n = 0; n < 83; ++n) p.set_int(std::to_string(n), 1);
    p.set_int("already_collected_key_num", 83);
    p.set_int("now_collecting_key_num", 83);
  });
  OPEN_CHOICE_OR_SKIP(c);
  Object& a = c.key_on_screen()->object();
  c.tap(a);
  c.tap(a);
  PreferenceStore& p = c.r.engine().prefs();
  EXPECT_EQ(p.get_int("now_key_num"), std::stoi(a.name()));
  EXPECT_EQ(p.get_int("already_collected_key_num"), 83);
  EXPECT_EQ(p.get_int("now_collecting_key_num"), 83);
  EXPECT_TRUE(c.r.run_until([&] { return c.r.scene().name() == "2"; }, 40));
}

TEST(LevelChoice, TheKeyboardBodyIsChosenForPaintingWithoutCounting) {
  Choice c;
  OPEN_CHOICE_OR_SKIP(c);
  // The body is looked up before the lift, while it is still a root object. The lift gives it a
  // new parent and so another path.
  Object* body = c.r.scene().find("/" + c.r.tc().keyboard_name);
  ASSERT_NE(body, nullptr);
  // The rim above the top row belongs to the body alone; the lifted body
  // comes closer and grows, so the rim is looked for before each tap.
  auto rim = [&](Vec2& p) {
    const Transform& t = body->transform();
    for (float y = 3.7f; y < 4.6f; y += 0.05f) {
      // The x offset cancels the body's own x and lands on the cube's column. Height follows the
      // body's scale, so the same scan fits the grown body.
      p = c.screen_of(t.position() + Vec3(c.r.tc().cube_trans->position().x - t.position().x, y * t.local_scale().y, 0.4f));
      if (c.hit_at(p) == body) return true;
    }
    return false;
  };
  Vec2 p{0, 0};
  ASSERT_TRUE(rim(p));
  c.tap(p);
  ASSERT_TRUE(c.lifted(*body));
  ASSERT_TRUE(rim(p));
  c.tap(p);
  PreferenceStore& ps = c.r.engine().prefs();
  // The keys use the numbers 0 to 82, and the body takes the next one, 83.
  EXPECT_EQ(ps.get_int("83"), 1);
  EXPECT_EQ(ps.get_int("now_key_num"), 83);
  EXPECT_EQ(ps.get_int("already_collected_key_num"), 0);
  EXPECT_TRUE(c.r.run_until([&] { return c.r.scene().name() == "2"; }, 40));
}

// After a win nothing of the level stands between the camera and the keys
// (the goal flag, a bird still hanging), the lifted object is tinted until it
// is put back, and a tap on one of the lifted body's keys confirms the body.
TEST(LevelChoice, TheViewIsClearTheLiftStandsOutAndTheLiftedBodyTakesEveryTap) {
  Choice c;
  OPEN_CHOICE_OR_SKIP(c);
  EXPECT_FALSE(c.r.obj("/Win_Flag").active_in_hierarchy());
  for (Object* o : c.r.scene().objects_in_tree_order()) {
    if (o->get_component<Pird>()) {
      EXPECT_FALSE(o->active_in_hierarchy()) << o->name();
    }
  }
  // Every key whose centre is on the screen answers a tap there.
  int on_screen = 0;
  for (auto& k : c.r.tc().m_Key_Actions) {
    const Vec2 p = c.screen_of(k->transform().position());
    if (p.x < 40 || p.x > 1040 || p.y < 40 || p.y > 1880) continue;
    ++on_screen;
    EXPECT_EQ(c.hit_at(p), &k->object()) << k->object().name();
  }
  EXPECT_GT(on_screen, 40);

  Object& a = c.key_on_screen()->object();
  MeshRenderer* drawn = a.get_component<MeshRenderer>() ? a.get_component<MeshRenderer>()
                                                         : a.get_component_in_children<MeshRenderer>(true);
  ASSERT_NE(drawn, nullptr);
  const Color before = drawn->material().color();
  c.tap(a);
  ASSERT_TRUE(c.lifted(a));
  EXPECT_NE(drawn->material().color(), before);
  c.tap(Vec2(540, 1900));  // put back
  EXPECT_EQ(drawn->material().color(), before);

  // Lift the body by its rim, then tap one of its keys: the body is chosen.
  Object* body = c.r.scene().find("/" + c.r.tc().keyboard_name);
  ASSERT_NE(body, nullptr);
  Vec2 rim{0, 0};
  bool found = false;
  const Transform& t = body->transform();
  for (float y = 3.7f; y < 4.6f && !found; y += 0.05f) {
    rim = c.screen_of(t.position() + Vec3(c.r.tc().cube_trans->position().x - t.position().x, y * t.local_scale().y, 0.4f));
    found = c.hit_at(rim) == body;
  }
  ASSERT_TRUE(found);
  c.tap(rim);
  ASSERT_TRUE(c.lifted(*body));
  Object* part = nullptr;
  for (Object* o : c.r.scene().objects_in_tree_order()) {
    if (o == body || !o->active_in_hierarchy() || o->tag() != "key0") continue;
    bool inside = false;
    for (const Transform* p = o->transform().parent(); p; p = p->parent()) inside |= p == &body->transform();
    if (inside && c.hit_at(c.screen_of(o->transform().position())) == o) {
      part = o;
      break;
    }
  }
  ASSERT_NE(part, nullptr) << "the lifted body carries its keys";
  c.tap(*part);
  EXPECT_FALSE(c.lifted(*part));
  EXPECT_EQ(c.r.engine().prefs().get_int("now_key_num"), 83);
  EXPECT_TRUE(c.r.run_until([&] { return c.r.scene().name() == "2"; }, 40));
}
