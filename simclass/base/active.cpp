// Combat units: class active and the target-sharing functions of the controllers.
#include "simclass/base/active.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/readdata.h"
#include "graphics/core/gfx.h"
#include "graphics/draw2d/draw2d.h"
#include "graphics/view/pick.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "math/fixmath.h"
#include "sim/ai/modeupd.h"
#include "sim/ai/steering.h"
#include "sim/backdrop/planets.h"
#include "sim/control/backchat.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "sim/screens/mapscr.h"
#include "sim/text/simfont.h"
#include "simclass/appendage/component.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/control/formation.h"
#include "simclass/munitions/projectile.h"

// Bytes run blue, green, red and a fourth. Readers index with team & 7, so the table needs its
// eight rows: a team of 9 takes row 1.
const uint8_t team_colour[8][4] = {
    {255, 255, 255, 255},  // none
    {255, 255, 255, 255},  // white
    {255, 0, 127, 255},    // purple
    {0, 120, 255, 255},    // orange
    {0, 255, 255, 255},    // yellow
    {0, 255, 0, 255},      // green
    {255, 127, 0, 255},    // azure
    {0, 0, 255, 255},      // red
};

namespace {
constexpr uint32_t RETHINK_NOW = 16;
// Added on each active_rethink call while the unit has no order, so an idle unit reaches the
// rethink limit sooner than its age alone would bring it there.
constexpr uint32_t RETHINK_STEP_WITHOUT_ORDER = 4;
// Missions in which a primary unit under fire makes the crew call out: defend mine, defend convoy.
constexpr int16_t MISSION_DEFEND_MINE = 1;
constexpr int16_t MISSION_DEFEND_CONVOY = 4;
constexpr int32_t CHATTER_PRIMARY_UNDER_ATTACK = 46;
constexpr uint32_t PRIMARY_CUE_INTERVAL_TICKS = 1000;
constexpr int32_t HARDPOINT_TURRET = 1;
// Brings the product of a weapon's lifetime and speed down to the coarse distances that fire_pair
// compares it with.
constexpr int REACH_SHIFT = 7;
// Weapon values by their number in the weapon table, counted from 1.
constexpr int WEAPON_SPEED = 8 - 1;
constexpr int WEAPON_LIFETIME = 9 - 1;
// nearest_target: coarse distance per score unit, the score to beat and the largest shift.
constexpr int64_t NEAREST_DISTANCE_UNIT = 800;
constexpr int64_t NEAREST_START_SCORE = 240000;
constexpr int32_t NEAREST_MAX_SHIFT = 32;
// is_tailing: the widest angle and the farthest distance.
constexpr int32_t TAILING_ANGLE = 10919;
constexpr int32_t TAILING_DISTANCE = 819199;
// Metres are units shifted right by this.
constexpr int MATRIX_SHIFT = 12;
constexpr int32_t DEGREE = 182;
// The diagnostic plan view: units per pixel and the middle of a 640 by 480 screen.
constexpr int32_t PLAN_SCALE = 50000;
constexpr int32_t PLAN_CENTRE_X = 320;
constexpr int32_t PLAN_CENTRE_Y = 240;
constexpr int32_t PLAN_WIDTH = 640;
constexpr int32_t PLAN_HEIGHT = 480;
constexpr int32_t HUD_FONT = 2;
constexpr size_t DEBUG_LINE_SIZE = 256;
constexpr uint8_t MARKER_YELLOW[4] = {0, 255, 255, 255};
constexpr int32_t MARKER_REACH = 4;

// Shared by the whole class: the parent for inherited calls, the message symbols, the time of the
// last call-out, and the unit that target_distance_compare measures from. That last one is nonzero
// only while assign_target sorts.
struct ActiveState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    Symbol* gate_out = nullptr;
    Symbol* request_orders = nullptr;
    Symbol* escort = nullptr;
    Symbol* get_weapon = nullptr;
    Symbol* get_type = nullptr;
    Symbol* align = nullptr;
    Symbol* fire = nullptr;
    Symbol* is_primary = nullptr;
    Symbol* get_orders = nullptr;
    Symbol* new_orders = nullptr;
    Symbol* lose_appendage = nullptr;
    Symbol* kill = nullptr;
    bool cued = false;            // a primary unit under fire has been called out
    uint32_t last_cue_ticks = 0;  // game_ticks of that call
    int32_t compare_child = 0;    // the unit whose targets are being sorted
};
ActiveState active;

// The lists hold object ids in their item pointers, not addresses. Such an item must not be
// dereferenced, and destroying a list leaves the objects themselves alone.
void* id_item(intptr_t id) { return reinterpret_cast<void*>(id); }
int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

// For these orders the argument is the address of a three-number position block owned by the unit.
// For the others it must not be freed, as with ORDER_DFND, where it is an object id.
bool order_owns_block(int32_t order)
{
    return order == ORDER_OWNED_POSITION || order == ORDER_MOVE || order == ORDER_OWNED_POSITION_2;
}
bool mode_owns_block(int32_t mode) { return mode == MODE_CRUI || mode == MODE_PTRL || mode == MODE_GMOV; }

void free_position(intptr_t block)
{
    // The size must match the allocation in active_new_position. A zero argument means there is no
    // block and is passed over.
    if (block)
        block_free(reinterpret_cast<void*>(block), 3 * sizeof(int32_t));
}

