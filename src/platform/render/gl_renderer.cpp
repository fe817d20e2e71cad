/*
 * Draws a frame with OpenGL: the scene once per camera, then the UI on top. Init builds programs,
 * buffers and the shadow map once; after that Render is the entry point and runs the frame in a
 * fixed order. For a camera, the scene is collected into batches, their instances are uploaded in
 * one go, the shadow map is redrawn if it is due and has changed, and then opaque, sky,
 * see-through and particle draws follow. Two paths exist for repeated meshes: real instancing, or
 * meshes copied many times with instance data read from a float texture. The bound mesh program
 * (current_), the last shadow map's projection and the frame's counters are shared state that the
 * steps hand to each other.
 */
#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/content.h"
#include "platform/log.h"
#include "platform/render/render_module.h"
#include "platform/render/shaders.h"
#include "platform/ui/sprite_art.h"

namespace rc::render {
namespace {

// Returns 0 on failure with the driver's log in `error`, and leaves no shader object behind in
// that case. On success the caller owns the shader.
GLuint Compile(GLenum type, const std::string& src, std::string* error) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    *error = std::string("shader compile failed: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Puts the same prelude before both stages, so their defines agree. Returns 0 with `error` set if
// either stage or the link fails, and each way out releases what was created up to then.
GLuint Link(const std::string& prelude, const char* vs, const char* fs, std::string* error) {
  GLuint v = Compile(GL_VERTEX_SHADER, prelude + vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, prelude + fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // A shader still attached to a program is only marked for deletion, so the program keeps working
  // and takes both shaders with it when it is deleted itself.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
    *error = std::string("shader link failed: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Gives -1 for a name the linked program does not use, and GL ignores a glUniform call on location
// -1. That is why one set of names can be looked up in programs that use only some of them.
GLint U(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

}  // namespace

// Looks the locations up once after linking, so the per-frame code does not search by name. The
// same struct serves the full shader, its fixed variants and the depth program; whatever one of
// them lacks becomes -1 and setting it does nothing.
GlRenderer::MeshLocations::MeshLocations(GLuint p)
    : program(p),
      mode(U(p, "uMode")),
      hasTex(U(p, "uHasTex")),
      edges(U(p, "uEdges")),
      firstInstance(U(p, "uFirstInstance")),
      viewProj(U(p, "uViewProj")),
      lightViewProj(U(p, "uLightViewProj")),
      camPos(U(p, "uCamPos")),
      lightDir(U(p, "uLightDir")),
      lightColor(U(p, "uLightColor")),
      ambient(U(p, "uAmbient")),
      shadowOn(U(p, "uShadowOn")),
      shadowStrength(U(p, "uShadowStrength")),
      shadowTexel(U(p, "uShadowTexel")),
      normalOffset(U(p, "uNormalOffset")),
      fogMode(U(p, "uFogMode")),
      fogColor(U(p, "uFogColor")),
      fogParams(U(p, "uFogParams")) {}

// Needs the GL context to be current, unless abandoned_ is set: then no GL call is made at all. GL
// ignores the name 0 when deleting, so objects that were not created, or a shadowFbo_ reset to 0
// by Init, do no harm here.
GlRenderer::~GlRenderer() {
  if (abandoned_) return;
  for (auto& [k, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [k, t] : bitmapTextures_) glDeleteTextures(1, &t.id);
  for (auto& [k, t] : spriteTextures_)
    if (t.id) glDeleteTextures(1, &t.id);
  GLuint buffers[] = {instanceVbo_, particleVbo_, cornerVbo_, uiVbo_};
  glDeleteBuffers(4, buffers);
  if (instanceTex_) glDeleteTextures(1, &instanceTex_);
  GLuint vaos[] = {particleVao_, uiVao_};
  glDeleteVertexArrays(2, vaos);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowTex_);
  if (sceneFbo_) {
    glDeleteFramebuffers(1, &sceneFbo_);
    glDeleteTextures(1, &sceneColor_);
    glDeleteRenderbuffers(1, &sceneDepth_);
  }
  if (stretchVao_) glDeleteVertexArrays(1, &stretchVao_);
  if (stretchProgram_) glDeleteProgram(stretchProgram_);
  glDeleteTextures(1, &whiteTex_);
  for (GLuint p : {meshProgram_, depthProgram_, particleProgram_, uiProgram_})
    if (p) glDeleteProgram(p);
  for (const MeshLocations& s : solids_) glDeleteProgram(s.program);
}

// Returns false with `error` filled in when the context is too old, a program does not build or GL
// reports an error. An unusable shadow framebuffer is not a failure: the renderer goes on without
// shadows. The settings read here, such as instancing_, earlyDepth_, shadowSize_ and shadowTaps_,
// shape programs and buffers, so they must be set beforehand.
bool GlRenderer::Init(int width, int height, std::string* error) {
  width_ = width;
  height_ = height;
  gles_ = !epoxy_is_desktop_gl();
  // epoxy packs the version as ten times the major number plus the minor. Desktop 3.1 arrives as
  // 31, is under 33, and is reported as "version 3.1 (3.3 needed)".
  int version = epoxy_gl_version();
  if ((gles_ && version < 30) || (!gles_ && version < 33)) {
    *error = "the GL context is version " + std::to_string(version / 10) + "." + std::to_string(version % 10) +
             (gles_ ? " ES (3.0 needed)" : " (3.3 needed)");
    return false;
  }
  // The #version line has to come before anything else in a shader, so the prelude starts with it
  // and the defines follow. INSTANCE_ROW is the width of the instance texture in texels, six for
  // each instance, and must match the width UploadInstances allocates.
  const std::string prelude = (gles_ ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                       "precision highp sampler2DShadow;\n"
                                     : "#version 330 core\n") +
                              std::string("#define SHADOW_TAPS ") + std::to_string(shadowTaps_) + "\n" +
                              (instancing_ ? std::string()
                                           : "#define COPIED_MESHES\n#define INSTANCE_ROW " +
                                                 std::to_string(kInstancesPerRow * 6) + "\n");
  const std::string instanceInput = shaders::kInstanceInput;
  // Each link runs only if the one before it succeeded, so a 0 passes down the chain and the
  // single test of uiProgram_ covers all four programs. `error` keeps the message of the first one
  // that failed.
  meshProgram_ = Link(prelude, (instanceInput + shaders::kMeshVertex).c_str(), shaders::kMeshFragment, error);
  depthProgram_ = meshProgram_
                      ? Link(prelude, (instanceInput + shaders::kDepthVertex).c_str(), shaders::kDepthFragment, error)
                      : 0;
  particleProgram_ = depthProgram_ ? Link(prelude, shaders::kParticleVertex, shaders::kParticleFragment, error) : 0;
  uiProgram_ = particleProgram_ ? Link(prelude, shaders::kUiVertex, shaders::kUiFragment, error) : 0;
  if (!uiProgram_) return false;
  if (offscreenScene_) {
    stretchProgram_ = Link(prelude, shaders::kStretchVertex, shaders::kStretchFragment, error);
    if (!stretchProgram_) return false;
    // glUniform calls act on the program in use, so each program must be made current before its
    // samplers are assigned.
    glUseProgram(stretchProgram_);
    glUniform1i(U(stretchProgram_, "uScene"), 0);
    glUseProgram(0);
    glGenVertexArrays(1, &stretchVao_);
  }
  if (earlyDepth_) {
    // The shading fixed in the source, so that a renderer that runs both sides of a branch
    // has only one side to run.
    const char* fixed[kSolidVariants] = {"#define FIXED_MODE 0\n#define FIXED_EDGES 0\n",
                                         "#define FIXED_MODE 0\n#define FIXED_EDGES 1\n",
                                         "#define FIXED_MODE 1\n#define FIXED_EDGES 0\n",
                                         "#define FIXED_MODE 2\n#define FIXED_EDGES 0\n"};
    // solids_ is indexed by the kSolid constants in ProgramFor, so this order has to match them:
    // lit, lit with edges, unlit, sky. The FIXED_MODE numbers are the values of kLit, kUnlit and
    // kSky.
    for (const char* f : fixed) {
      GLuint p = Link(prelude + "#define NO_DISCARD\n" + f, (instanceInput + shaders::kMeshVertex).c_str(),
                      shaders::kMeshFragment, error);
      if (!p) return false;
      solids_.push_back(MeshLocations(p));
    }
  }
  meshLocs_ = MeshLocations(meshProgram_);
  depthLocs_ = MeshLocations(depthProgram_);
  std::vector<GLuint> meshPrograms{meshProgram_};
  for (const MeshLocations& s : solids_) meshPrograms.push_back(s.program);
  // Texture units are fixed for the whole renderer: 0 for colour, 1 for the shadow map, 2 for
  // instance data. Sampler values stay with the program, so setting them once is enough.
  for (GLuint p : meshPrograms) {
    glUseProgram(p);
    glUniform1i(U(p, "uShadowMap"), 1);
    glUniform1i(U(p, "uTex"), 0);
  }
  glUseProgram(uiProgram_);
  glUniform1i(U(uiProgram_, "uTex"), 0);
  // Without instancing the depth program reads its model matrices from the instance texture too,
  // so it joins the list here, after the samplers that only concern shading.
  if (!instancing_) {
    meshPrograms.push_back(depthProgram_);
    for (GLuint p : meshPrograms) {
      glUseProgram(p);
      glUniform1i(U(p, "uInstances"), 2);
    }
    glGenTextures(1, &instanceTex_);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, instanceTex_);
    // Float texels are read whole with texelFetch; filtering them would make the texture
    // incomplete on GLES.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glActiveTexture(GL_TEXTURE0);
  }
  glUseProgram(0);

  glGenBuffers(1, &instanceVbo_);

  // Shadow map: a depth texture compared in the shader, with linear filtering for a free
  // 2 x 2 blend on top of the shader's own sampling.
  glGenTextures(1, &shadowTex_);
  // Storage is allocated once at shadowSize_ square. ShadowPass uses the same number for its
  // viewport and ShadowProjection for its texel size, so it must not change after this point.
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  // The framebuffer has depth and no colour attachment, so colour drawing and reading are both
  // switched off for it.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    DebugLog("render: shadow framebuffer incomplete; shadows are off");
    glDeleteFramebuffers(1, &shadowFbo_);
    // A zero here is what turns shadows off: DrawCamera tests shadowFbo_ before it considers a
    // shadow map, so ShadowPass is not reached.
    shadowFbo_ = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // One white texel, bound wherever a draw has no texture of its own, so unit 0 holds a complete
  // texture. Nearest filtering matters: the default minifying filter expects mipmaps, and this
  // texture has none.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTex_);
  glBindTexture(GL_TEXTURE_2D, whiteTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);

  // Particles: a unit quad's corners, expanded towards the camera in the vertex shader.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenVertexArrays(1, &particleVao_);
  glBindVertexArray(particleVao_);
  glGenBuffers(1, &cornerVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, cornerVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  // Attribute 0 takes its data from cornerVbo_ because that buffer is bound at the moment of the
  // pointer call. Binding particleVbo_ afterwards does not change it.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glGenBuffers(1, &particleVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  if (instancing_) {
    // A particle is two vectors, 32 bytes: location 1 starts at byte 0 (position and size) and
    // location 2 at byte 16 (colour). The divisor of 1 moves them on once per particle while the
    // six corners repeat.
    for (GLuint loc : {1u, 2u}) {
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                            reinterpret_cast<const void*>(static_cast<uintptr_t>((loc - 1) * 4 * sizeof(float))));
      glVertexAttribDivisor(loc, 1);
    }
  } else {
    // Six vertices a particle, each with its corner, position and size, and colour.
    const GLsizei stride = 10 * sizeof(float);
    // Points attribute 0 at particleVbo_ instead of cornerVbo_, since the corner now travels with
    // every vertex. In the 40-byte vertex the corner is at byte 0, location 1 at byte 8 and
    // location 2 at byte 24, the layout DrawParticles writes.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    for (GLuint loc : {1u, 2u}) {
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(static_cast<uintptr_t>((2 + (loc - 1) * 4) * sizeof(float))));
    }
  }

  glGenVertexArrays(1, &uiVao_);
  glBindVertexArray(uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  // A UI vertex is eight floats: position at byte 0, uv at byte 8, colour at byte 16. DrawUi
  // writes them in this order and divides by 8 to count vertices.
  const GLsizei uiStride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, uiStride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<const void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<const void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    *error = "GL error " + std::to_string(err) + " while setting up the renderer";
    return false;
  }
  return true;
}

// Only notes the new size. ChooseSceneTarget compares it with the offscreen picture on the next
// frame and reallocates that if needed; the camera viewports and the UI scale are worked out from
// it afresh each frame.
void GlRenderer::Resize(int width, int height) {
  width_ = width;
  height_ = height;
}

// Finds or creates the entry of one mesh at one level of detail. The key leaves room for every
// level of a kind: with a kCoarsestStep of 2, kind 3 at level 1 gets 3 * 3 + 1 = 10. Without
// instancing only `data` is filled in, and EnsureCopies makes the buffers once the number of
// instances is known.
GlRenderer::GpuMesh& GlRenderer::Mesh(MeshKind kind, int coarse) {
  GpuMesh& m = meshes_[static_cast<int>(kind) * (kCoarsestStep + 1) + coarse];
  m.data = &CoarseMesh(kind, coarse);
  if (m.vao || !instancing_) return m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, m.data->vertices.size() * sizeof(Vertex), m.data->vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.ibo);
  // The vertex array records the index buffer binding, so this must happen while m.vao is bound.
  // For the same reason the vertex array is unbound before returning: a later index buffer bind
  // would otherwise replace this one.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, m.data->indices.size() * sizeof(uint32_t), m.data->indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  // Enables the per-instance attributes but gives them no data yet. BindInstances sets their
  // pointers before each draw, so this mesh must not be drawn instanced without it.
  for (GLuint loc = 3; loc <= 8; ++loc) {
    glEnableVertexAttribArray(loc);
    glVertexAttribDivisor(loc, 1);
  }
  glBindVertexArray(0);
  return m;
}

// Makes sure the buffers hold enough copies of the mesh for `count` instances, or as many as
// kMaxCopyVertices allows, and returns how many they hold. That may be fewer than `count`, so the
// caller has to draw in portions. It may also be more, since copies are kept from earlier, larger
// batches.
size_t GlRenderer::EnsureCopies(GpuMesh& m, size_t count) {
  const size_t verts = std::max<size_t>(1, m.data->vertices.size());
  const size_t most = std::max<size_t>(1, kMaxCopyVertices / verts);
  if (m.copies >= std::min(count, most)) return m.copies;
  // Grown in powers of two, so a batch that keeps growing rebuilds its buffers only a few times.
  size_t k = 16;
  while (k < count) k *= 2;
  // For 20 instances k goes from 16 to 32. For 100 it reaches 128, and if the vertex limit allows
  // only 40 copies it ends at 40, which Draw then uses in portions of 40, 40 and 20.
  k = std::min(k, most);

  // `copy` numbers the copy a vertex belongs to, from 0 to k - 1. Together with uFirstInstance,
  // which Draw sets, it tells which instance the vertex stands for.
  struct CopyVertex {
    Vertex v;
    float copy;
  };
  std::vector<CopyVertex> vertices;
  vertices.reserve(k * m.data->vertices.size());
  for (size_t c = 0; c < k; ++c)
    for (const Vertex& v : m.data->vertices) vertices.push_back({v, static_cast<float>(c)});
  // Each slot's copies side by side, so that n instances of a slot are one run of indices.
  std::vector<uint32_t> indices;
  indices.reserve(k * m.data->indices.size());
  // Holds one start offset per slot, in slot order, because Draw looks it up by key.subMesh. It is
  // rebuilt with the indices: every offset after the first depends on k.
  m.copyFirstIndex.clear();
  for (const SubMesh& sm : m.data->subMeshes) {
    // With slots of 6 and 12 indices and k = 16, slot 0 starts at index 0 and slot 1 at 96. Each
    // copy's indices are moved on by the vertices of the copies before it.
    m.copyFirstIndex.push_back(indices.size());
    for (size_t c = 0; c < k; ++c)
      for (uint32_t i = 0; i < sm.indexCount; ++i)
        indices.push_back(m.data->indices[sm.firstIndex + i] + static_cast<uint32_t>(c * m.data->vertices.size()));
  }

  // Names are made once and kept. Growing only replaces the buffers' contents, so the pointers set
  // below describe the same buffers each time.
  if (!m.vao) {
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
  }
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(CopyVertex), vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(CopyVertex),
                        reinterpret_cast<const void*>(offsetof(CopyVertex, v) + offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(CopyVertex),
                        reinterpret_cast<const void*>(offsetof(CopyVertex, v) + offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(CopyVertex),
                        reinterpret_cast<const void*>(offsetof(CopyVertex, v) + offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(CopyVertex),
                        reinterpret_cast<const void*>(offsetof(CopyVertex, copy)));
  m.copies = k;
  return k;
}

// Writes the first `count` instances into the instance texture, six texels each and
// kInstancesPerRow to a row. An instance's position in `all` therefore gives its row and column,
// which is how uFirstInstance can address it. It leaves unit 0 active, as the drawing code
// expects.
void GlRenderer::UploadInstances(const std::vector<Instance>& all, size_t count) {
  static_assert(sizeof(Instance) == 6 * sizeof(Vec4), "an instance is six texels");
  // Rounds up: two full rows plus three instances gives 3 rows, of which `whole` covers 2 and
  // `rest` is 3. The last row is sent on its own because a single rectangle covering all three
  // would read past the data.
  const int rows = static_cast<int>((count + kInstancesPerRow - 1) / kInstancesPerRow);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, instanceTex_);
  // The texture only grows, by doubling, so a growing scene reallocates it rarely. The test for
  // zero gives it one row even when the first frame has no instances. Allocation drops the old
  // contents, which are all written again below.
  if (rows > instanceTexRows_ || instanceTexRows_ == 0) {
    int n = std::max(instanceTexRows_, 1);
    while (n < rows) n *= 2;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kInstancesPerRow * 6, n, 0, GL_RGBA, GL_FLOAT, nullptr);
    instanceTexRows_ = n;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  const int whole = static_cast<int>(count / kInstancesPerRow);
  if (whole > 0) glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kInstancesPerRow * 6, whole, GL_RGBA, GL_FLOAT, all.data());
  const int rest = static_cast<int>(count % kInstancesPerRow);
  if (rest > 0)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, whole, rest * 6, 1, GL_RGBA, GL_FLOAT,
                    all.data() + static_cast<size_t>(whole) * kInstancesPerRow);
  glActiveTexture(GL_TEXTURE0);
}

