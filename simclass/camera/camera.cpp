// Named cameras: class camera, its six kinds of motion, the camera list, the HUD hand-off and the
// first-flight fade.
#include "simclass/camera/camera.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "sim/backdrop/planets.h"
#include "sim/control/fltcont.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/ground/owground.h"
#include "sim/hud/draw2d.h"
#include "simclass/base/active.h"
#include "simclass/base/owmobile.h"

namespace {
// Where an out-of-memory stop reports the offset and the angle blocks.
constexpr const char* block_stop_source = "Camera";
// The numbers make_block reports when memory runs out, telling an offset block from an angles
// block.
constexpr int offset_block_line = 470;
constexpr int angles_block_line = 478;
// Allocation and release must name the same size, so both use this one.
constexpr size_t block_size = 3 * sizeof(int32_t);

// The television camera's cell is 6 radii with a lead of 3; it rises 10 m while the ground hides its
// target, at most 100 times in one update.
constexpr int32_t jump_step_radii = 6;
constexpr int32_t jump_lead_radii = 3;
// 10 m at 1024 units to the metre.
constexpr int32_t leapfrog_rise = 10240;
constexpr int leapfrog_rise_limit = 100;

// The boarding run starts within 50 m (400 in coarse units of 1/8 m); its acceleration comes from
// the ship's speed against a 50 m approach.
constexpr int32_t boarding_start_distance = 400;
constexpr int64_t boarding_speed_scale = 3072;
// 50 m at 1024 units to the metre, set against the scaled ship speed when the run's acceleration
// is worked out.
constexpr int32_t boarding_approach_depth = -51200;
constexpr int32_t boarding_accel_divisor = 50;
// Coarse units to a metre: the reach is the ship's clearance in metres times this.
constexpr int32_t boarding_reach_factor = 8;
// Ground clearance of the player's ship types 0 to 4, metres.
constexpr int32_t ship_clearance_m[] = {8, 10, 13, 16, 18};

constexpr uint32_t feature_translucent_fills = 0x800;
constexpr int32_t fade_span_mode = 1;
constexpr int32_t opaque_span_mode = 0;
constexpr uint32_t fade_ms_per_level = 4;

// Reset as a whole by camera_declare_class. A camera joins the list in new_camera and leaves it in
// death or destroy.
struct CameraState {
    class_record* klass = nullptr;
    ListNode* cameras = nullptr;  // every camera's id, newest first
    int32_t boarding_camera = 0;
    Symbol* is_camera = nullptr;
    Symbol* toggle_hud = nullptr;
    Symbol* kill = nullptr;
};
CameraState cams;
// Kept outside CameraState so that declaring the class again does not restart the fade.
int32_t fade_level = CAMERA_FADE_START;

void* id_item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }
int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

int32_t clamp32(int64_t value)
{
    return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : value);
}

int32_t* make_block(const int32_t values[3], int line)
{
    // Three zeros are stored as no block at all, and vector_of reads a null block back as zeros. A
    // block that is made belongs to the camera until free_block.
    if (!values || (values[0] == 0 && values[1] == 0 && values[2] == 0))
        return nullptr;
    auto* const block = static_cast<int32_t*>(block_alloc(block_size));
    if (!block)
        stop("%s - can't block_alloc struct at line %d", block_stop_source, line);
    std::memcpy(block, values, block_size);
    return block;
}

void free_block(int32_t*& block)
{
    if (block)
        block_free(block, block_size);
    // Cleared through the reference, so freeing twice does nothing the second time.
    block = nullptr;
}

Vector3 vector_of(const int32_t* block) { return block ? Vector3{block[0], block[1], block[2]} : Vector3{0, 0, 0}; }

Vector3 sum(const Vector3& a, const Vector3& b)
{
    // Added in 64 bits and clamped, so a place at the edge of the range stays there instead of
    // wrapping to the other side.
    return {clamp32(int64_t{a.x} + b.x), clamp32(int64_t{a.y} + b.y), clamp32(int64_t{a.z} + b.z)};
}

// A matrix set on the object goes before its own orientation.
const Matrix& orientation_of(const world_instance* w) { return w->matrix ? *w->matrix : w->orientation; }

// The ground clearance of the campaign's player ship type, metres.
int32_t ship_clearance()
{
    const int16_t type = campaign_read_i16(CS_PLAYER_SHIP_TYPE);
    const int count = static_cast<int>(sizeof ship_clearance_m / sizeof ship_clearance_m[0]);
    // A type outside the table takes the clearance of type 0.
    return ship_clearance_m[type >= 0 && type < count ? type : 0];
}

