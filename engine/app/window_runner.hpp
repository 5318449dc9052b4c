#pragma once
// The desktop loop: an SDL window, its events turned into the engine's
// input, a frame, a swap, and pacing to the target frame rate.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/window.hpp"
#include "engine/core/engine_module.hpp"
#include "engine/core/math.hpp"
#include "engine/input/mouse_touch_mapper.hpp"

union SDL_Event;

namespace kc {

class Engine;
class RenderModule;
class Scene;
struct AppOptions;

// Window coordinates (origin top left, window units) to screen pixels
// (origin bottom left, drawable pixels).
Vec2 window_to_screen(Vec2 window_point, int window_w, int window_h, int drawable_w, int drawable_h);
// A size turned to the orientation a scene asks for (landscape: wider than high).
void oriented_size(bool landscape, int& w, int& h);
// Whether a scene's load turns the window: the first scene does, and a scene
// of the other orientation than the last one; a reload or a scene of the
// same shape keeps the size the player gave the window.
bool turns_on_load(std::optional<bool> last_landscape, bool landscape);
// The size of a window turned to `landscape`: the size it last had in that
// shape (a player's 1600x900 for the landscape game), else its own turned.
void turned_size(bool landscape, const std::optional<WindowRect>& last_in_shape, int& w, int& h);
// The window's title for a scene: its game's name (the scene's own, else
// game_of_scene), then the program's.
std::string window_title(const Scene& scene);

// Where a window of the wanted size goes: shrunk (its shape kept) to fit the
// display's usable area, around the centre it has now, and moved no further
// than needed to lie wholly on that area.
WindowRect place_window(const WindowRect& now, int want_w, int want_h, const WindowRect& usable);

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

  // F11: desktop fullscreen and back; the screen follows the new size.
  void toggle_fullscreen(Engine& engine);
  // Where the window last stood windowed (what a restart restores).
  WindowRect windowed_placement() const;
  // Puts the window where a stored placement says, and learns over the
  // first frames how the desktop reports that place.
  void restore(const WindowRect& r);

 private:
  Vec2 to_screen(int x, int y) const;
  void turn_for(const Scene& scene);
  void settle_position();
  WindowRect settable(WindowRect reported) const;
  int finger_for(long long sdl_finger, bool allocate);

  std::unique_ptr<Window> window_;
  RenderModule* render_ = nullptr;
  MouseTouchMapper mouse_;
  std::map<long long, int> fingers_;  // SDL finger id to ours
  bool quit_ = false;
  WindowRect windowed_;  // taken on going fullscreen
  std::optional<bool> last_landscape_;  // orientation of the last scene loaded
  std::optional<WindowRect> size_in_shape_[2];  // last size as portrait [0], landscape [1]
  static constexpr int kSettleFrames = 30;
  std::optional<WindowRect> settle_target_;
  int settle_frames_ = 0;
  int offset_x_ = 0, offset_y_ = 0;  // reported position to the one to ask for
};

// The message for a window that cannot open, naming the ways to run without one.
void report_no_window(const std::string& why);
// The desktop loop run_app runs when there is a window; returns the exit code.
int run_window(Engine& engine, const AppOptions& options);

}  // namespace kc
