#include "engine/app/window_runner.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/app/app.hpp"
#include "engine/app/console.hpp"
#include "engine/app/console_stdin.hpp"
#include "engine/app/game_titles.hpp"
#include "engine/app/scene_names.hpp"
#include "engine/app/window_placement.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/render_module.hpp"

namespace kc {

Vec2 window_to_screen(Vec2 p, int ww, int wh, int dw, int dh) {
  // With a 540 by 960 window drawn at 1080 by 1920 both scales are 2, so point (0, 0) becomes (1,
  // 1919). A window of zero size falls back to a scale of 1 rather than dividing by zero.
  const float sx = ww > 0 ? static_cast<float>(dw) / ww : 1.0f;
  const float sy = wh > 0 ? static_cast<float>(dh) / wh : 1.0f;
  // The pixel centre under the pointer, with y counted from the bottom.
  return Vec2((p.x + 0.5f) * sx, static_cast<float>(dh) - (p.y + 0.5f) * sy);
}

void oriented_size(bool landscape, int& w, int& h) {
  // A 540 by 960 size asked to be landscape becomes 960 by 540; a square is left alone.
  if ((w > h) != landscape && w != h) std::swap(w, h);
}

void turned_size(bool landscape, const std::optional<WindowRect>& last_in_shape, int& w, int& h) {
  if ((w > h) == landscape || w == h) return;
  if (last_in_shape && (last_in_shape->width > last_in_shape->height) == landscape) {
    w = last_in_shape->width;
    h = last_in_shape->height;
    return;
  }
  oriented_size(landscape, w, h);
}

WindowRect place_window(const WindowRect& now, int want_w, int want_h, const WindowRect& usable) {
  WindowRect r{0, 0, std::max(1, want_w), std::max(1, want_h)};
  if (usable.width > 0 && usable.height > 0) {
    const double f = std::min({1.0, static_cast<double>(usable.width) / r.width, static_cast<double>(usable.height) / r.height});
    r.width = std::max(1, static_cast<int>(r.width * f));
    r.height = std::max(1, static_cast<int>(r.height * f));
  }
  r.x = now.x + now.width / 2 - r.width / 2;
  r.y = now.y + now.height / 2 - r.height / 2;
  if (usable.width > 0 && usable.height > 0) {
    r.x = std::clamp(r.x, usable.x, usable.x + usable.width - r.width);
    r.y = std::clamp(r.y, usable.y, usable.y + usable.height - r.height);
  }
  return r;
}

namespace {

// Resizes and moves the window to `want_w` x `want_h` by place_window's rule.
void fit_window(SDL_Window* win, int want_w, int want_h) {
  WindowRect now, usable;
  SDL_GetWindowPosition(win, &now.x, &now.y);
  SDL_GetWindowSize(win, &now.width, &now.height);
  SDL_Rect b;
  const int display = SDL_GetWindowDisplayIndex(win);
  if (display >= 0 && SDL_GetDisplayUsableBounds(display, &b) == 0) usable = {b.x, b.y, b.w, b.h};
  const WindowRect r = place_window(now, want_w, want_h, usable);
  if (r.width != now.width || r.height != now.height) SDL_SetWindowSize(win, r.width, r.height);
  if (r.x != now.x || r.y != now.y) SDL_SetWindowPosition(win, r.x, r.y);
}

}  // namespace

WindowModule::WindowModule(std::unique_ptr<Window> window, RenderModule* render)
    : window_(std::move(window)), render_(render) {
  // The asked-for size may be taller than the display: keep its shape, fit it.
  if (SDL_Window* win = window_ ? window_->sdl_window() : nullptr) {
    int w = 0, h = 0;
    SDL_GetWindowSize(win, &w, &h);
    fit_window(win, w, h);
  }
}

Vec2 WindowModule::to_screen(int x, int y) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_->sdl_window(), &ww, &wh);
  return window_to_screen(Vec2(static_cast<float>(x), static_cast<float>(y)), ww, wh, window_->drawable_width(),
                          window_->drawable_height());
}

void WindowModule::sync_screen(Engine& engine) {
  const int w = window_->drawable_width(), h = window_->drawable_height();
  // A zero size keeps the last good one, so the screen never gets an empty area from here.
  if (w > 0 && h > 0) {
    engine.screen().width = w;
    engine.screen().height = h;
  }
  if (render_) render_->set_window_size(engine.screen().width, engine.screen().height);
}

std::string window_title(const Scene& scene) {
  const std::string game = scene.game().empty() ? game_of_scene(scene.name()) : scene.game();
  return game.empty() ? std::string("Keycube") : game + " - Keycube";
}