// The camera turns to the heading and pitch toward the target and keeps them in its rotation rates.
void look_at(camera_instance* c, const base_instance* target)
{
    const int32_t from[3] = {c->position.x, c->position.y, c->position.z};
    const int32_t to[3] = {target->position.x, target->position.y, target->position.z};
    int32_t angles[3] = {};
    heading_pitch_to(from, to, angles);
    c->rotation_rates.x = angles[0];
    c->rotation_rates.y = angles[1];
    // The matrix is set from the angles alone, so the camera's earlier turn is lost. Callers that
    // move the camera must do so before this call.
    matrix_set_angles(c->matrix, angles);
}

// The camera stands at its offset in the parent's own axes, and only its view is turned by its
// angles: a camera set beside the ship and turned towards it looks at the ship.
int32_t ride(int32_t id, camera_instance* c)
{
    const world_instance* const parent = world_of(c->parent);
    if (!parent)
        return 0;
    Matrix carried = orientation_of(parent);
    // Without its translation the matrix merely turns the offset; the parent's position is added
    // separately with clamping.
    carried.tx = carried.ty = carried.tz = 0;
    const Vector3 offset = vector_of(c->offset);
    Vector3 moved{};
    matrix_transform_vector(&offset, &moved, &carried);
    world_set_position(c, sum(parent->position, moved));
    // Applied after the offset has been turned. Done earlier, the angles would swing the camera's
    // place around the parent as well as its view.
    if (c->angles)
        matrix_rotate_angles(&carried, c->angles);
    *c->matrix = carried;
    return id;
}

int32_t track(int32_t id, camera_instance* c)
{
    const base_instance* const target = base_of(c->target);
    if (!target)
        return 0;
    // The camera stays where it is and just turns.
    look_at(c, target);
    return id;
}

int32_t ride_and_track(int32_t id, camera_instance* c)
{
    const world_instance* const parent = world_of(c->parent);
    const base_instance* const target = base_of(c->target);
    if (!parent || !target)
        return 0;
    const Vector3 offset = vector_of(c->offset);
    Vector3 moved{};
    // The offset is turned by the camera's own matrix, as the last look_at or the placing left it,
    // not by the parent's. The camera therefore keeps its place relative to its line of sight, one
    // update behind.
    matrix_transform_vector(&offset, &moved, c->matrix);
    world_set_position(c, sum(parent->position, moved));
    look_at(c, target);
    return id;
}

// While the ground hides the target the camera climbs, a bounded number of times.
void rise_into_sight(camera_instance* c, const base_instance* target)
{
    // Without a surface there is no ground to hide the target.
    if (!surface_mission)
        return;
    // Sight is tested before each rise, so a camera that sees its target does not climb. The limit
    // ends the loop after 100 rises, 1000 m, if the target stays hidden.
    for (int rises = 0; rises < leapfrog_rise_limit && !owground_line_of_sight(&c->position, &target->position);
         ++rises)
        world_position_edit(c)->y = clamp32(int64_t{c->position.y} + leapfrog_rise);
}

int32_t leapfrog(int32_t id, camera_instance* c)
{
    const base_instance* const target = base_of(c->target);
    if (!target)
        return 0;
    // Each axis jumps by itself, so the camera can move along one and stand still along the
    // others.
    world_set_position(c, {camera_leapfrog_axis(c->position.x, target->position.x, c->jump_step, c->jump_lead),
                           camera_leapfrog_axis(c->position.y, target->position.y, c->jump_step, c->jump_lead),
                           camera_leapfrog_axis(c->position.z, target->position.z, c->jump_step, c->jump_lead)});
    // Before look_at, since the climb changes the pitch to the target.
    rise_into_sight(c, target);
    look_at(c, target);
    return id;
}

// The camera has reached the ship: the pilot takes over in the cockpit and the camera goes.
void finish_boarding(int32_t id)
{
    flight_control_on = 1;
    // The view passes to the cockpit before the kill, so that the viewer is not left on a camera
    // that is going.
    send_message1(viewer_object_id, sim_selector(SEL_SET_VIEWER), cockpit_camera_id);
    send_message0(id, cams.kill);
}

