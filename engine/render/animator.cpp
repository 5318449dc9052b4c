/*
 * Parses an animation controller from JSON and plays it with one current state, a clock and a set
 * of raised triggers. Each update first tries a triggered transition; failing that, it advances
 * the clock and writes the sampled tracks to transforms or blend-shape weights. States are linked
 * by name, so those names are checked when a controller is set. A state that does not loop holds
 * its last pose until something leaves it.
 */
#include "engine/render/animator.hpp"

#include "engine/core/engine.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace kc {

namespace {

Animator::Property property_from(const std::string& p, int& blend) {
  if (p == "position") return Animator::Property::Position;
  if (p == "rotation") return Animator::Property::Rotation;
  if (p == "scale") return Animator::Property::Scale;
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  // "blend:3" gives index 3.
  if (p.rfind("blend:", 0) == 0) {
    try {
      blend = std::stoi(p.substr(6));
    } catch (...) {
      throw FieldError("track property \"" + p + "\": blend:N needs a number");
    }
    return Animator::Property::BlendShape;
  }
  throw FieldError("track property \"" + p + "\" (position, rotation, scale, blend:N)");
}

// A bare number lands in x, the component a blend-shape track reads.
Vec3 read_value(const Json& j) {
  if (j.is_number()) return Vec3(j.get<float>(), 0, 0);
  Vec3 v;
  Codec<Vec3>::from_json(v, j, nullptr);
  return v;
}

std::string text(const Json& j, const char* key, const std::string& fallback = "") {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_string()) throw FieldError(std::string("\"") + key + "\" must be text");
  return j[key].get<std::string>();
}

}  // namespace

