// The aliens' test fixture: the AI ships' fixture (watchers, steps, scripted draws) with a small
// "aliens.dat" of sixteen test types, their shapes (a two-entry shape list with a keyframe animation
// for types 4 and 10), the aliens' samples, a parent formation of team 2 and a player's ship.
#pragma once

#include <cstdint>
#include <string>

#include "ships/ships_fixture.h"

struct alien_instance;

class AlienTest : public ShipsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The block the fixture's table holds for a type: "Test alien <type>", strength 1000 + type,
    // damage index 4, speed 50, agility 10, one SPINES weapon; types 4 and 10 a shape list
    // ("alnear.fsd" to 100 m with "alnear.fkf", "alfar.fsd" to 1000 m), the others SHAPE "al<type>.fsd";
    // types 11 and 12 crystal, type 3 ordinary, the rest flesh; every type the three samples.
    static std::string type_block(int type);
    // Writes the table anew with a block replaced.
    void write_table(int type, const std::string& block);

    // An alien of a type under the fixture's formation at a point in metres (0 when none was made).
    int32_t make_alien(int32_t type, int32_t x = 0, int32_t y = 0, int32_t z = 0);
    static alien_instance* alien(int32_t id);
    // A player's ship (class upnship, attached, not flying) with a recon type; becomes player_ship_id.
    int32_t make_player_ship(int16_t recon_type = -1);

    int32_t formation = 0;  // the watcher every fixture alien answers to (team 2)

private:
    void write_all();
    std::string blocks[16];
};