void accelerate_boarding_run(camera_instance* c)
{
    // Rounded to the nearest: an acceleration of 2000 over a 16 ms frame gives 32500 / 1000 = 32.
    // The speed grows by at least 1 a frame, so very short frames still add to it.
    const int64_t gain = (int64_t{c->approach_accel} * frame_ms + 500) / 1000;
    c->speed = clamp32(int64_t{c->speed} + (gain > 1 ? gain : 1));
    // Speed counts hundredths of a unit per millisecond: 5000 gives 50 units per ms, or 1000 units
    // in a 20 ms frame. Forward is the camera's z axis.
    const Vector3 ahead{0, 0, clamp32((int64_t{c->speed} + 50) / 100)};
    // board calls look_at just before, so the camera's forward axis points at the ship and the
    // step leads there.
    matrix_transform_vector(&ahead, &c->velocity, c->matrix);
    world_set_position(c, {clamp32(c->position.x + int64_t{c->velocity.x} * frame_ms),
                           clamp32(c->position.y + int64_t{c->velocity.y} * frame_ms),
                           clamp32(c->position.z + int64_t{c->velocity.z} * frame_ms)});
}

int32_t board(int32_t id, camera_instance* c)
{
    const mobile_instance* const ship = mobile_of(c->target);
    // Without a ship the camera simply stands still.
    if (!ship)
        return id;
    Vector3 between{};
    const int32_t d = octagonal_distance_coarse(&c->position, &ship->position, &between);
    // The run starts once, and its acceleration is fixed from the ship's speed at that moment; a
    // later change of speed does not alter it.
    if (!c->approaching && d < boarding_start_distance) {
        c->approaching = 1;
        // With the ship at rest the depth alone counts, which makes the acceleration about 51200 /
        // 50 = 1024.
        const int32_t run[3] = {clamp32(boarding_speed_scale * ship->speed), 0, boarding_approach_depth};
        c->approach_accel = fast_distance(run) / boarding_accel_divisor;
    }
    // In the same coarse units as d: type 0 with 8 m gives 64, and the largest, 18 m, gives 144.
    // Both are below the starting distance of 400, so a camera placed inside the reach starts and
    // finishes in one update.
    const int32_t reach = boarding_reach_factor * ship_clearance();
    if (c->approaching && d < reach) {
        finish_boarding(id);
        return id;
    }
    look_at(c, ship);
    // Beyond the starting distance the camera waits in place, turning to follow the ship.
    if (!c->approaching)
        return id;
    accelerate_boarding_run(c);
    // A step that reaches the ship hands over at once: the next frame would look from inside the reach,
    // where the ship's hull fills the whole screen.
    if (octagonal_distance_coarse(&c->position, &ship->position, &between) < reach)
        finish_boarding(id);
    return id;
}

int32_t update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    camera_instance* const c = camera_of(id);
    if (!c)
        return 0;
    // Just the camera that has the view is moved. The others keep their last place and turn until
    // they are viewed from.
    if (viewer_id != id)
        return id;
    switch (c->camera_type) {
    case CAMERA_RIDING: return ride(id, c);
    case CAMERA_TRACKING: return track(id, c);
    case CAMERA_RIDING_TRACKING: return ride_and_track(id, c);
    case CAMERA_TELEVISION: return leapfrog(id, c);
    case CAMERA_BOARDING_RUN: return board(id, c);
    // A fixed camera needs no update: place has set it for good.
    default: return id;
    }
}

int32_t get_parent(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const camera_instance* const c = camera_of(id);
    return c ? c->parent : 0;
}

int32_t set_parent(int32_t id, intptr_t parent, intptr_t, intptr_t)
{
    camera_instance* const c = camera_of(id);
    if (!c)
        return 0;
    // The camera does not move yet; a riding camera goes to the new parent at its next update.
    c->parent = static_cast<int32_t>(parent);
    return id;
}

void size_leapfrog(camera_instance* c)
{
    const world_instance* const target = world_of(c->target);
    // Other kinds of camera have no cell. Without a live target the old step and lead stay.
    if (c->camera_type != CAMERA_TELEVISION || !target)
        return;
    // Example: a target of radius 2000 gives a step of 12000 and a lead of 6000.
    c->jump_step = clamp32(int64_t{jump_step_radii} * target->radius);
    c->jump_lead = clamp32(int64_t{jump_lead_radii} * target->radius);
}

int32_t set_target(int32_t id, intptr_t target, intptr_t, intptr_t)
{
    camera_instance* const c = camera_of(id);
    if (!c)
        return 0;
    c->target = static_cast<int32_t>(target);
    // The cell depends on the target's radius, so a new target needs a new one.
    size_leapfrog(c);
    return id;
}

