// Munitions: fire functions, launch values and the classes bullet, rocket and harpcapt.
#include "simclass/munitions/munitions.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "engine/base/frameclock.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/readdata.h"
#include "graphics/view/view.h"
#include "sim/ai/colldetc.h"
#include "sim/ai/firing.h"
#include "sim/frame/simglobals.h"
#include "simclass/appendage/appendage.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/billboard.h"

namespace {
// Turns a weapon number and a firer into a flying projectile, and moves bullets, rockets and
// harpoons each frame. Rockets and harpoons pass through launch_begin, launch_shape and
// launch_finish, steps open to other munitions as well, while both bullet functions end in
// new_bullet, which does the whole job itself. Crew skill adjusts the weapon table's figures on
// both paths. In flight, each update tests for a hit first and moves the projectile only on a
// miss. A class must be declared before its fire function can produce anything.
constexpr char NATIONAL_NAME[] = "NATIONAL";
constexpr char SMOKE_SHAPE[] = "smoke.fsd";
constexpr uint16_t SHARED_DRAW = 1;
constexpr int32_t TEAM_COUNT = 8;
constexpr int32_t FLASH_COLOUR_COUNT = 8;
// Room for names such as laser_x.fsd, 11 characters and the closing zero.
constexpr size_t SHAPE_NAME_SIZE = 16;
constexpr int32_t SPREAD_DRAW_LOW = 0;
constexpr int32_t SPREAD_DRAW_HIGH = 4;
// Draw flags of a projectile: the weapon's flag word A with 2 added.
constexpr uint32_t PROJECTILE_DRAW_FLAGS_ADD = 2;
// Weapon values by their number in the weapon table, counted from 1.
constexpr int WEAPON_STRENGTH = 6 - 1;
constexpr int WEAPON_SPEED = 8 - 1;
constexpr int WEAPON_LIFETIME = 9 - 1;
constexpr int WEAPON_TURN_RATE = 10 - 1;
// How much a skill point above or below the neutral skill adds to each launch value.
constexpr int64_t SPEED_PER_SKILL = 10;
constexpr int64_t LIFE_PER_SKILL = 20;
constexpr int64_t STRENGTH_PER_SKILL = 20;
constexpr int64_t AGILITY_PER_SKILL = 1;
constexpr int SKILL_ATTRIBUTE = 3 - 1;
constexpr int32_t SHORTEST_LIFE = 1;

// Each of the three declare functions fills its own class pointer; the symbols are shared by all
// of them.
struct MunitionsState {
    class_record* bullet = nullptr;
    class_record* rocket = nullptr;
    class_record* harpcapt = nullptr;
    Symbol* kill = nullptr;
    Symbol* get_team = nullptr;
    Symbol* capture = nullptr;
    Symbol* player_hit = nullptr;
};
MunitionsState munitions;

int32_t clamp_to_int32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// An index outside the officer table gives the neutral skill, which leaves the weapon's figures
// unchanged in launch_values.
int32_t skill_of_crew(int32_t crew)
{
    return crew >= 0 && crew < WSO_COUNT ? static_cast<int32_t>(wso_table[crew].attribute[SKILL_ATTRIBUTE])
                                         : NEUTRAL_SKILL;
}

// An object whose matrix pointer is set is oriented by that matrix, and its own orientation field
// is then ignored.
const Matrix& orientation_of(const mobile_instance* m) { return m->matrix ? *m->matrix : m->orientation; }

void set_velocity(projectile_instance* p)
{
    const Vector3 ahead{0, 0, p->speed};
    matrix_transform_vector(&ahead, &p->velocity, &p->orientation);
}

// The launch values of the owner's crew, the firer's speed added, and the velocity along the
// orientation.
void apply_launch_values(projectile_instance* p, int32_t owner, int32_t weapon, int32_t added_speed, LaunchValues* out)
{
    // The firer's speed goes only into the projectile. The values handed back through out keep the
    // weapon's own speed, so 400 with a firer at 60 flies at 460 but reports 400.
    const LaunchValues values = launch_values(weapon, crew_skill(owner));
    p->life = values.life;
    p->strength = values.strength;
    p->speed = clamp_to_int32(int64_t{values.speed} + added_speed);
    set_velocity(p);
    if (out)
        *out = values;
}

// A shape of the team's laser colour; none for a team outside 0 to 7.
shape* team_laser_shape(int32_t id, int32_t team)
{
    if (team < 0 || team >= TEAM_COUNT)
        return nullptr;
    char name[SHAPE_NAME_SIZE];
    std::snprintf(name, sizeof name, "laser_%c.fsd", TEAM_LASER_LETTERS[team]);
    return load_object_shape(id, name, SHARED_DRAW, 0);
}

int32_t bullet_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!projectile_update(id, 0, 0, 0))
        return 0;
    projectile_instance* p = projectile_of(id);
    p->previous_position = p->position;
    // The record is fetched again after the hit test, and the bullet moves only if nothing was
    // struck and it still exists.
    if (!projectile_move(id, 0) && (p = projectile_of(id)))
        projectile_fly(p);
    projectile_finish_frame(id);
    return id;
}

