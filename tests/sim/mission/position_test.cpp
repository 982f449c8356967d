/*
 * Runs mission placement against recording constructors and checks what was made, where, in which
 * order and with which messages. Most tests fill attacker_force and defender_force by hand;
 * place() then hands a mission record to position_mission, which calls back through place_link, so
 * that teams, waves, formations and units land in the global rec with their parents and points.
 * Random draws are answered by neutral_draw, which makes the points exactly predictable. Unit
 * points are in metres, the player's start in world units of 1024 to the metre. A test with
 * several rounds must clear the records it checks and free the force tables between them.
 */
#include "sim/mission/position.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/memory.h"
#include "engine/base/random.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/arcade/optionset.h"
#include "game/game_folders.h"
#include "game/shell/flightlink.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "kit/simkit.h"
#include "sim/frame/simglobals.h"
#include "sim/mission/missfile.h"
#include "sim/mission/orbat.h"
#include "sim/mission/placelink.h"
#include "test_support.h"

namespace {
// The 27 directions, written out again for the expected points.
constexpr int directions[27][3] = {
    {0, 1, 0},  {-1, -1, 0}, {0, 1, -1},  {1, 0, -1}, {1, 0, 0},   {-1, 0, 1}, {1, 0, 1},  {-1, -1, -1}, {0, -1, 1},
    {-1, 0, 0}, {0, 0, 1},   {1, 1, 0},   {-1, 1, 0}, {-1, -1, 1}, {0, 1, 1},  {1, -1, 0}, {1, -1, 1},   {-1, 1, -1},
    {-1, 1, 1}, {0, -1, -1}, {-1, 0, -1}, {1, 1, -1}, {0, -1, 0},  {1, 1, 1},  {0, 0, 0},  {1, -1, -1},  {0, 0, -1},
};

// The names stand in the order of the slots of place_link.unit, because unit_constructor records
// the name at its own slot's index. A new constructor needs its name at the same place here.
const char* const constructor_names[PLACE_CONSTRUCTOR_COUNT] = {
    "rotating_turret", "turret",    "tank",          "landmine", "fighter",
    "destroyer",       "transport", "space_station", "alien",    "pirate_base",
};

// One object a recording constructor made.
struct Made {
    std::string what;  // "team", "wave", "formation", a constructor name, "wingman"
    int32_t id;
    int32_t type;    // unit type, team id, wave type or formation type
    int32_t parent;  // team, wave or formation; the team orders for a team; the number for a wave
    int32_t x, y, z;
};

// Everything the code under test asks for or makes during one test. SetUp and TearDown both
// replace it with a fresh one, so scripted draws and ids do not carry over into the next test.
struct Recorder {
    std::vector<Made> made;
    std::vector<std::string> sends;
    std::vector<std::pair<int, int>> draws;
    std::deque<int> scripted;  // answers of the next draws; then the neutral answer
    std::map<int32_t, int32_t> orders, teams;
    std::map<int32_t, std::vector<int32_t>> positions;  // world units
    // In world units, 1024 to the metre: this is the point (100, 200, 300) m, which the tests of
    // surface bases expect as the defenders' centre.
    std::vector<int32_t> controller_position = {100 * 1024, 200 * 1024, 300 * 1024};
    bool placed = false;
    int32_t placed_at[3] = {}, placed_angles[3] = {}, placed_team = 0;
    class_record* klass = nullptr;
};
// Global because the object methods and constructors below are plain functions and lambdas without
// captures, which have no other way to reach the running test.
Recorder rec;

// Stands in for the random range source and logs each range asked for. Scripted answers go first;
// after them the answer is 0 if the range holds it, else the lower bound, so a symmetric scatter
// adds nothing and {0, 26} gives 0.
int neutral_draw(int a, int b)
{
    rec.draws.emplace_back(a, b);
    if (!rec.scripted.empty()) {
        const int value = rec.scripted.front();
        rec.scripted.pop_front();
        return value;
    }
    return a <= 0 && 0 <= b ? 0 : a;
}

int32_t answer_orders(int32_t id, intptr_t argument, intptr_t, intptr_t)
{
    *reinterpret_cast<int32_t*>(argument) = 0;
    // Indexing the map gives 0 for an id that create_team did not record, so an object that is no
    // team answers with orders 0.
    return rec.orders[id];
}
int32_t answer_team(int32_t id, intptr_t, intptr_t, intptr_t) { return rec.teams[id]; }
// Writes three coordinates through the out argument. An id without an entry in positions answers
// with the controller's position, so an object needs no setting up to be asked.
int32_t answer_position(int32_t id, intptr_t out, intptr_t, intptr_t)
{
    const auto found = rec.positions.find(id);
    const std::vector<int32_t>& p = found != rec.positions.end() ? found->second : rec.controller_position;
    std::copy(p.begin(), p.end(), reinterpret_cast<int32_t*>(out));
    return id;
}
const char* const logged_selectors[] = {"new_child", "register_enemy", "new_primary_child", "recon_target"};
// A method receives the object's id and arguments but not its own selector, so each logged
// selector gets a function of its own through Index. SetUp must declare logged_selectors[n] with
// position_log_send<n>, or the log would carry the wrong name. Only the first argument is logged.
template <int Index>
int32_t position_log_send(int32_t id, intptr_t a1, intptr_t, intptr_t)
{
    rec.sends.push_back(std::to_string(id) + " " + logged_selectors[Index] + " " + std::to_string(a1));
    return id;
}
int32_t log_position_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    rec.sends.push_back(std::to_string(id) + " position_update");
    return id;
}

