/*
 * Places UI elements, measures them in screen pixels and runs button and slider input. Layout
 * works in the parent's local units and writes the local position, while hit tests and slider
 * picking read the resulting world transform, so apply_layout must run before their answers
 * reflect a changed anchor or offset. Slider values pass through one clamping setter, which also
 * moves the handle. The reflection blocks at the end expose the fields by name.
 */
#include "engine/ui/ui_elements.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/render/assets.hpp"

namespace kc {

// The blend is done on logarithms, so doubling one axis and halving the other cancel out at match
// 0.5. With scales 2 and 1 that match gives about 1.41, whereas fit_inside gives 1.
float Canvas::scale_factor(int w, int h) const {
  float sx = static_cast<float>(w) / reference_resolution.x, sy = static_cast<float>(h) / reference_resolution.y;
  if (fit_inside) return std::min(sx, sy);
  float m = clamp01(match);
  return std::pow(2.0f, std::log2(sx) * (1 - m) + std::log2(sy) * m);
}

namespace {

// The parent's rectangle in its own local units (reference pixels), with its pivot.
bool parent_rect(const Transform& t, Vec2& size, Vec2& pivot) {
  const Transform* p = t.parent();
  if (!p) return false;
  // A UIRect wins over a Canvas when the parent object has both.
  if (auto* r = p->object().get_component<UIRect>()) {
    size = r->size;
    pivot = r->pivot;
    return true;
  }
  if (auto* c = p->object().get_component<Canvas>()) {
    const Screen& s = engine().screen();
    float f = c->scale_factor(s.width, s.height);
    // Dividing by the factor turns pixels back into reference units: a 540x960 screen at factor
    // 0.5 gives 1080x1920.
    size = Vec2(static_cast<float>(s.width), static_cast<float>(s.height)) / f;
    pivot = Vec2(0.5f);
    return true;
  }
  return false;
}

}  // namespace

void UIRect::apply_layout() {
  Vec2 psize, ppivot;
  Vec3 lp = transform().local_position();
  if (parent_rect(transform(), psize, ppivot)) {
    // Local positions count from the parent's pivot, hence the subtraction. In a 1080x1920 parent
    // with a centred pivot, anchor (0, 1) and offset (10, -20) give (-530, 940). Depth is kept.
    Vec2 p = (anchor - ppivot) * psize + anchored_position;
    transform().set_local_position(Vec3(p, lp.z));
  } else {
    transform().set_local_position(Vec3(anchored_position, lp.z));
  }
}

Vec4 UIRect::screen_rect() const {
  Vec3 pos = transform().position();
  Vec3 s = transform().lossy_scale();
  Vec2 sz(size.x * s.x, size.y * s.y);
  Vec2 lo(pos.x - pivot.x * sz.x, pos.y - pivot.y * sz.y);
  // A negative scale mirrors: keep the rectangle's width positive.
  if (sz.x < 0) { lo.x += sz.x; sz.x = -sz.x; }
  // Flips the height the same way. With position 300, size 100, pivot 0.25 and scale -1, the low
  // edge starts at 325 with extent -100 and ends as 225 with extent 100.
  if (sz.y < 0) { lo.y += sz.y; sz.y = -sz.y; }
  return Vec4(lo, sz);
}

bool UIRect::contains(const Vec2& p) const {
  Vec4 r = screen_rect();
  return r.z > 0 && r.w > 0 && p.x >= r.x && p.x <= r.x + r.z && p.y >= r.y && p.y <= r.y + r.w;
}

bool UIButton::click() {
  if (!is_active_and_enabled() || !interactable) return false;
  invoke_all(on_click);
  return true;
}

// Sorting the bounds first lets a slider run backwards, with min_value above max_value, without
// breaking the clamp's precondition.
void UISlider::set_value_without_notify(float v) {
  float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  v = std::clamp(v, lo, hi);
  if (whole_numbers) v = std::round(v);
  value_ = v;
  place_handle();
}

void UISlider::set_value(float v) {
  float before = value_;
  set_value_without_notify(v);
  // The comparison uses the stored result, not the request: asking for 5 on a 0 to 1 slider
  // already at 1 fires nothing.
  if (value_ != before) invoke_all_with(on_value_changed, Json(value_));
}

float UISlider::value_at(float screen_x) const {
  auto* r = object().get_component<UIRect>();
  if (!r) return value_;
  Vec4 rect = r->screen_rect();
  // For a rectangle from x 100, 200 wide, a pointer at 150 gives 0.25, or 2.5 on a 0 to 10 range.
  // Whole-number rounding is left to the setters.
  float f = rect.z > 0 ? clamp01((screen_x - rect.x) / rect.z) : 0;
  return min_value + (max_value - min_value) * f;
}

void UISlider::place_handle() {
  Transform* h = handle.get();
  auto* r = object().get_component<UIRect>();
  // The offset below is in this slider's local units, so it is applied just to a direct child.
  if (!h || !r || h->parent() != &transform()) return;
  float span = max_value - min_value;
  float f = span != 0 ? (value_ - min_value) / span : 0;
  Vec3 lp = h->local_position();
  // Measured from the pivot: fraction 0.75 on a 200-wide slider with a centred pivot gives x 50.
  h->set_local_position(Vec3((f - r->pivot.x) * r->size.x, lp.y, lp.z));
}

KC_REFLECT(Canvas) {
  c.field("reference_resolution", &Canvas::reference_resolution)
      .field("match", &Canvas::match)
      .field("fit_inside", &Canvas::fit_inside)
      .field("sort_order", &Canvas::sort_order);
}

KC_REFLECT(UIRect) {
  c.field("anchor", &UIRect::anchor)
      .field("pivot", &UIRect::pivot)
      .field("size", &UIRect::size)
      .field("anchored_position", &UIRect::anchored_position);
}

KC_REFLECT(UIImage) {
  c.field("color", &UIImage::color)
      .field("texture", &UIImage::texture)
      .field("raw", &UIImage::raw)
      .field("raycast_target", &UIImage::raycast_target)
      .field("preserve_aspect", &UIImage::preserve_aspect)
      .property<bool>("enabled", [](const UIImage& r) { return r.enabled(); }, [](UIImage& r, const bool& v) { r.set_enabled(v); });
}

KC_REFLECT(UILabel) {
  c.field("text", &UILabel::text)
      .field("font_size", &UILabel::font_size)
      .field("color", &UILabel::color)
      .field("alignment", &UILabel::alignment)
      .field("raycast_target", &UILabel::raycast_target);
}

KC_REFLECT(UIButton) {
  c.field("interactable", &UIButton::interactable)
      .field("on_click", &UIButton::on_click)
      .field("normal_color", &UIButton::normal_color)
      .field("pressed_color", &UIButton::pressed_color)
      .field("disabled_color", &UIButton::disabled_color)
      .op("Click", &UIButton::click);
}

// Writing the value by name takes the silent setter, so no change bindings fire, and it is clamped
// to the range held at that moment.
KC_REFLECT(UISlider) {
  c.field("min_value", &UISlider::min_value)
      .field("max_value", &UISlider::max_value)
      .field("whole_numbers", &UISlider::whole_numbers)
      .field("interactable", &UISlider::interactable)
      .field("on_value_changed", &UISlider::on_value_changed)
      .field("handle", &UISlider::handle)
      .property<float>("value", [](const UISlider& s) { return s.value(); },
                       [](UISlider& s, const float& v) { s.set_value_without_notify(v); });
}

KC_REFLECT(PointerRelay) {
  c.field("on_pointer_down", &PointerRelay::on_pointer_down).field("on_pointer_up", &PointerRelay::on_pointer_up);
}

}  // namespace kc
