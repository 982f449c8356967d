// The player's ship's test fixture: the real sim classes with the player's ship made from a test
// ship table, and a "watcher" class that stands in for the mission controller, cameras, hardpoints
// and other units and logs what the ship sends them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/utils/readdata.h"
#include "kit/simkit.h"
#include "simclass/player/upnship.h"

struct fileio_path;

// What a watcher answers.
struct WatcherAnswers {
    int32_t parent = 0;
    int32_t radius = 0;
    int32_t team = 0;
    int32_t damage = 0;
};

class PlayerShipTest : public SimTest {
public:
    // The test ship types: top speed 100 + 10 x type, agility 20, hull 1000, shield quarter 400, sensors 3,
    // stealth 2.
    static constexpr uint32_t TOP_SPEED = 100;
    static constexpr uint32_t AGILITY = 20;
    static constexpr uint32_t HULL = 1000;
    static constexpr uint32_t SHIELD = 400;
    static constexpr uint32_t SENSORS = 3;
    static constexpr uint32_t STEALTH = 2;

protected:
    void SetUp() override;
    void TearDown() override;

    // A new watcher attached to the world, at a position with a velocity.
    int32_t make_watcher(Vector3 position = {0, 0, 0}, Vector3 velocity = {0, 0, 0});
    static std::vector<std::string>& log();
    static std::vector<std::string> lines(const std::string& prefix);
    static std::map<int32_t, WatcherAnswers>& answers();

    upnship_instance* ship_record() const { return upnship_of(ship); }
    // One update with the frame's milliseconds.
    void update(uint32_t ms);
    // Makes the named effects playable: the game's own samples in the data folder's "wavs", loaded.
    void load_ship_effects();
    // random_in_range answers these in turn (the last one again when they run out).
    static void script_random(const std::vector<int>& values);

    int32_t ship = 0;

private:
    player_ship_record saved_ships[PLAYER_SHIP_COUNT]{};
    fileio_path* shapes = nullptr;
    fileio_path* saved_shape_dir = nullptr;
    fileio_path* saved_texture_dir = nullptr;
};
