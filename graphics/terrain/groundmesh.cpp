// Ground mesh: the terrain drawn as nested square rings of cells around the viewer, rebuilt as the
// viewer moves and handed to the 3D view as one element of textured triangles.
#include "graphics/terrain/groundmesh.h"

#include <algorithm>
#include <cstring>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "graphics/core/gfx.h"
#include "graphics/terrain/groundshape.h"
#include "graphics/terrain/groundtex.h"
#include "graphics/shape/shape.h"
#include "graphics/terrain/terrain.h"
#include "graphics/view/view.h"

// Cells along one side of each level's square; a cell spans 1 << level tiles and 0 leaves the
// level out. ground_set_rings checks the sizes against each other, because emit_level relies on
// each finer ring fitting inside the next coarser one.
int32_t ground_rings[GROUND_LEVELS] = {12, 12, 12, 12};
// Ring centres in tiles, kept at multiples of 1 << level by compute_origins, so the cells of a
// level stay on a fixed grid while the viewer moves.
int32_t ground_ring_x[GROUND_LEVELS] = {}, ground_ring_z[GROUND_LEVELS] = {};
int32_t ground_altitude = 0;
int ground_force_rebuild = 0;
int ground_full_rebuild = 0;
int ground_textures_lost = 0;
int ground_textures_pending = 0;
GroundTextureCallback ground_texture_callback = nullptr;

