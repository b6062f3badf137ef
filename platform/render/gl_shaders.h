#pragma once
// The renderer's GLSL sources, compiled into the binary so that headless
// runs and tests need no shader files. Each is the text after the #version
// line (gl::ShaderSource adds it); they keep to what GLSL ES 3.00 has.
// Mesh vertex shaders start with kInstanceAttributes: the mesh's position,
// normal and uv, and the instance's model matrix in four columns.

namespace bw::shaders {

extern const char* const kInstanceAttributes;
extern const char* const kLitVertex;  // lit, shadowed and fogged meshes
extern const char* const kLitFragment;
extern const char* const kDepthVertex;  // the sun's shadow map
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;  // one full-screen triangle
extern const char* const kSkyFragment;
extern const char* const kUiVertex;  // UI quads, glyphs and images
extern const char* const kUiFragment;

}  // namespace bw::shaders
