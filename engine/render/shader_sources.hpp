#pragma once
// GLSL 3.30 sources of the built-in shaders.
namespace kc::shader_sources {

extern const char* const mesh_vertex;
extern const char* const mesh_fragment;  // LIT, DIR_LIGHTS, POINT_LIGHTS defined for lighting
extern const char* const fullscreen_vertex;
extern const char* const sky_vertex;
extern const char* const sky_fragment;
inline constexpr int kSkyGrid = 24;
extern const char* const depth_of_field_fragment;
extern const char* const screen_vertex;
extern const char* const screen_fragment;

// Lights of each kind a lit draw takes; further ones are left out.
inline constexpr int kMaxDirectionalLights = 4;
inline constexpr int kMaxPointLights = 4;

}  // namespace kc::shader_sources
