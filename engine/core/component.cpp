/*
 * Resolves a component's transform, scene and class name and tracks whether it is switched on,
 * leaving it to the attached object to tell its components of a change.
 */
#include "engine/core/component.hpp"

#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"

namespace kc {

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }

const std::string& Component::class_name() const {
  static const std::string unknown = "Component";
  return class_info_ ? class_info_->name : unknown;
}

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (object_ && object_->attached_) object_->tell_components();
}

bool Component::is_active_and_enabled() const {
  // A requested removal counts as off at once, before the component is gone.
  return enabled_ && object_ && object_->active_in_hierarchy() && !removal_requested_;
}

}  // namespace kc