namespace {
// Every ring must fit the 32 x 32 cells of its level's normal table. (A finest ring wide enough to
// hold more ground shapes than the instance cache is taken: the shapes that find no entry stay out.)
constexpr int32_t normal_window = 32;
constexpr int32_t largest_ring = normal_window;
// Upper bound for the enlarged mesh radius after scaling; build halves the radius until it fits
// and uses the number of halvings as the shift.
constexpr int32_t scale_bound = 262144;

// Unit normals of the two triangles of a full cell. The corner order here runs opposite to the
// polygons' own order, which gives the same facing as own_normal.
struct CellNormals {
    int16_t first[3];   // triangle (x0, z0), (x1, z1), (x0, z1)
    int16_t second[3];  // triangle (x0, z0), (x1, z0), (x1, z1)
};

struct MeshState {
    bool enabled = true;
    ListNode* elements = nullptr;
    // Non-null exactly between build and show; while it is set, ground_update starts no new build.
    ListNode* pending = nullptr;  // polygons of a build waiting to be shown
    // Updates left before the pending polygons are shown; 0 shows them in the current update and
    // -1 means nothing is waiting.
    int32_t countdown = -1;
    // Four bits per level, level 0 lowest: 1 for z grown, 2 for z shrunk, 4 for x grown, 8 for x
    // shrunk, and all four for a complete refresh. The bits gather until show passes them on and
    // clears them.
    uint32_t dirty = 0;
    int32_t finest_drawn = 0;
    int32_t coarsest = 0;
    // Right shift applied to every object coordinate of the current build, and handed to the view
    // along with the polygons.
    int32_t shift = 0;
    int32_t radius = 0;
    Vector3 origin = {0, 0, 0};
    int32_t cache_edge = 0;
    ViewPoint** cache = nullptr;  // GROUND_LEVELS x edge x edge
    // Wraps around: a cell is stored at its cell coordinates modulo 32, so a move of one cell
    // replaces only one row or column and the other entries stay where they are.
    CellNormals normals[GROUND_LEVELS][normal_window][normal_window] = {};
    ground_template templates[GROUND_TEMPLATE_COUNT] = {};
    int32_t previous_x[GROUND_LEVELS] = {-100000, -100000, -100000, -100000};  // ring centres at the last update
    int32_t previous_z[GROUND_LEVELS] = {-100000, -100000, -100000, -100000};
    int rings_changed = 0;        // ground_set_rings ran since the last update
    int32_t finest_rect[4] = {};  // tiles x, z, width, height of the finest level drawn
};
MeshState mesh;

// Rounds towards minus infinity for a positive divisor, where plain division would round towards
// zero and make the cells either side of the origin share one index. For example, -1 / 4 gives q =
// 0 with a remainder, so the result is -1.
int64_t floor_div(int64_t value, int64_t divisor)
{
    const int64_t q = value / divisor;
    return (value % divisor != 0 && value < 0) ? q - 1 : q;
}

// Template building: corners in the order (x0, z0), (x0, z1), (x1, z1), (x1, z0); 4 + k is the midpoint
// of corners k and k + 1.
constexpr uint8_t kind_u[8] = {0, 0, 255, 255, 0, 127, 255, 127};
// v runs against z: corner 0 at z0 has 255 and corner 1 at z1 has 0.
constexpr uint8_t kind_v[8] = {255, 0, 0, 255, 127, 0, 127, 255};
// Vertex references: 0..3 corners, 10 + c the midpoint of corners c and c + 1 (mod 4).
constexpr int cell_triangles[5][3][3] = {
    {{0, 1, 2}, {0, 2, 3}, {0, 0, 0}},     // full
    {{0, 1, 11}, {0, 11, 3}, {3, 11, 2}},  // bottom edge: midpoint of (x0, z1) and (x1, z1)
    {{0, 1, 13}, {13, 1, 2}, {13, 2, 3}},  // top edge: midpoint of (x1, z0) and (x0, z0)
    {{0, 12, 3}, {0, 1, 12}, {12, 1, 2}},  // left edge: midpoint of (x1, z1) and (x1, z0)
    {{0, 10, 3}, {3, 10, 2}, {10, 1, 2}},  // right edge: midpoint of (x0, z0) and (x0, z1)
};

// Turns a vertex reference into an index into kind_u and kind_v by turning the corners back by the
// rotation. With reference 12 and rotation 1, corners 2 and 3 become 1 and 2, so the midpoint is 4
// + 1 = 5.
int vertex_kind(int reference, int rotation)
{
    const auto corner_kind = [rotation](int c) { return ((c - rotation) % 4 + 4) % 4; };
    if (reference < 10)
        return corner_kind(reference);
    const int a = corner_kind(reference - 10), b = corner_kind((reference - 10 + 1) % 4);
    return 4 + ((b == (a + 1) % 4) ? a : b);
}

// Full cells take slots 0 to 7, two triangles for each of four rotations; the edge kinds follow
// with three triangles per rotation. Kind 4, rotation 3, triangle 2 lands at 8 + 15 * 3 + 2 = 55,
// the last slot.
int template_index(int kind, int triangle, int rotation)
{
    return kind == GROUND_CELL_FULL ? rotation * 2 + triangle : 8 + ((kind - 1) * 4 + rotation) * 3 + triangle;
}

// The cache slot of a sample at a level; the grid is centred on that level's ring origin.
ViewPoint*& cache_slot(int32_t level, int32_t x, int32_t z)
{
    const int32_t e = mesh.cache_edge, step = 1 << level;
    const int64_t ix = (int64_t{x} - ground_ring_x[level] + int64_t{e / 2} * step) >> level;
    const int64_t iz = (int64_t{z} - ground_ring_z[level] + int64_t{e / 2} * step) >> level;
    if (!mesh.cache || ix < 0 || iz < 0 || ix >= e || iz >= e)
        STOP_HERE();
    return mesh.cache[(static_cast<size_t>(level) * e + iz) * e + ix];
}

// Creates a point on first use and returns the same one afterwards, so neighbouring cells share
// corners. Cells bordering a finer ring ask with level - 1 and so share that ring's points too.
// The shift and the coarsest ring origin must already be set for this build.
ViewPoint* point_at(int32_t level, int32_t x, int32_t z)
{
    ViewPoint*& slot = cache_slot(level, x, z);
    if (!slot) {
        ViewPoint* const point = view_new_point();
        const int64_t t = tile_size;
        const int32_t base_x = ground_ring_x[mesh.coarsest], base_z = ground_ring_z[mesh.coarsest];
        // x and z are taken relative to the coarsest ring's centre, which build puts into
        // mesh.origin; the height stays absolute because that origin has y = 0.
        point->object = {static_cast<int32_t>(((int64_t{x} - base_x) * t) >> mesh.shift),
                         static_cast<int32_t>((int64_t{window_sample(x, z)} * 1024) >> mesh.shift),
                         static_cast<int32_t>(((int64_t{z} - base_z) * t) >> mesh.shift)};
        point->view = point->object;
        point->in_use = static_cast<uint8_t>(mesh.shift);
        point->clip = 0;
        slot = point;
    }
    return slot;
}

// 1 when the cell's samples all lie in the window.
bool cell_in_window(int32_t x, int32_t z, int32_t step)
{
    return x >= window_origin_x && z >= window_origin_z && int64_t{x} + step - window_origin_x < TERRAIN_WINDOW_SIZE &&
           int64_t{z} + step - window_origin_z < TERRAIN_WINDOW_SIZE;
}

// Narrows the normal to 16 bits per component to keep the table small.
void store_normal(int16_t out[3], const Vector3& a, const Vector3& b, const Vector3& c)
{
    Vector3 n;
    plane_normal(&a, &b, &c, &n);
    out[0] = static_cast<int16_t>(n.x);
    out[1] = static_cast<int16_t>(n.y);
    out[2] = static_cast<int16_t>(n.z);
}

// Takes cell coordinates, not tiles. A cell reaching outside the window is skipped, and its table
// entry keeps whatever it held before.
void compute_cell_normals(int32_t level, int32_t cx, int32_t cz)
{
    const int32_t step = 1 << level, x0 = cx << level, z0 = cz << level;
    if (!cell_in_window(x0, z0, step))
        return;
    const int32_t c = static_cast<int32_t>((int64_t{tile_size} << level) >> mesh.shift);
    const auto p = [&](int32_t dx, int32_t dz) {
        return Vector3{
            dx * c, static_cast<int32_t>((int64_t{window_sample(x0 + dx * step, z0 + dz * step)} * 1024) >> mesh.shift),
            dz * c};
    };
    // The mask also wraps negative cells correctly: -1 & 31 is 31.
    CellNormals& entry = mesh.normals[level][cz & (normal_window - 1)][cx & (normal_window - 1)];
    store_normal(entry.first, p(0, 0), p(1, 1), p(0, 1));
    store_normal(entry.second, p(0, 0), p(1, 0), p(1, 1));
}

// Refreshes only what the dirty bits say has entered the 32-cell span around the ring centre. When
// the centre goes from cell 40 to 41, the span 24 to 55 becomes 25 to 56, and cell 56 overwrites
// the slot of cell 24. This works for moves of a single cell; compute_origins sets all four bits
// for longer ones.
void update_normals(int32_t level)
{
    const uint32_t bits = (mesh.dirty >> (4 * level)) & 15;
    const int32_t ocx = ground_ring_x[level] >> level, ocz = ground_ring_z[level] >> level;
    const int32_t low = -normal_window / 2, high = normal_window / 2 - 1;
    if (bits == 15) {
        for (int32_t j = low; j <= high; ++j)
            for (int32_t i = low; i <= high; ++i)
                compute_cell_normals(level, ocx + i, ocz + j);
        return;
    }
    if (bits & 3) {
        const int32_t row = ocz + ((bits & 1) ? high : low);
        for (int32_t i = low; i <= high; ++i)
            compute_cell_normals(level, ocx + i, row);
    }
    if (bits & 12) {
        const int32_t column = ocx + ((bits & 4) ? high : low);
        for (int32_t j = low; j <= high; ++j)
            compute_cell_normals(level, column, ocz + j);
    }
}

// The texture word of a cell: that of the block holding its lower corner, a bad id counting as 1.
uint16_t cell_word(int32_t x, int32_t z, int32_t level, bool full)
{
    uint16_t word = window_texture_word(x, z);
    const int32_t id = word & 0x1ff;
    if (id == 0 || id > ground_texture_count)
        word = 1;
    // On full cells of level 0, nonzero bits 10 and 11 replace the whole word by their value, 1 to
    // 3, which also clears the mirror and rotation bits. A word of 0x0800 becomes 2.
    if (level == 0 && full && (word & 0x0c00))
        word = static_cast<uint16_t>((word >> 10) & 3);
    return word;
}

// Finds which tile of a 4 x 4 block's texture a cell shows once the block is mirrored and turned,
// as an offset from the cell's own place in the block. Bit 0x200 mirrors x first, then the top two
// bits choose the quarter turn. At mx = 1, mz = 0 with one turn and no mirror, px = 3 and pz = 1,
// so the offset is (2, 1).
void piece_offsets(int32_t level, int32_t x, int32_t z, uint16_t word, int32_t* ox, int32_t* oz)
{
    *ox = *oz = 0;
    // Cells of level 2 and up span at least the whole 4-tile block, so there is no piece to
    // choose.
    if (level > 1)
        return;
    const int32_t mx = x & 3, mz = z & 3;
    const int32_t t = (word & 0x200) ? 3 - mx : mx, u = mz;
    int32_t px, pz;
    switch (word >> 14) {
    case 0: px = t, pz = u; break;
    case 1: px = 3 - u, pz = t; break;
    case 2: px = 3 - t, pz = 3 - u; break;
    default: px = u, pz = 3 - t; break;
    }
    *ox = px - mx;
    *oz = pz - mz;
}

// The word's top two bits select the template of the matching rotation, and the callback does the
// actual texturing. With no callback set, the triangle gets a flat colour and no texture.
void texture_triangle(GPolygon* polygon, int kind, int triangle, int32_t level, int32_t x, int32_t z, uint16_t word)
{
    int32_t ox, oz;
    piece_offsets(level, x, z, word, &ox, &oz);
    const ground_template* const form = &mesh.templates[template_index(kind, triangle, word >> 14)];
    polygon->corner_count = 3;
    if (ground_texture_callback) {
        ground_texture_callback(polygon, form, level, x, z, ox, oz, word);
    } else {
        const uint8_t colour[4] = {0, 0, 0x50, 0xff};
        std::memcpy(polygon->colour, colour, 4);
        polygon->texture = nullptr;
    }
}

// Appends to mesh.pending, so it may run only after build has created that list. The caller still
// has to supply the normal and the texture.
GPolygon* new_triangle(ViewPoint* a, ViewPoint* b, ViewPoint* c)
{
    GPolygon* const polygon = view_new_polygon();
    polygon->next = nullptr;
    polygon->corner_count = 3;
    polygon->corners[0] = a;
    polygon->corners[1] = b;
    polygon->corners[2] = c;
    polygon->corners[3] = nullptr;
    polygon->special_index = 0;
    polygon->texture = nullptr;
    list_push_back(polygon, mesh.pending);
    return polygon;
}

void table_normal(GPolygon* polygon, int32_t level, int32_t x, int32_t z, bool first)
{
    // x and z are multiples of the cell size, so the shift gives the exact cell index, which is
    // wrapped the same way as in compute_cell_normals.
    const CellNormals& entry =
        mesh.normals[level][(z >> level) & (normal_window - 1)][(x >> level) & (normal_window - 1)];
    const int16_t* n = first ? entry.first : entry.second;
    polygon->normal = {n[0], n[1], n[2]};
}

// A full cell; inner (0..3, the corner index in the order x0z0, x0z1, x1z1, x1z0) takes its point from
// the finer level's cache, or -1 for none.
void emit_full_cell(int32_t level, int32_t x0, int32_t z0, int inner)
{
    const int32_t step = 1 << level, x1 = x0 + step, z1 = z0 + step;
    // At level 0 a tile with a placement record gets no ground unless the record is marked
    // PLACE_SUNK. Coarser levels draw their cells regardless of such records.
    if (level == 0 && inner < 0) {
        const rep_tile* const record = window_tile(x0, z0);
        if (record && !(record->placement_word & PLACE_SUNK))
            return;
    }
    const int32_t cx[4] = {x0, x0, x1, x1}, cz[4] = {z0, z1, z1, z0};
    ViewPoint* p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = point_at(i == inner ? level - 1 : level, cx[i], cz[i]);
    const uint16_t word = cell_word(x0, z0, level, inner < 0);
    GPolygon* const t1 = new_triangle(p[0], p[1], p[2]);
    table_normal(t1, level, x0, z0, true);
    texture_triangle(t1, GROUND_CELL_FULL, 0, level, x0, z0, word);
    GPolygon* const t2 = new_triangle(p[0], p[2], p[3]);
    table_normal(t2, level, x0, z0, false);
    texture_triangle(t2, GROUND_CELL_FULL, 1, level, x0, z0, word);
}

// Orders three points so that their xz turn is positive, then takes their unit normal.
void own_normal(GPolygon* polygon)
{
    // Only the normal's corner order is adjusted; the polygon's corners stay as they were. Edge
    // cells need this because the table holds no normals for triangles that use a midpoint.
    const Vector3 a = polygon->corners[0]->object, b = polygon->corners[1]->object, c = polygon->corners[2]->object;
    const int64_t turn = (int64_t{b.x} - a.x) * (int64_t{c.z} - a.z) - (int64_t{b.z} - a.z) * (int64_t{c.x} - a.x);
    if (turn > 0)
        plane_normal(&a, &b, &c, &polygon->normal);
    else
        plane_normal(&a, &c, &b, &polygon->normal);
}

// Draws a coarse cell whose inner edge borders the finer ring. The finer ring has an extra vertex
// halfway along that edge, so the cell is split into three triangles meeting there; two plain
// triangles would leave a gap wherever the midpoint's height is off the straight line. The level
// must be at least 1, as level - 1 is read and half must not be 0.
void emit_edge_cell(int32_t level, int kind, int32_t x0, int32_t z0)
{
    const int32_t step = 1 << level, half = step / 2, x1 = x0 + step, z1 = z0 + step;
    const int32_t cx[4] = {x0, x0, x1, x1}, cz[4] = {z0, z1, z1, z0};
    // The inner edge's two corners, and its midpoint, come from the finer level.
    int inner_a, inner_b;
    int32_t mx, mz;
    switch (kind) {
    case GROUND_CELL_BOTTOM: inner_a = 1, inner_b = 2, mx = x0 + half, mz = z1; break;
    case GROUND_CELL_TOP: inner_a = 3, inner_b = 0, mx = x0 + half, mz = z0; break;
    case GROUND_CELL_LEFT: inner_a = 2, inner_b = 3, mx = x1, mz = z0 + half; break;
    default: inner_a = 0, inner_b = 1, mx = x0, mz = z0 + half; break;
    }
    ViewPoint* p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = point_at(i == inner_a || i == inner_b ? level - 1 : level, cx[i], cz[i]);
    ViewPoint* const m = point_at(level - 1, mx, mz);
    const uint16_t word = cell_word(x0, z0, level, false);
    for (int t = 0; t < 3; ++t) {
        ViewPoint* v[3];
        for (int k = 0; k < 3; ++k) {
            const int r = cell_triangles[kind][t][k];
            // Each edge kind refers to just one midpoint, so any reference from 10 up means m.
            v[k] = r >= 10 ? m : p[r];
        }
        GPolygon* const polygon = new_triangle(v[0], v[1], v[2]);
        own_normal(polygon);
        texture_triangle(polygon, kind, t, level, x0, z0, word);
    }
}

// Draws one level's rectangle, leaving a hole for the finer levels, and recurses into the hole
// until the finest drawn level fills its rectangle completely. The rectangle is given in tiles.
void emit_level(int32_t level, int32_t x0, int32_t z0, int32_t w, int32_t h)
{
    const int32_t step = 1 << level;
    if (level == mesh.finest_drawn) {
        for (int32_t z = z0; z < z0 + h; z += step)
            for (int32_t x = x0; x < x0 + w; x += step)
                emit_full_cell(level, x, z, -1);
        // Kept for show, which passes it to ground_shapes_update, and for ground_finest_rect.
        mesh.finest_rect[0] = x0;
        mesh.finest_rect[1] = z0;
        mesh.finest_rect[2] = w;
        mesh.finest_rect[3] = h;
        return;
    }
    // The hole is the finer ring measured in this level's cells plus a border cell on each side: a
    // finer ring of 12 gives 6 + 2 = 8.
    const int32_t m = (ground_rings[level - 1] >> 1) + 2;
    const int32_t hx = ground_ring_x[level] - (m / 2) * step;
    // The finer centre either equals this level's or lies half a cell further on. In the second
    // case the hole grows by one cell, so a finer ring of 12 is drawn 14 cells wide and reaches 7
    // cells to each side of its own centre.
    const int32_t hw = (ground_ring_x[level - 1] == ground_ring_x[level] ? m : m + 1) * step;
    const int32_t hz = ground_ring_z[level] - (m / 2) * step;
    const int32_t hh = (ground_ring_z[level - 1] == ground_ring_z[level] ? m : m + 1) * step;
    // Four plain strips surround the hole: the left and right ones take the full height, the
    // bottom and top ones only the hole's width, so no cell is drawn twice.
    for (int32_t x = x0; x < hx; x += step)
        for (int32_t z = z0; z < z0 + h; z += step)
            emit_full_cell(level, x, z, -1);
    for (int32_t z = z0; z < hz; z += step)
        for (int32_t x = hx; x < hx + hw; x += step)
            emit_full_cell(level, x, z, -1);
    for (int32_t x = hx + hw; x < x0 + w; x += step)
        for (int32_t z = z0; z < z0 + h; z += step)
            emit_full_cell(level, x, z, -1);
    for (int32_t z = hz + hh; z < z0 + h; z += step)
        for (int32_t x = hx; x < hx + hw; x += step)
            emit_full_cell(level, x, z, -1);
    // The border cells inside the hole join the two levels. The four corner cells touch the finer
    // ring at a single point and stay full cells; the cells between them share an entire edge with
    // it and need the midpoint split.
    const int32_t right = hx + hw - step, top = hz + hh - step;
    emit_full_cell(level, hx, top, 3);     // top-left: its (x1, z0) corner touches the finer ring
    emit_full_cell(level, hx, hz, 2);      // bottom-left: (x1, z1)
    emit_full_cell(level, right, hz, 1);   // bottom-right: (x0, z1)
    emit_full_cell(level, right, top, 0);  // top-right: (x0, z0)
    for (int32_t x = hx + step; x < right; x += step)
        emit_edge_cell(level, GROUND_CELL_BOTTOM, x, hz);
    for (int32_t x = hx + step; x < right; x += step)
        emit_edge_cell(level, GROUND_CELL_TOP, x, top);
    for (int32_t z = hz + step; z < top; z += step)
        emit_edge_cell(level, GROUND_CELL_LEFT, hx, z);
    for (int32_t z = hz + step; z < top; z += step)
        emit_edge_cell(level, GROUND_CELL_RIGHT, right, z);
    // What remains after removing the border is exactly the finer level's rectangle.
    emit_level(level - 1, hx + step, hz + step, hw - 2 * step, hh - 2 * step);
}

int32_t coarsest_level()
{
    int32_t level = GROUND_LEVELS - 1;
    while (level > 0 && ground_rings[level] == 0)
        --level;
    return level;
}

// Builds the whole mesh into mesh.pending without touching what is on screen; show swaps it in
// later. It must not run while a build is pending, since it replaces the list pointer.
void build()
{
    if (ground_force_rebuild)
        mesh.dirty |= 15;
    if (mesh.rings_changed) {
        // New ring sizes can change the shift and which levels are drawn, so every level's normals
        // are recomputed.
        mesh.dirty = 0xffff;
        ground_full_rebuild = 1;
    }
    mesh.pending = list_create();
    // Comes before the normals and points below, which read their heights from the window.
    ground_stream_window();
    // High above the ground level 0 is dropped, provided level 1 exists to fill the centre; the
    // loop then passes over levels that are switched off.
    int32_t finest = (ground_altitude > GROUND_HIGH_ALTITUDE && ground_rings[1] != 0) ? 1 : 0;
    while (finest < GROUND_LEVELS - 1 && ground_rings[finest] == 0)
        ++finest;
    mesh.finest_drawn = finest;
    const int32_t top = coarsest_level();
    mesh.coarsest = top;
    const int64_t r = int64_t{tile_size} * (ground_rings[top] / 2) << top;
    // Half a side plus 50 percent covers the distance to the square's corners, which is about
    // 1.414 times half a side.
    const int64_t big = r + r / 2;
    int32_t shift = 0;
    // A radius of 1000000 is halved to 500000 and then 250000, giving a shift of 2.
    for (int64_t v = big; v > scale_bound; v >>= 1)
        ++shift;
    mesh.shift = shift;
    mesh.radius = static_cast<int32_t>(std::min<int64_t>(big, INT32_MAX));
    mesh.origin = {static_cast<int32_t>(int64_t{ground_ring_x[top]} * tile_size), 0,
                   static_cast<int32_t>(int64_t{ground_ring_z[top]} * tile_size)};
    // Old points are relative to the previous origin and shift, so none may be reused. Clearing
    // the slots makes point_at create new ones.
    if (mesh.cache)
        std::fill_n(mesh.cache, static_cast<size_t>(GROUND_LEVELS) * mesh.cache_edge * mesh.cache_edge, nullptr);
    else
        ground_mesh_rebuild_point_cache();
    // Levels finer than the finest drawn are refreshed as well: show clears the dirty bits of all
    // levels, and a level skipped here would return with outdated normals.
    for (int32_t level = 0; level <= top; ++level)
        update_normals(level);
    const int32_t step = 1 << top;
    emit_level(top, ground_ring_x[top] - (ground_rings[top] / 2) * step,
               ground_ring_z[top] - (ground_rings[top] / 2) * step, ground_rings[top] * step, ground_rings[top] * step);
    if (ground_full_rebuild) {
        mesh.countdown = 0;
        ground_full_rebuild = 0;
    } else {
        // In these two modes the finished mesh waits. The count goes from 2 to 1 in the building
        // update and to 0 in the next, and the update after that shows it; the old mesh stays
        // visible until then.
        mesh.countdown = (ground_mode == GROUND_MODE_SPLIT || ground_mode == GROUND_MODE_ATLAS) ? 2 : 0;
    }
    mesh.rings_changed = 0;
    ground_force_rebuild = 0;
}

// Empties the list but keeps it, so that show can push the new element onto it.
void remove_shown()
{
    if (mesh.elements)
        while (ViewElement* const element = static_cast<ViewElement*>(list_pop_front(mesh.elements)))
            view_remove(element);
}

// Replaces the visible mesh with the pending one. ground_shapes_update has to receive the dirty
// bits before they are cleared.
void show()
{
    remove_shown();
    view_next_flags = EF_NOT_PICKABLE;
    ViewElement* const element = view_add_shape_polys(mesh.pending, &mesh.origin, mesh.radius, mesh.radius, mesh.shift);
    list_push_back(element, mesh.elements);
    list_destroy(mesh.pending);
    mesh.pending = nullptr;
    ground_shapes_update(mesh.dirty, mesh.finest_rect);
    mesh.dirty = 0;
}

// Ring origins of this frame and the dirty bits of every level that moved; true when any did.
bool compute_origins()
{
    bool moved = false;
    for (int32_t level = 0; level < GROUND_LEVELS; ++level) {
        // Each level snaps the viewer to its own cell size. A viewer just below zero falls in cell
        // -1, which at level 2 puts the centre at tile -4.
        const int64_t cell = int64_t{tile_size} << level;
        ground_ring_x[level] = static_cast<int32_t>(floor_div(ground_viewer.x, cell) << level);
        ground_ring_z[level] = static_cast<int32_t>(floor_div(ground_viewer.z, cell) << level);
        uint32_t bits = 0;
        if (ground_ring_x[level] > mesh.previous_x[level])
            bits |= 4;
        else if (ground_ring_x[level] < mesh.previous_x[level])
            bits |= 8;
        if (ground_ring_z[level] > mesh.previous_z[level])
            bits |= 1;
        else if (ground_ring_z[level] < mesh.previous_z[level])
            bits |= 2;
        // A move of more than one cell leaves several rows or columns outdated, so the level is
        // marked whole and the result shown without delay. At level 2, going from 8 to 12 is an
        // ordinary step, while 8 to 16 is not.
        const int64_t limit = int64_t{1} << level;
        if (std::abs(int64_t{ground_ring_x[level]} - mesh.previous_x[level]) > limit ||
            std::abs(int64_t{ground_ring_z[level]} - mesh.previous_z[level]) > limit) {
            bits = 15;
            ground_full_rebuild = 1;
        }
        mesh.dirty |= bits << (4 * level);
        moved = moved || bits != 0;
    }
    return moved;
}
}  // namespace

