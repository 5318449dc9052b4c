#pragma once
// Small behaviours for the scene physics tests: they record the contact
// callbacks they receive and move things the way game code does.
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/reflection.hpp"

namespace kc::test {

// "label:kind:other" per callback, kinds enter/stay/exit and
// trigger_enter/trigger_stay/trigger_exit.
std::vector<std::string>& contact_log();

class Contact_Log : public Behaviour {
 public:
  std::string label = "c";
  bool remove_other_on_enter = false;  // the handler removes what it meets

  void on_collision_enter(const Collision& c) override;
  void on_collision_stay(const Collision& c) override;
  void on_collision_exit(const Collision& c) override;
  void on_trigger_enter(Object& o) override;
  void on_trigger_stay(Object& o) override;
  void on_trigger_exit(Object& o) override;

  // What the last collision callback was told, and the last enter.
  Collision last, entered;

 private:
  void log(const char* kind, const Object* other);
};

// Moves its object by `velocity` (metres per second) every physics step.
class Step_Mover : public Behaviour {
 public:
  Vec3 velocity{0};
  void fixed_update() override;
};

}  // namespace kc::test