// GLES 3.0 has no base instance, so each draw points the instance attributes at its slice of
// the frame's one instance buffer instead.
void GlRenderer::BindInstances(GpuMesh& mesh, size_t firstInstance) {
  // The pointers set below are recorded in the bound vertex array together with the buffer bound
  // to GL_ARRAY_BUFFER, so both binds come first. An instance is 96 bytes: for firstInstance 10
  // the base is byte 960, and the third column of the model matrix starts at 992.
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const size_t base = firstInstance * sizeof(Instance);
  for (GLuint i = 0; i < 4; ++i)
    glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(base + offsetof(Instance, model) + i * sizeof(Vec4)));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<const void*>(base + offsetof(Instance, color)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<const void*>(base + offsetof(Instance, params)));
}

// Fills `existing` with the bitmap, or a new texture when it is 0, and returns the name. Reusing
// the name lets a changed bitmap keep its texture. There are no mipmaps, so the minifying filter
// has to be one that does without them. The texture is left bound.
GLuint GlRenderer::Upload(const ui::Bitmap& bmp, GLuint existing) {
  GLuint id = existing;
  if (!id) glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bmp.width, bmp.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bmp.rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

// Gives the texture of a bitmap and uploads it only when it is new or its version has changed. A
// null bitmap, an empty one, or one with fewer bytes than width * height * 4 gets the white
// texture, so the upload does not read past the end of its pixels. Whoever edits a bitmap in place
// must change its version for the edit to show.
GLuint GlRenderer::BitmapTexture(const std::shared_ptr<const ui::Bitmap>& bmp) {
  if (!bmp || bmp->width <= 0 || bmp->height <= 0 ||
      bmp->rgba.size() < static_cast<size_t>(bmp->width) * bmp->height * 4)
    return whiteTex_;
  Texture& t = bitmapTextures_[bmp.get()];
  // The address may belong to a new bitmap if the old one is gone: the weak pointer tells.
  bool same = !t.source.expired() && t.source.lock() == bmp;
  if (!t.id || !same || t.version != bmp->version) {
    t.id = Upload(*bmp, t.id);
    t.version = bmp->version;
    t.source = bmp;
  }
  return t.id;
}

// Returns the texture of a sprite's artwork, or 0 with `shape` saying which plain shape to draw: 1
// for "circle", 2 for "rounded", 0 for anything else and for a null sprite.
GLuint GlRenderer::SpriteTexture(const Sprite* sprite, int* shape) {
  *shape = 0;
  if (!sprite) return 0;
  auto it = spriteTextures_.find(sprite->name);
  // The result is stored under the sprite's name even when there is no artwork. The search and its
  // log message therefore happen once per name, not every frame.
  if (it == spriteTextures_.end()) {
    Texture t;
    std::string why;
    t.keep = ui::SpriteBitmap(*sprite, Engine::Current().Content().Dir(), &why);
    if (!why.empty()) DebugLog("render: sprite \"" + sprite->name + "\": " + why);
    if (t.keep) t.id = Upload(*t.keep, 0);
    else t.shape = sprite->kind == "circle" ? 1 : sprite->kind == "rounded" ? 2 : 0;
    it = spriteTextures_.emplace(sprite->name, std::move(t)).first;
  }
  *shape = it->second.shape;
  return it->second.id;
}

// Called back by FrameBatches::Build while it sorts the scene. It depends on engine_, which
// Collect sets just before; without an engine or a texture name the material counts as untextured.
// The shape is dropped, since only sprites use it.
uint32_t GlRenderer::ForMaterial(const Material& m) {
  if (m.texture.empty() || !engine_) return 0;
  SpriteRef s = engine_->Content().GetSprite(m.texture);
  int shape = 0;
  return SpriteTexture(s.get(), &shape);
}

// Sorts the scene into batches_ as one camera sees it, replacing those of the camera before. A
// null shadowBox means no casters are gathered. The basis points at local frusta, which is enough
// because it is used only during Build. The counters add up over all cameras of the frame.
void GlRenderer::Collect(Engine& engine, RenderModule& module, const View& v, const Frustum* shadowBox) {
  engine_ = &engine;
  const Frustum frustum = Frustum::FromViewProj(v.viewProj);
  ViewBasis basis{v.position, v.right, v.up, v.forward, v.pixelsPerUnit, coarseBelowPixels_, &frustum, shadowBox};
  batches_.Build(module, basis, *this);
  stats_->culled += batches_.CulledFromView();
  stats_->shadowCulled += batches_.CulledFromShadow();
}

// Draws `count` consecutive instances of one mesh slot, starting at `first` in the uploaded array.
// The program must have been chosen with UseMeshProgram, because the copied path sets a uniform
// through current_. A slot the mesh does not have draws nothing.
void GlRenderer::Draw(const BatchKey& key, size_t first, size_t count) {
  if (count == 0) return;
  GpuMesh& mesh = Mesh(key.mesh, key.coarse);
  if (key.subMesh >= mesh.data->subMeshes.size()) return;
  const SubMesh& sm = mesh.data->subMeshes[key.subMesh];
  if (!instancing_) {
    const size_t k = EnsureCopies(mesh, count);
    glBindVertexArray(mesh.vao);
    // With 32 copies in the buffers, 50 instances take two draws: 32 starting at `first`, then 18
    // starting at first + 32. A slot's copies lie side by side, so a portion of n is just the
    // first n * indexCount of its indices.
    for (size_t done = 0; done < count; done += k) {
      const size_t n = std::min(k, count - done);
      glUniform1i(current_->firstInstance, static_cast<GLint>(first + done));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * sm.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(
                         static_cast<uintptr_t>(mesh.copyFirstIndex[key.subMesh] * sizeof(uint32_t))));
      stats_->drawCalls += 1;
    }
    stats_->instances += static_cast<int>(count);
    stats_->triangles += static_cast<int64_t>(count) * (sm.indexCount / 3);
    return;
  }
  BindInstances(mesh, first);
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(sm.firstIndex * sizeof(uint32_t))),
                          static_cast<GLsizei>(count));
  stats_->drawCalls += 1;
  stats_->instances += static_cast<int>(count);
  stats_->triangles += static_cast<int64_t>(count) * (sm.indexCount / 3);
}

