// The sample data's surface bases: every height folder's "bases.dat" loads with the sample
// "building.dat" and shapes into one base of every building type and its scenery, all settled on the
// ground, each building able to leave its ruin.
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <set>

#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/world/world.h"
#include "game/utils/objdesc.h"
#include "graphics/terrain/terrain.h"
#include "ground/building_fixture.h"
#include "sim/frame/simglobals.h"
#include "simclass/control/formation.h"
#include "simclass/control/wave.h"
#include "simclass/ground/building.h"
#include "simclass/ground/scenery.h"
#include "test_support.h"
#include "kit/metre.h"

namespace fs = std::filesystem;

namespace {
constexpr int16_t SAMPLE_GROUND_METRES = 30;
constexpr int HEIGHT_FOLDERS = 4;
constexpr size_t SCENERY_PER_BASE = 8;

class SampleBasesTest : public BuildingTest {
protected:
    // Flat ground at GROUND_METRES around the origin, where the sample bases stand.
    void set_ground_around_origin()
    {
        set_ground(SAMPLE_GROUND_METRES, 0);
        // Moves the terrain window back by half its size, which puts the world origin, where the
        // base is made, in its middle.
        window_origin_x = window_origin_z = -TERRAIN_WINDOW_SIZE / 2;
    }

    void SetUp() override
    {
        // Must come first: it writes the small test table and shapes that the sample files then
        // replace.
        BuildingTest::SetUp();
        const fs::path sample = source_path("data/game/data");
        // Without this option, copying onto a file that already exists is an error, and the base
        // fixture has just written "building.dat".
        const auto overwrite = fs::copy_options::overwrite_existing;
        fs::copy_file(sample / "language" / "english" / "building.dat",
                      temp / "data" / "language" / "english" / "building.dat", overwrite);
        fs::copy(sample / "shapes", temp / "data" / "shapes", overwrite | fs::copy_options::recursive);
    }

    // Reads one height folder, so 3 gives "Height03", and passes its records through load_world. A
    // file that cannot be opened yields no records, which shows up as a wrong building count in
    // the test.
    std::vector<int32_t> load_sample(int folder)
    {
        char name[32];
        std::snprintf(name, sizeof name, "Height%02d", folder);
        const fs::path file = fs::path(source_path("data/game/data/moons/Heights")) / name / "bases.dat";
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> records;
        std::string line;
        std::getline(in, line);  // "QXTPC 5", which load_world writes itself
        while (std::getline(in, line)) {
            // Binary mode keeps the carriage return of a Windows line ending, and with it "Paths"
            // would not be recognised below.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // Left out because load_world writes its own closing "Paths" line.
            if (line != "Paths")
                records.push_back(line);
        }
        return load_world(records);
    }
};

TEST_F(SampleBasesTest, EveryHeightFolderHoldsABaseOfEveryBuildingType)
{
    for (int folder = 0; folder < HEIGHT_FOLDERS; ++folder) {
        SCOPED_TRACE(folder);
        // Clearing the world also removes the recording controller, so each pass makes a new one
        // and points gamecon_id at it. The log is emptied too, which keeps the count of
        // registrations per folder.
        clear_world();
        flush_world_lists();
        registrar = make("registrar");
        gamecon_id = registrar;
        registered().clear();
        set_ground_around_origin();
        make_base();
        const std::vector<int32_t> loaded = load_sample(folder);
        const std::vector<int32_t> made = live_of("building");
        ASSERT_EQ(made.size(), static_cast<size_t>(BUILDING_TYPE_COUNT));
        EXPECT_EQ(live_of("scenery").size(), SCENERY_PER_BASE);
        // As many distinct types as there are buildings means that each type occurs exactly once,
        // with no duplicate hiding a missing one.
        std::set<int32_t> types;
        for (const int32_t id : made) {
            const building_instance* const b = building_of(id);
            types.insert(b->type_index);
            EXPECT_EQ(b->parent, base) << "every building stands within reach of the base";
            EXPECT_NE(b->shape, nullptr);
            EXPECT_NE(b->destroyed_name, nullptr);
            EXPECT_GT(b->radius, 0);
            EXPECT_GT(b->strength, 0);
        }
        EXPECT_EQ(types.size(), static_cast<size_t>(BUILDING_TYPE_COUNT));
        // The height is checked only after an update of every loaded object, scenery included,
        // since that is what settles them on the ground.
        for (const int32_t id : loaded)
            update(id);
        for (const int32_t id : loaded)
            EXPECT_EQ(base_of(id)->position.y, SAMPLE_GROUND_METRES * METRE);
        EXPECT_EQ(registered("new_primary_child").size(), static_cast<size_t>(BUILDING_TYPE_COUNT));
    }
}

TEST_F(SampleBasesTest, SampleBuildingsLeaveRuinsAndTheSensorTurns)
{
    set_ground_around_origin();
    make_base();
    load_sample(0);
    for (const int32_t id : live_of("building")) {
        update(id);
        if (building_of(id)->type_index == BUILDING_LARGE_SENSOR) {
            EXPECT_NE(building_of(id)->turning_part, 0);
        }
    }
    // The ids are copied before the hits begin, because destroying buildings changes the world
    // list they were collected from.
    const std::vector<int32_t> made = live_of("building");
    for (const int32_t id : made)
        EXPECT_EQ(send_message2(id, getsym("hit"), 0, 1000000), 1);
    EXPECT_TRUE(live_of("building").empty());
    // Each destroyed building leaves one piece of scenery as its ruin, so 18 buildings raise the
    // count from 8 to 26.
    EXPECT_EQ(live_of("scenery").size(), SCENERY_PER_BASE + made.size());
    EXPECT_EQ(registered("child_dies").size(), made.size());
}
}  // namespace
