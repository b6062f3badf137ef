/*
 * Holds the GLSL text for the lit meshes, the depth pass, the sky and the UI, each as a vertex and
 * a fragment stage that must agree on their in and out variables. The two mesh vertex stages read
 * the attributes at locations 0 to 6 and rebuild the model matrix from its four columns. The depth
 * pass fills the map that the lit fragment stage compares against, so both must place a vertex in
 * the world alike. The lit and sky stages use the same wide glow term around the sun and write
 * display values, so a change to one needs the other.
 */
#include "platform/render/gl_shaders.h"

namespace bw::shaders {

// Colours are authored in display (sRGB) terms; lighting runs in linear light
// and is tone-mapped back. Sky and fog stay in display terms so the horizon
// and the fogged distance meet without a seam.

const char* const kInstanceAttributes = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aM0;
layout(location = 4) in vec4 aM1;
layout(location = 5) in vec4 aM2;
layout(location = 6) in vec4 aM3;
)";

// Dividing the normal by each column's squared length and then multiplying by the matrix leaves
// one division by the scale, which is the inverse transpose for a matrix without shear. With a
// scale of 2 on x, the normal's x is divided by 4 and multiplied by 2, giving half. An axis scaled
// to zero would divide by zero. vNormal is not unit length, so the fragment stage normalises it.
// The shadow lookup point is pushed out along the normal by uNormalBias, which keeps a surface
// from shadowing itself; the drawn position is not moved.
const char* const kLitVertex = R"(
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec2 uTiling;
uniform vec2 uOffset;
uniform float uNormalBias;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadow;
void main() {
  mat4 m = mat4(aM0, aM1, aM2, aM3);
  vec4 world = m * vec4(aPos, 1.0);
  mat3 m3 = mat3(m);
  // Normals of a rotated and scaled mesh: divide each axis by its squared scale.
  vec3 inv = vec3(1.0 / dot(m3[0], m3[0]), 1.0 / dot(m3[1], m3[1]), 1.0 / dot(m3[2], m3[2]));
  vNormal = m3 * (aNormal * inv);
  vWorld = world.xyz;
  vUv = aUv * uTiling + uOffset;
  vShadow = uShadowMatrix * vec4(world.xyz + normalize(vNormal) * uNormalBias, 1.0);
  gl_Position = uViewProj * world;
}
)";

// Lighting runs between toLinear and toDisplay, and haze is mixed in last because its colour is
// already in display terms. SHADOW_TAPS must be defined ahead of this text. fineDx and fineDy are
// taken before the distance test, since derivatives are undefined inside a branch that varies per
// pixel. The lookup at level 16 clamps to the smallest mip, giving the average brightness that
// fine is divided by. Points outside the shadow map count as lit, and the fade starts at p.x =
// 0.9, where the edge measure is 0.8. In addHaze, 0.909 is about 1 - exp(-2.4), so haze is full at
// t = 1.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadow;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSmoothness;
uniform float uMetallic;
uniform int uUnlit;
uniform int uReceiveShadows;
uniform vec2 uSurface;  // x: repeats of the close-up layer per texture repeat, y: metres across broad patches; 0 = none
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform float uExposure;
layout(location = 0) out vec4 fragColor;

const vec3 kLuma = vec3(0.2126, 0.7152, 0.0722);

vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 toDisplay(vec3 c) {
  c *= uExposure;
  c = (c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14);
  return pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2));
}

// Smooth value noise over world metres, from the same integer hash the
// texture maker uses.
float latticeValue(ivec2 c) {
  uint h = uint(c.x) * 374761393u + uint(c.y) * 668265263u;
  h = (h ^ (h >> 13u)) * 1274126177u;
  h = h ^ (h >> 16u);
  return float(h & 0xffffffu) / 16777215.0;
}
float valueNoise(vec2 p) {
  vec2 cell = floor(p);
  vec2 f = p - cell;
  vec2 s = f * f * (3.0 - 2.0 * f);
  ivec2 c = ivec2(cell);
  float a = latticeValue(c), b = latticeValue(c + ivec2(1, 0));
  float d = latticeValue(c + ivec2(0, 1)), e = latticeValue(c + ivec2(1, 1));
  return mix(mix(a, b, s.x), mix(d, e, s.x), s.y);
}