// Builds the light's box for the shadow map: a square of 2 * r across, centred on the point the
// camera looks at. The distance is held to at least 1, so the box cannot collapse.
Mat4 GlRenderer::ShadowProjection(const Light& light, const Camera& cam) const {
  const float r = std::max(1.0f, light.shadowDistance);
  // Shadows cover a square around where the camera looks at the ground.
  Vec3 camPos = cam.Owner().Position();
  Vec3 fwd = cam.Owner().Forward();
  // Follows the view down to height 0. From height 10 with fwd.y of -0.5 that is 20 units. A
  // nearly level or upward look has no useful hit and takes r, a shallow one is cut off at 3 * r,
  // and a camera below the ground gets a negative distance, replaced by r.
  float t = fwd.y < -0.05f ? std::min(-camPos.y / fwd.y, 3 * r) : r;
  if (t < 0) t = r;
  Vec3 focus = camPos + fwd * t;

  Quat lightRot = light.Owner().Rotation();
  // Snap the focus to whole shadow-map texels in light space, so that a moving (or shaking)
  // camera does not make shadow edges crawl.
  const float texel = 2 * r / static_cast<float>(shadowSize_);
  // The snapping is done along the light's own x and y, the axes of the map. For r = 40 and a 2048
  // map a texel is 80 / 2048, about 0.039 units, so the box moves in steps of that size. The depth
  // is left alone: it does not shift the picture across texels.
  Vec3 inLight = glm::inverse(lightRot) * focus;
  inLight.x = std::floor(inLight.x / texel) * texel;
  inLight.y = std::floor(inLight.y / texel) * texel;
  focus = lightRot * inLight;

  // Deep enough towards the light for a caster high above the square to reach it.
  const float depthRange = 4 * r + 200;
  // The light looks along its own +Z as the cameras do, so the same z flip turns its space into
  // GL's. The box runs from -depthRange to depthRange about the focus, which for r = 40 is 360
  // units either way.
  Mat4 view = glm::inverse(glm::translate(Mat4(1.0f), focus) * glm::mat4_cast(lightRot));
  Mat4 flip = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
  Mat4 proj = glm::ortho(-r, r, -r, r, -depthRange, depthRange);
  return proj * flip * view;
}

