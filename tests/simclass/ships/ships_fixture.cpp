// The AI ships' test fixture.
#include "ships_fixture.h"

#include <cctype>
#include <filesystem>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/arcade/optionset.h"
#include "game/shell/flightlink.h"
#include "game/utils/setpaths.h"
#include "graphics/shape/shape.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "simclass/base/active.h"
#include "simclass/base/classtable.h"
#include "simclass/munitions/projectile.h"
#include "simclass/ships/innership.h"
#include "simclass/ships/ship.h"

namespace {
// What the handlers below share. They are plain functions that get no test object, so their state
// has to live at file scope; TearDown replaces it whole so that nothing passes from one test to
// the next.
struct FixtureState {
    std::vector<std::string> log;
    std::map<int32_t, ShipWatcherAnswers> answers;
    std::vector<int> script;
    size_t next = 0;
    AiStepHooks hooks{};
};
FixtureState fixture;

// Builds the log line that tests compare with: the selector, the receiver and then the arguments,
// as in "under_attack 7 12 15".
std::string words(const char* selector, int32_t id, std::initializer_list<intptr_t> arguments)
{
    std::string line = std::string(selector) + " " + std::to_string(id);
    for (const intptr_t a : arguments)
        line += " " + std::to_string(a);
    return line;
}

// Returns the receiver's id, which so becomes the answer of the handlers that only log.
int32_t ships_logged(int32_t id, const std::string& line)
{
    fixture.log.push_back(line);
    return id;
}

// A handler is not told which selector it was called for, so the name is a template argument and
// each selector gets its own function.
template <const char* Name>
int32_t log_plain(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return ships_logged(id, words(Name, id, {}));
}
template <const char* Name>
int32_t log_one(int32_t id, intptr_t a, intptr_t, intptr_t)
{
    return ships_logged(id, words(Name, id, {a}));
}
template <const char* Name>
int32_t log_two(int32_t id, intptr_t a, intptr_t b, intptr_t)
{
    return ships_logged(id, words(Name, id, {a, b}));
}

// Named arrays, because a string literal cannot be a template argument.
constexpr char PLAYER_KILL[] = "player_kill";
constexpr char CHILD_DIES[] = "child_dies";
constexpr char CHILD_ESCAPES[] = "child_escapes";
constexpr char REQUEST_ORDERS[] = "request_orders";
constexpr char NO_FIRE[] = "no_fire";
constexpr char NEW_CHILD[] = "new_child";
constexpr char UNDER_ATTACK[] = "under_attack";
constexpr char HIT[] = "hit";
constexpr char UPDATE[] = "update";
constexpr char ALIGN[] = "align";
constexpr char ESCORT[] = "escort";
constexpr char FIRE[] = "fire";

// Looking up a watcher without an entry creates one with the defaults, so a test sets only the
// answers it needs.
int32_t answer_team(int32_t id, intptr_t, intptr_t, intptr_t) { return fixture.answers[id].team; }
int32_t answer_weapon(int32_t id, intptr_t, intptr_t, intptr_t) { return fixture.answers[id].weapon; }
int32_t answer_permission(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    ships_logged(id, words("fire_permission", id, {child}));
    return fixture.answers[id].permission;
}
int32_t answer_fire(int32_t id, intptr_t target, intptr_t, intptr_t)
{
    ships_logged(id, words("fire", id, {target}));
    return fixture.answers[id].fired;
}

// Takes the place of the random range source and ignores the bounds, so a script has to hold
// values that fit the caller's range. The script {3, 7} answers 3, 7, 7 and so on; an empty one
// answers 0.
int scripted(int, int)
{
    if (fixture.script.empty())
        return 0;
    const int value = fixture.script[std::min(fixture.next, fixture.script.size() - 1)];
    ++fixture.next;
    return value;
}

// Reads the hooks at the time of the update, so a test may change them after the stepper is made.
// The steppers share one set.
int32_t stepper_update(int32_t id, intptr_t, intptr_t, intptr_t) { return ai_unit_step(id, fixture.hooks); }

// The parent must be declared already, as its record is read here. The new class takes over the
// parent's instance size and so adds no fields; a stepper can be used as an active_instance.
class_record* ships_declare(const char* name, const char* parent)
{
    class_record* const base = find_class(parent);
    return new_class(sizeof(class_record), name, base->instance_size, base);
}

void declare_ships_classes()
{
    class_record* const watcher = ships_declare("watcher", "owmobile");
    // The number counts the receiver too: 2 goes with one argument, 3 with two.
    declare_method(watcher, "player_kill", 2, log_one<PLAYER_KILL>);
    declare_method(watcher, "child_dies", 2, log_one<CHILD_DIES>);
    declare_method(watcher, "child_escapes", 2, log_one<CHILD_ESCAPES>);
    declare_method(watcher, "request_orders", 2, log_one<REQUEST_ORDERS>);
    declare_method(watcher, "fire_permission", 2, answer_permission);
    declare_method(watcher, "no_fire", 2, log_one<NO_FIRE>);
    declare_method(watcher, "new_child", 2, log_one<NEW_CHILD>);
    declare_method(watcher, "under_attack", 3, log_two<UNDER_ATTACK>);
    declare_method(watcher, "hit", 3, log_two<HIT>);
    declare_method(watcher, "update", 1, log_plain<UPDATE>);
    declare_method(watcher, "align", 2, log_plain<ALIGN>);
    declare_method(watcher, "escort", 2, log_one<ESCORT>);
    declare_method(watcher, "fire", 2, answer_fire);
    declare_method(watcher, "get_team", 1, answer_team);
    declare_method(watcher, "get_weapon", 1, answer_weapon);
    class_record* const stepper = ships_declare("stepper", "innership");
    declare_method(stepper, "update", 1, stepper_update);
    // Logs the shot instead of firing.
    declare_method(stepper, "fire", 2, log_one<FIRE>);
    fixture.hooks = AiStepHooks{};
    // Set after the reset above, which would otherwise clear it.
    fixture.hooks.parent = find_class("innership");
}
}  // namespace

