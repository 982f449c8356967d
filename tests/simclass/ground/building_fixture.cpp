// Buildings' test fixture.
#include "ground/building_fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "game/utils/setpaths.h"
#include "graphics/shape/shapeworld.h"
#include "sim/ai/modeupd.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "sim/text/simtext.h"
#include "simclass/appendage/component.h"
#include "simclass/control/controller.h"
#include "simclass/control/formation.h"
#include "simclass/control/team.h"
#include "simclass/control/wave.h"
#include "simclass/ground/building.h"
#include "simclass/ground/scenery.h"

namespace {
constexpr const char* WORLD_FOLDER = "worlds";
constexpr const char* WORLD_FILE = "bases.dat";

struct RegistrarLog {
    std::vector<std::string> lines;
};
// Shared by the whole file because message handlers are plain functions that cannot reach the
// fixture. SetUp and TearDown both reset it, so one test's lines do not leak into the next.
RegistrarLog registrar_log;

// Adds a line such as "child_dies 40", the form that tests count by prefix, and returns the
// receiver's id as the answer to the message.
int32_t building_note(int32_t id, const char* what, intptr_t object)
{
    registrar_log.lines.push_back(std::string(what) + " " + std::to_string(object));
    return id;
}
int32_t registrar_new_primary_child(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    return building_note(id, "new_primary_child", object);
}
int32_t registrar_child_captured(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    return building_note(id, "child_captured", object);
}
int32_t registrar_child_dies(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    return building_note(id, "child_dies", object);
}
int32_t registrar_player_kill(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    return building_note(id, "player_kill", object);
}

std::string stem_of(int32_t type)
{
    // Type 7 gives "bld07". The two digits keep the names equal in length, and five letters with
    // the terminator fit the eight bytes.
    char stem[8];
    std::snprintf(stem, sizeof stem, "bld%02d", type);
    return stem;
}

// One type block; the lighted type also carries two components and a strobe.
std::string building_type_block(int32_t type)
{
    // Strength rises with the type, so type 2 has 5002 and type 5 has 5005, and a test can tell
    // from the strength which row was used.
    std::string block = "OBJECT \"Building " + std::to_string(type) + "\"\n    SHAPE \"" + stem_of(type) +
                        "\"\n    STRENGTH " + std::to_string(BuildingTest::BUILDING_STRENGTH + type) + "\n";
    // The large sensor gets the same two components as the lighted type, but only the lighted type
    // gets the strobe.
    if (type == BuildingTest::LIGHTED_TYPE || type == BUILDING_LARGE_SENSOR)
        block +=
            "    COMPONENT SHAPE \"mast.fsd\" 0 10 0 ROT 0 0 0\n"
            "    COMPONENT STATIC \"dish.fsd\" 0 12 0 ROT 0 0 0\n";
    if (type == BuildingTest::LIGHTED_TYPE)
        block += "    LIGHT \"strobe.fsd\" 0 20 0 ON 20 OFF 80 LIGHT 255 40 30 END\n";
    return block + "END\n";
}
}  // namespace

