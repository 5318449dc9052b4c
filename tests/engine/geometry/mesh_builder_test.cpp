/*
 * Checks the vertex data that the shape functions produce, without drawing anything. One table of
 * shapes runs through general checks of size, winding and normals; the later tests pin down
 * texture coordinates, pivots, blend shapes and what valid() refuses. Winding is judged by the
 * cross product of a triangle's edges, which must point to the same side as the stored normal.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/geometry/mesh_builder.hpp"

using namespace kc;

namespace {
struct Builder {
  const char* name;
  std::function<Mesh()> make;
  Vec3 size;  // expected bounds size
  bool closed;  // a solid whose normals point away from its centre
};

const std::vector<Builder>& builders() {
  static const std::vector<Builder> list = {
      {"cube", [] { return make_cube(Vec3(1, 2, 3)); }, {1, 2, 3}, true},
      {"quad", [] { return make_quad(Vec2(2, 1)); }, {2, 1, 0}, false},
      {"plane", [] { return make_plane(Vec2(10), 4); }, {10, 0, 10}, false},
      {"sphere", [] { return make_sphere(0.5f); }, {1, 1, 1}, true},
      {"cylinder", [] { return make_cylinder(0.5f, 2.0f); }, {1, 2, 1}, true},
      {"capsule", [] { return make_capsule(0.5f, 2.0f); }, {1, 2, 1}, true},
      {"rounded box", [] { return make_rounded_box(Vec3(1, 0.5f, 1), 0.1f, 3); }, {1, 0.5f, 1}, true},
      {"sprite", [] { return make_sprite_quad(Vec2(2, 1), Vec2(0, 0)); }, {2, 1, 0}, false},
  };
  return list;
}
}  // namespace

TEST(MeshBuilder, ShapesAreValidWithOutwardClockwiseFaces) {
  for (const Builder& b : builders()) {
    SCOPED_TRACE(b.name);
    const Mesh m = b.make();
    ASSERT_TRUE(m.valid());
    ASSERT_GT(m.triangle_count(), 0u);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    const Vec3 size = m.bounds().extents * 2.0f;
    EXPECT_NEAR(size.x, b.size.x, 1e-3f);
    EXPECT_NEAR(size.y, b.size.y, 1e-3f);
    EXPECT_NEAR(size.z, b.size.z, 1e-3f);
    int wrong_winding = 0, inward = 0, degenerate = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      const Vec3 a = m.positions[m.indices[t]], p1 = m.positions[m.indices[t + 1]], p2 = m.positions[m.indices[t + 2]];
      // For the corners (0,0,0), (0,1,0), (1,0,0), clockwise when looking along +z, the product is
      // (0,0,-1), towards the viewer; swapping two corners would flip it.
      const Vec3 face = glm::cross(p1 - a, p2 - a);
      // A triangle without area has no direction, so it is counted and skipped before normalize()
      // would divide by zero.
      if (glm::length(face) < 1e-9f) {
        ++degenerate;
        continue;
      }
      const Vec3 n = m.normals[m.indices[t]];
      if (glm::dot(face, n) <= 0) ++wrong_winding;
      // Works for shapes that bulge outwards around their centre: the line from the centre to the
      // triangle's middle must agree with the face direction. Flat shapes have no inside and skip
      // this.
      if (b.closed && glm::dot((a + p1 + p2) / 3.0f - m.bounds().center, glm::normalize(face)) <= 0) ++inward;
    }
    EXPECT_EQ(wrong_winding, 0);
    EXPECT_EQ(inward, 0);
    EXPECT_EQ(degenerate, 0);
  }
}

TEST(MeshBuilder, QuadAndCubeFaceTheirUsualWays) {
  // A quad is seen from a camera looking along +z: its normal is -z.
  const Mesh quad = make_quad();
  for (const Vec3& n : quad.normals) EXPECT_EQ(n, Vec3(0, 0, -1));
  // Every cube face spans the whole texture.
  const Mesh cube = make_cube();
  ASSERT_EQ(cube.positions.size(), 24u);
  for (std::size_t f = 0; f < 6; ++f) {
    Vec2 lo(1), hi(0);
    for (std::size_t k = 0; k < 4; ++k) {
      lo = glm::min(lo, cube.uvs[f * 4 + k]);
      hi = glm::max(hi, cube.uvs[f * 4 + k]);
    }
    EXPECT_EQ(lo, Vec2(0));
    EXPECT_EQ(hi, Vec2(1));
  }
}

TEST(MeshBuilder, SpritePivotAndUvRect) {
  // Width 4 with the pivot at 0.5 spans x from -2 to 2; height 2 with the pivot at 0 spans y from
  // 0 to 2.
  const Mesh m = make_sprite_quad(Vec2(4, 2), Vec2(0.5f, 0), Vec4(0.5f, 0, 0.5f, 0.25f));
  EXPECT_NEAR(m.bounds().min().x, -2, 1e-5f);
  EXPECT_NEAR(m.bounds().min().y, 0, 1e-5f);
  EXPECT_NEAR(m.bounds().max().y, 2, 1e-5f);
  for (const Vec2& uv : m.uvs) {
    EXPECT_GE(uv.x, 0.5f);
    EXPECT_LE(uv.y, 0.25f);
  }
}

TEST(Mesh, BlendShapeWeightsMoveVerticesAndBadShapesAreRefused) {
  Mesh m = make_quad();
  BlendShape up{"up", std::vector<Vec3>(m.positions.size(), Vec3(0, 1, 0)), {}};
  // One offset for a mesh with more vertices is refused, and the next shape still gets index 0, so
  // the refusal left nothing behind.
  EXPECT_EQ(m.add_blend_shape(BlendShape{"short", {Vec3(1)}, {}}), -1);
  const int index = m.add_blend_shape(up);
  ASSERT_EQ(index, 0);
  EXPECT_NEAR(m.bounds().max().y, 1.5f, 1e-6f);  // bounds cover the shape at full weight
  EXPECT_EQ(m.blend_shape_index("up"), 0);
  EXPECT_EQ(m.blend_shape_index("missing"), -1);
  // Weights are percentages: 50 moves each vertex by half of its offset of 1.
  m.set_blend_shape_weight(0, 50);
  const std::vector<Vec3> moved = m.deformed_positions();
  for (std::size_t i = 0; i < moved.size(); ++i) EXPECT_NEAR(moved[i].y - m.positions[i].y, 0.5f, 1e-6f);
  m.set_blend_shape_weight(7, 100);  // no such shape: ignored
  EXPECT_EQ(m.blend_shape_weight(7), 0.0f);
}

TEST(Mesh, ValidityCatchesBadIndicesAndCounts) {
  Mesh m = make_quad();
  EXPECT_TRUE(m.valid());
  // Three indices are added so that the count still makes whole triangles and 99 is the one thing
  // wrong.
  m.indices.push_back(99);
  m.indices.push_back(0);
  m.indices.push_back(1);
  EXPECT_FALSE(m.valid());
  m = make_quad();
  m.uvs.pop_back();
  EXPECT_FALSE(m.valid());
}

TEST(MeshBuilderPictureSide, OnlyThePictureSideShowsTheWholeTexture) {
  kc::Mesh m = kc::make_rounded_box(kc::Vec3(1), 0.12f, 4, kc::Vec3(0, 0, 1));
  ASSERT_EQ(m.uvs.size(), m.positions.size());
  // If no front vertex is found these stay at 1 and 0 and the last checks fail, so an empty match
  // cannot pass.
  float u_min = 1, u_max = 0;
  for (size_t i = 0; i < m.positions.size(); ++i) {
    // Position and normal are both tested, so that vertices on the rounded rim do not count as the
    // flat face.
    bool front = m.positions[i].z > 0.499f && m.normals[i].z > 0.999f;
    bool back = m.positions[i].z < -0.499f && m.normals[i].z < -0.999f;
    if (front) {
      u_min = std::min(u_min, m.uvs[i].x);
      u_max = std::max(u_max, m.uvs[i].x);
    }
    if (back) {
      EXPECT_EQ(m.uvs[i], kc::Vec2(0.5f, 0.04f));
    }
  }
  // The front spans the picture; the back (and the other sides) take one texel of its edge.
  EXPECT_LT(u_min, 0.3f);
  EXPECT_GT(u_max, 0.7f);
}
