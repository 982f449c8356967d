// Force-feedback helpers against the recording haptic device: opening, failures at each step, effects created, played and steered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/forcefb.h"
#include "engine/input/input_fixture.h"

namespace {
// Fixture that owns the two DirectInput pointers and checks for leaks: whatever a test creates
// must be released by the time TearDown compares the live-object count with the one taken in
// SetUp.
class ForceFeedback : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        headless_ffb_reset();
        // Taken before the test creates anything, so objects that already existed are not counted
        // as leaks.
        live_before = headless_ffb_live_objects();
        open_window(0, 0, 320, 240);
    }
    void TearDown() override
    {
        // Both pointers may be null here, since several tests expect opening to fail. The device
        // goes first, then the object it was created from.
        if (device)
            device->Release();
        if (direct_input)
            direct_input->Release();
        EXPECT_EQ(headless_ffb_live_objects(), live_before);
        headless_ffb_reset();
        InputTest::TearDown();
    }
    void open_joystick()
    {
        // The simulated joystick has to be attached before the call, because ff_create_joystick
        // fails when it finds none.
        headless_haptic_attach(true);
        ASSERT_EQ(ff_create_joystick(window, &direct_input, &device), DI_OK);
        ASSERT_NE(device, nullptr);
    }
    // Finds the newest record of the given kind by walking the log backwards, so later calls of
    // other kinds do not matter.
    const HapticRecord& last(HapticCall call)
    {
        const auto& log = headless_haptic_log();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->call == call)
                return *it;
        // Static so that the returned reference stays valid. ADD_FAILURE marks the test as failed
        // but lets it go on with this empty record.
        static const HapticRecord none = {};
        ADD_FAILURE() << "no such call";
        return none;
    }
    int live_before = 0;
    IDirectInputA* direct_input = nullptr;
    IDirectInputDevice2A* device = nullptr;
};

TEST_F(ForceFeedback, WithoutAJoystickNothingIsKept)
{
    // Both pointers start as non-null values that are not COM objects. Left uncleared, they would
    // also be released in TearDown.
    direct_input = reinterpret_cast<IDirectInputA*>(&live_before);  // must be cleared
    device = reinterpret_cast<IDirectInputDevice2A*>(&live_before);
    EXPECT_EQ(ff_create_joystick(window, &direct_input, &device), static_cast<HRESULT>(0x80040154u));
    EXPECT_EQ(direct_input, nullptr);
    EXPECT_EQ(device, nullptr);
}

TEST_F(ForceFeedback, MissingArgumentsCallNothing)
{
    // A joystick is attached, so the empty log below shows that the arguments are checked before
    // the device is opened.
    headless_haptic_attach(true);
    EXPECT_EQ(ff_create_joystick(nullptr, &direct_input, &device), static_cast<HRESULT>(0x80070057u));
    EXPECT_EQ(ff_create_joystick(window, nullptr, &device), E_INVALIDARG);
    EXPECT_EQ(ff_create_joystick(window, &direct_input, nullptr), E_INVALIDARG);
    EXPECT_TRUE(headless_haptic_log().empty());
    IDirectInputEffect* effect = nullptr;
    EXPECT_EQ(ff_release_effects(nullptr), E_INVALIDARG);
    EXPECT_EQ(ff_set_effect_direction(nullptr, 1, 2), E_INVALIDARG);
    EXPECT_EQ(ff_create_effect(nullptr, &effect, 1, 2), E_INVALIDARG);
    EXPECT_EQ(ff_create_effect_of(nullptr, &effect, &GUID_Sine, 1, 2, 3, -1), E_INVALIDARG);
}

TEST_F(ForceFeedback, OpensExclusiveWithAutoCentringOff)
{
    open_joystick();
    const auto& log = headless_haptic_log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].call, HapticCall::open);
    EXPECT_EQ(log[1].call, HapticCall::autocenter);
    EXPECT_EQ(log[1].value, 0u);
    DWORD state = 0;
    // DirectInput answers this query only for a device acquired in exclusive mode, so success
    // proves the cooperative level. The empty flag shows that no effect has been loaded yet.
    EXPECT_EQ(device->GetForceFeedbackState(&state), DI_OK);  // acquired exclusively
    EXPECT_TRUE(state & DIGFFS_EMPTY);
}

