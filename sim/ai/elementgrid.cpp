// The element grid: the view's elements filed by place for the player's ship's hit test.
#include "sim/ai/elementgrid.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "graphics/view/shapebounds.h"
#include "graphics/view/view.h"
#include "sim/ai/colldetc.h"

namespace {
// Cubes of 128 m (131,072 units), as the hit index's.
constexpr int CUBE_SHIFT = 17;
// An element whose reach is wider than this, or whose test's answer could not be bounded, is kept
// apart and handed to every ask.
constexpr double LARGE_REACH = double(int64_t{1} << CUBE_SHIFT);
// The move's part of a shape's reach is at most this many times its length; a shape whose matrix
// stretches it more is kept apart.
constexpr double MOST_MOVE_FACTOR = 8.0;
// A filed element's box test can only decide within this distance of it: beyond, its test may run the
// plane tests whatever the move, so every element this far from the move is handed out.
constexpr double DECIDED_DISTANCE = 458752.0;  // 448 m, below the plane tests' point limit
// Slack on the reaches made in floating point.
constexpr double SLACK = 1.001;
constexpr double SQRT3 = 1.7320508075688772;

struct Entry {
    const ViewElement* element = nullptr;  // none: a free entry
    bool apart = false;                    // handed to every ask instead of filed in the grid
    bool in_grid = false;
    bool pending = false;   // to be filed again at the next ask
    bool bounds_old = true; // the shape's points moved since reach and centres were read
    double shape_reach = 0;   // the length of the shape's reach box's farthest corner (shape units)
    double shape_centres = 0; // the largest coordinate of its polygons' centres
    int64_t low[3] = {}, high[3] = {};  // its cubes, when in the grid
    int shift = 0;                      // its scale shift, when in the grid
    int64_t at[3] = {};                 // and its box's centre and half size in world units
    double half = 0;
    uint32_t stamp = 0;
};

struct GridState {
    bool listening = false;
    std::vector<Entry> entries;
    std::vector<int32_t> free_entries;
    std::unordered_map<const ViewElement*, int32_t> entry_of;
    std::unordered_map<uint64_t, std::vector<int32_t>> cubes;
    std::vector<int32_t> apart;
    std::vector<int32_t> pending;
    int32_t shifts[32] = {};  // how many elements in the grid have each scale shift
    uint32_t stamp = 0;
};
GridState grid;

int element_shift(const ViewElement* element) { return std::min(element->shift & 0xFF, 31); }

uint64_t cube_key(int64_t x, int64_t y, int64_t z)
{
    const auto part = [](int64_t c) { return static_cast<uint64_t>(c + (int64_t{1} << 20)) & 0x1FFFFF; };
    return part(x) << 42 | part(y) << 21 | part(z);
}

void cube_of_key(uint64_t key, int64_t cube[3])
{
    cube[0] = static_cast<int64_t>(key >> 42 & 0x1FFFFF) - (int64_t{1} << 20);
    cube[1] = static_cast<int64_t>(key >> 21 & 0x1FFFFF) - (int64_t{1} << 20);
    cube[2] = static_cast<int64_t>(key & 0x1FFFFF) - (int64_t{1} << 20);
}

void erase_from(std::vector<int32_t>& v, int32_t e)
{
    const auto at = std::find(v.begin(), v.end(), e);
    if (at != v.end()) {
        *at = v.back();
        v.pop_back();
    }
}

void unfile(int32_t e)
{
    Entry& entry = grid.entries[static_cast<size_t>(e)];
    if (entry.apart)
        erase_from(grid.apart, e);
    if (entry.in_grid) {
        --grid.shifts[entry.shift];
        for (int64_t x = entry.low[0]; x <= entry.high[0]; ++x)
            for (int64_t y = entry.low[1]; y <= entry.high[1]; ++y)
                for (int64_t z = entry.low[2]; z <= entry.high[2]; ++z) {
                    const auto cube = grid.cubes.find(cube_key(x, y, z));
                    if (cube == grid.cubes.end())
                        continue;
                    erase_from(cube->second, e);
                    if (cube->second.empty())
                        grid.cubes.erase(cube);
                }
    }
    entry.apart = entry.in_grid = false;
}

// A shape's reach and its polygons' centres, read from its kept bounds: false when it has none.
bool read_shape_bounds(Entry& entry)
{
    auto* const body = static_cast<ViewShape*>(entry.element->body);
    if (!body)
        return false;
    const ShapeBounds& bounds = shape_bounds_of(body);
    if (bounds.polygons.empty())
        return false;
    double reach = 0, centres = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const double a = std::max(std::fabs(double(bounds.reach_box[axis])), std::fabs(double(bounds.reach_box[axis + 3])));
        reach += a * a;
        centres = std::max({centres, std::fabs(double(bounds.centre_box[axis])), std::fabs(double(bounds.centre_box[axis + 3]))});
    }
    entry.shape_reach = std::sqrt(reach);
    entry.shape_centres = centres;
    entry.bounds_old = false;
    return true;
}