bool turns_on_load(std::optional<bool> last_landscape, bool landscape) {
  return !last_landscape || *last_landscape != landscape;
}

void WindowModule::turn_for(const Scene& scene) {
  // A fullscreen window keeps the display's shape; the layout scales to it.
  if (window_->fullscreen()) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_->sdl_window(), &w, &h);
  // The size it leaves is the one to come back to in that shape.
  if (w != h) size_in_shape_[w > h] = WindowRect{0, 0, w, h};
  int nw = w, nh = h;
  turned_size(scene.landscape(), size_in_shape_[scene.landscape()], nw, nh);
  // Turned about its centre, and kept on the display.
  if (nw != w || nh != h) fit_window(window_->sdl_window(), nw, nh);
}

void WindowModule::toggle_fullscreen(Engine& engine) {
  const bool on = !window_->fullscreen();
  if (on) windowed_ = settable(window_->placement());
  if (!window_->set_fullscreen(on)) {
    std::fprintf(stderr, "fullscreen: %s\n", SDL_GetError());
    return;
  }
  if (!on) {
    // Back where it stood: not every desktop restores the windowed size itself.
    window_->place(windowed_);
    if (engine.scene()) turn_for(*engine.scene());
  }
  mouse_.cancel();
  sync_screen(engine);
}

WindowRect WindowModule::windowed_placement() const {
  return window_->fullscreen() ? windowed_ : settable(window_->placement());
}

void WindowModule::scene_loaded(Engine& engine, Scene& scene) {
  // A landscape scene turns the window; a portrait one turns it back.
  if (turns_on_load(last_landscape_, scene.landscape())) turn_for(scene);
  last_landscape_ = scene.landscape();
  window_->set_title(window_title(scene));
  mouse_.cancel();
  mouse_.frame();
  fingers_.clear();
  sync_screen(engine);
}

int WindowModule::finger_for(long long sdl_finger, bool allocate) {
  auto it = fingers_.find(sdl_finger);
  if (it != fingers_.end()) return it->second;
  // Motion or release of an unknown finger gives -1, and the caller drops the event.
  if (!allocate) return -1;
  // The lowest id no finger holds, as phones number touches.
  int id = 0;
  // If ids 0 and 1 are held and 0 lifts, the next finger gets 0 again.
  auto taken = [&](int n) {
    for (auto& [k, v] : fingers_)
      if (v == n) return true;
    return false;
  };
  while (taken(id)) ++id;
  fingers_[sdl_finger] = id;
  return id;
}

namespace {
// SDL numbers the middle button 2 and the right 3, while here right is 1 and middle 2. Further
// buttons are shifted by 3 to stay clear of those.
int mouse_button_index(Uint8 b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : 3 + b; }
}  // namespace

void WindowModule::handle(Engine& engine, const SDL_Event& ev) {
  Input& in = engine.input();
  switch (ev.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED) sync_screen(engine);
      if (ev.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      break;
    case SDL_MOUSEMOTION: {
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;  // a real touch already came as a finger
      const Vec2 p = to_screen(ev.motion.x, ev.motion.y);
      in.feed_pointer(p);
      mouse_.motion(p);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID) break;
      const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      const Vec2 p = to_screen(ev.button.x, ev.button.y);
      in.feed_pointer(p);
      in.feed_button(mouse_button_index(ev.button.button), down);
      if (!fingers_.empty()) break;  // fingers on the screen: the mouse stands aside
      if (ev.button.button == SDL_BUTTON_LEFT) mouse_.left_button(down, p);
      else if (ev.button.button == SDL_BUTTON_RIGHT) mouse_.right_button(down, p);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
      float notches = static_cast<float>(ev.wheel.y);
      if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      in.feed_scroll(notches);
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      if (fingers_.empty()) mouse_.wheel(notches, to_screen(x, y));
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // the mouse is handled as a mouse
      if (ev.type == SDL_FINGERDOWN && mouse_.busy()) {
        mouse_.cancel();
        for (const FingerFeed& f : mouse_.frame()) in.feed_touch(f.finger_id, f.phase, f.position);
      }
      const int id = finger_for(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
      if (id < 0) break;
      const Vec2 p(ev.tfinger.x * engine.screen().width, (1.0f - ev.tfinger.y) * engine.screen().height);
      const TouchPhase phase = ev.type == SDL_FINGERDOWN   ? TouchPhase::Began
                               : ev.type == SDL_FINGERUP ? TouchPhase::Ended
                                                         : TouchPhase::Moved;
      in.feed_touch(id, phase, p);
      if (ev.type == SDL_FINGERUP) fingers_.erase(ev.tfinger.fingerId);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (ev.key.repeat) break;
      if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_F11) toggle_fullscreen(engine);
      if (const char* name = SDL_GetKeyName(ev.key.keysym.sym); name && *name)
        in.feed_key(name, ev.type == SDL_KEYDOWN);
      break;
    default:
      break;
  }
}

