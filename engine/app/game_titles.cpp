#include "engine/app/game_titles.hpp"

namespace kc {

namespace {

struct GameScenes {
  std::string_view prefix;  // a scene's name starts with it
  bool whole_name;          // ... or is exactly it
  std::string_view game;
};

// The keyboard game's scenes are named by number, the platformer's and the
// trail game's by their game with a number after it.
constexpr GameScenes kGames[] = {
    {"0", true, "键盘收集"},     {"1", true, "键盘收集"},     {"2", true, "键盘收集"},
    {"2_bug", true, "键盘收集"}, {"bugss", true, "小虫散步"}, {"lit", false, "光之机器人"},
    {"trail", false, "尾迹飞行"}, {"sandbox", true, "引擎沙盒"},
};

}  // namespace

std::string game_of_scene(std::string_view name) {
  for (const GameScenes& g : kGames) {
    const bool match = g.whole_name ? name == g.prefix : name.substr(0, g.prefix.size()) == g.prefix;
    if (match) return std::string(g.game);
  }
  return "";
}

}  // namespace kc