int32_t rocket_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!projectile_update(id, 0, 0, 0))
        return 0;
    // The cast holds because this method is declared only on class rocket, whose instances are
    // made with the size of rocket_instance.
    auto* r = static_cast<rocket_instance*>(projectile_of(id));
    r->previous_position = r->position;
    if (!projectile_move(id, 0) && (r = static_cast<rocket_instance*>(projectile_of(id))))
        projectile_fly(r);
    // Looked up once more because a strike skips the lookup above and may have ended the rocket.
    r = static_cast<rocket_instance*>(projectile_of(id));
    if (r) {
        r->smoke_countdown -= static_cast<int32_t>(frame_ms);
        if (r->smoke_countdown <= 0) {
            // The puff goes where the rocket was before this frame's move, so the trail starts
            // behind it.
            const Vector3 place = r->previous_position;
            r->smoke_countdown = ROCKET_SMOKE_INTERVAL;
            smoke_puff(&place, ROCKET_SMOKE_SCALE, ROCKET_SMOKE_LIFE, ROCKET_SMOKE_FRAME_MS);
        }
    }
    projectile_finish_frame(id);
    return id;
}

int32_t harpcapt_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!projectile_update(id, 0, 0, 0))
        return 0;
    projectile_instance* p = projectile_of(id);
    // Scaling by the frame time keeps the turning rate the same at any frame rate.
    const int32_t turn = static_cast<int32_t>(frame_ms) * HARPOON_TURN_RATE;
    // One weapon turns about the x axis and another about the z axis; other weapons get three
    // zeros and do not turn.
    const int32_t angles[3] = {p->weapon == HARPOON_TUMBLING_WEAPON ? turn : 0, 0,
                               p->weapon == HARPOON_ROLLING_WEAPON ? turn : 0};
    // The velocity is not rebuilt after this turn, so the harpoon spins while keeping its line of
    // flight. missile_home does the opposite.
    matrix_rotate_angles(&p->orientation, angles);
    p->previous_position = p->position;
    if (!harpoon_hit_test(id) && (p = projectile_of(id)))
        projectile_fly(p);
    projectile_finish_frame(id);
    return id;
}

class_record* declare_child(const char* name, const char* parent_name, uint32_t instance_size)
{
    class_record* const parent = find_class(parent_name);
    class_record* const klass = parent ? new_class(sizeof(class_record), name, instance_size, parent) : nullptr;
    // Stops the game if the parent is not declared yet, so the parent's declaration has to run
    // earlier.
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    return klass;
}

// Called by each of the declare functions, so any one of them can run first or alone.
void look_up_selectors()
{
    munitions.kill = getsym("kill");
    munitions.get_team = getsym("get_team");
    munitions.capture = getsym("capture");
    munitions.player_hit = getsym("player_hit");
}
}  // namespace

class_record* bullet_class() { return munitions.bullet; }
class_record* rocket_class() { return munitions.rocket; }
class_record* harpcapt_class() { return munitions.harpcapt; }

int32_t crew_skill(int32_t owner)
{
    // The test for a nonzero owner keeps an owner of 0 from matching a ship id that is itself 0.
    if (owner && owner == player_ship_id)
        return skill_of_crew(static_cast<uint16_t>(campaign_read_i16(CS_WSO_INDEX)));
    // A negative wingman index falls outside the table and counts as neutral skill.
    if (owner && owner == wingman_id)
        return skill_of_crew(campaign_read_i16(CS_WINGMAN_INDEX));
    return NEUTRAL_SKILL;
}

