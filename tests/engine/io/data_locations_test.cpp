// Where scenes and assets are found: the environment's folder, an installed
// tree beside the program, the build tree, or a clear error.
#include "engine/io/data_locations.hpp"

#include <gtest/gtest.h>

#include "tests/engine/io/temp_folder.hpp"

using namespace kc;
using namespace kc::test;
namespace fs = std::filesystem;

namespace {

// A sandbox holding every layout at once; each case makes the folders it
// needs and names which one must win.
struct LookupCase {
  const char* name;
  std::vector<const char*> folders;  // made under the sandbox
  const char* env;                   // under the sandbox; null: not set
  const char* exe;                   // the program's path under the sandbox
  const char* found;                 // expected folder; null: the error
};

class DataLookup : public ::testing::TestWithParam<std::tuple<LookupCase, DataKind>> {};

TEST_P(DataLookup, FirstExistingFolderWinsElseTheErrorNamesEveryFolderTried) {
  const auto& [c, kind] = GetParam();
  const std::string folder = data_folder_name(kind);
  auto sub = [&](std::string s) {  // "KIND" in a case stands for the kind's folder name
    for (size_t at; (at = s.find("KIND")) != std::string::npos;) s.replace(at, 4, folder);
    return s;
  };
  TempFolder box;
  for (const char* f : c.folders) fs::create_directories(box.path() / sub(f));
  const std::string env = c.env ? (box.path() / sub(c.env)).string() : std::string();
  const fs::path exe = box.path() / c.exe;
  const DataLocation got = locate_data(kind, c.env ? env.c_str() : nullptr, exe);
  if (c.found) {
    ASSERT_TRUE(got.dir) << got.error;
    EXPECT_EQ(*got.dir, (box.path() / sub(c.found)).lexically_normal());
    EXPECT_TRUE(got.error.empty());
    return;
  }
  EXPECT_FALSE(got.dir);
  EXPECT_NE(got.error.find("no " + folder + " folder"), std::string::npos) << got.error;
  EXPECT_NE(got.error.find(data_env_var(kind)), std::string::npos) << got.error;
  for (const fs::path& t : got.tried) EXPECT_NE(got.error.find(t.string()), std::string::npos) << got.error;
  EXPECT_EQ(got.tried.size(), c.env ? 3u : 2u);
}

const LookupCase kCases[] = {
    {"environment_first", {"mine/KIND", "p/share/keycube/KIND", "p/bin/KIND"}, "mine/KIND", "p/bin/keycube", "mine/KIND"},
    {"installed_tree", {"p/share/keycube/KIND"}, nullptr, "p/bin/keycube", "p/share/keycube/KIND"},
    {"installed_before_build_tree", {"p/share/keycube/KIND", "p/bin/KIND"}, nullptr, "p/bin/keycube",
     "p/share/keycube/KIND"},
    {"build_tree", {"build/KIND"}, nullptr, "build/keycube", "build/KIND"},
    {"environment_folder_missing_falls_through", {"p/share/keycube/KIND"}, "gone", "p/bin/keycube",
     "p/share/keycube/KIND"},
    {"share_folder_without_the_kind", {"p/share/keycube"}, nullptr, "p/bin/keycube", nullptr},
    {"nothing_anywhere", {}, nullptr, "p/bin/keycube", nullptr},
    {"nothing_and_environment_wrong", {}, "gone", "p/bin/keycube", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, DataLookup,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(DataKind::Scenes, DataKind::Assets)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == DataKind::Scenes ? "_scenes" : "_assets");
                         });

TEST(DataLookup, TheOtherKindsFolderDoesNotCount) {
  TempFolder box;
  fs::create_directories(box / "p/share/keycube/scenes");
  EXPECT_TRUE(locate_data(DataKind::Scenes, nullptr, box / "p/bin/keycube").dir);
  EXPECT_FALSE(locate_data(DataKind::Assets, nullptr, box / "p/bin/keycube").dir);
}

}  // namespace
