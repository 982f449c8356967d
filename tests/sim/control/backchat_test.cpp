// Radio chatter: the line lists and their samples, the two queues played one line at a time with the
// sound stage's instances ended under test control, the quips, and the officer's own calls.
#include "sim/control/backchat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "engine/base/random.h"
#include "engine/sound/sstage.h"
#include "game/utils/campstate.h"
#include "kit/simclock.h"
#include "sim/hud/hudtarget.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
constexpr int WSO = 0;
constexpr int WINGMAN = 1;
// The crew member whose folder the tests write (the kit's folders hold silent lists).
constexpr uint16_t member = 1;

// Targets of the target calls: whether they are aliens and their type.
struct target_instance : mobile_instance {
    int32_t alien;
    int32_t type;
};
class_record* target_class = nullptr;
int32_t target_is_alien(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return static_cast<target_instance*>(object_instance(id))->alien;
}
int32_t target_type(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return static_cast<target_instance*>(object_instance(id))->type;
}

// Gives a test one crew folder whose lists it can rewrite, a target class that answers the two
// target calls, and a 100 ms frame. The tests load the lists, cue lines or change the ship, call
// backchat_update once a frame and then ask which line plays.
class Backchat : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        backchat_reset_for_tests();
        folder = temp / "data" / "wavs" / ("wso" + std::to_string(member));
        fs::copy_file(fs::path(DROV_SOURCE_DIR) / "data" / "game" / "data" / "wavs" / "gatein.wav", folder / "line.wav",
                      fs::copy_options::overwrite_existing);
        target_class = new_class(sizeof(class_record), "bctarget", sizeof(target_instance), find_class("Mobile"));
        declare_method(target_class, "is_alien", 1, target_is_alien);
        declare_method(target_class, "get_type", 1, target_type);
        // At 100 ms a frame the timed calls fall on countable updates: two seconds are 20 of them
        // and five seconds 50.
        kit_set_clock(100, 10, 1000);
    }
    void TearDown() override
    {
        backchat_reset_for_tests();
        campaign_write_i32(CS_WINGMAN_FLAG, 0);
        player_target_id = 0;
        target_locked = 0;
        // contact is a member of this fixture and dies with the test, so the global pointer must
        // not outlive it.
        target_contact = nullptr;
        random_set_range_source(nullptr);
        random_seed(1);
        ControlTest::TearDown();
    }

    // A line list of count lines: the named lines get a sample, every other line is silent.
    void write_list(const char* file, int count, const std::vector<int>& voiced, const char* sample = "line.wav")
    {
        // Rows have the form sample, label, number, and voiced counts the rows of this file from
        // 1. With 5 voiced, row 5 reads "line.wav label5 5" and row 6 "NIL label6 6".
        std::string text;
        for (int n = 1; n <= count; ++n) {
            bool has = false;
            for (const int v : voiced)
                has = has || v == n;
            text += std::string(has ? sample : "NIL") + " label" + std::to_string(n) + " " + std::to_string(n) + "\n";
        }
        std::ofstream(folder / file, std::ios::binary) << text;
    }
    // Loads both speakers of the member with the given voiced lines.
    void load(const std::vector<int>& wso_voiced, const std::vector<int>& wingman_voiced = {})
    {
        write_list("backchat.txt", CHATTER_WSO_LINES, wso_voiced);
        write_list("wingman.txt", CHATTER_WINGMAN_LINES, wingman_voiced);
        backchat_load_wso(member);
        backchat_load_wingman(member);
    }
    static int32_t playing_instance(int32_t sample)
    {
        for (int32_t inst = 1; inst < 64; ++inst) {
            const sound_inst* const record = sstage_inst_record(inst);
            if (record && record->handle == sample)
                return inst;
        }
        return 0;
    }
    // The WSO's lines 1 to 65 waiting in its queue.
    static std::vector<int32_t> waiting(int32_t first, int32_t last)
    {
        // backchat_queued still answers 1 for a line being played, so the result includes that
        // line. It is in ascending line order, not in the order of cueing.
        std::vector<int32_t> lines;
        for (int32_t line = first; line <= last; ++line)
            if (backchat_queued(line))
                lines.push_back(line);
        return lines;
    }
    // A fresh object per call gives a new id, which makes the next update treat it as a target not
    // yet called.
    int32_t new_target(int32_t alien, int32_t type)
    {
        const int32_t id = new_object(target_class);
        auto* const t = static_cast<target_instance*>(object_instance(id));
        t->alien = alien;
        t->type = type;
        return id;
    }

    fs::path folder;
    hud_contact contact{};  // the target's contact
};