void BuildingTest::SetUp()
{
    EffectsTest::SetUp();
    registrar_log = RegistrarLog{};
    mode_upd_load();
    simtext_load();
    declare_app_component_class();
    declare_controller_class();
    declare_team_class();
    declare_wave_class();
    declare_formation_class();
    declare_scenery_class();
    declare_building_class();
    // The base class must already be declared here. The recorder adds no fields, so it takes over
    // the instance size of "owmobile" unchanged.
    class_record* const owmobile = find_class("owmobile");
    class_record* const keeper = new_class(sizeof(class_record), "registrar", owmobile->instance_size, owmobile);
    declare_method(keeper, "new_primary_child", 2, registrar_new_primary_child);
    declare_method(keeper, "child_captured", 2, registrar_child_captured);
    declare_method(keeper, "child_dies", 2, registrar_child_dies);
    declare_method(keeper, "player_kill", 2, registrar_player_kill);
    // Made only after its class and methods are declared. With gamecon_id pointing at it, messages
    // meant for the mission controller end up in the log.
    registrar = make("registrar");
    gamecon_id = registrar;
    for (const char* name : {"mast.fsd", "dish.fsd", "strobe.fsd", "ruin.fsd"})
        write_shape(name);
    std::ofstream table(temp / "data" / "language" / "english" / "building.dat", std::ios::binary);
    for (int32_t type = 0; type < BUILDING_TYPE_COUNT; ++type) {
        table << building_type_block(type);
        write_shape(stem_of(type) + "a.fsd");
    }
    // Closing flushes the stream, so a later reader finds the complete table on disk.
    table.close();
    // Only this type gets a "d" shape, "bld02d.fsd"; the others have just the "a" shape of the
    // intact building.
    write_shape(stem_of(RUINED_TYPE) + "d.fsd");
    std::filesystem::create_directories(temp / "data" / WORLD_FOLDER);
    data = fileio_define_path(WORLD_FOLDER, data_root);
    test_team_lists_open(&team_lists);
    // Saved before the next call fills in the real shape services, so that TearDown can put the
    // former ones back.
    saved_shapes = world_shapes;
    shape_fill_world_services();
    set_ground(0, 0);
}

void BuildingTest::TearDown()
{
    // Objects go first, while the team lists, shape services and class data they may use are still
    // in place; the base fixture is taken down last.
    clear_world();
    flush_world_lists();
    test_team_lists_close(&team_lists);
    world_shapes = saved_shapes;
    fileio_free_path(data);
    data = nullptr;
    building_reset_for_tests();
    scenery_reset_for_tests();
    gamecon_id = 0;
    simtext_free_all();
    registrar_log = RegistrarLog{};
    EffectsTest::TearDown();
}

void BuildingTest::make_base(int32_t x, int32_t y, int32_t z)
{
    // Built from the top down because each controller needs its parent's id. The formation is put
    // at its point before it is named as the building base.
    team = create_team(1, ORDER_ATTACK);
    wave = new_wave(team, WAVE_CORE, -1);
    base = new_formation(wave, FORMATION_INSTALLATIONS);
    world_set_position(base_of(base), {x, y, z});
    set_building_base(base, wave);
}

std::vector<int32_t> BuildingTest::load_world(const std::vector<std::string>& records)
{
    std::ofstream file(temp / "data" / WORLD_FOLDER / WORLD_FILE, std::ios::binary);
    file << "QXTPC 5\n";
    for (const std::string& record : records)
        file << record << "\n";
    // Ends the records. The file is then closed so that the loader reads all of it.
    file << "Paths\n";
    file.close();
    ListNode* const list = list_create();
    load_worldfile(data, WORLD_FILE, list);
    std::vector<int32_t> ids;
    // The list is a ring whose head holds no item, so the walk starts after the head and stops on
    // returning to it. Items are object ids stored as pointers, copied out before the list is
    // destroyed.
    for (const ListNode* node = list->next; node != list; node = node->next)
        ids.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)));
    list_destroy(list);
    return ids;
}

std::string BuildingTest::building_record(double x, double z, const std::string& block)
{
    char text[256];
    // For 10, 20 and ":type HABITAT" this gives "building nil 10.00 -1 20.00 0 0 0 nil ( :type
    // HABITAT )". The whole record has to fit in 255 characters.
    std::snprintf(text, sizeof text, "building nil %.2f -1 %.2f 0 0 0 nil ( %s )", x, z, block.c_str());
    return text;
}

// Returns the log itself, not a copy, so a test can also clear it between passes.
std::vector<std::string>& BuildingTest::registered() { return registrar_log.lines; }

std::vector<std::string> BuildingTest::registered(const std::string& prefix)
{
    // A line matches when it begins with the prefix, so "child" would find both captures and
    // deaths, while "child_dies" finds only deaths.
    std::vector<std::string> found;
    for (const std::string& line : registrar_log.lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}

std::vector<int32_t> BuildingTest::live_of(const char* class_name) { return test_live_of(class_name); }
