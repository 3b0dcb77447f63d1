#pragma once
// GLSL sources of the drawing passes, without their #version line (GlProgram adds it).
namespace dirtline::shaders {

// Meshes, instanced: per-vertex position, normal and colour; per instance the model matrix, its
// normal matrix, the tint and flags. Sun with a shadow map, ambient, linear fog.
extern const char* const litVertex;
extern const char* const litFragment;
// Depth only, for the shadow map.
extern const char* const depthVertex;
extern const char* const depthFragment;
// A triangle over the whole screen from gl_VertexID, for the sky and the FXAA pass.
extern const char* const fullscreenVertex;
extern const char* const skyVertex;
extern const char* const skyFragment;
extern const char* const fxaaFragment;
// Camera-facing particle quads with a soft round sprite.
extern const char* const particleVertex;
extern const char* const particleFragment;

}  // namespace dirtline::shaders