// The smallest and largest stretch of the matrix (4.12), its singular values, made a little smaller and
// larger for the rounding of their making and of turns: the square roots of the eigenvalues of A^T A.
// Turning the matrix on either side keeps them. False when the matrix has no stretch at all.
bool stretches_of(const Matrix& matrix, double* smallest, double* largest)
{
    double a[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a[i][j] = matrix.m[i][j] / 4096.0;
    double b[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            b[i][j] = a[0][i] * a[0][j] + a[1][i] * a[1][j] + a[2][i] * a[2][j];
    const double q = (b[0][0] + b[1][1] + b[2][2]) / 3;
    const double off = b[0][1] * b[0][1] + b[0][2] * b[0][2] + b[1][2] * b[1][2];
    const double spread =
        (b[0][0] - q) * (b[0][0] - q) + (b[1][1] - q) * (b[1][1] - q) + (b[2][2] - q) * (b[2][2] - q) + 2 * off;
    double high = q, low = q;
    if (spread > 0) {
        const double p = std::sqrt(spread / 6);
        double c[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                c[i][j] = (b[i][j] - (i == j ? q : 0)) / p;
        const double det = c[0][0] * (c[1][1] * c[2][2] - c[1][2] * c[2][1]) -
                           c[0][1] * (c[1][0] * c[2][2] - c[1][2] * c[2][0]) +
                           c[0][2] * (c[1][0] * c[2][1] - c[1][1] * c[2][0]);
        const double angle = std::acos(std::clamp(det / 2, -1.0, 1.0)) / 3;
        high = q + 2 * p * std::cos(angle);
        low = q + 2 * p * std::cos(angle + 2.0943951023931957);  // + 2 pi / 3
    }
    if (!(high > 0))
        return false;
    // The angle's rounding moves an eigenvalue by some 1e-8 of the largest at most.
    *largest = std::sqrt(high * (1 + 1e-6)) * SLACK;
    *smallest = std::sqrt(std::max(low - high * 1e-6, 0.0)) / SLACK;
    return true;
}

// The point and half size of the box where the element's box test can let a move pass, apart from
// the move's own part (at most MOST_MOVE_FACTOR times its length) and from the far moves
// DECIDED_DISTANCE covers, in element units (the world's shifted right by the element's shift: the
// tests take the start so, and the move as it is); false when every ask must look at the element.
//
// A polygon element's test refuses a start farther than its radius plus the move on an axis from its
// centre. A shape's test turns the start and the move by the transpose of its matrix A (rounded down)
// and refuses a start whose turned point lies beyond the reach box plus the turned move on an axis:
// so it lets pass only |A^T s| < R + sqrt3 (S |move| + 1) + sqrt3, R the reach box's farthest corner,
// S the largest singular value of A; with s the smallest, |A^T s| >= s |s|. The box test decides when
// every turned coordinate plus the move and the largest centre stays below the plane tests' point
// limit: S (|s| + |move|) + 2 + C. Both values stay when A turns on either side.
bool reach_of(Entry& entry, int64_t anchor[3], double* half)
{
    const ViewElement* const element = entry.element;
    if (!element->body)
        return false;
    if (element->kind == E_POLY) {
        if (std::max({std::abs(element->centre.x), std::abs(element->centre.y), std::abs(element->centre.z)}) >=
            (1 << 30))
            return false;
        anchor[0] = element->centre.x;
        anchor[1] = element->centre.y;
        anchor[2] = element->centre.z;
        *half = std::fabs(double(element->radius >> element_shift(element))) + 1;
        return true;
    }
    if (entry.bounds_old && !read_shape_bounds(entry))
        return false;
    double smallest = 1, largest = 1;
    if (element->matrix && !stretches_of(*element->matrix, &smallest, &largest))
        return false;
    if (smallest < 1.0 / 64 || SQRT3 * largest / smallest > MOST_MOVE_FACTOR)
        return false;
    const double decided = (double(PLANE_POINT_LIMIT) - 3 - entry.shape_centres) / largest;
    if (decided < DECIDED_DISTANCE)
        return false;
    anchor[0] = anchor[1] = anchor[2] = 0;
    *half = (entry.shape_reach + 2 * SQRT3 + 1) / smallest * SLACK + 2;
    return true;
}

void file(int32_t e)
{
    Entry& entry = grid.entries[static_cast<size_t>(e)];
    entry.pending = false;
    int64_t anchor[3];
    double half = 0;
    const int shift = element_shift(entry.element);
    // In world units the box is the element's position plus the anchor shifted left; a start's
    // rounding down by the shift adds up to one element unit.
    const bool bounded = reach_of(entry, anchor, &half);
    const double world_half = std::ldexp(half + 1, shift) + 1;
    if (!bounded || world_half > LARGE_REACH) {
        if (entry.in_grid)
            unfile(e);
        if (!entry.apart) {
            entry.apart = true;
            grid.apart.push_back(e);
        }
        return;
    }
    const Vector3& position = entry.element->position;
    const int64_t at[3] = {position.x + anchor[0] * (int64_t{1} << shift), position.y + anchor[1] * (int64_t{1} << shift),
                           position.z + anchor[2] * (int64_t{1} << shift)};
    const auto h = static_cast<int64_t>(std::ceil(world_half));
    int64_t low[3], high[3];
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = (at[axis] - h) >> CUBE_SHIFT;
        high[axis] = (at[axis] + h) >> CUBE_SHIFT;
    }
    if (entry.in_grid && entry.shift == shift && std::equal(low, low + 3, entry.low) &&
        std::equal(high, high + 3, entry.high)) {
        std::copy(at, at + 3, entry.at);
        entry.half = world_half;
        return;
    }
    unfile(e);
    std::copy(low, low + 3, entry.low);
    std::copy(high, high + 3, entry.high);
    std::copy(at, at + 3, entry.at);
    entry.half = world_half;
    entry.in_grid = true;
    entry.shift = shift;
    ++grid.shifts[shift];
    for (int64_t x = low[0]; x <= high[0]; ++x)
        for (int64_t y = low[1]; y <= high[1]; ++y)
            for (int64_t z = low[2]; z <= high[2]; ++z)
                grid.cubes[cube_key(x, y, z)].push_back(e);
}

bool hit_tested(const ViewElement* element) { return element->kind == E_POLY || element->kind == E_SHAPE; }

void forget(const ViewElement* element)
{
    const auto found = grid.entry_of.find(element);
    if (found == grid.entry_of.end())
        return;
    const int32_t e = found->second;
    unfile(e);
    Entry& entry = grid.entries[static_cast<size_t>(e)];
    if (entry.pending)
        erase_from(grid.pending, e);
    entry = Entry{};
    grid.entry_of.erase(found);
    grid.free_entries.push_back(e);
}

void clear_grid()
{
    grid.entries.clear();
    grid.free_entries.clear();
    grid.entry_of.clear();
    grid.cubes.clear();
    grid.apart.clear();
    grid.pending.clear();
    std::fill(std::begin(grid.shifts), std::end(grid.shifts), 0);
}

int32_t entry_for(const ViewElement* element)
{
    const auto found = grid.entry_of.find(element);
    if (found != grid.entry_of.end())
        return found->second;
    int32_t e;
    if (!grid.free_entries.empty()) {
        e = grid.free_entries.back();
        grid.free_entries.pop_back();
    } else {
        e = static_cast<int32_t>(grid.entries.size());
        grid.entries.emplace_back();
    }
    grid.entries[static_cast<size_t>(e)].element = element;
    grid.entry_of[element] = e;
    return e;
}

void mark_pending(int32_t e)
{
    Entry& entry = grid.entries[static_cast<size_t>(e)];
    if (entry.pending)
        return;
    entry.pending = true;
    grid.pending.push_back(e);
}

// An element moved, went into a bucket or had its points moved. A move is filed at once, while its
// record and matrix are at hand; the rest waits for the next ask (the points may not have moved yet).
void element_changed(const ViewElement* element, int freed)
{
    if (!element) {
        clear_grid();
        return;
    }
    if (freed || !hit_tested(element)) {
        forget(element);
        return;
    }
    const auto found = grid.entry_of.find(element);
    if (found == grid.entry_of.end()) {
        if (element->bucket)
            mark_pending(entry_for(element));
        return;
    }
    // A shape without kept bounds had its points moved (or its chain relinked): read them at the ask.
    Entry& entry = grid.entries[static_cast<size_t>(found->second)];
    if (element->kind == E_SHAPE && (!element->body || !static_cast<const ViewShape*>(element->body)->hit_bounds))
        entry.bounds_old = true;
    if (entry.bounds_old)
        mark_pending(found->second);
    else
        file(found->second);
}

void start_listening()
{
    if (grid.listening)
        return;
    view_listen_to_elements(element_changed);
    grid.listening = true;
    clear_grid();
    for (int32_t bucket = 1; bucket <= view_bucket_count; ++bucket) {
        ViewElement* const head = view_buckets[bucket];
        if (!head)
            continue;
        const ViewElement* element = head;
        do {
            if (hit_tested(element))
                mark_pending(entry_for(element));
            element = element->next;
        } while (element != head);
    }
}

void take(int32_t e, std::vector<ViewElement*>* elements)
{
    Entry& entry = grid.entries[static_cast<size_t>(e)];
    if (entry.stamp == grid.stamp)
        return;
    entry.stamp = grid.stamp;
    elements->push_back(const_cast<ViewElement*>(entry.element));
}

// A filed entry of a cube the ask looks at is taken when the move from p, of the given length, comes
// within its box plus the move's part at its shift, or lies as far off as its box test may not decide.
void take_filed(int32_t e, const double p[3], double length, std::vector<ViewElement*>* elements)
{
    const Entry& entry = grid.entries[static_cast<size_t>(e)];
    if (entry.stamp == grid.stamp)
        return;
    const double near = entry.half + std::ldexp(MOST_MOVE_FACTOR * length + 2, entry.shift) + 4;
    double most = 0, squares = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const double d = std::fabs(p[axis] - double(entry.at[axis]));
        most = std::max(most, d);
        squares += d * d;
    }
    if (most <= near || std::sqrt(squares) >= std::ldexp(DECIDED_DISTANCE - length - 2, entry.shift) - 1)
        take(e, elements);
}
}  // namespace