// Compares what the map was drawn from with what this frame would draw: the light and its box,
// then each non-empty batch's key and size, then the raw instance data. Batch keys are needed
// besides the data, since different meshes can share the same matrices. Casters listed in another
// order count as a change, which costs only a redraw.
bool GlRenderer::ShadowMapStale(const Mat4& lightViewProj, uint64_t lightId) const {
  if (shadowFrame_ == 0 || lightId != shadowLightId_ || lightViewProj != lightViewProj_) return true;
  // The map holds the nearest depth of every caster, whatever order they came in: the same
  // casters in the same places draw the same map.
  size_t k = 0;
  for (const Batch& b : batches_.Shadow()) {
    if (b.instances.empty()) continue;
    if (k == drawnCasterBatches_.size() || !(drawnCasterBatches_[k].first == b.key) ||
        drawnCasterBatches_[k].second != b.instances.size())
      return true;
    ++k;
  }
  // Catches a batch that was drawn last time and has no casters now, when all the others still
  // match.
  if (k != drawnCasterBatches_.size()) return true;
  const std::vector<Instance>& all = batches_.Instances();
  const size_t n = all.size() - batches_.ShadowFirst();
  return n != drawnCasters_.size() ||
         (n > 0 && std::memcmp(all.data() + batches_.ShadowFirst(), drawnCasters_.data(), n * sizeof(Instance)) != 0);
}

