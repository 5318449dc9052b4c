#pragma once
// The level's key swarm as data, read from the scene that builds it
// (scenes/level/keys.json): every key's box, mass, drag, layer and slot, the
// keyboard body the keys pass through, the moving point they swarm around
// and the bursts in which each key pulls toward it. The benchmarks drive the
// engine's physics and a bare Bullet world with exactly these bodies.
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "keycube/build_paths.hpp"

namespace swarm {

struct Key {
  kc::Vec3 size{1};  // full box extents in the world
  kc::Vec3 start{0};
  kc::Quat rotation{1, 0, 0, 0};
  float mass = 1, drag = 0, angular_drag = 0;
  int layer = 0;
};

struct Model {
  std::vector<Key> keys;
  kc::Vec3 body_size{1}, body_center{0};  // the keyboard body: static, keys pass through it
  int body_layer = 0;
  bool ok = false;
};

inline kc::Vec3 vec3(const nlohmann::json& j, kc::Vec3 fallback) {
  if (!j.is_array() || j.size() != 3) return fallback;
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

inline const nlohmann::json* child(const nlohmann::json& parent, const std::string& name) {
  const auto it = parent.find("children");
  if (it == parent.end()) return nullptr;
  for (const auto& c : *it)
    if (c.value("name", "") == name) return &c;
  return nullptr;
}

inline const nlohmann::json* component(const nlohmann::json& object, const std::string& cls) {
  const auto it = object.find("components");
  if (it == object.end()) return nullptr;
  for (const auto& c : *it)
    if (c.value("class", "") == cls) return &c;
  return nullptr;
}

// A key template: its scaled collider box and its body settings.
inline Key key_of(const nlohmann::json& tpl) {
  Key k;
  const kc::Vec3 scale = vec3(tpl.value("scale", nlohmann::json()), kc::Vec3(1));
  const kc::Vec3 euler = vec3(tpl.value("rotation", nlohmann::json()), kc::Vec3(0));
  k.rotation = kc::euler(euler.x, euler.y, euler.z);
  k.layer = tpl.value("layer", 0);
  if (const auto* box = component(tpl, "BoxCollider")) k.size = vec3(box->value("size", nlohmann::json()), kc::Vec3(1)) * scale;
  if (const auto* rb = component(tpl, "Rigidbody")) {
    k.mass = rb->value("mass", 1.0f);
    k.drag = rb->value("drag", 0.0f);
    k.angular_drag = rb->value("angular_drag", 0.05f);
  }
  return k;
}

inline Model level_model() {
  Model m;
  std::ifstream in(std::filesystem::path(KEYCUBE_SOURCE_DIR) / "scenes/level/keys.json");
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded()) return m;
  const nlohmann::json *templates = nullptr, *keyboard = nullptr;
  for (const auto& o : doc["objects"]) {
    if (o.value("name", "") == "Key_Templates") templates = &o;
    if (o.value("name", "") == "Keyboard") keyboard = &o;
  }
  if (!templates || !keyboard) return m;
  const nlohmann::json* group = child(*keyboard, "Keys_Group");
  const nlohmann::json* slots = group ? child(*group, "Keys_Pos") : nullptr;
  if (!slots) return m;
  const kc::Vec3 origin = vec3(keyboard->value("position", nlohmann::json()), kc::Vec3(0)) +
                          vec3(group->value("position", nlohmann::json()), kc::Vec3(0));
  if (const auto* box = component(*keyboard, "BoxCollider")) {
    m.body_size = vec3(box->value("size", nlohmann::json()), kc::Vec3(1));
    m.body_center = vec3(keyboard->value("position", nlohmann::json()), kc::Vec3(0)) +
                    vec3(box->value("center", nlohmann::json()), kc::Vec3(0));
  }
  m.body_layer = keyboard->value("layer", 0);
  // Keys 0..71 share one template; 72..82 have their own widths.
  for (const auto& slot : (*slots)["children"]) {
    const int n = std::stoi(slot.value("name", "0"));
    const nlohmann::json* tpl = child(*templates, n <= 71 ? "Key0" : "Key" + std::to_string(n));
    if (!tpl) continue;
    Key k = key_of(*tpl);
    k.start = origin + vec3(slot.value("position", nlohmann::json()), kc::Vec3(0));
    m.keys.push_back(k);
  }
  m.ok = m.keys.size() == 83;
  return m;
}

// The point the keys swarm around, moved as the level moves it: a sweep of
// 40 seconds in depth and height, turning about the forward axis.
struct Focus {
  int sweep_frames = 60 * 40;
  bool forward = false;
  float turn_degrees = 0;
  kc::Vec3 at(unsigned long long frame, float dt) {
    const int f = static_cast<int>(frame % static_cast<unsigned long long>(sweep_frames));
    if (f == sweep_frames - 1) forward = !forward;
    const float steps = static_cast<float>(forward ? f : sweep_frames - f);
    const float depth = 20.0f / static_cast<float>(sweep_frames) * steps + 10.0f;
    const float height = (depth - 10.0f) * 0.4f + 3.0f;
    turn_degrees += dt * (height - 30.0f) * 1.25f;
    const float a = turn_degrees * 3.14159265f / 180.0f;
    return {-std::sin(a) * height, std::cos(a) * height, depth};
  }
};

// Each key pulls in bursts of 4 frames on a rhythm of its own.
struct Bursts {
  std::mt19937 rng{17};
  std::vector<int> period;
  std::vector<bool> pulling;
  explicit Bursts(std::size_t n) : period(n), pulling(n, false) {
    for (int& p : period) p = std::uniform_int_distribution<int>(10, 19)(rng);
  }
  void frame(unsigned long long count) {
    for (std::size_t i = 0; i < period.size(); ++i) {
      const int r = static_cast<int>(count % static_cast<unsigned long long>(period[i]));
      pulling[i] = r < 4;
      if (r == 0) period[i] = std::uniform_int_distribution<int>(40, 79)(rng);
    }
  }
};

constexpr float kFrameDt = 1.0f / 60.0f, kStep = 0.02f, kPull = 100.0f;

// Fixed steps of a 60 Hz frame, as the engine's accumulator gives them.
struct Clock {
  double accumulator = 0;
  int steps_this_frame() {
    accumulator += kFrameDt;
    int n = 0;
    while (accumulator + 1e-9 >= kStep) {
      accumulator -= kStep;
      ++n;
    }
    return n;
  }
};

}  // namespace swarm
