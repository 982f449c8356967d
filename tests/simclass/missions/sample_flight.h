// Test seam: flights on the sample data as the game sets them up: the flight's data folder, the
// campaign's tables and the moons' ground root, the sim classes linked in; the mission world and the
// tables put away after each test.
#pragma once

#include <optional>

#include "engine/files/fileio.h"
#include "game/game_folders.h"
#include "kit/simkit.h"
#include "simclass/mission_world.h"
#include "simclass/sample_tables.h"

class SampleFlightTest : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        copy_sample_flight_data(temp / "data");
        tables.emplace(temp / "data");
        ground_root = fileio_define_root(GameFolders::windows(temp / "data" / "moons").c_str(), nullptr);
        simclass_link_install();
    }
    void TearDown() override
    {
        mission_world_tidy();
        tables.reset();
        SimTest::TearDown();
    }

private:
    std::optional<SampleGameTables> tables;
};