// The parameter names the DirectInput step that is made to fail.
class OpenFailures : public ForceFeedback, public testing::WithParamInterface<const char*> {};

// Whichever step fails, the caller must get that step's own result and two null pointers. The
// live-object check in TearDown covers whatever was created before the failure.
TEST_P(OpenFailures, ReleaseEverythingAndReturnTheResult)
{
    headless_haptic_attach(true);
    const HRESULT failure = static_cast<HRESULT>(0x8007001Eu);
    headless_ffb_fail(GetParam(), failure);
    EXPECT_EQ(ff_create_joystick(window, &direct_input, &device), failure);
    EXPECT_EQ(direct_input, nullptr);
    EXPECT_EQ(device, nullptr);
    const auto& log = headless_haptic_log();
    // The log is empty when the failing step comes before the haptic device is opened; then there
    // is nothing to close.
    if (!log.empty()) {
        EXPECT_EQ(log.back().call, HapticCall::close);  // a device opened on the way is closed again
    }
}

// A new step in ff_create_joystick that can fail needs its name here as well, or its cleanup goes
// untested.
INSTANTIATE_TEST_SUITE_P(Steps, OpenFailures,
                         testing::Values("DirectInputCreate", "EnumDevices", "CreateDevice", "QueryInterface",
                                         "SetDataFormat", "SetCooperativeLevel", "SetProperty", "Acquire"));

TEST_F(ForceFeedback, RawForceIsAnEndlessConstantForce)
{
    open_joystick();
    IDirectInputEffect* effect = nullptr;
    ASSERT_EQ(ff_create_effect(device, &effect, 5000, 9000), DI_OK);
    const HapticRecord& created = last(HapticCall::create);
    EXPECT_EQ(created.parameters.kind, HapticKind::constant);
    EXPECT_EQ(created.parameters.length_ms, HAPTIC_INFINITY);
    // Force 5000 of DirectInput's 10000 is scaled to a maximum of 32767: 16383.5, cut to 16383.
    EXPECT_EQ(created.parameters.level, 16383);
    EXPECT_EQ(created.parameters.direction, 9000);
    EXPECT_EQ(created.parameters.button, 0);
    GUID type = {};
    effect->GetEffectGuid(&type);
    EXPECT_TRUE(type == GUID_RawForce);
    DWORD axes[2] = {};
    LONG directions[2] = {};
    DICONSTANTFORCE force = {};
    DIEFFECT read = {};
    // GetParameters writes into buffers supplied by the caller, so the sizes, the axis count and
    // the pointers must be set before the call.
    read.dwSize = sizeof read;
    read.cAxes = 2;
    read.rgdwAxes = axes;
    read.rglDirection = directions;
    read.cbTypeSpecificParams = sizeof force;
    read.lpvTypeSpecificParams = &force;
    ASSERT_EQ(effect->GetParameters(&read, DIEP_ALLPARAMS), DI_OK);
    EXPECT_EQ(read.dwFlags, 0x22u);
    EXPECT_EQ(read.dwDuration, INFINITE);
    EXPECT_EQ(read.dwSamplePeriod, 10000u);
    EXPECT_EQ(read.dwGain, 10000u);
    EXPECT_EQ(read.dwTriggerButton, DIEB_NOTRIGGER);
    EXPECT_EQ(axes[0], 0u);
    EXPECT_EQ(axes[1], 4u);
    // The whole angle, 9000 hundredths of a degree, is in the first entry; the second stays 0.
    EXPECT_EQ(directions[0], 9000);
    EXPECT_EQ(directions[1], 0);
    EXPECT_EQ(read.lpEnvelope, nullptr);
    EXPECT_EQ(force.lMagnitude, 5000);
    // This test never calls ff_release_effects, so it has to drop its own reference or the
    // live-object count would not match.
    effect->Release();
}

