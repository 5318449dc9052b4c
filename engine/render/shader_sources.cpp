/*
 * Holds the GLSL text for meshes, sky, depth of field and flat screen drawing as string constants.
 * The strings carry no #version line and don't define LIT, TEXTURED, DIR_LIGHTS or POINT_LIGHTS,
 * so these must be put in front before compiling. A vertex and a fragment string that are linked
 * together share their v_ variables by name and type, so a change to one needs the same change in
 * the other, under the same defines. fullscreen_vertex supplies the v_ndc that
 * depth_of_field_fragment reads. It and sky_vertex build positions from gl_VertexID alone: 3
 * vertices for the triangle, 6 per cell for the sky, so 24 cells a side take 3456.
 */
#include "engine/render/shader_sources.hpp"

namespace kc::shader_sources {

// Per-instance attributes carry the model matrix, tint, emission and uv
// transform, so repeated meshes go out in one instanced draw.
const char* const mesh_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_tint;
layout(location = 9) in vec4 i_emission;
layout(location = 10) in vec4 i_uv_st;

uniform mat4 u_view_proj;
uniform mat4 u_view;
// Light counts are compiled in (DIR_LIGHTS, POINT_LIGHTS): a loop over a
// uniform count costs llvmpipe more than the rest of the shader.
// Directional light and ambient are diffuse only, so they are summed per
// vertex (a face's normal is constant, a rounded edge's varies smoothly);
// per pixel they were most of a big lit key's cost on llvmpipe.
#ifdef LIT
uniform vec4 u_ambient;
#if DIR_LIGHTS > 0
uniform vec3 u_dir_to_light[DIR_LIGHTS];  // unit vector toward the light
uniform vec3 u_dir_color[DIR_LIGHTS];     // rgb x intensity
#endif
out vec3 v_light_front;  // light on the side the normal points to
out vec3 v_light_back;   // and on the other side, for faces seen from behind
#endif
#if defined(LIT) && POINT_LIGHTS > 0
out vec3 v_world;
out vec3 v_normal;
#endif
out vec2 v_uv;
out vec4 v_color;
out vec3 v_emission;
out float v_depth;

void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  vec4 world = model * vec4(a_position, 1.0);
  mat3 m = mat3(model);
  // Cofactor matrix: the inverse transpose up to a scale, cheap and right
  // for non-uniform scale; the sign keeps mirrored objects lit outside.
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  float det_sign = dot(m[0], cross(m[1], m[2])) < 0.0 ? -1.0 : 1.0;
  vec3 normal = cof * a_normal * det_sign;
#ifdef LIT
  vec3 n = normalize(normal);
  v_light_front = u_ambient.rgb;
  v_light_back = u_ambient.rgb;
#if DIR_LIGHTS > 0
  for (int i = 0; i < DIR_LIGHTS; ++i) {
    float d = dot(n, u_dir_to_light[i]);
    v_light_front += u_dir_color[i] * max(d, 0.0);
    v_light_back += u_dir_color[i] * max(-d, 0.0);
  }
#endif
#if POINT_LIGHTS > 0
  v_normal = normal;
  v_world = world.xyz;
#endif
#endif
  v_uv = a_uv * i_uv_st.xy + i_uv_st.zw;
  v_color = a_color * i_tint;
  v_emission = i_emission.rgb;
  v_depth = (u_view * world).z;
  gl_Position = u_view_proj * world;
}
)";

// Surface colour is multiplied by light first, then emission is added so it shows in the dark, and
// fog is mixed in last so it covers both. Fog goes by view depth: with start 10 and end 30, depth
// 15 keeps (30 - 15) / 20 = 0.75 of the surface colour. An end at or before the start gives a hard
// edge instead of a division by zero. A point light of range 10 has w = 0.01, so at distance 5 the
// falloff is (1 - 25 x 0.01) squared = 0.5625, reaching zero at the range. The 1e-8 floor covers a
// pixel exactly at the light.
const char* const mesh_fragment = R"(
#ifdef LIT
in vec3 v_light_front;
in vec3 v_light_back;
#endif
#if defined(LIT) && POINT_LIGHTS > 0
in vec3 v_world;
in vec3 v_normal;
#endif
in vec2 v_uv;
in vec4 v_color;
in vec3 v_emission;
in float v_depth;

