#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context. Frame pacing
// (vsync, target frame rate) is the caller's choice.
#include <memory>
#include <string>
#include <vector>

#include "engine/app/window_placement.hpp"

struct SDL_Window;

namespace kc {

struct WindowSettings {
  std::string title = "Keycube";
  int width = 540;   // portrait by default
  int height = 960;
  bool resizable = true;
  bool vsync = true;
  // Created hidden, so it can be placed before the player sees it; show() then.
  bool hidden = false;
};

// Why no window could be seen, or empty when one can: SDL is on a driver
// that shows nothing (offscreen, dummy), or would look for X11 or Wayland
// with neither DISPLAY nor WAYLAND_DISPLAY set. `requested` is SDL_VIDEODRIVER,
// `chosen` the driver SDL started (null before it starts).
std::string no_display_reason(const char* display, const char* wayland_display, const char* requested,
                              const char* chosen);

class Window {
 public:
  // Null with `error` set when SDL video or the GL context cannot start.
  static std::unique_ptr<Window> create(const WindowSettings& settings, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdl_window() const { return window_; }
  // Size of the drawable area in pixels (differs from the window size on
  // high-density screens).
  int drawable_width() const;
  int drawable_height() const;
  bool set_vsync(bool on);
  void set_title(const std::string& title);
  bool make_current();
  void swap();
  void show();

  // Size and position in window units (the desktop's coordinates).
  WindowRect placement() const;
  void place(const WindowRect& r);
  // Every display's bounds, in the same coordinates.
  static std::vector<WindowRect> displays();
  // Desktop fullscreen: the window covers its display at the desktop's mode.
  bool fullscreen() const;
  bool set_fullscreen(bool on);

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  unsigned context_id_ = 0;
  bool owns_video_ = false;
};

}  // namespace kc
