// The 3D view's retained display list: elements, polygons, points, distance buckets and builders.
#include "graphics/view/view.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "graphics/core/gfx.h"
#include "math/mstack.h"
#include "graphics/view/render.h"
#include "graphics/view/shapebounds.h"
#include "graphics/shape/shape.h"
#include "graphics/view/submit.h"
#include "graphics/surface/surface.h"

// The shared default colour table of the palettes (256 entries of blue, green, red, alpha).
uint8_t* default_palette_entries();

// Each slot heads a circular doubly linked ring, and the head's previous is the last member. Slot
// 0 stays empty: view_bucket_of yields 1 to view_bucket_count, and a bucket of 0 in an element
// means it is in no ring here.
ViewElement* view_buckets[view_bucket_count + 1];
// Ring of the E_GROUP elements. Groups are kept out of the buckets; only their member polygons are
// linked there.
ViewElement* view_groups = nullptr;
// Upper bound of the buckets in use. It only grows as elements are added, so buckets below it may
// be empty again; view_setup and view_clear take it back to 0.
int32_t view_max_bucket = 0;
// The largest distance from position to outer edge of a pickable element bucketed since the last
// reset. Removing elements does not lower it.
int32_t view_reach = 0;
int32_t view_range = 1024000;
// Bucket depth as a power of two: with 10, each bucket covers 1024 units of bucket distance.
// Follows from view_range through view_set_range.
int32_t view_range_shift = 10;
int32_t view_coarse_shift = 2;
// Flags for the next object or group built. The builder that reads them sets them back to 0, so
// they apply once.
uint32_t view_next_flags = 0;
int32_t view_poly_bias_shift = 1;
int64_t view_texture_bytes = 0;

