#pragma once
// A component belongs to one object; engine parts (renderers, bodies, ...) and
// the game's behaviours are components.
#include <string>

#include "engine/core/handle.hpp"

namespace kc {

class Object;
class Transform;
class Scene;
struct ClassInfo;
class RemapTable;

class Component : public Lifetime {
 public:
  virtual ~Component() = default;

  Object& object() const { return *object_; }
  Transform& transform() const;
  Scene& scene() const;
  const ClassInfo* class_info() const { return class_info_; }
  const std::string& class_name() const;

  // Only behaviours and some components can be switched; others stay on.
  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // On and on an object that is active in its hierarchy.
  bool is_active_and_enabled() const;
  bool pending_removal() const { return removal_requested_; }

  // Lifecycle hooks the object drives; behaviours turn them into callbacks.
  virtual void on_attach() {}           // once, right after creation (even inactive)
  virtual void on_activate() {}         // becomes active and enabled
  virtual void on_deactivate() {}       // stops being active and enabled
  virtual void on_detach() {}           // being removed
  virtual bool is_behaviour() const { return false; }
  // State a copy needs beyond the declared fields (meshes, materials, ...).
  virtual void copy_extra(const Component& source, const RemapTable& map) {}

 private:
  friend class Object;
  friend class Scene;
  Object* object_ = nullptr;
  const ClassInfo* class_info_ = nullptr;
  bool enabled_ = true;
  bool live_ = false;  // last state told through on_activate/on_deactivate
  bool removal_requested_ = false;
  unsigned long long seq_ = 0;  // creation order within the scene
};

}  // namespace kc
