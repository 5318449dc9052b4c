#pragma once
// Which of the program's games a scene belongs to, by the scene's name, as
// players know the game (its Chinese name). The window's title shows it; a
// scene may name its game itself ("game" in its file), which wins.
#include <string>
#include <string_view>

namespace kc {

// "" for a scene of no known game.
std::string game_of_scene(std::string_view scene_name);

}  // namespace kc