namespace {

constexpr int records_per_block = 64;
// Value of in_use that marks a point already returned. The mark has to survive the free list link
// that set_free_link writes over the record's first bytes.
constexpr uint8_t point_free = 255;

struct ViewState {
    // Free records; a free record holds the link to the next one in its first bytes.
    ViewElement* free_elements = nullptr;
    GPolygon* free_polygons = nullptr;
    ViewPoint* free_points = nullptr;
    ViewShape* free_shapes = nullptr;
    // The point table of builders not asked for a private one.
    ViewPoint* shared_points[view_shared_points] = {};
    // The rebucketing pass running (0 outside one): no element and no viewer moves within it, so a
    // member's sort distance is taken once a pass and kept in the element for the ring inserts after.
    uint32_t sort_pass = 0;
    uint32_t last_sort_pass = 0;
    // Each bucket's members in ring order from its head, kept beside the ring: an insert reads the
    // members' distances from this array, many loads at once, where a walk of the ring waits on each
    // link in turn (in space a bucket is some 2 km deep, and a fight's few hundred elements share one or
    // two). Made again from the ring whenever it does not start at the ring's head.
    std::vector<ViewElement*> bucket_members[view_bucket_count + 1];
    // Outside a rebucketing pass, the sort distances of each bucket's first members as inserts read them,
    // beside the member array: the next insert reads these instead of the members' records. They hold
    // while no member moves or changes its bias, centre or shift (each such change drops its bucket's,
    // view_element_changed), the viewer stays where it was and the bucket's members stay the same; a
    // rebucketing pass (every frame's render) drops them all.
    std::vector<int64_t> member_distances[view_bucket_count + 1];
    // A bucket's kept distances count only while this equals epoch. Zero against a starting epoch
    // of 1 makes every bucket stale at first.
    uint32_t distances_epoch[view_bucket_count + 1] = {};
    uint32_t epoch = 1;
    // The viewer position the kept distances were measured from; kept_distances compares it with
    // the present one.
    Vector3 distances_viewer = {};
};
ViewState state;

template <typename T>
T* free_link(const T* record)
{
    // The link is copied out bytewise because the storage belongs to a T; reading it through a T**
    // would break the aliasing rules.
    T* next;
    std::memcpy(&next, record, sizeof next);
    return next;
}

template <typename T>
void set_free_link(T* record, T* next)
{
    static_assert(sizeof(T) >= sizeof(T*));
    std::memcpy(static_cast<void*>(record), &next, sizeof next);
}

// Takes a record from a free list, refilling it with a block of 64 records (or fewer, down to two, when
// memory is short); the record comes back cleared to zeros.
template <typename T>
T* take_record(T*& head, const char* message)
{
    if (!head) {
        void* block = nullptr;
        int count = records_per_block;
        // Tries 64 records, then 63 and so on down to 2, until an allocation succeeds. If none
        // does, block stays null and the program stops.
        for (; count >= 2; --count) {
            block = block_alloc(count * sizeof(T));
            if (block)
                break;
        }
        if (!block)
            stop("%s", message);
        T* const records = static_cast<T*>(block);
        for (int i = 0; i < count; ++i)
            set_free_link(&records[i], i + 1 < count ? &records[i + 1] : nullptr);
        head = records;
    }
    T* const record = head;
    head = free_link(record);
    // Clearing also wipes the free list link, so a new element starts with no ring links, bucket 0
    // and sort_pass 0, which no running pass uses.
    std::memset(static_cast<void*>(record), 0, sizeof(T));
    return record;
}

template <typename T>
void give_record(T*& head, T* record)
{
    set_free_link(record, head);
    head = record;
}

ViewElement* take_element() { return take_record(state.free_elements, "No memory for new view elements"); }

GPolygon* take_polygon() { return take_record(state.free_polygons, "No memory for new view polygons"); }

ViewShape* take_shape() { return take_record(state.free_shapes, "No memory for new view shapes"); }

ViewPoint* take_point()
{
    ViewPoint* const point = take_record(state.free_points, "No memory for new view points");
    // One behind the frame counter, so a new point does not pass for one already handled in this
    // frame.
    point->stamp = gfx_frame_counter - 1;
    point->colour[3] = 255;
    point->in_use = 0;
    return point;
}

// The element's scale shift; shifts beyond 31 are outside every design limit.
int element_shift(const ViewElement* element) { return std::min(element->shift & 0xFF, 31); }

// Shifts through the unsigned type so that a negative value is well defined: -3 shifted by 2 gives
// -12.
int64_t shifted_left(int64_t value, int shift) { return static_cast<int64_t>(static_cast<uint64_t>(value) << shift); }

int32_t clamp_to_int32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// Position plus the centre offset in world units, measured from the viewer.
void viewer_offset(const ViewElement* element, int64_t out[3])
{
    // The centre is in element units and the position in world units: with shift 2 a centre.x of 5
    // adds 20. The 64-bit shifted term widens the whole sum, so far-apart positions do not
    // overflow.
    const int shift = element_shift(element);
    out[0] = element->position.x + shifted_left(element->centre.x, shift) - view_viewer_position.x;
    out[1] = element->position.y + shifted_left(element->centre.y, shift) - view_viewer_position.y;
    out[2] = element->position.z + shifted_left(element->centre.z, shift) - view_viewer_position.z;
}

// The distance that picks the bucket. It differs from view_sort_distance, which orders a ring:
// this one uses octagonal_length, and for E_NEAR_BIAS it subtracts the bias, drawing the element
// to a nearer bucket.
int64_t bucket_distance(const ViewElement* element)
{
    int64_t v[3];
    viewer_offset(element, v);
    const int64_t length = octagonal_length(v[0], v[1], v[2]);
    return element->kind == E_NEAR_BIAS ? length - element->bias : length + element->bias;
}

// Linking before the head puts the element last in the ring. It becomes first only if the caller
// then stores it as the head, so each caller has to settle the head itself.
void link_before(ViewElement* element, ViewElement* member)
{
    element->next = member;
    element->previous = member->previous;
    member->previous->next = element;
    member->previous = element;
}

// Takes an element out of a ring whose head is held in *head.
void unlink_from_ring(ViewElement* element, ViewElement** head)
{
    // A ring of one empties the head; otherwise the neighbours are joined and a removed head
    // passes its place to the next member. The caller must pass the head of the very ring the
    // element is in.
    if (element->next == element) {
        *head = nullptr;
    } else {
        element->previous->next = element->next;
        element->next->previous = element->previous;
        if (*head == element)
            *head = element->next;
    }
    element->next = element->previous = nullptr;
}

// The bucket's members in ring order, made again from the ring when they do not start at its head.
std::vector<ViewElement*>& bucket_members(int32_t bucket)
{
    // Only the first entry is checked against the ring's head. Code that reorders the ring behind
    // the head must clear the array itself, as view_bucket_sort_pass does.
    std::vector<ViewElement*>& members = state.bucket_members[bucket];
    ViewElement* const head = view_buckets[bucket];
    if (!head) {
        members.clear();
        state.member_distances[bucket].clear();
    } else if (members.empty() || members.front() != head) {
        members.clear();
        state.member_distances[bucket].clear();
        ViewElement* member = head;
        do {
            members.push_back(member);
            member = member->next;
        } while (member != head);
    }
    return members;
}

// Takes an element out of the member array of its bucket, or drops an array that does not match its
// ring (it is made again at the next insert).
void forget_bucket_member(ViewElement* element, int32_t bucket)
{
    std::vector<ViewElement*>& members = state.bucket_members[bucket];
    const auto at = members.empty() || members.front() != view_buckets[bucket]
                        ? members.end()
                        : std::find(members.begin(), members.end(), element);
    std::vector<int64_t>& distances = state.member_distances[bucket];
    if (at == members.end()) {
        members.clear();
        distances.clear();
        return;
    }
    // The distances cover a leading part of the members with matching indices. Erasing the same
    // index in both keeps them aligned; a member beyond that part has no distance to erase.
    const size_t index = static_cast<size_t>(at - members.begin());
    if (index < distances.size())
        distances.erase(distances.begin() + static_cast<std::ptrdiff_t>(index));
    members.erase(at);
}

void unlink_from_bucket(ViewElement* element)
{
    // An element that is not in a bucket, such as a group, is left untouched.
    if (element->bucket < 1 || element->bucket > view_bucket_count)
        return;
    // Goes before the ring unlink: the array is matched against the current head, and removing the
    // head first would make a good array look out of date and be thrown away.
    forget_bucket_member(element, element->bucket);
    unlink_from_ring(element, &view_buckets[element->bucket]);
    element->bucket = 0;
}

ViewElement* bucket_insert(ViewElement* element, int32_t bucket);

void add_to_bucket(ViewElement* element)
{
    const int32_t bucket = view_bucket_of(element);
    view_max_bucket = std::max(view_max_bucket, bucket);
    // Reach in world units: a centre length of 10 with shift 3 and a radius of 50 gives 80 + 50 =
    // 130. The radius is already scaled and is not shifted.
    const int64_t reach = shifted_left(octagonal_length(element->centre.x, element->centre.y, element->centre.z),
                                       element_shift(element)) +
                          element->radius;
    if (!(element->flags & EF_NOT_PICKABLE))
        view_reach = std::max(view_reach, clamp_to_int32(reach));
    // The first member forms a ring of itself. bucket_insert relies on a head being there, so the
    // empty case is handled here.
    if (!view_buckets[bucket]) {
        element->next = element->previous = element;
        view_buckets[bucket] = element;
        state.bucket_members[bucket].assign(1, element);
        state.member_distances[bucket].clear();
    } else {
        // The insert returns the head, which is the new element when it sorts before all others,
        // so the result must be stored back.
        view_buckets[bucket] = bucket_insert(element, bucket);
    }
    element->bucket = bucket;
}

// Exchanges two neighbours of a ring, a being just before b.
void swap_neighbours(ViewElement* a, ViewElement* b)
{
    // Needs a ring of at least three. With two, before is b and after is a, and the links would
    // end up pointing at their own elements. view_bucket_sort_pass meets this by swapping only
    // members behind the head.
    ViewElement* const before = a->previous;
    ViewElement* const after = b->next;
    before->next = b;
    b->previous = before;
    b->next = a;
    a->previous = b;
    a->next = after;
    after->previous = a;
}

bool in_default_colour_table(const uint8_t* entry, int32_t* index)
{
    const uint8_t* const table = default_palette_entries();
    if (!table || !entry)
        return false;
    // std::less gives an order even for pointers into unrelated memory, where a plain < does not
    // promise one.
    const std::less<const uint8_t*> before;
    if (before(entry, table) || !before(entry, table + 256 * 4))
        return false;
    // Only an address at the start of a 4-byte entry counts: offset 1004 is entry 251, offset 1005
    // is none.
    const auto offset = entry - table;
    if (offset % 4 != 0)
        return false;
    *index = static_cast<int32_t>(offset / 4);
    return true;
}

// Expects corner_count to be set already, since the special entries are honoured only from three
// corners up. They are recognised by the address of the entry, not by its colour values. A null
// entry leaves the colour bytes as they were.
void set_polygon_colour(GPolygon* polygon, const uint8_t* entry)
{
    const bool coloured = (driver_caps & CAPS_COLOURED_LIGHTING) != 0;
    if (entry)
        std::memcpy(polygon->colour, entry, 4);
    // Without coloured lighting the first byte carries the brightest channel: 10, 200, 30 gives
    // 200. This must come before an index is written over colour[2], or the index would take part
    // in the maximum.
    if (!coloured)
        polygon->colour[0] = std::max({polygon->colour[0], polygon->colour[1], polygon->colour[2]});
    int32_t index = 0;
    polygon->special_index = 0;
    // Entries 251 to 255 of the default table are passed on by index, in special_index and in
    // place of the third colour byte.
    if (polygon->corner_count >= 3 && in_default_colour_table(entry, &index) && index >= 251) {
        polygon->colour[2] = static_cast<uint8_t>(index);
        polygon->special_index = static_cast<uint8_t>(index);
    }
    // Written last because the copy above also brought in the entry's own fourth byte.
    polygon->colour[3] = 255;
}

// Returns a polygon's corner points (each once, however many polygons share it) and the polygon.
void free_polygon_with_points(GPolygon* polygon)
{
    for (int i = 0; i < polygon->corner_count && i < 4; ++i) {
        ViewPoint* const point = polygon->corners[i];
        // Neighbouring polygons share points, so the first one freed returns the point and marks
        // it. Without the mark the same record would enter the free list twice and later be handed
        // out for two points.
        if (point && point->in_use != point_free) {
            point->in_use = point_free;
            give_record(state.free_points, point);
        }
    }
    give_record(state.free_polygons, polygon);
}

void free_view_shape(ViewShape* shape)
{
    for (GPolygon* polygon = shape->polygons; polygon;) {
        // Read before the polygon is returned, because the free list link overwrites the start of
        // the record.
        GPolygon* const next = polygon->next;
        free_polygon_with_points(polygon);
        polygon = next;
    }
    if (shape->points)
        block_free(shape->points, shape->point_count * sizeof(ViewPoint*));
    for (GPolygon**& order : shape->orders) {
        if (order)
            block_free_sized(order);
        order = nullptr;
    }
    // Done while the record still belongs to this shape; once returned, the same address can come
    // back as another one.
    shape_bounds_forget(shape);
    give_record(state.free_shapes, shape);
}

// The point table of a build: a new private one kept in the ViewShape, or the cleared shared one.
ViewPoint** build_point_table(ViewShape* shape, int32_t count, int private_points)
{
    // The shared table has a fixed size, so a geometry with more points has to be built with a
    // private table.
    if (count < 0 || (!private_points && count > view_shared_points))
        STOP_HERE();
    if (!private_points) {
        // Only the first count slots are cleared, as the build indexes no further. The next shared
        // build reuses the table, so its contents hold for one build only.
        std::fill_n(state.shared_points, count, nullptr);
        return state.shared_points;
    }
    // With no points there is no table; view_build_polygon then stops on any corner index before
    // touching it, because its table size is 0.
    if (count == 0)
        return nullptr;
    auto* const table = static_cast<ViewPoint**>(block_alloc_zeroed(count * sizeof(ViewPoint*)));
    if (!table)
        stop("No memory for new view points");
    shape->point_count = count;
    shape->points = table;
    return table;
}

// A new E_GROUP element with its ViewShape and an empty member list.
ViewElement* new_group(const Vector3* position, int32_t shift, int32_t radius, int32_t value)
{
    ViewElement* const group = take_element();
    group->kind = E_GROUP;
    group->position = *position;
    group->shift = shift;
    group->radius = radius;
    group->value = value;
    ViewShape* const shape = take_shape();
    shape->members = list_create();
    if (!shape->members)
        stop("No memory for new view shapes");
    group->body = shape;
    return group;
}

// Wraps one polygon as an E_POLY element at the group's position. The caller still has to set bias
// and flags and to add it to a bucket, in that order, since bucketing reads both.
ViewElement* new_member(const ViewElement* group, GPolygon* polygon, int32_t value)
{
    ViewElement* const member = take_element();
    member->kind = E_POLY;
    member->draw = view_draw_polygon_element;
    member->position = group->position;
    member->shift = group->shift;
    member->value = value;
    member->body = polygon;
    // view_bounds fills centre and box in element units; only the radius is scaled to world units,
    // which is why the shift is set before this.
    member->radius =
        clamp_to_int32(shifted_left(view_bounds(polygon, &member->centre, member->box), element_shift(member)));
    return member;
}

void finish_group(ViewElement* group)
{
    // The group goes into its ring by sort distance, so position, shift and bias must be final by
    // now.
    view_groups = view_ring_insert(group, view_groups);
    group->flags = view_next_flags;
    // Cleared only here, after the builder's loop has given the same flags to every member.
    view_next_flags = 0;
}

bool polygon_uses(const GPolygon* polygon, const ViewPoint* point)
{
    for (int i = 0; i < polygon->corner_count && i < 4; ++i)
        if (polygon->corners[i] == point)
            return true;
    return false;
}

// Gives each point the normalised sum of the normals of the polygons that use it, so shared
// corners shade smoothly. Every point is tested against every polygon, so the cost grows with the
// product of the two counts.
void prepare_shape_normals(const ViewShape* shape)
{
    std::vector<ViewPoint*> points;
    for (const GPolygon* polygon = shape->polygons; polygon; polygon = polygon->next)
        for (int i = 0; i < polygon->corner_count && i < 4; ++i)
            if (polygon->corners[i])
                points.push_back(polygon->corners[i]);
    // Sorting by address brings repeats together so that unique can drop them, and each shared
    // point is worked out once.
    std::sort(points.begin(), points.end(), std::less<ViewPoint*>());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    for (ViewPoint* point : points) {
        Vector3 sum = {0, 0, 0};
        for (const GPolygon* polygon = shape->polygons; polygon; polygon = polygon->next) {
            if (!polygon_uses(polygon, point))
                continue;
            sum.x += polygon->normal.x;
            sum.y += polygon->normal.y;
            sum.z += polygon->normal.z;
        }
        vector_normalise(&sum);
        point->normal = sum;
    }
}

}  // namespace

