#pragma once
// Shared set-up for tests that draw with real GL on the headless context.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl_context.hpp"
#include "engine/render/material.hpp"
#include "engine/geometry/mesh_builder.hpp"
#include "engine/render/render_target.hpp"
#include "engine/render/renderer.hpp"

namespace kc::test {

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    context_ = GlContext::shared_headless(&error);
    ASSERT_NE(context_, nullptr) << "headless GL: " << error;
    ASSERT_TRUE(renderer_.init(&error)) << error;
  }

  // Draws into a fresh target of the given size and reads it back (bottom row first).
  std::vector<Color32> draw(int w, int h, const RenderScene& scene, const std::vector<CameraView>& cameras,
                            const ScreenDrawList* screen = nullptr) {
    target_ = RenderTarget::create(w, h);
    EXPECT_NE(target_, nullptr);
    if (!target_) return {};
    renderer_.render(scene, cameras, RenderSurface::of(*target_), screen);
    return target_->read_pixels();
  }

  static Color32 at(const std::vector<Color32>& px, int w, int x, int y) {
    return px[static_cast<std::size_t>(y) * w + x];
  }

  static std::shared_ptr<Material> material(ShaderKind kind, const Color& color) {
    auto m = std::make_shared<Material>(kind);
    m->set_color(color);
    return m;
  }

  GlContext* context_ = nullptr;
  Renderer renderer_;
  std::unique_ptr<RenderTarget> target_;
};

inline int channel_distance(Color32 a, Color32 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

}  // namespace kc::test