// Makes a real object of the recording class, not just a number, because the code under test sends
// messages to the ids it gets back. The id also links the records: a unit's parent is the id
// returned here for its formation.
int32_t make(const std::string& what, int32_t type, int32_t parent, int32_t x, int32_t y, int32_t z)
{
    const int32_t id = new_object(rec.klass);
    rec.made.push_back({what, id, type, parent, x, y, z});
    return id;
}

// One function per slot, since a constructor is called with a type, a parent and a point but
// nothing that tells which slot it was called through.
template <int Index>
int32_t unit_constructor(int32_t type, int32_t parent, int32_t x, int32_t y, int32_t z)
{
    return make(constructor_names[Index], type, parent, x, y, z);
}

template <int... Index>
void fill_units(std::integer_sequence<int, Index...>)
{
    ((place_link.unit[Index] = unit_constructor<Index>), ...);
}

void install_recording_link()
{
    fill_units(std::make_integer_sequence<int, PLACE_CONSTRUCTOR_COUNT>());
    // A team's orders are stored in the parent field, as it has no parent. They are also kept by
    // id, so that get_orders and get_team can answer for this team while its formations are being
    // placed.
    place_link.create_team = [](int32_t team, int32_t orders) {
        const int32_t id = make("team", team, orders, 0, 0, 0);
        rec.orders[id] = orders;
        rec.teams[id] = team;
        return id;
    };
    // The parent field holds the team and x holds the arrival number; a wave's x, y and z are
    // therefore no position.
    place_link.new_wave = [](int32_t team, int32_t type, int32_t number) {
        return make("wave", type, team, number, 0, 0);
    };
    place_link.new_formation = [](int32_t parent, int32_t type) { return make("formation", type, parent, 0, 0, 0); };
    place_link.set_building_base = [](int32_t formation, int32_t wave) {
        rec.sends.push_back("set_building_base " + std::to_string(formation) + " " + std::to_string(wave));
    };
    place_link.new_wingman = [](int32_t type) { return make("wingman", type, 0, 0, 0, 0); };
    place_link.place_player_ship = [](const int32_t position[3], const int32_t angles[3], int32_t team) {
        rec.placed = true;
        std::copy(position, position + 3, rec.placed_at);
        std::copy(angles, angles + 3, rec.placed_angles);
        rec.placed_team = team;
    };
}

// Gives each test a recording object class, a recording link, predictable draws and a default
// distance table, along with helpers that build force tables and look up what was made.
class Placement : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        // Must come before the class is made: the fresh recorder has no class, and make() and the
        // two objects below need the one stored in it.
        rec = Recorder{};
        rec.klass = new_class(sizeof(class_record), "placetest", sizeof(mobile_instance), mobile_class);
        declare_method(rec.klass, "get_orders", 2, answer_orders);
        declare_method(rec.klass, "get_team", 1, answer_team);
        declare_method(rec.klass, "get_position", 2, answer_position);
        declare_method(rec.klass, logged_selectors[0], 2, position_log_send<0>);
        declare_method(rec.klass, logged_selectors[1], 2, position_log_send<1>);
        declare_method(rec.klass, logged_selectors[2], 2, position_log_send<2>);
        declare_method(rec.klass, logged_selectors[3], 2, position_log_send<3>);
        declare_method(rec.klass, "position_update", 1, log_position_update);
        install_recording_link();
        previous_source = random_set_range_source(neutral_draw);
        // The controller and the player's ship are objects of the recording class too, so messages
        // such as new_primary_child sent to the controller show up in rec.sends.
        gamecon_id = new_object(rec.klass);
        player_ship_id = new_object(rec.klass);
        // The second and third numbers, the distances of formations from their wave and of units
        // from their formation, are 0, and so is the scatter at the end. Units then stand exactly
        // on their wave's point unless a test writes another table.
        write_table({2000, 0, 0, 10000, 500, 500, 2000, 300, 600, 300, 900, 0});
    }
    void TearDown() override
    {
        // The previous random source goes back and the link is reset before the recorder is
        // emptied, so nothing outside this test keeps calling into it.
        random_set_range_source(previous_source);
        free_wave_table(&attacker_force);
        free_wave_table(&defender_force);
        placelink_reset();
        position_reset_for_tests();
        option_flags = 0;
        gamecon_id = 0;
        player_ship_id = 0;
        rec = Recorder{};
        SimTest::TearDown();
    }

    // Writes "position.dat" and forgets the one read.
    void write_table(const std::vector<int32_t>& values)
    {
        std::string text = "# placement distances\n";
        for (const int32_t value : values)
            text += std::to_string(value) + "\n";
        GameFolders::write(temp / "data" / "position.dat", text);
        position_reset_for_tests();
    }

    // A formation of unit kinds (a negative kind is a primary unit of kind -kind - 1).
    static orbat_formation* formation(const std::vector<int32_t>& kinds, int32_t from_file = 1)
    {
        // Built with the mission file allocator and lists, because free_wave_table is what
        // releases the finished waves.
        auto* const f = static_cast<orbat_formation*>(missfile_alloc(sizeof(orbat_formation), __LINE__));
        f->from_file = from_file;
        f->units = missfile_list_create(__LINE__);
        for (const int32_t kind : kinds) {
            auto* const unit = static_cast<orbat_unit*>(missfile_alloc(sizeof(orbat_unit), __LINE__));
            // The shift by one lets kind 0 be primary too, which a bare minus sign could not show:
            // -1 is a primary unit of kind 0 and -8 one of kind 7.
            unit->kind = kind < 0 ? -kind - 1 : kind;
            unit->primary = kind < 0;
            missfile_list_append(unit, f->units, __LINE__);
        }
        return f;
    }
    // Adds a wave of file formations and bought formations.
    static void add_wave(force_table* force, int32_t number, const std::vector<std::vector<int32_t>>& file,
                         const std::vector<std::vector<int32_t>>& bought = {})
    {
        // free_wave_table leaves the list pointer null, so the first wave added after it starts a
        // new list.
        if (!force->waves)
            force->waves = missfile_list_create(__LINE__);
        auto* const wave = static_cast<orbat_wave*>(missfile_alloc(sizeof(orbat_wave), __LINE__));
        wave->number = number;
        wave->formations = missfile_list_create(__LINE__);
        wave->bought = missfile_list_create(__LINE__);
        for (const auto& kinds : file)
            missfile_list_append(formation(kinds), wave->formations, __LINE__);
        for (const auto& kinds : bought)
            missfile_list_append(formation(kinds, 0), wave->bought, __LINE__);
        missfile_list_append(wave, force->waves, __LINE__);
    }

    // Places a mission of the type between the sides (defender Mercury and attacker Venus by default).
    void place(int16_t type, int16_t attacker = 1, int16_t defender = 0)
    {
        uint8_t record[MISSION_RECORD_SIZE] = {};
        const int16_t fields[][2] = {{MR_TYPE, type}, {MR_ATTACKER, attacker}, {MR_DEFENDER, defender}};
        for (const auto& field : fields) {
            // The record's fields are 16 bits wide with the low byte first. All fields but type,
            // attacker and defender stay 0.
            record[field[0]] = static_cast<uint8_t>(field[1] & 0xFF);
            record[field[0] + 1] = static_cast<uint8_t>((field[1] >> 8) & 0xFF);
        }
        position_mission(record);
    }

    // Returns copies in the order of making, which the tests rely on when they take the first team
    // as the defenders' or the last formation as the player's. The copies stay usable after
    // rec.made is cleared.
    static std::vector<Made> made(const std::string& what)
    {
        std::vector<Made> out;
        for (const Made& m : rec.made)
            if (m.what == what)
                out.push_back(m);
        return out;
    }
    // The pointer leads into rec.made and is good only until the next object is made or the
    // records are cleared.
    static const Made* find(int32_t id)
    {
        for (const Made& m : rec.made)
            if (m.id == id)
                return &m;
        return nullptr;
    }
    static std::vector<int32_t> at(const Made& m) { return {m.x, m.y, m.z}; }
    // Works out where position_offset should put a point when the scatter draws are 0. The seed is
    // the team's id and the counter the formation's place in the order of placing: id 30 with
    // counter 1 uses row 31 mod 27 = 4, which moves along x only.
    static std::vector<int32_t> moved(std::vector<int32_t> p, int32_t seed, int32_t counter, int32_t distance)
    {
        const int* const d = directions[(seed + counter) % 27];
        // Every table of these tests has H 10000 and M 500.
        for (int i = 0; i < 3; ++i)
            p[i] = std::clamp(p[i] + distance * d[i], -9500, 9500);
        return p;
    }

    RandomRangeSource previous_source = nullptr;
};