// Copies the ids out of a circular list whose head carries no item, so the walk starts at
// head->next and ends back at the head. Callers loop over the copy because the messages they send
// may change the list. No list gives an empty vector.
std::vector<int32_t> ids_of(const ListNode* list)
{
    std::vector<int32_t> ids;
    if (list)
        for (const ListNode* node = list->next; node != list; node = node->next)
            ids.push_back(item_id(node->item));
    return ids;
}

void position_of(const base_instance* b, int32_t out[3])
{
    out[0] = b->position.x;
    out[1] = b->position.y;
    out[2] = b->position.z;
}

// Aims the hardpoint at the target: the heading and pitch from it to the target, sent with align.
void align_hardpoint(int32_t hardpoint, const int32_t from[3], const int32_t to[3])
{
    int32_t angles[3] = {};
    heading_pitch_to(from, to, angles);
    // The message carries the address of a local array, which is valid only until this send
    // returns.
    send_message1(hardpoint, active.align, reinterpret_cast<intptr_t>(angles));
}

// One pair of fire: 1 when the hardpoint was sent fire.
bool fire_pair(const active_instance* unit, int32_t hardpoint, int32_t target)
{
    const base_instance* const mount = base_of(hardpoint);
    const base_instance* const aim = base_of(target);
    if (!mount || !aim || !hardpoint_ready(hardpoint))
        return false;
    const int32_t weapon = send_message0(hardpoint, active.get_weapon);
    // The answer is used as a table index next, so a hardpoint that gives no valid weapon number
    // ends the pair here.
    if (weapon < 0 || weapon >= WEAPON_COUNT)
        return false;
    const weapon_record& record = weapon_table[weapon];
    // Multiplied in 64 bits before the shift. A lifetime of 4000 and a speed of 3200 give
    // 12,800,000, which shifts down to a reach of 100,000.
    const int64_t reach =
        (static_cast<int64_t>(record.value[WEAPON_LIFETIME]) * record.value[WEAPON_SPEED]) >> REACH_SHIFT;
    Vector3 apart{};
    // Range is measured from the unit's own position, while the aim below is taken from the
    // hardpoint's.
    if (octagonal_distance_coarse(&unit->position, &aim->position, &apart) > reach)
        return false;
    int32_t from[3];
    int32_t to[3];
    position_of(mount, from);
    position_of(aim, to);
    // The rotating turret's turning mount is aimed as a turret is: its gun turns to the target.
    const int32_t mount_type = send_message0(hardpoint, active.get_type);
    // A mount that does not turn depends on the unit's flight direction. The velocity is turned by
    // the aim angles, and the angle between it and the original says how far off the target lies.
    // With a cone of 1000, 2500 holds fire, 1500 fires without aligning, and 900 aligns first and
    // then fires.
    if (mount_type != HARDPOINT_TURRET && mount_type != HARDPOINT_KIND_TURNING) {
        int32_t angles[3] = {};
        heading_pitch_to(from, to, angles);
        Matrix turn{};
        matrix_set_angles(&turn, angles);
        const Vector3 velocity = unit->velocity;
        Vector3 turned{};
        matrix_transform_vector(&velocity, &turned, &turn);
        const int32_t along[3] = {velocity.x, velocity.y, velocity.z};
        const int32_t across[3] = {turned.x, turned.y, turned.z};
        const int64_t angle = vec_angle_between(along, across);
        const int64_t cone = mode_upd_value(MODE_UPD_AIM_CONE);
        if (angle > 2 * cone)
            return false;
        if (angle < cone)
            send_message1(hardpoint, active.align, reinterpret_cast<intptr_t>(angles));
    } else {
        align_hardpoint(hardpoint, from, to);
    }
    send_message1(hardpoint, active.fire, target);
    // True means that fire was sent to the hardpoint, not that a shot hit.
    return true;
}

int32_t active_create(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // The parent's create makes the instance record.
    call_inherited0(active.parent, id);
    active_instance* const unit = active_of(id);
    if (!unit)
        return 0;
    // The target list exists from the start, while the hardpoint list stays null until
    // active_new_hardpoint first needs it.
    unit->targets = list_create();
    if (!unit->targets)
        stop("%s %d", __FILE__, __LINE__);
    return id;
}

int32_t active_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!active_of(id))
        return 0;
    call_inherited0(active.parent, id);
    // The age starts at the id instead of zero, so units reset together do not reach the age limit
    // of active_rethink in the same frame.
    active_of(id)->age = static_cast<uint32_t>(id);
    return id;
}

// Releases what the unit owns while its record can still be read, and calls the parent's destroy
// last. The lists go without their hardpoints or targets, since they hold ids.
int32_t active_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    active_instance* const unit = active_of(id);
    if (!unit)
        return 0;
    if (unit->hardpoints)
        list_destroy(unit->hardpoints);
    if (unit->targets)
        list_destroy(unit->targets);
    unit->hardpoints = unit->targets = nullptr;
    // The owned blocks of the order, the mode and the manoeuvre go with the unit.
    active_drop_order(unit);
    // These angles are a separate allocation that active_drop_order does not touch.
    if (unit->mode_angles)
        block_free(unit->mode_angles, 3 * sizeof(int32_t));
    unit->mode_angles = nullptr;
    return call_inherited0(active.parent, id);
}

// The battle area is a cube about the origin. A coordinate exactly at the limit still counts as
// inside, and one coordinate beyond it is enough to be outside.
bool outside_battle_area(const Vector3& p)
{
    const auto outside = [](int32_t v) { return v < -BATTLE_AREA_LIMIT || v > BATTLE_AREA_LIMIT; };
    return outside(p.x) || outside(p.y) || outside(p.z);
}

