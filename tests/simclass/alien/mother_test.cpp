// The mother and the gobbler: the mother's shell and core, her hatching and the sounds that outlive
// the broken shell; the gobbler's decision, its ground rule, its death.
#include "simclass/alien/mother.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "alien_fixture.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/game_folders.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"
#include "graphics/shape/anim.h"
#include "graphics/shape/shape.h"
#include "graphics/terrain/terrain.h"
#include "graphics/view/view.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "simclass/appendage/appsound.h"
#include "simclass/appendage/component.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/base/active.h"
#include "test_support.h"
#include "kit/metre.h"

namespace {
// The fixture's mother: strength 60000 (the shell a quarter), two weapons, a core and two pods.
constexpr int32_t MOTHER_STRENGTH = 60000;
constexpr int32_t SHELL_STRENGTH = MOTHER_STRENGTH / 4;
constexpr int32_t MOTHER_WEAPONS = 2;
constexpr int32_t MOTHER_PODS = 2;
constexpr int32_t HATCH_BASE_MS = 30000;

const char* const MOTHER_BLOCK =
    "OBJECT \"Test mother\"\n"
    "    SHAPE \"alshell.fsd\"\n"
    "    STRENGTH 60000\n    DAMAGE_INDEX 4\n    MATERIAL 2 FLESH\n    SPEED 0\n    AGILITY 0\n"
    "    WEAPON SPINES 0 0 4\n    HARDPOINT SPINES 0 4 0\n"
    "    COMPONENT SHAPE \"alcore.fsd\" 0 0 0 ROT 0 0 0\n"
    "    COMPONENT SHAPE \"alpod.fsd\" -10 0 0 ROT 0 0 0\n"
    "    COMPONENT SHAPE \"alpod.fsd\" 10 0 0 ROT 0 90 0\n"
    "    SOUND AMBIENT \"a_ambient\"\n    SOUND INJURY \"a_injury\"\n    SOUND DEATH \"a_death\"\n"
    "END\n";

std::vector<int32_t> ids_of(const ListNode* list)
{
    std::vector<int32_t> ids;
    if (list)
        for (const ListNode* node = list->next; node != list; node = node->next)
            ids.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)));
    return ids;
}

// Ends an object now (its kill, then the world's lists flushed).
void end_now(int32_t id)
{
    send_message0(id, getsym("kill"));
    flush_world_lists();
}

// The mission controller's stand-in for captures: it keeps the ids it is told were captured.
std::vector<int32_t> captured_ids;
int32_t note_captured(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    captured_ids.push_back(static_cast<int32_t>(child));
    return id;
}

class MotherTest : public AlienTest {
protected:
    void SetUp() override
    {
        AlienTest::SetUp();
        captured_ids.clear();
        write_table(ALIEN_MOTHER, MOTHER_BLOCK);
        for (const char* name : {"alshell.fsd", "alcore.fsd", "alpod.fsd"})
            copy_shape("mine.fsd", name);
        // The sample data's loop and cry, so that the attached sounds are made.
        for (const std::string name : {"a_ambient.wav", "a_injury.wav"})
            std::filesystem::copy_file(source_path("data/game/data/wavs/" + name), temp / "data" / "wavs" / name,
                                       std::filesystem::copy_options::overwrite_existing);
        player = make_player_ship();
    }
    void TearDown() override
    {
        captured_ids.clear();
        AlienTest::TearDown();
    }

    int32_t make_mother() { return make_alien(ALIEN_MOTHER, 10, 20, 30); }
    static int32_t hit(int32_t id, int32_t hitter, int32_t damage)
    {
        return send_message2(id, getsym("hit"), hitter, damage);
    }
    static std::vector<int32_t> sounds_on(int32_t id)
    {
        std::vector<int32_t> found;
        for (const int32_t a : ids_of(unit(id)->appendages))
            if (app_sound_of(a) && !(base_of(a)->flags & BASE_KILL_PENDING))
                found.push_back(a);
        return found;
    }
    static int32_t count_on(int32_t id, bool (*is)(int32_t))
    {
        int32_t count = 0;
        for (const int32_t a : ids_of(unit(id)->appendages))
            count += is(a) ? 1 : 0;
        return count;
    }
    static bool is_component(int32_t id) { return component_of(id) != nullptr; }
    static bool is_hardpoint(int32_t id) { return hardpoint_of(id) != nullptr; }
    // Breaks the shell with one hit that takes it just below 0.
    static void break_shell(int32_t id) { hit(id, 0, unit(id)->strength + 1); }