TEST_F(Placement, OffsetMovesAlongTheRowOfSeedPlusCounter)
{
    // position_offset is called directly here and not through position_mission, so the table with
    // the half size and margin must be loaded first.
    position_load_table();
    const struct {
        int32_t seed, counter, distance;
        PlacePoint from, to;
    } cases[] = {
        {0, 0, 4, {0, 0, 0}, {0, 4, 0}},
        {5, 25, 3, {10, 20, 30}, {13, 20, 27}},  // row 3
        {26, 1, 2, {0, 0, 0}, {0, 2, 0}},        // wraps to row 0
        {40, 7, 4, {0, 0, 0}, {-4, 0, -4}},      // 47 mod 27 is row 20
        {4, 0, 4, {9499, 0, 0}, {9500, 0, 0}},   // clamped to H - M
        {7, 0, 4, {-9499, -9498, -9497}, {-9500, -9500, -9500}},
    };
    for (const auto& c : cases) {
        const PlacePoint p = position_offset(c.seed, c.from, c.counter, c.distance);
        EXPECT_EQ((std::vector<int32_t>{p.x, p.y, p.z}), (std::vector<int32_t>{c.to.x, c.to.y, c.to.z}))
            << c.seed << " " << c.counter;
    }
}

TEST_F(Placement, ScatterIsDrawnPerAxisAndTheClampComesAfterIt)
{
    position_load_table();
    rec.scripted = {200, -200, 150};
    const PlacePoint p = position_offset(24, {9400, -9400, 0}, 0, 1000);  // row 24 stays put
    // The distance of 1000 scatters each axis by up to a fifth, 200. The x of 9400 + 200 = 9600
    // and the y of -9600 are then cut to 9500 and -9500, while z keeps its 150; clamping before
    // the scatter would have left 9600.
    EXPECT_EQ((std::vector<int32_t>{p.x, p.y, p.z}), (std::vector<int32_t>{9500, -9500, 150}));
    EXPECT_EQ(rec.draws, (std::vector<std::pair<int, int>>{{-200, 200}, {-200, 200}, {-200, 200}}));
    const PlacePoint q = position_clamp({20000, -20000, 9500});
    EXPECT_EQ((std::vector<int32_t>{q.x, q.y, q.z}), (std::vector<int32_t>{9500, -9500, 9500}));
}

