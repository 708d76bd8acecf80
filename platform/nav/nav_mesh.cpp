/*
 * Turns a set of oriented boxes into a tiled Detour mesh and answers path and nearest-point
 * queries on it. NavMesh::build derives one Recast configuration in cells, lays a grid of square
 * tiles over the boxes' bounds and runs build_tile for each. That step fills a voxel heightfield
 * through rasterize_box, shrinks the walkable part by the agent's radius and turns the rest into
 * polygons. Tiles with polygons are handed to the dtNavMesh, which then owns their data. The query
 * object is created last, once the mesh holds polygons, and nearest and find_path share it, so
 * they must not run at the same time.
 */
#include "platform/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/engine/portable_math.h"

namespace vt::nav {

namespace {

constexpr unsigned short kWalkFlag = 1;  // every polygon; the default query filter needs one flag
// Six is also Detour's own limit, DT_VERTS_PER_POLYGON; dtCreateNavMeshData refuses polygons with
// more corners.
constexpr int kMaxVertsPerPoly = 6;
// Caps both the polygons in a path and its corners. Detour keeps the part nearest the start when a
// path is longer, so find_path then sees a path that stops short of the goal.
constexpr int kMaxPathPolys = 256;

// Recast's objects come from its allocator and go back to it.
template <class T, T* (*Alloc)(), void (*Free)(T*)>
struct RcPtr {
    // Null when the allocation fails, so users test p before they dereference it. The free
    // functions accept null. Copying is deleted because two holders would free the same object.
    T* p = Alloc();
    RcPtr() = default;
    RcPtr(const RcPtr&) = delete;
    RcPtr& operator=(const RcPtr&) = delete;
    ~RcPtr() { Free(p); }
};
using HeightfieldPtr = RcPtr<rcHeightfield, rcAllocHeightfield, rcFreeHeightField>;
using CompactPtr = RcPtr<rcCompactHeightfield, rcAllocCompactHeightfield, rcFreeCompactHeightfield>;
using ContoursPtr = RcPtr<rcContourSet, rcAllocContourSet, rcFreeContourSet>;
using PolyPtr = RcPtr<rcPolyMesh, rcAllocPolyMesh, rcFreePolyMesh>;
using DetailPtr = RcPtr<rcPolyMeshDetail, rcAllocPolyMeshDetail, rcFreePolyMeshDetail>;

// The smallest power of two not below v: 5 gives 8, 8 gives 8, and 0 or 1 gives 1.
unsigned int next_pow2(unsigned int v) {
    unsigned int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// The logarithm rounded down: 8 gives 3, 15 gives 3, and 0 gives 0.
unsigned int ilog2(unsigned int v) {
    unsigned int r = 0;
    while (v >>= 1) ++r;
    return r;
}

// Whether a box's most upward face is flat enough to walk on.
unsigned char top_area(const Box& b, float max_slope) {
    // The y part of a rotated unit axis is the cosine of the tilt of the face across it. The
    // largest of the three belongs to the face that points most nearly up or down. A box tipped 60
    // degrees about x has its z faces 30 degrees from level, so up is about 0.87, and a 45 degree
    // limit (about 0.71) lets it pass.
    float up = 0;
    for (const Vec3& axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}})
        up = std::max(up, std::fabs((b.rotation * axis).y));
    return up >= portable::cos(max_slope * 3.14159265f / 180.0f) ? RC_WALKABLE_AREA : RC_NULL_AREA;
}

// Fills every column of the heightfield whose centre line passes through the box with
// one solid span from where the line enters the box to where it leaves.
bool rasterize_box(rcContext& ctx, const Box& b, unsigned char area, const rcConfig& cfg, rcHeightfield& hf) {
    const Quat inv = b.rotation.inverse();
    const Vec3 d = inv * Vec3{0, 1, 0};  // the vertical, in the box's frame
    const Vec3& h = b.half_extents;
    // The box's horizontal reach in world space bounds the columns to look at.
    float rx = 0, rz = 0;
    // Adding the absolute x and z parts of the three rotated half axes gives half the size of the
    // box's upright bounding rectangle.
    for (const Vec3& axis : {Vec3{h.x, 0, 0}, Vec3{0, h.y, 0}, Vec3{0, 0, h.z}}) {
        Vec3 w = b.rotation * axis;
        rx += std::fabs(w.x);
        rz += std::fabs(w.z);
    }
    // Floor comes before the cast because a cast alone rounds negative values toward zero.
    // Clamping to the heightfield leaves an empty range (x0 above x1) for a box beside this tile,
    // so the loops do nothing and the function still returns true.
    const int x0 = std::max(0, static_cast<int>(std::floor((b.center.x - rx - hf.bmin[0]) / cfg.cs)));
    const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((b.center.x + rx - hf.bmin[0]) / cfg.cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((b.center.z - rz - hf.bmin[2]) / cfg.cs)));
    const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((b.center.z + rz - hf.bmin[2]) / cfg.cs)));
    const float ich = 1.0f / cfg.ch;
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            // The column's centre, taken at the height of the box's centre, so that t below
            // measures world height above or below that centre.
            const Vec3 at{hf.bmin[0] + (static_cast<float>(x) + 0.5f) * cfg.cs, b.center.y,
                          hf.bmin[2] + (static_cast<float>(z) + 0.5f) * cfg.cs};
            const Vec3 o = inv * (at - b.center);
            // Slab test along the vertical line o + t d.
            float t0 = -std::numeric_limits<float>::infinity(), t1 = std::numeric_limits<float>::infinity();
            bool inside = true;
            const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z}, hs[3] = {h.x, h.y, h.z};
            for (int k = 0; k < 3 && inside; ++k) {
                // The line runs parallel to this pair of faces, so it lies between them along its
                // whole length or nowhere. Dividing by ds here would give infinities or NaN.
                if (std::fabs(ds[k]) < 1e-6f) {
                    inside = std::fabs(os[k]) <= hs[k];
                    continue;
                }
                // The two values of t where the line crosses this pair of faces, put in ascending
                // order. The line is inside the box where all three intervals overlap, hence the
                // largest entry and the smallest exit.
                float a = (-hs[k] - os[k]) / ds[k], c = (hs[k] - os[k]) / ds[k];
                if (a > c) std::swap(a, c);
                t0 = std::max(t0, a);
                t1 = std::min(t1, c);
                inside = t0 <= t1;
            }
            if (!inside) continue;
            const float lo = (b.center.y + t0 - hf.bmin[1]) * ich, hi = (b.center.y + t1 - hf.bmin[1]) * ich;
            // Rounds outward to whole cells and keeps at least one cell of thickness. With cells
            // of 0.1, an upright box from 1.0 to 3.0 above bmin fills 10 to 30; a sheet with lo
            // and hi both at 10 becomes 10 to 11. The last argument of rcAddSpan lets overlapping
            // spans whose tops differ by no more than walkableClimb keep the walkable area.
            const int smin = std::clamp(static_cast<int>(std::floor(lo)), 0, RC_SPAN_MAX_HEIGHT);
            const int smax = std::clamp(static_cast<int>(std::ceil(hi)), smin + 1, RC_SPAN_MAX_HEIGHT);
            if (!rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax), area,
                           cfg.walkableClimb))
                return false;
        }
    }
    return true;
}

