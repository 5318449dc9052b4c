// Contact callbacks of scene objects, through a fixture scene and the real
// engine frame: one setup per case, far enough apart not to meet.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/engine/core/engine_fixture.hpp"
#include "tests/engine/physics/physics_probes.hpp"

namespace kc::test {
namespace {

// The callbacks of one label with repeats folded: "enter:B stay:B exit:B".
std::string sequence(const std::string& label) {
  std::string out, previous;
  const std::string prefix = label + ":";
  for (const std::string& line : contact_log()) {
    if (line.rfind(prefix, 0) != 0) continue;
    const std::string entry = line.substr(prefix.size());
    if (entry == previous) continue;
    previous = entry;
    out += (out.empty() ? "" : " ") + entry;
  }
  return out;
}

class SceneContacts : public ::testing::Test {
 protected:
  void SetUp() override {
    contact_log().clear();
    engine = make_engine();
    engine->set_frame_dt(0.02f);  // one physics step per frame
    std::string err;
    ASSERT_TRUE(engine->load_scene_now("physics_contacts", &err)) << err;
    scene = engine->scene();
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine->frame();
  }
  template <class T> T* get(const char* path) {
    Object* o = scene->find(path);
    return o ? o->get_component<T>() : nullptr;
  }
  std::unique_ptr<Engine> engine;
  Scene* scene = nullptr;
};

TEST_F(SceneContacts, BeginStayEndSequences) {
  run(50);
  // Resting contact: the normal points from the other object toward this one.
  EXPECT_GT(get<Contact_Log>("/BoxA")->last.contacts.at(0).normal.y, 0.9f);
  EXPECT_LT(get<Contact_Log>("/FloorA")->last.contacts.at(0).normal.y, -0.9f);
  // Relative velocity at the first touch: this object's minus the other's.
  EXPECT_LT(get<Contact_Log>("/BoxA")->entered.relative_velocity.y, -3.0f);
  EXPECT_GT(get<Contact_Log>("/FloorA")->entered.relative_velocity.y, 3.0f);
  get<Rigidbody>("/BoxA")->set_velocity(Vec3(0, 8, 0));  // thrown up: the contact ends
  get<BoxCollider>("/FloorD")->set_enabled(false);       // the floor goes: the box falls
  run(40);

  struct Case {
    const char* label;
    const char* expected;
  };
  const Case cases[] = {
      {"boxA", "enter:FloorA stay:FloorA exit:FloorA"},
      {"floorA", "enter:BoxA stay:BoxA exit:BoxA"},
      // A kinematic body moved by code into a dynamic one held in place.
      {"pusher", "enter:Held stay:Held"},
      {"held", "enter:Pusher stay:Pusher"},
      // A body falling through a trigger: both sides are told.
      {"zone", "trigger_enter:Faller trigger_stay:Faller trigger_exit:Faller"},
      {"faller", "trigger_enter:Zone trigger_stay:Zone trigger_exit:Zone"},
      // The pad's handler removes the box: both enter callbacks of that step
      // run, then the pair ends silently with the removal.
      {"pad", "enter:Doomed"},
      {"doomed", "enter:Pad"},
      // A collider switched off while its object stays ends its pairs.
      {"floorD", "enter:BoxD stay:BoxD exit:BoxD"},
      {"boxD", "enter:FloorD stay:FloorD exit:FloorD"},
      // Kinematic against static: no collision callbacks.
      {"quietS", ""},
      {"quietK", ""},
      // A child collider's contacts go to the body's object and the child's.
      {"body", "enter:FloorC stay:FloorC"},
      {"foot", "enter:FloorC stay:FloorC"},
      {"floorC", "enter:Body stay:Body"},
  };
  for (const Case& c : cases) EXPECT_EQ(sequence(c.label), c.expected) << c.label;
  EXPECT_EQ(scene->find("/Doomed"), nullptr);
  EXPECT_LT(scene->find("/BoxD")->transform().position().y, -1.0f);
  EXPECT_GT(scene->find("/BoxA")->transform().position().y, 2.0f);
}

TEST_F(SceneContacts, SwitchingAnObjectOffEndsItsPairsSilently) {
  run(40);
  ASSERT_EQ(sequence("boxA"), "enter:FloorA stay:FloorA");
  scene->find("/BoxA")->set_active(false);
  scene->find("/Zone")->set_active(false);  // a static trigger, mid-overlap
  run(5);
  EXPECT_EQ(sequence("floorA"), "enter:BoxA stay:BoxA");
  EXPECT_EQ(sequence("faller"), "trigger_enter:Zone trigger_stay:Zone");
  // Back on: the pairs begin again.
  scene->find("/BoxA")->set_active(true);
  run(5);
  EXPECT_EQ(sequence("floorA"), "enter:BoxA stay:BoxA enter:BoxA stay:BoxA");
}

TEST_F(SceneContacts, RemovingAnObjectInsideAHandlerIsSafe) {
  // Remove the receiver's own object and the other one from the same step's
  // callbacks: nothing touches a removed object afterwards.
  run(20);
  get<Contact_Log>("/FloorA")->remove_other_on_enter = true;
  get<Contact_Log>("/BoxA")->remove_other_on_enter = true;
  run(30);
  EXPECT_EQ(scene->find("/BoxA"), nullptr);
  EXPECT_EQ(scene->find("/FloorA"), nullptr);
  EXPECT_EQ(sequence("boxA"), "enter:FloorA");
  EXPECT_EQ(sequence("floorA"), "enter:BoxA");
}

}  // namespace
}  // namespace kc::test
