/*
 * Generates primitive shapes from face grids, rings and discs. Positions, normals and uvs are
 * appended in step, so one index addresses all three, and triangle indices are offset by the
 * vertices already present. Flat shapes get their winding from add_face_grid(), while the others
 * also pass through orient_triangles_to_normals(), which needs the normals filled in. finish()
 * runs last because it takes the bounds from the final positions.
 */
#include "engine/geometry/mesh_builder.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kc {

namespace {
constexpr float kPi = 3.14159265358979f;

// Adds a grid of (n + 1)^2 vertices on the face centred at `center` with outward
// `normal`, half-axes `right` and `up` as seen from the front.
void add_face_grid(Mesh& m, const Vec3& center, const Vec3& normal, const Vec3& right, const Vec3& up, int n) {
  // Faces are appended to one mesh, so this face's indices start after the vertices already there.
  const auto base = static_cast<std::uint32_t>(m.positions.size());
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      // n must be at least 1, or this divides zero by zero.
      const float s = static_cast<float>(i) / n, t = static_cast<float>(j) / n;
      m.positions.push_back(center + right * (2 * s - 1) + up * (2 * t - 1));
      m.normals.push_back(normal);
      m.uvs.push_back({s, t});
    }
  }
  const std::uint32_t row = static_cast<std::uint32_t>(n) + 1;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      // With n = 1 and base 0 the corners are bl 0, br 1, tl 2, tr 3, giving triangles 2,3,1 and
      // 2,1,0. They are clockwise from the front only if up x right equals the normal.
      const std::uint32_t bl = base + j * row + i, br = bl + 1, tl = bl + row, tr = tl + 1;
      m.indices.insert(m.indices.end(), {tl, tr, br, tl, br, bl});
    }
  }
}

// Signed unit axes with up x right = normal, the relation add_face_grid() needs for its winding.
struct Face {
  Vec3 normal, right, up;
};
const Face kCubeFaces[6] = {
    {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
};

// Empty colors mean white. mark_changed() also computes the bounds.
void finish(Mesh& m) {
  m.colors.clear();
  m.mark_changed();
}
}  // namespace

// Expects a normal for every vertex and indices in range; neither is checked.
void orient_triangles_to_normals(Mesh& m) {
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const Vec3& a = m.positions[m.indices[t]];
    const Vec3& b = m.positions[m.indices[t + 1]];
    const Vec3& c = m.positions[m.indices[t + 2]];
    // Only the sign of the dot product matters, so the sum need not be normalised.
    const Vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
    // Swapping two corners reverses the winding. A triangle without area gives 0 and is left
    // alone.
    if (glm::dot(glm::cross(b - a, c - a), n) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
  }
}

Mesh make_cube(const Vec3& size) {
  Mesh m;
  const Vec3 h = size * 0.5f;
  // Multiplying by h works per component, so each axis picks up its own half size. Faces share no
  // vertices, which keeps the edges hard: 6 x 4 = 24 in all.
  for (const Face& f : kCubeFaces) add_face_grid(m, f.normal * h, f.normal, f.right * h, f.up * h, 1);
  finish(m);
  return m;
}

Mesh make_quad(const Vec2& size) {
  Mesh m;
  add_face_grid(m, Vec3(0), {0, 0, -1}, {size.x * 0.5f, 0, 0}, {0, size.y * 0.5f, 0}, 1);
  finish(m);
  return m;
}

Mesh make_plane(const Vec2& size, int segments) {
  Mesh m;
  add_face_grid(m, Vec3(0), {0, 1, 0}, {size.x * 0.5f, 0, 0}, {0, 0, size.y * 0.5f}, std::max(1, segments));
  finish(m);
  return m;
}

