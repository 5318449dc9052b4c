#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "tests/game/game_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {

// Every loaded fact of a scene, one line each: objects with their placement
// and state, components with every reflected field's value.
void describe(const Object& o, std::vector<std::string>& out) {
  const Transform& t = o.transform();
  const Vec3 p = t.local_position(), s = t.local_scale();
  const Quat q = t.local_rotation();
  out.push_back(o.path() + " active=" + std::to_string(o.active_self()) + " tag=" + o.tag() +
                " layer=" + std::to_string(o.layer()) +
                " at=" + Json::array({p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z}).dump());
  for (const auto& c : o.components()) {
    const ClassInfo* info = c->class_info();
    const std::string head = o.path() + ":" + info->name;
    out.push_back(head + " enabled=" + std::to_string(c->enabled()));
    for (const FieldInfo& f : info->fields)
      if (f.get) out.push_back(head + "." + f.name + " = " + f.get(*c).dump());
  }
  for (const Transform* child : t.children()) describe(child->object(), out);
}

std::vector<std::string> describe_scene_file(const std::string& name) {
  auto e = make_game_engine();
  std::string err;
  auto scene = build_scene_from_file(*e, std::filesystem::path(KEYCUBE_SOURCE_DIR) / "scenes" / (name + ".json"),
                                     name, &err);
  EXPECT_NE(scene, nullptr) << err;
  std::vector<std::string> out;
  if (!scene) return out;
  for (const Object* o : scene->templates()) describe(*o, out);
  for (const Object* o : scene->roots()) describe(*o, out);
  return out;
}

}  // namespace

// Scenes "2" and "2_bug" are thin files over one painter description: what
// they load is the same object for object, field for field, but the one flag.
TEST(PainterSceneFiles, TheBugKeysPainterIsThePainterWithOneFlagSet) {
  const auto plain = describe_scene_file("2");
  const auto bug = describe_scene_file("2_bug");
  ASSERT_EQ(plain.size(), bug.size());
  std::vector<std::pair<std::string, std::string>> differing;
  for (size_t i = 0; i < plain.size(); ++i)
    if (plain[i] != bug[i]) differing.emplace_back(plain[i], bug[i]);
  ASSERT_EQ(differing.size(), 1u);
  EXPECT_EQ(differing[0].first, "/PainterUI:Painter_UI.is_paint_bug_key = false");
  EXPECT_EQ(differing[0].second, "/PainterUI:Painter_UI.is_paint_bug_key = true");
}
