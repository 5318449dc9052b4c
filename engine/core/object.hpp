/*
 * Ties together identity, activation state, a Transform and the owned components. Parent and child
 * links live in the Transform, so the subtree searches go through transform_ and come back by way
 * of object(). The private flags feed refresh_activation, which folds them into
 * active_in_hierarchy_, and tell_components passes the outcome on. Component lookups skip whatever
 * is pending removal, so a component can still be in the list yet no longer be found.
 */
#pragma once
// A named scene object: a node of the tree with its components.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"

namespace kc {

class Scene;

// Deriving from Lifetime lets a Ref<Object> read as null once finish_lifetime drops the token,
// even while the memory still exists.
class Object : public Lifetime {
 public:
  Object(Scene& scene, unsigned id, std::string name);
  ~Object();
  // Not copyable, because the components and the transform are tied to this particular object.
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  unsigned id() const { return id_; }
  Scene& scene() const { return *scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  int layer() const { return layer_; }
  void set_layer(int l) { layer_ = l; }

  // This is the object's own switch; it can be true while an inactive ancestor keeps
  // active_in_hierarchy() false.
  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool on);
  // Templates are kept out of the running scene: never active, never updated.
  bool is_template() const { return is_template_; }
  bool pending_removal() const { return removal_requested_; }

  // "/A/B" from the scene root, "@T/B" inside a template.
  std::string path() const;

  // Components.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* add_component(const ClassInfo& info);
  // T must be declared to the registry, otherwise class_info_of throws logic_error. The object
  // keeps ownership of the result.
  template <class T> T* add_component();
  // Matches by dynamic_cast, so asking for a base class also finds derived ones; the earliest
  // attached wins.
  template <class T> T* get_component() const;
  template <class T> std::vector<T*> get_components() const;
  // Depth first, with this object's own components ahead of its children's.
  template <class T> T* get_component_in_children(bool include_inactive = false) const;
  template <class T> std::vector<T*> get_components_in_children(bool include_inactive = false) const;
  Component* get_component(const ClassInfo& info) const;
  Component* get_component(std::string_view class_name) const;

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  Component* attach(std::unique_ptr<Component> c, const ClassInfo* info);
  void on_parent_changed();
  void refresh_activation();  // recompute active-in-hierarchy for this subtree
  void tell_components();
  void finish_lifetime() { end_lifetime(); }

  Scene* scene_;
  unsigned id_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  // Starts false, so the first refresh that finds the object active counts as a change and reaches
  // the components.
  bool active_in_hierarchy_ = false;
  bool is_template_ = false;
  bool removal_requested_ = false;
  bool attached_ = false;  // part of a scene (activation is told to components)
  // Declared before components_, so the components are destroyed first and the transform still
  // exists while their destructors run.
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Declared here so the template below can use it without including reflection.hpp, which itself
// includes this header.
const ClassInfo& class_info_of(std::type_index t);

template <class T>
T* Object::add_component() {
  return static_cast<T*>(add_component(class_info_of(typeid(T))));
}

template <class T>
T* Object::get_component() const {
  for (auto& c : components_)
    if (auto* p = dynamic_cast<T*>(c.get()); p && !c->pending_removal()) return p;
  return nullptr;
}

template <class T>
std::vector<T*> Object::get_components() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* p = dynamic_cast<T*>(c.get()); p && !c->pending_removal()) out.push_back(p);
  return out;
}

template <class T>
T* Object::get_component_in_children(bool include_inactive) const {
  // An inactive object ends the search for its whole subtree, as nothing beneath it can be active.
  // Templates are let through because they are not active either.
  if (!include_inactive && !active_in_hierarchy_ && !is_template_) return nullptr;
  if (T* p = get_component<T>()) return p;
  for (Transform* c : transform_.children())
    if (T* p = c->object().template get_component_in_children<T>(include_inactive)) return p;
  return nullptr;
}

template <class T>
std::vector<T*> Object::get_components_in_children(bool include_inactive) const {
  std::vector<T*> out;
  if (!include_inactive && !active_in_hierarchy_ && !is_template_) return out;
  for (T* p : get_components<T>()) out.push_back(p);
  for (Transform* c : transform_.children())
    for (T* p : c->object().template get_components_in_children<T>(include_inactive)) out.push_back(p);
  return out;
}

}  // namespace kc
