#pragma once
// What game code sees of rendering: mesh, sprite and particle renderers, cameras, the one
// directional light, the scene's render settings and the frame's draw counters. Everything
// here works headless as plain state; only the window front end turns it into pixels.
//
// Mesh kinds (all centred on the object's origin, in its local units):
//   "box"       1 x 1 x 1
//   "sphere"    diameter 1
//   "cylinder"  diameter 1, 2 tall along Y (caps included)
//   "capsule"   diameter 1, 2 tall along Y
//   "plane"     1 x 1 in XZ, facing +Y (a ground tile; scale it up)
//   "quad"      1 x 1 in XY, facing -Z (towards a camera that looks along +Z)
//   "cone"      diameter 1, 1 tall along Y, point up
//   "house"     a 1 x 1 x 1 block with a pitched roof on top; slot 0 walls, slot 1 roof
//   "tree"      trunk and round crown, 2 tall, standing on the origin; slot 0 trunk, slot 1 crown
//   "disc"      diameter 1 in XZ, facing +Y (a mark on the ground)
//   "ring"      a flat band in XZ facing +Y, outer diameter 1, inner 0.88
//
// Materials (platform/assets.h) choose the shading: "lit" (sun, ambient, shadows, fog), "unlit"
// (flat colour with fog), "sprite" (textured card, blended) and "sky". A sky is a large
// "cylinder" around the scene with a "sky" material: a vertical gradient over the cylinder's
// height from the colour "_ColorBot" at the bottom to the material's colour at the top, drawn
// behind everything, without light or fog. Materials with alpha below 1 are blended and drawn
// after the solid ones, farthest first.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace rc {

/// Draws one of the built-in meshes with one material per sub-mesh (slot).
class MeshRenderer : public Component {
  RC_COMPONENT_CLASS(MeshRenderer)

 public:
  /// Mesh kind, see the list at the top of this header. Unknown kinds draw nothing.
  std::string mesh = "box";
  /// Material per slot. Extra materials beyond the mesh's slots are ignored, slots beyond the
  /// list take the last material, and an empty (null) slot draws in plain white.
  std::vector<MaterialRef> materials;
  bool castShadows = true;
  bool receiveShadows = true;
  /// A flat rim drawn round the mesh's silhouette: the surface pushed out `outlineWidth` world
  /// units along its normals and seen from behind. Alpha 0 (the default) draws none.
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 0;

  /// The material of slot 0 as shared with other renderers (nullptr when there is none).
  MaterialRef GetSharedMaterial() const;
  const std::vector<MaterialRef>& GetSharedMaterials() const { return materials; }
  /// This renderer's own copy of slot 0, made on first use; changing it leaves every other
  /// renderer that shared the original alone. Creates a white material when the slot is empty.
  MaterialRef GetMaterial();
  /// This renderer's own copies of every slot (made on first use, as GetMaterial does).
  std::vector<MaterialRef> GetMaterials();
  /// Puts a (shared) material into slot 0.
  void SetMaterial(MaterialRef material);
  /// Replaces every slot.
  void SetMaterials(std::vector<MaterialRef> list);
  /// True when slot `index` holds this renderer's own copy.
  bool OwnsMaterial(size_t index) const;

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(ClassBuilder<MeshRenderer>& c);

 private:
  MaterialRef OwnCopy(size_t index);
  std::vector<const Material*> copies_;  // the copy this renderer made for slot i, if any
};

/// A flat picture in the world: faces the camera (billboard) or lies in the object's XY plane.
class SpriteRenderer : public Component {
  RC_COMPONENT_CLASS(SpriteRenderer)

 public:
  SpriteRef sprite;
  /// Multiplies the sprite's own colour.
  Color color{1, 1, 1, 1};
  /// Size in local units (scaled by the object's scale).
  Vec2 size{1, 1};
  bool billboard = true;

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(ClassBuilder<SpriteRenderer>& c);
};

/// A view of the scene. Looks along its object's +Z; its object's scale is ignored.
class Camera : public Component {
  RC_COMPONENT_CLASS(Camera)

 public:
  /// Vertical field of view in degrees.
  float fieldOfView = 60;
  /// Colour the view is cleared to before drawing.
  Color backgroundColor{0.49f, 0.72f, 0.93f, 1};
  /// Distances in world units along the view direction.
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  /// Cameras draw in increasing depth; a later one draws over the earlier ones.
  float depth = 0;
  /// Normalised view rectangle on the screen: x, y (bottom left) and width, height.
  Vec4 viewport{0, 0, 1, 1};
  /// Clear the rectangle to the background colour (false: only the depth is cleared).
  bool clearColor = true;

  /// World to camera space (left-handed: +X right, +Y up, +Z ahead).
  Mat4 ViewMatrix() const;
  /// Camera space to OpenGL clip space for an aspect ratio of width / height.
  Mat4 ProjectionMatrix(float aspect) const;
  /// Screen pixels (origin bottom left, y up) of a world point for a screen of the given size;
  /// z is the distance ahead of the camera in world units (negative: behind it).
  Vec3 WorldToScreenPoint(Vec3 world, Vec2 screenSize) const;
  /// The camera tagged "MainCamera" if it is active and enabled, else the first active one.
  static Camera* Main();

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(ClassBuilder<Camera>& c);
};

/// The scene's sun: a directional light shining along its object's +Z, with a shadow map.
class Light : public Component {
  RC_COMPONENT_CLASS(Light)