// Draws the casters' depth into the shadow map and records what went into it for ShadowMapStale.
// lightViewProj_ is assigned only here, so the projection given to the mesh shaders belongs to the
// map that is in the texture. The casters must already have been uploaded. It leaves the screen's
// framebuffer bound, so the caller has to bind its own target again.
void GlRenderer::ShadowPass(const Mat4& lightViewProj, uint64_t lightId) {
  lightViewProj_ = lightViewProj;
  shadowLightId_ = lightId;
  drawnCasterBatches_.clear();
  const std::vector<Instance>& all = batches_.Instances();
  drawnCasters_.assign(all.begin() + static_cast<std::ptrdiff_t>(batches_.ShadowFirst()), all.end());

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  // glClear obeys both the scissor box and the depth mask. With either left over from other
  // drawing, parts of the old map would survive the clear.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Both faces cast: thin roofs and open planes must not let light through.
  glDisable(GL_CULL_FACE);
  // Pushes the stored depth slightly away from the light, more on steep slopes, so that surfaces
  // do not speckle themselves with shadow.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  UseMeshProgram(depthLocs_);
  glUniformMatrix4fv(depthLocs_.viewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj_));
  const int64_t before = stats_->triangles;
  for (const Batch& b : batches_.Shadow()) {
    if (b.instances.empty()) continue;
    drawnCasterBatches_.emplace_back(b.key, b.instances.size());
    Draw(b.key, b.first, b.instances.size());
    stats_->shadowDrawCalls += 1;
  }
  // Draw has already counted these triangles in the frame's total, so the difference is the shadow
  // pass's share of that total and not an addition to it.
  stats_->shadowTriangles += stats_->triangles - before;
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Mesh programs go through here so that current_ names the one in use; Draw and DrawBatches set
// uniforms through it. Particles, the UI and the final stretch bind theirs directly, leaving
// current_ behind, which the next camera puts right in SetFrameUniforms. Only a pointer is kept,
// so the argument must outlive its use.
void GlRenderer::UseMeshProgram(const MeshLocations& program) {
  glUseProgram(program.program);
  current_ = &program;
}

// Picks a fixed variant for untextured lit, unlit and sky draws, and the full shader for
// everything else. solids_ stays empty unless earlyDepth_ was set before Init, and then every key
// gets the full shader.
const GlRenderer::MeshLocations& GlRenderer::ProgramFor(const BatchKey& k) const {
  // Textures may be cut out and outlines may be faint: those keep the shader that discards.
  if (solids_.empty() || k.texture) return meshLocs_;
  switch (k.shading) {
    case kLit: return solids_[HasEdges(k) ? kSolidLitEdges : kSolidLit];
    case kUnlit: return solids_[kSolidUnlit];
    case kSky: return solids_[kSolidSky];
    default: return meshLocs_;
  }
}

// Uniforms belong to a program, so every variant that DrawBatches may switch to needs its own
// copy. The full shader goes last and becomes current_. Unit 0 is left active because the draws
// that follow bind their colour textures without selecting a unit.
void GlRenderer::SetFrameUniforms(Engine& engine, RenderModule& module, const View& v, const Light* light) {
  for (const MeshLocations& s : solids_) SetMeshUniforms(s, module, v, light);
  SetMeshUniforms(meshLocs_, module, v, light);
  UseMeshProgram(meshLocs_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glActiveTexture(GL_TEXTURE0);
  (void)engine;
}

void GlRenderer::SetMeshUniforms(const MeshLocations& p, RenderModule& module, const View& v, const Light* light) {
  glUseProgram(p.program);
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(v.viewProj));
  glUniformMatrix4fv(p.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj_));
  glUniform3fv(p.camPos, 1, glm::value_ptr(v.position));
  // With no light the colour is black and a fixed downward direction fills in, so the shader still
  // gets a vector of length 1.
  Vec3 dir = light ? light->Direction() : glm::normalize(Vec3(0.3f, -1, 0.4f));
  Vec3 lc = light ? Vec3(light->color) * light->intensity : Vec3(0);
  glUniform3fv(p.lightDir, 1, glm::value_ptr(dir));
  glUniform3fv(p.lightColor, 1, glm::value_ptr(lc));
  Vec3 amb(module.fog.ambient);
  glUniform3fv(p.ambient, 1, glm::value_ptr(amb));
  glUniform1i(p.shadowOn, shadowsOn_ ? 1 : 0);
  glUniform1f(p.shadowStrength, shadowStrength_);
  glUniform2f(p.shadowTexel, 1.0f / shadowSize_, 1.0f / shadowSize_);
  // A shadow texel spans 2 * shadowDistance / shadowSize_ world units, so this is 1.25 texels:
  // about 0.049 units for a distance of 40 and a 2048 map. It follows the texel size when either
  // one changes.
  glUniform1f(p.normalOffset, light ? 2.5f * light->shadowDistance / shadowSize_ : 0.0f);
  const Render::FogState& f = module.fog;
  // 0 means no fog, so the modes are moved up by one to keep mode 0 apart from it.
  glUniform1i(p.fogMode, f.enabled ? f.mode + 1 : 0);
  glUniform4fv(p.fogColor, 1, glm::value_ptr(f.color));
  glUniform3f(p.fogParams, f.density, f.start, f.end);
}

