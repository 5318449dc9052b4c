#include "game/bug_scene/round_ui_image.hpp"

#include <cmath>

#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/ui/ui_elements.hpp"
#include "game/bug_scene/stock_faces.hpp"

namespace kc::game {

void Round_Ui_Image::awake() {
  if (auto* img = object().get_component<UIImage>()) img->texture = rounded_shape(texture_size, corner, ring);
}

KC_REFLECT(Round_Ui_Image) {
  c.field("texture_size", &Round_Ui_Image::texture_size)
      .field("corner", &Round_Ui_Image::corner)
      .field("ring", &Round_Ui_Image::ring);
}

}  // namespace kc::game
