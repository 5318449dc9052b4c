/*
 * Turns a scene's active UI elements into draw calls on a screen list. One pass groups objects
 * under their nearest canvas, the groups are sorted, and a second pass adds each object's image,
 * then its slider, then its label, so a label is added after the image on the same object. The
 * groups are rebuilt on every call; just the font and the flag for having asked for it persist
 * between calls.
 */
#include "engine/ui/ui_drawing.hpp"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/render/font.hpp"
#include "engine/render/screen_draw_list.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/ui/ui_elements.hpp"

namespace kc {

void ScreenUiPainter::paint(Scene& scene, ScreenDrawList& list) {
  // Each element draws in its nearest canvas; canvases by sort order, then tree order.
  struct CanvasList {
    const Canvas* canvas;
    std::vector<Object*> objects;
  };
  std::vector<CanvasList> lists;
  std::map<const Object*, std::size_t> index_of_canvas_object;
  for (Object* o : scene.objects_in_tree_order()) {
    if (!o->active_in_hierarchy()) continue;
    const Canvas* canvas = nullptr;
    const Object* canvas_object = nullptr;
    // The walk starts at the object itself and stops at the first canvas, enabled or not. Elements
    // below a disabled inner canvas are therefore dropped, not handed to an enabled outer one.
    for (const Transform* t = &o->transform(); t; t = t->parent())
      if (auto* cv = t->object().get_component<Canvas>()) {
        canvas = cv;
        canvas_object = &t->object();
        break;
      }
    if (!canvas || !canvas->enabled()) continue;
    // The map holds positions in the list, which stay valid while it grows. Sorting moves the
    // groups, so it must wait until this loop is done with the map.
    auto [it, fresh] = index_of_canvas_object.try_emplace(canvas_object, lists.size());
    if (fresh) lists.push_back({canvas, {}});
    lists[it->second].objects.push_back(o);
  }
  if (lists.empty()) return;
  // Stability keeps canvases with equal sort_order in the order the tree walk met them.
  std::stable_sort(lists.begin(), lists.end(),
                   [](const CanvasList& a, const CanvasList& b) { return a.canvas->sort_order < b.canvas->sort_order; });
  // The flag is set even when no font comes back, so the request is made once per painter and
  // labels are then skipped.
  if (!font_tried_) {
    font_ = Font::default_font();
    font_tried_ = true;
  }
  for (const CanvasList& l : lists)
    for (Object* o : l.objects) {
      auto* r = o->get_component<UIRect>();
      if (!r) continue;
      const Vec4 rect = r->screen_rect();
      // This also keeps the aspect division below away from a zero height.
      if (rect.z <= 0 || rect.w <= 0) continue;
      const UIButton* button = o->get_component<UIButton>();
      const Color tint = button && button->enabled() ? button->tint() : Color(1);
      if (auto* img = o->get_component<UIImage>(); img && img->enabled()) {
        Vec4 at = rect;
        // Shrinks one side and centres the result: a square texture in a 200x100 rectangle becomes
        // 100x100, moved 50 to the right.
        if (img->preserve_aspect && img->texture && img->texture->height() > 0) {
          const float ta = static_cast<float>(img->texture->width()) / img->texture->height();
          if (rect.z / rect.w > ta) {
            at.z = rect.w * ta;
            at.x += (rect.z - at.z) * 0.5f;
          } else {
            at.w = rect.z / ta;
            at.y += (rect.w - at.w) * 0.5f;
          }
        }
        list.add_rect(at, img->color * tint, img->texture.get());
      }
      if (auto* s = o->get_component<UISlider>(); s && s->enabled() && !o->get_component_in_children<UIImage>()) {
        // A bare slider still shows its track, fill and handle.
        const float span = s->max_value - s->min_value;
        const float f = span != 0 ? clamp01((s->value() - s->min_value) / span) : 0;
        const float track_h = rect.w * 0.35f;
        const float ty = rect.y + (rect.w - track_h) * 0.5f;
        const Color dim = s->interactable ? Color(1) : Color(1, 1, 1, 0.5f);
        list.add_rect(Vec4(rect.x, ty, rect.z, track_h), Color(0.75f, 0.75f, 0.78f, 1) * dim);
        list.add_rect(Vec4(rect.x, ty, rect.z * f, track_h), Color(0.25f, 0.55f, 0.95f, 1) * dim);
        // The handle is a square as tall as the slider, centred on the end of the fill, so at
        // either extreme half of it hangs outside the rectangle.
        const float hs = rect.w;
        list.add_rect(Vec4(rect.x + rect.z * f - hs * 0.5f, rect.y, hs, hs), Color(0.97f, 0.97f, 0.97f, 1) * dim);
      }
      if (auto* lab = o->get_component<UILabel>(); lab && lab->enabled() && font_ && !lab->text.empty()) {
        TextStyle style;
        style.size = std::clamp(lab->font_size * std::abs(o->transform().lossy_scale().y), 1.0f,
                                static_cast<float>(Font::kMaxPixelSize));
        text_alignment(lab->alignment, style.h_align, style.v_align);
        list.add_text(*font_, lab->text, style, rect, lab->color);
      }
    }
}

}  // namespace kc