TEST_F(Backchat, LinesGoToTheirSpeakersQueueOnce)
{
    load({});
    const struct {
        int32_t line;
        bool wso, wingman;
    } cases[] = {{0, false, false}, {77, false, false}, {-3, false, false}, {1, true, false},
                 {65, true, false}, {66, false, true},  {76, false, true}};
    for (const auto& c : cases) {
        backchat_cue(c.line);
        EXPECT_EQ(backchat_queued(c.line), c.wso || c.wingman ? 1 : 0) << c.line;
    }
    EXPECT_EQ(waiting(1, CHATTER_WSO_LINES), (std::vector<int32_t>{1, 65}));
    EXPECT_EQ(waiting(CHATTER_FIRST_WINGMAN_LINE, CHATTER_LAST_LINE), (std::vector<int32_t>{66, 76}));
    backchat_cue(1);  // already waiting: nothing changes
    backchat_cue(20);
    backchat_update(player_ship_id);
    EXPECT_EQ(backchat_playing_line(WSO), 1);
    backchat_update(player_ship_id);  // silent: taken off again, the next starts
    EXPECT_EQ(backchat_playing_line(WSO), 65);
    backchat_update(player_ship_id);
    EXPECT_EQ(backchat_playing_line(WSO), 20);
    backchat_update(player_ship_id);
    EXPECT_EQ(backchat_playing_line(WSO), 0);
    EXPECT_EQ(waiting(1, CHATTER_WSO_LINES), std::vector<int32_t>{});
    backchat_cue(1);  // once played it may be cued again
    EXPECT_EQ(backchat_queued(1), 1);
}

TEST_F(Backchat, EachSpeakerSaysOneLineAtATime)
{
    load({10, 11}, {3});
    const int32_t sample = backchat_line_sample(10);
    ASSERT_NE(sample, 0);
    EXPECT_EQ(backchat_line_sample(12), 0);
    EXPECT_NE(backchat_line_sample(68), 0);
    backchat_cue(10);
    backchat_cue(11);
    backchat_cue(68);
    backchat_update(player_ship_id);
    EXPECT_EQ(backchat_playing_line(WSO), 10);
    // No wingman flies: his line waits.
    EXPECT_EQ(backchat_playing_line(WINGMAN), 0);
    EXPECT_EQ(backchat_queued(68), 1);
    const int32_t inst = playing_instance(sample);
    ASSERT_NE(inst, 0);
    const sound_inst* const record = sstage_inst_record(inst);
    EXPECT_EQ(record->owner, player_ship_id);
    EXPECT_FLOAT_EQ(record->volume, wso_volume);
    EXPECT_EQ(record->loops, 0);
    for (int frame = 0; frame < 3; ++frame) {
        backchat_update(player_ship_id);
        EXPECT_EQ(backchat_playing_line(WSO), 10) << "the WSO never talks over himself";
    }
    campaign_write_i32(CS_WINGMAN_FLAG, 1);
    backchat_update(player_ship_id);
    EXPECT_EQ(backchat_playing_line(WSO), 10);
    EXPECT_EQ(backchat_playing_line(WINGMAN), 68) << "both speak at once";
    sstage_kill_inst(inst);
    backchat_update(player_ship_id);
    EXPECT_EQ(backchat_playing_line(WSO), 11);
    EXPECT_EQ(backchat_queued(10), 0);
    EXPECT_EQ(backchat_playing_line(WINGMAN), 68);
}

TEST_F(Backchat, FreeingForgetsTheSamplesTheQueueAndTheLinePlaying)
{
    load({10});
    backchat_cue(10);
    backchat_update(player_ship_id);
    const int32_t sample = backchat_line_sample(10);
    const int32_t inst = playing_instance(sample);
    ASSERT_NE(inst, 0);
    backchat_free_wso();
    EXPECT_EQ(backchat_line_sample(10), 0);
    EXPECT_EQ(backchat_playing_line(WSO), 0);
    backchat_cue(10);  // no queue until the next load
    EXPECT_EQ(backchat_queued(10), 0);
    // The next mission's WSO starts with an empty queue and waits for no old instance.
    load({10});
    backchat_cue(12);
    backchat_update(player_ship_id);
    EXPECT_EQ(backchat_playing_line(WSO), 12);
}