void view_setup()
{
    view_viewer_matrix = identity_matrix;
    // The heads are simply reset and no record is returned; view_clear is the call that frees
    // elements.
    std::fill(std::begin(view_buckets), std::end(view_buckets), nullptr);
    for (std::vector<ViewElement*>& members : state.bucket_members)
        members.clear();
    for (std::vector<int64_t>& distances : state.member_distances)
        distances.clear();
    view_max_bucket = 0;
    view_reach = 0;
    view_set_range(1024000);
}

// Elements already linked keep their bucket number until view_rebucket runs, as only the shifts
// change here.
void view_set_range(int32_t range)
{
    view_range = range;
    // Counts the halvings that bring the range to 1024 or less: 1024000 takes 10 and ends at 1000.
    // The second loop does the same against 262144 and takes 2, ending at 256000.
    int32_t shift = 0;
    for (int64_t value = range; value > 1024; value >>= 1)
        ++shift;
    view_range_shift = shift;
    shift = 0;
    for (int64_t value = range; value > 262144; value >>= 1)
        ++shift;
    view_coarse_shift = shift;
}

int32_t view_bucket_of(const ViewElement* element)
{
    // With a range shift of 10, a distance of 5000 gives 4 + 1 = bucket 5. A bias can make the
    // distance negative, which the clamp puts in bucket 1; whatever lies beyond the range collects
    // in the last bucket.
    const int64_t bucket = (bucket_distance(element) >> view_range_shift) + 1;
    return static_cast<int32_t>(std::clamp<int64_t>(bucket, 1, view_bucket_count));
}

