// Buildings' test fixture: the effect classes' fixture with the real command chain (controller, team,
// wave, formation), the component, scenery and building classes declared, a small "building.dat"
// whose 18 types have shapes of their own, a recording mission controller ("registrar") and a world
// file writer for building and scenery records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/world/world.h"
#include "munitions/effects_fixture.h"
#include "ships/unit_fixture.h"

struct fileio_path;

class BuildingTest : public EffectsTest {
public:
    // Type rows of the test table: type t has strength BUILDING_STRENGTH + t and the stem "bldNN".
    static constexpr int32_t BUILDING_STRENGTH = 5000;
    // The types whose destroyed shape is written (every other type leaves no ruin).
    static constexpr int32_t RUINED_TYPE = 2;
    // The type whose record carries one strobe light and the large sensor's two components.
    static constexpr int32_t LIGHTED_TYPE = 5;

protected:
    void SetUp() override;
    void TearDown() override;

    // A team (1) with a core wave and an installations formation at a point, made the building base.
    void make_base(int32_t x = 0, int32_t y = 0, int32_t z = 0);
    // Writes a world file of the records ("building nil 10 -1 20 0 0 0 nil ( :type HABITAT )" lines)
    // into the data folder and loads it; the ids the loader made, in file order.
    std::vector<int32_t> load_world(const std::vector<std::string>& records);
    // One building record at a point in metres with the block text.
    static std::string building_record(double x, double z, const std::string& block);

    // What the mission controller was sent ("new_primary_child 40", "child_captured 40",
    // "child_dies 40", "player_kill 40"), and the lines that start with a prefix.
    static std::vector<std::string>& registered();
    static std::vector<std::string> registered(const std::string& prefix);
    // The live objects of a class on the world list, in list order.
    static std::vector<int32_t> live_of(const char* class_name);

    int32_t team = 0;
    int32_t wave = 0;
    int32_t base = 0;
    int32_t registrar = 0;

private:
    fileio_path* data = nullptr;
    TestTeamLists team_lists;
    world_shape_services saved_shapes{};
};