LaunchValues launch_values(int32_t weapon, int32_t skill)
{
    // An unknown weapon yields no speed, strength or agility and the shortest life, so callers
    // need no error check.
    if (weapon < 0 || weapon >= WEAPON_COUNT)
        return {0, SHORTEST_LIFE, 0, 0};
    const weapon_record& row = weapon_table[weapon];
    const int64_t s = int64_t{skill} - NEUTRAL_SKILL;
    const auto value = [&row](int index) { return static_cast<int64_t>(row.value[index]); };
    // The order of these values must follow the fields of LaunchValues: speed, life, strength,
    // agility. Two points above neutral add 20, 40, 40 and 2. Three points below turn a lifetime
    // of 50 into 50 - 60 = -10, which is raised to 1; the other values stop at 0.
    return {clamp_to_int32(std::max<int64_t>(value(WEAPON_SPEED) + SPEED_PER_SKILL * s, 0)),
            clamp_to_int32(std::max<int64_t>(value(WEAPON_LIFETIME) + LIFE_PER_SKILL * s, SHORTEST_LIFE)),
            clamp_to_int32(std::max<int64_t>(value(WEAPON_STRENGTH) + STRENGTH_PER_SKILL * s, 0)),
            clamp_to_int32(std::max<int64_t>(value(WEAPON_TURN_RATE) + AGILITY_PER_SKILL * s, 0))};
}

int32_t shot_owner(int32_t firer)
{
    // A shot from a hardpoint belongs to the object carrying it, so crew skill and hits are
    // credited to the carrier and not to the mount.
    if (send_message0(firer, getsym("is_hardpoint")))
        return send_message0(firer, getsym("get_parent"));
    return firer;
}

void projectile_fly(projectile_instance* p)
{
    // The 64-bit time makes each product 64-bit before the clamp, so a fast object stops at the
    // edge of the range instead of wrapping. A velocity of 300 over 40 ms moves it 12000 units.
    const int64_t t = frame_ms;
    world_set_position(p, {clamp_to_int32(p->position.x + p->velocity.x * t),
                           clamp_to_int32(p->position.y + p->velocity.y * t),
                           clamp_to_int32(p->position.z + p->velocity.z * t)});
}

void smoke_puff(const Vector3* place, int32_t scale, int32_t life, int32_t frame_interval)
{
    new_billboard(SMOKE_SHAPE, place, nullptr, scale, life, frame_interval, 0, nullptr);
}

int32_t launch_begin(class_record* klass, int32_t firer, int32_t weapon, LaunchValues* values)
{
    // The firer is checked before anything is made, so that no half-made object is left behind.
    const mobile_instance* const source = mobile_of(firer);
    if (!source || !klass || weapon < 0 || weapon >= WEAPON_COUNT)
        return 0;
    const int32_t owner = shot_owner(firer);
    const int32_t id = new_object(klass);
    projectile_instance* const p = projectile_of(id);
    if (!p) {
        if (id)
            delete_object(id);
        return 0;
    }
    // The firer is looked up again, since a message and a new object have come between.
    const mobile_instance* const from = mobile_of(firer);
    p->weapon = static_cast<uint16_t>(weapon);
    world_set_position(p, from->position);
    p->orientation = orientation_of(from);
    // Points at the projectile's own orientation, so later turns show in the drawn shape. It has
    // to be set before attach_shape, which is given this pointer.
    p->matrix = &p->orientation;
    p->owner = owner;
    // Adds the speed of the firer itself, whereas new_bullet adds the owner's.
    apply_launch_values(p, owner, weapon, from->speed, values);
    return id;
}

int32_t launch_shape(int32_t id, bool check)
{
    projectile_instance* const p = projectile_of(id);
    if (!p)
        return 0;
    const weapon_fx_row& fx = weapon_fx[p->weapon];
    p->shape = fx.projectile_shape;
    // With check set, a missing shape or draw state kills the projectile and returns 0, so the
    // caller must drop the id. Without it the launch carries on undrawn.
    if (check && !p->shape) {
        send_message0(id, getsym("kill"));
        return 0;
    }
    p->shared_draw = SHARED_DRAW;
    // Needs the shape assigned above, and comes before fire_missile reads the radius to place its
    // glow.
    set_radius_from_shape(id);
    p->draw_state = p->shape ? attach_shape(id, p->shape, p, p->matrix, nullptr) : nullptr;
    if (check && !p->draw_state) {
        send_message0(id, getsym("kill"));
        return 0;
    }
    p->draw_flags = fx.flags_a + PROJECTILE_DRAW_FLAGS_ADD;
    if (fx.flags_b & FX_B_ANIMATED)
        p->animation_countdown = ANIMATION_FRAME_MS;
    return id;
}