// Sum of the absolute axis offsets plus the bias: offsets -3, 4 and 5 with bias 10 give 22. The
// bias is added for every kind here, E_NEAR_BIAS included.
int64_t view_sort_distance(const ViewElement* element)
{
    int64_t v[3];
    viewer_offset(element, v);
    return std::abs(v[0]) + std::abs(v[1]) + std::abs(v[2]) + element->bias;
}

namespace {
// A ring member's sort distance: within a rebucketing pass taken once and kept.
int64_t member_sort_distance(ViewElement* member)
{
    if (!state.sort_pass)
        return view_sort_distance(member);
    // The pass number stamped in the element tells whether its distance was taken in this pass; an
    // older stamp forces a new one.
    if (member->sort_pass != state.sort_pass) {
        member->sort_distance = view_sort_distance(member);
        member->sort_pass = state.sort_pass;
    }
    return member->sort_distance;
}

// A ring member's sort distance outside a rebucketing pass, from the viewer's position read once.
int64_t distance_from(const ViewElement* member, const int64_t viewer[3])
{
    // Must compute the same value as view_sort_distance. bucket_insert compares results of the two
    // with each other, so a change to one has to be made in both.
    const int shift = element_shift(member);
    const int64_t x = member->position.x + shifted_left(member->centre.x, shift) - viewer[0];
    const int64_t y = member->position.y + shifted_left(member->centre.y, shift) - viewer[1];
    const int64_t z = member->position.z + shifted_left(member->centre.z, shift) - viewer[2];
    return std::abs(x) + std::abs(y) + std::abs(z) + member->bias;
}

// The kept distances of a bucket's first members, dropped when they may no longer hold: the viewer
// moved, or they were taken before the last rebucketing pass.
std::vector<int64_t>& kept_distances(int32_t bucket, const int64_t viewer[3])
{
    const Vector3& at = state.distances_viewer;
    if (at.x != viewer[0] || at.y != viewer[1] || at.z != viewer[2]) {
        state.distances_viewer = {static_cast<int32_t>(viewer[0]), static_cast<int32_t>(viewer[1]),
                                  static_cast<int32_t>(viewer[2])};
        // Raising the epoch outdates every bucket's distances at once; each bucket clears its own
        // when it is next used.
        ++state.epoch;
    }
    std::vector<int64_t>& distances = state.member_distances[bucket];
    if (state.distances_epoch[bucket] != state.epoch) {
        distances.clear();
        state.distances_epoch[bucket] = state.epoch;
    }
    return distances;
}

// The ring insert of a bucket (view_ring_insert's rule) through the bucket's member array: the element
// goes just before the first member from the head that is farther, else last. Outside a rebucketing
// pass the distances kept from earlier inserts are read first, and those of the members after them
// taken and kept as the walk reaches them. The loads of members eight on are asked for ahead. Returns
// the ring's head.
ViewElement* bucket_insert(ViewElement* element, int32_t bucket)
{
    std::vector<ViewElement*>& members = bucket_members(bucket);
    ViewElement* const head = view_buckets[bucket];
    // Taken before the element is linked. Its position, centre, shift and bias must be final, as
    // this value may be kept for later inserts.
    const int64_t distance = member_sort_distance(element);
    const size_t count = members.size();
    constexpr size_t ahead = 8;
    size_t at = 0;
    if (state.sort_pass) {
        for (; at < count; ++at) {
            if (at + ahead < count)
                __builtin_prefetch(members[at + ahead]);
            // Strictly greater, so an element goes behind members at the same distance: 20
            // inserted into 10, 20, 30 lands at index 2, just before 30.
            if (member_sort_distance(members[at]) > distance)
                break;
        }
        link_before(element, at < count ? members[at] : head);
        members.insert(members.begin() + static_cast<std::ptrdiff_t>(at), element);
        // The member array has shifted, so distances kept from before the pass would no longer
        // line up with it.
        state.member_distances[bucket].clear();
        return at == 0 ? element : head;
    }
    const int64_t viewer[3] = {view_viewer_position.x, view_viewer_position.y, view_viewer_position.z};
    std::vector<int64_t>& distances = kept_distances(bucket, viewer);
    const size_t kept = std::min(distances.size(), count);
    distances.resize(kept);
    // A linear search, not a binary one: members that have moved since their insert can leave the
    // ring out of order, and the rule asks for the first farther member from the head.
    at = static_cast<size_t>(
        std::find_if(distances.begin(), distances.end(), [distance](int64_t d) { return d > distance; }) -
        distances.begin());
    // No kept distance is farther, so the walk goes on with the first member not yet measured.
    // Take members at 10, 20, 35, 50 with 10 and 20 kept, and insert 30: 35 is measured and kept,
    // the walk stops at index 2, and 50 stays unmeasured.
    if (at == kept) {
        for (; at < count; ++at) {
            if (at + ahead < count)
                __builtin_prefetch(members[at + ahead]);
            const int64_t member_distance = distance_from(members[at], viewer);
            distances.push_back(member_distance);
            if (member_distance > distance)
                break;
        }
    }
    link_before(element, at < count ? members[at] : head);
    members.insert(members.begin() + static_cast<std::ptrdiff_t>(at), element);
    // Inserted at the same index as in the members, which keeps both arrays aligned; the example
    // above ends with 10, 20, 30, 35 kept.
    distances.insert(distances.begin() + static_cast<std::ptrdiff_t>(at), distance);
    return at == 0 ? element : head;
}

}  // namespace

