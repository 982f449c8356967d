// Force feedback against the recording haptic device: the standing forces sent once, restarted after
// the device was lost, the retries of refused changes, the jolts and their release.
#include "sim/control/forcefb.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input_fixture.h"
#include "platform/directx/ffb.h"

namespace {
class ForceFeedbackFlight : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        headless_ffb_reset();
        live_before = headless_ffb_live_objects();
        open_window(0, 0, 320, 240);
    }
    void TearDown() override
    {
        forcefb_reset_for_tests();
        EXPECT_EQ(headless_ffb_live_objects(), live_before);
        headless_ffb_reset();
        InputTest::TearDown();
    }
    // Plugs the joystick in and starts, then forgets what the start logged.
    static void start_with_joystick()
    {
        headless_haptic_attach(true);
        ASSERT_EQ(forcefb_start(), 1);
        ASSERT_NE(forcefb_device(), nullptr);
        headless_haptic_clear_log();
    }
    static std::vector<HapticCall> calls()
    {
        std::vector<HapticCall> made;
        for (const HapticRecord& record : headless_haptic_log())
            made.push_back(record.call);
        return made;
    }
    // Stops the first playing jolt the device holds, as if it had run its course.
    static void finish_one_jolt()
    {
        forcefb_device()->EnumCreatedEffectObjects(
            [](IDirectInputEffect* effect, void*) -> BOOL {
                GUID type{};
                effect->GetEffectGuid(&type);
                DWORD status = 0;
                effect->GetEffectStatus(&status);
                if (type.Data1 - GUID_PredefinedEffect0.Data1 >= FORCEFB_EFFECT_COUNT || !(status & DIEGES_PLAYING))
                    return DIENUM_CONTINUE;
                effect->Stop();
                return DIENUM_STOP;
            },
            nullptr, 0);
    }
    int live_before = 0;
};

using C = HapticCall;

TEST_F(ForceFeedbackFlight, WithoutAJoystickEveryCallDoesNothing)
{
    headless_haptic_attach(false);
    EXPECT_EQ(forcefb_start(), 1);
    EXPECT_EQ(forcefb_open(), 0);
    forcefb_set(3000, 2000, 100, 200);
    EXPECT_EQ(forcefb_play_effect(0, 500, 0), 0);
    forcefb_update();
    forcefb_stop();
    EXPECT_EQ(forcefb_device(), nullptr);
    EXPECT_TRUE(headless_haptic_log().empty());
}

TEST_F(ForceFeedbackFlight, StartOpensTheStickAndMakesTheRawForce)
{
    headless_haptic_attach(true);
    EXPECT_EQ(forcefb_start(), 1);
    // The standing forces start at 0, the strength they already have: only the raw force is made.
    EXPECT_EQ(calls(), (std::vector<C>{C::open, C::autocenter, C::create}));
    EXPECT_EQ(headless_haptic_log().back().parameters.kind, HapticKind::constant);
    EXPECT_EQ(headless_haptic_log().back().parameters.level, 0);
}

TEST_F(ForceFeedbackFlight, StandingForcesAreSentOnceAndRestartedAfterALoss)
{
    start_with_joystick();
    forcefb_set(3000, 2000, 0, 0);
    // The spring first, then the damper; each made with its strength on both axes and started.
    ASSERT_EQ(calls(), (std::vector<C>{C::create, C::run, C::create, C::run}));
    const HapticEffect& spring = headless_haptic_log()[0].parameters;
    const HapticEffect& damper = headless_haptic_log()[2].parameters;
    EXPECT_EQ(spring.kind, HapticKind::spring);
    EXPECT_EQ(damper.kind, HapticKind::damper);
    EXPECT_EQ(spring.coefficient_right[1], 2000 * 32767 / 10000);
    EXPECT_EQ(damper.coefficient_left[0], 3000 * 32767 / 10000);
    EXPECT_EQ(spring.saturation_right[0], 65535);
    EXPECT_EQ(spring.length_ms, HAPTIC_INFINITY);

    headless_haptic_clear_log();
    forcefb_set(3000, 2000, 0, 0);
    EXPECT_TRUE(headless_haptic_log().empty());

    // The stick is lost: the next open takes it back, and the same values restart both conditions and
    // send the raw force again.
    forcefb_device()->Unacquire();
    EXPECT_EQ(forcefb_open(), 1);
    forcefb_set(3000, 2000, 0, 0);
    EXPECT_EQ(calls(), (std::vector<C>{C::run, C::run, C::update}));
    headless_haptic_clear_log();
    forcefb_set(3000, 2000, 0, 0);
    EXPECT_TRUE(headless_haptic_log().empty());
}

