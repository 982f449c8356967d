// Flight control and power tests' fixture: the sim test kit's world with a stand-in player's ship (a
// class whose instances are the player's ship's record) that answers the power selectors, a ship type
// row of its own, and the controls and option word put back after each test.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/input/vbutton.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/arcade/optionset.h"
#include "game/shell/flightlink.h"
#include "game/shell/gameopts.h"
#include "game/utils/readdata.h"
#include "kit/simkit.h"
#include "sim/ai/unitrecords.h"
#include "sim/control/fltcont.h"
#include "sim/control/power.h"
#include "sim/frame/simclasslink.h"
#include "sim/ground/owground.h"
#include "sim/input/simacts.h"

// Gives a test a world with one ship that the player flies, and puts back the globals it changes.
// SetUp saves the old values, resets the control and power state, makes a new ship class and
// creates and attaches its object. Simulation code reaches the ship's record through
// sim_class_link.ship_record, pointed here at record_of; tests get the same record from ship(). A
// derived fixture calls this SetUp first and this TearDown last, since its own steps need the
// world and the ship.
class ControlTest : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        saved_ship = player_ships[0];
        saved_options = option_flags;
        saved_device = control_device;
        flt_cont_reset_for_tests();
        power_reset_for_tests();
        ship_class() = new_class(sizeof(class_record), "ctlship", sizeof(upnship_instance), find_class("Mobile"));
        power_declare_methods(ship_class());
        sim_class_link.ship_record = record_of;
        player_ships[0] = player_ship_record{};
        player_ship_id = new_object(ship_class());
        attach_object(player_ship_id);
        option_flags = 0;
        control_device = 0;
        surface_mission = 0;
        flight_control_on = 1;
    }
    void TearDown() override
    {
        for (const int key : {KEY_LEFT, KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_ROLL})
            vbutton_set_state(key, 0);
        clear_world();
        player_ship_id = 0;
        player_ships[0] = saved_ship;
        option_flags = saved_options;
        control_device = saved_device;
        surface_mission = 0;
        flight_control_on = 0;
        simacts_reset();
        flt_cont_reset_for_tests();
        power_reset_for_tests();
        SimTest::TearDown();
    }

    // Returns a reference, so SetUp can assign the current test's class to the static kept inside
    // the function.
    static class_record*& ship_class()
    {
        static class_record* klass = nullptr;
        return klass;
    }
    // Answers null for an id without a handle or of another class, so a target's id cannot yield a
    // ship's record.
    static upnship_instance* record_of(int32_t id)
    {
        const object_handle* const handle = object_handle_of(id);
        return handle && handle->klass == ship_class() ? static_cast<upnship_instance*>(handle->instance) : nullptr;
    }
    // Tests dereference this unchecked, so player_ship_id must still name the ship.
    static upnship_instance* ship() { return record_of(player_ship_id); }

    void write_data(const std::string& name, const std::string& text) const
    {
        std::ofstream(temp / "data" / name, std::ios::binary) << text;
    }

    player_ship_record saved_ship{};
    int32_t saved_options = 0;
    int32_t saved_device = 0;
};
