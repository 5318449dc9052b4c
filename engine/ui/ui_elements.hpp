#pragma once
// Screen-space UI. A Canvas maps a reference resolution (1080x1920) onto the
// screen; below it every element's transform position is in screen pixels
// (origin bottom left), its size in reference pixels times the lossy scale.
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/binding.hpp"

namespace kc {

class Canvas : public Component {
 public:
  Vec2 reference_resolution{1080, 1920};
  float match = 0.5f;  // 0 fits the width, 1 the height, between blends (logarithmically)
  // Instead of `match`: the whole reference rectangle fits the screen, the
  // tighter side ruling, so at any size and aspect nothing of a layout made
  // for the reference overlaps or falls off (and it scales with a camera's
  // vertical view on wide screens).
  bool fit_inside = false;
  int sort_order = 0;
  float scale_factor(int screen_w, int screen_h) const;
};

// Where an element sits in its parent's rectangle.
class UIRect : public Component {
 public:
  Vec2 anchor{0.5f, 0.5f};        // point of the parent's rectangle, 0..1
  Vec2 pivot{0.5f, 0.5f};         // point of this rectangle at the position
  Vec2 size{100, 100};            // reference pixels
  Vec2 anchored_position{0, 0};   // reference pixels from the anchor
  // Puts the transform where anchor and offset say (at start and when the screen changes).
  void apply_layout();
  // The rectangle on the screen in pixels: x, y, width, height.
  Vec4 screen_rect() const;
  bool contains(const Vec2& screen_point) const;
};

class UIImage : public Component {
 public:
  Color color{1, 1, 1, 1};
  std::shared_ptr<Texture> texture;  // none: a plain colour
  bool raw = false;                  // a raw image (texture shown as is, any size)
  bool raycast_target = true;
  bool preserve_aspect = false;
};

class UILabel : public Component {
 public:
  std::string text;
  float font_size = 48;  // reference pixels
  Color color{0.1f, 0.1f, 0.1f, 1};
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool raycast_target = false;
};

class UIButton : public Component {
 public:
  bool interactable = true;
  std::vector<Binding> on_click;
  Color normal_color{1, 1, 1, 1};
  Color pressed_color{0.78f, 0.78f, 0.78f, 1};
  Color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};
  bool pressed = false;  // a pointer is down on it
  // Presses it as a finished click does: false when hidden or not interactable.
  bool click();
  Color tint() const { return !interactable ? disabled_color : pressed ? pressed_color : normal_color; }
};

class UISlider : public Component {
 public:
  float min_value = 0, max_value = 1;
  bool whole_numbers = false;
  bool interactable = true;
  std::vector<Binding> on_value_changed;  // bindings with "value": true get the new value
  Ref<Transform> handle;                  // moved along the slider's width
  float value() const { return value_; }
  // Sets the value as a player would: clamped, and the change bindings fire.
  void set_value(float v);
  void set_value_without_notify(float v);
  // The value a pointer at this screen x gives.
  float value_at(float screen_x) const;
  void place_handle();

 private:
  float value_ = 0;
};

// Forwards pointer presses and releases on its element to bindings.
class PointerRelay : public Component {
 public:
  std::vector<Binding> on_pointer_down;
  std::vector<Binding> on_pointer_up;
  bool is_down = false;
};

}  // namespace kc