void ShipsTest::SetUp()
{
    SimTest::SetUp();
    shapes = fileio_define_path("shapes", data_root);
    // The previous folder is kept for TearDown to put back.
    saved_shape_dir = set_shape_dir(shapes);
    simclass_link_install();
    sim_declare_classes();
    declare_ships_classes();
    // Needs the watcher class, so it comes after the declarations.
    gamecon_id = make_watcher();
    kit_set_clock(20, 2, 0);
}

void ShipsTest::TearDown()
{
    random_set_range_source(nullptr);
    ship_ground_for_tests(nullptr);
    fixture = FixtureState{};
    surface_mission = 0;
    option_set = 0;
    // The old folder goes back before the path is freed, so that the shape code is not left with a
    // freed path.
    set_shape_dir(saved_shape_dir);
    fileio_free_path(shapes);
    SimTest::TearDown();
}

int32_t ShipsTest::make_watcher(Vector3 position)
{
    const int32_t id = new_object(find_class("watcher"));
    world_set_position(mobile_of(id), position);
    attach_object(id);
    return id;
}

int32_t ShipsTest::make_stepper(int32_t strength, Vector3 position)
{
    const int32_t id = new_object(find_class("stepper"));
    active_instance* const s = unit(id);
    // Both get the same number: strength falls with hits, while value is the measure for a heavy
    // hit.
    s->strength = s->value = strength;
    s->max_speed = 100;
    s->agility = 50;
    world_set_radius(s, 2048);
    world_set_position(s, position);
    // A watcher of its own, so messages to the parent can be told apart by receiver. It also means
    // that each stepper adds one watcher to the world.
    s->parent = make_watcher();
    attach_object(id);
    return id;
}

AiStepHooks& ShipsTest::stepper_hooks() { return fixture.hooks; }

int32_t ShipsTest::make_bullet(int32_t owner)
{
    const int32_t id = new_object(find_class("bullet"));
    static_cast<projectile_instance*>(object_instance(id))->owner = owner;
    return id;
}

void ShipsTest::copy_shape(const char* from, const char* to) const
{
    namespace fs = std::filesystem;
    const fs::path folder = temp / "data" / "shapes";
    const fs::path samples = fs::path(DROV_SOURCE_DIR) / "data/game/data/shapes";
    fs::copy_file(samples / from, folder / to, fs::copy_options::overwrite_existing);
    // The texture definitions go with the shape under its new name (the textures are the kit's).
    const auto definitions = [](const char* name) {
        // "mine.fsd" copied to "owrkpi1.fsd" takes MINE.FTI along as OWRKPI1.FTI. The cast to
        // unsigned char is needed because toupper is undefined for negative values.
        std::string stem = fs::path(name).stem().string();
        for (char& c : stem)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return stem + ".FTI";
    };
    if (fs::exists(samples / definitions(from)))
        fs::copy_file(samples / definitions(from), folder / definitions(to), fs::copy_options::overwrite_existing);
}

std::vector<std::string>& ShipsTest::log() { return fixture.log; }

// Matches the start of the line, not the whole selector: "fire" also finds the "fire_permission"
// lines.
std::vector<std::string> ShipsTest::lines(const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : fixture.log)
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}

std::map<int32_t, ShipWatcherAnswers>& ShipsTest::answers() { return fixture.answers; }

std::vector<int32_t> ShipsTest::objects_of(const char* class_name)
{
    std::vector<int32_t> found;
    const class_record* const klass = find_class(class_name);
    // The list is a ring whose head holds no object, so the walk ends on coming back to it. The
    // items are ids stored as pointers.
    for (const ListNode* node = world_list->next; node != world_list; node = node->next) {
        const auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
        const object_handle* const handle = object_handle_of(id);
        // Compares the exact class, so objects of derived classes are not found. The handle is
        // tested first because base_of needs a live object.
        if (handle && handle->klass == klass && !(base_of(id)->flags & BASE_KILL_PENDING))
            found.push_back(id);
    }
    return found;
}

void ShipsTest::step(int32_t id, uint32_t ms)
{
    // Ticks are hundredths of a second: 20 ms make 2. game_ticks is passed back as it was, so
    // stepping does not advance the game time.
    kit_set_clock(ms, ms / 10, game_ticks);
    send_message0(id, getsym("update"));
}

void ShipsTest::script_random(const std::vector<int>& values)
{
    fixture.script = values;
    // Starts again at the first value, even if an earlier script was partly used. The source stays
    // in place until TearDown removes it.
    fixture.next = 0;
    random_set_range_source(scripted);
}

active_instance* ShipsTest::unit(int32_t id) { return active_of(id); }
