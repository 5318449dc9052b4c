/*
 * Feeds the scene loader input that goes past its limits and checks that it returns null with a
 * readable error. Helpers generate deeply nested objects and chains of includes as JSON text; each
 * case writes its included files to a temporary folder, while the scene itself is passed as a
 * string. The first test covers nesting depth, include depth and include cycles, with cases
 * exactly at a limit that must still load. The second covers numbers too large for a double, in
 * the scene and in an included file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/engine/core/engine_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {

// `depth` objects each the only child of the one above: /a/a/a...
std::string nested_objects(int depth) {
  // The opening and closing halves grow side by side and are joined at the end: depth 2 gives
  // [{"name":"a","children":[{"name":"a","children":[]}]}]. A loop keeps depth 20000 from using up
  // the test's own stack.
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += R"({"name":"a","children":[)";
    close += "]}";
  }
  return "[" + open + close + "]";
}

// Path of the object at the given level: a_path(3) is /a/a/a. The cases use 257, the first level
// that is refused.
std::string a_path(int depth) {
  std::string p;
  for (int i = 0; i < depth; ++i) p += "/a";
  return p;
}

std::string include_of(const std::string& file) { return R"([{"include":")" + file + R"("}])"; }

// inc0.json includes inc1.json ... up to inc<n-1>.json, which holds one object.
std::map<std::string, std::string> include_chain(int n) {
  // For n = 16 the files run from inc0 to inc15, and the scene's own include of inc0 is the first
  // of 16 nested includes. With n = 17, inc15 asks for inc16 as the seventeenth, which is the one
  // refused.
  std::map<std::string, std::string> files;
  for (int i = 0; i < n; ++i)
    files["inc" + std::to_string(i) + ".json"] =
        R"({"objects":)" + (i + 1 < n ? include_of("inc" + std::to_string(i + 1) + ".json") : R"([{"name":"End"}])") + "}";
  return files;
}

}  // namespace

// Trees and include chains deep enough to exhaust the stack are refused with
// one error naming the file and where; the deepest allowed still load.
TEST(SceneLimits, DeepNestingAndIncludeCyclesFailWithAClearError) {
  struct Case {
    const char* name;
    std::string objects;                        // the scene's object list
    std::map<std::string, std::string> files;   // included files beside it
    std::vector<std::string> expect;            // empty: loads
  };
  // Nesting 20000 deep expects the same path as nesting 257 deep, so the refusal must come at the
  // first object past the limit. The cycle under /Holder expects the file that holds the closing
  // include, b.json, together with the object path from the outer scene.
  const Case cases[] = {
      {"children_at_the_limit", nested_objects(256), {}, {}},
      {"children_one_past_the_limit", nested_objects(257), {},
       {"scene.json: object " + a_path(257) + ": ", "objects nest deeper than 256 levels"}},
      {"children_far_past_the_limit", nested_objects(20000), {},
       {"scene.json: object " + a_path(257) + ": ", "objects nest deeper than 256 levels"}},
      {"children_deep_inside_an_include", include_of("deep.json"),
       {{"deep.json", R"({"objects":)" + nested_objects(300) + "}"}},
       {"deep.json: object " + a_path(257) + ": ", "deeper than 256"}},
      {"include_of_itself", include_of("self.json"), {{"self.json", R"({"objects":)" + include_of("self.json") + "}"}},
       {"self.json: include \"self.json\" makes a cycle: self.json -> self.json"}},
      {"include_cycle_under_an_object", R"([{"name":"Holder","children":)" + include_of("a.json") + "}]",
       {{"a.json", R"({"objects":)" + include_of("b.json") + "}"}, {"b.json", R"({"objects":)" + include_of("a.json") + "}"}},
       {"b.json: object /Holder: include \"a.json\" makes a cycle: a.json -> b.json -> a.json"}},
      {"include_chain_at_the_limit", include_of("inc0.json"), include_chain(16), {}},
      {"include_chain_past_the_limit", include_of("inc0.json"), include_chain(17),
       {"inc15.json: include \"inc16.json\" nests includes deeper than 16"}},
  };
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("kc_scene_limits_" + std::to_string(::getpid()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case with an empty folder, so a file left by an earlier case cannot satisfy an
    // include.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the loader reads it.
    for (const auto& [file, text] : c.files) std::ofstream(dir / file) << text;
    auto e = make_engine();
    std::string err;
    auto built = build_scene_from_text(*e, R"({"objects":)" + c.objects + "}", (dir / "scene.json").string(), "deep", &err);
    if (c.expect.empty()) {
      EXPECT_NE(built, nullptr) << err;
      continue;
    }
    EXPECT_EQ(built, nullptr);
    // Checks just the folder here, since the file at fault differs by case and is part of the
    // expected fragments. Messages are cut because a path of 257 levels is over 500 characters
    // long.
    EXPECT_EQ(err.rfind(dir.string() + "/", 0), 0u) << err.substr(0, 300);
    for (auto& piece : c.expect)
      EXPECT_NE(err.find(piece), std::string::npos) << "missing \"" << piece.substr(0, 200) << "\" in: " << err.substr(0, 300);
  }
  std::filesystem::remove_all(dir);
}

// A number beyond what a double holds is refused as bad JSON, naming the file
// it is in, instead of escaping the loader as an exception (the game ended).
TEST(SceneLimits, NumbersTooLargeToHoldFailWithAClearError) {
  struct Case {
    const char* name;
    std::string objects;
    std::map<std::string, std::string> files;
    std::string failing_file;
  };
  // Valid JSON number syntax, but far above the largest double, about 1.8e308. The other rows use
  // 1e400 and -1e999 for the same effect.
  const std::string huge = "4444444444444e4444444444444444";
  const Case cases[] = {
      {"in_the_scene", R"([{"name":"Big","position":[)" + huge + ",0,0]}]", {}, "scene.json"},
      {"negative_in_the_scene", R"([{"name":"Big","position":[-1e999,0,0]}])", {}, "scene.json"},
      {"in_an_included_file", include_of("big.json"),
       {{"big.json", R"({"objects":[{"name":"Big","scale":[1,1e400,1]}]})"}}, "big.json"},
  };
  const auto dir = std::filesystem::temp_directory_path() / ("kc_scene_numbers_" + std::to_string(::getpid()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const auto& [file, text] : c.files) std::ofstream(dir / file) << text;
    auto e = make_engine();
    std::string err;
    // Declared outside the macro so that the checks below can see it. If the call did throw, it
    // stays null and the error text checks report the failure.
    std::unique_ptr<Scene> built;
    EXPECT_NO_THROW(built = build_scene_from_text(*e, R"({"objects":)" + c.objects + "}",
                                                  (dir / "scene.json").string(), "big", &err));
    EXPECT_EQ(built, nullptr);
    EXPECT_EQ(err.rfind((dir / c.failing_file).string() + ": not valid JSON", 0), 0u) << err;
    EXPECT_NE(err.find("overflow"), std::string::npos) << err;
  }
  std::filesystem::remove_all(dir);
}
