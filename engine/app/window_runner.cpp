#include "engine/app/window_runner.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/app/app.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/render_module.hpp"

namespace kc {

Vec2 window_to_screen(Vec2 p, int ww, int wh, int dw, int dh) {
  const float sx = ww > 0 ? static_cast<float>(dw) / ww : 1.0f;
  const float sy = wh > 0 ? static_cast<float>(dh) / wh : 1.0f;
  // The pixel centre under the pointer, with y counted from the bottom.
  return Vec2((p.x + 0.5f) * sx, static_cast<float>(dh) - (p.y + 0.5f) * sy);
}

void oriented_size(bool landscape, int& w, int& h) {
  if ((w > h) != landscape && w != h) std::swap(w, h);
}

WindowModule::WindowModule(std::unique_ptr<Window> window, RenderModule* render)
    : window_(std::move(window)), render_(render) {}

Vec2 WindowModule::to_screen(int x, int y) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_->sdl_window(), &ww, &wh);
  return window_to_screen(Vec2(static_cast<float>(x), static_cast<float>(y)), ww, wh, window_->drawable_width(),
                          window_->drawable_height());
}

void WindowModule::sync_screen(Engine& engine) {
  const int w = window_->drawable_width(), h = window_->drawable_height();
  if (w > 0 && h > 0) {
    engine.screen().width = w;
    engine.screen().height = h;
  }
  if (render_) render_->set_window_size(engine.screen().width, engine.screen().height);
}

void WindowModule::scene_loaded(Engine& engine, Scene& scene) {
  // A landscape scene turns the window; a portrait one turns it back.
  int w = 0, h = 0;
  SDL_GetWindowSize(window_->sdl_window(), &w, &h);
  int nw = w, nh = h;
  oriented_size(scene.landscape(), nw, nh);
  if (nw != w || nh != h) SDL_SetWindowSize(window_->sdl_window(), nw, nh);
  mouse_.cancel();
  mouse_.frame();
  fingers_.clear();
  sync_screen(engine);
}

int WindowModule::finger_for(long long sdl_finger, bool allocate) {
  auto it = fingers_.find(sdl_finger);
  if (it != fingers_.end()) return it->second;
  if (!allocate) return -1;
  // The lowest id no finger holds, as phones number touches.
  int id = 0;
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
      if (const char* name = SDL_GetKeyName(ev.key.keysym.sym); name && *name)
        in.feed_key(name, ev.type == SDL_KEYDOWN);
      break;
    default:
      break;
  }
}

void WindowModule::begin_frame(Engine& engine) {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) handle(engine, ev);
  for (const FingerFeed& f : mouse_.frame()) engine.input().feed_touch(f.finger_id, f.phase, f.position);
  sync_screen(engine);
}

int run_window(Engine& engine, const AppOptions& o) {
  WindowSettings ws;
  ws.width = o.screen_w;
  ws.height = o.screen_h;
  ws.vsync = false;  // paced below to the game's frame rate
  std::string error;
  auto window = Window::create(ws, &error);
  if (!window) {
    std::fprintf(stderr, "no window: %s (try --headless)\n", error.c_str());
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
  wm->sync_screen(engine);
  if (!engine.load_scene_now(o.scene, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  using clock = std::chrono::steady_clock;
  auto next = clock::now();
  while (!wm->quit_requested()) {
    engine.frame();
    wm->window().swap();
    const int rate = engine.time().target_frame_rate > 0 ? engine.time().target_frame_rate : 60;
    next += std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / rate));
    const auto now = clock::now();
    if (next > now) std::this_thread::sleep_until(next);
    else if (now - next > std::chrono::milliseconds(100)) next = now;  // fell behind: do not rush to catch up
  }
  return 0;
}

}  // namespace kc
