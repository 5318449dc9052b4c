#pragma once
// The engine: owns the running scene, time, the random source, input, the
// preference store and the data folder, and runs the frame in its fixed order.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine_module.hpp"
#include "engine/core/random.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/core/input.hpp"
#include "engine/io/data_folder.hpp"
#include "engine/io/preference_store.hpp"

namespace kc {

struct EngineOptions {
  bool headless = true;
  float frame_dt = 1.0f / 60.0f;  // fixed frame time; 0 measures real time (window)
  std::uint64_t seed = 1;
  int screen_width = 1080, screen_height = 1920;
  std::filesystem::path data_dir;          // empty: a fresh temporary folder
  std::vector<std::filesystem::path> scene_dirs;  // empty: the program's scenes folder (data_locations.hpp)
  bool draw_every_frame = false;
};

// Builds a scene from its description file, or null with the error.
using SceneBuilder = std::function<std::unique_ptr<Scene>(Engine&, const std::filesystem::path& file,
                                                          const std::string& name, std::string* error)>;

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine the game's code runs in (one at a time).
  static Engine& current();
  static bool has_current();

  const EngineOptions& options() const { return options_; }
  // Where scene descriptions are looked up, first match wins.
  std::vector<std::filesystem::path>& scene_dirs() { return options_.scene_dirs; }
  Time& time() { return time_; }
  const FrameClock& clock() const { return clock_; }
  Random& random() { return random_; }
  Input& input() { return input_; }
  Screen& screen() { return screen_; }
  PreferenceStore& prefs() { return prefs_; }
  DataFolder& files() { return *files_; }
  Scene* scene() { return scene_.get(); }

  // Loads a scene description by name in place of the running scene and runs
  // it up to just before its first frame. On error the running scene stays.
  bool load_scene_now(const std::string& name, std::string* error);
  // What the game calls: the change happens at the end of this frame.
  void load_scene(const std::string& name);
  std::optional<std::filesystem::path> find_scene_file(const std::string& name) const;
  // How scene files become scenes; set where the engine is put together.
  void set_scene_builder(SceneBuilder builder) { scene_builder_ = std::move(builder); }
  const std::string& last_load_error() const { return last_load_error_; }

  void frame();
  void set_frame_dt(float dt) { options_.frame_dt = dt; }
  // A picture is needed this frame (a screenshot, a render into a texture).
  void request_draw() { draw_requested_ = true; }

  // A short message for the player (a damaged store was replaced, say),
  // drawn over the screen for `seconds` of game time from now.
  void post_notice(std::string text, double seconds = 8.0);
  // The notice to show this frame, or null.
  const std::string* notice() const;

  // Opens a web address in the system's browser; false when it is refused
  // or the opener cannot start. An opener that starts and then fails (no
  // browser) is counted later: url_failures() counts both.
  bool open_url(const std::string& url);
  const std::vector<std::string>& opened_urls() const { return opened_urls_; }
  int url_failures() const { return url_failures_; }
  // Replaces the system's opener (tests, a headless run that must fail).
  void set_url_opener(std::function<bool(const std::string&)> opener) { url_opener_ = std::move(opener); }

  void add_module(std::unique_ptr<EngineModule> m);
  template <class M> M* module() const {
    for (auto& m : modules_)
      if (auto* p = dynamic_cast<M*>(m.get())) return p;
    return nullptr;
  }

  static constexpr int kMaxPhysicsStepsPerFrame = 10;

 private:
  float next_frame_dt();
  void apply_screen_for(const Scene& s);

  EngineOptions options_;
  Time time_;
  FrameClock clock_;
  Random random_;
  Input input_;
  Screen screen_;
  PreferenceStore prefs_;
  std::unique_ptr<DataFolder> files_;
  std::filesystem::path temp_dir_;  // removed at exit when we made it
  std::unique_ptr<Scene> scene_;
  std::vector<std::unique_ptr<EngineModule>> modules_;
  SceneBuilder scene_builder_;
  std::vector<std::string> opened_urls_;
  std::string notice_;
  double notice_until_ = 0;
  std::function<bool(const std::string&)> url_opener_;
  int url_failures_ = 0;
  std::string pending_scene_;
  std::string last_load_error_;
  std::string scene_lookup_error_;  // no scenes folder was found
  double physics_accumulator_ = 0;
  bool draw_requested_ = false;
  std::chrono::steady_clock::time_point last_frame_{};
  Engine* previous_ = nullptr;
};

// Shortcuts for the game's code.
inline Engine& engine() { return Engine::current(); }
inline Time& game_time() { return Engine::current().time(); }
inline float dt() { return Engine::current().time().dt(); }
inline Random& rng() { return Engine::current().random(); }
inline Input& input() { return Engine::current().input(); }
inline Screen& screen() { return Engine::current().screen(); }
inline PreferenceStore& prefs() { return Engine::current().prefs(); }
inline DataFolder& files() { return Engine::current().files(); }

}  // namespace kc
