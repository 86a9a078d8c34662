/*
 * Keeps the GLSL bodies as strings and turns them into seven linked programs. BuildPrograms writes
 * a version header for desktop GL or GL ES, then joins header, defines, the skinning functions
 * where a vertex shader needs them, and a body into one source text. Compile turns that text into
 * a shader, or returns 0 with the driver's log. Programs are linked in a chain where each waits
 * for the one before, so the first failure is the one reported. A GL context must be current
 * throughout.
 */
#include "engine/render/GlRenderer.h"

#include <string>

#include <epoxy/gl.h>

#include "engine/render/FramePlan.h"

// The renderer's shaders and their programs. Drawing is in GlRenderer.cpp.
namespace engine {

namespace {

// ---- shaders: GLSL 3.30 core and GLSL ES 3.00 share these bodies ----

// Skinning for the lit and shadow programs: an instance's bones are a run of the palette texture,
// three texels (the rows of an affine matrix) each; aBones names the run's first bone and length.
const char* kSkinning = R"(
#ifdef SKINNED
layout(location = 4) in vec4 aBoneIndex;
layout(location = 5) in vec4 aBoneWeight;
layout(location = 10) in uvec2 aBones;
uniform highp sampler2D uBonePalette;
vec4 paletteTexel(int t) { return texelFetch(uBonePalette, ivec2(t & 1023, t >> 10), 0); }
void addBone(float index, float weight, inout vec4 r0, inout vec4 r1, inout vec4 r2) {
  int t = (int(aBones.x) + clamp(int(index), 0, int(aBones.y) - 1)) * 3;
  r0 += paletteTexel(t) * weight;
  r1 += paletteTexel(t + 1) * weight;
  r2 += paletteTexel(t + 2) * weight;
}
// The weighted sum of the vertex's bones as three rows; weights that do not add up to one are
// scaled so they do. Figures made of rigid parts use one bone a vertex: the others are skipped.
void skinRows(out vec4 r0, out vec4 r1, out vec4 r2) {
  vec4 w = aBoneWeight / max(dot(aBoneWeight, vec4(1.0)), 1e-6);
  r0 = vec4(0.0);
  r1 = vec4(0.0);
  r2 = vec4(0.0);
  addBone(aBoneIndex.x, w.x, r0, r1, r2);
  if (w.y > 0.0) addBone(aBoneIndex.y, w.y, r0, r1, r2);
  if (w.z > 0.0) addBone(aBoneIndex.z, w.z, r0, r1, r2);
  if (w.w > 0.0) addBone(aBoneIndex.w, w.w, r0, r1, r2);
}
#endif
)";

// Skinning happens in mesh space, before the instance's model matrix, whose four columns arrive as
// attributes 6 to 9. Normals use only the xyz of each bone row, which drops the translation.
// Dividing by scale squared keeps normals perpendicular under uneven scale: with scale (2,1,1),
// normal (1,1,0) becomes (0.25,1,0), then (0.5,1,0) after the matrix. The result is not unit
// length; the fragment shader normalizes it.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aColor;
layout(location = 6) in vec4 aModel0;
layout(location = 7) in vec4 aModel1;
layout(location = 8) in vec4 aModel2;
layout(location = 9) in vec4 aModel3;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 p = vec4(aPosition, 1.0);
  vec3 n = aNormal;
#ifdef SKINNED
  vec4 r0, r1, r2;
  skinRows(r0, r1, r2);
  p = vec4(dot(r0, p), dot(r1, p), dot(r2, p), 1.0);
  n = vec3(dot(r0.xyz, n), dot(r1.xyz, n), dot(r2.xyz, n));
#endif
  vec4 world = model * p;
  // Inverse-transpose of a rotation-and-scale matrix without building it: divide by scale squared.
  vec3 s2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz), dot(model[2].xyz, model[2].xyz));
  vNormal = mat3(model) * (n / max(s2, vec3(1e-8)));
  vWorld = world.xyz;
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)";

