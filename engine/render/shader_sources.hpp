#pragma once
// GLSL 3.30 sources of the built-in shaders.
namespace kc::shader_sources {

extern const char* const mesh_vertex;
extern const char* const mesh_fragment;  // LIT defined for lighting
extern const char* const fullscreen_vertex;
extern const char* const sky_fragment;
extern const char* const depth_of_field_fragment;
extern const char* const screen_vertex;
extern const char* const screen_fragment;

inline constexpr int kMaxLights = 8;

}  // namespace kc::shader_sources
