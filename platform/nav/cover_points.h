#pragma once
// Cover points: places on the navigation mesh right beside an obstacle. They come from
// the mesh's outer edges: an edge with no polygon beyond it runs along a wall, a crate
// or the rim of the level, agent_radius away from it. Whether a point hides its user
// from someone is the caller's question (the threat moves; a ray answers it), so the
// map only lists the points and who holds which.
//
// One map per world (World::service), made again from the mesh whenever the world's
// navigation mesh changes (NavWorld::generation), so it costs one walk of the mesh per
// level.
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/world.h"

namespace vt::nav {

class NavMesh;

struct CoverPoint {
    Vec3 position;  // on the mesh, a hand's breadth in from its edge
    Vec3 outward;   // unit, on the ground plane: from the mesh toward the obstacle
};

// Points along every outer edge of `mesh`, about `spacing` world units apart (one at
// least per edge, at its middle). `out` is cleared first.
void edge_points(NavMesh& mesh, float spacing, std::vector<CoverPoint>& out);

class CoverMap : public WorldSystem {
public:
    static CoverMap& of(World& w);

    float spacing = 1.0f;  // world units between points along an edge (next rebuild)

    // The current mesh's points; empty while the world has no mesh.
    const std::vector<CoverPoint>& points();
    // Whether someone other than `by` holds a point within `radius` of `p`.
    bool taken(const Vec3& p, float radius, Handle<Object> by);
    // `by` holds `p` until it claims another point or releases it; an owner that is gone
    // (destroyed) holds nothing.
    void claim(const Vec3& p, Handle<Object> by);
    void release(Handle<Object> by);

private:
    struct Claim {
        Vec3 at;
        Handle<Object> by;
    };
    World* world_ = nullptr;
    int generation_ = -1;
    std::vector<CoverPoint> points_;
    std::vector<Claim> claims_;
};

}  // namespace vt::nav