// Inserts by walking the links, for rings without a member array such as view_groups. It does not
// update the arrays of a bucket. The caller must store the returned head.
ViewElement* view_ring_insert(ViewElement* element, ViewElement* head)
{
    if (!head) {
        element->next = element->previous = element;
        return element;
    }
    const int64_t distance = member_sort_distance(element);
    ViewElement* member = head;
    bool found = false;  // a member farther than the element: it goes just before that one
    if (state.sort_pass) {
        do {
            found = member_sort_distance(member) > distance;
            if (found)
                break;
            member = member->next;
        } while (member != head);
    } else {
        // Outside a rebucketing pass members move between inserts: each one's distance is taken as
        // it is passed, inline, from the viewer's position read once.
        const int64_t viewer[3] = {view_viewer_position.x, view_viewer_position.y, view_viewer_position.z};
        do {
            found = distance_from(member, viewer) > distance;
            if (found)
                break;
            member = member->next;
        } while (member != head);
    }
    // Without a farther member the walk has come round to the head: the element goes last.
    link_before(element, member);
    // After a full walk member is the head again, just as when the head itself is farther. Only
    // found tells the two apart: new first element or new last one.
    return found && member == head ? element : head;
}

ViewElement* const* view_bucket_members(int32_t bucket, size_t* count)
{
    if (bucket < 1 || bucket > view_bucket_count) {
        *count = 0;
        return nullptr;
    }
    // The returned pointer leads into the bucket's own array, so it holds only until an element is
    // added to or taken from that bucket.
    const std::vector<ViewElement*>& members = bucket_members(bucket);
    *count = members.size();
    return members.data();
}

// One bubble pass over the members behind the head; the head is neither compared nor moved. With
// 30, 10, 20 behind it, 30 is swapped past 10 and then past 20, which leaves 10, 20, 30 and
// returns 2. A less orderly ring may need several passes.
int view_bucket_sort_pass(ViewElement* head)
{
    if (!head)
        return 0;
    int swaps = 0;
    ViewElement* member = head->next;
    while (member != head && member->next != head) {
        ViewElement* const later = member->next;
        if (view_sort_distance(later) < view_sort_distance(member)) {
            swap_neighbours(member, later);
            ++swaps;
        } else {
            member = later;
        }
    }
    // The head has not changed, so bucket_members would take the old array for current; it has to
    // be dropped here.
    if (swaps && head->bucket >= 1 && head->bucket <= view_bucket_count) {
        state.bucket_members[head->bucket].clear();
        state.member_distances[head->bucket].clear();
    }
    return swaps;
}