TEST_F(Placement, SpaceDefenderWavesStandAlongZAndThePlayerStartsBehindThem)
{
    write_table({1000, 0, 0, 10000, 500, 500, 2000, 300, 600, 300, 900, 200});
    add_wave(&defender_force, 1, {{7}});
    add_wave(&defender_force, 2, {{8}});
    place(MISSION_DEFEND_CONVOY);
    const std::vector<Made> fighters = made("fighter");
    ASSERT_EQ(fighters.size(), 2u);
    // A wave's z is (last number - own number) * spacing - (half size - margin). With two waves
    // 1000 m apart, wave 1 stands at 1000 - 9500 = -8500 and wave 2 at -9500, so the first wave is
    // the foremost.
    EXPECT_EQ(at(fighters[0]), (std::vector<int32_t>{0, 0, 1000 - 10000 + 500}));
    EXPECT_EQ(at(fighters[1]), (std::vector<int32_t>{0, 0, (2 - 2) * 1000 - 9500}));
    EXPECT_EQ(position_defender_centre().z, -8500);
    ASSERT_TRUE(rec.placed);
    // 512000 world units are 500 m, so the player starts that far behind the first wave's point
    // and not behind the last wave.
    EXPECT_EQ((std::vector<int32_t>(rec.placed_at, rec.placed_at + 3)),
              (std::vector<int32_t>{0, 0, -8500 * 1024 - 512000}));
}

TEST_F(Placement, ABoughtFormationStandsTwoHundredFiftyMetresFromItsFileFormation)
{
    write_table({2000, 300, 0, 10000, 500, 500, 2000, 300, 600, 300, 900, 0});
    add_wave(&defender_force, 1, {{7}, {7}, {7}}, {{8}});
    place(MISSION_DEFEND_CONVOY);
    const std::vector<Made> teams = made("team");
    ASSERT_FALSE(teams.empty());
    const int32_t team = teams[0].id;
    const std::vector<int32_t> wave_point = {0, 0, -9500};
    const std::vector<int32_t> first = moved(wave_point, team, 0, 300);
    const std::vector<Made> deltas = made("fighter");
    ASSERT_EQ(deltas.size(), 4u);
    EXPECT_EQ(at(deltas[0]), first);
    EXPECT_EQ(deltas[1].type, 5) << "the bought catapult comes right after the first file formation";
    // The bought formation is measured from the first formation's point, not from the wave's, and
    // uses up a counter. The second file formation therefore gets 2 instead of 1, and the third
    // gets 3.
    EXPECT_EQ(at(deltas[1]), moved(first, team, 1, 250));
    EXPECT_EQ(at(deltas[2]), moved(wave_point, team, 2, 300));
    EXPECT_EQ(at(deltas[3]), moved(wave_point, team, 3, 300));
}

TEST_F(Placement, ThePirateBaseLaysItsMinesInRows)
{
    const struct {
        // The mines form a full rectangle, so a remainder is not laid: 11 mines give 5 rows of 2
        // and the eleventh is never made.
        int32_t mines, rows, columns;
    } cases[] = {{10, 5, 2}, {12, 4, 3}, {40, 10, 4}, {11, 5, 2}, {1, 1, 1}, {0, 0, 0}};
    for (const auto& c : cases) {
        rec.made.clear();
        free_wave_table(&defender_force);
        add_wave(&defender_force, -1, {std::vector<int32_t>(static_cast<size_t>(c.mines), 6)});
        place(MISSION_ATTACK_PIRATE_BASE, 1, 102);
        std::set<int32_t> xs, ys;
        const std::vector<Made> mines = made("landmine");
        for (const Made& mine : mines) {
            xs.insert(mine.x);
            ys.insert(mine.y);
            EXPECT_EQ(mine.z, 2000);
            EXPECT_EQ(mine.parent, 0);
        }
        EXPECT_EQ(mines.size(), static_cast<size_t>(c.rows * c.columns)) << c.mines;
        EXPECT_EQ(xs.size(), static_cast<size_t>(c.rows)) << c.mines;
        EXPECT_EQ(ys.size(), static_cast<size_t>(c.columns)) << c.mines;
        if (c.mines == 10) {
            // The grid has 25 m steps and is centred with whole numbers. Five rows reach from -50
            // to 50, while two columns start at -12, half of 25 rounded towards zero, and so end
            // at 13.
            EXPECT_EQ(xs, (std::set<int32_t>{-50, -25, 0, 25, 50}));
            EXPECT_EQ(ys, (std::set<int32_t>{-12, 13}));
        }
        const std::vector<Made> bases = made("pirate_base");
        ASSERT_EQ(bases.size(), 1u);
        EXPECT_EQ(at(bases[0]), (std::vector<int32_t>{0, 0, 0}));
        EXPECT_EQ(find(bases[0].parent)->type, 3);
        EXPECT_NE(std::find(rec.sends.begin(), rec.sends.end(),
                            std::to_string(gamecon_id) + " new_primary_child " + std::to_string(bases[0].id)),
                  rec.sends.end());
    }
}