    int32_t player = 0;
};

TEST_F(MotherTest, AMotherStartsAsAShellFiledWithHerController)
{
    const int32_t id = make_mother();
    const mother_instance* const mother = mother_of(id);
    ASSERT_NE(mother, nullptr);
    EXPECT_EQ(mother->core, 0);
    EXPECT_EQ(mother->strength, SHELL_STRENGTH);
    EXPECT_EQ(mother->value, SHELL_STRENGTH);
    EXPECT_EQ(mother->parent, formation);
    EXPECT_EQ(mother->team, ALIEN_TEAM);
    EXPECT_EQ(mother->type_index, ALIEN_MOTHER);
    EXPECT_EQ(mother->ai_mode, MODE_FTR);
    EXPECT_EQ(mother->position.x, 10 * METRE);
    EXPECT_EQ(mother->position.z, 30 * METRE);
    EXPECT_EQ(lines("new_child " + std::to_string(formation) + " " + std::to_string(id)).size(), 1u);
    // The shell carries no weapons and no parts; only its engine loop rides on it.
    EXPECT_EQ(count_on(id, is_hardpoint), 0);
    EXPECT_EQ(count_on(id, is_component), 0);
    const std::vector<int32_t> sounds = sounds_on(id);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_NE(app_sound_of(sounds[0])->looping, 0);
}

TEST_F(MotherTest, AMotherWithoutAShellShapeIsNotMade)
{
    std::string block = MOTHER_BLOCK;
    block.erase(block.find("    SHAPE \"alshell.fsd\"\n"), std::string("    SHAPE \"alshell.fsd\"\n").size());
    write_table(ALIEN_MOTHER, block);
    EXPECT_EQ(new_mother(formation, 0, 0, 0), 0);
    EXPECT_TRUE(objects_of("mother").empty());
    EXPECT_TRUE(lines("new_child").empty());
}

// The stages: a hit to exactly 0 leaves her standing, the next breaks the shell into the core at the
// full strength, the core stands at 0 too and dies below it.
TEST_F(MotherTest, TheShellBreaksIntoTheCoreAndTheCoreDies)
{
    script_random({2});
    const int32_t id = make_mother();
    EXPECT_EQ(hit(id, 0, SHELL_STRENGTH), 0);
    ASSERT_NE(mother_of(id), nullptr);
    EXPECT_EQ(mother_of(id)->strength, 0);
    EXPECT_EQ(mother_of(id)->core, 0);

    EXPECT_EQ(hit(id, 0, 1), 0);
    const mother_instance* const mother = mother_of(id);
    ASSERT_NE(mother, nullptr);
    EXPECT_EQ(mother->core, 1);
    EXPECT_EQ(mother->strength, MOTHER_STRENGTH);
    EXPECT_EQ(mother->value, MOTHER_STRENGTH);
    EXPECT_EQ(mother->order, ORDER_ENG);
    EXPECT_EQ(mother->order_arg, player);
    EXPECT_EQ(mother->ai_mode, MODE_FTR);
    EXPECT_EQ(mother->mode_arg, player);
    EXPECT_EQ(mother->hatch_countdown, HATCH_BASE_MS + 2000);
    EXPECT_EQ(count_on(id, is_hardpoint), MOTHER_WEAPONS);
    EXPECT_EQ(count_on(id, is_component), MOTHER_PODS);
    EXPECT_TRUE(lines("child_dies").empty());

    EXPECT_EQ(hit(id, 0, MOTHER_STRENGTH), 0);
    EXPECT_NE(mother_of(id), nullptr);
    EXPECT_EQ(hit(id, 0, 1), 1);
    EXPECT_EQ(lines("child_dies " + std::to_string(gamecon_id) + " " + std::to_string(id)).size(), 1u);
    EXPECT_TRUE(objects_of("mother").empty());
    EXPECT_TRUE(lines("player_kill").empty());
}

