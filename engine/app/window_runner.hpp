#pragma once
// The desktop loop: an SDL window, its events turned into the engine's
// input, a frame, a swap, and pacing to the target frame rate.
#include <map>
#include <memory>

#include "engine/app/window.hpp"
#include "engine/core/engine_module.hpp"
#include "engine/core/math.hpp"
#include "engine/input/mouse_touch_mapper.hpp"

union SDL_Event;

namespace kc {

class Engine;
class RenderModule;
struct AppOptions;

// Window coordinates (origin top left, window units) to screen pixels
// (origin bottom left, drawable pixels).
Vec2 window_to_screen(Vec2 window_point, int window_w, int window_h, int drawable_w, int drawable_h);
// A size turned to the orientation a scene asks for (landscape: wider than high).
void oriented_size(bool landscape, int& w, int& h);

class WindowModule : public EngineModule {
 public:
  WindowModule(std::unique_ptr<Window> window, RenderModule* render);

  void begin_frame(Engine& engine) override;
  void scene_loaded(Engine& engine, Scene& scene) override;

  // Screen and drawing surface follow the window's drawable size.
  void sync_screen(Engine& engine);
  void handle(Engine& engine, const SDL_Event& ev);
  bool quit_requested() const { return quit_; }
  Window& window() { return *window_; }

 private:
  Vec2 to_screen(int x, int y) const;
  int finger_for(long long sdl_finger, bool allocate);

  std::unique_ptr<Window> window_;
  RenderModule* render_ = nullptr;
  MouseTouchMapper mouse_;
  std::map<long long, int> fingers_;  // SDL finger id to ours
  bool quit_ = false;
};

// The desktop loop run_app runs when there is a window; returns the exit code.
int run_window(Engine& engine, const AppOptions& options);

}  // namespace kc
