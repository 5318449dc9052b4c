/*
 * Runs the game frame by frame and owns what a frame needs: the clocks, input, preferences,
 * modules and the current scene. A frame scales the elapsed time, gives modules their turn, steps
 * physics in fixed slices, then updates and draws. Scene changes asked for through load_scene()
 * wait in pending_scene_ until the frame's end, when the replacement is built in full before it
 * takes over. Constructing an engine makes it the one current() returns, and destroying it brings
 * back the one before.
 */
#include "engine/core/engine.hpp"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/core/services.hpp"
#include "engine/io/data_locations.hpp"

namespace kc {

namespace {
// Each engine remembers its predecessor in previous_, so nested engines must be destroyed in
// reverse order of creation.
Engine* g_current = nullptr;

std::filesystem::path make_temp_dir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "keycube-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return std::filesystem::temp_directory_path() / "keycube-data";
  return tmpl;
}

// The name becomes part of a file path. With no slashes, no leading dot and no "..", it stays a
// plain file name: "level-1.b" passes, "a/b" and "a..b" do not.
bool is_scene_name(const std::string& n) {
  if (n.empty() || n.size() > 64 || n[0] == '.') return false;
  for (char c : n)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
  return n.find("..") == std::string::npos;
}
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)), random_(options_.seed) {
  previous_ = g_current;
  g_current = this;
  screen_.width = options_.screen_width;
  screen_.height = options_.screen_height;
  std::filesystem::path root = options_.data_dir;
  if (root.empty()) {
    temp_dir_ = make_temp_dir();
    root = temp_dir_;
  }
  files_ = std::make_unique<DataFolder>(root);
  files_->remove_stale_temporaries();
  std::string err;
  std::filesystem::path moved;
  if (!prefs_.open_or_repair(root / "prefs.sqlite", &err, &moved))
    std::fprintf(stderr, "preference store could not open (%s): progress is not kept\n", err.c_str());
  if (!moved.empty()) {
    std::fprintf(stderr, "the preference store was damaged; kept as %s, starting afresh\n", moved.c_str());
    post_notice("存档已损坏，旧档已另存，进度从头开始");
  }
  if (options_.scene_dirs.empty()) {
    DataLocation found = locate_data(DataKind::Scenes);
    if (found.dir) options_.scene_dirs.push_back(*found.dir);
    else scene_lookup_error_ = found.error;
  }
  last_frame_ = std::chrono::steady_clock::now();
}

void Engine::post_notice(std::string text, double seconds) {
  notice_ = std::move(text);
  notice_until_ = time_.time + seconds;
}

const std::string* Engine::notice() const {
  return !notice_.empty() && time_.time < notice_until_ ? &notice_ : nullptr;
}

Engine::~Engine() {
  // The scene and modules go while the preferences are open and this engine is still current, so
  // their teardown can use both; the last writes are then committed before the store closes.
  scene_.reset();
  modules_.clear();
  prefs_.commit();
  prefs_.close();
  if (!temp_dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(temp_dir_, ec);
  }
  g_current = previous_;
}

Engine& Engine::current() {
  if (!g_current) {
    std::fprintf(stderr, "no engine is running\n");
    std::abort();
  }
  return *g_current;
}

bool Engine::has_current() { return g_current != nullptr; }