int32_t active_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!active_of(id))
        return 0;
    call_inherited0(active.parent, id);
    // Looked up after the parent's update, which may have ended the unit.
    active_instance* const unit = active_of(id);
    if (!unit)
        return 0;
    unit->age += frame_ms;
    // The player's ship is exempt, so leaving the area does not gate it out.
    if (id != player_ship_id && outside_battle_area(unit->position))
        send_message0(id, active.gate_out);
    return id;
}

// Gives each hardpoint one turn and deals the targets out in rotation. With four hardpoints and
// two targets, the first and third fire at the first target and the second and fourth at the
// other. With more targets than hardpoints, the later targets get no shot this time. The answer is
// 1 when at least one hardpoint was sent fire.
int32_t active_fire(int32_t id, intptr_t, intptr_t, intptr_t)
{
    active_instance* const unit = active_of(id);
    if (!unit)
        return 0;
    // A unit without hardpoints or targets has nothing to fire.
    if (!unit->hardpoints || !unit->targets || unit->targets->next == unit->targets)
        return 0;
    const uint16_t count = static_cast<uint16_t>(list_count(unit->hardpoints));
    if (count == 0)
        return 0;
    // Both lists are copied before the loop because firing sends messages that may alter them.
    const std::vector<int32_t> hardpoints = ids_of(unit->hardpoints);
    const std::vector<int32_t> targets = ids_of(unit->targets);
    int32_t fired = 0;
    for (uint16_t i = 0; i < count; ++i) {
        const int32_t hardpoint = hardpoints[i % hardpoints.size()];
        const int32_t target = targets[i % targets.size()];
        // Looked up on each turn, as an earlier shot may have ended the unit itself.
        active_instance* const shooter = active_of(id);
        if (!shooter)
            break;
        if (!object_instance(target)) {
            // A target that no longer exists costs this hardpoint its turn and pushes the unit
            // towards choosing again in active_rethink.
            ++shooter->rethink;
            continue;
        }
        if (fire_pair(shooter, hardpoint, target))
            fired = 1;
    }
    return fired;
}

int32_t active_hit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!active_of(id))
        return 0;
    const int16_t type = current_mission ? mission_field(current_mission, MR_TYPE) : 0;
    // The mission type is tested first, so is_primary is asked only in the two defence missions.
    // The flag lets the first call through whatever the clock says. After a call at tick 5000 the
    // next can come at 6001, and the wait is shared by every primary unit.
    if ((type == MISSION_DEFEND_MINE || type == MISSION_DEFEND_CONVOY) && send_message0(id, active.is_primary) &&
        (!active.cued || game_ticks - active.last_cue_ticks > PRIMARY_CUE_INTERVAL_TICKS)) {
        backchat_cue(CHATTER_PRIMARY_UNDER_ATTACK);
        active.cued = true;
        active.last_cue_ticks = game_ticks;
    }
    return id;
}

int32_t active_get_value(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const active_instance* const unit = active_of(id);
    return unit ? unit->value : 0;
}
int32_t active_get_team(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const active_instance* const unit = active_of(id);
    return unit ? unit->team : 0;
}
// Writes three coordinates to the caller's array. With no array the answer still tells whether the
// unit exists.
int32_t active_get_position(int32_t id, intptr_t out, intptr_t, intptr_t)
{
    const active_instance* const unit = active_of(id);
    if (!unit)
        return 0;
    if (out)
        position_of(unit, reinterpret_cast<int32_t*>(out));
    return id;
}
int32_t active_get_strength(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const active_instance* const unit = active_of(id);
    return unit ? unit->strength : 0;
}
int32_t active_get_type(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const active_instance* const unit = active_of(id);
    return unit ? unit->type_index : 0;
}
int32_t active_get_target(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const active_instance* const unit = active_of(id);
    return unit && unit->targets ? item_id(list_first(unit->targets)) : 0;
}

int32_t active_new_hardpoint(int32_t id, intptr_t hardpoint, intptr_t, intptr_t)
{
    active_instance* const unit = active_of(id);
    if (!unit)
        return 0;
    if (!unit->hardpoints)
        unit->hardpoints = list_create();
    if (!unit->hardpoints)
        stop("%s %d", __FILE__, __LINE__);
    // Pushed to the front, so the newest hardpoint is paired first when the unit fires.
    list_push_front(id_item(hardpoint), unit->hardpoints);
    return id;
}

// The parent's handling runs first for any appendage. What follows applies to components alone: a
// lost engine lowers the speed limit, and a lost linked component takes its partner with it.
int32_t active_lose_appendage(int32_t id, intptr_t appendage, intptr_t, intptr_t)
{
    if (!active_of(id))
        return 0;
    owobject_lose_appendage(id, appendage, 0, 0);
    int32_t kind = 0;
    int32_t value = 0;
    if (!component_details(static_cast<int32_t>(appendage), &kind, &value))
        return id;
    active_instance* const unit = active_of(id);
    if (kind == COMPONENT_ENGINE) {
        // A shot-off engine takes its speed away; no speed limit goes below standing still.
        const int64_t lowered = static_cast<int64_t>(unit->max_speed) - value;
        // With a top speed of 300, losing an engine worth 100 leaves 200, and losing one worth 400
        // leaves 0. The wanted speed is then brought down too, or the unit would go on asking for
        // more than it can do.
        unit->max_speed = lowered < 0 ? 0 : static_cast<int32_t>(lowered);
        if (unit->desired_speed > unit->max_speed)
            unit->desired_speed = static_cast<int16_t>(unit->max_speed);
    } else if (kind == COMPONENT_LINKED) {
        // Here the component's value is the id of the linked appendage. The unit is told of the
        // loss before the partner is killed, so that it has let go of it by then.
        send_message1(id, active.lose_appendage, value);
        send_message0(value, active.kill);
    }
    return id;
}

