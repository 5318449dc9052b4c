#pragma once
// The base of the game's behaviours: callbacks at fixed moments of the frame,
// routines and delayed calls owned by the behaviour.
#include <functional>
#include <string_view>

#include "engine/core/collision.hpp"
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"

namespace kc {

class Behaviour : public Component {
 public:
  bool is_behaviour() const override { return true; }

  // Callbacks, in the order a behaviour first meets them.
  virtual void awake() {}          // on creation, once, when first active
  virtual void on_enable() {}
  virtual void start() {}          // before its first frame
  virtual void fixed_update() {}   // once per physics step
  virtual void update() {}         // once per frame
  virtual void late_update() {}    // after all updates of the frame
  virtual void on_disable() {}
  virtual void on_destroy() {}

  virtual void on_collision_enter(const Collision&) {}
  virtual void on_collision_stay(const Collision&) {}
  virtual void on_collision_exit(const Collision&) {}
  virtual void on_trigger_enter(Object&) {}
  virtual void on_trigger_stay(Object&) {}
  virtual void on_trigger_exit(Object&) {}

  // Routines run at once up to their first wait; they end with the behaviour,
  // its removal, or its object being switched off.
  RoutineHandle start_routine(Routine r);
  void stop_all_routines();

  // Calls fn (or a public operation of this behaviour by name) after `delay`
  // seconds of game time, in the frame's update phase.
  void invoke(std::function<void()> fn, float delay);
  void invoke(std::string_view operation, float delay);
  void cancel_invokes();

  bool started() const { return started_; }

 protected:
  void on_attach() override;
  void on_activate() override;
  void on_deactivate() override;
  void on_detach() override;

 private:
  friend class Scene;
  bool awoken_ = false;
  bool started_ = false;
  bool start_queued_ = false;
};

}  // namespace kc
