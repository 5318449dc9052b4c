/*
 * Sizes canvases and rects to the screen, then routes touches to the elements they begin on. Hit
 * tests use the rects that layout_ui placed, so after_input repeats the layout whenever the scene
 * or the screen size differs from the last one. A touch that begins on an element is stored in
 * presses_ under its finger id, and its later phases act on that stored Press, not on whatever
 * then lies below the finger.
 */
#include "engine/ui/ui_system.hpp"

#include "engine/core/engine.hpp"
#include "engine/ui/ui_elements.hpp"

namespace kc {

namespace {

bool takes_pointer(const Object& o) {
  if (auto* i = o.get_component<UIImage>(); i && i->enabled() && i->raycast_target) return true;
  if (auto* l = o.get_component<UILabel>(); l && l->raycast_target) return true;
  return o.get_component<UIButton>() || o.get_component<UISlider>() || o.get_component<PointerRelay>();
}

// The walk starts at o itself, so a hit on a label inside a button finds the button. An inactive
// or disabled match does not end the walk, and a null o gives null.
template <class T>
T* in_self_or_parents(Object* o) {
  for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
    if (T* c = t->object().get_component<T>(); c && c->is_active_and_enabled()) return c;
  return nullptr;
}

}  // namespace

void layout_ui(Scene& scene) {
  const Screen& s = engine().screen();
  for (Object* o : scene.objects_in_tree_order()) {
    if (auto* c = o->get_component<Canvas>()) {
      float f = c->scale_factor(s.width, s.height);
      o->transform().set_position(Vec3(s.width * 0.5f, s.height * 0.5f, 0));
      o->transform().set_local_scale(Vec3(f, f, 1));
    }
    if (auto* r = o->get_component<UIRect>()) r->apply_layout();
  }
  // A second pass, so that handles are placed only once every rect has been laid out.
  for (Object* o : scene.objects_in_tree_order())
    if (auto* sl = o->get_component<UISlider>()) sl->place_handle();
}

Object* ui_element_at(const Scene& scene, const Vec2& p) {
  Object* hit = nullptr;
  // Later in the tree is drawn later, so it is on top.
  for (Object* o : scene.objects_in_tree_order()) {
    if (!o->active_in_hierarchy()) continue;
    auto* r = o->get_component<UIRect>();
    if (r && takes_pointer(*o) && r->contains(p)) hit = o;
  }
  return hit;
}

bool ui_takes_point(const Scene& scene, const Vec2& p) { return ui_element_at(scene, p) != nullptr; }

void UiSystem::scene_loaded(Engine& e, Scene& s) {
  presses_.clear();
  layout_ui(s);
  laid_out_w_ = e.screen().width;
  laid_out_h_ = e.screen().height;
  laid_out_scene_ = &s;
}

void UiSystem::after_input(Engine& e, Scene& s) {
  if (laid_out_scene_ != &s || laid_out_w_ != e.screen().width || laid_out_h_ != e.screen().height) scene_loaded(e, s);
  for (const Touch& t : e.input().touches()) {
    if (t.phase == TouchPhase::Began) {
      Object* hit = ui_element_at(s, t.position);
      if (!hit) continue;
      Press p;
      if (auto* b = in_self_or_parents<UIButton>(hit); b && b->interactable) {
        b->pressed = true;
        p.button = b;
      }
      // One touch can hold a button, a slider and a relay together, since each is looked up
      // separately. The slider jumps to the touch at once, before any movement.
      if (auto* sl = in_self_or_parents<UISlider>(hit); sl && sl->interactable) {
        p.slider = sl;
        sl->set_value(sl->value_at(t.position.x));
      }
      if (auto* r = in_self_or_parents<PointerRelay>(hit)) {
        r->is_down = true;
        p.relay = r;
        invoke_all(r->on_pointer_down);
      }
      presses_[t.finger_id] = p;
      continue;
    }
    auto it = presses_.find(t.finger_id);
    if (it == presses_.end()) continue;
    Press& p = it->second;
    if (p.slider && (t.phase == TouchPhase::Moved)) p.slider->set_value(p.slider->value_at(t.position.x));
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      // Copied and erased before click() and the release handlers run, so nothing after them
      // relies on the map entry.
      Press done = p;
      presses_.erase(it);
      if (UIButton* b = done.button.get()) {
        // Ended and Canceled both clear the flag, but only Ended can click.
        b->pressed = false;
        // A click is a release over the button it went down on.
        if (t.phase == TouchPhase::Ended && in_self_or_parents<UIButton>(ui_element_at(s, t.position)) == b) b->click();
      }
      if (PointerRelay* r = done.relay.get()) {
        r->is_down = false;
        invoke_all(r->on_pointer_up);
      }
    }
  }
}

}  // namespace kc
