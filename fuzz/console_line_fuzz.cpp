// One console line against a loaded game scene: every line gets exactly one
// JSON answer (or none for a blank or comment line) and the run goes on.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/console.hpp"
#include "engine/app/install.hpp"
#include "engine/core/engine.hpp"
#include "keycube/build_paths.hpp"

namespace {

struct Harness {
  std::unique_ptr<kc::Engine> engine;
  std::unique_ptr<kc::Console> console;
  int lines = 0;
};

// Every scene the game loads by name (the descriptions at the top of
// scenes/), sorted so an input picks the same scene from run to run.
const std::vector<std::string>& scenes() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(KEYCUBE_SOURCE_DIR) / "scenes"))
      if (entry.is_regular_file() && entry.path().extension() == ".json") found.push_back(entry.path().stem().string());
    std::sort(found.begin(), found.end());
    if (found.empty()) std::abort();
    return found;
  }();
  return names;
}

// Lines that only ask for a long wait would spend the fuzzing time running
// frames; the frame limit itself is tested elsewhere.
bool too_slow(const std::string& line) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  if (cmd != "step" && cmd != "run" && cmd != "drag") return false;
  const double limit = cmd == "run" ? 2.0 : 120.0;
  for (std::string word; in >> word;) {
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (end != word.c_str() && v > limit) return true;
  }
  return false;
}

Harness& harness(unsigned scene_pick) {
  static Harness h;
  // A fresh engine now and then, so state does not pile up across inputs.
  if (!h.engine || h.lines >= 200) {
    h.console.reset();
    h.engine.reset();
    kc::EngineOptions o;
    o.scene_dirs = {std::filesystem::path(KEYCUBE_SOURCE_DIR) / "scenes"};
    h.engine = std::make_unique<kc::Engine>(o);
    kc::install_scene_builder(*h.engine);
    kc::install_ui(*h.engine);
    std::string error;
    if (!h.engine->load_scene_now(scenes()[scene_pick % scenes().size()], &error)) {
      std::fprintf(stderr, "the harness cannot load its scene: %s\n", error.c_str());
      std::abort();
    }
    h.engine->frame();
    h.console = std::make_unique<kc::Console>(*h.engine);
    h.lines = 0;
  }
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return -1;
  std::string line(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (line.find('\n') != std::string::npos || too_slow(line)) return -1;
  Harness& h = harness(data[0]);
  ++h.lines;
  std::optional<std::string> answer = h.console->handle(line);
  if (answer) {
    const auto j = nlohmann::json::parse(*answer, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("ok") || answer->find('\n') != std::string::npos)
      std::abort();
  }
  return 0;
}