// One tile's Detour data (dtAlloc'ed; the mesh frees it), or nullptr when the tile has
// nothing walkable. `data_size` receives its length.
unsigned char* build_tile(rcContext& ctx, const Geometry& g, const rcConfig& base, const std::vector<unsigned char>& top_areas,
                          int tx, int ty, const float* mesh_min, int& data_size, int& polys) {
    // A copy, since the bounds and size below belong to this tile alone and base serves every
    // tile.
    rcConfig cfg = base;
    const float tile_world = static_cast<float>(cfg.tileSize) * cfg.cs;
    cfg.bmin[0] = mesh_min[0] + static_cast<float>(tx) * tile_world;
    cfg.bmin[1] = mesh_min[1];
    cfg.bmin[2] = mesh_min[2] + static_cast<float>(ty) * tile_world;
    cfg.bmax[0] = cfg.bmin[0] + tile_world;
    cfg.bmax[1] = base.bmax[1];
    cfg.bmax[2] = cfg.bmin[2] + tile_world;
    // The tile is rasterised with a border so that walls just outside it still erode it.
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] -= border;
    cfg.bmin[2] -= border;
    cfg.bmax[0] += border;
    cfg.bmax[2] += border;
    // The border lies on both sides: 128 cells with a border of 5 make 138.
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;

    HeightfieldPtr solid;
    if (!solid.p || !rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return nullptr;
    // top_areas runs parallel to g.boxes, one entry per box in the same order.
    for (std::size_t i = 0; i < g.boxes.size(); ++i)
        if (!rasterize_box(ctx, g.boxes[i], top_areas[i], cfg, *solid.p)) return nullptr;
    // The order matters: this filter can make a span walkable when it is a small step above a
    // walkable one, while the next two only take walkability away, at drops and under low
    // ceilings. Run later, it could bring back what they removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);

    CompactPtr chf;
    if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p))
        return nullptr;
    // Pulls the walkable area back from walls and rims by the agent's radius, so the agent's
    // centre can use every point that is left.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p)) return nullptr;
    // Monotone partitioning needs no distance field, so none is built first. Regions that reach
    // into the border cells are left out of the tile.
    if (!rcBuildRegionsMonotone(&ctx, *chf.p, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;

    ContoursPtr cset;
    if (!cset.p || !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset.p)) return nullptr;
    if (cset.p->nconts == 0) return nullptr;
    PolyPtr pmesh;
    if (!pmesh.p || !rcBuildPolyMesh(&ctx, *cset.p, cfg.maxVertsPerPoly, *pmesh.p)) return nullptr;
    DetailPtr dmesh;
    if (!dmesh.p ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh.p, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh.p))
        return nullptr;
    if (pmesh.p->npolys == 0) return nullptr;
    // Recast leaves the flags at zero, and the default dtQueryFilter turns down a polygon without
    // any flag, so no query would find it.
    for (int i = 0; i < pmesh.p->npolys; ++i) pmesh.p->flags[i] = kWalkFlag;

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh.p->verts;
    params.vertCount = pmesh.p->nverts;
    params.polys = pmesh.p->polys;
    params.polyAreas = pmesh.p->areas;
    params.polyFlags = pmesh.p->flags;
    params.polyCount = pmesh.p->npolys;
    params.nvp = pmesh.p->nvp;
    params.detailMeshes = dmesh.p->meshes;
    params.detailVerts = dmesh.p->verts;
    params.detailVertsCount = dmesh.p->nverts;
    params.detailTris = dmesh.p->tris;
    params.detailTriCount = dmesh.p->ntris;
    // Detour wants world units, so the cell counts are multiplied back. They keep their rounding:
    // a radius of 0.5 with cells of 0.2 is 3 cells and comes back as 0.6.
    params.walkableHeight = static_cast<float>(cfg.walkableHeight) * cfg.ch;
    params.walkableRadius = static_cast<float>(cfg.walkableRadius) * cfg.cs;
    params.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
    params.tileX = tx;
    params.tileY = ty;
    params.tileLayer = 0;
    // rcBuildContours has already drawn its bounds in by the border, so these are the corners of
    // the tile proper and neighbouring tiles meet edge to edge.
    rcVcopy(params.bmin, pmesh.p->bmin);
    rcVcopy(params.bmax, pmesh.p->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    if (!dtCreateNavMeshData(&params, &data, &data_size)) return nullptr;
    polys = pmesh.p->npolys;
    return data;
}