// Only faces whose uv runs 0 to 1 across the face have edges to draw; on round meshes the uv
// seams would show as lines.
bool GlRenderer::HasEdges(const BatchKey& k) {
  return k.shading == kLit && !k.texture && (k.mesh == MeshKind::Box || (k.mesh == MeshKind::House && k.subMesh == 0));
}

// With `include` true it draws only the batches whose shading is `only`; with false, all the
// others. DrawCamera passes kSky both ways.
void GlRenderer::DrawBatches(const std::vector<Batch>& list, Shading only, bool include) {
  for (const Batch& b : list) {
    // Batches outlive the frame to keep their memory, so those whose objects are gone or out of
    // view are still listed, with no instances.
    if (b.instances.empty()) continue;
    if ((b.key.shading == only) != include) continue;
    // Switches only when the program differs. The locations are read after the switch, since each
    // program has its own.
    if (&ProgramFor(b.key) != current_) UseMeshProgram(ProgramFor(b.key));
    const GLint modeLoc = current_->mode, texLoc = current_->hasTex, edgeLoc = current_->edges;
    glUniform1i(modeLoc, b.key.shading);
    glUniform1i(edgeLoc, HasEdges(b.key) ? 1 : 0);
    glUniform1i(texLoc, b.key.texture ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, b.key.texture ? b.key.texture : whiteTex_);
    // The pushed-out shell shows only its far side, so it rims the mesh instead of hiding it.
    if (b.key.shading == kOutline) glCullFace(GL_FRONT);
    Draw(b.key, b.first, b.instances.size());
    if (b.key.shading == kOutline) glCullFace(GL_BACK);
  }
}

// Draws the see-through runs in the order they were sorted, farthest first, which blending depends
// on. They must not be regrouped by texture or shading to save state changes. The caller has
// already turned blending on and depth writes off.
void GlRenderer::DrawRuns() {
  // See-through and sprite draws may discard, whatever they are.
  UseMeshProgram(meshLocs_);
  const GLint modeLoc = meshLocs_.mode, texLoc = meshLocs_.hasTex, edgeLoc = meshLocs_.edges;
  for (const Run& r : batches_.Sorted()) {
    // Sprites are cards, seen from both sides; see-through solids show only their near faces.
    if (r.key.shading == kSprite) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    glUniform1i(modeLoc, r.key.shading);
    glUniform1i(edgeLoc, HasEdges(r.key) ? 1 : 0);
    glUniform1i(texLoc, r.key.texture ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, r.key.texture ? r.key.texture : whiteTex_);
    Draw(r.key, r.first, r.count);
  }
}

