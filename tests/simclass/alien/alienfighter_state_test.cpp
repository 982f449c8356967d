// The thunderer's burst and recovery state machine as a table, and the weapons that end it for good.
#include <gtest/gtest.h>

#include "simclass/alien/alienfighter.h"

namespace {
// Checks the thunderer's recovery without creating an object or drawing: plain field values go
// into an instance, thunderer_recover advances it by one frame, and the fields are read back. A
// burst runs from countdown through re-forming to full strength, while firing is a shorter run
// that ends by itself. One table covers single steps, another the phase read from the fields, and
// a loop follows a whole recovery.
struct Fields {
    int32_t firing;
    int32_t reforming;
    int32_t countdown;
    int32_t clock;
    int32_t strength;
};

// One call and its outcome. The milliseconds wear down the countdown and the ticks move the
// animation clock; a frame count of -1 means there is no animation.
struct RecoverRow {
    const char* what;
    Fields before;
    uint32_t ms;
    uint32_t ticks;
    // Keeps the clock from being moved twice in one frame: when set, the ticks are not added
    // again.
    bool advanced;  // the alien's update already moved the clock
    int32_t frames;
    Fields after;
    int32_t ended;
};

// The strength a thunderer gets back once it has re-formed; ending a firing run leaves the
// strength alone.
constexpr int32_t FULL = 22000;

// The last frame still belongs to the run: with 30 frames, 28 + 2 = 30 goes on, while 29 + 2 = 31
// ends it and sets the clock back to 1. A countdown of 15 less 20 ms stops at 0 and does not go
// negative.
const RecoverRow recover_rows[] = {
    {"normal: nothing happens", {0, 0, 0, 7, 500}, 20, 2, false, 30, {0, 0, 0, 7, 500}, 0},
    {"countdown runs down, clock held at 1", {0, 0, 4000, 9, 0}, 20, 2, true, 30, {0, 0, 3980, 1, 0}, 0},
    {"countdown ends: re-forming from frame 1", {0, 0, 15, 1, 0}, 20, 2, false, 30, {0, 1, 0, 1, 0}, 0},
    {"countdown ends exactly at 0", {0, 0, 20, 1, 0}, 20, 2, false, 30, {0, 1, 0, 1, 0}, 0},
    {"re-forming advances without drawing", {0, 1, 0, 1, 0}, 20, 2, false, 30, {0, 1, 0, 3, 0}, 0},
    {"re-forming: the alien's update moved the clock", {0, 1, 0, 5, 0}, 20, 2, true, 30, {0, 1, 0, 5, 0}, 0},
    {"re-forming at the last frame goes on", {0, 1, 0, 28, 0}, 20, 2, false, 30, {0, 1, 0, 30, 0}, 0},
    {"re-forming past the last frame: whole again", {0, 1, 0, 29, 0}, 20, 2, false, 30, {0, 0, 0, 1, FULL}, 1},
    {"re-forming without animation ends at once", {0, 1, 0, 1, 0}, 20, 2, false, -1, {0, 0, 0, 1, FULL}, 1},
    {"firing advances", {1, 0, 0, 1, 900}, 20, 2, false, 12, {1, 0, 0, 3, 900}, 0},
    {"firing runs out, strength kept", {1, 0, 0, 12, 900}, 20, 2, false, 12, {0, 0, 0, 1, 900}, 1},
    {"re-forming comes before firing", {1, 1, 0, 40, 0}, 20, 2, true, 30, {1, 0, 0, 1, FULL}, 1},
};

// The braces zero the instance first, so fields not named here have a known value.
alien_thunderer_instance thunderer_with(const Fields& f)
{
    alien_thunderer_instance t{};
    t.firing = f.firing;
    t.reforming = f.reforming;
    t.burst_countdown = f.countdown;
    t.animation_clock = f.clock;
    t.strength = f.strength;
    return t;
}

Fields fields_of(const alien_thunderer_instance& t)
{
    return {t.firing, t.reforming, t.burst_countdown, t.animation_clock, t.strength};
}
}  // namespace

TEST(AlienFighterState, RecoveryFollowsTheTable)
{
    for (const RecoverRow& row : recover_rows) {
        alien_thunderer_instance t = thunderer_with(row.before);
        EXPECT_EQ(thunderer_recover(&t, row.ms, row.ticks, row.advanced, row.frames, FULL), row.ended) << row.what;
        const Fields got = fields_of(t);
        EXPECT_EQ(got.firing, row.after.firing) << row.what;
        EXPECT_EQ(got.reforming, row.after.reforming) << row.what;
        EXPECT_EQ(got.countdown, row.after.countdown) << row.what;
        EXPECT_EQ(got.clock, row.after.clock) << row.what;
        EXPECT_EQ(got.strength, row.after.strength) << row.what;
    }
}

// Shows which phase wins when several fields are set: a running countdown comes before firing, and
// so does re-forming.
TEST(AlienFighterState, APhaseForEveryCombination)
{
    struct Row {
        Fields fields;
        ThundererPhase phase;
    };
    const Row rows[] = {
        {{0, 0, 0, 1, 1}, ThundererPhase::normal},    {{1, 0, 0, 1, 1}, ThundererPhase::firing},
        {{0, 0, 4000, 1, 0}, ThundererPhase::burst},  {{0, 1, 0, 1, 0}, ThundererPhase::reforming},
        {{1, 1, 0, 1, 0}, ThundererPhase::reforming}, {{1, 0, 10, 1, 0}, ThundererPhase::burst},
    };
    for (const Row& row : rows) {
        const alien_thunderer_instance t = thunderer_with(row.fields);
        EXPECT_EQ(thunderer_phase(&t), row.phase);
    }
}

// The countdown takes 4000 / 20 = 200 calls, the last of which starts re-forming at frame 1. From
// there 14 calls reach frame 29 and the 15th passes 30.
TEST(AlienFighterState, BurstToReformedOverWholeFramesWithoutDrawing)
{
    // 4000 ms at 20 ms a frame, then a 30-frame animation at 2 ticks a frame.
    alien_thunderer_instance t = thunderer_with({0, 0, 4000, 1, 0});
    int frames = 0;
    while (t.burst_countdown > 0) {
        thunderer_recover(&t, 20, 2, false, 30, FULL);
        ++frames;
    }
    EXPECT_EQ(frames, 200);
    EXPECT_EQ(t.reforming, 1);
    int32_t ended = 0;
    frames = 0;
    // The frame limit makes a recovery that never ends fail the test instead of hanging it.
    while (!ended && frames < 1000) {
        ended = thunderer_recover(&t, 20, 2, false, 30, FULL);
        ++frames;
    }
    EXPECT_EQ(frames, 15);
    EXPECT_EQ(t.strength, FULL);
    EXPECT_EQ(thunderer_phase(&t), ThundererPhase::normal);
}

TEST(AlienFighterState, OnlySomeWeaponsEndAThunderer)
{
    // Runs from -1 through 33, so the weapons between and after the two groups 0 to 2 and 19 to 21
    // are shown not to end it.
    for (int32_t weapon = -1; weapon < 34; ++weapon) {
        const bool kills =
            weapon == -1 || weapon == 0 || weapon == 1 || weapon == 2 || weapon == 19 || weapon == 20 || weapon == 21;
        EXPECT_EQ(thunderer_killing_weapon(weapon), kills) << weapon;
    }
}
