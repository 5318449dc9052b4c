/*
 * Turns the component hooks into a behaviour's callbacks and hands its routines, delayed calls and
 * pending start to the scene. The first activation runs awake and on_enable, then queues start;
 * once start is queued, later activations run on_enable alone.
 */
#include "engine/core/behaviour.hpp"

#include <cstdio>

#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"

namespace kc {

void Behaviour::on_attach() {}

void Behaviour::on_activate() {
  if (!awoken_) {
    awoken_ = true;
    awake();
    if (!is_active_and_enabled()) return;  // awake switched it off again
  }
  on_enable();
  if (!started_ && !start_queued_ && is_active_and_enabled()) {
    start_queued_ = true;
    scene().queue_start(*this);
  }
}

void Behaviour::on_deactivate() {
  on_disable();
  // Switching off only the behaviour leaves its routines running; an inactive object or a removal
  // ends them.
  if (!object().active_in_hierarchy() || pending_removal()) scene().routines().stop_all_of(this);
}

void Behaviour::on_detach() {
  // A behaviour that was never active gets no on_destroy, just as it got no awake.
  if (awoken_) on_destroy();
  scene().routines().stop_all_of(this);
  cancel_invokes();
}

RoutineHandle Behaviour::start_routine(Routine r) {
  if (!object().active_in_hierarchy() || pending_removal()) {
    std::fprintf(stderr, "%s on %s: a routine cannot start while the object is inactive\n",
                 class_name().c_str(), object().path().c_str());
    return {};
  }
  return scene().routines().start(*this, std::move(r));
}

void Behaviour::stop_all_routines() { scene().routines().stop_all_of(this); }

void Behaviour::invoke(std::function<void()> fn, float delay) { scene().add_invoke(*this, std::move(fn), delay); }

void Behaviour::invoke(std::string_view operation, float delay) {
  const OpInfo* op = class_info() ? class_info()->op(operation) : nullptr;
  if (!op) {
    std::fprintf(stderr, "%s has no operation %.*s to call later\n", class_name().c_str(),
                 static_cast<int>(operation.size()), operation.data());
    return;
  }
  // The name is resolved now, so an unknown one is reported at once. The call holds this, which is
  // why on_detach cancels pending calls.
  invoke([this, op] { op->call(*this, nullptr, nullptr); }, delay);
}

void Behaviour::cancel_invokes() { scene().cancel_invokes(*this); }

}  // namespace kc
