/*
 * GLSL text for the scene's meshes, a depth-only pass, particles, the UI and the final stretch to
 * the screen. The mesh and depth vertex shaders call InstanceModel() without declaring it, so
 * kInstanceInput has to come before them in the assembled source. INSTANCE_ROW and SHADOW_TAPS are
 * likewise used but not defined here. Each vertex shader hands its outputs to the fragment shader
 * by name and type, so both sides of a pair must change together.
 */
#pragma once
// Shader sources, written once for GL 3.3 core and GLES 3.0: the renderer puts the #version line
// (and the precision lines GLES needs) in front.

namespace rc::render::shaders {

// Where the mesh and depth vertex shaders get each instance's model matrix, colour and
// parameters: from instanced attributes (locations 3 to 8), or, with COPIED_MESHES, from a
// float texture of six texels an instance, picked by the vertex's copy number in a buffer that
// holds the mesh many times over. The second draws a whole batch without instancing, which a
// GPU-less browser runs as one draw per instance.
inline constexpr const char* kInstanceInput = R"(
#ifdef COPIED_MESHES
layout(location = 3) in float aCopy;
uniform highp sampler2D uInstances;
uniform int uFirstInstance;
vec4 InstanceTexel(int k) {
  int t = (uFirstInstance + int(aCopy + 0.5)) * 6 + k;
  return texelFetch(uInstances, ivec2(t % INSTANCE_ROW, t / INSTANCE_ROW), 0);
}
mat4 InstanceModel() { return mat4(InstanceTexel(0), InstanceTexel(1), InstanceTexel(2), InstanceTexel(3)); }
vec4 InstanceColor() { return InstanceTexel(4); }
vec4 InstanceParams() { return InstanceTexel(5); }
#else
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;
mat4 InstanceModel() { return mat4(iM0, iM1, iM2, iM3); }
vec4 InstanceColor() { return iColor; }
vec4 InstanceParams() { return iParams; }
#endif
)";

// The normal is divided by the squared length of each model column before the matrix is applied,
// which is right only while those columns are perpendicular (no shear). With scale (2,1,1), a
// normal along (1,1,0) becomes (0.25,1,0), then (0.5,1,0), still perpendicular to the stretched
// face. The 1e-8 floor avoids dividing by zero on a flattened axis. The outline push comes after
// the model matrix, so params.w is in world units whatever the instance's scale, and it also moves
// the shadow and fog position. vHeight stays in mesh space for the sky gradient.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
out vec4 vShadowPos;
out float vHeight;
void main() {
  mat4 m = InstanceModel();
  vec4 params = InstanceParams();
  vec4 world = m * vec4(aPos, 1.0);
  // Inverse-transpose of a rotation times a scale, without inverting a matrix per vertex.
  vec3 s2 = vec3(dot(m[0].xyz, m[0].xyz), dot(m[1].xyz, m[1].xyz), dot(m[2].xyz, m[2].xyz));
  vec3 n = normalize(mat3(m) * (aNormal / max(s2, vec3(1e-8))));
  // An outline instance: the same surface pushed out along its normals (0 for every other draw).
  world.xyz += n * params.w;
  vWorld = world.xyz;
  vNormal = n;
  vUv = aUv;
  vColor = InstanceColor();
  vParams = params;
  vHeight = aPos.y;
  // Sampling the shadow map a little off the surface keeps flat faces free of acne.
  vShadowPos = uLightViewProj * vec4(world.xyz + n * uNormalOffset, 1.0);
  gl_Position = uViewProj * world;
}
)";

// vParams changes meaning by mode: sky reads rgb as a colour; lit reads x as self-glow and y above
// 0.5 as receiving shadow; an untextured sprite reads z near 1 as a disc, above 1.5 as a rounded
// square. Sky returns early, so fog never tints it. Shadow() gives 1.0, fully lit, outside the
// map. The wrapped light reaches zero at ndl -0.15, so the taps are skipped below that. FogKeep is
// the share of surface colour kept: linear fog from 10 to 50 gives 0.5 at distance 30. Edge rims
// need UVs running 0 to 1 across each face.
inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
in vec4 vShadowPos;
in float vHeight;
#ifdef FIXED_MODE
const int uMode = FIXED_MODE;
const int uHasTex = 0;
const int uEdges = FIXED_EDGES;
#else
uniform int uMode;  // 0 lit, 1 unlit, 2 sky, 3 sprite, 4 outline
uniform int uHasTex;
uniform int uEdges;
#endif
uniform vec3 uCamPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uShadowOn;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
uniform int uFogMode;  // 0 off, 1 linear, 2 exp, 3 exp2
uniform vec4 uFogColor;
uniform vec3 uFogParams;  // density, start, end
uniform sampler2D uTex;
layout(location = 0) out vec4 outColor;

float Shadow() {
  vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // A square tent of hardware-filtered taps (SHADOW_TAPS a side, from the renderer): soft
  // edges without a blur pass.
  float sum = 0.0;
  for (int y = 0; y < SHADOW_TAPS; ++y)
    for (int x = 0; x < SHADOW_TAPS; ++x) {
      vec2 o = (vec2(float(x), float(y)) - 0.5 * float(SHADOW_TAPS - 1)) * uShadowTexel * 1.25;
      sum += texture(uShadowMap, vec3(p.xy + o, p.z));
    }
  return sum / float(SHADOW_TAPS * SHADOW_TAPS);
}

