#pragma once
// A running scene: its object tree, templates, behaviours in creation order,
// routines, delayed calls and removals.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene_service.hpp"

namespace kc {

class Engine;

class Scene : public RefResolver {
 public:
  Scene(Engine& engine, std::string name);
  ~Scene() override;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  bool landscape() const { return landscape_; }
  void set_landscape(bool l) { landscape_ = l; }
  // The game this scene belongs to, as players know it ("" when not named).
  const std::string& game() const { return game_; }
  void set_game(std::string g) { game_ = std::move(g); }

  // Objects made in a running scene are active at once (awake runs now).
  Object* create_object(std::string name, Object* parent = nullptr);
  // Loader side: objects not yet part of the running tree.
  Object* create_detached(std::string name, Object* parent, bool as_template);
  // Makes every loaded object part of the scene: awake and enable, in order.
  void activate_loaded();

  // Finding.
  Object* find(std::string_view path) const;  // "/A/B" or "@Template/B"
  Object* find_object(std::string_view path) const override { return find(path); }
  Object* find_with_tag(std::string_view tag) const;
  std::vector<Object*> find_all_with_tag(std::string_view tag) const;
  template <class T> T* find_instance() const;
  template <class T> std::vector<T*> find_instances() const;
  Component* find_instance(const ClassInfo& info) const;
  const std::vector<Object*>& roots() const { return roots_; }
  const std::vector<Object*>& templates() const { return templates_; }
  std::vector<Object*> objects_in_tree_order() const;
  size_t object_count() const { return objects_.size(); }
  Object* object_by_id(unsigned id) const;

  // Copies of templates (or of any object); references inside the copied
  // tree point at the copies, references outside stay.
  Object* spawn(const Object& original, Object* parent = nullptr);
  Object* spawn(const Object& original, const Vec3& position, const Quat& rotation, Object* parent = nullptr);

  // Removal takes effect at the end of the frame in which the delay has passed.
  void remove(Object& o, float delay = 0);
  void remove(Component& c, float delay = 0);

  // Frame phases, driven by the engine.
  void run_starts();
  void run_fixed_update();
  void run_physics_services(float dt);
  void run_update();
  void run_invokes();
  void run_late_update();
  void flush_removals();

  RoutineScheduler& routines() { return routines_; }
  void queue_start(Behaviour& b);
  void register_component(Component& c);
  void add_invoke(Behaviour& b, std::function<void()> fn, float delay);
  void cancel_invokes(const Behaviour& b);

  template <class S> S& service();
  template <class S> S* find_service() const;
  const std::vector<std::pair<std::type_index, std::unique_ptr<SceneService>>>& services() const { return services_; }
  // The behaviours in creation order (null where removed this frame).
  const std::vector<Behaviour*>& behaviours() const { return behaviours_; }
  const std::vector<Component*>& components() const { return components_; }

 private:
  friend class Object;
  struct Invoke {
    Behaviour* owner;
    std::weak_ptr<char> alive;
    std::function<void()> fn;
    double due;
    unsigned long long seq;
  };
  struct Removal {
    Ref<Object> object;
    Ref<Component> component;
    double due;
  };

  Object* new_object(std::string name, Object* parent, bool as_template);
  Object* spawn_impl(const Object& original, Object* parent, const Vec3* position, const Quat* rotation);
  void copy_tree(const Object& src, Object* dst_parent, RemapTable& map, std::vector<std::pair<const Object*, Object*>>& pairs);
  void destroy_object_now(Object& o);
  void destroy_component_now(Component& c);
  void set_attached(Object& o);
  // Keeps the top-level list true after an object changed parent.
  void parent_changed(Object& o);
  double now() const;

  Engine* engine_;
  std::string name_;
  bool landscape_ = false;
  std::string game_;
  unsigned next_id_ = 1;
  unsigned long long next_seq_ = 0;
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Object*> roots_;
  std::vector<Object*> templates_;
  std::vector<Behaviour*> behaviours_;
  std::vector<Component*> components_;
  std::vector<Ref<Behaviour>> pending_start_;
  std::vector<Invoke> invokes_;
  std::vector<Removal> removals_;
  std::vector<std::pair<std::type_index, std::unique_ptr<SceneService>>> services_;
  RoutineScheduler routines_;
  bool lists_dirty_ = false;
};

template <class T>
T* Scene::find_instance() const {
  for (Component* c : components_)
    if (auto* p = dynamic_cast<T*>(c); p && c->is_active_and_enabled()) return p;
  // A switched-off instance still answers (its object may be hidden at start).
  for (Component* c : components_)
    if (auto* p = dynamic_cast<T*>(c); p && !c->object().is_template() && !c->pending_removal()) return p;
  return nullptr;
}

template <class T>
std::vector<T*> Scene::find_instances() const {
  std::vector<T*> out;
  for (Component* c : components_)
    if (auto* p = dynamic_cast<T*>(c); p && c->is_active_and_enabled()) out.push_back(p);
  return out;
}

template <class S>
S& Scene::service() {
  if (S* s = find_service<S>()) return *s;
  auto made = std::make_unique<S>(*this);
  S* raw = made.get();
  services_.emplace_back(typeid(S), std::move(made));
  std::stable_sort(services_.begin(), services_.end(),
                   [](const auto& a, const auto& b) { return a.second->order() < b.second->order(); });
  return *raw;
}

template <class S>
S* Scene::find_service() const {
  for (auto& [t, s] : services_)
    if (t == typeid(S)) return static_cast<S*>(s.get());
  return nullptr;
}

}  // namespace kc