const int32_t* ground_finest_rect() { return mesh.finest_rect; }

// Fills in the texture coordinates of all templates for every kind, rotation and triangle; it has
// to run before any triangle is textured with them.
void ground_mesh_init()
{
    for (int kind = 0; kind < 5; ++kind)
        for (int rotation = 0; rotation < 4; ++rotation)
            for (int t = 0; t < (kind == GROUND_CELL_FULL ? 2 : 3); ++t) {
                ground_template& form = mesh.templates[template_index(kind, t, rotation)];
                for (int k = 0; k < 3; ++k) {
                    const int vk = vertex_kind(cell_triangles[kind][t][k], rotation);
                    form.u[k] = kind_u[vk];
                    form.v[k] = kind_v[vk];
                }
            }
}

const ground_template* ground_template_of(int kind, int triangle, int rotation)
{
    return &mesh.templates[template_index(kind, triangle, rotation & 3)];
}

// The finest level with a ring, whatever the altitude, or GROUND_LEVELS when all are off. The
// level actually drawn can be coarser; ground_finest_drawn_level gives that one.
int32_t ground_finest_active_level()
{
    for (int32_t level = 0; level < GROUND_LEVELS; ++level)
        if (ground_rings[level] != 0)
            return level;
    return GROUND_LEVELS;
}