#ifdef TEXTURED
uniform sampler2D u_texture;
#endif
#if defined(LIT) && POINT_LIGHTS > 0
uniform vec4 u_point_position[POINT_LIGHTS];  // xyz, w = 1 / range^2
uniform vec3 u_point_color[POINT_LIGHTS];
#endif
uniform vec4 u_fog_color;
uniform vec3 u_fog;                 // enabled, start, end
uniform float u_opaque;             // 1: write alpha 1

out vec4 o_color;

float fog_factor(float d) {
  if (u_fog.x < 0.5) return 1.0;
  if (u_fog.z <= u_fog.y) return d < u_fog.y ? 1.0 : 0.0;
  return clamp((u_fog.z - d) / (u_fog.z - u_fog.y), 0.0, 1.0);
}

void main() {
#ifdef TEXTURED
  vec4 albedo = texture(u_texture, v_uv) * v_color;
#else
  vec4 albedo = v_color;  // no texture: skip the sampler, the dearest step on llvmpipe
#endif
  vec3 rgb = albedo.rgb;
#ifdef LIT
  vec3 light = gl_FrontFacing ? v_light_front : v_light_back;
#if POINT_LIGHTS > 0
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  for (int i = 0; i < POINT_LIGHTS; ++i) {
    vec3 d = u_point_position[i].xyz - v_world;
    float dist2 = dot(d, d);
    float f = clamp(1.0 - dist2 * u_point_position[i].w, 0.0, 1.0);
    light += u_point_color[i] * max(dot(n, d * inversesqrt(max(dist2, 1e-8))), 0.0) * (f * f);
  }
#endif
  rgb *= light;
#endif
  rgb += v_emission;
  rgb = mix(u_fog_color.rgb, rgb, fog_factor(v_depth));
  o_color = vec4(rgb, mix(albedo.a, 1.0, u_opaque));
}
)";

// One triangle covering the viewport; no vertex buffer needed.
const char* const fullscreen_vertex = R"(
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Procedural sky: ground, horizon and zenith colours, darkened from below by
// a "board" line whose height _sky_board_y sets (0.95 fully lit, 2 dark).
// The colour is worked out at the corners of a coarse screen grid and
// interpolated: it varies slowly, and per-pixel sky costs llvmpipe ~5 ms a
// frame at 540 x 960.
const char* const sky_vertex = R"(
uniform vec3 u_forward;
uniform vec3 u_right;   // scaled by tan(fov / 2) x aspect
uniform vec3 u_up;      // scaled by tan(fov / 2)
uniform vec4 u_sky_color;
uniform vec4 u_horizon_color;
uniform vec4 u_ground_color;
uniform vec4 u_dark_color;
uniform float u_board_y;
uniform vec4 u_tint;
uniform int u_grid;     // cells per side
out vec3 v_color;
void main() {
  int cell = gl_VertexID / 6;
  int corner = gl_VertexID - cell * 6;
  ivec2 c = ivec2(cell % u_grid, cell / u_grid);
  const ivec2 offsets[6] = ivec2[](ivec2(0, 0), ivec2(1, 0), ivec2(1, 1), ivec2(0, 0), ivec2(1, 1), ivec2(0, 1));
  vec2 ndc = vec2(c + offsets[corner]) / float(u_grid) * 2.0 - 1.0;
  vec3 dir = normalize(u_forward + ndc.x * u_right + ndc.y * u_up);
  float y = dir.y;
  vec3 above = mix(u_horizon_color.rgb, u_sky_color.rgb, sqrt(max(y, 0.0)));
  vec3 below = mix(u_horizon_color.rgb, u_ground_color.rgb, sqrt(max(-y, 0.0)));
  vec3 col = (y >= 0.0 ? above : below) * u_tint.rgb;
  // t runs 0 (straight down) .. 2 (straight up); the sky is lit above the
  // board line. At 0.95 the whole sky and the horizon are lit; at 2 all a
  // camera normally sees is dark.
  float t = y + 1.0;
  float lit = smoothstep(u_board_y - 0.3, u_board_y - 0.05, t);
  v_color = mix(u_dark_color.rgb, col, lit);
  gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

// The colour is already finished at the grid corners, so this only writes the interpolated value
// with alpha 1. sky_vertex puts z equal to w, which lands on the far plane at depth 1. Against a
// depth buffer cleared to 1, a GL_LESS test would reject the whole sky, while GL_LEQUAL lets it
// fill the pixels no mesh has covered.
const char* const sky_fragment = R"(
in vec3 v_color;
out vec4 o_color;
void main() { o_color = vec4(v_color, 1.0); }
)";

