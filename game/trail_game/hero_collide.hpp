#pragma once
// A craft's contacts decide its try: its target completes the mission,
// anything else is a crash that winds the try back. Contacts count only
// from 1.5 seconds after the craft started, and only the first one.
#include <vector>

#include "engine/core/behaviour.hpp"

namespace kc::game {

class Record_And_Replay;
class Ship_Ctrl;
class Trail_Ctrl;

class Hero_Collide : public Behaviour {
 public:
  Ref<Record_And_Replay> m_Record_And_Replay;
  Ref<Trail_Ctrl> m_Trail_Ctrl;
  bool is_hero = false;
  bool is_hit_sth = false;
  int stuck_step_num_rem = 0;
  Ref<Ship_Ctrl> m_Ship_Ctrl;
  std::vector<Ref<Object>> my_target_objs;

  static constexpr float kGrace = 1.5f;

  void start() override;
  void on_collision_enter(const Collision& c) override;
  void on_trigger_enter(Object& other) override;

  void Become_Hero() { is_hero = true; }
  void Contact_Begins(Object& other);
  Routine Do_Hit_Target(Ref<Object> target);
  Routine Do_Is_Dead();
};

}  // namespace kc::game