void WindowModule::restore(const WindowRect& r) {
  window_->place(r);
  settle_target_ = r;
  settle_frames_ = 0;
}

void WindowModule::settle_position() {
  // Desktops differ in whether a position is the window's frame or its
  // inside, and may report it one way and take it the other. Once the
  // window manager has framed the restored window, the difference between
  // the place asked for and the place reported is what the next save adds
  // back, so the place does not creep by a title bar at every start.
  if (!settle_target_ || ++settle_frames_ < kSettleFrames) return;
  const WindowRect now = window_->placement();
  offset_x_ = settle_target_->x - now.x;
  offset_y_ = settle_target_->y - now.y;
  settle_target_.reset();
}

WindowRect WindowModule::settable(WindowRect reported) const {
  reported.x += offset_x_;
  reported.y += offset_y_;
  return reported;
}

void WindowModule::begin_frame(Engine& engine) {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) handle(engine, ev);
  settle_position();
  for (const FingerFeed& f : mouse_.frame()) engine.input().feed_touch(f.finger_id, f.phase, f.position);
  sync_screen(engine);
}

namespace {

// Frames at the game's rate: run, show, then wait for the frame's turn.
class PacedFrames {
 public:
  PacedFrames(Engine& engine, WindowModule& window) : engine_(engine), window_(window), next_(clock::now()) {}

  void frame() {
    engine_.frame();
    window_.window().swap();
    const int rate = engine_.time().target_frame_rate > 0 ? engine_.time().target_frame_rate : 60;
    next_ += std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / rate));
    const auto now = clock::now();
    if (next_ > now) std::this_thread::sleep_until(next_);
    else if (now - next_ > std::chrono::milliseconds(100)) next_ = now;  // fell behind: do not rush to catch up
  }

 private:
  using clock = std::chrono::steady_clock;
  Engine& engine_;
  WindowModule& window_;
  clock::time_point next_;
};

}  // namespace

void report_no_window(const std::string& why) {
  std::fprintf(stderr,
               "keycube: cannot open a window: %s\n"
               "Run it with --headless (add --console to drive it by script), or under xvfb-run.\n",
               why.c_str());
}

int run_window(Engine& engine, const AppOptions& o) {
  WindowSettings ws;
  ws.width = o.screen_w;
  ws.height = o.screen_h;
  ws.vsync = false;  // paced below to the game's frame rate
  ws.hidden = true;
  std::string error;
  auto window = Window::create(ws, &error);
  if (!window) {
    report_no_window(error);
    return 1;
  }
  RenderModule* render = engine.module<RenderModule>();
  if (render && !render->init_current_context(&error)) {
    std::fprintf(stderr, "the window cannot draw: %s\n", error.c_str());
    render = nullptr;
  }
  auto module = std::make_unique<WindowModule>(std::move(window), render);
  WindowModule* wm = module.get();
  engine.add_module(std::move(module));
  // Where the player left it, unless the command line asks for a size.
  if (!o.screen_given)
    if (auto placed = load_window_placement(engine.files(), Window::displays())) wm->restore(*placed);
  wm->window().show();
  wm->sync_screen(engine);
  if (!load_named_scene(engine, o.scene, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  PacedFrames paced(engine, *wm);
  // With --console, commands are taken between frames on this thread, so the
  // game's code never runs anywhere else; a command that runs frames (step,
  // tap, run) runs them as the window does, in real time.
  std::unique_ptr<Console> console;
  LineReader lines(0);
  if (o.console) {
    console = std::make_unique<Console>(engine);
    console->set_frame_runner([&] {
      paced.frame();
      if (wm->quit_requested()) console->request_quit();
    });
  }
  while (!wm->quit_requested()) {
    if (console && !serve_waiting_lines(*console, lines, stdout)) break;
    paced.frame();
  }
  if (!save_window_placement(engine.files(), wm->windowed_placement(), &error))
    std::fprintf(stderr, "window placement not kept: %s\n", error.c_str());
  return 0;
}

}  // namespace kc
