/*
 * Registers the fields of the scene settings and the post effects with reflection under their
 * member names, and finds a scene's settings by asking the scene for an instance.
 */
#include "engine/render/render_settings.hpp"

#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/assets.hpp"

namespace kc {

// Keeps no pointer between calls, so the result follows the scene's own lookup.
RenderSettings* RenderSettings::of(const Scene& scene) { return scene.find_instance<RenderSettings>(); }

KC_REFLECT(RenderSettings) {
  c.field("ambient", &RenderSettings::ambient)
      .field("fog", &RenderSettings::fog)
      .field("fog_color", &RenderSettings::fog_color)
      .field("fog_start", &RenderSettings::fog_start)
      .field("fog_end", &RenderSettings::fog_end)
      .field("sky", &RenderSettings::sky);
}

KC_REFLECT(PostEffects) {
  c.field("depth_of_field", &PostEffects::depth_of_field)
      .field("focus_distance", &PostEffects::focus_distance)
      .field("focus_range", &PostEffects::focus_range)
      .field("blur_radius", &PostEffects::blur_radius);
}

}  // namespace kc