TEST_F(MotherTest, ThePlayersShotThatEndsTheCoreCountsAsHisKill)
{
    const int32_t id = make_mother();
    break_shell(id);
    // Weapon 0 of the fixture's table goes through the armour (no quartering).
    const int32_t shot = make_bullet(player);
    EXPECT_EQ(hit(id, shot, MOTHER_STRENGTH + 1), 1);
    EXPECT_EQ(lines("player_kill " + std::to_string(gamecon_id) + " " + std::to_string(id)).size(), 1u);
}

// A mother already below nothing (her death under way) takes no more hits.
TEST_F(MotherTest, NothingHurtsAMotherBelowNothing)
{
    const int32_t id = make_mother();
    mother_of(id)->strength = -1;
    EXPECT_EQ(hit(id, 0, 1000), 0);
    EXPECT_EQ(mother_of(id)->core, 0);
    EXPECT_EQ(mother_of(id)->strength, -1);
}

// The shell's loop and a cry still playing end with the shell; the core's own loop plays on.
TEST_F(MotherTest, OnlyTheCoresEngineLoopOutlivesTheShell)
{
    const int32_t id = make_mother();
    const int32_t shell_loop = sounds_on(id).at(0);
    hit(id, 0, SHELL_STRENGTH / 2);  // a heavy hit: a cry
    ASSERT_EQ(sounds_on(id).size(), 2u);
    break_shell(id);
    const std::vector<int32_t> sounds = sounds_on(id);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_NE(sounds[0], shell_loop);
    EXPECT_NE(app_sound_of(sounds[0])->looping, 0);
}

// The core hatches a young alien each time the countdown runs below 0, at her place, under her
// controller, ordered against the player's ship; the shell hatches nothing and stays where it is.
TEST_F(MotherTest, TheCoreHatchesYoungUnderHerController)
{
    script_random({-5});
    const int32_t id = make_mother();
    const Vector3 start = unit(id)->position;
    for (int second = 0; second < 40; ++second)
        step(id, 1000);
    EXPECT_TRUE(objects_of("alien_fighter").empty());
    EXPECT_EQ(unit(id)->position.x, start.x);
    EXPECT_EQ(unit(id)->position.z, start.z);

    break_shell(id);
    ASSERT_EQ(mother_of(id)->hatch_countdown, HATCH_BASE_MS - 5000);
    for (int second = 0; second < 25; ++second)
        step(id, 1000);
    EXPECT_TRUE(objects_of("alien_fighter").empty());  // at 0 the countdown has not run below it
    step(id, 1);
    const std::vector<int32_t> young = objects_of("alien_fighter");
    ASSERT_EQ(young.size(), 1u);
    const active_instance* const baby = unit(young[0]);
    EXPECT_EQ(baby->type_index, ALIEN_BABY);
    EXPECT_EQ(baby->parent, formation);
    EXPECT_EQ(baby->order, ORDER_ENG);
    EXPECT_EQ(baby->order_arg, player);
    EXPECT_EQ(baby->position.x, unit(id)->position.x / METRE * METRE);
    EXPECT_EQ(lines("new_child " + std::to_string(formation) + " " + std::to_string(young[0])).size(), 1u);
    EXPECT_EQ(mother_of(id)->hatch_countdown, HATCH_BASE_MS - 5000);
}

// The draw is asked for -5 to 5 whole seconds.
int drawn_low = 0;
int drawn_high = 0;
int draw_highest(int a, int b)
{
    drawn_low = a;
    drawn_high = b;
    return b;
}

TEST(MotherHatch, TheWaitIsThirtySecondsGiveOrTakeFive)
{
    const RandomRangeSource saved = random_set_range_source(draw_highest);
    EXPECT_EQ(mother_hatch_delay(), 35000);
    random_set_range_source(saved);
    EXPECT_EQ(drawn_low, -5);
    EXPECT_EQ(drawn_high, 5);
}

// ---- The gobbler.