// Draws the particles of all systems in one call. particleData_ holds two vectors a particle,
// position with size and then colour, so its length halved is the count. The camera's right and up
// vectors let the shader turn each quad towards the viewer.
void GlRenderer::DrawParticles(RenderModule& module, const View& v) {
  particleData_.clear();
  for (ParticleSystem* ps : module.particles.Items())
    for (const ParticleSystem::Particle& p : ps->Particles()) {
      particleData_.push_back(Vec4(p.position, ps->SizeAt(p)));
      particleData_.push_back(ps->ColorAt(p));
    }
  if (particleData_.empty()) return;
  const int count = static_cast<int>(particleData_.size() / 2);
  glUseProgram(particleProgram_);
  glUniformMatrix4fv(U(particleProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(v.viewProj));
  glUniform3fv(U(particleProgram_, "uCamRight"), 1, glm::value_ptr(v.right));
  glUniform3fv(U(particleProgram_, "uCamUp"), 1, glm::value_ptr(v.up));
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  if (instancing_) {
    glBufferData(GL_ARRAY_BUFFER, particleData_.size() * sizeof(Vec4), particleData_.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
  } else {
    static const float kCorners[6][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f},
                                         {-0.5f, -0.5f}, {0.5f, 0.5f},  {-0.5f, 0.5f}};
    particleCorners_.clear();
    // Each particle becomes six vertices of ten floats: the corner, then position and size, then
    // colour, the last two repeated for every corner. Three particles give 18 vertices and 180
    // floats.
    for (size_t i = 0; i < particleData_.size(); i += 2) {
      const Vec4& p = particleData_[i];
      const Vec4& c = particleData_[i + 1];
      for (const auto& k : kCorners)
        particleCorners_.insert(particleCorners_.end(), {k[0], k[1], p.x, p.y, p.z, p.w, c.r, c.g, c.b, c.a});
    }
    glBufferData(GL_ARRAY_BUFFER, particleCorners_.size() * sizeof(float), particleCorners_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6 * count);
  }
  stats_->drawCalls += 1;
  stats_->instances += count;
  stats_->particles += count;
}

// Turns the frame's UI quads into one vertex buffer and draws them in list order, later quads over
// earlier ones. Quads are laid out in the configured screen size and only clip boxes are converted
// to real pixels here, because glScissor takes pixels. It sets the GL state it needs, so it can
// follow any pass.
void GlRenderer::DrawUi(Engine& engine, RenderModule& module) {
  const ui::DrawList& list = ui::FrameDrawList();
  if (list.quads.empty()) return;
  const float sw = static_cast<float>(std::max(1, engine.Config().screenWidth));
  const float sh = static_cast<float>(std::max(1, engine.Config().screenHeight));
  const float toPxX = width_ / sw, toPxY = height_ / sh;

  std::vector<UiRun>& runs = uiRuns_;
  runs.clear();
  uiVerts_.clear();
  for (const ui::Quad& q : list.quads) {
    GLuint tex = q.bitmap ? BitmapTexture(q.bitmap) : 0;
    // A clip box whose minimum is greater than its maximum on either axis stands for no clipping.
    bool clip = q.clipMin.x <= q.clipMax.x && q.clipMin.y <= q.clipMax.y;
    int cx = 0, cy = 0, cw = 0, ch = 0;
    if (clip) {
      // Rounds outwards so that pixels partly inside the box are kept. At 1.5 pixels a unit, a box
      // from 10 to 21 runs from pixel 15 to 32 (31.5 rounded up) and is 17 wide.
      cx = static_cast<int>(std::floor(q.clipMin.x * toPxX));
      cy = static_cast<int>(std::floor(q.clipMin.y * toPxY));
      cw = static_cast<int>(std::ceil(q.clipMax.x * toPxX)) - cx;
      ch = static_cast<int>(std::ceil(q.clipMax.y * toPxY)) - cy;
    }
    bool same = !runs.empty() && runs.back().tex == tex && runs.back().clip == clip &&
                (!clip ||
                 (runs.back().cx == cx && runs.back().cy == cy && runs.back().cw == cw && runs.back().ch == ch));
    // Only neighbours in the list are merged, when texture and clip box both match. Merging quads
    // further apart would change which one lies on top. `first` counts vertices, hence the
    // division by eight floats.
    if (!same) runs.push_back({tex, clip, cx, cy, cw, ch, static_cast<int>(uiVerts_.size() / 8), 0});
    const float x0 = q.min.x, y0 = q.min.y, x1 = q.max.x, y1 = q.max.y;
    // uv (0, 0) is the bitmap's top left, which sits at the quad's top (max y).
    const float corners[6][4] = {{x0, y0, q.uvMin.x, q.uvMax.y}, {x1, y0, q.uvMax.x, q.uvMax.y},
                                 {x1, y1, q.uvMax.x, q.uvMin.y}, {x0, y0, q.uvMin.x, q.uvMax.y},
                                 {x1, y1, q.uvMax.x, q.uvMin.y}, {x0, y1, q.uvMin.x, q.uvMin.y}};
    for (const auto& c : corners)
      uiVerts_.insert(uiVerts_.end(), {c[0], c[1], c[2], c[3], q.color.r, q.color.g, q.color.b, q.color.a});
    runs.back().count += 6;
  }

  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The alpha channel gets its own factors so that drawing over an opaque picture leaves it
  // opaque: half-transparent over alpha 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would
  // give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiProgram_);
  glUniform2f(U(uiProgram_, "uScreen"), sw, sh);
  GLint texLoc = U(uiProgram_, "uHasTex");
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, uiVerts_.size() * sizeof(float), uiVerts_.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  for (const UiRun& r : runs) {
    if (r.clip) {
      // The clip box covers no pixels, so nothing of this run could show.
      if (r.cw <= 0 || r.ch <= 0) continue;
      glEnable(GL_SCISSOR_TEST);
      glScissor(r.cx, r.cy, r.cw, r.ch);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glUniform1i(texLoc, r.tex ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, r.tex ? r.tex : whiteTex_);
    glDrawArrays(GL_TRIANGLES, r.first, r.count);
    stats_->drawCalls += 1;
  }
  stats_->uiQuads = static_cast<int>(list.quads.size());
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  (void)module;
}

// Resets the counters for the new frame but carries the frame count on. It also points stats_ at
// the module's counters, so it has to run before anything that draws or culls.
void GlRenderer::StartStats(RenderModule& module) {
  stats_ = &module.stats;
  uint64_t frames = stats_->frames;
  *stats_ = Render::FrameStats{};
  stats_->frames = frames + 1;
}

void GlRenderer::DropTexturesOfGoneBitmaps() {
  // Every few seconds is soon enough: a gone bitmap's texture only costs memory meanwhile.
  if (frame_ % kTextureSweepFrames != 0) return;
  // The texture is deleted before its entry, which holds the only name for it here. erase returns
  // the next entry, so the loop moves on by itself only when nothing was removed.
  for (auto it = bitmapTextures_.begin(); it != bitmapTextures_.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = bitmapTextures_.erase(it);
    } else {
      ++it;
    }
  }
}

// Orders the cameras by depth, lowest first, so that higher ones draw over them; equal depths go
// by object id, which keeps the order the same from frame to frame. It sorts a copy and leaves the
// module's own list alone.
void GlRenderer::SortCameras(RenderModule& module) {
  cams_.assign(module.cameras.Items().begin(), module.cameras.Items().end());
  std::stable_sort(cams_.begin(), cams_.end(), [](const Camera* a, const Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->Owner().Id() < b->Owner().Id();
  });
}

// Takes the lowest object id as the oldest and returns null when the scene has no light, which the
// callers handle.
const Light* GlRenderer::KeyLight(RenderModule& module) {
  // The oldest light: the one the scene was built with, not whichever registered last.
  const Light* light = nullptr;
  for (const Light* l : module.lights.Items())
    if (!light || l->Owner().Id() < light->Owner().Id()) light = l;
  return light;
}

// Decides whether the scene goes to the screen (target 0) or to a separate picture that
// PresentScene stretches over it. The screen at full size is set first, so every early return
// falls back to it. Once the separate picture has failed it is not tried again.
void GlRenderer::ChooseSceneTarget() {
  sceneTarget_ = 0;
  sceneW_ = width_;
  sceneH_ = height_;
  if (!offscreenScene_ || sceneFboFailed_) return;
  // A width of 1280 at a scale of 0.75 gives 960. At least one pixel is kept, as a tiny window or
  // scale could otherwise round to zero.
  const int w = std::max(1, static_cast<int>(std::lround(width_ * sceneScale_)));
  const int h = std::max(1, static_cast<int>(std::lround(height_ * sceneScale_)));
  if (!sceneFbo_) {
    // On a multisampled screen the single-sampled picture would lose the smoothing the screen
    // gives (the browser asks for none).
    GLint samples = 0;
    // GL_SAMPLE_BUFFERS describes the framebuffer that is bound, so the screen's has to be bound
    // before asking.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    if (samples > 0) {
      DebugLog("render: the screen is multisampled; the scene is drawn on it at full size");
      sceneFboFailed_ = true;
      return;
    }
    glGenFramebuffers(1, &sceneFbo_);
    glGenTextures(1, &sceneColor_);
    glGenRenderbuffers(1, &sceneDepth_);
  }
  // Runs on first use and after a change of size or scale. The size is recorded only once the
  // framebuffer proves complete, and the objects themselves are kept and only given new storage.
  if (w != sceneFboW_ || h != sceneFboH_) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      DebugLog("render: scene framebuffer incomplete; the scene is drawn at full size");
      sceneFboFailed_ = true;
      return;
    }
    sceneFboW_ = w;
    sceneFboH_ = h;
  }
  sceneTarget_ = sceneFbo_;
  sceneW_ = w;
  sceneH_ = h;
}

