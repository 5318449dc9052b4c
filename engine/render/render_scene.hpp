#pragma once
// Everything one frame draws, as plain data the scene fills each frame. The
// pointers must stay valid until Renderer::render returns. Reuse one
// RenderScene across frames (clear() keeps the capacity) so filling it costs
// no allocations.
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"

namespace kc {

class Mesh;
class Material;

enum class LightType { directional, point };

struct LightData {
  LightType type = LightType::directional;
  Vec3 position{0};
  Vec3 direction{0, -1, 0};  // where the light travels (directional)
  Color color{1, 1, 1, 1};
  float intensity = 1.0f;
  float range = 10.0f;  // point lights reach zero at this distance
  std::uint32_t culling_mask = 0xffffffffu;
};

// Linear fog by distance from the camera. end <= start means everything
// beyond start is fully fogged (start = end = 0 hides the whole scene).
struct FogSettings {
  bool enabled = false;
  Color color{0.5f, 0.5f, 0.5f, 1};
  float start = 0.0f;
  float end = 300.0f;
};

struct DrawItem {
  Mesh* mesh = nullptr;
  const Material* material = nullptr;
  Mat4 model{1};
  int layer = 0;  // 0..31, tested against the camera's culling mask
};

struct RenderScene {
  std::vector<DrawItem> items;
  std::vector<LightData> lights;
  Color ambient{0.25f, 0.25f, 0.3f, 1};
  FogSettings fog;

  void clear() {
    items.clear();
    lights.clear();
  }
  void add(Mesh* mesh, const Material* material, const Mat4& model, int layer = 0) {
    items.push_back({mesh, material, model, layer});
  }
};

}  // namespace kc