// Lighting is summed in linear space, so sRGB inputs pass through toLinear and the output is
// encoded once at the end. uSunDir must be unit length, as it is never normalized here. Points
// outside the shadow map count as lit, and shadows fade over the last fifth of uShadowDistance: at
// 50, strength 0.85 and full shadow, light is 0.15 up to 40, 0.575 at 45 and 1 from 50. A local
// light of range 10 has reach 0.75 squared, about 0.56, at distance 5. smoothstep needs the outer
// cosine below the inner one.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uEmissive;
uniform int uUnlit;
uniform float uSmoothness;
uniform vec2 uChecker;
uniform vec3 uCameraPos;
uniform int uSun;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform int uShadows;
uniform int uReceive;
uniform int uTaps;
uniform float uShadowDistance;
uniform mat4 uLightViewProj;
uniform vec4 uShadowParams;  // strength, depth bias, normal bias, texel size
uniform sampler2DShadow uShadowMap;
// Point and spot lights: position and range; linear colour and the inner cone's cosine; direction
// and the outer cone's cosine (below -1 for a point light).
uniform int uLightCount;
uniform vec4 uLightPosRange[MAX_LIGHTS];
uniform vec4 uLightColor[MAX_LIGHTS];
uniform vec4 uLightDir[MAX_LIGHTS];
out vec4 oColor;

vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }

float sunVisibility(vec3 world, vec3 n, float ndl) {
  vec3 p = world + n * uShadowParams.z * (1.0 + 2.0 * (1.0 - ndl));
  vec4 lp = uLightViewProj * vec4(p, 1.0);
  vec3 c = lp.xyz / lp.w * 0.5 + 0.5;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  float ref = c.z - uShadowParams.y;
  float t = uShadowParams.w;
  float sum = 0.0;
  if (uTaps >= 9) {
    for (int y = -1; y <= 1; ++y)
      for (int x = -1; x <= 1; ++x) sum += texture(uShadowMap, vec3(c.xy + vec2(float(x), float(y)) * t, ref));
    return sum / 9.0;
  }
  if (uTaps >= 4) {
    sum += texture(uShadowMap, vec3(c.xy + vec2(-0.5, -0.5) * t, ref));
    sum += texture(uShadowMap, vec3(c.xy + vec2(0.5, -0.5) * t, ref));
    sum += texture(uShadowMap, vec3(c.xy + vec2(-0.5, 0.5) * t, ref));
    sum += texture(uShadowMap, vec3(c.xy + vec2(0.5, 0.5) * t, ref));
    return sum * 0.25;
  }
  return texture(uShadowMap, vec3(c.xy, ref));
}

void main() {
  vec4 base = uColor * vColor;
  vec3 albedo = toLinear(base.rgb);
  if (uChecker.x > 0.0) {
    vec2 cell = floor(vWorld.xz / uChecker.x);
    albedo *= 1.0 - uChecker.y * mod(cell.x + cell.y, 2.0);
  }
  float dist = length(vWorld - uCameraPos);
  vec3 color = albedo;
  if (uUnlit == 0) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 amb = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    color = albedo * amb;
    if (uSun == 1) {
      vec3 l = -uSunDir;
      float ndl = max(dot(n, l), 0.0);
      float lit = 1.0;
      if (uShadows == 1 && uReceive == 1 && ndl > 0.0) {
        float vis = sunVisibility(vWorld, n, ndl);
        float fade = clamp((dist - uShadowDistance * 0.8) / (uShadowDistance * 0.2), 0.0, 1.0);
        lit = mix(1.0 - uShadowParams.x * (1.0 - vis), 1.0, fade);
      }
      vec3 h = normalize(l + normalize(uCameraPos - vWorld));
      float highlight = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uSmoothness)) * uSmoothness * 0.6;
      color += (albedo * ndl + highlight * ndl) * uSunColor * lit;
    }
    vec3 toEye = normalize(uCameraPos - vWorld);
    for (int i = 0; i < MAX_LIGHTS; ++i) {
      if (i >= uLightCount) break;
      vec3 toLight = uLightPosRange[i].xyz - vWorld;
      float d2 = dot(toLight, toLight);
      float r2 = uLightPosRange[i].w * uLightPosRange[i].w;
      if (d2 >= r2) continue;
      vec3 l = toLight * inversesqrt(max(d2, 1e-8));
      // Smooth to exactly nothing at the range, so a light's reach has no visible edge.
      float x = 1.0 - d2 / r2;
      float reach = x * x * smoothstep(uLightDir[i].w, uLightColor[i].w, dot(-l, uLightDir[i].xyz));
      float ndl = max(dot(n, l), 0.0);
      vec3 h = normalize(l + toEye);
      float highlight = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uSmoothness)) * uSmoothness * 0.6;
      color += (albedo + highlight) * ndl * uLightColor[i].rgb * reach;
    }
  }
  color += toLinear(uEmissive);
  if (uFog == 1) {
    float f = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    color = mix(color, toLinear(uFogColor), f);
  }
  oColor = vec4(pow(color, vec3(1.0 / 2.2)), base.a);
}
)";

