// The console on the real game scenes: names with spaces written as JSON
// strings, and the placement answers of `find`, world and local.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/console.hpp"
#include "tests/engine/app/run_keycube.hpp"
#include "tests/game/game_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;
using Json = nlohmann::json;

namespace {

// A line that gets no answer is recorded as a failure and becomes a null Json, which equals
// neither true nor false, so a check of "ok" on it fails too. EXPECT is used because gtest's
// ASSERT macros can only return from void functions.
Json ask(Console& c, const std::string& line) {
  auto out = c.handle(line);
  EXPECT_TRUE(out.has_value()) << line;
  return out ? Json::parse(*out) : Json();
}

Vec3 vec3(const Json& j) { return Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>()); }
// The console writes a rotation as x, y, z, w while the Quat constructor takes w first, so element
// 3 moves to the front: [0, 0, 0, 1] becomes Quat(1, 0, 0, 0), the identity.
Quat quat(const Json& j) { return Quat(j[3].get<float>(), j[0].get<float>(), j[1].get<float>(), j[2].get<float>()); }

}  // namespace

TEST(ConsoleOnScenes, AnyArgumentMayBeAJsonStringSoNamesWithSpacesAreReached) {
  TempFolder tmp("kc-quoted");
  auto e = make_game_engine();
  std::string error;
  ASSERT_NE(add_headless_drawing(*e, &error), nullptr) << error;
  Console c(*e);
  ASSERT_EQ(ask(c, "load 0")["ok"], true);
  ask(c, "step 2");
  // Asked without a camera and kept, so that the row naming /Main Camera explicitly can be held
  // against it: both spellings must give the same x.
  const Json present_by_main = ask(c, "screenpos \"/Main Camera/Present\"");
  const std::filesystem::path shot = tmp.path() / "a folder" / "hub shot.png";
  std::filesystem::create_directories(shot.parent_path());

  struct Case {
    std::string line;
    bool ok;
    const char* field;  // checked in the answer: the value, or the error's piece
    Json value;
  };
  // The rows run in order on one engine and lean on each other: far_clip is set to 321 before it
  // is read back, and the preferences are written before their get. Expected values that call ask
  // are read while the table is built, before the first row runs.
  const Case cases[] = {
      {"find \"/Main Camera\"", true, "name", "Main Camera"},
      {"find \"/Main Camera/Present\"", true, "name", "Present"},
      {"find \"\\/Canvas\\/Pl\\u0061y\"", true, "name", "Play"},  // JSON escapes are decoded
      {"find /Canvas/Play", true, "name", "Play"},                 // a bare word as before
      {"\"find\" /Canvas/Play", true, "name", "Play"},             // the command word too
      {"objects \"/Main Camera\"", true, "paths", Json::array({"/Main Camera", "/Main Camera/Present"})},
      {"screenpos \"/Main Camera/Present\" \"/Main Camera\"", true, "x", present_by_main["x"]},
      {"get \"/Main Camera:Camera.field_of_view\"", true, "value", ask(c, "get Camera.field_of_view")["value"]},
      {"set \"/Main Camera:Camera.far_clip\" 321", true, nullptr, nullptr},
      {"get \"/Main Camera:Camera.far_clip\"", true, "value", 321.0},
      {"text \"/Canvas/Play/Label\"", true, "text", ask(c, "text /Canvas/Play/Label")["text"]},
      {"pref set-string \"a key\" \"two words, one \\\"quoted\\\"\"", true, nullptr, nullptr},
      {"pref get \"a key\"", true, "string", "two words, one \"quoted\""},
      {"pref set-string plain several words unquoted", true, nullptr, nullptr},
      {"pref get plain", true, "string", "several words unquoted"},
      {"screenshot \"" + shot.string() + "\"", true, "width", 1080},
      // Faults answer and the run goes on.
      {"find /Main Camera", false, "error", "no object at path /Main"},
      {"find \"/Main Camera", false, "error", "unclosed quote"},
      {"find \"/Main\"Camera", false, "error", "must end at a space"},
      {"find \"/Main \\q\"", false, "error", "not a valid JSON string"},
      {"screenpos \"/Main Camera/Present\" \"/Canvas\"", false, "error", "/Canvas has no camera"},
      {"step 1", true, "scene", "0"},
  };
  for (const Case& k : cases) {
    const Json a = ask(c, k.line);
    ASSERT_EQ(a["ok"], k.ok) << k.line << " -> " << a.dump();
    if (!k.field) continue;
    // For a refused line, value holds a piece of the error text; for an accepted one it must equal
    // the named field exactly.
    if (!k.ok) EXPECT_NE(a["error"].get<std::string>().find(k.value.get<std::string>()), std::string::npos) << k.line << " -> " << a.dump();
    else EXPECT_EQ(a[k.field], k.value) << k.line << " -> " << a.dump();
  }
  EXPECT_TRUE(std::filesystem::exists(shot));

  // Several arguments of an operation, each a JSON value, on a real key.
  ASSERT_EQ(ask(c, "load 1")["ok"], true);
  ask(c, "step 2");
  const std::string key = "/keyboard/Keys_Group/5_key:Key_Action";
  // Set to true first, so that the false read after the next step shows the effect of the call and
  // not a starting value.
  ASSERT_EQ(ask(c, "set " + key + ".can_mag_by true")["ok"], true);
  // [0, -2, 0] contains spaces yet counts as one argument, so the operation receives two: false
  // and the vector.
  EXPECT_EQ(ask(c, "call " + key + ".Do_Right_Wrong_Action false [0, -2, 0]")["ok"], true);
  ask(c, "step 1");
  EXPECT_EQ(ask(c, "get " + key + ".can_mag_by")["value"], false);  // pushed away: no pull meanwhile
  EXPECT_NE(ask(c, "call " + key + ".Do_Right_Wrong_Action false")["error"].get<std::string>().find("takes 2 arguments"),
            std::string::npos);
}