TEST_F(Placement, EachUnitKindHasItsConstructorAndType)
{
    // Maps a kind of the force table to the constructor slot, the type number passed to it and how
    // many objects one unit makes. Kinds 36 and 37 are groups: one unit makes 10 or 12 aliens of
    // type 14.
    const struct {
        int32_t kind;
        const char* constructor;
        int32_t type;
        size_t count;
    } cases[] = {
        {0, "rotating_turret", 0, 1}, {1, "turret", 1, 1},
        {2, "turret", 2, 1},          {3, "tank", 4, 1},
        {4, "turret", 3, 1},          {5, "tank", 0, 1},
        {6, "landmine", 0, 1},        {7, "fighter", 0, 1},
        {8, "fighter", 5, 1},         {9, "destroyer", 0, 1},
        {10, "destroyer", 6, 1},      {11, "transport", 0, 1},
        {12, "transport", 2, 1},      {13, "transport", 1, 1},
        {14, "space_station", 0, 1},  {15, "space_station", 1, 1},
        {16, "space_station", 2, 1},  {17, "space_station", 3, 1},
        {18, "alien", 9, 1},          {19, "alien", 8, 1},
        {20, "alien", 0, 1},          {21, "alien", 1, 1},
        {22, "alien", 13, 1},         {23, "alien", 14, 1},
        {24, "alien", 2, 1},          {25, "alien", 7, 1},
        {26, "alien", 10, 1},         {27, "alien", 3, 1},
        {28, "alien", 11, 1},         {29, "alien", 4, 1},
        {30, "alien", 6, 1},          {31, "alien", 12, 1},
        {32, "alien", 15, 1},         {33, "fighter", 11, 1},
        {34, "fighter", 12, 1},       {35, "destroyer", 5, 1},
        {36, "alien", 14, 10},        {37, "alien", 14, 12},
    };
    write_table({2000, 0, 0, 10000, 500, 500, 2000, 300, 600, 300, 900, 0});
    for (const auto& c : cases) {
        rec.made.clear();
        rec.sends.clear();
        free_wave_table(&defender_force);
        // Each kind is added as a primary unit, so its registration with the controller can be
        // checked along with its constructor.
        add_wave(&defender_force, 1, {{-c.kind - 1}});
        place(MISSION_DEFEND_CONVOY);
        const std::vector<Made> units = made(c.constructor);
        ASSERT_EQ(units.size(), c.count) << c.kind;
        const Made& last = units.back();
        EXPECT_EQ(last.type, c.type) << c.kind;
        if (c.kind == 6) {
            EXPECT_EQ(last.parent, 0) << "a mine has no parent";
        } else {
            ASSERT_NE(find(last.parent), nullptr) << c.kind;
            EXPECT_EQ(find(last.parent)->what, "formation") << c.kind;
        }
        EXPECT_EQ(at(last), (std::vector<int32_t>{0, 0, -9500})) << c.kind;
        const std::string primary = std::to_string(gamecon_id) + " new_primary_child " + std::to_string(last.id);
        // The message for the last object made must be sent exactly once. Counting it, rather than
        // looking for it, also catches a unit registered twice.
        EXPECT_EQ(std::count(rec.sends.begin(), rec.sends.end(), primary), 1) << c.kind;
    }
}

TEST_F(Placement, AnAtavStandsOnTheGroundAndAPrimaryUnitNotMadeIsNotCounted)
{
    rec.controller_position = {0, 0, 0};
    add_wave(&defender_force, 1, {{5}});
    place(MISSION_DEFEND_CONVOY);
    ASSERT_EQ(made("tank").size(), 1u);
    EXPECT_EQ(made("tank")[0].y, 0);

    free_wave_table(&defender_force);
    rec.sends.clear();
    // An empty slot means the unit cannot be made. No new_primary_child may follow, or the
    // controller would count a target that does not exist. Only rec.sends was cleared above, so
    // rec.made still holds the first round's objects.
    place_link.unit[PLACE_FIGHTER] = nullptr;
    add_wave(&defender_force, 1, {{-7 - 1}});
    place(MISSION_DEFEND_CONVOY);
    for (const std::string& line : rec.sends)
        EXPECT_EQ(line.find("new_primary_child"), std::string::npos) << line;
}

TEST_F(Placement, FormationClassesAndCargo)
{
    // Guns alone and kinds 17, 23 and 32 give class 0, as does an empty formation. In a mixed one
    // the unit that has a class decides, wherever it stands: {0, 7} is 1 and {23, 6} is 3. Cargo
    // is set for the transports 11 to 13 and the alien kinds 19, 25 and 30.
    const struct {
        std::vector<int32_t> kinds;
        int32_t unit_class;
        int32_t cargo;
    } cases[] = {
        {{6}, 3, 0},          {{14}, 2, 0},         {{15, 7}, 2, 0}, {{16}, 4, 0},
        {{0, 1, 2, 4}, 0, 0}, {{17, 23, 32}, 0, 0}, {{0, 7}, 1, 0},  {{3}, 1, 0},
        {{5}, 1, 0},          {{13}, 1, 1},         {{11}, 1, 1},    {{12}, 1, 1},
        {{19}, 1, 1},         {{25}, 1, 1},         {{30}, 1, 1},    {{18, 20, 21, 22}, 1, 0},
        {{24, 26}, 1, 0},     {{33, 34, 35}, 1, 0}, {{}, 0, 0},      {{23, 6}, 3, 0},
    };
    for (const auto& c : cases) {
        orbat_formation* const f = formation(c.kinds);
        EXPECT_EQ(formation_unit_class(f), c.unit_class) << c.kinds.size();
        EXPECT_EQ(formation_has_cargo(f), c.cargo) << c.kinds.size();
        // This formation belongs to no wave, so free_wave_table never reaches it. Its units go
        // first, then the formation itself.
        free_list_payloads(&f->units);
        block_free_sized(f);
    }
}

