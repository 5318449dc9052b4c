/*
 * Builds a rounded texture on awake and gives it to the UIImage on the same object, using the
 * UIRect's proportions when both of its sides are positive and a square otherwise.
 */
#include "game/bug_scene/round_ui_image.hpp"

#include <cmath>

#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/ui/ui_elements.hpp"
#include "game/bug_scene/stock_faces.hpp"

namespace kc::game {

void Round_Ui_Image::awake() {
  auto* img = object().get_component<UIImage>();
  if (!img) return;
  // Drawn at the element's proportions, so a long panel keeps round corners.
  int w = texture_size, h = texture_size;
  if (const auto* rect = object().get_component<UIRect>(); rect && rect->size.x > 0 && rect->size.y > 0) {
    const float aspect = rect->size.x / rect->size.y;
    // The shorter side keeps texture_size and the longer one grows, up to eightfold: at 128, a 400
    // by 100 element gives 512 by 128 and a 100 by 400 one gives 128 by 512.
    if (aspect >= 1) w = static_cast<int>(std::lround(texture_size * std::min(aspect, 8.0f)));
    else h = static_cast<int>(std::lround(texture_size / std::max(aspect, 0.125f)));
  }
  img->texture = rounded_shape(w, h, corner, ring);
}

KC_REFLECT(Round_Ui_Image) {
  c.field("texture_size", &Round_Ui_Image::texture_size)
      .field("corner", &Round_Ui_Image::corner)
      .field("ring", &Round_Ui_Image::ring);
}

}  // namespace kc::game
