// The keyboard game's screens at the window sizes players use: every label
// and button lies on the screen, none covers another, every label's text
// fits it, and in the hub no label or button covers a keyboard picture or
// the treasure box.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/ui/ui_elements.hpp"
#include "tests/game/game_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {

struct Piece {
  Object* o;
  Vec4 r;  // x, y, w, h in screen pixels
};

bool overlap(const Vec4& a, const Vec4& b) {
  const float w = std::min(a.x + a.z, b.x + b.z) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.w, b.y + b.w) - std::max(a.y, b.y);
  return w > 1 && h > 1;
}

std::string path_of(const Object& o) {
  std::string p;
  for (const Transform* t = &o.transform(); t; t = t->parent()) p = "/" + t->object().name() + p;
  return p;
}

// What a player reads or presses: buttons, and labels not on a button.
std::vector<Piece> pieces(Scene& s) {
  std::vector<Piece> out;
  for (Object* o : s.objects_in_tree_order()) {
    if (!o->active_in_hierarchy()) continue;
    const UIRect* r = o->get_component<UIRect>();
    if (!r) continue;
    const auto* l = o->get_component<UILabel>();
    const bool button = o->get_component<UIButton>() != nullptr;
    if (!button && !(l && !l->text.empty())) continue;
    bool on_button = false;
    for (const Transform* t = o->transform().parent(); t && !on_button; t = t->parent())
      on_button = t->object().get_component<UIButton>() != nullptr;
    if (!button && on_button) continue;
    const Vec4 rect = r->screen_rect();
    if (rect.z < 1 || rect.w < 1) continue;  // shrunk away
    out.push_back({o, rect});
  }
  return out;
}

// The screen rectangle a box collider covers, seen through `cam`.
Vec4 on_screen(const Camera& cam, const Object& o) {
  const auto* box = o.get_component<BoxCollider>();
  const Vec3 h = box ? box->size * 0.5f : Vec3(0.5f);
  const Mat4 m = o.transform().local_to_world();
  Vec2 lo(1e9f), hi(-1e9f);
  for (int i = 0; i < 8; ++i) {
    const Vec3 c((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    const Vec3 p = cam.world_to_screen_point(Vec3(m * Vec4(c, 1)));
    lo = glm::min(lo, Vec2(p)), hi = glm::max(hi, Vec2(p));
  }
  return Vec4(lo, hi - lo);
}

}  // namespace

TEST(ScreenLayout, EveryScreenFitsEveryWindowSize) {
  const Vec2 sizes[] = {{540, 960}, {720, 1280}, {900, 700}, {1280, 1024}, {1920, 1080}};
  auto font = Font::default_font();
  for (const char* scene : {"0", "1", "2"}) {
    for (const Vec2 size : sizes) {
      SCOPED_TRACE(std::string("scene ") + scene + " at " + std::to_string(int(size.x)) + "x" +
                   std::to_string(int(size.y)));
      auto e = make_game_engine(1, int(size.x), int(size.y));
      load_game_scene(*e, scene);
      run_frames(*e, 270);  // pictures landed, the level's pop-up gone
      Scene& s = *e->scene();
      const std::vector<Piece> ps = pieces(s);
      ASSERT_FALSE(ps.empty());
      for (const Piece& p : ps) {
        EXPECT_GE(p.r.x, -1) << path_of(*p.o) << " off the left";
        EXPECT_GE(p.r.y, -1) << path_of(*p.o) << " off the bottom";
        EXPECT_LE(p.r.x + p.r.z, size.x + 1) << path_of(*p.o) << " off the right";
        EXPECT_LE(p.r.y + p.r.w, size.y + 1) << path_of(*p.o) << " off the top";
        if (const auto* l = p.o->get_component<UILabel>(); l && !l->text.empty()) {
          TextStyle st;
          st.size = l->font_size;
          st.snap_to_pixels = false;
          const TextLayout t = layout_text(*font, l->text, st, Vec2(0));
          const float ref_w = p.o->get_component<UIRect>()->size.x;
          EXPECT_LE(t.max.x - t.min.x, ref_w + 1) << path_of(*p.o) << ": \"" << l->text << "\" is wider than its box";
        }
      }
      for (size_t i = 0; i < ps.size(); ++i)
        for (size_t j = i + 1; j < ps.size(); ++j)
          EXPECT_FALSE(overlap(ps[i].r, ps[j].r)) << path_of(*ps[i].o) << " covers " << path_of(*ps[j].o);
      if (std::string(scene) != "0") continue;
      const Camera* cam = Camera::main(s);
      ASSERT_NE(cam, nullptr);
      std::vector<Object*> shown;
      for (int k = 0; k < 9; ++k) shown.push_back(s.find("/Pictures/keyboard_" + std::to_string(k)));
      for (Object* o : shown) {
        ASSERT_NE(o, nullptr);
        const Vec4 pic = on_screen(*cam, *o);
        for (const Piece& p : ps) EXPECT_FALSE(overlap(pic, p.r)) << path_of(*p.o) << " covers " << o->name();
      }
      // The box (its base, whose collider takes the taps).
      const Vec4 box = on_screen(*cam, *s.find("/TreasureBox/base"));
      for (const Piece& p : ps) EXPECT_FALSE(overlap(box, p.r)) << path_of(*p.o) << " covers the treasure box";
    }
  }
}