int32_t set_position(int32_t id, intptr_t position_word, intptr_t, intptr_t)
{
    camera_instance* const c = camera_of(id);
    // The argument is the address of three 32-bit values. With a null address the camera stays in
    // place.
    const auto* const position = reinterpret_cast<const int32_t*>(position_word);
    if (!c)
        return 0;
    if (position)
        world_set_position(c, {position[0], position[1], position[2]});
    return id;
}

int32_t toggle_hud(int32_t id, intptr_t on, intptr_t, intptr_t)
{
    camera_instance* const c = camera_of(id);
    if (!c)
        return 0;
    // A boarding run keeps its HUD off, as new_camera set it; the request is ignored but still
    // answered with the id.
    if (c->camera_type != CAMERA_BOARDING_RUN)
        c->hud_on = static_cast<int32_t>(on);
    return id;
}

// A black wash over the whole screen that thins out over the first second of the first flight.
void draw_fade()
{
    // On a renderer without translucent fills nothing is drawn and the level does not drop.
    if (!(renderer_features & feature_translucent_fills) || fade_level <= 0)
        return;
    const uint8_t black[4] = {0, 0, 0, static_cast<uint8_t>(fade_level)};
    // The mode must be handed to the driver before the fill and set back to opaque after it, or
    // later drawing would keep the fade's mode.
    poly_alpha_code = fade_span_mode;
    driver_slots.drv_span_mode();
    draw2d_fill_rect_alpha(0, 0, static_cast<int32_t>(gfx_screen.width) - 1,
                           static_cast<int32_t>(gfx_screen.height) - 1, black);
    poly_alpha_code = opaque_span_mode;
    driver_slots.drv_span_mode();
    // One level for every 4 ms, so a 20 ms frame takes off 5 whatever the frame rate.
    const int32_t drop = static_cast<int32_t>(frame_ms / fade_ms_per_level);
    // Stops at 0, because the level is used as an alpha byte and a negative one would wrap.
    fade_level = fade_level > drop ? fade_level - drop : 0;
}

int32_t draw_hud(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const camera_instance* const c = camera_of(id);
    if (!c)
        return 0;
    // A camera with its HUD off or without a parent leaves here, so the fade is not drawn and does
    // not advance through it.
    if (!c->hud_on || !c->parent)
        return id;
    // The ship's HUD belongs to the cockpit; any other carrier draws its own.
    if (c->parent != player_ship_id || id == cockpit_camera_id)
        send_message0(c->parent, sim_selector(SEL_DRAW_HUD));
    draw_fade();
    return id;
}

int64_t squared_metres(const Vector3& a, const Vector3& b)
{
    // Reduced to metres before squaring, which keeps the sum well inside 64 bits. The root is not
    // needed to compare distances.
    const int64_t dx = (int64_t{b.x} - a.x) >> METRE_SHIFT;
    const int64_t dy = (int64_t{b.y} - a.y) >> METRE_SHIFT;
    const int64_t dz = (int64_t{b.z} - a.z) >> METRE_SHIFT;
    return dx * dx + dy * dy + dz * dz;
}

int32_t closest_target(int32_t id, intptr_t, intptr_t, intptr_t)
{
    camera_instance* const c = camera_of(id);
    if (!c)
        return 0;
    // The other kinds keep their target; the answer is the id all the same.
    if (c->camera_type != CAMERA_TRACKING && c->camera_type != CAMERA_RIDING_TRACKING)
        return id;
    int32_t nearest = 0;
    int64_t best = 0;
    for (const ListNode* const list : team_list) {
        // A team without a list is passed over, and so is an id whose object is gone.
        if (!list)
            continue;
        for (const ListNode* node = list->next; node != list; node = node->next) {
            const base_instance* const object = base_of(item_id(node->item));
            if (!object)
                continue;
            const int64_t distance = squared_metres(c->position, object->position);
            // Of two objects at the same distance the one met first stays, since the test is
            // strict.
            if (!nearest || distance < best) {
                nearest = item_id(node->item);
                best = distance;
            }
        }
    }
    // With no object found the old target remains.
    if (nearest)
        c->target = nearest;
    return id;
}

