// Tests of the attached sounds: made, started and silenced by the distance along x from the player's
// ship, loops that start again, one-shot sounds that end and leave their owner, and the silencing of
// every sound when an overlay screen opens.
#include "simclass/appendage/appsound.h"

#include <gtest/gtest.h>

#include "appendage_fixture.h"
#include "engine/base/symbol.h"
#include "engine/sound/sstage.h"
#include "game/shell/flightlink.h"
#include "kit/metre.h"

namespace {
// Follows attached sounds through their life: new_app_sound decides whether one is made, update
// starts, moves or stops its sound stage instance, and silence_app_sounds stops the playing ones
// together. The player's ship sits at the origin, so a carrier's x is directly the distance that
// counts. A sound object and its instance are separate: a loop outlives its instance and can get a
// new one, while a one-shot sound goes with it. Removal takes effect in two steps, first leaving
// the owner and then, at flush_world_lists, the object itself.
constexpr float VOLUME = 0.5f;
// Reaches the instance record unchanged as its loop count; -1 there repeats without end and 0
// plays once.
constexpr int32_t LOOP = -1;
constexpr int32_t ONCE = 0;

class AppSound : public AppendageTest {
protected:
    void SetUp() override
    {
        AppendageTest::SetUp();
        // Set after the base fixture, since the carrier is an object of the declared classes.
        // Without a player's ship no sound is made, not even a loop.
        player_ship_id = carrier_at(0, 0, 0);
    }
    static int32_t update(int32_t id) { return send_message0(id, getsym("update")); }
    // Gives 0 while nothing is playing. The sound object must still exist, as its record is read
    // without a check.
    static int32_t playing(int32_t id) { return app_sound_of(id)->instance; }
    // Changes x alone and sends nothing; the sound notices the new distance at its next update.
    static void move(int32_t id, int32_t x) { world_position_edit(base_of(id))->x = x; }
};

TEST_F(AppSound, OneShotSoundsBeyond600MetresAlongXAreNotMade)
{
    struct Case {
        Vector3 place;
        bool made;
    };
    // The limit is inclusive and holds on both sides: exactly 600 m still makes the sound, one
    // unit more in either direction does not.
    const Case cases[] = {
        {{600 * METRE, 0, 0}, true},
        {{600 * METRE + 1, 0, 0}, false},
        {{-600 * METRE - 1, 0, 0}, false},
        {{0, 0, 5000 * METRE}, true},  // far, but only along z
    };
    for (const Case& c : cases) {
        const int32_t carrier = carrier_at(c.place.x, c.place.y, c.place.z);
        EXPECT_EQ(new_app_sound(carrier, gatein_sample, VOLUME, ONCE) != 0, c.made) << c.place.x;
    }
    // A loop is made at any distance; nothing without the player's ship or the owner.
    EXPECT_NE(new_app_sound(carrier_at(5000 * METRE, 0, 0), gatein_sample, VOLUME, LOOP), 0);
    EXPECT_EQ(new_app_sound(9999, gatein_sample, VOLUME, LOOP), 0);
    // Cleared last, because the checks before it depend on the player's ship.
    player_ship_id = 0;
    EXPECT_EQ(new_app_sound(carrier_at(0, 0, 0), gatein_sample, VOLUME, LOOP), 0);
}

// The gap between the two limits keeps a loop from flickering: it starts below 500 m and stops
// above 700 m, and in between it stays as it was. So 500 m is silent on the way in, while 700 m
// still plays on the way out.
TEST_F(AppSound, ALoopStartsWithin500MetresStopsBeyond700AndStartsAgain)
{
    const int32_t carrier = carrier_at(800 * METRE, 0, 0);
    const int32_t id = new_app_sound(carrier, gatein_sample, VOLUME, LOOP);
    ASSERT_NE(id, 0);
    EXPECT_EQ(ids(owobject_of(carrier)->appendages), std::vector<int32_t>{id});
    EXPECT_EQ(update(id), id);
    EXPECT_EQ(playing(id), 0);
    move(carrier, 500 * METRE);
    update(id);
    EXPECT_EQ(playing(id), 0) << "not nearer than 500 m";
    move(carrier, 499 * METRE);
    update(id);
    const int32_t first = playing(id);
    ASSERT_NE(first, 0);
    EXPECT_EQ(sstage_inst_record(first)->loops, -1);
    // The instance belongs to the player's ship, not to the carrier that the sound is attached to.
    EXPECT_EQ(sstage_inst_record(first)->owner, player_ship_id);
    move(carrier, 700 * METRE);
    update(id);
    EXPECT_EQ(playing(id), first) << "not farther than 700 m";
    // The playing instance follows its carrier at each update, with the position converted to
    // metres as a float.
    EXPECT_EQ(sstage_inst_record(first)->position[0], 700.0f);
    move(carrier, 701 * METRE);
    update(id);
    EXPECT_EQ(playing(id), 0);
    EXPECT_EQ(sstage_inst_exists(first), 0);
    EXPECT_NE(app_sound_of(id), nullptr) << "a loop lives on";
    move(carrier, 10 * METRE);
    update(id);
    EXPECT_NE(playing(id), 0);
    // A loop whose instance ended forgets it and starts again in the next frame.
    sstage_kill_inst(playing(id));
    // Two updates are needed: the first finds the instance gone and only resets the id to 0, the
    // second starts a new one.
    update(id);
    EXPECT_EQ(playing(id), 0);
    update(id);
    EXPECT_NE(playing(id), 0);
}

TEST_F(AppSound, AOneShotSoundEndsWithItsSampleAndLeavesItsOwner)
{
    const int32_t carrier = carrier_at(100 * METRE, 0, 0);
    const int32_t id = new_app_sound(carrier, gatein_sample, VOLUME, ONCE);
    update(id);
    const int32_t instance = playing(id);
    ASSERT_NE(instance, 0);
    EXPECT_EQ(sstage_inst_record(instance)->loops, 0);
    update(id);
    EXPECT_EQ(ids(owobject_of(carrier)->appendages), std::vector<int32_t>{id});
    sstage_kill_inst(instance);  // the sample has played
    update(id);
    // Off the owner's list at once, but the object is still there until the lists are flushed.
    EXPECT_TRUE(ids(owobject_of(carrier)->appendages).empty());
    flush_world_lists();
    EXPECT_EQ(app_sound_of(id), nullptr);
    EXPECT_TRUE(ids(app_sound_list()).empty());
}

TEST_F(AppSound, AOneShotSoundTooFarToStartWhenMadeIsOver)
{
    // 550 m lies between the two limits: near enough for the sound to be made (600 m), too far for
    // it to start (500 m). A one-shot sound does not wait to come nearer, so its first update ends
    // it.
    const int32_t carrier = carrier_at(550 * METRE, 0, 0);
    const int32_t id = new_app_sound(carrier, gatein_sample, VOLUME, ONCE);
    ASSERT_NE(id, 0);
    update(id);
    EXPECT_EQ(playing(id), 0);
    EXPECT_TRUE(ids(owobject_of(carrier)->appendages).empty());
    flush_world_lists();
    EXPECT_EQ(app_sound_of(id), nullptr);
}

TEST_F(AppSound, SilencingStopsLoopsAndEndsPlayingOneShotSounds)
{
    const int32_t carrier = carrier_at(0, 0, 0);
    const int32_t loop = new_app_sound(carrier, gatein_sample, VOLUME, LOOP);
    const int32_t once = new_app_sound(carrier, gatein_sample, VOLUME, ONCE);
    // A loop out of range, with no instance to stop; silencing has to leave it in the list.
    const int32_t waiting = new_app_sound(carrier_at(900 * METRE, 0, 0), gatein_sample, VOLUME, LOOP);
    update(loop);
    update(once);
    const int32_t loop_instance = playing(loop);
    ASSERT_NE(loop_instance, 0);
    ASSERT_NE(playing(once), 0);
    // New sounds go to the front, so the list runs from the newest to the oldest.
    EXPECT_EQ(ids(app_sound_list()), (std::vector<int32_t>{waiting, once, loop}));
    silence_app_sounds();
    EXPECT_EQ(playing(loop), 0);
    EXPECT_EQ(sstage_inst_exists(loop_instance), 0);
    EXPECT_EQ(ids(owobject_of(carrier)->appendages), std::vector<int32_t>{loop});
    flush_world_lists();
    EXPECT_EQ(app_sound_of(once), nullptr);
    EXPECT_EQ(ids(app_sound_list()), (std::vector<int32_t>{waiting, loop}));
    // The loop starts again in the next frame.
    update(loop);
    EXPECT_NE(playing(loop), 0);
}

TEST_F(AppSound, AGoneSoundStopsItsInstanceAndLeavesTheList)
{
    const int32_t carrier = carrier_at(0, 0, 0);
    const int32_t id = new_app_sound(carrier, gatein_sample, VOLUME, LOOP);
    update(id);
    const int32_t instance = playing(id);
    ASSERT_NE(instance, 0);
    // Only the carrier is deleted; the sound has to go with it and take its running instance
    // along.
    delete_object(carrier);
    flush_world_lists();
    EXPECT_EQ(app_sound_of(id), nullptr);
    EXPECT_EQ(sstage_inst_exists(instance), 0);
    EXPECT_TRUE(ids(app_sound_list()).empty());
}
}  // namespace
