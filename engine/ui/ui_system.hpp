#pragma once
// Lays screen UI out for the screen and turns touches into presses,
// releases, clicks and slider drags.
#include <map>

#include "engine/core/engine_module.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace kc {

class Object;
class Scene;
class UIButton;
class UISlider;
class PointerRelay;

// The topmost UI element under a screen point that takes pointers, or null.
Object* ui_element_at(const Scene& scene, const Vec2& screen_point);
// Whether a finger that went down at this point went to the UI.
bool ui_takes_point(const Scene& scene, const Vec2& screen_point);
// Lays out every canvas and element of the scene for the current screen.
void layout_ui(Scene& scene);

class UiSystem : public EngineModule {
 public:
  void scene_loaded(Engine& e, Scene& s) override;
  void after_input(Engine& e, Scene& s) override;

 private:
  struct Press {
    Ref<UIButton> button;
    Ref<UISlider> slider;
    Ref<PointerRelay> relay;
  };
  std::map<int, Press> presses_;  // by finger id
  int laid_out_w_ = 0, laid_out_h_ = 0;
  const Scene* laid_out_scene_ = nullptr;
};

}  // namespace kc