TEST_F(Placement, FormationTypesFollowTheTeamOrders)
{
    // Defend mine: the defenders hold the ground (mobile 2, others 7); the attackers raid it (cargo 4).
    add_wave(&defender_force, 1, {{7}, {0}, {14}});
    add_wave(&attacker_force, 1, {{11}, {7}});
    place(MISSION_DEFEND_MINE, 1, 0);
    std::vector<int32_t> types;
    for (const Made& f : made("formation"))
        types.push_back(f.type);
    // The base formation (3), the defenders' three, the attackers' two, the player's hunter formation (6).
    EXPECT_EQ(types, (std::vector<int32_t>{3, 2, 7, 7, 4, 2, 6}));
    const std::vector<Made> satellites = made("space_station");
    ASSERT_EQ(satellites.size(), 1u);
    // The base's centre lies at a height of 200 m, so -1 shows that a satellite's height is set on
    // its own and not taken from the wave's point.
    EXPECT_EQ(satellites[0].y, -1) << "a defence satellite on the ground of a planet's mine";
}

TEST_F(Placement, ThePlayerStartsByMissionType)
{
    // A quarter and a half turn in angle units, of which a full turn has 4 * 16380 = 65520.
    const int32_t quarter = 16380, half = 32760;
    // In space the start is measured from the first wave at -9500 m: 512000 world units are 500 m
    // behind it, 2048000 are 2000 m and 4096000 are 4000 m in front, where the player is turned by
    // half to face back. Type 6 starts 5000 m from the origin instead.
    const struct {
        int16_t type;
        bool joins_defenders;
        bool surface;
        std::vector<int32_t> position;  // with the centre (100, 200, 300) m on a surface, (0, 0, -9500) in space
        int32_t yaw;
    } cases[] = {
        {1, true, true, {102400, -1001, 307200}, quarter},
        {2, false, true, {102400, -1000, 307200}, quarter},
        {3, false, false, {0, 0, -9500 * 1024 + 2048000}, half},
        {4, true, false, {0, 0, -9500 * 1024 - 512000}, 0},
        {5, false, true, {102400, -1000, 307200}, quarter},
        {6, false, false, {0, 0, 5120000}, half},
        {7, false, false, {0, 0, -9500 * 1024 + 2048000}, half},
        {8, false, false, {0, 0, -9500 * 1024 + 2048000}, half},
        {10, false, false, {0, 0, -9500 * 1024 + 2048000}, half},
        {11, false, false, {0, 0, -9500 * 1024 + 4096000}, half},
        {12, false, false, {0, 0, -9500 * 1024 + 4096000}, half},
    };
    for (const auto& c : cases) {
        rec.made.clear();
        rec.sends.clear();
        rec.placed = false;
        free_wave_table(&defender_force);
        add_wave(&defender_force, 1, {{7}});
        place(c.type, 1, 0);
        const std::vector<Made> teams = made("team");
        ASSERT_EQ(teams.size(), 2u) << c.type;
        // The defenders' team is made first, so the order of the records tells the two sides
        // apart.
        const int32_t defenders = teams[0].id, attackers = teams[1].id;
        ASSERT_TRUE(rec.placed) << c.type;
        EXPECT_EQ(std::vector<int32_t>(rec.placed_at, rec.placed_at + 3), c.position) << c.type;
        EXPECT_EQ(std::vector<int32_t>(rec.placed_angles, rec.placed_angles + 3), (std::vector<int32_t>{0, c.yaw, 0}))
            << c.type;
        // place_player_ship is given the enemy's team, not the player's own: a player who joins
        // the defenders is placed with the attackers' id. The hunter formation below hangs under
        // the player's own team.
        EXPECT_EQ(rec.placed_team, c.joins_defenders ? attackers : defenders) << c.type;
        const Made hunter = made("formation").back();
        EXPECT_EQ(hunter.type, 6);
        EXPECT_EQ(hunter.parent, c.joins_defenders ? defenders : attackers) << c.type;
        const std::string joined = std::to_string(hunter.id) + " new_child " + std::to_string(player_ship_id);
        EXPECT_NE(std::find(rec.sends.begin(), rec.sends.end(), joined), rec.sends.end()) << c.type;
        const std::string enemy = std::to_string(defenders) + " register_enemy " + std::to_string(attackers);
        EXPECT_NE(std::find(rec.sends.begin(), rec.sends.end(), enemy), rec.sends.end()) << c.type;
        const bool recon = c.type == 10 || c.type == 11;
        const bool sent = std::any_of(rec.sends.begin(), rec.sends.end(),
                                      [](const std::string& s) { return s.find("recon_target") != std::string::npos; });
        EXPECT_EQ(sent, recon) << c.type;
    }
}

TEST_F(Placement, InterceptingAnInfestationMakesNoAttackersAndPlacesNoPlayer)
{
    add_wave(&defender_force, 1, {{18}});
    // Filled on purpose: the attackers' wave is in the table, yet nothing of it may be made in
    // this mission.
    add_wave(&attacker_force, 1, {{7}, {8}});
    place(MISSION_INTERCEPT_INFESTATION, 1, 101);
    EXPECT_EQ(made("team").size(), 1u);
    EXPECT_TRUE(made("fighter").empty()) << "the attackers' waves have no team to lead them";
    EXPECT_FALSE(rec.placed);
}

TEST_F(Placement, AFinalEncounterStartBeyondTheBattleAreaStops)
{
    write_table({2000, 0, 0, 10000, 500, 500, 2000, 300, 600, 300, 900, 0});
    // The waves are empty, as the numbers alone push the first wave forward. The start comes to
    // 8704000 + 4096000 = 12800000 world units, 12500 m, past the limit of 12000 m.
    for (int32_t number = 1; number <= 10; ++number)
        add_wave(&defender_force, number, {});
    // Wave 1 stands at 9 x 2000 - 9500 = 8500 m; 8500 x 1024 + 4096000 is beyond 12288000.
    const std::string message = expect_exit([this] { place(MISSION_FINAL_ENCOUNTER, 1, 101); });
    EXPECT_EQ(message.rfind("position ", 0), 0u) << message;
}

