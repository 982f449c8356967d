// Force-feedback parameters as the haptic device takes them: units, kinds, triggers and refusals.
#include <gtest/gtest.h>

#include "platform/directx/ffb.h"

namespace {
// Checks how DirectInput effect descriptions become the values a haptic device takes, and which of
// them are refused. base_parameters describes a two-axis polar effect of 250 ms at full gain
// without a trigger; the tests change fields of it, attach a type-specific block and pass it on
// with an effect GUID. The result points at the caller's axes and directions, so both arrays must
// outlive it and later changes to them reach the effect. The last test covers creating and
// releasing the DirectInput object itself.
DIEFFECT base_parameters(DWORD* axes, LONG* directions)
{
    DIEFFECT p = {};
    p.dwSize = sizeof p;
    p.dwFlags = DIEFF_POLAR | DIEFF_OBJECTOFFSETS;
    p.dwDuration = 250000;
    p.dwGain = 10000;
    p.dwTriggerButton = DIEB_NOTRIGGER;
    p.cAxes = 2;
    p.rgdwAxes = axes;
    p.rglDirection = directions;
    return p;
}

TEST(HapticParameters, UnitsAndKinds)
{
    DWORD axes[2] = {DIJOFS_X, DIJOFS_Y};
    LONG directions[2] = {4500, 0};
    DIEFFECT p = base_parameters(axes, directions);
    DIPERIODIC periodic = {10000, -5000, 9000, 20000};
    p.cbTypeSpecificParams = sizeof periodic;
    p.lpvTypeSpecificParams = &periodic;
    HapticEffect out;
    ASSERT_EQ(haptic_effect_from_parameters(GUID_Square, p, &out), DI_OK);
    EXPECT_EQ(out.kind, HapticKind::square);
    EXPECT_EQ(out.length_ms, 250u);
    EXPECT_EQ(out.period_ms, 20);
    // Levels go from 10000 to 32767 and are cut towards zero: -5000 gives -16383.5 and so -16383.
    EXPECT_EQ(out.level, 32767);
    EXPECT_EQ(out.offset, -16383);
    EXPECT_EQ(out.phase, 9000);
    EXPECT_EQ(out.direction, 4500);
    p.dwDuration = 1;  // a microsecond still plays for a millisecond
    p.dwGain = 2500;
    p.dwTriggerButton = DIJOFS_BUTTON0;
    ASSERT_EQ(haptic_effect_from_parameters(GUID_Sine, p, &out), DI_OK);
    EXPECT_EQ(out.length_ms, 1u);
    // The gain scales the level: a quarter of 32767 is 8191.75, cut to 8191.
    EXPECT_EQ(out.level, 8191);
    // Buttons count from 1 in the result, so button 0 becomes 1.
    EXPECT_EQ(out.button, 1);
    DICONDITION spring[2] = {{0, 10000, -10000, 10000, 5000, 0}, {0, 5000, 5000, 0, 0, 100}};
    p.cbTypeSpecificParams = sizeof spring;
    p.lpvTypeSpecificParams = spring;
    ASSERT_EQ(haptic_effect_from_parameters(GUID_Spring, p, &out), DI_OK);
    EXPECT_EQ(out.kind, HapticKind::spring);
    // The gain of 2500 still set in p does not reduce a condition's coefficients.
    EXPECT_EQ(out.coefficient_right[0], 32767);
    EXPECT_EQ(out.coefficient_left[0], -32767);
    // Saturations use about twice the range of coefficients: the 5000 given here already yields
    // 32767.
    EXPECT_EQ(out.saturation_left[0], 32767);
    EXPECT_EQ(out.coefficient_right[1], 16383);
    p.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    directions[0] = 1;  // pushing right
    directions[1] = 0;
    ASSERT_EQ(haptic_effect_from_parameters(GUID_Damper, p, &out), DI_OK);
    // The vector (1, 0) becomes a polar angle in hundredths of a degree, clockwise from straight
    // up.
    EXPECT_EQ(out.direction, 9000);
}

TEST(HapticParameters, Refusals)
{
    DWORD axes[2] = {DIJOFS_X, DIJOFS_Y};
    LONG directions[2] = {0, 0};
    DIEFFECT p = base_parameters(axes, directions);
    HapticEffect out;
    const GUID unknown = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(haptic_effect_from_parameters(unknown, p, &out), DIERR_DEVICENOTREG);
    EXPECT_EQ(haptic_effect_from_parameters(GUID_ConstantForce, p, &out), DIERR_INCOMPLETEEFFECT);
    DIPERIODIC periodic = {};
    // A block is present now, but its size is that of a periodic effect and not of a constant
    // force.
    p.cbTypeSpecificParams = sizeof periodic;
    p.lpvTypeSpecificParams = &periodic;
    EXPECT_EQ(haptic_effect_from_parameters(GUID_ConstantForce, p, &out), DIERR_INVALIDPARAM);
    GUID beyond = GUID_PredefinedEffect0;
    // Predefined effects are numbered by Data1 from 0 to 31, so 32 is the first one refused.
    beyond.Data1 += 32;
    EXPECT_EQ(haptic_effect_from_parameters(beyond, p, &out), DIERR_DEVICENOTREG);
    GUID last = GUID_PredefinedEffect0;
    last.Data1 += 31;
    p.dwDuration = INFINITE;
    ASSERT_EQ(haptic_effect_from_parameters(last, p, &out), DI_OK);
    // An infinite duration maps to its own constant and is not divided down to milliseconds.
    EXPECT_EQ(out.length_ms, HAPTIC_INFINITY);
}

TEST(DirectInputSubset, VersionsAndInterfaces)
{
    headless_ffb_reset();
    headless_haptic_attach(true);
    IDirectInputA* direct_input = nullptr;
    EXPECT_EQ(DirectInputCreateA(nullptr, 0x0700, &direct_input, nullptr), DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(DirectInputCreateA(nullptr, DIRECTINPUT_VERSION, nullptr, nullptr), E_INVALIDARG);
    ASSERT_EQ(DirectInputCreateA(nullptr, DIRECTINPUT_VERSION, &direct_input, nullptr), DI_OK);
    const GUID unknown = {7, 7, 7, {7}};
    IDirectInputDeviceA* device = nullptr;
    EXPECT_EQ(direct_input->CreateDevice(unknown, &device, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(direct_input->Release(), 0u);
    // The refused calls above must not have left an object behind either.
    EXPECT_EQ(headless_ffb_live_objects(), 0);
    headless_ffb_reset();
}
}  // namespace
