/*
 * Writes each contact callback as one line into a log shared by all probes, so a test can read the
 * order of calls across objects, and moves an object by a fixed velocity.
 */
#include "tests/engine/physics/physics_probes.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"

namespace kc::test {

std::vector<std::string>& contact_log() {
  // One list serves the whole process, so a test must clear it before its run or it sees lines
  // from earlier ones.
  static std::vector<std::string> log;
  return log;
}

void Contact_Log::log(const char* kind, const Object* other) {
  contact_log().push_back(label + ":" + kind + ":" + (other ? other->name() : std::string("?")));
}

void Contact_Log::on_collision_enter(const Collision& c) {
  last = entered = c;
  // Logging comes before the removal, while the other object's name can still be read.
  log("enter", c.other.get());
  if (remove_other_on_enter && c.other) scene().remove(*c.other);
}
void Contact_Log::on_collision_stay(const Collision& c) {
  last = c;
  log("stay", c.other.get());
}
void Contact_Log::on_collision_exit(const Collision& c) {
  last = c;
  log("exit", c.other.get());
}
void Contact_Log::on_trigger_enter(Object& o) {
  log("trigger_enter", &o);
  if (remove_other_on_enter) scene().remove(o);
}
void Contact_Log::on_trigger_stay(Object& o) { log("trigger_stay", &o); }
void Contact_Log::on_trigger_exit(Object& o) { log("trigger_exit", &o); }

// Scaled by the fixed step: a velocity of 5 with a 0.02 s step moves 0.1.
void Step_Mover::fixed_update() { transform().translate(velocity * game_time().fixed_delta_time, Space::World); }

KC_REFLECT(Contact_Log) {
  c.field("label", &Contact_Log::label).field("remove_other_on_enter", &Contact_Log::remove_other_on_enter);
}

KC_REFLECT(Step_Mover) { c.field("velocity", &Step_Mover::velocity); }

}  // namespace kc::test
