// Platform joystick calls on the headless backend: capabilities, polls, the dead zone and unplugging.
#include <gtest/gtest.h>

#include "platform/win32/joystick.h"

namespace {
// Attaches simulated joysticks to the headless backend, sets their axes, buttons and hat, and
// reads them back through the joyGet calls. The backend's state outlives a single test, so it is
// reset both before and after each one.
class PlatformJoystick : public testing::Test {
protected:
    void SetUp() override { headless_joysticks_reset(); }
    void TearDown() override { headless_joysticks_reset(); }
    static JOYINFOEX request(DWORD flags = JOY_RETURNALL | JOY_USEDEADZONE)
    {
        JOYINFOEX info = {};
        // The poll checks the structure's size, so a request has to carry it.
        info.dwSize = sizeof info;
        info.dwFlags = flags;
        return info;
    }
};

TEST_F(PlatformJoystick, CapabilitiesDescribeTheAxesButtonsAndHat)
{
    EXPECT_EQ(joyGetNumDevs(), 16u);
    headless_joystick_attach(2, 3, 10, true);
    JOYCAPSA caps = {};
    ASSERT_EQ(joyGetDevCapsA(2, &caps, sizeof caps), JOYERR_NOERROR);
    EXPECT_EQ(caps.wXmax - caps.wXmin, 65535u);
    EXPECT_EQ(caps.wZmax - caps.wZmin, 65535u);
    // Three axes were attached, so the fourth one, R, reports an empty range.
    EXPECT_EQ(caps.wRmax - caps.wRmin, 0u);
    EXPECT_EQ(caps.wNumButtons, 10u);
    EXPECT_EQ(caps.wCaps & JOYCAPS_HASPOV, JOYCAPS_HASPOV);
    // Number 3 is a valid slot with nothing attached, which is a different error from number 16,
    // one past the last slot.
    EXPECT_EQ(joyGetDevCapsA(3, &caps, sizeof caps), JOYERR_UNPLUGGED);
    EXPECT_NE(joyGetDevCapsA(2, &caps, 10), JOYERR_NOERROR);
    EXPECT_NE(joyGetDevCapsA(16, &caps, sizeof caps), JOYERR_NOERROR);
}

TEST_F(PlatformJoystick, PollsReportPositionsButtonsAndTheHat)
{
    headless_joystick_attach(0, 2, 3, true);
    headless_joystick_set_axis(0, 0, 65535);
    // One step short of the dead zone's edge, so the poll with JOY_USEDEADZONE snaps it to the
    // centre, 32768, and the later one without it returns the raw position.
    headless_joystick_set_axis(0, 1, 32768 + JOY_DEAD_ZONE - 1);
    headless_joystick_set_axis(0, 2, 1);  // an axis the joystick does not have
    headless_joystick_set_buttons(0, 0xFF);
    headless_joystick_set_pov(0, 22500);
    JOYINFOEX info = request();
    ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
    EXPECT_EQ(info.dwXpos, 65535u);
    EXPECT_EQ(info.dwYpos, 32768u);  // inside the dead zone
    EXPECT_EQ(info.dwZpos, 32768u);
    // All eight bits were set, but with three buttons just the low three survive: 0xFF becomes
    // 0x7.
    EXPECT_EQ(info.dwButtons, 0x7u);
    EXPECT_EQ(info.dwButtonNumber, 3u);
    // The hat's angle is in hundredths of a degree, so this is 225 degrees.
    EXPECT_EQ(info.dwPOV, 22500u);
    info = request(JOY_RETURNALL);
    ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
    EXPECT_EQ(info.dwYpos, 32768u + JOY_DEAD_ZONE - 1);
    EXPECT_EQ(headless_joystick_poll_count(0), 2);
}

TEST_F(PlatformJoystick, UnpluggedAndMalformedPollsFail)
{
    headless_joystick_attach(0, 2, 2, false);
    JOYINFOEX info = request();
    // The joystick is attached here, so the refusal comes from the wrong size alone.
    info.dwSize = 40;
    EXPECT_EQ(joyGetPosEx(0, &info), MMSYSERR_INVALPARAM);
    info = request();
    ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
    // A joystick without a hat reports the centred value, not 0, which would mean forward.
    EXPECT_EQ(info.dwPOV, JOY_POVCENTERED);
    headless_joystick_detach(0);
    EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_UNPLUGGED);
    headless_joystick_set_device_count(20);
    EXPECT_EQ(joyGetNumDevs(), 20u);
}
}  // namespace