// The camera after this one in the list, wrapping; the cockpit camera when this one is alone.
int32_t next_camera(int32_t id)
{
    const ListNode* here = nullptr;
    for (const ListNode* node = cams.cameras->next; node != cams.cameras; node = node->next)
        if (item_id(node->item) == id)
            here = node;
    // An id that is not on the list starts from the first camera.
    const ListNode* next = here ? here->next : cams.cameras->next;
    // The head of the ring is no camera, so it is stepped over: in a list A, B, C the camera after
    // C is A.
    if (next == cams.cameras)
        next = next->next;
    // Still at the head means an empty list, and the answer is then 0.
    const int32_t camera = next == cams.cameras ? 0 : item_id(next->item);
    return camera != id ? camera : cockpit_camera_id;
}

int32_t death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!camera_of(id))
        return 0;
    // The view has to be passed on before the removal, because next_camera finds the successor by
    // this camera's place on the list.
    if (viewer_id == id)
        send_message1(viewer_object_id, sim_selector(SEL_SET_VIEWER), next_camera(id));
    list_remove(id_item(id), cams.cameras);
    send_message0(id, cams.kill);
    return id;
}

int32_t save_state(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    const camera_instance* const c = camera_of(id);
    if (!c)
        return 0;
    // The parent class's part comes first in the file; load_state reads in the same order.
    call_inherited1(cams.klass->parent, id, file_word);
    auto* const file = reinterpret_cast<fileio_file*>(file_word);
    // A camera without a block writes three zeros, which read_block turns back into no block.
    const Vector3 offset = vector_of(c->offset);
    const Vector3 angles = vector_of(c->angles);
    state_write(file, "%ld\n", static_cast<long>(c->camera_type));
    state_write(file, "%ld\n", static_cast<long>(c->parent));
    state_write(file, "%ld %ld %ld\n", static_cast<long>(offset.x), static_cast<long>(offset.y),
                static_cast<long>(offset.z));
    state_write(file, "%d %d %d\n", angles.x, angles.y, angles.z);
    return id;
}

// Three values read into an owned block, made only when they are not all 0.
void read_block(fileio_file* file, int32_t*& block, int line)
{
    int32_t values[3] = {};
    bool complete = true;
    for (int32_t& value : values)
        complete = state_read_int(file, &value) && complete;
    // An incomplete triple leaves the old block in place.
    if (!complete)
        return;
    // The old block is freed before its pointer is overwritten, or it would be lost.
    free_block(block);
    block = make_block(values, line);
}

int32_t load_state(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    camera_instance* const c = camera_of(id);
    if (!c)
        return 0;
    call_inherited1(cams.klass->parent, id, file_word);
    auto* const file = reinterpret_cast<fileio_file*>(file_word);
    int32_t type = 0;
    // A type outside the known range is read past and the camera keeps the one it has. The test
    // also makes the narrowing to 16 bits exact.
    if (state_read_int(file, &type) && type >= CAMERA_FIXED && type <= CAMERA_BOARDING_RUN)
        c->camera_type = static_cast<uint16_t>(type);
    state_read_int(file, &c->parent);
    read_block(file, c->offset, offset_block_line);
    read_block(file, c->angles, angles_block_line);
    return id;
}

int32_t destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    camera_instance* const c = camera_of(id);
    if (!c)
        return 0;
    // The blocks are freed while the record still holds their pointers; the inherited destroy
    // comes last.
    free_block(c->offset);
    free_block(c->angles);
    // A camera killed without its death handler must not stay on the list to be handed the view.
    if (cams.cameras)
        list_remove(id_item(id), cams.cameras);
    // Forgotten here so that the id of a dead camera is not kept as the boarding camera.
    if (cams.boarding_camera == id)
        cams.boarding_camera = 0;
    call_inherited0(cams.klass->parent, id);
    return id;
}

// The placing of a new camera by its type.
void place(camera_instance* c)
{
    const Vector3 offset = vector_of(c->offset);
    switch (c->camera_type) {
    case CAMERA_FIXED:
        // For a fixed camera the offset is a place in the world, not relative to a parent.
        world_set_position(c, offset);
        if (c->angles)
            matrix_set_angles(c->matrix, c->angles);
        break;
    case CAMERA_RIDING:
    case CAMERA_RIDING_TRACKING:
        if (const base_instance* const parent = base_of(c->parent)) {
            if (c->angles)
                matrix_set_angles(c->matrix, c->angles);
            // A first place without the parent's turn; ride turns the offset by the parent's axes
            // once the camera is viewed from. With a dead parent the camera is not placed.
            world_set_position(c, sum(parent->position, offset));
        }
        break;
    // Just the cell is set here; the position comes from set_position or from the first jump
    // toward the target.
    case CAMERA_TELEVISION: size_leapfrog(c); break;
    // A boarding run starts with its offset as a world position and turns to the ship in its first
    // update.
    default: world_set_position(c, offset); break;
    }
}
}  // namespace