// Gathers a disc of samples whose radius grows with the distance from the
// focus plane; samples much nearer than the pixel keep their own blur.
const char* const depth_of_field_fragment = R"(
in vec2 v_ndc;
uniform sampler2D u_color;
uniform sampler2D u_depth;
uniform vec2 u_texel;        // 1 / size
uniform vec4 u_clip;         // near, far, orthographic, unused
uniform vec4 u_focus;        // distance, range, max blur pixels, unused
out vec4 o_color;

float view_depth(vec2 uv) {
  float d = texture(u_depth, uv).r * 2.0 - 1.0;
  float n = u_clip.x, f = u_clip.y;
  if (u_clip.z > 0.5) return (d * (f - n) + (f + n)) * 0.5;
  return 2.0 * n * f / ((f + n) - d * (f - n));
}

float blur_of(float z) {
  float off = abs(z - u_focus.x) - u_focus.y;
  return clamp(off / max(u_focus.y, 0.5), 0.0, 1.0) * u_focus.z;
}

const vec2 kDisc[12] = vec2[](
  vec2(1.0, 0.0), vec2(0.5, 0.866), vec2(-0.5, 0.866), vec2(-1.0, 0.0), vec2(-0.5, -0.866), vec2(0.5, -0.866),
  vec2(0.5, 0.0), vec2(0.25, 0.433), vec2(-0.25, 0.433), vec2(-0.5, 0.0), vec2(-0.25, -0.433), vec2(0.25, -0.433));

void main() {
  vec2 uv = v_ndc * 0.5 + 0.5;
  float radius = blur_of(view_depth(uv));
  vec4 sum = texture(u_color, uv);
  float weight = 1.0;
  if (radius > 0.5) {
    for (int i = 0; i < 12; ++i) {
      vec2 suv = uv + kDisc[i] * radius * u_texel;
      float w = clamp(blur_of(view_depth(suv)) / radius, 0.0, 1.0);
      sum += texture(u_color, suv) * w;
      weight += w;
    }
  }
  o_color = sum / weight;
}
)";

// Pixel positions become clip coordinates by dividing by the screen size and stretching 0..1 to
// -1..1: on a screen 540 wide, x = 270 gives 0 and x = 540 gives 1. No flip of y is needed because
// both spaces run upwards. u_screen_size must be above zero in both directions and in the same
// units as a_position. Every vertex gets z = 0, so depth can't sort overlapping quads and their
// draw order has to.
const char* const screen_vertex = R"(
layout(location = 0) in vec2 a_position;  // pixels, origin bottom left
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen_size;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position / u_screen_size * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texture is sampled in every case, unlike in mesh_fragment, so a plain coloured quad needs a
// white texture bound. Alpha is the product of texel and vertex alpha: 0.5 times 0.5 leaves 0.25.
// The shader neither discards nor multiplies rgb by alpha, so transparency comes entirely from the
// blend state, which must scale the source colour by its alpha.
const char* const screen_fragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = texture(u_texture, v_uv) * v_color; }
)";

}  // namespace kc::shader_sources