// Places vertices by the same steps and attribute locations as kLitVertex. Change both together,
// or shadows will be cast from a different shape than the one drawn.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 6) in vec4 aModel0;
layout(location = 7) in vec4 aModel1;
layout(location = 8) in vec4 aModel2;
layout(location = 9) in vec4 aModel3;
uniform mat4 uViewProj;
void main() {
  vec4 p = vec4(aPosition, 1.0);
#ifdef SKINNED
  vec4 r0, r1, r2;
  skinRows(r0, r1, r2);
  p = vec4(dot(r0, p), dot(r1, p), dot(r2, p), 1.0);
#endif
  gl_Position = uViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * p);
}
)";

// The shadow map's depth comes from rasterization, so the colour is a constant. Nothing is
// discarded, so a transparent colour cuts no holes in a shadow.
const char* kDepthFragment = R"(
out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

// Needs a draw of three vertices and no vertex data: IDs 0, 1 and 2 give (-1,-1), (3,-1) and
// (-1,3), one triangle that covers the whole screen without a diagonal seam. Its z of 0 is
// mid-range, not the far plane, so if it wrote depth it would hide geometry behind that.
const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Each pixel is unprojected to the far plane to find its view direction. Below the horizon the
// height clamps to 0 and gives the plain horizon colour. The 0.55 power makes the zenith colour
// come in quickly: a height of 0.1 already mixes in about 28 percent. For the sun, the 900th power
// makes a tight disc and the 10th a wide glow.
const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform int uSun;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 oColor;
vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  vec3 horizon = toLinear(uHorizon);
  vec3 c = mix(horizon, toLinear(uZenith), pow(clamp(dir.y, 0.0, 1.0), 0.55));
  if (uSun == 1) {
    float s = max(dot(dir, -uSunDir), 0.0);
    c += uSunColor * (pow(s, 900.0) * 3.0 + pow(s, 10.0) * 0.12);
  }
  oColor = vec4(pow(c, vec3(1.0 / 2.2)), 1.0);
}
)";

