// Mission start: the detail settings, the one-time set-up, the class declarations and the objects of
// a new flight.
#include "sim/frame/missionstart.h"

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/base/stop.h"
#include "engine/files/fileio.h"
#include "engine/input/mouse.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "game/shell/gameopts.h"
#include "game/shell/gfxconfig.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "game/utils/loadout.h"
#include "game/utils/setpaths.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/draw2d/vfont.h"
#include "graphics/shape/shape.h"
#include "graphics/surface/palette.h"
#include "math/fixmath.h"
#include "sim/ai/colldetc.h"
#include "sim/ai/firing.h"
#include "sim/ai/modeupd.h"
#include "sim/backdrop/planets.h"
#include "sim/backdrop/starmap.h"
#include "sim/control/backchat.h"
#include "sim/control/fltcont.h"
#include "sim/control/forcefb.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/frame/stageprof.h"
#include "sim/ground/owground.h"
#include "sim/hud/hudcore.h"
#include "sim/hud/hudlayout.h"
#include "sim/mission/missgen.h"
#include "sim/mission/position.h"
#include "sim/screens/briefing.h"
#include "sim/text/simtext.h"
#include "sim/text/vfont3d.h"

// A flight is built here in one fixed sequence: the mission record is checked, detail and terrain
// are set, the briefing goes up, and the ship, mission controller, cameras, backdrop and gauges
// are made behind it while the loading bar advances. Later steps depend on ids and state left by
// earlier ones, so their order matters. Palette, weapons, classes and selectors are loaded only on
// the first flight, guarded by sim_init_done. The detail level is spread over several globals,
// among them the flags that the screen flashes test.
uint8_t* current_mission = nullptr;
int32_t sim_init_done = 0;
// All bits start set, so every detail counts as on until a level is applied.
uint32_t detail_flags = 0xFFFFFFFFu;
int32_t billboard_step = 0;
int32_t wreckage_level = 0;
int32_t stardust_count = 0;
ListNode* team_list[TEAM_COUNT] = {};
ListNode* primary_list = nullptr;
int32_t gate_in_pending = 0;