int32_t ground_finest_drawn_level() { return mesh.finest_drawn; }

ListNode* ground_mesh_elements() { return mesh.elements; }

// Returns 0 and changes nothing when the sizes do not nest. Without force, the new rings appear
// only at the next build, which a move to another cell or a change of altitude side brings about.
int ground_set_rings(int32_t n0, int32_t n1, int32_t n2, int32_t n3, int force)
{
    // Each ring needs room for the finer ring's hole at its widest. With n0 = 12 the hole can be 9
    // cells, so n1 = 9 gives (18 - 2 - 12) / 2 = 2 and is refused, while n1 = 10 gives 3 and
    // passes.
    if (n0 == 1 || n0 < 0 || (n1 != 0 && (2 * n1 - 2 - n0) / 2 <= 2) || (n1 == 0 && n2 != 0 && n0 != 0) ||
        (n2 != 0 && (2 * n2 - 2 - n1) / 2 <= 2) || (n2 == 0 && n3 != 0) || (n3 != 0 && (2 * n3 - 2 - n2) / 2 <= 2))
        return 0;
    // Bounds of the tables the rings fill, and a ground with at least one level.
    if ((n0 | n1 | n2 | n3) == 0 || n0 > largest_ring || n1 > largest_ring || n2 > largest_ring || n3 > largest_ring)
        return 0;
    ground_rings[0] = n0;
    ground_rings[1] = n1;
    ground_rings[2] = n2;
    ground_rings[3] = n3;
    mesh.rings_changed = 1;
    ground_mesh_rebuild_point_cache();
    if (force)
        ground_force_rebuild = ground_full_rebuild = 1;
    return 1;
}