int32_t launch_finish(int32_t id)
{
    projectile_instance* const p = projectile_of(id);
    if (!p)
        return 0;
    // Attaching and recording follow the effects, so both take in a projectile that is fully set
    // up.
    projectile_launch_effects(id, p);
    attach_object(id);
    replay_record_create(id);
    return id;
}

// Takes the same arguments as the other fire functions and gives the 0 they use for no shot.
int32_t fire_nothing(int32_t, int32_t, int32_t) { return 0; }

int32_t fire_bullet(int32_t firer, int32_t weapon, int32_t)
{
    const mobile_instance* const source = mobile_of(firer);
    if (!source)
        return 0;
    // Copied by value, so the bullet's direction does not depend on the firer's record while the
    // new object is made.
    const Matrix orientation = orientation_of(source);
    return new_bullet(shot_owner(firer), &orientation, firer, weapon);
}

int32_t fire_bullet_spread(int32_t firer, int32_t weapon, int32_t)
{
    const mobile_instance* const source = mobile_of(firer);
    if (!source)
        return 0;
    // The carrier is read from the hardpoint's own record, and only from a hardpoint's.
    const appendage_instance* const mount =
        send_message0(firer, getsym("is_hardpoint")) ? appendage_of(firer) : nullptr;
    const int32_t owner = mount ? mount->owner : firer;
    Matrix orientation = orientation_of(source);
    // The draw is used directly as an index, so its range and the length of SPREAD_ANGLES have to
    // change together.
    const int32_t first = SPREAD_ANGLES[random_in_range(SPREAD_DRAW_LOW, SPREAD_DRAW_HIGH)];
    const int32_t second = SPREAD_ANGLES[random_in_range(SPREAD_DRAW_LOW, SPREAD_DRAW_HIGH)];
    // Two independent draws tilt the shot about x and y. The third angle stays 0, as a roll about
    // the line of flight would not change the aim. Only the local copy is turned, not the firer.
    const int32_t angles[3] = {first, second, 0};
    matrix_rotate_angles(&orientation, angles);
    return new_bullet(owner, &orientation, firer, weapon);
}

int32_t fire_rocket(int32_t firer, int32_t weapon, int32_t)
{
    const int32_t id = launch_begin(munitions.rocket, firer, weapon, nullptr);
    if (!id || !launch_shape(id, true))
        return 0;
    return launch_finish(id);
}

int32_t fire_harpoon(int32_t firer, int32_t weapon, int32_t)
{
    const int32_t id = launch_begin(munitions.harpcapt, firer, weapon, nullptr);
    if (!id)
        return 0;
    // The result is ignored on purpose of check being false: a harpoon without a shape still flies
    // and can still capture.
    launch_shape(id, false);
    return launch_finish(id);
}

// The source gives the starting point and the owner gives the speed and crew skill. They differ
// when a hardpoint fires for its carrier.
int32_t new_bullet(int32_t owner, const Matrix* orientation, int32_t source, int32_t weapon)
{
    const mobile_instance* const from = mobile_of(source);
    const mobile_instance* const shooter = mobile_of(owner);
    if (!from || !shooter || !orientation || !munitions.bullet || weapon < 0 || weapon >= WEAPON_COUNT)
        return 0;
    const int32_t id = new_object(munitions.bullet);
    projectile_instance* p = projectile_of(id);
    if (!p) {
        if (id)
            delete_object(id);
        return 0;
    }
    p->weapon = static_cast<uint16_t>(weapon);
    world_set_position(p, mobile_of(source)->position);
    p->orientation = *orientation;
    p->matrix = &p->orientation;
    p->owner = owner;
    apply_launch_values(p, owner, weapon, mobile_of(owner)->speed, nullptr);
    // The effects run before the shape is chosen, the reverse of the other launches, and the
    // record is fetched again after them.
    projectile_launch_effects(id, p);
    p = projectile_of(id);
    const weapon_fx_row& fx = weapon_fx[weapon];
    // The effects row named NATIONAL, in any letter case, takes the laser of the owner's team;
    // other rows use their own shape. A team outside 0 to 7 gives no shape, so the bullet is
    // killed below.
    p->shape = strcasecmp(fx.name, NATIONAL_NAME) == 0 ? team_laser_shape(id, send_message0(owner, munitions.get_team))
                                                       : fx.projectile_shape;
    if (!p->shape) {
        send_message0(id, munitions.kill);
        return 0;
    }
    p->shared_draw = SHARED_DRAW;
    set_radius_from_shape(id);
    p->draw_state = attach_shape(id, p->shape, p, p->matrix, nullptr);
    if (!p->draw_state) {
        send_message0(id, munitions.kill);
        return 0;
    }
    p->draw_flags = fx.flags_a + PROJECTILE_DRAW_FLAGS_ADD;
    if (fx.flags_b & FX_B_ANIMATED) {
        p->animation_frame = 0;
        p->animation_countdown = ANIMATION_FRAME_MS;
    }
    // Reached only when both shape and draw state exist, so a failed bullet is never attached or
    // recorded.
    attach_object(id);
    replay_record_create(id);
    return id;
}