namespace {
constexpr int16_t slot_current_last = 5;
constexpr int16_t slot_list_last = 17;
constexpr int16_t slot_single = 18;
constexpr int16_t location_space_first = 98;
constexpr int16_t location_space_last = 99;
constexpr int32_t detail_level_max = 6;
constexpr int32_t renderer_kinds_without_mist[] = {2, 3};
constexpr int32_t renderer_kinds_without_flashes[] = {2, 3, 5, 6};
constexpr uint32_t feature_translucent_fills = 0x800;
constexpr uint32_t features_for_flight = 0x40 | 0x80;
// Indexed by the clamped detail level, so it needs an entry for each level from 0 to
// detail_level_max.
constexpr int32_t wreckage_by_level[] = {0, 1, 2, 2, 3, 3, 4};
constexpr int32_t angle_units_per_degree = 182;
// The control bits are the game's control device setting (19 mouse and keyboard, 20 the joystick).
constexpr int32_t control_mouse = 0x2;

// The ship's id is not known when the table is built, so an entry only flags whether the player's
// ship is parent or target; make_named_camera puts in the id, or 0 for none.
struct NamedCamera {
    const char* name;
    bool parent_ship;
    bool target_ship;
    int32_t type;
    int32_t offset[3];  // metres
    int32_t angles[3];  // degrees
};

// The named cameras in creation order; the chase camera is made after the tenth, the boarding camera
// (the last) apart, after them.
constexpr NamedCamera named_cameras[NAMED_CAMERA_COUNT] = {
    {"Forward View", true, false, 1, {0, 0, 0}, {0, 0, 0}},
    {"Tracking Camera", false, true, 2, {0, 0, 0}, {0, 0, 0}},
    {"Rear Port Quarter", true, false, 1, {0, 0, 0}, {0, 135, 0}},
    {"Rear View", true, false, 1, {0, 0, 0}, {0, 180, 0}},
    {"Rear Starboard Quarter", true, false, 1, {0, 0, 0}, {0, -135, 0}},
    {"Port View", true, false, 1, {0, 0, 0}, {0, 90, 0}},
    {"Top View", true, false, 1, {0, 0, 0}, {90, 0, 0}},
    {"Starboard View", true, false, 1, {0, 0, 0}, {0, -90, 0}},
    {"Forward Port Quarter", true, false, 1, {0, 0, 0}, {0, 45, 0}},
    {"Forward Starboard Quarter", true, false, 1, {0, 0, 0}, {0, -45, 0}},
    {"Tracking Camera", false, true, 4, {0, 0, 0}, {0, 0, 0}},
    {"Missile Camera", false, false, 1, {0, 0, 3}, {0, 0, 0}},
    {"Victim Camera", false, false, 1, {0, 0, 0}, {0, 0, 0}},
    {"TV Camera", false, true, 1, {0, 0, 0}, {0, 0, 0}},
    {"External Port Quarter", true, false, 1, {-60, 0, 0}, {0, -90, 0}},
    {"External Starboard Quarter", true, false, 1, {60, 0, 0}, {0, 90, 0}},
    {"External Top Quarter", true, false, 1, {0, 60, 0}, {-90, 0, 0}},
    {"External Bottom Quarter", true, false, 1, {0, -60, 0}, {90, 0, 0}},
    {"External Front Quarter", true, false, 1, {0, 0, 60}, {0, 180, 0}},
    {"External Rear Quarter", true, false, 1, {0, 0, -60}, {0, 0, 0}},
    {"Boarding camera", false, true, 5, {40, 20, 150}, {0, 0, 0}},
};

template <size_t N>
bool one_of(int32_t value, const int32_t (&values)[N])
{
    for (const int32_t v : values)
        if (v == value)
            return true;
    return false;
}

int32_t make_named_camera(const NamedCamera& camera)
{
    int32_t offset[3];
    int32_t angles[3];
    for (int i = 0; i < 3; ++i) {
        // The table's metres and whole degrees become engine units here: an angle of 135 is passed
        // as 135 x 182 = 24570.
        offset[i] = camera.offset[i] * UNITS_PER_METRE;
        angles[i] = camera.angles[i] * angle_units_per_degree;
    }
    return sim_class_link.new_camera(camera.name, camera.parent_ship ? player_ship_id : 0,
                                     camera.target_ship ? player_ship_id : 0, camera.type, offset, angles);
}

// The boarding camera stands at the ship's position plus the ship's orientation applied to its offset.
int32_t make_boarding_camera()
{
    const NamedCamera& camera = named_cameras[CAMERA_BOARDING - 1];
    Vector3 at{camera.offset[0] * UNITS_PER_METRE, camera.offset[1] * UNITS_PER_METRE,
               camera.offset[2] * UNITS_PER_METRE};
    // The offset is turned by the ship's matrix before the position is added; the other way round
    // would rotate the world position as well. If the ship has no world instance, the bare offset
    // is used as the position.
    if (const world_instance* const ship = world_of(player_ship_id)) {
        matrix_transform_vector(&at, &at, ship->matrix);
        at.x += ship->position.x;
        at.y += ship->position.y;
        at.z += ship->position.z;
    }
    const int32_t position[3] = {at.x, at.y, at.z};
    const int32_t angles[3] = {0, 0, 0};
    // The parent is 0 because the position is already in world coordinates: the camera is placed
    // once from where the ship is now, and has the ship only as its target.
    return sim_class_link.new_camera(camera.name, 0, player_ship_id, camera.type, position, angles);
}

void make_team_lists()
{
    // Lists that exist are kept, so this can run at every mission start; only missing ones are
    // made. All are tried before the checks below stop on one that failed.
    for (ListNode*& list : team_list)
        if (!list)
            list = list_create();
    if (!primary_list)
        primary_list = list_create();
    for (const ListNode* const list : team_list)
        if (!list)
            stop("%s %d", __FILE__, __LINE__);
    if (!primary_list)
        stop("%s %d", __FILE__, __LINE__);
}

void load_palette_and_shapes()
{
    fileio_path* const data = fileio_define_path("", data_root);
    if (!data || !load_palette(data, "COLS.FCD", 0, 255))
        stop("Can't open file %s in %s at %d", "COLS.FCD", __FILE__, __LINE__);
    fileio_free_path(data);
    fileio_path* const shapes = fileio_define_path("shapes", data_root);
    set_shape_dir(shapes);
    set_texture_dir(shapes);
}
}  // namespace

int16_t mission_field(const uint8_t* record, size_t offset)
{
    // The low byte comes first and the result is signed: bytes 0xFF 0xFF read as -1. Reading byte
    // by byte lets a field sit at any offset.
    return static_cast<int16_t>(record[offset] | record[offset + 1] << 8);
}

int32_t location_takes_space_settings(int16_t location)
{
    return location >= location_space_first && location <= location_space_last;
}

uint8_t* mission_record_of_slot(int16_t slot)
{
    // A slot outside 0 to 17, negative ones included, falls back to the single record 18 and is
    // not refused. sim_start_mission is stricter and accepts only 0 to 5 and 18.
    const int record_slot = slot >= 0 && slot <= slot_list_last ? slot : slot_single;
    return campaign_state + mission_slot_record(record_slot);
}