TEST_F(ForceFeedbackFlight, ARefusedSpringChangeIsTriedAgainButARawForceChangeIsNot)
{
    start_with_joystick();
    forcefb_set(0, 2000, 0, 0);
    headless_haptic_clear_log();
    headless_ffb_fail("SetParameters", DIERR_GENERIC);
    forcefb_set(0, 5000, 9000, 100);
    EXPECT_TRUE(headless_haptic_log().empty());
    headless_ffb_fail("SetParameters", DI_OK);
    forcefb_set(0, 5000, 9000, 100);
    ASSERT_EQ(calls(), (std::vector<C>{C::update}));
    EXPECT_EQ(headless_haptic_log()[0].parameters.kind, HapticKind::spring);
    EXPECT_EQ(headless_haptic_log()[0].parameters.coefficient_right[0], 5000 * 32767 / 10000);
}

TEST_F(ForceFeedbackFlight, RawForceChangesAreSentWithDirectionAndMagnitude)
{
    start_with_joystick();
    forcefb_set(0, 0, 9000, 5000);
    ASSERT_EQ(calls(), (std::vector<C>{C::update}));
    EXPECT_EQ(headless_haptic_log()[0].parameters.direction, 9000);
    EXPECT_EQ(headless_haptic_log()[0].parameters.level, 5000 * 32767 / 10000);
}

TEST_F(ForceFeedbackFlight, JoltsPlayForTheirDurationFromTheirDirection)
{
    start_with_joystick();
    EXPECT_EQ(forcefb_play_effect(8, 0, 16384), 0);
    ASSERT_EQ(calls(), (std::vector<C>{C::create, C::run}));
    const HapticEffect& jolt = headless_haptic_log()[0].parameters;
    EXPECT_EQ(jolt.length_ms, 1000u);  // 0 means a second
    EXPECT_EQ(jolt.direction, 27002);
    EXPECT_EQ(jolt.level, 32767);  // full gain
    EXPECT_EQ(headless_haptic_log()[1].value, 1u);
    EXPECT_EQ(forcefb_play_effect(1, 250, 0), 0);
    EXPECT_EQ(headless_haptic_log()[2].parameters.length_ms, 250u);
    EXPECT_EQ(forcefb_playing_count(), 2);
    // Outside the table nothing is made.
    headless_haptic_clear_log();
    EXPECT_NE(forcefb_play_effect(32, 0, 0), 0);
    EXPECT_NE(forcefb_play_effect(-1, 0, 0), 0);
    EXPECT_TRUE(headless_haptic_log().empty());
}

TEST_F(ForceFeedbackFlight, AJoltThatCannotStartIsReleasedAndNotListed)
{
    start_with_joystick();
    const int effects = headless_haptic_effect_count();
    headless_ffb_fail("Start", DIERR_GENERIC);
    EXPECT_EQ(forcefb_play_effect(0, 100, 0), DIERR_GENERIC);
    EXPECT_EQ(calls(), (std::vector<C>{C::create, C::destroy}));
    EXPECT_EQ(headless_haptic_effect_count(), effects);
    EXPECT_EQ(forcefb_playing_count(), 0);
    headless_ffb_fail("Start", DI_OK);
    forcefb_update();
    EXPECT_EQ(forcefb_playing_count(), 0);
}

TEST_F(ForceFeedbackFlight, AJoltRefusedByALostStickStartsAfterTakingItBack)
{
    start_with_joystick();
    forcefb_device()->Unacquire();
    EXPECT_EQ(forcefb_play_effect(0, 100, 0), 0);
    EXPECT_EQ(forcefb_playing_count(), 1);
    forcefb_set(3000, 2000, 0, 0);
    headless_haptic_clear_log();
    // The refused start is not played; after the take-back the jolt starts, and the standing forces
    // are marked for a restart, which the next setting performs.
    forcefb_device()->Unacquire();
    EXPECT_EQ(forcefb_play_effect(1, 100, 0), 0);
    forcefb_set(3000, 2000, 0, 0);
    EXPECT_EQ(calls(), (std::vector<C>{C::create, C::run, C::run, C::run, C::update}));
    EXPECT_EQ(forcefb_playing_count(), 2);
}

TEST_F(ForceFeedbackFlight, UpdateReleasesOnlyTheJoltsThatStopped)
{
    start_with_joystick();
    forcefb_play_effect(0, 100, 0);
    forcefb_play_effect(1, 100, 0);
    const int effects = headless_haptic_effect_count();
    forcefb_update();
    EXPECT_EQ(forcefb_playing_count(), 2);
    finish_one_jolt();
    headless_haptic_clear_log();
    forcefb_update();
    EXPECT_EQ(forcefb_playing_count(), 1);
    EXPECT_EQ(calls(), (std::vector<C>{C::destroy}));
    EXPECT_EQ(headless_haptic_effect_count(), effects - 1);
}

TEST(ForceFeedbackDirection, HalfATurnInHundredthsOfADegree)
{
    const struct {
        int32_t angle;
        int32_t direction;
    } cases[] = {{0, 18000},   {16384, 27002}, {32768, 4},      {-16384, 8998},
                 {182, 18100}, {181, 18099},   {-32768, 35996}, {65536, 18008}};
    for (const auto& c : cases)
        EXPECT_EQ(forcefb_direction(c.angle), c.direction) << c.angle;
}
}  // namespace