// Sizes the cache for the largest ring and replaces the old one. Zeroed slots matter, because
// point_at takes null to mean that the point has not been made.
void ground_mesh_rebuild_point_cache()
{
    ground_mesh_free_points();
    // A ring of n cells has n + 1 samples across, and one stretched to meet its coarser neighbour
    // has two more. A ring of 12 needs 15, which rounds up to an edge of 16.
    const int32_t largest = *std::max_element(ground_rings, ground_rings + GROUND_LEVELS) + 3;
    int32_t edge = 1;
    while (edge < largest && edge < 1024)
        edge *= 2;
    const size_t count = static_cast<size_t>(GROUND_LEVELS) * edge * edge;
    mesh.cache = static_cast<ViewPoint**>(block_alloc_zeroed(count * sizeof(ViewPoint*)));
    if (!mesh.cache)
        stop("error allocating points cache");
    mesh.cache_edge = edge;
}

// The freed size is computed from cache_edge, so the edge has to stay unchanged for as long as the
// cache exists. The points themselves are not released here.
void ground_mesh_free_points()
{
    if (mesh.cache)
        block_free(mesh.cache,
                   static_cast<size_t>(GROUND_LEVELS) * mesh.cache_edge * mesh.cache_edge * sizeof(ViewPoint*));
    mesh.cache = nullptr;
    mesh.cache_edge = 0;
}