void elementgrid_candidates(const Vector3& position, const Vector3& move, std::vector<ViewElement*>* elements)
{
    elements->clear();
    start_listening();
    for (const int32_t e : grid.pending)
        if (grid.entries[static_cast<size_t>(e)].pending)
            file(e);
    grid.pending.clear();
    if (++grid.stamp == 0) {
        for (Entry& entry : grid.entries)
            entry.stamp = 0;
        grid.stamp = 1;
    }
    // The tests take the move in element units as it is: in the world it is as much longer as the
    // element's shift makes it. The nearest shift bounds the far moves, the farthest the near ones.
    int least = 31, most = 0;
    for (int shift = 0; shift < 32; ++shift)
        if (grid.shifts[shift]) {
            least = std::min(least, shift);
            most = std::max(most, shift);
        }
    const double length = std::sqrt(double(move.x) * move.x + double(move.y) * move.y + double(move.z) * move.z);
    const double near = std::ldexp(MOST_MOVE_FACTOR * length + 2, most) + 4;
    const double far = std::ldexp(DECIDED_DISTANCE, least) - std::ldexp(length + 2, most) - 1;
    const double p[3] = {double(position.x), double(position.y), double(position.z)};
    const double side = double(int64_t{1} << CUBE_SHIFT);
    for (const auto& [key, members] : grid.cubes) {
        int64_t cube[3];
        cube_of_key(key, cube);
        bool meets = true;
        double farthest = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const double low = double(cube[axis]) * side;
            const double high = low + side - 1;
            meets = meets && p[axis] + near >= low && p[axis] - near <= high;
            const double d = std::max(std::fabs(p[axis] - low), std::fabs(p[axis] - high));
            farthest += d * d;
        }
        if (meets || std::sqrt(farthest) >= far)
            for (const int32_t e : members)
                take_filed(e, p, length, elements);
    }
    for (const int32_t e : grid.apart)
        take(e, elements);
}

void elementgrid_reset()
{
    clear_grid();
    grid.listening = false;
}
