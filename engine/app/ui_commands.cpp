// Console commands that act on screen UI and cameras: click, slider, screenpos.
#include "engine/app/console_args.hpp"
#include "engine/app/console_commands.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui_elements.hpp"
#include "engine/ui/ui_system.hpp"

namespace kc {

namespace {

using Json = nlohmann::json;

// The tests run before the button is touched, so a refused click leaves its state alone and the
// error names the object's path.
Json click(Console& c, const std::vector<std::string>& args, const std::string&) {
  if (args.empty()) throw Console::Usage{};
  Object& o = c.object_at(args[0]);
  auto* b = o.get_component<UIButton>();
  if (!b) throw Console::Error(o.path() + " is not a button");
  if (!o.active_in_hierarchy()) throw Console::Error(o.path() + " is hidden");
  if (!b->enabled() || !b->interactable) throw Console::Error(o.path() + " is not interactable");
  // A button without a UIRect skips the size and covering tests and is clicked directly.
  if (auto* r = o.get_component<UIRect>()) {
    // The layout runs before the rectangle and the hit test are read, so both see changes made
    // since the last layout.
    layout_ui(*c.engine().scene());
    Vec4 rect = r->screen_rect();
    if (rect.z <= 0 || rect.w <= 0) throw Console::Error(o.path() + " has no size on the screen (scaled to zero)");
    // A pointer at its centre must reach it, not something drawn over it.
    Vec2 centre(rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f);
    Object* top = ui_element_at(*c.engine().scene(), centre);
    bool reaches = false;
    // The hit may land on a child of the button, such as a label, so the walk climbs the parents
    // until it meets the button. With nothing hit, the loop does not run and the click is refused.
    for (Transform* t = top ? &top->transform() : nullptr; t; t = t->parent())
      if (&t->object() == &o) reaches = true;
    if (!reaches) throw Console::Error(o.path() + " is covered by " + (top ? top->path() : std::string("nothing")));
  }
  b->pressed = true;
  b->pressed = false;
  b->click();
  return {};
}

Json slider(Console& c, const std::vector<std::string>& args, const std::string&) {
  if (args.size() < 2) throw Console::Usage{};
  Object& o = c.object_at(args[0]);
  auto* s = o.get_component<UISlider>();
  if (!s) throw Console::Error(o.path() + " is not a slider");
  if (!o.active_in_hierarchy()) throw Console::Error(o.path() + " is hidden");
  if (!s->interactable) throw Console::Error(o.path() + " is not interactable");
  s->set_value(static_cast<float>(console_args::to_number(args[1], "VALUE")));
  // Read back from the slider, not echoed from the argument, so the reply shows what set_value()
  // left there.
  return {{"value", s->value()}};
}

// Takes one of two paths: an object on or under a Canvas reports its own position, and any other
// is projected through a camera. x and y are returned even when visible is false.
Json screenpos(Console& c, const std::vector<std::string>& args, const std::string&) {
  if (args.empty()) throw Console::Usage{};
  Object& o = c.object_at(args[0]);
  Scene& s = *c.engine().scene();
  const Screen& scr = c.engine().screen();
  // Screen UI already stands in screen pixels.
  for (Transform* t = &o.transform(); t; t = t->parent())
    if (t->object().get_component<Canvas>()) {
      // A camera path given as the second argument is not looked at here.
      Vec3 p = o.transform().position();
      bool on = o.active_in_hierarchy() && p.x >= 0 && p.y >= 0 && p.x <= scr.width && p.y <= scr.height;
      return {{"x", p.x}, {"y", p.y}, {"visible", on}};
    }
  Camera* cam = nullptr;
  if (args.size() > 1) {
    cam = c.object_at(args[1]).get_component<Camera>();
    if (!cam) throw Console::Error(args[1] + " has no camera");
  } else {
    cam = Camera::main(s);
    if (!cam) throw Console::Error("the scene has no main camera");
  }
  Vec3 p = cam->world_to_screen_point(o.transform().position(), scr.width, scr.height);
  Vec4 r = cam->pixel_rect(scr.width, scr.height);
  // The depth must lie strictly between the clip planes, and the point inside the part of the
  // camera's rectangle that is on the screen. On a screen 540 wide, a rectangle from x = -50 with
  // width 300 accepts x from 0 to 250.
  bool in_view = p.z > cam->near_clip && p.z < cam->far_clip && p.x >= std::max(0.0f, r.x) && p.y >= std::max(0.0f, r.y) &&
                 p.x <= std::min(static_cast<float>(scr.width), r.x + r.z) &&
                 p.y <= std::min(static_cast<float>(scr.height), r.y + r.w);
  return {{"x", p.x}, {"y", p.y}, {"visible", in_view && o.active_in_hierarchy()}};
}

}  // namespace

void add_ui_commands(Console& c) {
  c.add({"click", "click PATH", click});
  c.add({"slider", "slider PATH VALUE", slider});
  c.add({"screenpos", "screenpos PATH [CAMERA_PATH]", screenpos});
}

}  // namespace kc
