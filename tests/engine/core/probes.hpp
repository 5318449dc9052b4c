#pragma once
// Small behaviours that record what the engine does to them.
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"

namespace kc::test {

std::vector<std::string>& probe_log();
void log_line(const std::string& s);

class Probe : public Behaviour {
 public:
  std::string label = "p";
  bool log_frames = false;  // also log the per-frame callbacks
  int counter = 0;
  float speed = 1.5f;
  Vec3 offset{0};
  Quat turn{1, 0, 0, 0};
  Color tint{1, 1, 1, 1};
  Ref<Object> other;
  Ref<Transform> other_trans;
  Ref<Probe> peer;
  std::vector<Ref<Object>> list;
  std::vector<int> numbers;
  std::string remove_on_update;  // path of an object this probe removes in its first update

  void awake() override;
  void on_enable() override;
  void start() override;
  void fixed_update() override;
  void update() override;
  void late_update() override;
  void on_disable() override;
  void on_destroy() override;

  void Bump() { ++counter; }
  void Add(int n) { counter += n; }
  void Say(std::string s) { log_line(label + ":say " + s); }
  void Flag(bool b) { log_line(label + ":flag " + (b ? "true" : "false")); }
  int Get_Counter() { return counter; }
  void Mix(bool flip, int n, std::string s, Vec3 at) {
    log_line(label + ":mix " + (flip ? "true " : "false ") + std::to_string(n) + " " + s + " " + std::to_string(at.y));
  }
  float Sum(float a, float b) { return a + b; }
};

// Starts one routine of every wait kind in its start().
class Routine_Probe : public Behaviour {
 public:
  bool run_all = true;
  void start() override;
  void fixed_update() override;
  void update() override;
  void late_update() override;

  Routine Each_Frame();
  Routine After_Seconds(double s);
  Routine Each_Step();
  Routine End_Of_Frame();
  Routine Until_Counter();
  Routine Parent();
  Routine Child();
  int counter = 0;
};

}  // namespace kc::test