void view_rebucket()
{
    // A new pass number (0 is kept for none), so that no distance of an earlier pass is read.
    if (++state.last_sort_pass == 0)
        ++state.last_sort_pass;
    state.sort_pass = state.last_sort_pass;
    // Distances kept by earlier inserts are outdated, as elements may have moved since.
    ++state.epoch;
    // The bound is read anew on each turn, because add_to_bucket can raise it meanwhile. An
    // element moved to a later bucket is met again there, but is then found in the right place.
    for (int32_t bucket = 1; bucket <= view_max_bucket; ++bucket) {
        ViewElement* const head = view_buckets[bucket];
        if (!head)
            continue;
        // The end is fixed before anything moves, since the head itself may leave and could not
        // serve as the stop mark.
        ViewElement* const last = head->previous;
        ViewElement* element = head;
        for (;;) {
            // Taken before the move, which relinks the element into another ring. Members whose
            // bucket still fits keep their place and are not sorted again.
            ViewElement* const next = element->next;
            const bool was_last = element == last;
            if (view_bucket_of(element) != bucket) {
                unlink_from_bucket(element);
                add_to_bucket(element);
            }
            if (was_last || !view_buckets[bucket])
                break;
            element = next;
        }
    }
    state.sort_pass = 0;
    // The last bucket holds everything beyond the range, so its order is improved by one sort pass
    // per call.
    if (view_buckets[view_bucket_count])
        view_bucket_sort_pass(view_buckets[view_bucket_count]);
}

// Builds one polygon whose corners come from the table, so polygons built with the same table
// share their points. With under_matrix set, the caller must have pushed the matrix already.
GPolygon* view_build_polygon(const shape_polygon* polygon, const Vector3* points, const ViewElement* element,
                             ViewPoint** table, int32_t table_size, int under_matrix)
{
    GPolygon* const built = take_polygon();
    if (polygon->corner_count > 4)
        stop("More than 4 points in new GPolygon");
    // Set before the colour, because set_polygon_colour reads it.
    built->corner_count = polygon->corner_count;
    built->normal = polygon->normal;
    if (under_matrix)
        mstack_transform_vector(&built->normal, &built->normal);
    set_polygon_colour(built, polygon->colour);
    if (polygon->texture) {
        built->texture = polygon->texture->surface;
        std::memcpy(built->uv, polygon->texture->uv, sizeof built->uv);
    }
    for (int i = 0; i < polygon->corner_count; ++i) {
        const int32_t index = polygon->corners[i];
        if (index < 0 || index >= table_size)
            STOP_HERE();
        ViewPoint*& slot = table[index];
        // The first use of an index makes the point and transforms it; later polygons find the
        // slot filled, so no point is transformed twice.
        if (!slot) {
            ViewPoint* const point = take_point();
            point->object = points[index];
            if (under_matrix)
                mstack_transform_vector(&point->object, &point->object);
            point->view = point->object;
            point->in_use = static_cast<uint8_t>(element->shift & 0xFF);
            point->clip = 0;
            slot = point;
        }
        built->corners[i] = slot;
    }
    return built;
}

// Adds the whole geometry as one element. The element keeps the matrix pointer, not a copy, so the
// matrix must outlive that use.
ViewElement* view_add_object(const shape_geometry* geometry, const Vector3* position, Matrix* matrix, int32_t value,
                             int private_points)
{
    ViewElement* const element = take_element();
    element->kind = E_SHAPE;
    element->draw = view_draw_element;
    element->position = *position;
    std::memcpy(element->box, geometry->box, sizeof element->box);
    element->matrix = matrix;
    element->shift = geometry->shift;
    element->radius = clamp_to_int32(shifted_left(geometry->radius, element_shift(element)));
    element->value = value;
    ViewShape* const shape = take_shape();
    element->body = shape;
    ViewPoint** const table = build_point_table(shape, geometry->point_count, private_points);
    // link points at the place for the next polygon, which keeps the chain in the order of the
    // geometry without a special case for the first.
    GPolygon** link = &shape->polygons;
    for (int32_t i = 0; i < geometry->polygon_count; ++i) {
        *link = view_build_polygon(geometry->polygons[i], geometry->points, element, table, geometry->point_count, 0);
        link = &(*link)->next;
    }
    // Set before add_to_bucket, which reads EF_NOT_PICKABLE from them.
    element->flags = view_next_flags;
    view_next_flags = 0;
    add_to_bucket(element);
    return element;
}

// Adds each polygon as an element of its own, so that they sort separately. The matrix is applied
// to points and normals during the build and is not stored in the elements.
ViewElement* view_add_shape(const shape_geometry* geometry, const Vector3* position, const Matrix* matrix,
                            int32_t value, int private_points)
{
    ViewElement* const group = new_group(position, geometry->shift, 0, value);
    group->radius = clamp_to_int32(shifted_left(geometry->radius, element_shift(group)));
    ViewShape* const shape = static_cast<ViewShape*>(group->body);
    ViewPoint** const table = build_point_table(shape, geometry->point_count, private_points);
    if (matrix)
        mstack_push(matrix);
    for (int32_t i = 0; i < geometry->polygon_count; ++i) {
        GPolygon* const polygon = view_build_polygon(geometry->polygons[i], geometry->points, group, table,
                                                     geometry->point_count, matrix != nullptr);
        ViewElement* const member = new_member(group, polygon, group->radius + value);
        // Puts each polygon farther back by its own radius, in world units, for bucketing and
        // sorting alike.
        member->bias = member->radius;
        member->flags = view_next_flags;
        add_to_bucket(member);
        list_push_back(member, shape->members);
    }
    // Must balance the push above, or later transforms would run under this shape's matrix.
    if (matrix)
        mstack_pop();
    finish_group(group);
    return group;
}

// Makes a group of ready-built polygons. They pass to the group: view_remove later returns them
// and their points to the free lists.
ViewElement* view_add_shape_polys(ListNode* polygons, const Vector3* position, int32_t radius, int32_t value,
                                  int32_t shift)
{
    ViewElement* const group = new_group(position, shift, radius, value);
    group->bias = radius;
    ViewShape* const shape = static_cast<ViewShape*>(group->body);
    // The list is circular and polygons is its header node without an item, so the walk starts
    // after it and ends on it.
    for (ListNode* node = polygons->next; node != polygons; node = node->next) {
        ViewElement* const member = new_member(group, static_cast<GPolygon*>(node->item), value);
        // With the default shift of 1 the bias is twice the radius: 300 gives 600.
        member->bias = clamp_to_int32(shifted_left(member->radius, std::clamp(view_poly_bias_shift, 0, 31)));
        member->flags = view_next_flags | EF_SHAPE_POLYS;
        add_to_bucket(member);
        list_push_back(member, shape->members);
    }
    finish_group(group);
    return group;
}