class GobblerTest : public MotherTest {
protected:
    int32_t make_gobbler(int32_t height_m = 0)
    {
        const int32_t id = make_alien(ALIEN_GOBBLER, 0, height_m, 0);
        unit(id)->rethink = 0;
        return id;
    }
    // Gives the gobbler an order; MOVE orders get an owned position block at a point in metres.
    static void order(int32_t id, int32_t code, intptr_t argument)
    {
        active_instance* const g = unit(id);
        active_drop_order(g);
        g->order = code;
        g->order_arg = argument;
    }
    int32_t make_target(int32_t x_m, int32_t radius)
    {
        const int32_t target = make_watcher({x_m * METRE, 0, 0});
        world_set_radius(world_of(target), radius);
        return target;
    }
};

TEST_F(GobblerTest, TheDecisionByHeightTargetsAndOrder)
{
    end_now(player);
    player_ship_id = 0;
    const int32_t far = make_target(1000, 40 * METRE);
    const int32_t gone = make_target(0, 0);
    end_now(gone);
    const struct {
        const char* what;
        int32_t height_m;
        int32_t order;
        intptr_t argument;  // for MOVE: the x of the point in metres
        int32_t mode;
        int32_t order_after;
        bool mode_arg_is_order_arg;
    } cases[] = {
        {"more than 10 m up it falls", 11, 0, 0, MODE_GPAR, 0, false},
        {"no order: hunt the first target", 2, 0, 0, MODE_GINT, 0, false},
        {"a far point: walk there", 2, ORDER_MOVE, 1000, MODE_GMOV, ORDER_MOVE, true},
        {"the point reached: stop", 2, ORDER_MOVE, 0, MODE_NONE, 0, false},
        {"engage", 2, ORDER_ENG, far, MODE_GINT, ORDER_ENG, true},
        {"capture a far target: hunt it", 2, ORDER_CAPT, far, MODE_GINT, ORDER_CAPT, true},
        {"capture a target that is gone: stop", 2, ORDER_CAPT, gone, MODE_NONE, 0, false},
        {"hold: the mode stays", 2, ORDER_HOLD, 0, MODE_GINT, ORDER_HOLD, false},
    };
    for (const auto& c : cases) {
        const int32_t id = make_gobbler(c.height_m);
        intptr_t argument = c.argument;
        if (c.order == ORDER_MOVE)
            argument = reinterpret_cast<intptr_t>(active_new_position(static_cast<int32_t>(c.argument) * METRE, 0, 0));
        order(id, c.order, argument);
        unit(id)->ai_mode = MODE_GINT;
        unit(id)->mode_arg = 0;
        EXPECT_EQ(gobbler_choose_mode(id), c.mode) << c.what;
        const active_instance* const g = unit(id);
        EXPECT_EQ(g->ai_mode, c.mode) << c.what;
        EXPECT_EQ(g->order, c.order_after) << c.what;
        if (c.mode_arg_is_order_arg) {
            EXPECT_EQ(g->mode_arg, g->order_arg) << c.what;
        }
        if (c.mode == MODE_GPAR) {
            EXPECT_EQ(g->mode_arg, 0) << c.what;
        }
        end_now(id);
    }
    EXPECT_TRUE(captured_ids.empty());
}

// A gobbler that reaches what it is to capture tells the mission controller and stands still.
TEST_F(GobblerTest, ReachingItsCaptureTellsTheMissionController)
{
    class_record* const watcher = find_class("watcher");
    class_record* const captor = new_class(sizeof(class_record), "gobbler_captor", watcher->instance_size, watcher);
    declare_method(captor, "child_captured", 2, note_captured);
    gamecon_id = new_object(captor);
    const int32_t target = make_target(0, 40 * METRE);
    const int32_t id = make_gobbler(2);
    order(id, ORDER_CAPT, target);
    gobbler_choose_mode(id);
    EXPECT_EQ(captured_ids, std::vector<int32_t>{target});
    EXPECT_EQ(unit(id)->order, 0);
    EXPECT_EQ(unit(id)->ai_mode, MODE_NONE);
}

TEST_F(GobblerTest, TheGobblerIsAGroundTargetAndOthersAreNot)
{
    const int32_t id = make_gobbler();
    const int32_t other = make_alien(0);
    EXPECT_EQ(send_message0(id, getsym("is_ground_target")), 1);
    EXPECT_EQ(send_message0(other, getsym("is_ground_target")), 0);
}