 public:
  Color color{1, 0.97f, 0.92f, 1};
  /// With the default ambient light, 0.65 lights a face square to the sun to about its own
  /// colour, so bright paint stays paint instead of burning out to white.
  float intensity = 0.65f;
  bool shadows = true;
  /// 0: shadows invisible, 1: shadowed surfaces get ambient light only.
  float shadowStrength = 0.55f;
  /// Half the width, in world units, of the square around the camera's view that casts shadows.
  float shadowDistance = 45;

  /// Direction the light travels in world space (unit length).
  Vec3 Direction() const;

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(ClassBuilder<Light>& c);
};

/// The scene's fog and ambient light. Applied when it becomes active; a scene load puts the
/// defaults back before the new scene's settings apply.
class RenderSettings : public Component {
  RC_COMPONENT_CLASS(RenderSettings)

 public:
  bool fog = false;
  Color fogColor{0.75f, 0.85f, 0.95f, 1};
  /// "linear" (between fogStart and fogEnd), "exp" or "exp2" (with fogDensity).
  std::string fogMode = "linear";
  /// Per world unit, for the exponential modes.
  float fogDensity = 0.01f;
  /// Distances from the camera in world units, for the linear mode.
  float fogStart = 40;
  float fogEnd = 250;
  /// Light that reaches every surface, whatever the sun does.
  Color ambientColor{0.5f, 0.53f, 0.6f, 1};

  void OnEnable() override;
  static void Describe(ClassBuilder<RenderSettings>& c);
};

/// A small particle effect for blasts and dust: bursts of particles that fly out, fall with
/// gravity and fade. It is pure state (simulated in game time, headless too); only the window
/// draws it. Particles live in world space: once emitted they do not follow the object.
class ParticleSystem : public Component {
  RC_COMPONENT_CLASS(ParticleSystem)

 public:
  /// Particles emitted by Play().
  int burstCount = 30;
  /// Particles per game second while playing (0: bursts only).
  float rate = 0;
  /// Seconds a particle lives (each varies by up to 30 % less).
  float lifetime = 1;
  /// Largest start speed in world units per second, in a random direction.
  float speed = 5;
  /// Extra upward start speed in world units per second.
  float upwardSpeed = 0;
  /// How much of a random start direction's vertical part is kept: 1 throws particles evenly
  /// in every direction, 0 only along the ground (a ring of dust rolling outwards).
  float verticalSpread = 1;
  /// Particle diameter in world units at birth and at death.
  float size = 0.5f;
  float endSize = 1;
  Color startColor{1, 0.8f, 0.3f, 1};
  Color endColor{0.3f, 0.3f, 0.3f, 0};
  /// Downward acceleration in world units per second squared.
  float gravity = 0;
  /// Fraction of speed lost per second.
  float drag = 0.5f;
  /// Seconds of emission at `rate` after Play (0: until Stop).
  float duration = 0;
  /// Game seconds between Play and the first burst, so one part of an effect can follow another.
  float startDelay = 0;
  bool playOnAwake = false;
  /// Hard cap on live particles.
  int maxParticles = 500;

  struct Particle {
    Vec3 position{0, 0, 0};
    Vec3 velocity{0, 0, 0};
    float age = 0;
    float life = 1;
  };

  /// Starts emitting: one burst now (or once `startDelay` has passed), then `rate` per second.
  void Play();
  void Stop();
  /// Emits `count` particles now from the object's position.
  void Emit(int count);
  /// Removes every live particle.
  void Clear();
  bool IsPlaying() const { return playing_; }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& Particles() const { return particles_; }
  /// Colour and diameter of a particle at its age.
  Color ColorAt(const Particle& p) const;
  float SizeAt(const Particle& p) const;
  /// Advances the particles by `dt` game seconds (Update does this each frame).
  void Simulate(float dt);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  static void Describe(ClassBuilder<ParticleSystem>& c);

 private:
  float Next01();
  std::vector<Particle> particles_;
  bool playing_ = false;
  float playedFor_ = 0;
  float emitDebt_ = 0;
  float delayLeft_ = 0;
  uint64_t rng_ = 0;
};

namespace Render {

/// What the last rendered frame cost. Headless, nothing is drawn and the figures stay 0.
struct FrameStats {
  /// Every draw call of the frame: shadow pass, scene, particles and UI.
  int drawCalls = 0;
  /// Objects drawn (instances over every draw call, sky and particles included).
  int instances = 0;
  int shadowDrawCalls = 0;
  /// Triangles sent to GL over every 3D draw, and those of them in the shadow pass.
  int64_t triangles = 0, shadowTriangles = 0;
  /// Instances left out of the scene for lying wholly outside the camera's view, and shadow
  /// casters left out of the shadow map for lying wholly outside its box.
  int culled = 0, shadowCulled = 0;
  int particles = 0;
  int uiQuads = 0;
  /// Frames drawn since the engine started.
  uint64_t frames = 0;
};

struct FogState {
  bool enabled = false;
  Color color{0.75f, 0.85f, 0.95f, 1};
  int mode = 0;  // 0 linear, 1 exp, 2 exp2
  float density = 0.01f;
  float start = 40, end = 250;
  Color ambient{0.5f, 0.53f, 0.6f, 1};
};

/// The global fog colour (the sky follows it), for the running engine.
void SetFogColor(Color c);
Color FogColor();
void SetFogEnabled(bool on);
/// The running engine's fog and ambient settings.
const FogState& Settings();
/// Draw counters of the last rendered frame.
const FrameStats& Stats();

}  // namespace Render

}  // namespace rc
