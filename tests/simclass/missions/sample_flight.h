// Test seam: flights on the sample data as the game sets them up: the flight's data folder, the
// campaign's tables and the moons' ground root, the sim classes linked in; the mission world and the
// tables put away after each test.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/random.h"
#include "engine/files/fileio.h"
#include "engine/objects/objtable.h"
#include "game/game_folders.h"
#include "game/shell/flightlink.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "kit/simkit.h"
#include "sim/frame/simframe.h"
#include "simclass/base/classtable.h"
#include "simclass/control/gamecon.h"
#include "simclass/mission_world.h"
#include "simclass/sample_tables.h"

// The flight's mission controller, or none while no flight runs.
inline const gamecon_instance* flight_controller()
{
    const object_handle* const handle = object_handle_of(gamecon_id);
    return handle ? static_cast<const gamecon_instance*>(handle->instance) : nullptr;
}

class SampleFlightTest : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        copy_sample_flight_data(temp / "data");
        tables.emplace(temp / "data");
        ground_root = fileio_define_root(GameFolders::windows(temp / "data" / "moons").c_str(), nullptr);
        simclass_link_install();
        // The flights read their outcomes, never what was drawn.
        set_draw_recording(false);
    }
    void TearDown() override
    {
        mission_world_tidy();
        tables.reset();
        SimTest::TearDown();
    }

    // Starts a first-turn flight of the given type in the asteroid belt for the Mercury convoy, against
    // the given attacker, the player flying for the sponsor, from the given random seed.
    void start_belt_flight(int16_t slot, int16_t type, int16_t attacker, int16_t sponsor, uint32_t seed)
    {
        start_first_turn_flight(slot, type, LOCATION_ASTEROID_BELT, {attacker, SIDE_MERCURY, sponsor}, seed);
    }

    // The attacker, defender and sponsor of a flight.
    struct Sides {
        int16_t attacker, defender, sponsor;
    };
    // Starts a first-turn flight of the given type at the location (a place, or a mine for the mine
    // types) between the sides, from the given random seed.
    void start_first_turn_flight(int16_t slot, int16_t type, int16_t location, Sides sides, uint32_t seed)
    {
        random_seed(seed);
        set_mission(slot, type, location);
        const size_t record = mission_slot_record(slot);
        campaign_write_i16(record + MR_ATTACKER, sides.attacker);
        campaign_write_i16(record + MR_DEFENDER, sides.defender);
        campaign_write_i16(record + MR_SPONSOR, sides.sponsor);
        campaign_write_i16(CS_CAMPAIGN_TURN, 1);
        frames = 0;
        start_flight(slot);
    }

    // Flies a second of frames of frame_ms as the game's main loop does (the frame clock, its game time
    // and its frame count advance with every frame), or until the mission is over.
    void fly_second(uint32_t frame_ms)
    {
        for (uint32_t k = 0; k < 1000 / frame_ms && sim_screen_state != SIM_STATE_MISSION_OVER; ++k) {
            ++frames;
            kit_set_clock(frame_ms, frame_ms / 10, frames * (frame_ms / 10));
            kit_set_frame_count(frames);
            sim_frame();
        }
    }

    // Frames flown since the flight started.
    uint32_t frames = 0;

private:
    std::optional<SampleGameTables> tables;
};