// Copies one polygon into an element with its own points, so that it can move apart from its
// source. For an E_SHAPE source the matrix stack must hold the transform that applies to that
// source, as the centre is passed through it.
ViewElement* view_polygon_element(const ViewElement* source, const GPolygon* polygon, int two_sided)
{
    ViewElement* const element = take_element();
    element->kind = E_SHAPE;
    element->draw = view_draw_element;
    element->shift = source->shift;
    element->value = source->value;
    const int shift = element_shift(element);
    Vector3 centre;
    Vector3 offset;
    if (source->kind == E_SHAPE) {
        const int64_t r = shifted_left(view_bounds(polygon, &centre, nullptr), shift);
        element->radius = element->bias = clamp_to_int32(r);
        mstack_transform_vector(&centre, &offset);
        element->centre = offset;
    } else {
        // Points of other sources are used as they stand, so the stored centre and radius serve
        // without a transform.
        centre = source->centre;
        offset = centre;
        element->radius = element->bias = source->radius;
    }
    element->position = {clamp_to_int32(source->position.x + shifted_left(offset.x, shift)),
                         clamp_to_int32(source->position.y + shifted_left(offset.y, shift)),
                         clamp_to_int32(source->position.z + shifted_left(offset.z, shift))};
    const int32_t c[3] = {centre.x, centre.y, centre.z};
    // The box holds three lows and then three highs, so i % 3 picks the axis: entry 4 is the high
    // y and loses c[1]. The corner points below are moved by the same centre.
    for (int i = 0; i < 6; ++i)
        element->box[i] = source->box[i] - c[i % 3];
    ViewShape* const shape = take_shape();
    element->body = shape;
    GPolygon* const copy = take_polygon();
    *copy = *polygon;
    copy->next = nullptr;
    for (int i = 0; i < polygon->corner_count && i < 4; ++i) {
        ViewPoint* const point = take_point();
        *point = *polygon->corners[i];
        point->object.x -= centre.x;
        point->object.y -= centre.y;
        point->object.z -= centre.z;
        copy->corners[i] = point;
    }
    shape->polygons = copy;
    if (two_sided) {
        GPolygon* const back = take_polygon();
        *back = *copy;
        const int n = std::min(copy->corner_count, 4);
        // Corner 0 stays and the others are reversed, so four corners run 0, 3, 2, 1 and the copy
        // faces the other way. Texture coordinates move with their corners, and the points are
        // shared with the front.
        for (int i = 1; i < n; ++i) {
            back->corners[i] = copy->corners[n - i];
            back->uv[i][0] = copy->uv[n - i][0];
            back->uv[i][1] = copy->uv[n - i][1];
        }
        back->normal = {-copy->normal.x, -copy->normal.y, -copy->normal.z};
        // Linked only after back was copied from copy; that way back takes over a null next and
        // ends the chain.
        copy->next = back;
    }
    add_to_bucket(element);
    return element;
}

int view_move_element(ViewElement* element, const Vector3* position, Matrix* matrix)
{
    if (!element)
        return 1;
    element->position = *position;
    element->matrix = matrix;
    // The element stays in its old bucket until view_rebucket runs; only the bucket's kept
    // distances are dropped here.
    view_element_changed(element);
    // Normalises the caller's matrix in place, as the element holds the same pointer.
    if (matrix)
        matrix_normalise(matrix);
    if (element->kind == E_GROUP) {
        ListNode* const members = static_cast<ViewShape*>(element->body)->members;
        for (ListNode* node = members->next; node != members; node = node->next) {
            // Members hold their own position and matrix pointer, so each one must be moved along
            // with its group.
            auto* const member = static_cast<ViewElement*>(node->item);
            member->position = *position;
            member->matrix = matrix;
            view_element_changed(member);
        }
    }
    return 1;
}

// To be called whenever an element's position, centre, shift or bias is written directly.
// Otherwise later inserts compare against old distances and land in the wrong place.
void view_element_changed(const ViewElement* element)
{
    if (element->bucket >= 1 && element->bucket <= view_bucket_count)
        state.member_distances[element->bucket].clear();
}

int view_remove(ViewElement* element)
{
    if (!element)
        return 0;
    switch (element->kind) {
    case E_POLY:
        unlink_from_bucket(element);
        free_polygon_with_points(static_cast<GPolygon*>(element->body));
        break;
    case E_SHAPE:
        unlink_from_bucket(element);
        free_view_shape(static_cast<ViewShape*>(element->body));
        break;
    case E_GROUP: {
        auto* const shape = static_cast<ViewShape*>(element->body);
        ListNode* const members = shape->members;
        // Removing a member returns its record but leaves the list nodes alone, so the walk can go
        // on; the list itself is destroyed afterwards.
        for (ListNode* node = members->next; node != members; node = node->next)
            view_remove(static_cast<ViewElement*>(node->item));
        list_destroy(members);
        shape->members = nullptr;
        free_view_shape(shape);
        unlink_from_ring(element, &view_groups);
        break;
    }
    case E_NEAR_BIAS: unlink_from_bucket(element); break;
    // Other kinds, E_FREE among them, are left as they are. The result is 0 only for a null
    // element.
    default: return 1;
    }
    element->kind = E_FREE;
    element->body = nullptr;
    give_record(state.free_elements, element);
    return 1;
}