void sim_apply_detail_level(int32_t level)
{
    const int32_t l = level < 0 ? 0 : level > detail_level_max ? detail_level_max : level;
    star_level = 7 - l;
    // Only these five bits are cleared and then rebuilt from the level, so other detail flags
    // survive, and lowering the level also switches effects off.
    detail_flags &=
        ~(DETAIL_LENS_FLARES | DETAIL_FLASH_EXTRAS | DETAIL_SPACE_MIST | DETAIL_SCREEN_FLASHES | DETAIL_SHOCK_WAVE);
    if (l >= 2)
        detail_flags |= DETAIL_LENS_FLARES;
    if (l == 6)
        detail_flags |= DETAIL_FLASH_EXTRAS;
    if (l >= 1 && !one_of(renderer_id, renderer_kinds_without_mist))
        detail_flags |= DETAIL_SPACE_MIST;
    // Screen flashes depend on three things: level 3 or more, a renderer kind not in the excluded
    // list, and translucent fills among the effective features.
    if (l >= 3 && !one_of(renderer_id, renderer_kinds_without_flashes) &&
        (features_effective & feature_translucent_fills))
        detail_flags |= DETAIL_SCREEN_FLASHES;
    // The step is 0 at level 0, then shrinks as detail rises: levels 1 to 4 give 5, 4, 3 and 2,
    // and levels 5 and 6 give 1.
    billboard_step = l == 0 ? 0 : l <= 4 ? 6 - l : 1;
    wreckage_level = wreckage_by_level[l];
    stardust_count = 2 * l + 14;
}

void vector_font_cell(uint32_t width, uint32_t height, int32_t* cell_width, int32_t* cell_height)
{
    // The cell is 6 by 8 at 640 x 480 and scales with the screen, rounded to the nearest pixel:
    // 1024 x 768 gives 10 by 13. At 320 x 240 the result would be 3 by 4, so the minimum of 4 by 5
    // applies.
    const int64_t w = (static_cast<int64_t>(width) * 6 + 320) / 640;
    const int64_t h = (static_cast<int64_t>(height) * 8 + 240) / 480;
    *cell_width = static_cast<int32_t>(w > 4 ? w : 4);
    *cell_height = static_cast<int32_t>(h > 5 ? h : 5);
}

void sim_full_screen_window()
{
    // The bounds are inclusive, hence the last column and row are one less than the size.
    gfx_set_clip_and_view(0, static_cast<int32_t>(gfx_screen.width) - 1, 0,
                          static_cast<int32_t>(gfx_screen.height) - 1);
}

void sim_declare_classes()
{
    // The flag is only read here; sim_init_once sets it once the whole set-up is through.
    if (sim_init_done)
        return;
    for (int i = 0; i < SIM_CLASS_COUNT; ++i)
        sim_class_link.declare[i]();
}

void sim_init_once(const uint8_t*)
{
    if (sim_init_done)
        return;
    load_palette_and_shapes();
    sim_class_link.ow_sound_init();
    weapons_start();
    firing_load();
    sim_declare_classes();
    sim_lookup_selectors();
    colldetc_start();
    starmap_load(nullptr, "starmap.fsm");
    mode_upd_load();
    // Set last on purpose: sim_declare_classes tests the same flag, and setting it earlier would
    // leave the classes undeclared.
    sim_init_done = 1;
}

void sim_make_cameras()
{
    // Camera numbers count from 1 and the arrays from 0, hence the - 1 throughout. The loop leaves
    // out the boarding camera, which is made after it.
    for (int i = 0; i < CAMERA_BOARDING - 1; ++i) {
        named_camera_ids[i] = make_named_camera(named_cameras[i]);
        if (i + 1 == CAMERA_FORWARD_STARBOARD_QUARTER)
            chase_camera_id = sim_class_link.get_chasecam();
    }
    cockpit_camera_id = named_camera_ids[CAMERA_FORWARD_VIEW - 1];
    loading_progress(75);
    // The player's ship must exist and be in its place by now, because the boarding camera copies
    // its position and orientation. sim_start_mission therefore calls this after position_mission.
    named_camera_ids[CAMERA_BOARDING - 1] = make_boarding_camera();
    gate_in_pending = 1;
    flight_control_on = 0;
    // The view starts on the boarding camera, with flight control off and the gate-in marked as
    // pending.
    viewer_object_id = sim_class_link.new_viewobj(named_camera_ids[CAMERA_BOARDING - 1]);
}