float nearest_reach_y(const MeshSettings& s) { return s.agent_height * 2; }

}  // namespace

void Geometry::bounds(Vec3& lo, Vec3& hi) const {
    const float inf = std::numeric_limits<float>::infinity();
    lo = {inf, inf, inf};
    hi = {-inf, -inf, -inf};
    for (const Box& b : boxes) {
        const Vec3& h = b.half_extents;
        // The three low bits of i choose the sign on each axis: 5 is binary 101, the corner at +x,
        // -y, +z. Without boxes, lo stays at plus infinity and hi at minus infinity; build turns
        // away empty geometry before it calls this.
        for (int i = 0; i < 8; ++i) {
            Vec3 p = b.center + b.rotation * Vec3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    }
}

std::unique_ptr<NavMesh> NavMesh::build(const Geometry& g, const MeshSettings& s, BuildStats& stats) {
    const auto start = std::chrono::steady_clock::now();
    stats = {};
    // Every return goes through here, so the time is filled in for failed builds too.
    auto finish = [&](std::unique_ptr<NavMesh> m) {
        stats.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return m;
    };
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
    if (g.empty() || !(s.cell_size > 0) || !(s.cell_height > 0) || s.tile_cells < 8) return finish(nullptr);

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.max_slope;
    // Height and radius round up and climb rounds down, so the mesh never promises more room than
    // the agent needs: with cells of 0.1, a climb of 0.55 counts as 5 cells.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agent_climb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.max_edge_length / cfg.cs);
    cfg.maxSimplificationError = s.max_simplification_error;
    // Areas are counted in cells: 8 square units with cells of 0.25 are 8 / 0.0625 = 128 cells.
    cfg.minRegionArea = static_cast<int>(s.min_region_area / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(s.merge_region_area / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.tileSize = s.tile_cells;
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;

    Vec3 lo, hi;
    g.bounds(lo, hi);
    const float mesh_min[3] = {lo.x, lo.y, lo.z};
    cfg.bmin[0] = lo.x;
    cfg.bmin[1] = lo.y;
    cfg.bmin[2] = lo.z;
    cfg.bmax[0] = hi.x;
    cfg.bmax[1] = hi.y + s.agent_height;
    cfg.bmax[2] = hi.z;
    int gw = 0, gh = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gw, &gh);
    // Rounds up so that a partly filled last tile is kept: 300 cells in tiles of 128 give (300 +
    // 127) / 128 = 3.
    const int tiles_x = (gw + cfg.tileSize - 1) / cfg.tileSize;
    const int tiles_z = (gh + cfg.tileSize - 1) / cfg.tileSize;
    if (tiles_x <= 0 || tiles_z <= 0) return finish(nullptr);

    // 22 bits of a 32-bit reference are shared between tile and polygon numbers; the
    // rest tell a reused slot from its previous tile.
    const unsigned int tile_bits = std::min<unsigned int>(ilog2(next_pow2(static_cast<unsigned int>(tiles_x * tiles_z))), 14);
    // With 5 by 3 tiles, 15 rounds up to 16, which takes 4 bits and leaves 18 for polygons, 262144
    // per tile. The 10 bits left of the 32 are the fewest that dtNavMesh::init accepts for telling
    // tiles apart.
    const unsigned int poly_bits = 22 - tile_bits;
    dtNavMeshParams mp;
    std::memset(&mp, 0, sizeof(mp));
    rcVcopy(mp.orig, cfg.bmin);
    mp.tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
    mp.tileHeight = static_cast<float>(cfg.tileSize) * cfg.cs;
    mp.maxTiles = 1 << tile_bits;
    mp.maxPolys = 1 << poly_bits;

    std::unique_ptr<NavMesh> m(new NavMesh());
    m->settings_ = s;
    m->mesh_ = dtAllocNavMesh();
    if (!m->mesh_ || dtStatusFailed(m->mesh_->init(&mp))) return finish(nullptr);

    // Which boxes have a floor on top is the same for every tile.
    std::vector<unsigned char> areas;
    for (const Box& b : g.boxes) areas.push_back(top_area(b, s.max_slope));
    rcContext ctx(false);
    for (int ty = 0; ty < tiles_z; ++ty) {
        for (int tx = 0; tx < tiles_x; ++tx) {
            int size = 0, polys = 0;
            unsigned char* data = build_tile(ctx, g, cfg, areas, tx, ty, mesh_min, size, polys);
            if (!data) continue;
            // DT_TILE_FREE_DATA passes ownership to the mesh only when addTile succeeds; after a
            // failure the buffer is still ours to free.
            if (dtStatusFailed(m->mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                continue;
            }
            m->polygons_ += polys;
            ++stats.tiles;
        }
    }
    stats.polygons = m->polygons_;
    if (m->polygons_ == 0) return finish(nullptr);
    m->query_ = dtAllocNavMeshQuery();
    // 2048 is the number of search nodes. A search that uses them up still ends with the best
    // partial path it found.
    if (!m->query_ || dtStatusFailed(m->query_->init(m->mesh_, 2048))) return finish(nullptr);
    return finish(std::move(m));
}

NavMesh::~NavMesh() {
    // Either pointer may be null when build gave up early; Detour's free functions accept that.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

bool NavMesh::nearest(const Vec3& p, float reach, Vec3& out) {
    const float center[3] = {p.x, p.y, p.z};
    const float ext[3] = {reach, nearest_reach_y(settings_), reach};
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    float at[3];
    // Detour reports success with a zero reference when the search box holds no polygon, so both
    // are tested. On false, out is left as it was.
    if (dtStatusFailed(query_->findNearestPoly(center, ext, &filter, &ref, at)) || !ref) return false;
    out = {at[0], at[1], at[2]};
    return true;
}

bool NavMesh::find_path(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) {
    corners.clear();
    dtQueryFilter filter;
    // Half sizes of the search box around each end: 2 units sideways and, for an agent 1.8 high,
    // 3.6 up and down.
    const float ext[3] = {2, nearest_reach_y(settings_), 2};
    const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    dtPolyRef ra = 0, rb = 0;
    float pa[3], pb[3];
    if (dtStatusFailed(query_->findNearestPoly(a, ext, &filter, &ra, pa)) || !ra) return false;
    if (dtStatusFailed(query_->findNearestPoly(b, ext, &filter, &rb, pb)) || !rb) return false;
    dtPolyRef path[kMaxPathPolys];
    int npath = 0;
    if (dtStatusFailed(query_->findPath(ra, rb, pa, pb, &filter, path, &npath, kMaxPathPolys)) || npath == 0)
        return false;
    float end[3];
    rcVcopy(end, pb);
    // A partial path ends on its last polygon: walk to the point of it nearest the goal.
    if (path[npath - 1] != rb) query_->closestPointOnPoly(path[npath - 1], pb, end, nullptr);
    float straight[kMaxPathPolys * 3];
    int n = 0;
    if (dtStatusFailed(query_->findStraightPath(pa, end, path, npath, straight, nullptr, nullptr, &n, kMaxPathPolys)))
        return false;
    // The first corner is the start clamped to the mesh, not from itself, and the last is end.
    for (int i = 0; i < n; ++i)
        corners.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
    return !corners.empty();
}

void NavMesh::triangles(std::vector<Vec3>& out) const {
    out.clear();
    const dtNavMesh& m = *mesh_;
    for (int t = 0; t < m.getMaxTiles(); ++t) {
        const dtMeshTile* tile = m.getTile(t);
        // Slots that hold no tile have no header.
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& p = tile->polys[i];
            if (p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& pd = tile->detailMeshes[i];
            for (int j = 0; j < pd.triCount; ++j) {
                // Each detail triangle takes four bytes: three corner numbers and one of edge
                // flags.
                const unsigned char* tri = &tile->detailTris[(pd.triBase + static_cast<unsigned int>(j)) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Corner numbers below vertCount mean the polygon's own corners; higher ones
                    // count on into the tile's extra detail vertices. In a polygon of 4 corners, 5
                    // is detail vertex vertBase + 1.
                    const float* v = tri[k] < p.vertCount
                                         ? &tile->verts[p.verts[tri[k]] * 3]
                                         : &tile->detailVerts[(pd.vertBase + tri[k] - p.vertCount) * 3];
                    out.push_back({v[0], v[1], v[2]});
                }
            }
        }
    }
}

}  // namespace vt::nav
