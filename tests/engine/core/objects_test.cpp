/*
 * Loads small JSON scenes into an engine and checks what happens to objects as they are moved,
 * copied, switched off and removed. Tests that read callbacks clear the process-wide probe log
 * before building the engine, because probes write to it from loading onward. Work that waits for
 * the frame, such as removal and start, is driven by calling frame() by hand. Ref handles are used
 * where an object may be gone by the time it is checked.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/engine_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {
void expect_vec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Shared scene: Bird is a template whose Probe refers both to its own parts (@Bird, @Bird/Wing)
// and to /Nest outside it, and Root carries a rotation and a scale so that Child's world placement
// differs from its local one.
const char* kTree = R"({
  "templates": [
    {"name": "Bird", "tag": "bird", "components": [
        {"class": "Probe", "label": "bird", "other": "@Bird/Wing", "other_trans": "/Nest", "peer": "@Bird/Wing",
         "list": ["@Bird", "@Bird/Wing", "/Nest"]}],
     "children": [{"name": "Wing", "position": [1, 0, 0], "components": [{"class": "Probe", "label": "wing"}]}]}
  ],
  "objects": [
    {"name": "Nest", "position": [10, 0, 0], "tag": "nest"},
    {"name": "Root", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
     "children": [{"name": "Child", "position": [0, 0, 1], "components": [{"class": "Probe", "label": "child"}]}]}
  ]})";
}  // namespace

TEST(Objects, WorldPlacementThroughParents) {
  auto e = make_engine();
  Scene& s = load_text(*e, kTree);
  Transform& child = s.find("/Root/Child")->transform();
  // Parent turned 90 about y and scaled 2: local +z one unit lands 2 units along +x.
  expect_vec(child.position(), {3, 2, 3});
  expect_vec(child.euler_angles(), {0, 90, 0}, 1e-3f);
  // Re-parenting keeps the world placement.
  child.set_parent(nullptr);
  expect_vec(child.position(), {3, 2, 3});
  expect_vec(child.local_scale(), {2, 2, 2});
  child.set_parent(&s.find("/Nest")->transform());
  expect_vec(child.position(), {3, 2, 3});
  // Nest has neither rotation nor scale, so the local position is a plain difference: (3, 2, 3) -
  // (10, 0, 0) = (-7, 2, 3).
  expect_vec(child.local_position(), {-7, 2, 3});
  child.look_at({3, 2, 10});
  expect_vec(child.forward(), {0, 0, 1});
  // The offset from the pivot is (3, 0, 0); 90 degrees about y turns +x into -z, giving (0, 0,
  // -3), and adding the pivot gives (0, 2, 0).
  child.rotate_around({0, 2, 3}, kUp, 90);
  expect_vec(child.position(), {0, 2, 0});
}

TEST(Objects, TemplateCopiesPointInsideAtTheCopiesAndOutsideStays) {
  probe_log().clear();
  auto e = make_engine();
  Scene& s = load_text(*e, kTree);
  // Templates never wake.
  for (auto& l : probe_log()) EXPECT_EQ(l.find("bird"), std::string::npos) << l;
  const Object* tmpl = s.find("@Bird");
  ASSERT_NE(tmpl, nullptr);
  Object* copy = s.spawn(*tmpl, Vec3(5, 0, 0), identity_quat());
  auto* p = copy->get_component<Probe>();
  Object* wing = s.find("/Bird/Wing");
  ASSERT_NE(wing, nullptr);
  EXPECT_EQ(p->other.get(), wing);
  EXPECT_EQ(p->peer.get(), wing->get_component<Probe>());
  EXPECT_EQ(p->other_trans.get(), &s.find("/Nest")->transform());
  ASSERT_EQ(p->list.size(), 3u);
  EXPECT_EQ(p->list[0].get(), copy);
  EXPECT_EQ(p->list[1].get(), wing);
  EXPECT_EQ(p->list[2].get(), s.find("/Nest"));
  // Wing keeps its local offset of 1 along x under the copy spawned at x = 5, hence 6.
  expect_vec(wing->transform().position(), {6, 0, 0});
  // The copy is awake at once; the template is untouched.
  EXPECT_NE(std::find(probe_log().begin(), probe_log().end(), "bird:awake"), probe_log().end());
  // Template and copy both carry this tag, so getting the copy shows that the tag search passes
  // over the template.
  EXPECT_EQ(s.find_with_tag("bird"), copy);
  EXPECT_FALSE(tmpl->active_in_hierarchy());
}

TEST(Objects, RemovalAtEndOfFrameAndWeakHandles) {
  probe_log().clear();
  auto e = make_engine();
  Scene& s = load_text(*e, kTree);
  e->frame();
  Object* root = s.find("/Root");
  Ref<Object> r = root;
  Ref<Probe> child_probe = s.find("/Root/Child")->get_component<Probe>();
  s.remove(*root);
  // Still there for the rest of the frame.
  EXPECT_TRUE(r);
  EXPECT_TRUE(child_probe);
  e->frame();
  EXPECT_FALSE(r);
  EXPECT_FALSE(child_probe);
  EXPECT_EQ(s.find("/Root"), nullptr);
  EXPECT_EQ(s.find("/Root/Child"), nullptr);
  auto has = [&](const char* l) { return std::find(probe_log().begin(), probe_log().end(), l) != probe_log().end(); };
  EXPECT_TRUE(has("child:disable"));
  EXPECT_TRUE(has("child:destroy"));

  // A removal after a delay waits for game time.
  Ref<Object> nest = s.find("/Nest");
  s.remove(*nest, 0.1f);
  // The counts bracket the delay: the handle must survive five frames and be empty after the
  // sixth, so they depend on the frame length the engine runs with.
  for (int i = 0; i < 5; ++i) e->frame();
  EXPECT_TRUE(nest);
  e->frame();
  EXPECT_FALSE(nest);
}

TEST(Objects, RemovalMidFrameByAnotherBehaviour) {
  probe_log().clear();
  auto e = make_engine();
  Scene& s = load_text(*e, R"({"objects":[
      {"name":"Killer","components":[{"class":"Probe","label":"k","remove_on_update":"/Victim","log_frames":true}]},
      {"name":"Victim","components":[{"class":"Probe","label":"v","log_frames":true}]}]})");
  Ref<Object> victim = s.find("/Victim");
  e->frame();
  // The victim still had its update and late update in the frame of the request.
  std::vector<std::string> want = {"k:update", "v:update", "k:late", "v:late", "v:disable", "v:destroy"};
  std::vector<std::string> got;
  // Keeps the update and late lines and Victim's end; awake, enable, start and fixed lines are
  // dropped, so the number of physics steps in the frame does not matter.
  for (auto& l : probe_log())
    if (l.find("update") != std::string::npos || l.find("late") != std::string::npos || l == "v:disable" ||
        l == "v:destroy")
      got.push_back(l);
  EXPECT_EQ(got, want);
  EXPECT_FALSE(victim);
}

TEST(Objects, ActivationSwitchesBehavioursAndFinding) {
  probe_log().clear();
  auto e = make_engine();
  Scene& s = load_text(*e, kTree);
  e->frame();
  Object* root = s.find("/Root");
  Object* child = s.find("/Root/Child");
  // Switching Root off reaches Child through the hierarchy but leaves Child's own flag set, which
  // is what lets it come back when Root is switched on.
  root->set_active(false);
  EXPECT_FALSE(child->active_in_hierarchy());
  EXPECT_TRUE(child->active_self());
  EXPECT_EQ(probe_log().back(), "child:disable");
  EXPECT_EQ(s.find_instances<Probe>().size(), 0u);
  // The single instance is still found while switched off.
  EXPECT_NE(s.find_instance<Probe>(), nullptr);
  root->set_active(true);
  EXPECT_EQ(probe_log().back(), "child:enable");
  // Behaviours added at run time wake at once and start before their first frame.
  auto* added = s.find("/Nest")->add_component<Probe>();
  EXPECT_EQ(probe_log().back(), "p:enable");
  EXPECT_FALSE(added->started());
  e->frame();
  EXPECT_TRUE(added->started());
  s.remove(*added);
  e->frame();
  EXPECT_EQ(s.find("/Nest")->get_component<Probe>(), nullptr);
}

TEST(Objects, ReparentingKeepsEveryObjectListedOnceAtItsCurrentPath) {
  struct Case {
    const char* name;
    const char* moved;       // path before
    const char* new_parent;  // path of the new parent, or "" for the top level
    const char* now_at;      // path after
  };
  const Case cases[] = {
      {"child to the top level", "/Root/Child", "", "/Child"},
      {"top level under a parent", "/Nest", "/Root", "/Root/Nest"},
      {"child to another parent", "/Root/Child", "/Nest", "/Nest/Child"},
  };
  // Each case gets its own engine, so a wrong move in one cannot spoil the paths of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = make_engine();
    Scene& s = load_text(*e, kTree);
    Object* o = s.find(c.moved);
    ASSERT_NE(o, nullptr);
    Transform* parent = *c.new_parent ? &s.find(c.new_parent)->transform() : nullptr;
    o->transform().set_parent(parent);
    EXPECT_EQ(o->path(), c.now_at);
    EXPECT_EQ(s.find(c.now_at), o);
    EXPECT_EQ(s.find(c.moved), nullptr) << "the old path still resolves";
    int listed = 0;
    // A lookup by path would not reveal an object listed twice, so the whole tree is walked and
    // the matches are counted.
    for (Object* x : s.objects_in_tree_order()) listed += x == o;
    EXPECT_EQ(listed, 1);
    // Moving back restores the first state.
    Object* old_parent_obj = nullptr;
    std::string old(c.moved);
    // Cuts the old path at its last slash: /Root/Child has it at 5 and gives /Root, while /Nest
    // has it at 0, meaning there was no parent.
    if (auto slash = old.rfind('/'); slash > 0) old_parent_obj = s.find(old.substr(0, slash));
    o->transform().set_parent(old_parent_obj ? &old_parent_obj->transform() : nullptr);
    EXPECT_EQ(s.find(c.moved), o);
    EXPECT_EQ(s.find(c.now_at), nullptr);
  }
}
