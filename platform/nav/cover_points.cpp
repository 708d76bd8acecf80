/*
 * Turns the open edges of the navigation mesh into cover points and keeps who has claimed which
 * place. points() rebuilds the list through edge_points() when the mesh changes and drops the
 * claims with it; taken(), claim() and release() work on positions and owners, not on indices into
 * the list.
 */
#include "platform/nav/cover_points.h"

#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>

#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_world.h"

namespace vt::nav {

namespace {

// How far in from the edge a point sits, so that it is on the polygon, not on its rim.
constexpr float kInset = 0.1f;

Vec3 vert(const dtMeshTile& t, unsigned short i) {
    const float* v = &t.verts[static_cast<std::size_t>(i) * 3];
    return {v[0], v[1], v[2]};
}

}  // namespace

void edge_points(NavMesh& mesh, float spacing, std::vector<CoverPoint>& out) {
    out.clear();
    // The floor bounds the number of points per edge, and the negated test also catches a NaN.
    if (!(spacing > 0.05f)) spacing = 0.05f;
    const dtNavMesh& m = mesh.detour();
    for (int ti = 0; ti < m.getMaxTiles(); ++ti) {
        const dtMeshTile* t = m.getTile(ti);
        if (!t || !t->header) continue;
        for (int pi = 0; pi < t->header->polyCount; ++pi) {
            const dtPoly& p = t->polys[pi];
            if (p.getType() != DT_POLYTYPE_GROUND || p.vertCount < 3) continue;
            // The average of the corners lies inside a convex polygon, so it can tell the inner
            // side of an edge below.
            Vec3 centre{};
            for (int k = 0; k < p.vertCount; ++k) centre += vert(*t, p.verts[k]);
            centre = centre / static_cast<float>(p.vertCount);
            for (int k = 0; k < p.vertCount; ++k) {
                // A neighbour, or a tile border (where the next tile's mesh goes on):
                // nothing stands beside that edge.
                if (p.neis[k] != 0) continue;
                Vec3 a = vert(*t, p.verts[k]), b = vert(*t, p.verts[(k + 1) % p.vertCount]);
                Vec3 along = b - a;
                along.y = 0;
                float len = along.length();
                if (len < 1e-3f) continue;
                // An edge along +X gives (0, 0, -1); with the centre on that side too, the test
                // below flips it to +Z.
                Vec3 outward{along.z / len, 0, -along.x / len};
                Vec3 mid = (a + b) * 0.5f;
                Vec3 to_centre = centre - mid;
                if (outward.x * to_centre.x + outward.z * to_centre.z > 0) outward = outward * -1.0f;
                // An edge of 5 with spacing 2 gets 2 points, at 1.25 and 3.75; one shorter than
                // the spacing still gets its middle.
                int n = std::max(1, static_cast<int>(std::floor(len / spacing)));
                for (int s = 0; s < n; ++s) {
                    float f = (static_cast<float>(s) + 0.5f) / static_cast<float>(n);
                    out.push_back({a + (b - a) * f - outward * kInset, outward});
                }
            }
        }
    }
}

CoverMap& CoverMap::of(World& w) {
    CoverMap& c = w.service<CoverMap>();
    c.world_ = &w;
    return c;
}

const std::vector<CoverPoint>& CoverMap::points() {
    NavWorld& nav = NavWorld::of(*world_);
    // The second test fills a list that is still empty although a mesh exists, even if the
    // generation has not moved.
    if (nav.generation() != generation_ || (points_.empty() && nav.mesh())) {
        generation_ = nav.generation();
        claims_.clear();
        if (NavMesh* m = nav.mesh()) edge_points(*m, spacing, points_);
        else points_.clear();
    }
    return points_;
}

bool CoverMap::taken(const Vec3& p, float radius, Handle<Object> by) {
    // A seeker's own claim does not block it, nor does one whose handle is empty.
    for (const Claim& c : claims_)
        if (!c.by.empty() && !(c.by == by) && distance(c.at, p) < radius) return true;
    return false;
}

void CoverMap::claim(const Vec3& p, Handle<Object> by) {
    // Dropping the old claim first leaves each owner with one place at most.
    std::erase_if(claims_, [&](const Claim& c) { return c.by.empty() || c.by == by; });
    claims_.push_back({p, by});
}

void CoverMap::release(Handle<Object> by) {
    std::erase_if(claims_, [&](const Claim& c) { return c.by.empty() || c.by == by; });
}

}  // namespace vt::nav
