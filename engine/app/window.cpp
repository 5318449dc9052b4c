/*
 * Opens an SDL window with an OpenGL context and wraps the SDL calls made on it. create() tests
 * the environment, starts SDL video, tests the driver SDL picked, and then makes the window and
 * its context. It stops at the first step that fails, and the destructor of the partly built
 * Window undoes what was done. The id from gl_context_opened() is kept so that make_current() and
 * the destructor can tell the GL context code which context they mean.
 */
#include "engine/app/window.hpp"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/render/gl_context.hpp"

namespace kc {

namespace {

// A variable set to an empty string counts as not given.
bool given(const char* v) { return v && *v; }
bool is(const char* v, const char* name) { return v && std::strcmp(v, name) == 0; }
bool shows_nothing(const char* driver) { return is(driver, "offscreen") || is(driver, "dummy"); }

}  // namespace

std::string no_display_reason(const char* display, const char* wayland_display, const char* requested,
                              const char* chosen) {
  // Before SDL starts, chosen is null and this branch is skipped. With DISPLAY set to ":9", no
  // driver requested and "offscreen" chosen, the message blames the display; with a driver
  // requested, it blames the driver.
  if (shows_nothing(chosen)) {
    // SDL falls back to its offscreen driver by itself when the display named cannot be reached.
    if (!given(requested) && given(display))
      return std::string("the display \"") + display + "\" cannot be opened (SDL fell back to \"" + chosen +
             "\", which shows no window)";
    return std::string("SDL's video driver \"") + chosen + "\" shows no window";
  }
  if (shows_nothing(requested)) return std::string("SDL_VIDEODRIVER=") + requested + " shows no window";
  // Another real driver asked for by name (kmsdrm, ...) needs neither variable.
  const bool desktop_driver = !given(requested) || is(requested, "x11") || is(requested, "wayland");
  if (desktop_driver && !given(display) && !given(wayland_display)) return "there is no display (DISPLAY and WAYLAND_DISPLAY are unset)";
  return {};
}

std::unique_ptr<Window> Window::create(const WindowSettings& s, std::string* error) {
  // Reads SDL_GetError() at once, so it has to be called straight after the SDL call that failed.
  // The text is taken before a partly built Window is destroyed, so the cleanup cannot overwrite
  // it.
  auto fail = [&](const char* what) -> std::unique_ptr<Window> {
    if (error) *error = std::string(what) + ": " + SDL_GetError();
    return nullptr;
  };
  auto no_display = [&](const std::string& why) -> std::unique_ptr<Window> {
    if (error) *error = why;
    return nullptr;
  };
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  // The first test passes no driver, so a plain lack of a display is reported without starting SDL
  // video.
  std::string why = no_display_reason(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), requested, nullptr);
  if (!why.empty()) return no_display(why);
  // Video that was already running belongs to someone else, and the destructor then leaves it
  // running.
  const bool had_video = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  if (!had_video && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video");
  // Made before the second test so that an early return also shuts down the video started above.
  // The constructor is private, which rules out make_unique.
  std::unique_ptr<Window> w(new Window());
  w->owns_video_ = !had_video;
  why = no_display_reason(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), requested,
                          SDL_GetCurrentVideoDriver());
  if (!why.empty()) return no_display(why);
  // SDL uses these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
  w->window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height,
                                flags);
  if (!w->window_) return fail("SDL_CreateWindow");
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) return fail("GL 3.3 core context");
  SDL_GL_MakeCurrent(w->window_, w->context_);
  w->context_id_ = gl_context_opened();
  w->set_vsync(s.vsync);
  return w;
}

// Takes things down in the reverse order of create(): context, window, then video. Handles are
// tested because create() may have stopped before making them, in which case the id is still 0.
Window::~Window() {
  gl_context_closed(context_id_);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (owns_video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::drawable_width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::drawable_height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

bool Window::set_vsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

void Window::set_title(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

// The GL context code is told of the switch only after SDL has made it, so a failure leaves its
// record as it was.
bool Window::make_current() {
  if (SDL_GL_MakeCurrent(window_, context_) != 0) return false;
  gl_context_made_current(context_id_);
  return true;
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

void Window::show() { SDL_ShowWindow(window_); }

WindowRect Window::placement() const {
  WindowRect r;
  SDL_GetWindowPosition(window_, &r.x, &r.y);
  SDL_GetWindowSize(window_, &r.width, &r.height);
  return r;
}

void Window::place(const WindowRect& r) {
  SDL_SetWindowSize(window_, r.width, r.height);
  SDL_SetWindowPosition(window_, r.x, r.y);
}

// A display whose bounds cannot be read is left out, and a failed count, which SDL reports as
// negative, gives an empty list.
std::vector<WindowRect> Window::displays() {
  std::vector<WindowRect> out;
  const int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(i, &b) == 0) out.push_back({b.x, b.y, b.w, b.h});
  }
  return out;
}

// SDL's desktop fullscreen flag includes the plain fullscreen bit, so this is true for either
// kind.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

bool Window::set_fullscreen(bool on) {
  return SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

}  // namespace kc