camera_instance* camera_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    // The class must match exactly, so the id of another kind of object gives none and the cast is
    // right. Before the declaration the answer is none for any id.
    return handle && cams.klass && handle->klass == cams.klass ? static_cast<camera_instance*>(handle->instance)
                                                               : nullptr;
}

void camera_declare_class()
{
    // owmobile must be declared before this, or the program stops below.
    class_record* const parent = owmobile_class();
    // A repeated declaration drops the old list before the state is cleared, or the list would be
    // lost.
    if (cams.cameras)
        list_destroy(cams.cameras);
    cams = CameraState{};
    cams.klass = parent ? new_class(sizeof(class_record), "camera", sizeof(camera_instance), parent) : nullptr;
    cams.cameras = list_create();
    if (!cams.klass || !cams.cameras)
        stop("%s %d", __FILE__, __LINE__);
    declare_method(cams.klass, "update", 1, update);
    declare_method(cams.klass, "get_parent", 1, get_parent);
    declare_method(cams.klass, "set_parent", 2, set_parent);
    declare_method(cams.klass, "set_target", 2, set_target);
    declare_method(cams.klass, "set_position", 2, set_position);
    declare_method(cams.klass, "toggle_hud", 2, toggle_hud);
    declare_method(cams.klass, "draw_hud", 1, draw_hud);
    declare_method(cams.klass, "closest_target", 1, closest_target);
    declare_method(cams.klass, "death", 1, death);
    declare_method(cams.klass, "save_state", 2, save_state);
    declare_method(cams.klass, "load_state", 2, load_state);
    declare_method(cams.klass, "destroy", 1, destroy);
    declare_method(cams.klass, "is_camera", 1, answer_one);
    cams.is_camera = getsym("is_camera");
    cams.toggle_hud = getsym("toggle_hud");
    cams.kill = getsym("kill");
}

class_record* camera_class() { return cams.klass; }

int32_t new_camera(const char* name, int32_t parent, int32_t target, int32_t type, const int32_t offset[3],
                   const int32_t angles[3])
{
    const int32_t id = cams.klass ? new_object(cams.klass) : 0;
    // Id 0, from a missing class or a failed creation, ends here as no camera, and the answer is
    // 0.
    camera_instance* const c = camera_of(id);
    if (!c)
        return 0;
    if (name) {
        std::strncpy(c->camera_name, name, CAMERA_NAME_SIZE - 1);
        // strncpy leaves a name that fills the space without a terminator, so one is set here.
        c->camera_name[CAMERA_NAME_SIZE - 1] = '\0';
    }
    c->camera_type = static_cast<uint16_t>(type);
    c->parent = parent;
    c->target = target;
    // The values are copied, so the caller's arrays need not outlive the call.
    c->offset = make_block(offset, offset_block_line);
    c->angles = make_block(angles, angles_block_line);
    c->hud_on = type == CAMERA_BOARDING_RUN ? 0 : 1;
    if (type == CAMERA_BOARDING_RUN)
        cams.boarding_camera = id;
    // Placed before it is attached and recorded, so both see the camera at its starting position.
    place(c);
    attach_object(id);
    replay_record_create(id);
    // At the front, so the newest camera comes first when next_camera falls back to the start of
    // the list.
    list_push_front(id_item(id), cams.cameras);
    return id;
}

int32_t camera_fade_level() { return fade_level; }

int32_t camera_leapfrog_axis(int32_t camera, int32_t target, int32_t jump_step, int32_t jump_lead)
{
    // A target without size gives no cell to jump by: the camera stays.
    if (jump_step <= 0)
        return camera;
    // The difference is taken in 64 bits, as two far coordinates can overflow 32. A target exactly
    // one step away does not cause a jump.
    if (std::llabs(int64_t{camera} - target) <= jump_step)
        return camera;
    // Snaps to the grid of whole steps, a little ahead of the target. With step 600 and lead 300,
    // a camera at 0 and a target at 601 give 901 / 600 = 1, so 600. A target at -1000 gives -700 /
    // 600 = -1, so -600, as the division truncates toward zero.
    return clamp32((int64_t{target} + jump_lead) / jump_step * jump_step);
}

void camera_reset_for_tests() { fade_level = CAMERA_FADE_START; }