// Replaces the order and clears the mode. The old blocks are freed before the new argument is
// stored, so the argument must not be the block the old order or mode holds. For an order that
// owns a position, the unit takes over the block passed in.
int32_t active_new_orders(int32_t id, intptr_t order, intptr_t argument, intptr_t)
{
    active_instance* const unit = active_of(id);
    if (!unit)
        return 0;
    active_drop_order(unit);
    unit->order = static_cast<int32_t>(order);
    unit->order_arg = argument;
    // The argument of this order is the id of the object to defend, which is told who its escort
    // is.
    if (order == ORDER_DFND)
        send_message1(static_cast<int32_t>(argument), active.escort, id);
    // Looked up again after the escort message, which runs another object's code. The raised
    // counter hurries the next active_rethink.
    if (active_instance* const same = active_of(id))
        same->rethink = RETHINK_NOW;
    return id;
}

// Answers the order and writes its argument at full pointer width, so the caller must supply an
// intptr_t and not a 32-bit number. A position block handed out this way still belongs to the unit
// and may be freed with its order.
int32_t active_get_orders(int32_t id, intptr_t out, intptr_t, intptr_t)
{
    const active_instance* const unit = active_of(id);
    if (!unit)
        return 0;
    if (out)
        *reinterpret_cast<intptr_t*>(out) = unit->order_arg;
    return unit->order;
}

int32_t active_set_primary(int32_t id, intptr_t, intptr_t, intptr_t)
{
    active_instance* const unit = active_of(id);
    if (!unit)
        return 0;
    unit->primary = 1;
    return id;
}
int32_t active_is_primary(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const active_instance* const unit = active_of(id);
    return unit ? unit->primary : 0;
}

// The vector into the axes of a matrix (the transpose applied), in 64 bits.
Vector3 into_axes(const Vector3& v, const Matrix& m)
{
    const auto row = [&](int r) {
        // Each component is the vector's dot product with one row. A vector of {100, 0, 0} and a
        // row of {4096, 0, 0} give 409,600, which shifts down to 100.
        return static_cast<int32_t>((static_cast<int64_t>(v.x) * m.m[r][0] + static_cast<int64_t>(v.y) * m.m[r][1] +
                                     static_cast<int64_t>(v.z) * m.m[r][2]) >>
                                    MATRIX_SHIFT);
    };
    return {row(0), row(1), row(2)};
}

// The vector turned by a matrix (out of its axes into the world's), in 64 bits.
Vector3 out_of_axes(const Vector3& v, const Matrix& m)
{
    // Works down the columns where into_axes works along the rows, so for a matrix of pure
    // rotation the two undo each other, apart from rounding.
    const auto column = [&](int c) {
        return static_cast<int32_t>((static_cast<int64_t>(v.x) * m.m[0][c] + static_cast<int64_t>(v.y) * m.m[1][c] +
                                     static_cast<int64_t>(v.z) * m.m[2][c]) >>
                                    MATRIX_SHIFT);
    };
    return {column(0), column(1), column(2)};
}

// Sets the position that active_draw_map and the player's arrow work from, so it has to run before
// them. With map_plane set, or with no player ship, it is the world position in metres. Otherwise
// it is relative to the player and turned into the ship's axes.
int32_t active_init_map(int32_t id, intptr_t, intptr_t, intptr_t)
{
    active_instance* const unit = active_of(id);
    if (!unit)
        return 0;
    const Vector3 metres{unit->position.x >> METRE_SHIFT, unit->position.y >> METRE_SHIFT,
                         unit->position.z >> METRE_SHIFT};
    const mobile_instance* const player = mobile_of(player_ship_id);
    if (map_plane || !player) {
        unit->map_position = metres;
        return id;
    }
    // Both positions are brought to metres before subtracting, which keeps the differences small.
    const Vector3 relative{metres.x - (player->position.x >> METRE_SHIFT),
                           metres.y - (player->position.y >> METRE_SHIFT),
                           metres.z - (player->position.z >> METRE_SHIFT)};
    unit->map_position = into_axes(relative, player->matrix ? *player->matrix : player->orientation);
    return id;
}

uint32_t colour_word(const uint8_t* colour)
{
    // The first byte goes lowest: the orange row {0, 120, 255, 255} becomes 0xffff7800.
    return colour[0] | static_cast<uint32_t>(colour[1]) << 8 | static_cast<uint32_t>(colour[2]) << 16 |
           static_cast<uint32_t>(colour[3]) << 24;
}

void line_3d(const Vector3& from, const Vector3& to, uint32_t colour) { draw_line_3d(&from, &to, 0, &colour, &colour); }

