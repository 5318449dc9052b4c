#pragma once
// An engine-wide part with a share of every frame: the window, the renderer,
// sound. Headless runs and tests add only what they need.

namespace kc {

class Engine;
class Scene;

class EngineModule {
 public:
  virtual ~EngineModule() = default;
  // Before input is sampled: poll events, feed input.
  virtual void begin_frame(Engine&) {}
  virtual void scene_loaded(Engine&, Scene&) {}
  // After input is sampled, before the frame's behaviours: UI pointer events.
  virtual void after_input(Engine&, Scene&) {}
  // The draw phase; `needed` is false in a headless frame nobody looks at.
  virtual void draw(Engine&, Scene&, bool needed) {}
  virtual void end_frame(Engine&) {}
};

}  // namespace kc
