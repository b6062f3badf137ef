#pragma once
// The one place that includes OpenGL. Desktop builds use a 3.3 core context;
// a GLES3/WebGL2 build defines BW_GLES and gets the same functions from
// GLES3/gl3.h. Shaders are written against "#version 330 core" and keep to
// what GLSL ES 3.00 also has; ShaderSource swaps the prefix.
#include <string>

#ifdef BW_GLES
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif

namespace bw::gl {

// `body` is everything after the #version line.
inline std::string ShaderSource(const char* body) {
#ifdef BW_GLES
  return std::string("#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n") + body;
#else
  return std::string("#version 330 core\n") + body;
#endif
}

}  // namespace bw::gl