// Copies the offscreen scene to the screen and does nothing when the scene was drawn there
// directly. It must come before DrawUi, which would otherwise be painted over; this also keeps the
// UI at full resolution.
void GlRenderer::PresentScene() {
  if (!sceneTarget_) return;
  // Every pixel of the screen is written, whatever a camera left enabled.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glUseProgram(stretchProgram_);
  // No attributes are set on this vertex array, so the vertex shader has to place the three
  // vertices by itself. It is bound because core profiles refuse to draw without one.
  glBindVertexArray(stretchVao_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  stats_->drawCalls += 1;
  // Left bound, the picture would be both a texture a later draw may sample and the target
  // the next frame draws into.
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Clears the whole target before any camera draws.
void GlRenderer::ClearScreen(RenderModule& module) {
  glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget_);
  glViewport(0, 0, sceneW_, sceneH_);
  // glClear obeys the scissor box and the write masks. DrawUi ends with depth writes off, so
  // without resetting them last frame's depth would stay.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Whatever no camera covers (or everything, with no camera) shows the fog colour rather
  // than last frame's leftovers.
  Color c = module.fog.color;
  glClearColor(c.r, c.g, c.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Works out everything the passes need to know about a camera. The viewport is in fractions of the
// target: on one 1280 wide, x = 0.5 and z = 0.5 give a view from pixel 640 that is 640 wide. Width
// and height are at least 1, so the aspect ratio does not divide by zero.
GlRenderer::View GlRenderer::ViewOf(const Camera& cam) const {
  View v;
  v.x = static_cast<int>(cam.viewport.x * sceneW_);
  v.y = static_cast<int>(cam.viewport.y * sceneH_);
  v.w = std::max(1, static_cast<int>(cam.viewport.z * sceneW_));
  v.h = std::max(1, static_cast<int>(cam.viewport.w * sceneH_));
  const GameObject& co = cam.Owner();
  v.position = co.Position();
  Quat rot = co.Rotation();
  v.right = rot * Dir::right;
  v.up = rot * Dir::up;
  v.forward = rot * Dir::forward;
  v.view = cam.ViewMatrix();
  const Mat4 proj = cam.ProjectionMatrix(static_cast<float>(v.w) / v.h);
  v.viewProj = proj * v.view;
  // proj[1][1] is the cotangent of half the field of view. At 60 degrees and 720 pixels high that
  // is 1.732 * 360, about 624 pixels for one unit at distance 1; dividing by the distance gives
  // the size further away.
  v.pixelsPerUnit = proj[1][1] * 0.5f * static_cast<float>(v.h);
  return v;
}

// Draws one camera from collecting to particles. The order is fixed: the shadow box is needed for
// collecting, the upload must precede the shadow pass that draws from it, and the map must be
// ready before the scene samples it. `shadowDone` is shared by the frame's cameras, so later ones
// reuse the first one's map.
void GlRenderer::DrawCamera(Engine& engine, RenderModule& module, const Camera& cam, const Light* light,
                            bool* shadowDone) {
  const View v = ViewOf(cam);

  // One shadow map a frame, from the first camera that can use it. A map from another light
  // (another scene) or too old is brought up to date; else last frame's serves, with the
  // projection it was drawn with.
  const bool shadows = !*shadowDone && light && light->shadows && shadowFbo_;
  const uint64_t lightId = light ? light->Owner().Id() : 0;
  // A shadowFrame_ of 0 means no map has been drawn yet, which works because Render raises frame_
  // before drawing. With shadowEveryFrames_ at 3, a map from frame 10 is due again in frame 13.
  const bool shadowDue = shadows && (shadowFrame_ == 0 || shadowLightId_ != lightId ||
                                     frame_ - shadowFrame_ >= shadowEveryFrames_);
  Mat4 lightViewProj(1.0f);
  Frustum shadowBox;
  if (shadowDue) {
    lightViewProj = ShadowProjection(*light, cam);
    shadowBox = Frustum::FromViewProj(lightViewProj);
  }
  Collect(engine, module, v, shadowDue ? &shadowBox : nullptr);
  // A map that would come out the same is kept: the light's box has not moved and neither has
  // anything that casts (in a level the figures' idle movement redraws it anyway).
  const bool redraw = shadowDue && ShadowMapStale(lightViewProj, lightId);
  const std::vector<Instance>& all = batches_.Instances();
  // The casters sit at the end of the array, so leaving them out only shortens the upload. The
  // offsets of the scene's batches stay as they are.
  const size_t sent = redraw ? all.size() : batches_.ShadowFirst();
  if (!instancing_) {
    UploadInstances(all, sent);
  } else {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Orphan the old storage so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, sent * sizeof(Instance), nullptr, GL_STREAM_DRAW);
    if (sent > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, sent * sizeof(Instance), all.data());
  }
  if (redraw) ShadowPass(lightViewProj, lightId);
  // A map found unchanged counts as brought up to date as well, so the next comparison waits its
  // full interval.
  if (shadowDue) shadowFrame_ = frame_;
  if (shadows) *shadowDone = true;
  shadowsOn_ = *shadowDone;
  shadowStrength_ = light ? Clamp01(light->shadowStrength) : 0;

  glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget_);
  glViewport(v.x, v.y, v.w, v.h);
  // Confines the clear to this camera's part of the target, as glClear takes no notice of the
  // viewport.
  glEnable(GL_SCISSOR_TEST);
  glScissor(v.x, v.y, v.w, v.h);
  glDepthMask(GL_TRUE);
  Color bg = cam.backgroundColor;
  glClearColor(bg.r, bg.g, bg.b, 1);
  // Depth is cleared for every camera, so what an earlier one drew cannot hide this one's objects.
  // With clearColor off the earlier picture stays and this camera draws over it.
  glClear((cam.clearColor ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
  SetFrameUniforms(engine, module, v, light);
  DrawBatches(batches_.Opaque(), kSky, false);

  // The sky goes behind everything already drawn and is seen from inside.
  glDisable(GL_CULL_FACE);
  // Depth is still tested but no longer written, from here until the particles are done.
  // See-through things are hidden by solid ones in front of them without cutting holes in each
  // other.
  glDepthMask(GL_FALSE);
  DrawBatches(batches_.Sky(), kSky, true);

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  DrawRuns();
  DrawParticles(module, v);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
}

// Draws a whole frame. The stats come first because later steps count into them, the target is
// chosen before it is cleared and before views are measured in its size, and the UI goes on after
// the scene has reached the screen. With no camera the screen still gets the fog colour and the
// UI.
void GlRenderer::Render(Engine& engine, RenderModule& module) {
  ++frame_;
  StartStats(module);
  DropTexturesOfGoneBitmaps();
  SortCameras(module);
  const Light* light = KeyLight(module);
  ChooseSceneTarget();
  ClearScreen(module);
  bool shadowDone = false;
  for (const Camera* cam : cams_) DrawCamera(engine, module, *cam, light, &shadowDone);
  PresentScene();
  DrawUi(engine, module);
  // Unbinds the vertex array and program, so that later GL calls elsewhere do not change the
  // renderer's own objects by accident.
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace rc::render