// A file of the sample data's shape folder into the test's, with the textures a texture list names.
void copy_sample_shape_file(const std::string& name, const std::filesystem::path& folder)
{
    const std::filesystem::path from = source_path("data/game/data/shapes/" + name);
    std::filesystem::copy_file(from, folder / name, std::filesystem::copy_options::overwrite_existing);
    std::ifstream list(from);
    for (std::string word; list >> word;)
        if (word.size() > 4 && word.compare(word.size() - 4, 4, ".pcx") == 0)
            std::filesystem::copy_file(from.parent_path() / word, folder / word,
                                       std::filesystem::copy_options::overwrite_existing);
}

std::vector<Vector3> mother_points_of(const ViewElement* element)
{
    std::vector<Vector3> points;
    const auto* const body = static_cast<const ViewShape*>(element->body);
    for (int32_t i = 0; i < body->point_count; ++i)
        points.push_back(body->points[i] ? body->points[i]->object : Vector3{});
    return points;
}

// The sample gobbler walks when near: its legs swing about their hips while its body keeps still, and
// a walk's end puts every point back.
TEST_F(GobblerTest, TheSampleGobblerWalks)
{
    for (const std::string name : {"gobbler.fsd", "GOBBLER.FTI", "gobbler.fkf", "gobblerf.fsd", "GOBBLERF.FTI"})
        copy_sample_shape_file(name, temp / "data" / "shapes");
    write_table(ALIEN_GOBBLER,
                "OBJECT \"Gobbler\"\n    SHAPELIST\n        SHAPE \"gobbler.fsd\" 400\n"
                "        SHAPE \"gobblerf.fsd\" 6000\n    ENDSHAPES\n    STRENGTH 100\n    SPEED 10\n"
                "    AGILITY 1\nEND\n");
    const int32_t id = make_alien(ALIEN_GOBBLER, 0, 0, 50);
    const alien_instance* const g = gobbler_of(id);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->animation, nullptr);
    ASSERT_NE(g->draw_state, nullptr);
    // The body, then four legs of four points each.
    ASSERT_EQ(list_count(g->animation->children), 4);
    const int32_t body_points = g->animation->vertex_count;
    animate_frame(g->animation, 0);
    deform_shape_points(g->animation, g->draw_state);
    const std::vector<Vector3> rest = mother_points_of(g->draw_state);
    ASSERT_EQ(rest.size(), static_cast<size_t>(body_points + 4 * 4));
    animate_frame(g->animation, 20);
    deform_shape_points(g->animation, g->draw_state);
    const std::vector<Vector3> stride = mother_points_of(g->draw_state);
    int moved = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        const bool same = rest[i].x == stride[i].x && rest[i].y == stride[i].y && rest[i].z == stride[i].z;
        if (i < static_cast<size_t>(body_points))
            EXPECT_TRUE(same) << i;
        else
            moved += same ? 0 : 1;
    }
    EXPECT_GE(moved, 12);  // each leg's tip and most of its hip corners
    animate_frame(g->animation, 80);
    deform_shape_points(g->animation, g->draw_state);
    const std::vector<Vector3> back = mother_points_of(g->draw_state);
    for (size_t i = 0; i < rest.size(); ++i) {
        EXPECT_NEAR(back[i].x, rest[i].x, 2) << i;
        EXPECT_NEAR(back[i].y, rest[i].y, 2) << i;
        EXPECT_NEAR(back[i].z, rest[i].z, 2) << i;
    }
}

// On a moon the ground kills every alien that touches it, but the gobbler walks on it.
TEST_F(GobblerTest, TouchingTheGroundKillsOthersButNotTheGobbler)
{
    surface_mission = 1;
    alien_ground_for_tests([](const world_instance*) { return 5 * METRE; });
    const int32_t id = make_gobbler(2);
    const int32_t other = make_alien(0, 50, 2, 0);
    step(id);
    step(other);
    EXPECT_NE(gobbler_of(id), nullptr);
    EXPECT_TRUE(alien_of(other) == nullptr || (base_of(other)->flags & BASE_KILL_PENDING));
}

