// Collision detection and area damage.
#include "sim/ai/colldetc.h"

#include <algorithm>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/readdata.h"
#include "graphics/view/pick.h"
#include "graphics/view/render.h"
#include "graphics/view/shapebounds.h"
#include "graphics/view/view.h"
#include "sim/ai/hitindex.h"
#include "sim/frame/simclasslink.h"

ListNode* collider_list = nullptr;
ListNode* spare_collider_list = nullptr;

namespace {
constexpr const char* module_name = "colldetc";
// The hit-radius bonus of the player's shots: this many units per point of the WSO's shot skill.
constexpr int32_t SHOT_SKILL_BONUS = 100;
constexpr int SHOT_SKILL_ATTRIBUTE = 2;
constexpr int32_t NO_DISTANCE = 2147483647;
constexpr int32_t FIXED_SHIFT = 12;
// segment_plane_intersect's answer at the end of the move (4.12).
constexpr int32_t MOVE_END = 4096;

struct CollDetcState {
    std::vector<int32_t> candidates;  // the hit search's, kept between searches
    SymbolKeep get_parent{"get_parent"};
};
CollDetcState colldetc;

int32_t id_of(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

bool exists(int32_t id) { return id && object_handle_of(id); }

ListNode* make_list()
{
    ListNode* const list = list_create();
    if (!list)
        stop("%s %d", module_name, __LINE__);
    return list;
}

// The hit-radius bonus of a moving object: the WSO's shot skill when the player's ship fired it.
int32_t shot_bonus(int32_t id)
{
    if (!player_ship_id || sim_class_link.shooter_of(id) != player_ship_id)
        return 0;
    const int wso = std::clamp<int>(campaign_read_i16(CS_WSO_INDEX), 0, WSO_COUNT - 1);
    return SHOT_SKILL_BONUS * static_cast<int32_t>(wso_table[wso].attribute[SHOT_SKILL_ATTRIBUTE]);
}

// 1 when a collider's polygons confirm the path's hit (only asked when the player's ship is involved).
bool polygons_confirm(const world_instance* collider, const mobile_instance* mover, int32_t length)
{
    if (!collider->draw_state)
        return true;
    Vector3 direction = mover->velocity;
    vector_normalise(&direction);
    Vector3 point{}, normal{};
    return element_hit_test(collider->draw_state, &mover->position, &direction, length, &point, &normal, 1) != 0;
}

// A hit search's question (the mover, its path's length, what it ignores) and its best answer so far.
struct HitSearch {
    int32_t id, ignore, length, bonus;
    bool confirm;
    const mobile_instance* mover;
    const Symbol* get_parent;
    int32_t best = 0;
    int32_t best_distance = NO_DISTANCE;
    Vector3 point{};
};

// One collider's test against the moving object's path: when it is nearer than the best so far, it
// becomes the best and its point the point.
void try_collider(HitSearch& s, int32_t c)
{
    if (c == s.id || c == s.ignore || !exists(c))
        return;
    // The box test first: it is a few compares, the parent test a message; both only skip.
    const world_instance* const collider = world_of(c);
    if (!collider)
        return;  // a reserved id: no record to test
    const int64_t reach = static_cast<int64_t>(s.length) + collider->radius + s.bonus;
    const int64_t dx = static_cast<int64_t>(s.mover->position.x) - collider->position.x;
    const int64_t dy = static_cast<int64_t>(s.mover->position.y) - collider->position.y;
    const int64_t dz = static_cast<int64_t>(s.mover->position.z) - collider->position.z;
    if (std::max({std::llabs(dx), std::llabs(dy), std::llabs(dz)}) > reach)
        return;
    // Without an object to ignore, objects without a parent stay candidates.
    if (s.ignore && send_message0(c, s.get_parent) == s.ignore)
        return;
    Vector3 approach = collider->position;
    const int32_t range = static_cast<int32_t>(std::min<int64_t>(reach, NO_DISTANCE));
    const int32_t d = closest_approach(&s.mover->position, s.mover->matrix, &approach, range);
    if (d == -1 || static_cast<int64_t>(d) >= static_cast<int64_t>(collider->radius) + s.bonus || d >= s.best_distance)
        return;
    const bool player_involved = player_ship_id && (c == player_ship_id || s.ignore == player_ship_id);
    if (s.confirm && player_involved && !polygons_confirm(collider, s.mover, s.length))
        return;
    s.best = c;
    s.best_distance = d;
    s.point = approach;
}

// The nearest hit: only the colliders the index finds near the path are tested, in the list's order,
// so ties go to the one listed first as in a scan of the whole list.
int32_t find_hit(int32_t id, int32_t ignore, int32_t length, Vector3* point, bool confirm)
{
    const mobile_instance* const mover = mobile_of(id);
    if (!mover || !collider_list)
        return 0;
    HitSearch s{id, ignore, length, shot_bonus(id), confirm, mover, symbol_kept(&colldetc.get_parent)};
    // The kept vector is taken for this search and given back after: a search made from within one
    // (by a message handler) would get a vector of its own.
    std::vector<int32_t> near = std::move(colldetc.candidates);
    hitindex_candidates(collider_list, mover->position, static_cast<int64_t>(length) + s.bonus, &near);
    for (const int32_t c : near)
        try_collider(s, c);
    colldetc.candidates = std::move(near);
#ifndef NDEBUG
    // Builds with checks also scan the whole list: the index must never miss what the scan finds.
    HitSearch scan{id, ignore, length, s.bonus, confirm, mover, s.get_parent};
    for (const ListNode* node = collider_list->next; node != collider_list; node = node->next)
        try_collider(scan, id_of(node->item));
    if (scan.best != s.best)
        stop("%s: the hit index found %d where the collider list holds %d", module_name, s.best, scan.best);
#endif
    if (s.best && point)
        *point = s.point;
    return s.best;
}

// Beyond this many element units between a start or end of a move and a polygon's centre, the plane
// test's point (4.12, 32 bits) may wrap; the box tests below then decide nothing.
constexpr int64_t PLANE_POINT_LIMIT = int64_t{1} << 19;

// Whether a move certainly meets no polygon whose centre lies in the box centres (minimum x, y, z,
// then maximum) and whose centre widened by its radius lies in the box reach: the plane test only
// passes a crossing within the radius of the centre on every axis, and the crossing lies between the
// move's start and end. Decides only where the plane test's point cannot wrap.
bool move_misses(const Vector3& start, const Vector3& move, const int64_t centres[6], const int64_t reach[6])
{
    const int64_t from[3] = {start.x, start.y, start.z};
    const int64_t by[3] = {move.x, move.y, move.z};
    bool misses = false;
    for (int axis = 0; axis < 3; ++axis) {
        const int64_t low = std::min(from[axis], from[axis] + by[axis]);
        const int64_t high = std::max(from[axis], from[axis] + by[axis]);
        if (high - centres[axis] >= PLANE_POINT_LIMIT || centres[axis + 3] - low >= PLANE_POINT_LIMIT)
            return false;
        misses = misses || low >= reach[axis + 3] || high <= reach[axis];
    }
    return misses;
}

// The same for one polygon of the given centre and radius.
bool move_misses(const Vector3& start, const Vector3& move, const Vector3& centre, int32_t radius)
{
    const int64_t centres[6] = {centre.x, centre.y, centre.z, centre.x, centre.y, centre.z};
    const int64_t reach[6] = {centres[0] - radius, centres[1] - radius, centres[2] - radius,
                              centres[3] + radius, centres[4] + radius, centres[5] + radius};
    return move_misses(start, move, centres, reach);
}

// The plane and inside tests of one polygon for a start relative to the polygon's centre; the hit
// point relative to that centre.
bool polygon_hit(const GPolygon* polygon, const Vector3& start, const Vector3* move, int32_t radius, bool coarse,
                 const Vector3& centre, Vector3* on_plane)
{
    Vector3 p{};
    const int32_t t = segment_plane_intersect(&polygon->normal, &start, move, &p);
    // The crossing must lie on this move, not beyond its end.
    if (t <= 0 || t > MOVE_END)
        return false;
    if (octagonal_length(p.x, p.y, p.z) >= (static_cast<int64_t>(radius) << FIXED_SHIFT))
        return false;
    *on_plane = {centre.x + (p.x >> FIXED_SHIFT), centre.y + (p.y >> FIXED_SHIFT), centre.z + (p.z >> FIXED_SHIFT)};
    return coarse ? point_in_polygon_large(on_plane, polygon, &polygon->normal) != 0
                  : point_in_polygon(on_plane, polygon, &polygon->normal) != 0;
}

int element_shift(const ViewElement* element) { return std::min(element->shift & 0xFF, 31); }

Vector3 element_start(const ViewElement* element, const Vector3* position)
{
    const int s = element_shift(element);
    return {static_cast<int32_t>((static_cast<int64_t>(position->x) - element->position.x) >> s),
            static_cast<int32_t>((static_cast<int64_t>(position->y) - element->position.y) >> s),
            static_cast<int32_t>((static_cast<int64_t>(position->z) - element->position.z) >> s)};
}

Vector3 to_world(const ViewElement* element, const Vector3& p)
{
    const int s = element_shift(element);
    return {static_cast<int32_t>((static_cast<int64_t>(p.x) << s) + element->position.x),
            static_cast<int32_t>((static_cast<int64_t>(p.y) << s) + element->position.y),
            static_cast<int32_t>((static_cast<int64_t>(p.z) << s) + element->position.z)};
}
// Asks for the ring member eight on, for the shape and orientation of the one four on, and for the
// kept bounds of the shape two on: what the hit tests read first.
[[gnu::always_inline]] inline void prefetch_ahead(ViewElement* const* members, size_t count, size_t index)
{
    if (index + 8 < count)
        __builtin_prefetch(members[index + 8]);
    if (index + 4 < count) {
        const ViewElement* const near = members[index + 4];
        __builtin_prefetch(near->body);
        __builtin_prefetch(near->matrix);
    }
    if (index + 2 < count) {
        const ViewElement* const next = members[index + 2];
        if (next->kind == E_SHAPE && next->body)
            __builtin_prefetch(static_cast<const ViewShape*>(next->body)->hit_bounds);
    }
}
}  // namespace

void colldetc_start()
{
    if (!collider_list)
        collider_list = make_list();
    if (!spare_collider_list)
        spare_collider_list = make_list();
}

void colldetc_reset()
{
    if (collider_list)
        list_clear(collider_list);
    if (spare_collider_list)
        list_clear(spare_collider_list);
}

void colldetc_purge(ListNode* list)
{
    if (!list)
        return;
    // A gone object's node is taken out where the walk finds it: a search of the list by item for
    // each made a purge of many gone objects (a battle's spent shots) cost their number times the
    // list's length. Every node of a gone object goes, as before.
    for (ListNode* node = list->next; node != list;) {
        ListNode* const next = node->next;
        if (!exists(id_of(node->item)))
            list_remove_from(node, list);
        node = next;
    }
}

void colldetc_add(int32_t id)
{
    if (!collider_list)
        return;
    hitindex_push_front(collider_list, id);
}

void colldetc_remove(int32_t id)
{
    if (!collider_list)
        return;
    list_remove(reinterpret_cast<void*>(static_cast<intptr_t>(id)), collider_list);
}

void colldetc_purge_all()
{
    colldetc_purge(collider_list);
    colldetc_purge(spare_collider_list);
}

ListNode* colldetc_in_radius(int32_t id, const ListNode* list, int32_t radius)
{
    const world_instance* const centre = world_of(id);
    if (!centre || !list)
        return nullptr;
    ListNode* found = nullptr;
    for (const ListNode* node = list->next; node != list; node = node->next) {
        const int32_t other = id_of(node->item);
        const world_instance* const object = other == id ? nullptr : world_of(other);
        if (!object)
            continue;
        Vector3 offset{};
        if (octagonal_distance(&centre->position, &object->position, &offset) >= radius)
            continue;
        if (!found)
            found = make_list();
        list_push_back(node->item, found);
    }
    return found;
}

void colldetc_area_damage(int32_t id, const ListNode* list, int32_t radius, int32_t damage)
{
    ListNode* const found = colldetc_in_radius(id, list, radius);
    if (!found)
        return;
    const Symbol* const hit = getsym("hit");
    for (const ListNode* node = found->next; node != found; node = node->next)
        send_message2(id_of(node->item), hit, 0, static_cast<int16_t>(damage));
    list_destroy(found);
}

int32_t colldetc_find_hit(int32_t id, int32_t ignore, int32_t length, Vector3* point)
{
    return find_hit(id, ignore, length, point, true);
}

int32_t colldetc_find_hit_simple(int32_t id, int32_t ignore, int32_t length, Vector3* point)
{
    return find_hit(id, ignore, length, point, false);
}

int32_t hit_polygon_element(const ViewElement* element, const Vector3* position, const Vector3* move, Vector3* point,
                            Vector3* normal)
{
    const auto* const polygon = static_cast<const GPolygon*>(element->body);
    if (!polygon)
        return 0;
    const Vector3 local = element_start(element, position);
    const Vector3 start = {local.x - element->centre.x, local.y - element->centre.y, local.z - element->centre.z};
    const int32_t radius = element->radius >> element_shift(element);
    if (move_misses(start, *move, Vector3{0, 0, 0}, radius))
        return 0;
    Vector3 on_plane{};
    if (!polygon_hit(polygon, start, move, radius, radius > COARSE_POLYGON_RADIUS, element->centre, &on_plane))
        return 0;
    *point = to_world(element, on_plane);
    *normal = polygon->normal;
    return 1;
}

int32_t hit_shape_element(const ViewElement* element, const Vector3* position, const Vector3* move, Vector3* point,
                          Vector3* normal)
{
    auto* const body = static_cast<ViewShape*>(element->body);
    if (!body)
        return 0;
    const Vector3 local = element_start(element, position);
    Vector3 start = local;
    Vector3 shape_move = *move;
    if (element->matrix) {
        matrix_untransform_vector(&local, &start, element->matrix);
        matrix_untransform_vector(move, &shape_move, element->matrix);
    }
    // The polygons' bounds are made once for the shape and kept while its points and chain stay; a move that
    // misses the box of them all meets none of them.
    const ShapeBounds& bounds = shape_bounds_of(body);
    if (move_misses(start, shape_move, bounds.centre_box, bounds.reach_box))
        return 0;
    const PolygonBounds* polygon_bounds = bounds.polygons.data();
    for (const GPolygon* polygon = body->polygons; polygon; polygon = polygon->next, ++polygon_bounds) {
        const Vector3& centre = polygon_bounds->centre;
        const int32_t radius = polygon_bounds->radius;
        if (move_misses(start, shape_move, centre, radius))
            continue;
        const Vector3 relative = {start.x - centre.x, start.y - centre.y, start.z - centre.z};
        Vector3 on_plane{};
        if (!polygon_hit(polygon, relative, &shape_move, radius, false, centre, &on_plane))
            continue;
        Vector3 turned = on_plane;
        Vector3 turned_normal = polygon->normal;
        if (element->matrix) {
            matrix_transform_vector(&on_plane, &turned, element->matrix);
            matrix_transform_vector(&polygon->normal, &turned_normal, element->matrix);
        }
        *point = to_world(element, turned);
        *normal = turned_normal;
        return 1;
    }
    return 0;
}

ViewElement* colldetc_world_hit(int32_t object, const Vector3* move, int32_t radius, Vector3* point, Vector3* normal)
{
    const world_instance* const mover = world_of(object);
    if (!mover)
        return nullptr;
    const int64_t from_viewer = octagonal_length(static_cast<int64_t>(mover->position.x) - view_viewer_position.x,
                                                 static_cast<int64_t>(mover->position.y) - view_viewer_position.y,
                                                 static_cast<int64_t>(mover->position.z) - view_viewer_position.z);
    const int64_t reach = std::min<int64_t>(radius + from_viewer + view_reach, WORLD_HIT_REACH_LIMIT);
    const int shift = std::clamp(view_range_shift, 0, 62);
    const int64_t last = std::min<int64_t>((reach >> shift) + 2, std::min(view_max_bucket, view_bucket_count));
    for (int64_t bucket = 1; bucket <= last; ++bucket) {
        ViewElement* const head = view_buckets[bucket];
        if (!head)
            continue;
        // The walk follows the ring; the bucket's member array only tells it what to ask for ahead.
        size_t count = 0;
        ViewElement* const* const members = view_bucket_members(static_cast<int32_t>(bucket), &count);
        size_t index = 0;
        ViewElement* element = head;
        do {
            prefetch_ahead(members, count, index++);
            if (!(element->flags & EF_NOT_PICKABLE)) {
                if (element->kind == E_POLY && hit_polygon_element(element, &mover->position, move, point, normal))
                    return element;
                if (element->kind == E_SHAPE && hit_shape_element(element, &mover->position, move, point, normal))
                    return element;
            }
            element = element->next;
        } while (element != head);
    }
    return nullptr;
}