// The surface colour (display terms). Ground materials add a finer layer of
// their own texture up close, so grass stays crisp under the wheels, and far
// away mix in a coarser, turned copy and broad lush and dry patches, so the
// tile's repeats do not show from above.
vec4 surfaceColour(float dist) {
  vec4 tex = texture(uTex, vUv);
  if (uSurface.x > 0.0) {
    vec2 fineUv = mat2(0.6, 0.8, -0.8, 0.6) * vUv * uSurface.x;
    vec2 fineDx = dFdx(fineUv), fineDy = dFdy(fineUv);
    float close = 1.0 - smoothstep(3.0, 18.0, dist);
    // Most of the ground lies beyond the close-up layer: skip its lookups there.
    if (close > 0.0) {
      float fine = dot(textureGrad(uTex, fineUv, fineDx, fineDy).rgb, kLuma);
      float mean = max(dot(textureLod(uTex, vUv, 16.0).rgb, kLuma), 0.02);
      tex.rgb *= mix(1.0, fine / mean, 0.7 * close);
    }
  }
  if (uSurface.y > 0.0) {
    vec3 coarse = texture(uTex, mat2(0.8, -0.6, 0.6, 0.8) * vUv * 0.29 + 0.37).rgb;
    tex.rgb = mix(tex.rgb, coarse, 0.45);
    vec2 w = vWorld.xz / uSurface.y + 4096.0;
    float broad = valueNoise(w) * 0.6 + valueNoise(w * 2.9 + 17.0) * 0.4;
    float lush = smoothstep(0.2, 0.8, broad);
    tex.rgb *= mix(vec3(1.1, 1.04, 0.82), vec3(0.84, 0.97, 0.86), lush);
  }
  return tex;
}

// Sun visibility: SHADOW_TAPS filtered taps (the renderer sets how many:
// fewer on a software rasteriser) on a spiral of about two texels, so shadow
// edges have a soft rim; fades out towards the edge of the map.
float shadowAt() {
  vec3 p = vShadow.xyz / vShadow.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  const float taps = float(SHADOW_TAPS);
  float sum = 0.0;
  for (int i = 0; i < SHADOW_TAPS; ++i) {
    float r = sqrt((float(i) + 0.5) / taps) * 2.2;
    float a = float(i) * 2.39996;
    sum += texture(uShadowMap, vec3(p.xy + vec2(cos(a), sin(a)) * r * uShadowTexel, p.z - 0.0008));
  }
  float edge = smoothstep(0.8, 1.0, max(abs(p.x - 0.5), abs(p.y - 0.5)) * 2.0);
  return mix(sum / taps, 1.0, edge);
}

// Haze thickens with distance and thins with height; towards the sun it
// takes the sky's glow, so far hills melt into the horizon.
vec3 addHaze(vec3 display, float dist, vec3 toEye) {
  float t = max(dist - uFog.x, 0.0) / max(uFog.y - uFog.x, 0.001);
  float height = max((uCameraPos.y + vWorld.y) * 0.5, 0.0);
  float amount = min((1.0 - exp(-2.4 * t)) / 0.909, 1.0) * exp(-height / 150.0) * uFog.z;
  float s = max(dot(-toEye, uSunDir), 0.0);
  vec3 haze = uFogColor + uSunColor * pow(s, 12.0) * 0.12;
  return mix(display, haze, amount);
}

void main() {
  vec3 toEye = uCameraPos - vWorld;
  float dist = length(toEye);
  toEye /= max(dist, 0.0001);
  vec4 tex = surfaceColour(dist);
  vec3 base = toLinear(tex.rgb * uColor.rgb);
  float alpha = tex.a * uColor.a;
  vec3 col = base;
  if (uUnlit == 0) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, uSunDir), 0.0);
    float lit = ndl;
    if (uReceiveShadows == 1 && ndl > 0.0) lit *= mix(1.0, shadowAt(), uShadowStrength);
    vec3 h = normalize(uSunDir + toEye);
    float power = exp2(2.0 + uSmoothness * 9.0);
    vec3 f0 = mix(vec3(0.04), base, uMetallic);
    float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 5.0);
    vec3 spec = (f0 + (1.0 - f0) * fresnel) * pow(max(dot(n, h), 0.0), power) * (power + 8.0) / 25.13 * uSmoothness;
    // Sky light from above, light bounced off the ground from below.
    vec3 hemi = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 diffuse = base * (1.0 - uMetallic * 0.6);
    col = diffuse * (hemi + uSunColor * lit) + spec * uSunColor * lit + hemi * f0 * fresnel * 0.5;
  }
  col += toLinear(uEmission);
  fragColor = vec4(addHaze(toDisplay(col), dist, toEye), alpha);
}
)";

