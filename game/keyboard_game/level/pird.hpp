#pragma once
// A bird sent out after a roll: it strikes the heart it touches unless it is
// already being removed.
#include "engine/core/behaviour.hpp"
#include "engine/core/handle.hpp"

namespace kc::game {

class Pird_And_Heart_Manager;

class Pird : public Behaviour {
 public:
  Ref<Pird_And_Heart_Manager> m_Pird_And_Heart_Manager;
  bool is_des = false;

  void start() override;
  void on_collision_enter(const Collision& c) override;

  void Des();
  // Marks the bird as being removed: it can no longer strike, and it no
  // longer shoves what it meets (the next bird is sent out where the last
  // one may still be).
  void Spend();

 private:
  friend class Pird_And_Heart_Manager;
  Routine Do_Des();
};

}  // namespace kc::game
