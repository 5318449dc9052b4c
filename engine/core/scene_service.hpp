#pragma once
// Per-scene state of an engine part (the physics world, the drawing lists):
// made on first use, dropped with the scene.

namespace kc {

class SceneService {
 public:
  virtual ~SceneService() = default;
  // One fixed step of length dt, after the per-step callbacks.
  virtual void physics_step(float dt) {}
  // Lower runs first among services of one scene.
  virtual int order() const { return 0; }
};

}  // namespace kc