int32_t harpoon_hit_test(int32_t id)
{
    projectile_instance* p = projectile_of(id);
    if (!p)
        return 0;
    Vector3 point{};
    // The reach tested is the distance covered this frame: a speed of 500 over 40 ms gives 20000.
    // A negative speed tests a length of 0.
    const int64_t length = int64_t{p->speed} * frame_ms;
    const int32_t struck = colldetc_find_hit(id, p->owner, clamp_to_int32(std::max<int64_t>(length, 0)), &point);
    if (!struck)
        return 0;
    // The difference is widened to 64 bits so that far points do not overflow, and the half is
    // truncated: from 100 to 301 gives 200.
    const auto half_way = [](int32_t from, int32_t to) {
        return static_cast<int32_t>(from + (int64_t{to} - from) / 2);
    };
    world_set_position(
        p, {half_way(p->position.x, point.x), half_way(p->position.y, point.y), half_way(p->position.z, point.z)});
    // Both are copied before any message goes out, because handling the capture may end the
    // harpoon and its record.
    const uint16_t weapon = p->weapon;
    const int32_t owner = p->owner;
    // Only when the struck object answers with a nonzero value is the player's ship told what was
    // caught.
    if (send_message1(struck, munitions.capture, weapon))
        send_message1(player_ship_id, munitions.capture, struck);
    p = projectile_of(id);
    if (p) {
        const mobile_instance* const target = mobile_of(struck);
        // The flash takes the struck object's velocity and so drifts along with it. If that object
        // is gone, the flash stays still.
        p->velocity = target ? target->velocity : Vector3{0, 0, 0};
        const weapon_fx_row& fx = weapon_fx[weapon];
        if (fx.flash_size) {
            // The trail number doubles as the flash colour when it lies from 0 to 7; other values
            // fall back to colour 0.
            const int32_t colour = fx.trail >= 0 && fx.trail < FLASH_COLOUR_COUNT ? fx.trail : 0;
            new_bang(colour, &p->position, &p->velocity, fx.flash_size);
        }
    }
    if (owner && owner == player_ship_id)
        send_message1(gamecon_id, munitions.player_hit, weapon);
    // The kill comes last, after the position and velocity have served the flash. The nonzero
    // return keeps harpcapt_update from flying the harpoon on.
    send_message0(id, munitions.kill);
    return struck;
}

void declare_bullet_class()
{
    munitions.bullet = declare_child("bullet", "projectile", sizeof(projectile_instance));
    look_up_selectors();
    declare_method(munitions.bullet, "update", 1, bullet_update);
    declare_method(munitions.bullet, "remove", 1, remove_object_id);
    // Loaded ahead only where the files are there: a missing laser stops the game at its first shot.
    for (int32_t team = 0; team < TEAM_COUNT; ++team) {
        char name[SHAPE_NAME_SIZE];
        std::snprintf(name, sizeof name, "laser_%c.fsd", TEAM_LASER_LETTERS[team]);
        find_object_shape(name);
    }
}

void declare_rocket_class()
{
    // The instance size must be that of rocket_instance, since rocket_update writes its smoke
    // countdown.
    munitions.rocket = declare_child("rocket", "projectile", sizeof(rocket_instance));
    look_up_selectors();
    declare_method(munitions.rocket, "update", 1, rocket_update);
    declare_method(munitions.rocket, "remove", 1, remove_object_id);
}

void declare_harpcapt_class()
{
    munitions.harpcapt = declare_child("harpcapt", "projectile", sizeof(projectile_instance));
    look_up_selectors();
    // No remove method is declared here, unlike for bullets and rockets, so a harpoon relies on
    // what its parent class provides.
    declare_method(munitions.harpcapt, "update", 1, harpcapt_update);
}