// Uses the same matrix product as the lit vertex stage, with uViewProj set to the view being
// rendered. Normal and uv are not read, as depth depends on position alone.
const char* const kDepthVertex = R"(
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(aM0, aM1, aM2, aM3) * vec4(aPos, 1.0)); }
)";

// Empty on purpose: the fixed pipeline writes the depth by itself, and there is no colour output
// to fill.
const char* const kDepthFragment = R"(
void main() {}
)";

// Builds the triangle from gl_VertexID alone, so a draw of three vertices needs no vertex buffer.
// The corners are (-1, -1), (3, -1) and (-1, 3), which cover the whole screen without a diagonal
// seam. Its depth is exactly 1.0, so against a buffer cleared to 1.0 the depth test must let equal
// values pass.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane, behind everything drawn
}
)";

// Unprojects the pixel at the near and far planes and takes the difference as the view ray, so the
// camera's position cancels out. Below the horizon the ground colour is reached at dir.y = -0.2,
// because the factor 5 brings the blend to 1 there. uSunCos is compared with the cosine of the
// angle to the sun, so a larger value means a smaller disc. The last glow term matches the one in
// addHaze; change both together or distant hills will stand out against the sky.
const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uSunCos;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 col = dir.y > 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.55)) : mix(uHorizon, uGround, pow(min(-dir.y * 5.0, 1.0), 0.6));
  float s = max(dot(dir, uSunDir), 0.0);
  col += uSunColor * (smoothstep(uSunCos - 0.00025, uSunCos + 0.00025, s) * 0.8 + pow(s, 300.0) * 0.35 + pow(s, 12.0) * 0.12);
  fragColor = vec4(col, 1.0);
}
)";

// Maps pixels to clip space without flipping y, so (0, 0) is the bottom left corner; on a screen
// 1920 wide, x = 960 lands at 0. The other attributes pass through for the fragment stage to
// interpret by mode.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
layout(location = 4) in vec4 aParams;
layout(location = 5) in vec2 aExtra;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vMode;
out vec4 vParams;
out vec2 vExtra;
void main() {
  vUv = aUv;
  vColor = aColor;
  vMode = aMode;
  vParams = aParams;
  vExtra = aExtra;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vMode;
in vec4 vParams;
in vec2 vExtra;
uniform sampler2D uTex;
uniform vec4 uClip;        // the batch's clip rect in pixels (x, y, width, height)
uniform float uClipRadius; // its corner radius; 0: the scissor alone clips
layout(location = 0) out vec4 fragColor;
float roundRect(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float clipCoverage() {
  if (uClipRadius <= 0.0) return 1.0;
  vec2 hs = uClip.zw * 0.5;
  float d = roundRect(gl_FragCoord.xy - uClip.xy - hs, hs, min(uClipRadius, min(hs.x, hs.y)));
  return 1.0 - smoothstep(-0.6, 0.6, d);
}
void main() {
  float a = 1.0;
  if (vMode < 0.5) {
    float d = roundRect(vUv, vParams.xy, vParams.z);
    if (vExtra.x > 0.0) d = abs(d + vExtra.x * 0.5) - vExtra.x * 0.5;
    float w = max(vParams.w, 0.6);
    a = 1.0 - smoothstep(-w, w, d);
  } else if (vMode < 1.5) {
    a = texture(uTex, vUv).r;
  } else if (vMode < 2.5) {
    float dist = (texture(uTex, vUv).r * 255.0 - 160.0) / 16.0 * vParams.x + vParams.y;
    float w = max(vParams.z, 0.6);
    a = smoothstep(-w, w, dist);
  } else {
    fragColor = texture(uTex, vUv) * vColor;
    fragColor.a *= clipCoverage();
    return;
  }
  fragColor = vec4(vColor.rgb, vColor.a * a * clipCoverage());
}
)";

}  // namespace bw::shaders