Mesh make_sprite_quad(const Vec2& size, const Vec2& pivot, const Vec4& uv_rect) {
  Mesh m;
  // Puts the pivot at the origin: size (2, 1) with pivot (0, 0) centres the quad at (1, 0.5), so
  // its lower left corner is at zero.
  const Vec3 center((0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0);
  add_face_grid(m, center, {0, 0, -1}, {size.x * 0.5f, 0, 0}, {0, size.y * 0.5f, 0}, 1);
  // Rescales 0..1 into the rectangle: x 0.5 with width 0.5 turns u 0..1 into 0.5..1.
  for (Vec2& uv : m.uvs) uv = Vec2(uv_rect.x + uv.x * uv_rect.z, uv_rect.y + uv.y * uv_rect.w);
  finish(m);
  return m;
}

Mesh make_sphere(float radius, int lon, int lat) {
  Mesh m;
  // Fewer segments would enclose no volume, and zero would divide by zero below.
  lon = std::max(3, lon);
  lat = std::max(2, lat);
  for (int j = 0; j <= lat; ++j) {
    const float v = static_cast<float>(j) / lat;
    const float phi = (v - 0.5f) * kPi;
    // The last column repeats the first one's positions so that u can reach 1 at the seam instead
    // of jumping back to 0.
    for (int i = 0; i <= lon; ++i) {
      const float u = static_cast<float>(i) / lon;
      const float theta = u * 2 * kPi;
      const Vec3 n(std::cos(phi) * std::sin(theta), std::sin(phi), -std::cos(phi) * std::cos(theta));
      m.positions.push_back(n * radius);
      m.normals.push_back(n);
      m.uvs.push_back({u, v});
    }
  }
  const std::uint32_t row = static_cast<std::uint32_t>(lon) + 1;
  for (int j = 0; j < lat; ++j) {
    for (int i = 0; i < lon; ++i) {
      const std::uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
      // At a pole one edge of each quad shrinks to a point: a and b meet in the bottom row, c and
      // d in the top row. The triangle holding that edge has no area and is left out.
      if (j != 0) m.indices.insert(m.indices.end(), {a, b, d});
      if (j != lat - 1) m.indices.insert(m.indices.end(), {a, d, c});
    }
  }
  orient_triangles_to_normals(m);
  finish(m);
  return m;
}

namespace {
// A ring of vertices around the y axis at height y.
void add_ring(Mesh& m, int segments, float radius, float y, const std::function<Vec3(float)>& normal_of,
              float v) {
  // Adds segments + 1 vertices, the last on top of the first for the texture seam; connect_rings()
  // counts on that extra one.
  for (int i = 0; i <= segments; ++i) {
    const float u = static_cast<float>(i) / segments;
    const float theta = u * 2 * kPi;
    const Vec3 dir(std::sin(theta), 0, -std::cos(theta));
    m.positions.push_back(dir * radius + Vec3(0, y, 0));
    m.normals.push_back(normal_of(theta));
    m.uvs.push_back({u, v});
  }
}

// Both rings must come from add_ring() with this same segment count. The winding is not settled
// here, so callers orient the triangles afterwards.
void connect_rings(Mesh& m, std::uint32_t first, std::uint32_t second, int segments) {
  for (int i = 0; i < segments; ++i) {
    const std::uint32_t a = first + i, b = a + 1, c = second + i, d = c + 1;
    m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
  }
}

// Has its own centre and rim vertices, so its flat normal stays separate from the side's and the
// rim keeps a sharp edge.
void add_disc(Mesh& m, int segments, float radius, float y, float ny) {
  const auto center = static_cast<std::uint32_t>(m.positions.size());
  m.positions.push_back({0, y, 0});
  m.normals.push_back({0, ny, 0});
  m.uvs.push_back({0.5f, 0.5f});
  for (int i = 0; i <= segments; ++i) {
    const float theta = static_cast<float>(i) / segments * 2 * kPi;
    const Vec3 dir(std::sin(theta), 0, -std::cos(theta));
    m.positions.push_back(dir * radius + Vec3(0, y, 0));
    m.normals.push_back({0, ny, 0});
    // Fits the disc into the texture as a circle touching its borders.
    m.uvs.push_back({0.5f + dir.x * 0.5f, 0.5f - dir.z * 0.5f});
  }
  for (int i = 0; i < segments; ++i) m.indices.insert(m.indices.end(), {center, center + 1 + i, center + 2 + i});
}
}  // namespace

Mesh make_cylinder(float radius, float height, int segments) {
  Mesh m;
  segments = std::max(3, segments);
  const float h = height * 0.5f;
  auto side = [](float theta) { return Vec3(std::sin(theta), 0, -std::cos(theta)); };
  add_ring(m, segments, radius, -h, side, 0);
  add_ring(m, segments, radius, h, side, 1);
  // The second ring starts right after the segments + 1 vertices of the first.
  connect_rings(m, 0, static_cast<std::uint32_t>(segments) + 1, segments);
  add_disc(m, segments, radius, h, 1);
  add_disc(m, segments, radius, -h, -1);
  // Both discs are indexed in the same direction though they face opposite ways, so the top one
  // has to be flipped.
  orient_triangles_to_normals(m);
  finish(m);
  return m;
}

Mesh make_capsule(float radius, float height, int segments, int cap_rings) {
  Mesh m;
  segments = std::max(3, segments);
  cap_rings = std::max(1, cap_rings);
  // A height below twice the radius leaves no straight part, and the shape becomes a sphere of
  // that radius.
  const float half_straight = std::max(0.0f, height * 0.5f - radius);
  const float total = 2 * (half_straight + radius);
  // Rings from the bottom pole to the top pole: bottom cap, top cap.
  std::vector<std::pair<float, float>> rings;  // (angle from equator, y offset sign)
  // The equator appears twice, as the last ring of the bottom cap and the first of the top cap;
  // joining those two makes the straight side. With radius 0.5 and height 2 they sit at y = -0.5
  // and 0.5, and the poles at -1 and 1.
  for (int k = 0; k <= cap_rings; ++k) rings.push_back({-kPi / 2 + kPi / 2 * k / cap_rings, -1});
  for (int k = 0; k <= cap_rings; ++k) rings.push_back({kPi / 2 * k / cap_rings, 1});
  std::uint32_t prev = 0;
  for (std::size_t r = 0; r < rings.size(); ++r) {
    const float phi = rings[r].first;
    const float y = std::sin(phi) * radius + rings[r].second * half_straight;
    const float ring_radius = std::cos(phi) * radius;
    const auto start = static_cast<std::uint32_t>(m.positions.size());
    // The normal depends on the angles alone, so it is horizontal on both equator rings and the
    // side shades smoothly into the caps. v follows height, with 0.5 standing in when the total
    // height is zero.
    add_ring(m, segments, ring_radius, y,
             [phi](float theta) {
               return Vec3(std::cos(phi) * std::sin(theta), std::sin(phi), -std::cos(phi) * std::cos(theta));
             },
             total > 0 ? (y + total * 0.5f) / total : 0.5f);
    if (r > 0) connect_rings(m, prev, start, segments);
    prev = start;
  }
  // Drop the degenerate triangles at the poles.
  std::vector<std::uint32_t> kept;
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const Vec3 n = glm::cross(m.positions[m.indices[t + 1]] - m.positions[m.indices[t]],
                              m.positions[m.indices[t + 2]] - m.positions[m.indices[t]]);
    // Compares the squared length of the cross product, so a triangle needs an area above about
    // 5e-7 to stay. This also removes the side strip when both equator rings coincide.
    if (glm::dot(n, n) > 1e-12f) kept.insert(kept.end(), m.indices.begin() + t, m.indices.begin() + t + 3);
  }
  m.indices = std::move(kept);
  orient_triangles_to_normals(m);
  finish(m);
  return m;
}

