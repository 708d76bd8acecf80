#pragma once
// A navigation mesh: the walkable surface of a level as convex polygons, built once
// from the level's static geometry and then only read (paths, nearest points). Built
// in square tiles so that a large level is many small builds; a small level is one.
// A NavMesh owns its data and knows nothing of the world, so it may be built on a
// worker thread and handed to the main thread afterwards.
#include <memory>
#include <vector>

#include "platform/engine/math.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace vt::nav {

// World units (metres) and degrees. The agent values describe the largest walker the
// mesh serves: walls are kept agent_radius away, ceilings lower than agent_height and
// steps higher than agent_climb block the way.
struct MeshSettings {
    float cell_size = 0.2f;     // horizontal voxel size
    float cell_height = 0.1f;   // vertical voxel size
    float agent_radius = 0.4f;
    float agent_height = 1.8f;
    float agent_climb = 0.5f;
    float max_slope = 45;
    int tile_cells = 128;       // tile side in cells (25.6 m at the default cell size)
    float max_edge_length = 12;
    float max_simplification_error = 1.3f;  // in cells
    float min_region_area = 8;  // square metres: smaller islands (crate tops) are dropped
    float merge_region_area = 20;
};

// The level's solid shapes as oriented boxes in world space. Boxes are voxelised
// solid, column by column, so the inside of a crate or a wall is never floor.
struct Box {
    Vec3 center;
    Quat rotation;
    Vec3 half_extents;  // along the box's own axes
};

struct Geometry {
    std::vector<Box> boxes;

    bool empty() const { return boxes.empty(); }
    void add_box(const Vec3& center, const Quat& rotation, const Vec3& half_extents) {
        boxes.push_back({center, rotation, half_extents});
    }
    // The world bounds of every box's corners.
    void bounds(Vec3& lo, Vec3& hi) const;
};

struct BuildStats {
    double milliseconds = 0;  // wall-clock time of the build
    int polygons = 0;
    int tiles = 0;            // tiles that hold polygons
};

class NavMesh {
public:
    // The mesh over `geometry`, or nullptr when nothing in it is walkable (the reason is
    // in `stats`: 0 polygons). Thread-safe: touches nothing but its arguments.
    static std::unique_ptr<NavMesh> build(const Geometry& geometry, const MeshSettings& settings, BuildStats& stats);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const MeshSettings& settings() const { return settings_; }
    int polygon_count() const { return polygons_; }
    dtNavMesh& detour() { return *mesh_; }
    // For the main thread's single-threaded queries.
    dtNavMeshQuery& query() { return *query_; }

    // The point of the mesh nearest to `p` within `reach` horizontally (and twice the
    // agent height vertically); false when there is none.
    bool nearest(const Vec3& p, float reach, Vec3& out);
    // The corners of the shortest way from `from` to `to` (both clamped to the mesh),
    // the end point included; false when either end is off the mesh. A target that
    // cannot be reached gives the way to the reachable point nearest to it.
    bool find_path(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners);
    // Every triangle of the mesh's surface, three points each, for drawing.
    void triangles(std::vector<Vec3>& out) const;

private:
    NavMesh() = default;
    MeshSettings settings_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    int polygons_ = 0;
};

}  // namespace vt::nav