// Sprite corners arrive already in world space, so there is no model matrix, and the same position
// serves for fog distance.
const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aUvk;
uniform mat4 uViewProj;
out vec4 vColor;
out vec3 vUvk;
out vec3 vWorld;
void main() {
  vColor = aColor;
  vUvk = aUvk;
  vWorld = aPosition;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// vUvk.z picks the shape: below 0.5 a soft disc, otherwise a strip that fades towards both edges
// in v. Additive sprites fade to black in fog, because adding the fog colour would brighten what
// lies behind; they carry alpha in their colour. Others blend towards the fog colour and keep
// their alpha for the blend stage.
const char* kSpriteFragment = R"(
in vec4 vColor;
in vec3 vUvk;
in vec3 vWorld;
uniform int uAdditive;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPos;
out vec4 oColor;
void main() {
  float shape = vUvk.z < 0.5 ? 1.0 - smoothstep(0.45, 1.0, length(vUvk.xy * 2.0 - 1.0))
                             : 1.0 - smoothstep(0.55, 1.0, abs(vUvk.y * 2.0 - 1.0));
  float a = vColor.a * shape;
  float f = 0.0;
  if (uFog == 1) f = clamp((length(vWorld - uCameraPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
  if (uAdditive == 1) oColor = vec4(vColor.rgb * a * (1.0 - f), 1.0);
  else oColor = vec4(mix(vColor.rgb, uFogColor, f), a);
}
)";

// Maps pixels to clip space: on an 800 by 600 screen, (400,300) lands at (0,0) and (0,0) at
// (-1,-1), so y grows upward.
const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec4 aColor;
uniform vec2 uScreen;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kOverlayFragment = R"(
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

unsigned Compile(GLenum type, const std::string& src, std::string& error) {
  unsigned s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof(log), nullptr, log);
    error = log;
    // Freed here, so a caller owns a shader only when the result is not 0.
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

bool GlRenderer::BuildPrograms(std::string& error) {
  // GLSL wants #version ahead of all other code, so this must lead each source. ES has no default
  // precision for fragment floats or shadow samplers, hence the extra lines. MAX_LIGHTS comes from
  // the C++ constant so that both sides agree on the array size.
  const std::string header = (gles_ ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
                                    : "#version 330 core\n") +
                             std::string("#define MAX_LIGHTS ") + std::to_string(FramePlan::kMaxLocalLights) + "\n";
  auto link = [&](const char* vs, const char* fs, const char* defines, const char* what) -> unsigned {
    std::string err;
    // The lit and shadow vertex shaders share the skinning functions.
    const bool world = vs == kLitVertex || vs == kDepthVertex;
    // The skinning text goes before the body because GLSL functions must be declared before use.
    // Without SKINNED it preprocesses to nothing.
    unsigned v = Compile(GL_VERTEX_SHADER, header + defines + (world ? kSkinning : "") + vs, err);
    if (!v) {
      error = std::string(what) + " vertex shader: " + err;
      return 0;
    }
    unsigned f = Compile(GL_FRAGMENT_SHADER, header + defines + fs, err);
    if (!f) {
      glDeleteShader(v);
      error = std::string(what) + " fragment shader: " + err;
      return 0;
    }
    unsigned p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked for deletion and goes away with its program, so this suits
    // both link outcomes.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetProgramInfoLog(p, sizeof(log), nullptr, log);
      error = std::string(what) + " program: " + log;
      glDeleteProgram(p);
      return 0;
    }
    // The bone palette sits on texture unit 1 (the shadow map on 0).
    int palette = glGetUniformLocation(p, "uBonePalette");
    // The location is -1 in programs without skinning. A sampler's unit is stored in the program,
    // so setting it once is enough, but the program must be in use at that moment.
    if (palette >= 0) {
      glUseProgram(p);
      glUniform1i(palette, 1);
      glUseProgram(0);
    }
    return p;
  };
  // After a failure the remaining links are skipped, leaving the error text intact. The overlay
  // program comes last, so its name alone decides the result.
  litProgram_ = link(kLitVertex, kLitFragment, "", "lit");
  if (litProgram_) litSkinnedProgram_ = link(kLitVertex, kLitFragment, "#define SKINNED 1\n", "skinned lit");
  if (litSkinnedProgram_) depthProgram_ = link(kDepthVertex, kDepthFragment, "", "shadow");
  if (depthProgram_) depthSkinnedProgram_ = link(kDepthVertex, kDepthFragment, "#define SKINNED 1\n", "skinned shadow");
  if (depthSkinnedProgram_) skyProgram_ = link(kSkyVertex, kSkyFragment, "", "sky");
  if (skyProgram_) spriteProgram_ = link(kSpriteVertex, kSpriteFragment, "", "sprite");
  if (spriteProgram_) overlayProgram_ = link(kOverlayVertex, kOverlayFragment, "", "overlay");
  return overlayProgram_ != 0;
}

}  // namespace engine
