#pragma once
// The executable's entry: flags, then a window, a headless run or the console.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"

namespace kc {

struct AppOptions {
  bool headless = false;
  bool console = false;
  bool help = false;
  bool draw = false;
  std::string data_dir;
  std::uint64_t seed = 1;
  bool seed_given = false;
  float fixed_dt = -1;  // unset: 1/60 headless, real time in a window
  int screen_w = 1080, screen_h = 1920;
  bool screen_given = false;
  std::string scene = "0";
  bool scene_given = false;
  double run_seconds = -1;  // headless without console: how long to run
};

// False with an error message for a bad command line.
bool parse_app_options(const std::vector<std::string>& args, AppOptions& out, std::string& error);
std::string app_help();
// The random source's seed: the given one; 1 for a console run, so scripts
// repeat; otherwise one from the system's entropy, so every installation
// draws its own numbers.
std::uint64_t choose_seed(const AppOptions& options, std::uint64_t (*entropy)());
std::uint64_t system_entropy();
int run_app(int argc, char** argv);

}  // namespace kc