// The player's arrow: five lines around the map position, turned by the ship's matrix in the
// fixed mode.
void draw_player_arrow(const active_instance* unit, uint32_t colour)
{
    // The sizes follow the map distance, which is negative here. At -1000, t is 800 and u is 300:
    // the lines start at z 400, one runs back to z -400 as the shaft, and four run to z 300, 114
    // to either side and above and below, as the head.
    const int32_t d = map_distance;
    const int32_t t = -8 * d / 10;
    const int32_t u = t / 2 + 8 * d / 80;
    const Vector3 tail{0, 0, t / 2};
    const Vector3 points[5] = {
        {0, 0, 8 * d / 20}, {t / 7, 0, u}, {8 * d / 70, 0, u}, {0, t / 7, u}, {0, 8 * d / 70, u},
    };
    const Matrix& m = unit->matrix ? *unit->matrix : unit->orientation;
    const auto place = [&](const Vector3& p) {
        // With map_plane set the map keeps the world's axes, so the arrow must be turned to show
        // the ship's heading. Otherwise the map is already in the ship's axes and the arrow stays
        // straight.
        const Vector3 turned = map_plane ? out_of_axes(p, m) : p;
        return Vector3{unit->map_position.x + turned.x, unit->map_position.y + turned.y,
                       unit->map_position.z + turned.z};
    };
    const Vector3 start = place(tail);
    for (const Vector3& point : points)
        line_3d(start, place(point), colour);
}

int32_t active_draw_map(int32_t id, intptr_t, intptr_t, intptr_t)
{
    active_instance* const unit = active_of(id);
    if (!unit)
        return 0;
    // Cleared before the tests, so that each early return leaves the unit off the map for
    // active_map_marker and active_is_on_map.
    unit->on_map = 0;
    // A map distance of -1000 gives a reach of 2400 metres either way in x and z. Height is not
    // tested.
    const int64_t reach = -24 * static_cast<int64_t>(map_distance) / 10;
    if (std::llabs(unit->map_position.x) >= reach || std::llabs(unit->map_position.z) >= reach)
        return id;
    const uint8_t* const colour = team_colour[unit->team & 7];
    const uint32_t word = colour_word(colour);
    const bool player = id == player_ship_id;
    // A line from the unit to the plane at height zero shows how far above or below it lies. The
    // player's ship goes without one when map_plane is set.
    if (!(player && map_plane))
        line_3d(unit->map_position, {unit->map_position.x, 0, unit->map_position.z}, word);
    if (player)
        draw_player_arrow(unit, word);
    const Vector3 offset{unit->map_position.x - view_viewer_position.x, unit->map_position.y - view_viewer_position.y,
                         unit->map_position.z - view_viewer_position.z};
    const Vector3 view = into_axes(offset, view_viewer_matrix);
    // A zoom of at least 1 keeps the division below defined.
    const int32_t focal = view_zoom_256 > 0 ? view_zoom_256 : 1;
    // Perspective by whole numbers: a depth of 1024 at zoom 256 gives 4, so a point 200 to the
    // side lands 50 pixels from the centre. A depth smaller than the zoom gives 0, which must be
    // turned away before it divides.
    const int32_t h = view.z / focal;
    if (view.z <= gfx_near_limit || h <= 0)
        return id;
    const int32_t x = view_centre.x + view.x / h;
    // Subtracted because screen rows count downwards while the view's y points up.
    const int32_t y = view_centre.y - view.y / h;
    const int64_t width = gfx_screen.width;
    const int64_t height = gfx_screen.height;
    // The map's window is given for a 640 by 480 screen and scaled with rounding. At width 640 it
    // takes columns 80 to 559, and at width 1280 columns 160 to 1119.
    if (x < (80 * width + 320) / 640 || x >= (560 * width + 320) / 640 || y < 0 || y >= (480 * height + 240) / 480)
        return id;
    // Set once the point is known to be inside the window, together with the place that
    // active_map_marker reads. The marker therefore needs active_draw_map to have run first.
    unit->on_map = 1;
    unit->map_screen_x = x;
    unit->map_screen_y = y;
    draw_rect(x - 1, y - 1, x + 1, y + 1, colour);
    return id;
}

int32_t active_map_marker(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const active_instance* const unit = active_of(id);
    if (!unit || !unit->on_map)
        return 0;
    const int32_t x = unit->map_screen_x;
    const int32_t y = unit->map_screen_y;
    // Draws a broken square about the unit, open at the middle of each side. At x 100 a row is
    // drawn from 96 to 99 and from 101 to 104.
    for (const int32_t row : {y - MARKER_REACH, y + MARKER_REACH}) {
        draw_hline(x - MARKER_REACH, x - 1, row, MARKER_YELLOW);
        draw_hline(x + 1, x + MARKER_REACH, row, MARKER_YELLOW);
    }
    for (const int32_t column : {x - MARKER_REACH, x + MARKER_REACH}) {
        draw_vline(y - MARKER_REACH, y - 1, column, MARKER_YELLOW);
        draw_vline(y + 1, y + MARKER_REACH, column, MARKER_YELLOW);
    }
    return id;
}

int32_t active_is_on_map(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const active_instance* const unit = active_of(id);
    return unit ? unit->on_map : 0;
}

