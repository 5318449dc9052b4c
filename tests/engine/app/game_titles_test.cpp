// The window's title names the game a scene belongs to.
#include "engine/app/game_titles.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "keycube/build_paths.hpp"

using namespace kc;

TEST(GameTitles, ScenesBelongToTheirGameByName) {
  struct Case {
    const char* scene;
    const char* game;
  };
  const Case cases[] = {
      {"0", "键盘收集"},      {"1", "键盘收集"},     {"2", "键盘收集"},     {"2_bug", "键盘收集"},
      {"bugss", "小虫散步"},  {"lit0", "光之机器人"}, {"trail0", "尾迹飞行"}, {"trail1", "尾迹飞行"},
      {"sandbox", "引擎沙盒"}, {"10", ""},             {"2_bugs", ""},         {"bug", ""},
      {"", ""},               {"inline", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(game_of_scene(c.scene), c.game) << c.scene;
}

TEST(GameTitles, EveryShippedSceneNamesAGame) {
  // A scene added without a game would open in a window titled only "Keycube".
  int scenes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(KEYCUBE_SOURCE_DIR) / "scenes")) {
    if (entry.path().extension() != ".json") continue;
    ++scenes;
    EXPECT_FALSE(game_of_scene(entry.path().stem().string()).empty()) << entry.path().filename();
  }
  EXPECT_GE(scenes, 5);
}
