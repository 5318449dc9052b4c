#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context. Frame pacing
// (vsync, target frame rate) is the caller's choice.
#include <memory>
#include <string>

struct SDL_Window;

namespace kc {

struct WindowSettings {
  std::string title = "Keycube";
  int width = 540;   // portrait by default
  int height = 960;
  bool resizable = true;
  bool vsync = true;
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

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  unsigned context_id_ = 0;
  bool owns_video_ = false;
};

}  // namespace kc