void append(std::string& line, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append(std::string& line, const char* format, ...)
{
    char part[DEBUG_LINE_SIZE];
    va_list arguments;
    va_start(arguments, format);
    // One part is cut to 255 characters, while the line it is added to can grow without that
    // limit.
    std::vsnprintf(part, sizeof part, format, arguments);
    va_end(arguments);
    line += part;
}

const int32_t* block_of(intptr_t argument) { return reinterpret_cast<const int32_t*>(argument); }

void append_order(std::string& line, int32_t id, const active_instance* unit)
{
    const auto argument = static_cast<long>(unit->order_arg);
    switch (unit->order) {
    case 0: append(line, "%d : NO ORDERS", id); break;
    case ORDER_MOVE: {
        const int32_t* const p = block_of(unit->order_arg);
        // An order can stand without a block, and question marks are printed in place of reading
        // through null.
        if (p)
            append(line, "%d : MOVE -> [%d %d %d]", id, p[0] >> METRE_SHIFT, p[1] >> METRE_SHIFT, p[2] >> METRE_SHIFT);
        else
            append(line, "%d : MOVE -> [? ? ?]", id);
        break;
    }
    case ORDER_DFND: append(line, "%d : DFND %ld", id, argument); break;
    case ORDER_INT: append(line, "%d : INT %ld", id, argument); break;
    case ORDER_ENG: append(line, "%d : ENG %ld", id, argument); break;
    case ORDER_CAPT: append(line, "%d : CAPT %ld", id, argument); break;
    case ORDER_UNLOAD: append(line, "%d : UNLOAD", id); break;
    case ORDER_HOLD: append(line, "%d : HOLD", id); break;
    default: append(line, "%d : weird orders %d", id, unit->order); break;
    }
}

void append_mode(std::string& line, const active_instance* unit)
{
    const auto argument = static_cast<long>(unit->mode_arg);
    switch (unit->ai_mode) {
    case 0: line += " NO MODE"; break;
    case 1: append(line, " FTR %ld", argument); break;
    case MODE_CRUI: {
        const int32_t* const p = block_of(unit->mode_arg);
        if (p)
            append(line, " CRUI [%d %d %d]", p[0] >> METRE_SHIFT, p[1] >> METRE_SHIFT, p[2] >> METRE_SHIFT);
        else
            line += " CRUI [? ? ?]";
        break;
    }
    case 3: line += " ESC"; break;
    case 4:
        // The argument is printed as a number, and the angles come from their own block, which may
        // be absent. Dividing by 182 gives whole degrees: 16384 prints as 90.
        if (unit->mode_angles)
            append(line, " EVA %ld [%d %d %d]", argument, unit->mode_angles[0] / DEGREE, unit->mode_angles[1] / DEGREE,
                   unit->mode_angles[2] / DEGREE);
        else
            append(line, " EVA %ld [? ? ?]", argument);
        break;
    case 5: line += " HOLD"; break;
    case MODE_PTRL: line += " PTRL"; break;
    case 7: append(line, " ESCT %ld", argument); break;
    case 8: append(line, " INT %ld", argument); break;
    case 9: line += " UNLOAD"; break;
    case 10: append(line, " CAPT %ld", argument); break;
    case MODE_GMOV: line += " gMOV"; break;
    case 15: append(line, " gINT %ld", argument); break;
    case 16: line += " gPAR"; break;
    case 17: line += " gFIR"; break;
    default: append(line, " weird mode %d", unit->ai_mode); break;
    }
}

int32_t active_ai_debug(int32_t id, intptr_t x, intptr_t y, intptr_t)
{
    const active_instance* const unit = active_of(id);
    if (!unit)
        return 0;
    char line[DEBUG_LINE_SIZE];
    // The text is cut to fit the line, so a unit with many targets shows the first of them.
    active_debug_text(id, line, sizeof line);
    simfont_draw_text(line, static_cast<int32_t>(x), static_cast<int32_t>(y), HUD_FONT, team_colour[unit->team & 7]);
    return id;
}

int32_t active_draw_2d(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const active_instance* const unit = active_of(id);
    if (!unit)
        return 0;
    // A unit at x 1,000,000 is 20 pixels right of the middle, at column 340. The z term is negated
    // so that a larger z lies higher on the screen.
    const int32_t column = unit->position.x / PLAN_SCALE + PLAN_CENTRE_X;
    const int32_t row = -(unit->position.z / PLAN_SCALE) + PLAN_CENTRE_Y;
    if (column >= 0 && column < PLAN_WIDTH && row >= 0 && row < PLAN_HEIGHT) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", id);
        simfont_draw_text(text, column, row, HUD_FONT, team_colour[unit->team & 7]);
    }
    return id;
}

int32_t distance_between(const base_instance* a, const base_instance* b)
{
    Vector3 apart{};
    return octagonal_distance(&a->position, &b->position, &apart);
}

// The number of siblings that hold the order against the target.
int32_t attackers_of(int32_t target, const std::vector<int32_t>& siblings, int32_t order)
{
    int32_t count = 0;
    for (const int32_t sibling : siblings) {
        // Starts at zero for each sibling, so one that writes no argument cannot be counted by the
        // previous one's.
        intptr_t argument = 0;
        if (send_message1(sibling, active.get_orders, reinterpret_cast<intptr_t>(&argument)) == order &&
            argument == target)
            ++count;
    }
    return count;
}
}  // namespace

// The cast does not check the class, so the id must be that of an active unit or of no live
// object.
active_instance* active_of(int32_t id) { return static_cast<active_instance*>(object_instance(id)); }

void active_debug_text(int32_t id, char* out, size_t size)
{
    const active_instance* const unit = active_of(id);
    if (!out || size == 0)
        return;
    // Emptied before the unit is tested, so the caller gets a valid string even for a unit that is
    // gone.
    out[0] = '\0';
    if (!unit)
        return;
    std::string line;
    append_order(line, id, unit);
    append_mode(line, unit);
    line += " TGT:";
    for (const int32_t target : ids_of(unit->targets))
        append(line, " %d", target);
    std::snprintf(out, size, "%s", line.c_str());
}

class_record* active_class() { return active.klass; }

