/*
 * Exposes a light's fields to reflection by name; the enabled flag goes through getter and setter,
 * not a member pointer.
 */
#include "engine/render/light.hpp"

#include "engine/core/reflection.hpp"

namespace kc {

KC_REFLECT(Light) {
  c.field("kind", &Light::kind)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .property<bool>("enabled", [](const Light& r) { return r.enabled(); }, [](Light& r, const bool& v) { r.set_enabled(v); });
}

}  // namespace kc