TEST_F(GobblerTest, ItsDeathTellsTheMissionController)
{
    const int32_t id = make_gobbler();
    send_message0(id, getsym("death"));
    EXPECT_EQ(lines("child_dies " + std::to_string(gamecon_id) + " " + std::to_string(id)).size(), 1u);
    EXPECT_TRUE(objects_of("gobbler").empty());
}

// The gobbler runs the alien step: it re-thinks (asking for orders without one), moves by its mode,
// and stays a gobbler.
TEST_F(GobblerTest, ItsStepAsksForOrdersAndDecides)
{
    const int32_t id = make_gobbler(20);
    unit(id)->rethink = 16;
    step(id);
    EXPECT_EQ(lines("request_orders " + std::to_string(formation) + " " + std::to_string(id)).size(), 1u);
    EXPECT_EQ(unit(id)->ai_mode, MODE_GPAR);
}
}  // namespace

namespace {
namespace fs = std::filesystem;

// The gobbler over a moon's ground: a flat terrain 50 m high around the origin.
class GobblerGroundTest : public GobblerTest {
protected:
    static constexpr int32_t GROUND_M = 50;
    static constexpr int32_t PLACE_M = 2000;  // well inside the terrain's first file

    void SetUp() override
    {
        GobblerTest::SetUp();
        fs::create_directories(temp / "data" / "moons" / "data");
        ground_root = fileio_define_root(GameFolders::windows(temp / "data" / "moons").c_str(), nullptr);
        const std::string tool = "/usr/bin/python3 '" + source_path("tools/make_terrain.py") + "' tiles {out} ";
        copy_folder(generate_once(tool + "--file 0,0 --flat 50"),
                    (temp / "data" / "moons" / "Heights" / "Height07").string());
        fs::create_directories(temp / "data" / "moons" / "Textures" / "Text03");
        campaign_state[mine_offset(0) + MI_MOON] = MOON;
        campaign_state[mine_offset(0) + MI_MOON + 1] = 0;
        for (size_t i = 0; i < MN_NAME_SIZE; ++i)
            campaign_state[moon_offset(MOON) + MN_NAME + i] = 0;
        const char name[] = "Ganymede";
        for (size_t i = 0; name[i]; ++i)
            campaign_state[moon_offset(MOON) + MN_NAME + i] = static_cast<uint8_t>(name[i]);
        std::ofstream(temp / "data" / "moons" / "data" / "ganymede.dat", std::ios::binary) << "GANYMEDE 7 3\n";
        owground_start(0);
        owground_load_terrain();
        ground_viewer = {PLACE_M * METRE, 0, PLACE_M * METRE};
        ground_stream_window();
    }
    void TearDown() override
    {
        ground_release();
        owground_reset_for_tests();
        fileio_free_root(ground_root);
        ground_root = nullptr;
        GobblerTest::TearDown();
    }
    int32_t gobbler_above_ground(int32_t height_m)
    {
        const int32_t id = make_alien(ALIEN_GOBBLER, PLACE_M, GROUND_M + height_m, PLACE_M);
        unit(id)->rethink = 16;
        return id;
    }

    static constexpr uint8_t MOON = 5;
};

// Walking, the gobbler stands on the ground after every step; falling from high up (mode 16) it is
// left where its fall takes it.
TEST_F(GobblerGroundTest, ItWalksOnTheGroundButFallsFreely)
{
    ASSERT_NE(surface_mission, 0);
    ASSERT_EQ(ground_height_at(PLACE_M * METRE, PLACE_M * METRE), GROUND_M * METRE);
    const int32_t walker = gobbler_above_ground(5);
    step(walker);
    EXPECT_NE(unit(walker)->ai_mode, MODE_GPAR);
    EXPECT_EQ(unit(walker)->position.y, GROUND_M * METRE);

    const int32_t faller = gobbler_above_ground(100);
    step(faller);
    EXPECT_EQ(unit(faller)->ai_mode, MODE_GPAR);
    EXPECT_GT(unit(faller)->position.y, (GROUND_M + 10) * METRE);
}
}  // namespace