// Lists the blocks to free, with the order's first and the mode's last. A block that both share is
// listed once, which keeps it from being freed twice. A move order and a cruise mode on the same
// block give one entry; on different blocks they give two.
ActiveOwnedBlocks active_owned_blocks(int32_t order, intptr_t order_arg, int32_t mode, intptr_t mode_arg)
{
    ActiveOwnedBlocks owned{};
    const bool order_block = order_owns_block(order) && order_arg != 0;
    if (order_block)
        owned.block[owned.count++] = order_arg;
    if (mode_owns_block(mode) && mode_arg != 0 && !(order_block && mode_arg == order_arg))
        owned.block[owned.count++] = mode_arg;
    return owned;
}

void active_drop_order(active_instance* unit)
{
    if (!unit)
        return;
    // The owned blocks are worked out before the fields are cleared, because order and mode decide
    // whether an argument is a block at all.
    const ActiveOwnedBlocks owned = active_owned_blocks(unit->order, unit->order_arg, unit->ai_mode, unit->mode_arg);
    for (int32_t i = 0; i < owned.count; ++i)
        free_position(owned.block[i]);
    unit->order = 0;
    unit->order_arg = 0;
    unit->ai_mode = 0;
    unit->mode_arg = 0;
}

void active_set_mode(active_instance* unit, int32_t mode, intptr_t argument)
{
    if (!unit)
        return;
    // Only the mode's own block goes: the order keeps a block the mode shared with it.
    const ActiveOwnedBlocks with_mode =
        active_owned_blocks(unit->order, unit->order_arg, unit->ai_mode, unit->mode_arg);
    const ActiveOwnedBlocks order_only = active_owned_blocks(unit->order, unit->order_arg, 0, 0);
    // A higher count means that the mode has a block of its own, and it is the last entry. With
    // order block A and mode block B, B is freed; when the mode also uses A, both counts are 1 and
    // nothing is. A new argument equal to the old block keeps it alive for the new mode.
    if (with_mode.count > order_only.count && with_mode.block[with_mode.count - 1] != argument)
        free_position(with_mode.block[with_mode.count - 1]);
    unit->ai_mode = mode;
    unit->mode_arg = argument;
}

// The caller owns the block until it becomes the argument of an order or mode that owns positions;
// the unit then frees it. Running out of memory stops the program, so the answer is not null.
int32_t* active_new_position(int32_t x, int32_t y, int32_t z)
{
    auto* const block = static_cast<int32_t*>(block_alloc(3 * sizeof(int32_t)));
    if (!block)
        stop("%s - can't block_alloc struct at line %d", __FILE__, __LINE__);
    block[0] = x;
    block[1] = y;
    block[2] = z;
    return block;
}

// Lets a unit decide again when its counter or its age has passed the limit, and answers 1 when it
// did. The counter is raised by missing orders, dead targets and new orders, and the age by
// active_update.
int32_t active_rethink(int32_t id, void (*decide)(int32_t id))
{
    active_instance* unit = active_of(id);
    if (!unit)
        return 0;
    if (unit->order == 0)
        unit->rethink += RETHINK_STEP_WITHOUT_ORDER;
    if (unit->rethink <= ACTIVE_RETHINK_LIMIT && unit->age <= ACTIVE_RETHINK_AGE)
        return 0;
    // Orders are requested before decide runs, so that an order given in reply can already be
    // acted on.
    if (unit->order == 0)
        send_message1(unit->parent, active.request_orders, id);
    if (decide)
        decide(id);
    // Both calls above can end the unit, so it is looked up again. Clearing the counter here also
    // removes what a new order added during this call.
    unit = active_of(id);
    if (unit) {
        unit->rethink = 0;
        unit->age = 0;
    }
    return 1;
}

// Orders the child against a near target that few siblings already attack. It sorts the targets by
// distance and counts the siblings holding the same order against each. With no targets nothing is
// sent and the child keeps its present order.
void assign_target(int32_t child, ListNode* targets, ListNode* siblings, int32_t order)
{
    std::vector<int32_t> sorted = ids_of(targets);
    if (sorted.empty())
        return;
    if (sorted.size() > 1) {
        // Insertion sort, nearest first: the comparison answers at random on a tie, which a library
        // sort may not be given.
        active.compare_child = child;
        for (size_t i = 1; i < sorted.size(); ++i)
            for (size_t j = i; j > 0 && target_distance_compare(sorted[j], sorted[j - 1]) == 1; --j)
                std::swap(sorted[j], sorted[j - 1]);
        active.compare_child = 0;
    }
    // The farthest target is the choice when nothing nearer qualifies, and with a single target it
    // is that one.
    size_t chosen = sorted.size() - 1;
    if (sorted.size() > 1) {
        const std::vector<int32_t> brothers = ids_of(siblings);
        std::vector<int32_t> counts;
        for (const int32_t target : sorted)
            counts.push_back(attackers_of(target, brothers, order));
        // Takes the nearest target that has no more attackers than the next one out. Counts of 2,
        // 1, 1 choose the second; counts of 3, 2, 1 fall through to the last.
        for (size_t i = 0; i + 1 < sorted.size(); ++i)
            if (counts[i] <= counts[i + 1]) {
                chosen = i;
                break;
            }
    }
    send_message2(child, active.new_orders, order, sorted[chosen]);
}