TEST(ConsoleOnScenes, FindAnswersWorldAndLocalPlacementsThatAgreeForEveryObject) {
  struct Case { const char* scene; int frames; };
  for (const Case sc : {Case{"0", 3}, Case{"1", 120}, Case{"2", 3}, Case{"bugss", 60}}) {
    SCOPED_TRACE(sc.scene);
    auto e = make_game_engine();
    Console c(*e);
    ASSERT_EQ(ask(c, std::string("load ") + sc.scene)["ok"], true);
    ask(c, "step " + std::to_string(sc.frames));
    // Filled as the listing is walked. A child's entry is its parent's world matrix times its own
    // local one, so the parent must already be stored; the ASSERT on world.count ends the test if
    // the order ever differs.
    std::map<std::string, Mat4> world;  // parents come before their children
    std::map<std::string, Quat> world_rotation;
    int children = 0;
    const Json paths = ask(c, "objects")["paths"];
    ASSERT_GT(paths.size(), 10u);
    for (const Json& p : paths) {
      const std::string path = p.get<std::string>();
      // dump() adds the quotes and escapes, so a path with a space reaches find as one argument.
      const Json f = ask(c, "find " + Json(path).dump());
      ASSERT_EQ(f["ok"], true) << path;
      const Vec3 lp = vec3(f["local_position"]);
      const Quat lr = quat(f["local_rotation"]);
      const Mat4 local = glm::scale(glm::translate(Mat4(1), lp) * glm::mat4_cast(lr), vec3(f["scale"]));
      // Cutting at the last slash turns /Canvas/Play into /Canvas, and /Canvas into an empty
      // string, which marks a root that keeps the identity as its parent.
      const std::string parent = path.substr(0, path.rfind('/'));
      Mat4 parent_world(1);
      Quat parent_rotation(1, 0, 0, 0);
      if (!parent.empty()) {
        ASSERT_TRUE(world.count(parent)) << path;
        parent_world = world[parent];
        parent_rotation = world_rotation[parent];
        ++children;
      }
      world[path] = parent_world * local;
      // Rotation is carried separately because the matrix also holds scale, so its upper part need
      // not be a pure rotation.
      world_rotation[path] = parent_rotation * lr;
      // World position and rotation are the local ones carried through the parents.
      const Vec3 expect_pos = Vec3(parent_world * glm::vec4(lp, 1));
      // The tolerance grows with distance, as float error does: 0.001 at the origin, 0.101 for an
      // object 100 units away.
      EXPECT_LT(glm::length(vec3(f["position"]) - expect_pos), 1e-3f * (1 + glm::length(expect_pos))) << path;
      EXPECT_LT(angle_between(quat(f["rotation"]), world_rotation[path]), 0.05f) << path;
      // Each Euler answer is its rotation, in degrees.
      EXPECT_LT(angle_between(euler(vec3(f["local_euler"])), lr), 0.05f) << path;
      EXPECT_LT(angle_between(euler(vec3(f["euler"])), quat(f["rotation"])), 0.05f) << path;
      EXPECT_NEAR(glm::length(lr), 1.0f, 1e-4f) << path;
    }
    EXPECT_GT(children, 0);
  }
}
