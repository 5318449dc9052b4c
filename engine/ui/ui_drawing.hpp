#pragma once
// Screen UI as the drawing layer shows it: every canvas's images, bare
// sliders and labels, in canvas sort order then tree order, into the screen
// list drawn over the cameras' pictures.
#include <memory>

namespace kc {

class Font;
class Scene;
class ScreenDrawList;

class ScreenUiPainter {
 public:
  void paint(Scene& scene, ScreenDrawList& list);

 private:
  std::shared_ptr<Font> font_;
  bool font_tried_ = false;
};

}  // namespace kc