// Picks the target with the lowest score of distance and attackers. At 8000 with two attackers a
// target scores 10 shifted to 40, and loses to one at 24,000 with none, which scores 30. Equal
// scores keep the earlier target. When none scores below the starting value, the order is still
// sent, with target 0.
void nearest_target(int32_t child, ListNode* targets, int32_t order)
{
    const base_instance* const from = base_of(child);
    int64_t best = NEAREST_START_SCORE;
    int32_t best_target = 0;
    for (const int32_t target : ids_of(targets)) {
        const base_instance* const to = base_of(target);
        if (!from || !to)
            continue;
        Vector3 apart{};
        const int64_t units = octagonal_distance_coarse(&from->position, &to->position, &apart) / NEAREST_DISTANCE_UNIT;
        const int32_t attackers = formation_attacker_count(target);
        // Each attacker doubles the score; so many attackers that the score leaves 64 bits never win.
        const int64_t score = attackers >= NEAREST_MAX_SHIFT ? (units ? INT64_MAX : 0) : units << attackers;
        if (score < best) {
            best = score;
            best_target = target;
        }
    }
    send_message2(child, active.new_orders, order, best_target);
}

// Answers 1 when the first target is nearer to compare_child and should move ahead. When one of
// the three objects is gone it answers 0, which leaves the pair as it stands. It has meaning only
// after assign_target has set compare_child.
int32_t target_distance_compare(int32_t a, int32_t b)
{
    const base_instance* const child = base_of(active.compare_child);
    const base_instance* const first = base_of(a);
    const base_instance* const second = base_of(b);
    if (!child || !first || !second)
        return 0;
    const int32_t da = distance_between(child, first);
    const int32_t db = distance_between(child, second);
    if (da == db)
        return random_in_range(0, 1);
    return da < db ? 1 : 0;
}

int32_t is_tailing(int32_t a, int32_t b)
{
    const mobile_instance* const behind = mobile_of(a);
    const mobile_instance* const ahead = mobile_of(b);
    if (!behind || !ahead)
        return 0;
    const int32_t d[3] = {static_cast<int32_t>(static_cast<int64_t>(ahead->position.x) - behind->position.x),
                          static_cast<int32_t>(static_cast<int64_t>(ahead->position.y) - behind->position.y),
                          static_cast<int32_t>(static_cast<int64_t>(ahead->position.z) - behind->position.z)};
    const int32_t own[3] = {behind->velocity.x, behind->velocity.y, behind->velocity.z};
    const int32_t other[3] = {ahead->velocity.x, ahead->velocity.y, ahead->velocity.z};
    // Three things must hold: a flies towards b, b flies much the same way as a, and b is near
    // enough. At 182 units to a degree the angle allowed is just under 60 degrees, so a head-on
    // pass does not count.
    return vec_angle_between(d, own) <= TAILING_ANGLE && vec_angle_between(other, own) <= TAILING_ANGLE &&
                   fast_distance(d) <= TAILING_DISTANCE
               ? 1
               : 0;
}

int32_t shooter_of(int32_t id) { return projectile_owner(id); }

int32_t fast_distance(const int32_t v[3])
{
    const int64_t length = octagonal_length(v[0], v[1], v[2]);
    // The length is worked out in 64 bits and held at the 32-bit maximum, so a very distant pair
    // still compares as far apart instead of wrapping to a small or negative number.
    return length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
}

// Needs owobject to be declared first, and must itself run before a unit is made, since the
// methods send with the symbols looked up at the end.
void active_declare_class()
{
    class_record* const parent = find_class("owobject");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "active", sizeof(active_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    active.klass = klass;
    active.parent = parent;
    declare_method(klass, "create", 1, active_create);
    declare_method(klass, "reset", 1, active_reset);
    declare_method(klass, "destroy", 1, active_destroy);
    declare_method(klass, "update", 1, active_update);
    declare_method(klass, "fire", 2, active_fire);
    declare_method(klass, "hit", 3, active_hit);
    declare_method(klass, "get_value", 1, active_get_value);
    declare_method(klass, "get_team", 1, active_get_team);
    declare_method(klass, "get_position", 2, active_get_position);
    declare_method(klass, "get_strength", 1, active_get_strength);
    declare_method(klass, "get_type", 1, active_get_type);
    declare_method(klass, "get_target", 1, active_get_target);
    declare_method(klass, "new_hardpoint", 2, active_new_hardpoint);
    declare_method(klass, "lose_appendage", 2, active_lose_appendage);
    declare_method(klass, "new_orders", 3, active_new_orders);
    declare_method(klass, "get_orders", 2, active_get_orders);
    declare_method(klass, "set_primary", 1, active_set_primary);
    declare_method(klass, "is_primary", 1, active_is_primary);
    declare_method(klass, "active_object", 1, answer_one);
    declare_method(klass, "init_map", 1, active_init_map);
    declare_method(klass, "draw_map", 1, active_draw_map);
    declare_method(klass, "map_marker", 1, active_map_marker);
    declare_method(klass, "is_on_map", 1, active_is_on_map);
    declare_method(klass, "AI_debug", 3, active_ai_debug);
    declare_method(klass, "draw_2d", 1, active_draw_2d);
    active.gate_out = getsym("gate_out");
    active.request_orders = getsym("request_orders");
    active.escort = getsym("escort");
    active.get_weapon = getsym("get_weapon");
    active.get_type = getsym("get_type");
    active.align = getsym("align");
    active.fire = getsym("fire");
    active.is_primary = getsym("is_primary");
    active.get_orders = getsym("get_orders");
    active.new_orders = getsym("new_orders");
    active.lose_appendage = getsym("lose_appendage");
    active.kill = getsym("kill");
}

// Forgets the last call-out and the sorting unit but keeps the class and its symbols, so the class
// need not be declared again.
void active_reset_for_tests()
{
    active.cued = false;
    active.last_cue_ticks = 0;
    active.compare_child = 0;
}