void ground_mesh_remove_elements()
{
    remove_shown();
    if (mesh.pending) {
        // The polygons of a build never shown go back through the view like those of a shown one.
        ViewElement* const element = view_add_shape_polys(mesh.pending, &mesh.origin, 0, 0, mesh.shift);
        view_remove(element);
        list_destroy(mesh.pending);
        mesh.pending = nullptr;
        mesh.countdown = -1;
    }
}

void ground_mesh_restart(int32_t x, int32_t z)
{
    ground_viewer.x = x;
    ground_viewer.z = z;
    ground_ring_x[0] = tile_index(x);
    ground_ring_z[0] = tile_index(z);
    // Centres this far away make compute_origins mark every level whole and request a full
    // rebuild.
    for (int32_t level = 0; level < GROUND_LEVELS; ++level)
        mesh.previous_x[level] = mesh.previous_z[level] = -100000;
}

// Returns the previous state as 1 or 0. Switching on requests a complete rebuild even if the
// ground was already on; switching off also discards a build that was still waiting.
int ground_enable(int on)
{
    const int previous = mesh.enabled ? 1 : 0;
    if (on) {
        mesh.rings_changed = ground_force_rebuild = ground_full_rebuild = 1;
    } else {
        ground_mesh_remove_elements();
        ground_shapes_unload(0);
    }
    mesh.enabled = on != 0;
    return previous;
}

