/*
 * Feeds scene descriptions to the builder and the loader, and checks the values that arrive, the
 * text of the errors and which scene the engine keeps. build_scene_from_text() hands back a scene,
 * or null with a message, while load_scene_now() goes by name and reports success as a bool. After
 * a failed attempt of either kind the engine must still hold the scene it had.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/engine_fixture.hpp"

using namespace kc;
using namespace kc::test;

TEST(SceneLoad, BrokenDescriptionsFailWithOneClearErrorAndNothingRuns) {
  struct Case {
    const char* json;
    std::vector<std::string> expect;  // pieces the message must hold
  };
  // Each broken case lists pieces of the message that name the place or the fault. The case with
  // an empty list is the exception: a Probe whose peer is its own object must build.
  const Case cases[] = {
      {R"({"objects":[{"name":"A","components":[{"class":"Nope"}]}]})", {"object /A", "unknown class \"Nope\""}},
      {R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"class":"Probe","speeed":1}]}]}]})",
       {"object /A/B", "Probe.speeed", "unknown field"}},
      {R"({"objects":[{"name":"A","components":[{"class":"Probe","speed":"fast"}]}]})",
       {"object /A", "Probe.speed", "expected float", "string"}},
      {R"({"objects":[{"name":"A","components":[{"class":"Probe","counter":1.5}]}]})", {"Probe.counter", "expected int"}},
      {R"({"objects":[{"name":"A","components":[{"class":"Probe","offset":[1,2]}]}]})", {"Probe.offset", "vector3"}},
      {R"({"objects":[{"name":"A","components":[{"class":"Probe","other":"/Missing"}]}]})",
       {"Probe.other", "no object at path /Missing"}},
      {R"({"objects":[{"name":"A","components":[{"class":"Probe","peer":"/A"}]},{"name":"B"}]})", {}},
      {R"({"objects":[{"name":"A","components":[{"class":"Probe","peer":"/B"}]},{"name":"B"}]})",
       {"Probe.peer", "object /B has no Probe"}},
      {R"({"objects":[{"name":"A","components":[{"class":"Probe","list":["/A", 3]}]}]})", {"Probe.list", "item 1"}},
      {R"({"objects":[{"name":"A","position":"up"}]})", {"object /A", "\"position\""}},
      {R"({"objects":[{"name":"A","colour":1}]})", {"object /A", "unknown key \"colour\""}},
      {R"({"objects":[{"components":[]}]})", {"needs a \"name\""}},
      {R"({"objects":[{"name":"A"}], "gravity": 3})", {"unknown key \"gravity\""}},
      {R"({"objects":[{"name":"A",)", {"not valid JSON"}},
      {R"({"objects":[{"include":"../../etc/passwd"}]})", {"inside the scenes folder"}},
  };
  for (const auto& c : cases) {
    probe_log().clear();
    auto e = make_engine();
    // A scene without probes runs first, so the log stays empty unless the broken one woke
    // something, and there is a pointer to compare with afterwards.
    Scene& before = load_text(*e, R"({"objects":[{"name":"Old"}]})");
    std::string err;
    auto built = build_scene_from_text(*e, c.json, "broken.json", "broken", &err);
    if (c.expect.empty()) {
      EXPECT_NE(built, nullptr) << c.json << "\n" << err;
      continue;
    }
    EXPECT_EQ(built, nullptr) << c.json;
    // rfind with start 0 can only match at the very front, so this demands that the message begins
    // with the file name.
    EXPECT_EQ(err.rfind("broken.json: ", 0), 0u) << err;
    for (auto& piece : c.expect) EXPECT_NE(err.find(piece), std::string::npos) << "missing \"" << piece << "\" in: " << err;
    // Nothing of the broken scene woke, and the running scene is untouched.
    EXPECT_TRUE(probe_log().empty()) << c.json;
    EXPECT_EQ(e->scene(), &before);
  }
}

TEST(SceneLoad, FieldValuesOfEveryKindAndEngineLoadErrors) {
  auto e = make_engine();
  Scene& s = load_text(*e, R"({"objects":[{"name":"A","active":false,"layer":5,"tag":"key0",
      "components":[{"class":"Probe","label":"a","speed":2.5,"offset":[1,2,3],"turn":[0,90,0],"tint":[1,0,0,0.5],
                     "numbers":[3,4],"counter":7,"log_frames":true}]}]})");
  Object* a = s.find("/A");
  EXPECT_FALSE(a->active_in_hierarchy());
  EXPECT_EQ(a->layer(), 5);
  auto* p = a->get_component<Probe>();
  EXPECT_EQ(p->label, "a");
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->offset, Vec3(1, 2, 3));
  // turn was written as three Euler angles in degrees and is stored as a quaternion, so it is
  // converted back and compared with a tolerance; the other values here are exact in binary.
  EXPECT_NEAR(to_euler(p->turn).y, 90.0f, 1e-3f);
  EXPECT_EQ(p->tint, Color(1, 0, 0, 0.5f));
  // The extra parentheses keep the macro from splitting {3, 4} into two arguments at the comma.
  EXPECT_EQ(p->numbers, (std::vector<int>{3, 4}));
  // Scene names cannot leave the scenes folder, and a missing one says so.
  std::string err;
  EXPECT_FALSE(e->load_scene_now("../secret", &err));
  EXPECT_NE(err.find("not found"), std::string::npos);
  EXPECT_FALSE(e->load_scene_now("no_such_scene", &err));
  EXPECT_NE(err.find("\"no_such_scene\" not found"), std::string::npos) << err;
  EXPECT_EQ(e->scene(), &s);
}

TEST(SceneLoad, AnEngineWithoutASceneBuilderRefusesToLoadAndSaysWhy) {
  EngineOptions o;
  o.scene_dirs = {std::filesystem::path(KEYCUBE_SOURCE_DIR) / "tests/fixtures/scenes"};
  Engine bare(o);
  std::string err;
  EXPECT_FALSE(bare.load_scene_now("probe_scene", &err));
  EXPECT_NE(err.find("no scene builder"), std::string::npos) << err;
  EXPECT_EQ(bare.scene(), nullptr);
  // The same engine then loads the same scene, which shows that the builder was all it lacked.
  install_scene_builder(bare);
  EXPECT_TRUE(bare.load_scene_now("probe_scene", &err)) << err;
}