TEST_F(Placement, ReconCodesByAlienAge)
{
    // The ages stand on both sides of each change: type 10 changes after ages 2 and 10, type 11
    // after 6 and 16. A type that is no recon mission gives -1.
    const struct {
        int32_t type, age, code;
    } cases[] = {
        {10, 0, 2},  {10, 2, 2}, {10, 3, 11}, {10, 10, 11}, {10, 11, 4},
        {11, 6, 10}, {11, 7, 4}, {11, 16, 4}, {11, 17, 12}, {4, 5, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(position_recon_code(c.type, c.age), c.code) << c.type << " " << c.age;
}

TEST_F(Placement, TheArcadeMissionOfTheTurnGivesTheShipType)
{
    const size_t ship_byte = MR_SPEAKER + 1;
    campaign_write_i16(CS_ARCADE_MISSION_COUNT, 5);
    // Each arcade mission gets its own index as ship type, so the type read back tells which
    // mission was used. The fourth index is then overwritten with a type that must be refused.
    for (int i = 0; i < 5; ++i)
        campaign_write_u8(mission_record_offset(CS_ARCADE_MISSIONS, i) + ship_byte, static_cast<uint8_t>(i));
    campaign_write_u8(mission_record_offset(CS_ARCADE_MISSIONS, 4) + ship_byte, 7);
    const struct {
        uint32_t flags;
        int16_t turn;
        int16_t ship;
    } cases[] = {
        {SHIP_SELECT, 3, 3},              // turn 3 flies arcade mission 3, counted from 0
        {SHIP_SELECT, 0, 0},  {0, 3, 9},  // without the option the ship stays
        {SHIP_SELECT, 4, 9},              // type 7 is no player ship
        {SHIP_SELECT, 5, 9},              // no such arcade mission
        {SHIP_SELECT, -1, 9},
    };
    for (const auto& c : cases) {
        option_flags = static_cast<int32_t>(c.flags);
        campaign_write_i16(CS_CAMPAIGN_TURN, c.turn);
        // The 9 is written before each case as a marker: reading it back shows that the ship type
        // was left alone.
        campaign_write_i16(CS_PLAYER_SHIP_TYPE, 9);
        position_pick_ship_type(nullptr);
        EXPECT_EQ(campaign_read_i16(CS_PLAYER_SHIP_TYPE), c.ship) << c.turn;
    }
}
TEST_F(Placement, TheDrawsComeInTheirOrder)
{
    write_table({2000, 300, 60, 10000, 500, 500, 2000, 300, 600, 300, 900, 200});
    add_wave(&defender_force, 1, {{7}});
    add_wave(&attacker_force, 1, {{7}});
    place(MISSION_DEFEND_CONVOY);
    // The draws for one formation with one unit. The scatter is a fifth of the distance: 300 / 5 =
    // 60 on each axis for the formation, then 60 / 5 = 12 for the unit, each after a {0, 26} draw.
    const std::vector<std::pair<int, int>> side = {{0, 26}, {-60, 60}, {-60, 60}, {-60, 60},
                                                   {0, 26}, {-12, 12}, {-12, 12}, {-12, 12}};
    // The table's last number, 200, is drawn twice for the defenders' wave and not at all for the
    // attackers'. The order is checked as a whole because one draw more, less or moved would shift
    // the random numbers of everything placed after it.
    std::vector<std::pair<int, int>> expected = {{0, 26}, {-200, 200}, {-200, 200}};
    expected.insert(expected.end(), side.begin(), side.end());
    expected.emplace_back(0, 40);
    expected.insert(expected.end(), side.begin(), side.end());
    EXPECT_EQ(rec.draws, expected);
}

TEST_F(Placement, EachMissionStartsFromItsOwnDefenders)
{
    add_wave(&defender_force, 1, {{7}});
    place(MISSION_DEFEND_CONVOY);
    EXPECT_EQ(position_defender_centre().z, -9500);
    free_wave_table(&defender_force);
    // The second mission has no wave numbered 1, the one that sets the centre. If the old centre
    // survived, the start would lie at -9500 * 1024 - 512000 instead of -512000.
    add_wave(&defender_force, 2, {{7}});
    rec.placed = false;
    place(MISSION_DEFEND_CONVOY);
    ASSERT_TRUE(rec.placed);
    EXPECT_EQ((std::vector<int32_t>(rec.placed_at, rec.placed_at + 3)), (std::vector<int32_t>{0, 0, -512000}))
        << "no first wave: the start is around the origin, not the last mission's defenders";
}

TEST_F(Placement, ABaseWaveInSpaceIsNotPlaced)
{
    add_wave(&defender_force, 1, {{7}});
    // Number -1 marks a wave that belongs to a base. A convoy mission has no base to take it, so
    // only the type 0 fighter of wave 1 is made, not the type 5 of kind 8.
    add_wave(&defender_force, -1, {{8}});
    place(MISSION_DEFEND_CONVOY);
    ASSERT_EQ(made("fighter").size(), 1u);
    EXPECT_EQ(made("fighter")[0].type, 0);
}

TEST_F(Placement, ASurfaceBaseGathersTheBaseWaves)
{
    write_table({2000, 300, 0, 10000, 500, 500, 2000, 300, 600, 300, 900, 0});
    add_wave(&defender_force, -1, {{0}, {7}});
    place(MISSION_DEFEND_MINE, 1, 0);
    const Made team = made("team")[0];
    // The base gets a wave of its own, made before the others. The formations of the table's wave
    // -1 join it after the base's formation instead of getting another wave, which is why they
    // share its id as parent.
    const Made base_wave = made("wave")[0];
    EXPECT_EQ(base_wave.parent, team.id);
    EXPECT_EQ(base_wave.type, 0);
    EXPECT_EQ(base_wave.x, -1) << "the arrival number";
    const std::vector<Made> formations = made("formation");
    ASSERT_GE(formations.size(), 3u);
    EXPECT_EQ(formations[0].type, 3);
    EXPECT_EQ(formations[0].parent, base_wave.id);
    const auto sent = [](const std::string& line) {
        return std::find(rec.sends.begin(), rec.sends.end(), line) != rec.sends.end();
    };
    EXPECT_TRUE(sent("set_building_base " + std::to_string(formations[0].id) + " " + std::to_string(base_wave.id)));
    EXPECT_TRUE(sent(std::to_string(base_wave.id) + " position_update"));
    EXPECT_EQ(position_defender_centre().x, 100);
    EXPECT_EQ(position_defender_centre().z, 300);
    EXPECT_EQ(formations[1].type, 7) << "a turret formation has no class";
    EXPECT_EQ(formations[2].type, 2);
    EXPECT_EQ(formations[1].parent, base_wave.id);
    const std::vector<Made> cannons = made("rotating_turret");
    ASSERT_EQ(cannons.size(), 1u);
    // The base's centre takes the place of a wave point: formations are spread 300 m around it,
    // with counters 0 and 1 in the order of the table.
    EXPECT_EQ(at(cannons[0]), moved({100, 200, 300}, team.id, 0, 300));
    EXPECT_EQ(at(made("fighter")[0]), moved({100, 200, 300}, team.id, 1, 300));
}

TEST_F(Placement, AMissingOrShortTableStops)
{
    std::filesystem::remove(temp / "data" / "position.dat");
    const std::string missing = expect_exit([] { position_load_table(); });
    EXPECT_EQ(missing.rfind("Can't open file position.dat in position at ", 0), 0u) << missing;
    // Writing the table also forgets the loaded state, so the next call reads the eleven numbers
    // from the file.
    write_table({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    EXPECT_EQ(expect_exit([] { position_load_table(); }), "position - position.dat holds 11 of its 12 numbers");
}

TEST_F(Placement, ValuesThatWouldWrapTheRandomRangesStop)
{
    const struct {
        int index;
        int32_t value;
        const char* message;
    } cases[] = {
        {11, 40000, "position - position.dat: the scatter 40000 is not 0 to 32767"},
        {0, -1, "position - position.dat: the wave spacing -1 is not 0 to 32767"},
        {3, 0, "position - position.dat: the half size 0 is not 1 to 32767"},
        {4, 10000, "position - position.dat: the margin 10000 leaves nothing of the half size 10000"},
        {8, -40000, "position - position.dat: the first waves' highest height -40000 is not -32767 to 32767"},
    };
    for (const auto& c : cases) {
        // One number is changed in a table that is otherwise accepted, so the message must name
        // that number. A margin equal to the half size is refused because no room would be left
        // between the clamps.
        std::vector<int32_t> values = {2000, 300, 60, 10000, 500, 500, 2000, 300, 600, 300, 900, 200};
        values[static_cast<size_t>(c.index)] = c.value;
        write_table(values);
        EXPECT_EQ(expect_exit([] { position_load_table(); }), c.message);
    }
    // The limits themselves are accepted. The sixth and seventh numbers are not held to the 32767
    // range, which the two millions show.
    write_table({32767, 32767, 32767, 32767, 0, -2000000, 2000000, -32767, 32767, -32767, 32767, 32767});
    position_load_table();
    EXPECT_EQ(position_table().scatter, 32767);
}

TEST_F(Placement, ManyWavesOfWideSpacingStayInsideTheArea)
{
    write_table({32767, 0, 0, 10000, 500, 500, 2000, 300, 600, 300, 900, 0});
    // Seven waves, numbered 1 to 60001. Before clamping, the first one's distance is 60000 *
    // 32767, about 1966 million, which still just fits in 32 bits as metres.
    for (int32_t number = 1; number <= 70000; number += 10000)
        add_wave(&defender_force, number, {{7}});
    add_wave(&defender_force, -5, {{8}});
    add_wave(&attacker_force, 1, {{7}});
    add_wave(&attacker_force, 2, {{33}});
    place(MISSION_ATTACK_CONVOY);
    for (const Made& m : rec.made) {
        // The coordinates of these records are no positions; a wave's x is its number and may well
        // be 60001.
        if (m.what == "team" || m.what == "wave" || m.what == "formation")
            continue;
        for (const int32_t v : at(m))
            EXPECT_LE(std::abs(v), 9500) << m.what;
    }
    // Seven fighters from the numbered waves, one from wave -5, which is placed here, and two from
    // the attackers.
    EXPECT_EQ(made("fighter").size(), 10u);
}

TEST_F(Placement, AStartedMissionPlacesTheGeneratedForcesAroundThePlayer)
{
    set_mission(0, MISSION_DEFEND_CONVOY, 99);
    // No waves are added by hand: starting the flight generates both forces and then places them,
    // so this covers the whole path. The counts below are lower bounds where the generated forces
    // decide.
    start_flight(0);
    const std::vector<Made> teams = made("team");
    ASSERT_EQ(teams.size(), 2u);
    EXPECT_EQ(teams[0].parent, 4) << "the defenders escort";
    EXPECT_EQ(teams[1].parent, 6) << "the attackers attack";
    EXPECT_GE(made("transport").size(), 2u) << "the convoy's freighters";
    EXPECT_FALSE(made("fighter").empty());
    EXPECT_TRUE(rec.placed);
}
}  // namespace