void view_clear()
{
    // Groups go first, taking their members out of the buckets. The other way round, the group
    // lists would still point at records already returned.
    while (view_groups)
        view_remove(view_groups);
    const auto clear_bucket = [](int32_t bucket) {
        while (ViewElement* const element = view_buckets[bucket]) {
            // Each turn takes the head out, until the bucket is empty. An element of another kind
            // is only unlinked and its record is not returned.
            const int32_t kind = element->kind;
            if (kind == E_POLY || kind == E_SHAPE || kind == E_NEAR_BIAS)
                view_remove(element);
            else
                unlink_from_bucket(element);
        }
    };
    for (int32_t bucket = 1; bucket <= view_max_bucket && bucket <= view_bucket_count; ++bucket)
        clear_bucket(bucket);
    clear_bucket(view_bucket_count);
    std::fill(std::begin(view_buckets), std::end(view_buckets), nullptr);
    for (std::vector<ViewElement*>& members : state.bucket_members)
        members.clear();
    for (std::vector<int64_t>& distances : state.member_distances)
        distances.clear();
    view_max_bucket = 0;
    view_reach = 0;
    lights_clear();
}

int view_prepare_element(ViewElement* element)
{
    switch (element->kind) {
    case E_POLY: {
        auto* const polygon = static_cast<GPolygon*>(element->body);
        // Gives the corners the flat polygon normal. Points shared between the members of a group
        // end up with the normal of the member handled last.
        for (int i = 0; i < polygon->corner_count && i < 4; ++i)
            polygon->corners[i]->normal = polygon->normal;
        break;
    }
    case E_SHAPE: prepare_shape_normals(static_cast<ViewShape*>(element->body)); break;
    case E_GROUP: {
        ListNode* const members = static_cast<ViewShape*>(element->body)->members;
        for (ListNode* node = members->next; node != members; node = node->next)
            view_prepare_element(static_cast<ViewElement*>(node->item));
        break;
    }
    default: break;
    }
    return 1;
}

// To be called after the points of an E_SHAPE were changed: it reports the move to the shape
// bounds and rebuilds the normals. Polygons of fewer than three corners keep theirs.
void view_refresh_element(ViewElement* element)
{
    if (element->kind != E_SHAPE)
        stop("Element type is not E_SHAPE in refresh element");
    shape_bounds_points_moved(element);
    for (GPolygon* polygon = static_cast<ViewShape*>(element->body)->polygons; polygon; polygon = polygon->next)
        if (polygon->corner_count >= 3)
            plane_normal_of_points(polygon->corners[1], polygon->corners[0], polygon->corners[2], &polygon->normal);
}

GPolygon* view_new_polygon() { return take_polygon(); }

ViewPoint* view_new_point() { return take_point(); }

void view_account_texture(const sSurface* surface)
{
    if (!surface)
        return;
    const int64_t bits = surface->format.format_word & FORMAT_DEPTH_MASK;
    // Bits are multiplied out before the division by 8: 256 by 256 at 16 bits adds 131072 bytes.
    // The 64-bit operands keep the product from overflowing.
    view_texture_bytes += static_cast<int64_t>(surface->width) * bits * surface->height / 8;
}

// Centre, box and returned radius are in the units of the object points, so callers scale the
// radius by the element shift. Without corners the centre and radius come out as 0 and the box is
// inverted, its lows above its highs.
int32_t view_bounds(const GPolygon* polygon, Vector3* centre, int32_t box[6])
{
    int32_t low[3] = {2147483647, 2147483647, 2147483647};
    int32_t high[3] = {-2147483647, -2147483647, -2147483647};
    const int corners = std::clamp(polygon->corner_count, 0, 4);
    for (int i = 0; i < corners; ++i) {
        const Vector3& p = polygon->corners[i]->object;
        const int32_t v[3] = {p.x, p.y, p.z};
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], v[axis]);
            high[axis] = std::max(high[axis], v[axis]);
        }
    }
    *centre = {static_cast<int32_t>((static_cast<int64_t>(low[0]) + high[0]) / 2),
               static_cast<int32_t>((static_cast<int64_t>(low[1]) + high[1]) / 2),
               static_cast<int32_t>((static_cast<int64_t>(low[2]) + high[2]) / 2)};
    if (box) {
        std::copy(low, low + 3, box);
        std::copy(high, high + 3, box + 3);
    }
    int64_t r = 0;
    for (int i = 0; i < corners; ++i) {
        const Vector3& p = polygon->corners[i]->object;
        r = std::max(r, octagonal_length(static_cast<int64_t>(p.x) - centre->x, static_cast<int64_t>(p.y) - centre->y,
                                         static_cast<int64_t>(p.z) - centre->z));
    }
    // Adds a quarter as margin: 100 becomes 125.
    return clamp_to_int32(r + (r >> 2));
}

// The normal is (p3 - p1) x (p2 - p1), so exchanging p2 and p3 turns it round.
// view_refresh_element passes corner 1 as p1, with corners 0 and 2 as the ends.
void plane_normal_of_points(const ViewPoint* p1, const ViewPoint* p2, const ViewPoint* p3, Vector3* out)
{
    const auto coarse_difference = [](const Vector3& from, const Vector3& to) {
        // Subtracting in 64 bits and dividing by 16 makes any difference fit 32 bits again. It is
        // coarse for close points: 160 becomes 10, 5 becomes 0 and -5 becomes -1.
        return Vector3{static_cast<int32_t>((static_cast<int64_t>(to.x) - from.x) >> 4),
                       static_cast<int32_t>((static_cast<int64_t>(to.y) - from.y) >> 4),
                       static_cast<int32_t>((static_cast<int64_t>(to.z) - from.z) >> 4)};
    };
    Vector3 u = coarse_difference(p1->object, p3->object);
    Vector3 w = coarse_difference(p1->object, p2->object);
    vector_normalise(&u);
    vector_normalise(&w);
    *out = vector_cross(u, w, 0);
    vector_normalise(out);
}
