// The player's ship's test fixture.
#include "upnship_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/base/frameclock.h"
#include "engine/files/fileio.h"
#include "game/utils/setpaths.h"
#include "graphics/shape/shape.h"
#include "engine/base/random.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/arcade/optionset.h"
#include "game/shell/flightlink.h"
#include "game/utils/gameutil.h"
#include "sim/control/power.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "simclass/base/classtable.h"
#include "simclass/sound/owsound.h"

namespace {
// One instance of this serves all watchers: the log they write, the answers they give by object
// id, and the scripted random values with the index of the next one. It outlives a single test, so
// TearDown replaces it whole; otherwise lines and answers would leak into the next test.
struct WatcherState {
    std::vector<std::string> log;
    std::map<int32_t, WatcherAnswers> answers;
    std::vector<int> script;
    size_t next = 0;
};
WatcherState watch;

// Builds one log line from the selector, the receiver's id and the arguments, with single spaces
// between them: a "hit" on object 7 with 3 and 40 gives "hit 7 3 40". Tests compare such lines as
// whole strings, so a change of format breaks them.
std::string upn_words(const char* selector, int32_t id, std::initializer_list<intptr_t> arguments)
{
    std::string line = std::string(selector) + " " + std::to_string(id);
    for (const intptr_t a : arguments)
        line += " " + std::to_string(a);
    return line;
}

int32_t upn_logged(int32_t id, const std::string& line)
{
    watch.log.push_back(line);
    return id;
}

// A method is a plain function that receives an id and three arguments but not its selector. The
// name is therefore a template argument, and each selector gets its own function.
template <const char* Name>
int32_t upn_log_plain(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return upn_logged(id, upn_words(Name, id, {}));
}
template <const char* Name>
int32_t upn_log_one(int32_t id, intptr_t a, intptr_t, intptr_t)
{
    return upn_logged(id, upn_words(Name, id, {a}));
}
template <const char* Name>
int32_t upn_log_two(int32_t id, intptr_t a, intptr_t b, intptr_t)
{
    return upn_logged(id, upn_words(Name, id, {a, b}));
}

// The argument is the address of three coordinates, which must stay readable during the call. The
// values are logged, since the address would tell a test nothing.
int32_t set_position(int32_t id, intptr_t block, intptr_t, intptr_t)
{
    const auto* const p = reinterpret_cast<const int32_t*>(block);
    return upn_logged(id, upn_words("set_position", id, {p[0], p[1], p[2]}));
}

// Indexing the map adds a default entry for an unknown id, so a watcher without set answers
// replies 0.
int32_t answer_parent(int32_t id, intptr_t, intptr_t, intptr_t) { return watch.answers[id].parent; }
int32_t answer_radius(int32_t id, intptr_t, intptr_t, intptr_t) { return watch.answers[id].radius; }
int32_t upn_answer_team(int32_t id, intptr_t, intptr_t, intptr_t) { return watch.answers[id].team; }
int32_t answer_damage(int32_t id, intptr_t, intptr_t, intptr_t) { return watch.answers[id].damage; }

// Ignores the range asked for. The index is held at the last entry, so a script of 4, 9 gives 4,
// 9, 9 and so on. The empty check comes first because size() - 1 would wrap around.
int upn_scripted(int, int)
{
    if (watch.script.empty())
        return 0;
    const int value = watch.script[std::min(watch.next, watch.script.size() - 1)];
    ++watch.next;
    return value;
}

// These are named arrays at namespace scope because a string literal cannot be a template
// argument.
constexpr char PLAYER_DIES[] = "player_dies";
constexpr char PLAYER_GATE[] = "player_gate";
constexpr char PLAYER_EJECT[] = "player_eject";
constexpr char SET_TARGET[] = "set_target";
constexpr char TOGGLE_HUD[] = "toggle_hud";
constexpr char SET_VIEWER[] = "set_viewer";
constexpr char TAILING[] = "tailing";
constexpr char UPN_HIT[] = "hit";
constexpr char SET_DAMAGE[] = "set_damage";
constexpr char UPN_UPDATE[] = "update";

// Needs "owmobile" to be declared already, since its record is read for the instance size. The
// watcher adds no fields of its own. The number given with each method counts the receiver too: 1
// for a bare message, 3 for "hit" with its two arguments.
void declare_watcher()
{
    class_record* const parent = find_class("owmobile");
    class_record* const watcher = new_class(sizeof(class_record), "watcher", parent->instance_size, parent);
    declare_method(watcher, "player_dies", 1, upn_log_plain<PLAYER_DIES>);
    declare_method(watcher, "player_gate", 1, upn_log_plain<PLAYER_GATE>);
    declare_method(watcher, "player_eject", 1, upn_log_plain<PLAYER_EJECT>);
    declare_method(watcher, "set_position", 2, set_position);
    declare_method(watcher, "set_target", 2, upn_log_one<SET_TARGET>);
    declare_method(watcher, "toggle_hud", 2, upn_log_one<TOGGLE_HUD>);
    declare_method(watcher, "set_viewer", 2, upn_log_one<SET_VIEWER>);
    declare_method(watcher, "tailing", 2, upn_log_one<TAILING>);
    declare_method(watcher, "hit", 3, upn_log_two<UPN_HIT>);
    declare_method(watcher, "set_damage", 2, upn_log_one<SET_DAMAGE>);
    declare_method(watcher, "update", 1, upn_log_plain<UPN_UPDATE>);
    declare_method(watcher, "get_parent", 1, answer_parent);
    declare_method(watcher, "get_radius", 1, answer_radius);
    declare_method(watcher, "get_team", 1, upn_answer_team);
    declare_method(watcher, "get_damage", 1, answer_damage);
}

// The parameters not set here stay 0 from the initialiser. Only the top speed depends on the type,
// so type 3 gets 100 + 30 = 130.
player_ship_record test_type(int type)
{
    player_ship_record r{};
    std::snprintf(r.name, sizeof r.name, "Test %d", type);
    r.param[0] = PlayerShipTest::TOP_SPEED + 10 * static_cast<uint32_t>(type);
    r.param[1] = PlayerShipTest::AGILITY;
    r.param[2] = 4;
    r.param[3] = PlayerShipTest::HULL;
    r.param[4] = PlayerShipTest::SHIELD;
    r.param[8] = PlayerShipTest::SENSORS;
    r.param[9] = PlayerShipTest::STEALTH;
    // "nil" names no shape and is no fault: the ship flies without one.
    std::snprintf(r.shape, sizeof r.shape, "nil");
    std::snprintf(r.second_shape, sizeof r.second_shape, "nil");
    return r;
}
}  // namespace