void sim_start_mission(int16_t slot)
{
    driver_slots.drv_draw_to_front(0);
    // The slot is checked before it is used to find a record in the campaign state, and a record
    // of type 0 is refused before anything is loaded for it.
    if (!((slot >= 0 && slot <= slot_current_last) || slot == slot_single))
        stop("%s %d", "missionstart.cpp", MISSION_CHECK_LINE);
    uint8_t* const record = campaign_state + mission_slot_record(slot);
    if (mission_field(record, MR_TYPE) == 0)
        stop("%s %d", "missionstart.cpp", MISSION_CHECK_LINE);
    current_mission = record;
    const int16_t location = mission_field(record, MR_LOCATION);
    // Locations 98 and 99 use the player's space detail setting, all others the moon setting.
    sim_apply_detail_level(static_cast<int32_t>(location_takes_space_settings(location) ? space_detail : moon_detail));
    owground_start(location);
    owground_load_terrain();
    simtext_load();
    sim_full_screen_window();
    clear_profile();
    // These tables serve the force generation further down and are released by missgen_free once
    // the mission has been positioned.
    missgen_load_tables(slot);
    loading_begin(record);
    loading_brief_strings(record);
    // The briefing is entered before the slow loading starts, so the steps below report their
    // progress while it is up.
    sim_screen_state = SIM_STATE_BRIEFING;
    briefing_screen_enter();
    int32_t cell_width = 0, cell_height = 0;
    vector_font_cell(gfx_screen.width, gfx_screen.height, &cell_width, &cell_height);
    vfont3d_init(cell_width, cell_height, 1);
    set_vector_font_size(cell_width, cell_height, 1);
    loading_status(102);
    loading_progress(5);
    loading_progress(10);
    loading_status(101);
    loading_progress(20);
    // From the second flight on this returns at once, as the set-up is kept between missions.
    sim_init_once(record);
    loading_status(103);
    loading_progress(25);
    missgen_generate_forces(slot);
    loading_progress(30);
    // Relative mouse input is wanted only with the mouse bit set: 19 & 2 is 2, while 20 & 2 is 0.
    if (control_device & control_mouse)
        mouse_set_relative(1);
    loading_progress(35);
    // The two flight features are added to whatever was requested, so they are asked for even if
    // the settings leave them out.
    gfx_set_feature_mask(features_requested | features_for_flight);
    loading_progress(40);
    loading_status(104);
    make_team_lists();
    loading_progress(45);
    mark_object_ids();
    loading_progress(50);
    position_pick_ship_type(record);
    loading_status(105);
    // Read only after position_pick_ship_type has run. The cast makes a negative type large, -1
    // becoming 65535, so the single upper test below also catches it and passes no loadout.
    const uint16_t ship_type = static_cast<uint16_t>(campaign_read_i16(CS_PLAYER_SHIP_TYPE));
    player_ship_id =
        sim_class_link.new_player_ship(ship_type, ship_type < PLAYER_SHIP_COUNT ? loadout_list[ship_type] : nullptr);
    loading_progress(60);
    flt_cont_load();
    loading_status(106);
    gamecon_id = sim_class_link.new_gamecon();
    // Without a mission controller nothing would fill sim_result, and the debrief would report the
    // previous flight's outcome for this one.
    if (!gamecon_id)
        stop("%s %d", "missionstart.cpp", MISSION_CONTROLLER_LINE);
    // The controller is given its record before position_mission places the mission's objects.
    send_message1(gamecon_id, getsym("set_mission"), reinterpret_cast<intptr_t>(record));
    loading_progress(65);
    position_mission(record);
    loading_progress(70);
    missgen_free();
    loading_status(107);
    sim_make_cameras();
    loading_progress(80);
    loading_progress(85);
    loading_progress(88);
    loading_status(108);
    planets_build_backdrop(record);
    loading_progress(90);
    forcefb_start();
    loading_progress(91);
    loading_status(109);
    backchat_load_wso(static_cast<uint16_t>(campaign_read_i16(CS_WSO_INDEX)));
    backchat_load_wingman(campaign_read_i16(CS_WINGMAN_INDEX));
    loading_progress(95);
    loading_status(110);
    hud_build_gauges();
    hud_start();
    loading_status(111);
    loading_progress(100);
    loading_finished();
}

// Puts the start state back: with the pointers null the next start makes new lists, and with
// sim_init_done at 0 it repeats the one-time set-up.
void missionstart_reset()
{
    for (ListNode*& list : team_list) {
        if (list)
            list_destroy(list);
        list = nullptr;
    }
    if (primary_list)
        list_destroy(primary_list);
    primary_list = nullptr;
    current_mission = nullptr;
    sim_init_done = 0;
    detail_flags = 0xFFFFFFFFu;
    billboard_step = wreckage_level = stardust_count = 0;
    gate_in_pending = 0;
}