std::optional<std::filesystem::path> Engine::find_scene_file(const std::string& name) const {
  if (!is_scene_name(name)) return std::nullopt;
  for (auto& dir : options_.scene_dirs) {
    auto p = dir / (name + ".json");
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

void Engine::apply_screen_for(const Scene& s) {
  // A scene that asks for landscape turns the screen; the others keep the given one.
  int a = std::min(options_.screen_width, options_.screen_height);
  // Given 720 by 1280, a landscape scene gets 1280 by 720; given 1280 by 720, neither kind of
  // scene changes it.
  int b = std::max(options_.screen_width, options_.screen_height);
  screen_.width = s.landscape() ? b : options_.screen_width;
  screen_.height = s.landscape() ? a : options_.screen_height;
}

bool Engine::load_scene_now(const std::string& name, std::string* error) {
  auto fail = [&](const std::string& msg) {
    last_load_error_ = msg;
    if (error) *error = msg;
    return false;
  };
  auto file = find_scene_file(name);
  if (!file && !scene_lookup_error_.empty()) return fail("scene \"" + name + "\" not found: " + scene_lookup_error_);
  if (!file) return fail("scene \"" + name + "\" not found (no " + name + ".json in the scenes folder)");
  if (!scene_builder_) return fail("this engine builds no scenes from files (no scene builder was installed)");
  std::string err;
  // Build the new scene completely before the old one goes: a broken
  // description leaves the running scene as it was.
  auto fresh = scene_builder_(*this, *file, name, &err);
  if (!fresh) return fail(err);
  input_.clear();
  scene_.reset();
  scene_ = std::move(fresh);
  // Time left over from the old scene must not cause physics steps in the new one.
  physics_accumulator_ = 0;
  apply_screen_for(*scene_);
  // Sounds requested during activation survive the modules' scene_loaded: AudioModule halts
  // channels there but leaves the sources' request lists for its next end_frame.
  scene_->activate_loaded();
  for (auto& m : modules_) m->scene_loaded(*this, *scene_);
  last_load_error_.clear();
  // A scene change is where a frame's few extra milliseconds do not show:
  // fold the preference log now, and the next commit starts it afresh.
  prefs_.request_checkpoint();
  return true;
}

// Only notes the name, so the running scene is not destroyed under its own callbacks. A later call
// in the same frame replaces it.
void Engine::load_scene(const std::string& name) { pending_scene_ = name; }

bool Engine::open_url(const std::string& url) {
  bool ok = true;
  if (!is_openable_url(url)) {
    std::fprintf(stderr, "refused to open a non-web address: %s\n", url.c_str());
    ok = false;
  } else {
    // Recorded before the launch, so the list also holds addresses whose opener failed. A headless
    // engine without url_opener_ launches nothing and still returns true.
    opened_urls_.push_back(url);
    if (url_opener_) {
      ok = url_opener_(url);
    } else if (!options_.headless && launch_url_opener(url) < 0) {
      std::fprintf(stderr, "could not start xdg-open\n");
      ok = false;
    }
  }
  if (!ok) ++url_failures_;
  return ok;
}

void Engine::add_module(std::unique_ptr<EngineModule> m) { modules_.push_back(std::move(m)); }

float Engine::next_frame_dt() {
  auto now = std::chrono::steady_clock::now();
  float measured = std::chrono::duration<float>(now - last_frame_).count();
  last_frame_ = now;
  if (options_.frame_dt > 0) return options_.frame_dt;
  // Real time, capped so a stall does not become one giant step.
  return std::clamp(measured, 0.0001f, 1.0f / 3.0f);
}

void Engine::frame() {
  float dt = next_frame_dt() * time_.time_scale;
  time_.delta_time = dt;
  ++clock_.frame;
  time_.frame_count = clock_.frame;
  time_.time += dt;
  clock_.time = time_.time;

  for (auto& m : modules_) m->begin_frame(*this);
  input_.sample(dt);
  if (scene_) {
    Scene& s = *scene_;
    for (auto& m : modules_) m->after_input(*this, s);
    s.run_starts();
    physics_accumulator_ += dt;
    int steps = 0;
    const double fixed = time_.fixed_delta_time;
    // With a fixed step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over, so the next
    // such frame runs three. The 1e-9 keeps rounding from delaying a step that is due.
    while (fixed > 0 && physics_accumulator_ + 1e-9 >= fixed) {
      physics_accumulator_ -= fixed;
      if (++steps > kMaxPhysicsStepsPerFrame) {
        physics_accumulator_ = 0;  // drop what a stall left behind
        break;
      }
      time_.in_fixed_step = true;
      time_.fixed_time += fixed;
      s.run_fixed_update();
      s.run_physics_services(static_cast<float>(fixed));
      ++clock_.step;
      s.routines().resume_physics();
      time_.in_fixed_step = false;
    }
    s.run_update();
    s.routines().resume_update();
    s.run_invokes();
    s.run_late_update();
    bool needed = draw_requested_ || options_.draw_every_frame || !options_.headless;
    for (auto& m : modules_) m->draw(*this, s, needed);
    draw_requested_ = false;
    ++clock_.eof_pass;
    s.routines().resume_end_of_frame();
    s.flush_removals();
  }
  prefs_.commit();
  // Preferences a module changes here, such as the mute key's, are committed in the next frame or
  // by the destructor.
  for (auto& m : modules_) m->end_frame(*this);
  url_failures_ += reap_children();
  if (!pending_scene_.empty()) {
    std::string name = std::move(pending_scene_);
    // Cleared before loading, so a load_scene() call made while the new scene activates stays
    // pending for the next frame.
    pending_scene_.clear();
    std::string err;
    if (!load_scene_now(name, &err)) std::fprintf(stderr, "%s\n", err.c_str());
  }
}

}  // namespace kc