// The order matters: the ship table is saved and then filled before a ship is made from it, and
// the classes are declared before the watcher that derives from one of them and before the first
// objects.
void PlayerShipTest::SetUp()
{
    SimTest::SetUp();
    std::memcpy(saved_ships, player_ships, sizeof saved_ships);
    for (int type = 0; type < PLAYER_SHIP_COUNT; ++type)
        player_ships[type] = test_type(type);
    // The kit's shapes: the load-out loads its weapons' projectile shapes.
    shapes = fileio_define_path("shapes", data_root);
    // The setter hands back the directory it replaces, which TearDown needs to restore it.
    saved_shape_dir = set_shape_dir(shapes);
    saved_texture_dir = set_texture_dir(shapes);
    simclass_link_install();
    sim_declare_classes();
    declare_watcher();
    ship = new_player_ship(0, nullptr);
    ASSERT_NE(ship, 0);
    player_ship_id = ship;
    // The mission controller is a watcher, so what the ship sends it, such as "player_eject", ends
    // up in the log.
    gamecon_id = make_watcher();
    kit_set_clock(20, 2, 0);
}

// Both directories are put back before the path is freed, so neither is left pointing at freed
// memory. The base class goes last, mirroring SetUp.
void PlayerShipTest::TearDown()
{
    random_set_range_source(nullptr);
    watch = WatcherState{};
    upnship_reset_for_tests();
    ow_sound_reset_for_tests();
    std::memcpy(player_ships, saved_ships, sizeof saved_ships);
    set_shape_dir(saved_shape_dir);
    set_texture_dir(saved_texture_dir);
    fileio_free_path(shapes);
    research_all_complete = 0;
    option_flags = 0;
    repair_count = 0;
    damage_changed = 0;
    SimTest::TearDown();
}

// Position and velocity are set before the object is attached, so it enters the world already in
// place.
int32_t PlayerShipTest::make_watcher(Vector3 position, Vector3 velocity)
{
    const int32_t id = new_object(find_class("watcher"));
    mobile_instance* const m = mobile_of(id);
    world_set_position(m, position);
    m->velocity = velocity;
    attach_object(id);
    return id;
}

std::vector<std::string>& PlayerShipTest::log() { return watch.log; }

// Matches on the start of the line and keeps the log's order. A prefix ending in an id also
// matches longer ids: "hit 7" finds "hit 70 1 2".
std::vector<std::string> PlayerShipTest::lines(const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : watch.log)
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}

std::map<int32_t, WatcherAnswers>& PlayerShipTest::answers() { return watch.answers; }

// Ticks are whole tens of milliseconds, so 4999 ms makes 499. The message goes to the ship alone;
// other objects do not get an update from here.
void PlayerShipTest::update(uint32_t ms)
{
    kit_set_clock(ms, ms / 10, game_ticks);
    send_message0(ship, getsym("update"));
}

// The samples must be in the temporary folder before the sound is initialised, and the reset drops
// what an earlier initialisation left.
void PlayerShipTest::load_ship_effects()
{
    namespace fs = std::filesystem;
    const fs::path wavs = temp / "data" / "wavs";
    fs::create_directories(wavs);
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(DROV_SOURCE_DIR) / "data/game/data/wavs"))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), wavs / entry.path().filename(), fs::copy_options::overwrite_existing);
    ow_sound_reset_for_tests();
    ow_sound_init();
}

// The source stays installed until TearDown removes it; a second call starts the new script from
// its first value.
void PlayerShipTest::script_random(const std::vector<int>& values)
{
    watch.script = values;
    watch.next = 0;
    random_set_range_source(upn_scripted);
}