TEST_F(Backchat, ListsAndSamplesThatCannotBeReadStop)
{
    write_list("wingman.txt", CHATTER_WINGMAN_LINES, {});
    fs::remove(folder / "backchat.txt");
    EXPECT_NE(expect_exit([] { backchat_load_wso(member); }).find("Can't open file backchat.txt in backchat at"),
              std::string::npos);
    std::ofstream(folder / "backchat.txt") << "NIL a 1\nNIL b 2\n";
    EXPECT_NE(expect_exit([] { backchat_load_wso(member); }).find("backchat.txt - bad or missing line 3"),
              std::string::npos);
    // A label word is at most 15 characters.
    std::string text;
    // Rows other than 7 carry a label of exactly 15 characters, which must pass, so the stop at
    // row 7 comes from its label of 20.
    for (int n = 1; n <= CHATTER_WSO_LINES; ++n)
        text += std::string("NIL ") + (n == 7 ? "label_longer_than_15" : "fifteen_chars_x") + " 0\n";
    std::ofstream(folder / "backchat.txt", std::ios::binary) << text;
    EXPECT_NE(expect_exit([] { backchat_load_wso(member); }).find("backchat.txt - bad or missing line 7"),
              std::string::npos);
    // A WSO sample that is named but cannot be opened ends the program, unlike a wingman's,
    // checked at the end of this test.
    write_list("backchat.txt", CHATTER_WSO_LINES, {5}, "missing.wav");
    EXPECT_NE(expect_exit([] { backchat_load_wso(member); }).find("backchat "), std::string::npos);
    EXPECT_NE(expect_exit([] { backchat_load_wso(9); }).find("backchat "), std::string::npos);
    // A wingman's sample that cannot be opened stays silent.
    write_list("wingman.txt", CHATTER_WINGMAN_LINES, {2}, "missing.wav");
    backchat_load_wingman(member);
    EXPECT_EQ(backchat_line_sample(67), 0);
}

