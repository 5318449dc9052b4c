#pragma once
// Primitive meshes, centred on the origin unless said otherwise. Sizes follow
// the usual unit primitives: cube 1, sphere diameter 1, cylinder and capsule
// 2 high with radius 0.5, plane 10 x 10 facing up, quad 1 x 1 facing -z (the
// side a camera looking along +z sees).
#include "engine/geometry/mesh.hpp"

namespace kc {

Mesh make_cube(const Vec3& size = Vec3(1));  // every face has uv 0..1
Mesh make_quad(const Vec2& size = Vec2(1));
Mesh make_plane(const Vec2& size = Vec2(10), int segments = 10);
Mesh make_sphere(float radius = 0.5f, int longitude_segments = 24, int latitude_segments = 16);
Mesh make_cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
Mesh make_capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int cap_rings = 6);
// A box with rounded edges and corners (key caps); radius is clamped to half
// the smallest side. Each face's uv covers 0..1.
// With `picture_side` set (a unit axis), only that side shows the whole
// texture; the others take the colour at the picture's lower edge, so a key's
// legend does not show mirrored on its edges.
Mesh make_rounded_box(const Vec3& size, float radius, int segments = 4, const Vec3& picture_side = Vec3(0));
// A quad in the x-y plane facing -z, `size` in world units, with the pivot as
// a fraction of the size (0.5, 0.5 is the centre) and the uv rectangle
// (x, y, width, height) of the texture it shows.
Mesh make_sprite_quad(const Vec2& size, const Vec2& pivot = Vec2(0.5f), const Vec4& uv_rect = Vec4(0, 0, 1, 1));

// Makes every triangle clockwise as seen from the side its vertex normals
// point to; builders use it so they need not track winding by hand.
void orient_triangles_to_normals(Mesh& mesh);

}  // namespace kc
