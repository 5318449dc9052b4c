/*
 * Checks how a scene takes in a piece file through an include and changes it with a "set" block.
 * The first test loads the stored scene include_repeat and compares three placed copies with a
 * table of expected values, following references inside each copy and out to the surrounding
 * scene. The second builds small scenes in memory, each with one mistake in the include, and
 * matches fragments of the error text. Probe components carry the fields that overrides write and
 * the tests read back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/core/engine_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(KEYCUBE_SOURCE_DIR) / "tests/fixtures/scenes";

// Records a missing object as a test failure and hands back null. EXPECT_ is used because gtest's
// ASSERT_ macros need a function that returns void.
Probe* probe_at(Scene& s, const char* path) {
  Object* o = s.find(path);
  EXPECT_NE(o, nullptr) << path;
  return o ? o->get_component<Probe>() : nullptr;
}

}  // namespace

// One piece three times: renamed, moved, switched off or scaled by overrides,
// and every copy's references point inside that copy.
TEST(SceneInclude, OnePieceIncludedSeveralTimesKeepsEachCopysOverridesAndReferences) {
  auto e = make_engine();
  std::string err;
  ASSERT_TRUE(e->load_scene_now("include_repeat", &err)) << err;
  Scene& s = *e->scene();
  struct Copy {
    const char* path;
    Vec3 position;
    Vec3 scale;
    bool active;
    const char* label;
    float spark_speed;
    bool spark_enabled;
  };
  // Each row differs from the others in several columns, so an override that leaked from one copy
  // into the next would show up as a mismatch.
  const Copy copies[] = {
      {"/Ring1", Vec3(1, 0, 0), Vec3(1), true, "first", 4.0f, true},
      {"/Ring2", Vec3(2, 0, 0), Vec3(1), false, "ring", 1.5f, true},
      {"/World/Ring", Vec3(0, 1, 0), Vec3(3), true, "ring", 1.5f, false},
  };
  for (const Copy& c : copies) {
    SCOPED_TRACE(c.path);
    Object* ring = s.find(c.path);
    // The pointer is used below, so a missing copy has to stop here. ASSERT_ leaves the whole
    // test, not just this turn of the loop.
    ASSERT_NE(ring, nullptr);
    const std::string spark_path = std::string(c.path) + "/Spark";
    Object* spark = s.find(spark_path);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(ring->transform().local_position(), c.position);
    EXPECT_EQ(ring->transform().local_scale(), c.scale);
    EXPECT_EQ(ring->active_self(), c.active);
    Probe* rp = ring->get_component<Probe>();
    Probe* sp = spark->get_component<Probe>();
    EXPECT_EQ(rp->label, c.label);
    EXPECT_EQ(sp->speed, c.spark_speed);
    EXPECT_EQ(sp->enabled(), c.spark_enabled);
    // "/Ring/Spark", "/Ring:Probe" and "/Ring" in the piece's file name this copy.
    EXPECT_EQ(rp->peer.get(), rp);
    // Compares addresses, not values: a reference that landed in another copy's ring would fail
    // even if the two looked alike.
    EXPECT_EQ(sp->other_trans.get(), &ring->transform());
    ASSERT_EQ(rp->list.size(), 2u);
    EXPECT_EQ(rp->list[0].get(), ring);
    EXPECT_EQ(rp->list[1].get(), s.find("/Ground"));  // outside the piece: the scene's object
    if (std::string(c.path) == "/Ring2") EXPECT_EQ(rp->other.get(), s.find("/Ground"));  // overridden reference
    else EXPECT_EQ(rp->other.get(), spark);
  }
  // The including file sees the copies by their new names.
  EXPECT_EQ(probe_at(s, "/Watcher")->other.get(), s.find("/Ring2/Spark"));
  // Two copies were renamed and the third sits under /World, so the piece's own top-level name
  // must lead nowhere.
  EXPECT_EQ(s.find("/Ring"), nullptr);
}

// A bad override fails the load with one error naming the including file, the
// include, the override's path and what is wrong with it.
TEST(SceneInclude, BadOverridesFailNamingFileIncludePathAndField) {
  struct Case {
    const char* name;
    const char* objects;  // the scene's object list
    // Each fragment must occur somewhere in the error; their order is not checked.
    std::vector<std::string> expect;
  };
  // A bare key and value without braces, so that a row can put more keys after it inside the same
  // JSON object.
  const std::string inc = R"("include": "pieces/ring.json")";
  const std::string head = "include \"pieces/ring.json\": set ";
  // The row path_outside_the_piece aims at /Ground, which does exist in the scene: an override
  // reaches the included objects and nothing else.
  const Case cases[] = {
      {"unknown_path", R"([{"name":"Ground"},{INC,"set":{"/Nope:Probe.label":"x"}}])",
       {head + "\"/Nope:Probe.label\"", "no object /Nope among the included objects"}},
      {"path_outside_the_piece", R"([{"name":"Ground"},{INC,"set":{"/Ground.position":[1,2,3]}}])",
       {head + "\"/Ground.position\"", "no object /Ground"}},
      {"unknown_class", R"([{"name":"Ground"},{INC,"set":{"/Ring:Nope.label":"x"}}])",
       {head + "\"/Ring:Nope.label\"", "unknown class \"Nope\""}},
      {"class_not_on_the_object", R"([{"name":"Ground"},{INC,"set":{"/Ring:Routine_Probe.counter":1}}])",
       {head + "\"/Ring:Routine_Probe.counter\"", "object /Ring has no Routine_Probe"}},
      {"unknown_field", R"([{"name":"Ground"},{INC,"set":{"/Ring/Spark:Probe.speeed":1}}])",
       {head + "\"/Ring/Spark:Probe.speeed\": unknown field"}},
      {"wrong_type", R"([{"name":"Ground"},{INC,"set":{"/Ring:Probe.speed":"fast"}}])",
       {head + "\"/Ring:Probe.speed\"", "expected float", "string"}},
      {"reference_to_nothing", R"([{"name":"Ground"},{INC,"set":{"/Ring:Probe.other":"/Missing"}}])",
       {head + "\"/Ring:Probe.other\"", "no object at path /Missing"}},
      {"enabled_not_bool", R"([{"name":"Ground"},{INC,"set":{"/Ring:Probe.enabled":1}}])",
       {head + "\"/Ring:Probe.enabled\"", "expected bool"}},
      {"unknown_object_key", R"([{"name":"Ground"},{INC,"set":{"/Ring.colour":1}}])",
       {head + "\"/Ring.colour\"", "unknown key \"colour\""}},
      {"position_not_a_vector", R"([{"name":"Ground"},{INC,"set":{"/Ring.position":"up"}}])",
       {head + "\"/Ring.position\"", "vector3"}},
      {"name_with_a_slash", R"([{"name":"Ground"},{INC,"set":{"/Ring.name":"a/b"}}])",
       {head + "\"/Ring.name\"", "may not hold '/'"}},
      {"path_not_from_the_top", R"([{"name":"Ground"},{INC,"set":{"Ring:Probe.label":"x"}}])",
       {head + "\"Ring:Probe.label\"", "PATH starting with '/'"}},
      {"set_not_an_object", R"([{"name":"Ground"},{INC,"set":["/Ring:Probe.label"]}])",
       {"include \"pieces/ring.json\": \"set\" must be"}},
      {"unknown_include_key", R"([{"name":"Ground"},{INC,"sets":{}}])", {"has no key \"sets\""}},
      {"inside_an_object", R"([{"name":"Ground"},{"name":"P","children":[{INC,"set":{"/Ring:Probe.speed":true}}]}])",
       {"object /P: " + head + "\"/Ring:Probe.speed\"", "expected float"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string objects = c.objects;
    // Swaps the marker for the real include, so {INC,"set":{...}} becomes {"include":
    // "pieces/ring.json","set":{...}}. Each row must hold INC, because replace throws when find
    // returns npos.
    objects.replace(objects.find("INC"), 3, inc);
    auto e = make_engine();
    std::string err;
    // The scene text comes from the string; the path beside it is the name the error has to carry.
    auto built = build_scene_from_text(*e, R"({"objects":)" + objects + "}", (kFixtures / "broken.json").string(),
                                       "broken", &err);
    EXPECT_EQ(built, nullptr);
    // rfind with position 0 looks at the very start and nowhere else, so this demands that the
    // error begins with the including file's path.
    EXPECT_EQ(err.rfind((kFixtures / "broken.json").string() + ": ", 0), 0u) << err;
    for (auto& piece : c.expect) EXPECT_NE(err.find(piece), std::string::npos) << "missing \"" << piece << "\" in: " << err;
  }
}