TEST_F(ForceFeedback, EffectsOfAGivenTypeWithTriggers)
{
    open_joystick();
    // A type derived from the first predefined GUID by raising Data1 by 3, which shows that the
    // caller's type is passed on.
    const GUID jolt = [] {
        GUID g = GUID_PredefinedEffect0;
        g.Data1 += 3;
        return g;
    }();
    IDirectInputEffect* triggered = nullptr;
    // In order after the type: 1500 microseconds, half gain, 180 degrees and trigger button 2.
    ASSERT_EQ(ff_create_effect_of(device, &triggered, &jolt, 1500, 5000, 18000, 2), DI_OK);
    const HapticRecord created = last(HapticCall::create);
    EXPECT_EQ(created.parameters.button, 3);      // button 2, counted from 1
    EXPECT_EQ(created.parameters.length_ms, 2u);  // 1500 microseconds, rounded up
    EXPECT_EQ(created.parameters.direction, 18000);
    EXPECT_EQ(created.parameters.attack_length_ms, 0);
    EXPECT_EQ(created.parameters.attack_level, 16383);  // full envelope level at half gain
    DIEFFECT read = {};
    DIENVELOPE envelope = {};
    read.lpEnvelope = &envelope;
    ASSERT_EQ(triggered->GetParameters(&read, DIEP_TRIGGERBUTTON | DIEP_SAMPLEPERIOD | DIEP_ENVELOPE | DIEP_GAIN),
              DI_OK);
    EXPECT_EQ(read.dwTriggerButton, 0x32u);
    EXPECT_EQ(read.dwSamplePeriod, 1000u);
    EXPECT_EQ(read.dwGain, 5000u);
    EXPECT_EQ(envelope.dwAttackLevel, 10000u);
    EXPECT_EQ(envelope.dwFadeLevel, 10000u);
    IDirectInputEffect* untriggered = nullptr;
    // A button of -1 means no trigger, so the effect can only be started by a call.
    ASSERT_EQ(ff_create_effect_of(device, &untriggered, &jolt, 1000, 10000, 0, -1), DI_OK);
    EXPECT_EQ(last(HapticCall::create).parameters.button, 0);
    ASSERT_EQ(untriggered->GetParameters(&read, DIEP_TRIGGERBUTTON), DI_OK);
    EXPECT_EQ(read.dwTriggerButton, DIEB_NOTRIGGER);
    // A type that needs its own parameters cannot be made without them; nothing is handed out.
    IDirectInputEffect* sine = reinterpret_cast<IDirectInputEffect*>(&read);
    EXPECT_EQ(ff_create_effect_of(device, &sine, &GUID_Sine, 1000, 10000, 0, -1), DIERR_INCOMPLETEEFFECT);
    EXPECT_EQ(sine, nullptr);
    // The refused sine effect left nothing behind: only the two jolts are counted.
    EXPECT_EQ(headless_haptic_effect_count(), 2);
    // Releases both effects for the caller, so the test must not call Release on them itself.
    EXPECT_EQ(ff_release_effects(device), DI_OK);
    EXPECT_EQ(headless_haptic_effect_count(), 0);
}

TEST_F(ForceFeedback, PlayedAndSteered)
{
    open_joystick();
    IDirectInputEffect* effect = nullptr;
    ASSERT_EQ(ff_create_effect(device, &effect, 10000, 0), DI_OK);
    ASSERT_EQ(effect->Start(1, 0), DI_OK);
    DWORD status = 0;
    effect->GetEffectStatus(&status);
    EXPECT_EQ(status, DIEGES_PLAYING);
    EXPECT_EQ(last(HapticCall::run).value, 1u);
    // Changes force and direction while the effect exists. The sign carries over to the level:
    // -2500 of 10000 gives -8191.75 of 32767, cut towards zero to -8191.
    ASSERT_EQ(ff_set_effect_direction(effect, -2500, 27000), DI_OK);
    const HapticRecord& updated = last(HapticCall::update);
    EXPECT_EQ(updated.parameters.level, -8191);
    EXPECT_EQ(updated.parameters.direction, 27000);
    EXPECT_EQ(updated.parameters.length_ms, HAPTIC_INFINITY);  // the rest is kept
    EXPECT_EQ(effect->Stop(), DI_OK);
    effect->GetEffectStatus(&status);
    EXPECT_EQ(status, 0u);
    // Losing the device's acquisition stops effects from starting.
    device->Unacquire();
    EXPECT_EQ(effect->Start(1, 0), DIERR_NOTEXCLUSIVEACQUIRED);
    // Releasing effects must work even though the device is no longer acquired.
    EXPECT_EQ(ff_release_effects(device), DI_OK);
    EXPECT_EQ(last(HapticCall::destroy).effect, updated.effect);
}
}  // namespace