TEST_F(Backchat, EverySampleCrewMemberSpeaksEveryLine)
{
    const fs::path sample_wavs = fs::path(DROV_SOURCE_DIR) / "data" / "game" / "data" / "wavs";
    for (uint16_t crew = 0; crew < WSO_COUNT; ++crew) {
        const std::string name = "wso" + std::to_string(crew);
        // Overwriting matters: the kit's folders already hold silent lists, and with those left in
        // place the lines would have no samples.
        fs::copy(sample_wavs / name, temp / "data" / "wavs" / name,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        backchat_load_wso(crew);
        backchat_load_wingman(static_cast<int16_t>(crew));
        for (int32_t line = 1; line <= CHATTER_LAST_LINE; ++line)
            EXPECT_NE(backchat_line_sample(line), 0) << name << " line " << line;
    }
}

TEST_F(Backchat, SilentNamesAndNoCrewMember)
{
    for (const char* name : {"NIL", "nil", "Null", "NONE", "none"})
        EXPECT_EQ(backchat_silent_name(name), 1) << name;
    // The whole word has to match, in either case: NILS merely begins with a silent name, and an
    // empty name is not one.
    for (const char* name : {"NILS", "", "line.wav"})
        EXPECT_EQ(backchat_silent_name(name), 0) << name;
    write_list("wingman.txt", CHATTER_WINGMAN_LINES, {1});
    backchat_load_wingman(member);
    EXPECT_NE(backchat_line_sample(66), 0);
    for (const int16_t none : {int16_t{-1}, int16_t{5}}) {
        backchat_load_wingman(none);
        EXPECT_EQ(backchat_line_sample(66), 0) << none;
        backchat_cue(66);
        EXPECT_EQ(backchat_queued(66), 0) << none;
    }
}

TEST_F(Backchat, WithTheSoundStageOffEveryLineIsSilent)
{
    write_list("backchat.txt", CHATTER_WSO_LINES, {5}, "missing.wav");
    write_list("wingman.txt", CHATTER_WINGMAN_LINES, {});
    sstage_close();
    backchat_load_wso(member);
    EXPECT_EQ(backchat_line_sample(5), 0);
    backchat_cue(5);
    backchat_update(player_ship_id);
    backchat_update(player_ship_id);
    EXPECT_EQ(backchat_queued(5), 0);
}

TEST_F(Backchat, ThreeQuipsInARowAreNeverTheSame)
{
    load({});
    for (const uint32_t seed : {1u, 7u, 99u, 12345u}) {
        random_seed(seed);
        std::vector<int32_t> said;
        for (int i = 0; i < 40; ++i) {
            const int32_t kind = i % 3 == 0 ? 2 : 1;
            backchat_random_quip(kind);
            const std::vector<int32_t> queued = waiting(22, 31);
            ASSERT_EQ(queued.size(), 1u) << seed;
            EXPECT_LE(queued[0], kind == 2 ? 31 : 27);
            said.push_back(queued[0]);
            // One update starts the silent quip and the second takes it off, so the next pass
            // again finds exactly one line queued.
            backchat_update(player_ship_id);
            backchat_update(player_ship_id);
        }
        for (size_t i = 2; i < said.size(); ++i) {
            EXPECT_NE(said[i], said[i - 1]) << seed << " " << i;
            EXPECT_NE(said[i], said[i - 2]) << seed << " " << i;
        }
    }
}

TEST_F(Backchat, TheGroundWarningRepeatsEveryFiveSeconds)
{
    load({});
    surface_mission = 1;
    // Sinking at 99 m on a surface mission meets the three conditions; the quiet cases below break
    // them one at a time, with 100 m already high enough.
    ship()->climb_rate = -100;
    ship()->altitude_m = 99;
    std::vector<int> warned;
    for (int frame = 0; frame < 120; ++frame) {
        backchat_update(player_ship_id);
        if (backchat_playing_line(WSO) == 48)
            warned.push_back(frame);
    }
    // The silent warning plays for one frame, so an entry stands for one warning: 5000 ms / 100 ms
    // = 50 frames apart, the first at once.
    EXPECT_EQ(warned, (std::vector<int>{0, 50, 100}));
    // Climbing, high enough, or in space: no warning.
    const struct {
        int32_t climb, altitude, surface;
    } quiet[] = {{100, 10, 1}, {-100, 100, 1}, {-100, 10, 0}};
    for (const auto& c : quiet) {
        // Starting afresh keeps the five-second wait of an earlier warning from being what
        // silences the case.
        backchat_reset_for_tests();
        load({});
        surface_mission = c.surface;
        ship()->climb_rate = c.climb;
        ship()->altitude_m = c.altitude;
        backchat_update(player_ship_id);
        EXPECT_NE(backchat_playing_line(WSO), 48) << c.climb << " " << c.altitude << " " << c.surface;
    }
}

TEST_F(Backchat, TheEnemyIsAnnouncedOnceTwoSecondsIn)
{
    load({});
    ship()->side_team = 3;
    std::vector<int> announced;
    for (int frame = 0; frame < 60; ++frame) {
        backchat_update(player_ship_id);
        if (backchat_playing_line(WSO) == 52)
            announced.push_back(frame);
    }
    // Frame 19 is the 20th update: 20 x 100 ms = 2000 ms.
    EXPECT_EQ(announced, std::vector<int>{19});
    // A mission without an enemy team says nothing, not line 49.
    backchat_reset_for_tests();
    load({});
    ship()->side_team = 0;
    for (int frame = 0; frame < 30; ++frame) {
        backchat_update(player_ship_id);
        EXPECT_EQ(backchat_playing_line(WSO), 0) << frame;
    }
}

TEST_F(Backchat, TheFirstContactsDirectionIsCalledOnce)
{
    // The axis with the greatest magnitude picks the line, plus before minus: z gives 1 or 6, x 3
    // or 2, y 4 or 5. For {-600, 5, 500} that is x, negative, so 2. A tie for the greatest, as in
    // {500, 0, 500}, calls nothing.
    const struct {
        Vector3 position;
        int32_t line;
    } cases[] = {
        {{0, 0, 500}, 1},   {{10, -20, 30}, 1}, {{-600, 5, 500}, 2}, {{600, 5, 500}, 3}, {{0, 700, -10}, 4},
        {{0, -700, 10}, 5}, {{1, 1, -2}, 6},    {{500, 0, 500}, 0},  {{0, 0, 0}, 0},     {{-9, 9, 9}, 0},
    };
    for (const auto& c : cases) {
        backchat_reset_for_tests();
        load({});
        ship()->enemy_position = c.position;
        backchat_update(player_ship_id);
        const std::vector<int32_t> expected = c.line ? std::vector<int32_t>{c.line} : std::vector<int32_t>{};
        EXPECT_EQ(waiting(1, 6), expected) << c.position.x << " " << c.position.y << " " << c.position.z;
        EXPECT_EQ(backchat_playing_line(WSO), c.line);
    }
    // Once called, never again; a direction line cued by others counts as the call.
    backchat_reset_for_tests();
    load({});
    backchat_cue(3);
    backchat_update(player_ship_id);
    backchat_update(player_ship_id);
    ship()->enemy_position = {0, 0, 500};
    backchat_update(player_ship_id);
    EXPECT_EQ(backchat_playing_line(WSO), 0);
}

TEST_F(Backchat, ALockedTargetIsNamedByItsAlienType)
{
    load({});
    contact.on_screen = 1;
    // One less than 2048000, the distance the next test shows to be too far.
    contact.distance = 2047999;
    target_contact = &contact;
    target_locked = 1;
    // These types have a line of their own, and the lines do not follow the order of the types: 8
    // gives 34, 7 gives 35, 4 gives 36.
    const struct {
        int32_t alien, type, line;
    } cases[] = {{1, 4, 36}, {1, 6, 37}, {1, 7, 35}, {1, 8, 34}, {1, 12, 38}, {1, 15, 39}};
    for (const auto& c : cases) {
        player_target_id = new_target(c.alien, c.type);
        backchat_update(player_ship_id);
        EXPECT_EQ(backchat_playing_line(WSO), c.line) << c.type;
        backchat_update(player_ship_id);
        backchat_update(player_ship_id);  // the same target is not named twice
        EXPECT_EQ(backchat_playing_line(WSO), 0) << c.type;
    }
}

TEST_F(Backchat, OtherTargetsAreCalledOneTimeInThree)
{
    load({});
    contact.on_screen = 1;
    contact.distance = 1000;
    target_contact = &contact;
    target_locked = 1;
    // Static, so the lambda below can use it without a capture. Draws are taken from the front;
    // when none are left, the lowest value of the range comes back.
    static std::vector<int> draws;
    random_set_range_source([](int a, int) {
        const int value = draws.empty() ? a : draws.front();
        if (!draws.empty())
            draws.erase(draws.begin());
        return value;
    });
    const struct {
        int32_t alien, type;
        std::vector<int> draws;
        int32_t line;
    } cases[] = {{0, 4, {0, 0}, 7}, {0, 4, {0, 1}, 8}, {0, 4, {1}, 0}, {0, 4, {2}, 0}, {1, 5, {0, 1}, 8}};
    for (const auto& c : cases) {
        draws = c.draws;
        player_target_id = new_target(c.alien, c.type);
        backchat_update(player_ship_id);
        EXPECT_EQ(backchat_playing_line(WSO), c.line) << c.alien << " " << c.type;
        EXPECT_TRUE(draws.empty());
        backchat_update(player_ship_id);
    }
    // Unlocked, off screen or too far: not yet announced, so it is named once it qualifies.
    draws.clear();
    player_target_id = new_target(1, 8);
    const struct {
        int32_t locked, on_screen, distance;
    } not_yet[] = {{0, 1, 1000}, {1, 0, 1000}, {1, 1, 2048000}};
    for (const auto& c : not_yet) {
        target_locked = c.locked;
        contact.on_screen = c.on_screen;
        contact.distance = c.distance;
        backchat_update(player_ship_id);
        EXPECT_EQ(backchat_playing_line(WSO), 0) << c.locked << c.on_screen << c.distance;
    }
    target_locked = 1;
    contact.on_screen = 1;
    contact.distance = 1000;
    backchat_update(player_ship_id);
    EXPECT_EQ(backchat_playing_line(WSO), 34);
}
}  // namespace
