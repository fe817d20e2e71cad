#pragma once
// The navigation surface and crowd behind platform/nav.h: one tiled Detour mesh and one crowd
// per engine; the tiles under what fell or moved are rebuilt, not the whole surface.
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/nav.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;

namespace rc {

class NavModule : public EngineModule {
 public:
  NavModule();
  ~NavModule() override;

  static constexpr int kMaxAgents = 256;
  /// Seconds between two rebuilds caused by falling obstacles.
  static constexpr float kRebuildInterval = 0.25f;
  /// How far an obstacle may be pushed before the surface is rebuilt, world units.
  static constexpr float kObstacleSlack = 0.1f;
  /// Tiles a whole build started by the frame loop lays each frame; the crowd walks once all are.
  static constexpr int kTilesPerFrame = 8;

  // Before the components' Update, so that they read where their agents are this frame.
  void OnPreUpdate(Engine& engine) override;
  void OnSceneUnload(Engine& engine) override;
  void OnSceneLoaded(Engine& engine) override;

  /// Builds the whole surface from the scene now, every tile at once; false if it found
  /// nothing to walk on.
  bool Build(Engine& engine);
  /// Rebuilds only the tiles under obstacles that moved, went or came since they were last
  /// built; with no surface yet, starts a whole build that the next frames lay a few tiles at a
  /// time. False while no complete surface stands.
  bool Update(Engine& engine);
  /// Rebuild if something changed, then one crowd step of `dt` seconds and the agents' moves.
  void Step(Engine& engine, float dt);
  /// The crowd step alone (agents already in the crowd), for benchmarks.
  void StepCrowd(float dt);

  void MarkDirty() { dirty_ = true; }
  bool HasMesh() const { return mesh_ != nullptr && !laying_; }
  int BuildCount() const { return builds_; }
  /// Tiles built since the scene loaded, by whole builds and updates alike.
  int TilesBuilt() const { return tilesBuilt_; }
  int TileCount() const { return grid_.across * grid_.deep; }
  int PolygonCount() const { return polygons_; }
  bool SamplePosition(Vec3 near, float maxDistance, Vec3* out) const;
  float PathLength(Vec3 from, Vec3 to) const;

  void AddAgent(NavMeshAgent* a);
  void RemoveAgent(NavMeshAgent* a);
  void AddObstacle(NavMeshObstacle* o);
  void RemoveObstacle(NavMeshObstacle* o);
  /// Sends a changed destination to the crowd (the agent is in it).
  void SendDestination(NavMeshAgent& a);
  void StopAgent(NavMeshAgent& a);

 private:
  struct Watched {
    Ref<NavMeshObstacle> obstacle;
    Vec3 builtAt{0, 0, 0};
    std::vector<Ref<Collider>> solids;  // what it put into the surface
    Vec3 lo{0, 0, 0}, hi{0, 0, 0};      // world box round the solids as they were put in
  };
  // The surface is cut into square tiles on a grid fixed by the whole build, so that a
  // building coming down costs the tiles under it, not the city.
  struct TileGrid {
    Vec3 lo{0, 0, 0}, hi{0, 0, 0};  // hi.y: headroom above the highest walkable top
    float tileSize = 0;             // world units
    int tileCells = 0;
    int across = 0, deep = 0;  // tiles along x and z
  };
  struct Soup;
  struct SoupDeleter {
    void operator()(Soup* s) const;
  };
  // A whole build in two halves: the scene gathered and the grid laid out, then the tiles laid
  // a few at a time. LayTiles is true once the surface is complete and the crowd on it.
  bool BeginBuild(Engine& engine);
  bool LayTiles(int most);
  bool Gather(Engine& engine, Soup& soup, std::vector<Watched>& standing, Vec3& lo, Vec3& hi);
  // The tile's polygons into the mesh, in place of what it held.
  void BuildTile(const Soup& soup, int tx, int tz);
  bool Changed(const Watched& w) const;
  void ResetCrowd();
  void JoinCrowd(NavMeshAgent& a);
  void LeaveCrowd(NavMeshAgent& a);
  void Halt(int slot);
  bool ObstaclesMoved() const;
  void WriteBack(float dt);

  struct MeshDeleter {
    void operator()(dtNavMesh* m) const;
  };
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const;
  };
  struct CrowdDeleter {
    void operator()(dtCrowd* c) const;
  };
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;

  std::vector<NavMeshAgent*> agents_;
  std::vector<NavMeshAgent*> bySlot_;  // crowd index -> agent
  std::vector<NavMeshObstacle*> obstacles_;
  std::vector<Watched> watched_;               // obstacles as the last build saw them
  std::vector<int> tilePolygons_;              // per tile, x fastest
  std::unique_ptr<Soup, SoupDeleter> laying_;  // the geometry of a whole build still being laid
  int nextTile_ = 0;
  TileGrid grid_;
  bool dirty_ = true;              // a whole build is wanted
  bool obstaclesChanged_ = false;  // one came or went: the tiles under it are wanted
  int tilesBuilt_ = 0;
  double lastBuild_ = -1e9;
  int builds_ = 0;
  int polygons_ = 0;
};

}  // namespace rc
