// Camera tests' fixture.
#include "camera_fixture.h"

#include <cstdio>
#include <cstring>

#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/readdata.h"
#include "graphics/core/gfx.h"
#include "sim/control/fltcont.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "simclass/base/classtable.h"
#include "simclass/camera/camera.h"
#include "simclass/camera/viewobj.h"
#include "simclass/player/upnship.h"

namespace {
struct HudLog {
    std::vector<int32_t> sends;
    uint32_t saved_features = 0;
};
HudLog hudlog;
// The ship table while a test runs: every type flies without a shape ("nil") and with no figures (a ship
// at rest), whatever an earlier test of this process loaded.
player_ship_record saved_ships[PLAYER_SHIP_COUNT];

// The table is saved before it is overwritten, and TearDown copies it back, so the two must run as
// a pair. Each entry is value-initialised first, which zeroes its figures, and then gets both
// shape names.
void use_shapeless_ships()
{
    std::memcpy(saved_ships, player_ships, sizeof saved_ships);
    for (player_ship_record& type : player_ships) {
        type = player_ship_record{};
        std::snprintf(type.shape, sizeof type.shape, "nil");
        std::snprintf(type.second_shape, sizeof type.second_shape, "nil");
    }
}

int32_t log_draw_hud(int32_t id, intptr_t, intptr_t, intptr_t)
{
    hudlog.sends.push_back(id);
    return id;
}
}  // namespace

void CameraTest::SetUp()
{
    SimTest::SetUp();
    // hudlog is a global that outlives each test. It is emptied before the renderer features are
    // stored in it; the other order would lose them.
    hudlog = HudLog{};
    hudlog.saved_features = renderer_features;
    use_shapeless_ships();
    simclass_link_install();
    sim_declare_classes();
    class_record* const owmobile = find_class("owmobile");
    // The class adds no fields of its own, so it takes owmobile's instance size, and its objects
    // can be placed and attached as that class's are.
    class_record* const klass = new_class(sizeof(class_record), "hudlog", owmobile->instance_size, owmobile);
    declare_method(klass, "draw_hud", 1, log_draw_hud);
    ship = new_player_ship(0, nullptr);
    ASSERT_NE(ship, 0);
    player_ship_id = ship;
}

void CameraTest::TearDown()
{
    // The features are read back before hudlog is reset below, which would turn the saved value
    // into 0.
    renderer_features = hudlog.saved_features;
    std::memcpy(player_ships, saved_ships, sizeof saved_ships);
    hudlog = HudLog{};
    camera_reset_for_tests();
    campaign_write_i16(CS_PLAYER_SHIP_TYPE, 0);
    flight_control_on = 0;
    SimTest::TearDown();
}

int32_t CameraTest::make_hudlog(int32_t x, int32_t y, int32_t z)
{
    const int32_t id = new_object(find_class("hudlog"));
    EXPECT_NE(id, 0);
    attach_object(id);
    place(id, x, y, z);
    return id;
}

std::vector<int32_t>& CameraTest::hud_sends() { return hudlog.sends; }

void CameraTest::place(int32_t id, int32_t x, int32_t y, int32_t z) { world_set_position(base_of(id), {x, y, z}); }

Vector3 CameraTest::position_of(int32_t id) { return base_of(id)->position; }

int32_t CameraTest::pending_camera()
{
    // The viewer object is looked up by id and its class is compared before the cast, so a missing
    // viewer, or one of another class, gives 0.
    const object_handle* const handle = object_handle_of(viewer_object_id);
    return handle && handle->klass == viewobj_class() ? static_cast<viewobj_instance*>(handle->instance)->pending_camera
                                                      : 0;
}