float FogKeep(float d) {
  if (uFogMode == 1) return clamp((uFogParams.z - d) / (uFogParams.z - uFogParams.y), 0.0, 1.0);
  if (uFogMode == 2) return exp(-uFogParams.x * d);
  if (uFogMode == 3) { float k = uFogParams.x * d; return exp(-k * k); }
  return 1.0;
}

void main() {
  if (uMode == 2) {
    // Sky: a vertical gradient over the mesh's height, bottom colour in vParams.
    float t = smoothstep(0.0, 1.0, clamp(vHeight * 0.5 + 0.5, 0.0, 1.0));
    outColor = vec4(mix(vParams.rgb, vColor.rgb, t), 1.0);
    return;
  }
  vec4 base = vColor;
  if (uHasTex == 1) base *= texture(uTex, vUv);
  if (uMode == 3 && uHasTex == 0) {
    vec2 q = abs(vUv - 0.5);
    if (vParams.z > 0.5 && vParams.z < 1.5) base.a *= 1.0 - smoothstep(0.47, 0.5, length(vUv - 0.5));
    if (vParams.z > 1.5) base.a *= 1.0 - smoothstep(0.0, 0.03, length(max(q - 0.35, 0.0)) - 0.12);
  }
#ifndef NO_DISCARD
  if (base.a < 0.004) discard;
#endif
  vec3 c = base.rgb;
  if (uMode == 0) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = dot(n, -uLightDir);
    // A slightly wrapped diffuse term keeps the terminator soft, like painted toys.
    float direct = clamp((ndl + 0.15) / 1.15, 0.0, 1.0);
    if (uShadowOn == 1 && vParams.y > 0.5 && ndl > -0.15) direct *= mix(1.0, Shadow(), uShadowStrength);
    // Sky light from above, a weaker bounce from the ground below, and a soft fill from the
    // side away from the sun so that faces in shade keep their paint instead of going muddy.
    vec3 ambient = uAmbient * (0.84 + 0.16 * n.y);
    vec3 fill = uLightColor * (0.28 * max(-ndl, 0.0));
    c = base.rgb * (ambient + fill + uLightColor * direct) + base.rgb * vParams.x;
    if (uEdges == 1) {
      // A pixel-wide darker rim along the faces' edges: stacked blocks of one colour still
      // read as separate toy bricks at any distance.
      vec2 d = min(vUv, 1.0 - vUv) / max(fwidth(vUv), vec2(1e-5));
      c *= mix(0.8, 1.0, smoothstep(0.4, 1.6, min(d.x, d.y)));
    }
  }
  if (uFogMode != 0) c = mix(uFogColor.rgb, c, FogKeep(length(vWorld - uCamPos)));
  outColor = vec4(c, base.a);
}
)";

// Places vertices through the same InstanceModel() as kMeshVertex, so both agree on where an
// instance stands. It ignores the instance parameters: an outline instance drawn with it keeps its
// original, unpushed surface.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (InstanceModel() * vec4(aPos, 1.0)); }
)";

// The colour is a constant; the useful result is the depth the rasteriser writes. Nothing is
// discarded, so a see-through surface fills depth like a solid one.
inline constexpr const char* kDepthFragment = R"(
layout(location = 0) out vec4 outColor;
void main() { outColor = vec4(1.0); }
)";

// Builds a quad facing the camera by spreading the corners along the camera's right and up
// vectors. Doubling the corner for the fragment shader fits corners at ±0.5: with size 3, the
// middle of a side lies 1.5 units from the centre and gets radius 1, where the fade ends, so
// iPosSize.w is the full diameter.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec3 w = iPosSize.xyz + (uCamRight * aCorner.x + uCamUp * aCorner.y) * iPosSize.w;
  vCorner = aCorner * 2.0;
  vColor = iColor;
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// Draws a soft disc: full alpha up to radius 0.55, half at 0.775, none from 1.0 outwards. The
// quad's corners lie beyond that radius and are discarded, as is anything fainter than about one
// step of 8-bit colour.
inline constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 outColor;
void main() {
  float r = length(vCorner);
  float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
  if (a < 0.004) discard;
  outColor = vec4(vColor.rgb, a);
}
)";

// Maps positions in uScreen's units, with the origin at the bottom left and y upwards, to clip
// space: on a 1080 x 1920 screen, (540, 0) becomes (0, -1). Depth is constant, so it cannot order
// overlapping quads.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// With uHasTex at 0 the vertex colour is used alone, so plain quads need no texture. Colour is not
// multiplied by alpha here, which the blend mode has to match.
inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform int uHasTex;
uniform sampler2D uTex;
layout(location = 0) out vec4 outColor;
void main() {
  vec4 c = vColor;
  if (uHasTex == 1) c *= texture(uTex, vUv);
  outColor = c;
}
)";

// The 3D scene's picture stretched over the whole screen: one triangle that covers it, its
// corners made from the vertex number, so no buffer is needed.
inline constexpr const char* kStretchVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Vertices 0, 1 and 2 give UVs (0,0), (2,0) and (0,2), so the part of the triangle on screen
// covers exactly 0 to 1. The scene texture can therefore have any size; its own filter setting
// decides how smooth the stretch looks.
inline constexpr const char* kStretchFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
layout(location = 0) out vec4 outColor;
void main() {
  outColor = texture(uScene, vUv);
}
)";

}  // namespace rc::render::shaders