Mesh make_rounded_box(const Vec3& size, float radius, int segments, const Vec3& picture_side) {
  Mesh m;
  const Vec3 h = size * 0.5f;
  // Keeps inner from going negative, so the clamp to -inner..inner further down has a valid range.
  radius = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  const Vec3 inner = h - Vec3(radius);
  // Each face is a grid whose lines crowd into the rounded bands; the points
  // are then pulled onto the rounded shell around the inner box.
  segments = std::max(1, segments);
  // Each rounded band gets `segments` strips and the flat middle gets one: 4 segments make 9
  // strips and 10 grid lines.
  const int n = segments * 2 + 1;
  auto coord = [&](int i, float half, float in) {  // grid line i in -half..half
    auto left = [&](int k) { return -in - (half - in) * std::cos(static_cast<float>(k) / segments * kPi / 2); };
    return i <= segments ? left(i) : -left(n - i);
  };
  for (const Face& f : kCubeFaces) {
    const auto start = m.positions.size();
    // The axes are signed unit vectors, so the dot product with their absolute value picks the
    // matching component of h.
    const float hr = glm::dot(glm::abs(f.right), h), hu = glm::dot(glm::abs(f.up), h);
    const float ir = glm::dot(glm::abs(f.right), inner), iu = glm::dot(glm::abs(f.up), inner);
    // Supplies the triangles and vertex slots; the loop below replaces the evenly spaced positions
    // and uvs.
    add_face_grid(m, f.normal * h, f.normal, f.right * h, f.up * h, n);
    for (std::size_t k = start; k < m.positions.size(); ++k) {
      // Recovers column and row from the order in which add_face_grid() pushes vertices, so the
      // two must change together.
      const int i = static_cast<int>((k - start) % (n + 1)), j = static_cast<int>((k - start) / (n + 1));
      const float cr = coord(i, hr, ir), cu = coord(j, hu, iu);
      const Vec3 p = f.normal * h + f.right * cr + f.up * cu;
      const bool pictured = picture_side == Vec3(0) || f.normal == picture_side;
      // Uses the uneven line positions, not the grid index, so the picture keeps its proportions
      // across the face.
      m.uvs[k] = pictured ? Vec2((cr / hr + 1) * 0.5f, (cu / hu + 1) * 0.5f) : Vec2(0.5f, 0.04f);
      // The nearest point of the inner box. For a unit cube with radius 0.12, the corner (0.5,
      // 0.5, 0.5) has its core at 0.38 per axis and is pulled in to about 0.449. In the flat
      // middle the point is already one radius away and stays put.
      const Vec3 core = glm::clamp(p, -inner, inner);
      const Vec3 d = p - core;
      const float len = glm::length(d);
      m.positions[k] = p;
      // With radius 0 the point is its own core and has no direction, so it keeps the box position
      // and the face normal.
      if (len > 1e-6f && radius > 0) {
        const Vec3 dir = d / len;
        m.positions[k] = core + dir * radius;
        // Neighbouring faces compute the same direction along their common border, so no crease
        // shows there.
        m.normals[k] = dir;
      }
    }
  }
  orient_triangles_to_normals(m);
  finish(m);
  return m;
}

}  // namespace kc