// Advances the ground by one update and returns 1 only when a new mesh was put on show. When
// disabled, or with the viewer above gfx_far_limit, it returns at once and leaves everything as it
// was.
int ground_update(const Vector3* viewer)
{
    if (!mesh.enabled || viewer->y > gfx_far_limit)
        return 0;
    if (!mesh.elements)
        mesh.elements = list_create();
    int result = 0;
    // While a build waits, the viewer position and ring centres stay frozen, so they still match
    // the pending polygons when those are shown. Any movement in the meantime is picked up by the
    // first update after that.
    if (!mesh.pending) {
        ground_viewer = *viewer;
        if (ground_textures_lost) {
            ground_remake_video_textures();
            ground_textures_lost = 0;
        }
        if (ground_textures_pending) {
            ground_textures_pending = 0;
            ground_load_textures(viewer);
        }
        bool dirty = compute_origins();
        const int32_t previous = ground_altitude;
        // Altitude is measured above the ground under the viewer, or above zero where no height is
        // found.
        const int32_t below = ground_height_level(viewer->x, viewer->z, 0, nullptr, ground_finest_active_level());
        ground_altitude = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{viewer->y} - (below == GROUND_NO_HEIGHT ? 0 : below), INT32_MIN, INT32_MAX));
        // Crossing the altitude at which level 0 gives way, either way (also from exactly that altitude).
        const bool up = previous < GROUND_HIGH_ALTITUDE && ground_altitude >= GROUND_HIGH_ALTITUDE;
        const bool down = previous > GROUND_HIGH_ALTITUDE && ground_altitude <= GROUND_HIGH_ALTITUDE;
        const bool side_changed = (previous > GROUND_HIGH_ALTITUDE) != (ground_altitude > GROUND_HIGH_ALTITUDE);
        if (up || down || side_changed) {
            // Level 0 is marked whole, since it is the level that appears or disappears at this
            // altitude.
            mesh.dirty |= 15;
            dirty = true;
        }
        if (dirty || ground_force_rebuild)
            build();
    }
    if (mesh.countdown == 0 && mesh.pending) {
        show();
        mesh.countdown = -1;
        result = 1;
    }
    if (mesh.countdown > 0)
        --mesh.countdown;
    ground_shapes_refresh();
    for (int32_t level = 0; level < GROUND_LEVELS; ++level) {
        mesh.previous_x[level] = ground_ring_x[level];
        mesh.previous_z[level] = ground_ring_z[level];
    }
    return result;
}
