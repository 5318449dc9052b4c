#pragma once
// An animation controller: named states made of key-framed tracks that drive
// the placement of the object or its children, or blend-shape weights, and
// transitions between states on named triggers or at a state's end.
#include <set>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/reflection.hpp"

namespace kc {

class Animator : public Behaviour {
 public:
  enum class Property { Position, Rotation, Scale, BlendShape };
  struct Key {
    float time;
    Vec3 value;
  };
  struct Track {
    std::string path;  // child path from this object ("" = itself)
    Property property = Property::Position;
    int blend_index = 0;
    std::vector<Key> keys;
  };
  struct State {
    std::string name;
    float duration = 1;
    bool loop = false;
    std::vector<Track> tracks;
  };
  struct Transition {
    std::string from;  // "" or "*" = any state
    std::string trigger;  // "" = when the state ends
    std::string to;
  };

  float speed = 1.0f;

  // {"states": [...], "transitions": [...], "default": "Idle"} (see animator.cpp).
  void set_controller(const Json& j);  // throws FieldError
  const Json& controller() const { return controller_; }

  void Set_Trigger(std::string name);
  void Reset_Trigger(std::string name);
  void Play(std::string state);
  const std::string& current_state() const { return current_; }
  bool is_in_state(const std::string& name) const { return current_ == name; }
  float normalized_time() const;

  void start() override;
  void update() override;

 private:
  const State* find_state(const std::string& name) const;
  void enter(const std::string& name);
  void apply(const State& s, float t);
  bool take_transition(bool at_end);

  Json controller_;
  std::vector<State> states_;
  std::vector<Transition> transitions_;
  std::string default_state_;
  std::string current_;
  float time_ = 0;
  std::set<std::string> triggers_;
};

}  // namespace kc