void Animator::set_controller(const Json& j) {
  if (!j.is_object()) throw FieldError("an animation controller is {\"states\": [...], \"transitions\": [...]}");
  std::vector<State> states;
  std::vector<Transition> transitions;
  for (const Json& sj : j.value("states", Json::array())) {
    State s;
    s.name = text(sj, "name");
    if (s.name.empty()) throw FieldError("every state needs a \"name\"");
    s.duration = sj.value("duration", 1.0f);
    // Written as a negation so that NaN is refused along with zero and negatives; the duration is
    // later used as a divisor.
    if (!(s.duration > 0)) throw FieldError("state " + s.name + ": duration must be above 0");
    s.loop = sj.value("loop", false);
    for (const Json& tj : sj.value("tracks", Json::array())) {
      Track t;
      t.path = text(tj, "path");
      t.property = property_from(text(tj, "property", "position"), t.blend_index);
      for (const Json& kj : tj.value("keys", Json::array())) {
        if (!kj.is_array() || kj.size() != 2 || !kj[0].is_number())
          throw FieldError("state " + s.name + ": a key is [time, value]");
        t.keys.push_back({kj[0].get<float>(), read_value(kj[1])});
      }
      // apply() reads the first and last key unchecked, so a track must have at least one.
      if (t.keys.empty()) throw FieldError("state " + s.name + ": a track needs keys");
      // A stable sort keeps keys of equal time in written order, so two keys at one time make a
      // jump to the later one's value.
      std::stable_sort(t.keys.begin(), t.keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
      s.tracks.push_back(std::move(t));
    }
    states.push_back(std::move(s));
  }
  for (const Json& tj : j.value("transitions", Json::array())) {
    Transition t{text(tj, "from"), text(tj, "trigger"), text(tj, "to")};
    transitions.push_back(std::move(t));
  }
  auto known = [&](const std::string& n) {
    return std::any_of(states.begin(), states.end(), [&](const State& s) { return s.name == n; });
  };
  for (auto& t : transitions) {
    if (!known(t.to)) throw FieldError("transition to an unknown state \"" + t.to + "\"");
    if (!t.from.empty() && t.from != "*" && !known(t.from)) throw FieldError("transition from an unknown state \"" + t.from + "\"");
  }
  std::string def = text(j, "default", states.empty() ? "" : states.front().name);
  if (!def.empty() && !known(def)) throw FieldError("default state \"" + def + "\" is not a state");
  // Nothing is replaced until every check has passed, so a controller that throws leaves the old
  // one playing. The current state name, clock and triggers are kept; if the new states lack that
  // name, nothing plays until Play or an any-state transition enters one.
  controller_ = j;
  states_ = std::move(states);
  transitions_ = std::move(transitions);
  default_state_ = def;
}

const Animator::State* Animator::find_state(const std::string& name) const {
  for (auto& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::enter(const std::string& name) {
  current_ = name;
  time_ = 0;
  if (const State* s = find_state(name)) apply(*s, 0);
}

void Animator::start() {
  // A state entered by Play before start is kept instead of the default.
  if (current_.empty() && !default_state_.empty()) enter(default_state_);
}

void Animator::Set_Trigger(std::string name) { triggers_.insert(std::move(name)); }
void Animator::Reset_Trigger(std::string name) { triggers_.erase(name); }
void Animator::Play(std::string state) {
  // An unknown name leaves the playing state alone, while naming the current state restarts it.
  if (find_state(state)) enter(state);
}

// Exceeds 1 once a state that does not loop has ended, since its clock runs on: time 3 over
// duration 2 gives 1.5.
float Animator::normalized_time() const {
  const State* s = find_state(current_);
  return s ? time_ / s->duration : 0;
}

// Takes the first match in the controller's order, so earlier transitions have priority.
bool Animator::take_transition(bool at_end) {
  for (auto& t : transitions_) {
    if (!t.from.empty() && t.from != "*" && t.from != current_) continue;
    if (t.trigger.empty() ? !at_end : !triggers_.count(t.trigger)) continue;
    // Only the trigger that was used is cleared. Others stay raised and can fire later, even from
    // another state, unless Reset_Trigger drops them.
    if (!t.trigger.empty()) triggers_.erase(t.trigger);
    enter(t.to);
    return true;
  }
  return false;
}

void Animator::apply(const State& s, float t) {
  for (const Track& tr : s.tracks) {
    Transform* target = tr.path.empty() ? &transform() : transform().find(tr.path);
    if (!target) continue;
    // The value between the two keys around t, linearly.
    Vec3 v = tr.keys.front().value;
    // Each pass overwrites v, so the last segment starting at or before t wins, and before the
    // first key its value holds. With keys 0 at time 0 and 10 at time 2, t = 0.5 gives f = 0.25
    // and a value of 2.5.
    for (size_t i = 0; i + 1 < tr.keys.size(); ++i) {
      const Key& a = tr.keys[i];
      const Key& b = tr.keys[i + 1];
      if (t < a.time) break;
      float span = b.time - a.time;
      float f = span > 0 ? clamp01((t - a.time) / span) : 1;
      v = a.value + (b.value - a.value) * f;
    }
    // Gives the last value exactly, free of the rounding in the interpolation.
    if (t >= tr.keys.back().time) v = tr.keys.back().value;
    switch (tr.property) {
      case Property::Position: target->set_local_position(v); break;
      case Property::Rotation: target->set_local_rotation(euler(v)); break;
      case Property::Scale: target->set_local_scale(v); break;
      case Property::BlendShape:
        if (auto* r = target->object().get_component<MeshRenderer>()) r->set_blend_shape_weight(tr.blend_index, v.x);
        break;
    }
  }
}

void Animator::update() {
  // The new state was already posed at time 0, so its clock starts to advance on the next update.
  if (take_transition(false)) return;
  const State* s = find_state(current_);
  if (!s) return;
  time_ += dt() * speed;
  if (time_ >= s->duration) {
    // The overshoot is carried into the next round: a clock of 2.25 with duration 2 goes on at
    // 0.25.
    if (s->loop) time_ = std::fmod(time_, s->duration);
    else {
      // The end pose is written before leaving, so whatever the next state does not animate rests
      // at its final value, not at the last sampled one.
      apply(*s, s->duration);
      take_transition(true);
      return;
    }
  }
  apply(*s, time_);
}

KC_REFLECT(Animator) {
  c.field("speed", &Animator::speed)
      .property<Json>("controller", [](const Animator& a) { return a.controller(); },
                      [](Animator& a, const Json& j) { a.set_controller(j); })
      .property<std::string>("state", [](const Animator& a) { return a.current_state(); }, nullptr)
      .op("Set_Trigger", &Animator::Set_Trigger)
      .op("Reset_Trigger", &Animator::Reset_Trigger)
      .op("Play", &Animator::Play);
}

}  // namespace kc
