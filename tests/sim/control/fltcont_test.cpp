// Player flight control: the tuning file, the axes, mouse and keys turned into demanded rates at
// several frame lengths, the rate limit, the damaged spin, the auto-level and the throttle.
#include "sim/control/fltcont.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "engine/app/mainwindow.h"
#include "engine/base/frameclock.h"
#include "engine/base/symbol.h"
#include "engine/input/joystick.h"
#include "engine/input/mouse.h"
#include "engine/input/vbutton.h"
#include "kit/simclock.h"
#include "math/fixmath.h"
#include "platform/win32/joystick.h"
#include "test_support.h"

namespace {
// Dead zone 1000, level divisor 8, bank 30 degrees, rate divisor 8, threshold 50 %, 40 % left at the
// top speed, axis factor 100, keys 50 %: with a top speed of 1000 the threshold is 500, the axis
// divisor 9600 and its half 4800.
constexpr const char* tuning = "# tuning\n1000 8 30 8 50 40 100 50\n";
constexpr int32_t top_speed = 1000;
constexpr int32_t agility = 10;

std::vector<intptr_t> speeds_asked;
int32_t record_set_speed(int32_t id, intptr_t speed, intptr_t, intptr_t)
{
    speeds_asked.push_back(speed);
    return id;
}

class FlightControl : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        speeds_asked.clear();
        declare_method(ship_class(), "set_speed", 2, record_set_speed);
        player_ships[0].param[0] = top_speed;
        ship()->agility = agility;
        ship()->max_speed = top_speed;
        write_data("flt_cont.dat", tuning);
        flt_cont_load();
    }
    void TearDown() override
    {
        mouse_set_relative(0);
        int32_t dx = 0;
        int32_t dy = 0;
        mouse_get_delta(&dx, &dy);
        speeds_asked.clear();
        headless_joysticks_reset();
        joystick_setup();
        ControlTest::TearDown();
    }

    // A joystick answers: the joystick setting reads the axes, not the keys.
    static void plug_joystick()
    {
        headless_joystick_attach(0, 2, 0, false);
        joystick_setup();
    }

    struct Rates {
        int32_t pitch, yaw, roll;
    };
    static Rates demanded()
    {
        return {ship()->demanded_rates[0], ship()->demanded_rates[1], ship()->demanded_rates[2]};
    }
    static Rates rates()
    {
        const Vector3& r = ship()->rotation_rates;
        return {r.x, r.y, r.z};
    }
    static void hold(int key) { vbutton_set_state(key, 1); }

    // A relative mouse move of the window's pointer by (dx, dy), read by the next mouse update.
    static void mouse_move(int32_t dx, int32_t dy)
    {
        POINT origin = {0, 0};
        ClientToScreen(main_hwnd, &origin);
        mouse_window_message(WM_ACTIVATE, WA_ACTIVE, 0);
        mouse_window_message(WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
        mouse_window_message(WM_SIZE, 0, MAKELPARAM(64, 48));
        mouse_set_relative(1);
        mouse_window_message(WM_MOUSEMOVE, 0, MAKELPARAM(32 + dx, 24 + dy));
        mouse_update();
    }
};

TEST_F(FlightControl, TheTuningFileGivesTheProfile)
{
    const control_profile& p = flt_cont_profile();
    EXPECT_EQ(p.dead_zone, 1000);
    EXPECT_EQ(p.level_divisor, 8);
    EXPECT_EQ(p.bank_factor, 30);
    EXPECT_EQ(p.rate_divisor, 8u);
    EXPECT_EQ(p.rate_half, 4u);
    EXPECT_EQ(p.speed_threshold, 500);
    EXPECT_EQ(p.turn_percent, 40u);
    EXPECT_EQ(p.axis_divisor, 9600);
    EXPECT_EQ(p.axis_half, 4800);
    EXPECT_EQ(p.keyboard_factor, 50);
    EXPECT_EQ(flt_cont_dead_zone(), 1000);
}

TEST_F(FlightControl, BadTuningStopsWithTheValueThatIsWrong)
{
    const struct {
        const char* text;
        int32_t bad;
    } cases[] = {
        {"1000 8 30 8 50 40 100\n", 8},      // a value short
        {"", 1},                             // empty
        {"40000 8 30 8 50 40 100 50\n", 1},  // a dead zone beyond the axis range
        {"-1 8 30 8 50 40 100 50\n", 1},     // a negative dead zone
        {"1000 8 30 0 50 40 100 50\n", 4},   // no rate divisor: the rates could not move
        {"1000 8 30 8 50 40 1 50\n", 7},     // an axis divisor of 0
        {"1000 8 30 8 50 40 -5 50\n", 7},    // a negative axis divisor
        {"1000 8 30 8 x 40 100 50\n", 5},    // not a number
    };
    for (const auto& c : cases) {
        write_data("flt_cont.dat", c.text);
        const std::string message = expect_exit([] { flt_cont_load(); });
        EXPECT_EQ(message.rfind("flt_cont.dat - bad or missing value " + std::to_string(c.bad), 0), 0u)
            << c.text << " -> " << message;
    }
    std::filesystem::remove(temp / "data" / "flt_cont.dat");
    EXPECT_NE(expect_exit([] { flt_cont_load(); }).find("Can't open file flt_cont.dat in flt_cont at"),
              std::string::npos);
}

TEST_F(FlightControl, TheSampleTuningTurnsTheShipAtEveryFrameLength)
{
    std::filesystem::copy_file(std::filesystem::path(DROV_SOURCE_DIR) / "data" / "game" / "data" / "flt_cont.dat",
                               temp / "data" / "flt_cont.dat", std::filesystem::copy_options::overwrite_existing);
    flt_cont_load();
    plug_joystick();
    control_device = CONTROL_JOYSTICK_BIT;
    ship()->speed = 100;
    axis_pitch = 32767;
    for (const uint32_t ms : {1u, 5u, 20u, 100u}) {
        kit_set_clock(ms, ms / 10, 0);
        ship()->rotation_rates = {0, 0, 0};
        flt_cont_update();
        // A full stick asks for about agility x frame_ms, and the rate starts moving at once.
        const int32_t most = static_cast<int32_t>(agility * ms);
        EXPECT_GE(demanded().pitch, most * 9 / 10) << ms;
        EXPECT_LE(demanded().pitch, most) << ms;
        EXPECT_GT(rates().pitch, 0) << ms;
    }
}

TEST_F(FlightControl, WithoutAPlayersShipLoadingDoesNothing)
{
    flt_cont_reset_for_tests();
    player_ship_id = 0;
    std::filesystem::remove(temp / "data" / "flt_cont.dat");
    flt_cont_load();
    EXPECT_EQ(flt_cont_dead_zone(), 0);
}

TEST_F(FlightControl, AxesGiveTheDemandedRates)
{
    const struct {
        int32_t yaw, pitch, roll_flag, speed;
        uint32_t ms;
        Rates expected;
    } cases[] = {
        {0, 1000, 0, 400, 20, {0, 0, 0}},  // inside the dead zone
        {0, -1000, 0, 400, 20, {0, 0, 0}},
        {0, 1024, 0, 400, 20, {1, 0, 0}},         // the smallest rate just outside it
        {0, 32767, 0, 400, 20, {662, 0, 0}},      // below the threshold: the full rate
        {0, 32767, 0, 500, 20, {662, 0, 0}},      // at the threshold
        {0, 32767, 0, 0, 20, {265, 0, 0}},        // standing still: 40 %
        {0, 32767, 0, 750, 20, {463, 0, 0}},      // half way to the top speed: 70 %
        {0, 32767, 0, 1000, 20, {265, 0, 0}},     // at the top speed: the turn percent
        {0, 32767, 0, 2000, 20, {0, 0, 0}},       // beyond it no turn is left
        {32767, 0, 0, 400, 20, {0, -661, 662}},   // yaw banks into the turn
        {32767, 0, 0, 1000, 20, {0, -264, 265}},  // and weakens with speed
        {32767, 0, 1, 1000, 20, {0, 0, 1324}},    // roll: twice the gain, never weakened, no yaw
        {-32767, -32767, 0, 400, 10, {-330, 331, -330}},
        {-32767, 0, 1, 0, 50, {0, 0, -3308}},
    };
    for (const auto& c : cases) {
        kit_set_clock(c.ms, c.ms / 10, 0);
        ship()->speed = c.speed;
        flt_cont_apply_axes(c.yaw, c.pitch, c.roll_flag);
        const Rates d = demanded();
        EXPECT_EQ(d.pitch, c.expected.pitch) << c.yaw << " " << c.pitch << " " << c.speed;
        EXPECT_EQ(d.yaw, c.expected.yaw) << c.yaw << " " << c.pitch << " " << c.speed;
        EXPECT_EQ(d.roll, c.expected.roll) << c.yaw << " " << c.pitch << " " << c.speed;
    }
}

TEST_F(FlightControl, TheJoystickReadsTheAxesAndQ)
{
    plug_joystick();
    control_device = CONTROL_JOYSTICK_BIT | CONTROL_MOUSE_BIT | CONTROL_KEYBOARD_BIT;
    ship()->speed = 400;
    axis_yaw = 32767;
    axis_pitch = 32767;
    hold(KEY_UP);  // the keys are not read while a joystick steers
    flt_cont_update();
    EXPECT_EQ(demanded().pitch, 662);
    EXPECT_EQ(demanded().yaw, -661);
    hold(KEY_ROLL);
    flt_cont_update();
    EXPECT_EQ(demanded().yaw, 0);
    EXPECT_EQ(demanded().roll, 1324);
}

TEST_F(FlightControl, WithoutAJoystickTheDefaultSettingSteersWithTheKeys)
{
    // The controller setting's default is the joystick; the mouse setting steers with the mouse.
    kit_set_clock(20, 2, 0);
    ship()->speed = 400;
    axis_yaw = 32767;
    for (const int32_t device : {CONTROL_JOYSTICK, CONTROL_MOUSE}) {
        control_device = device;
        hold(KEY_LEFT);
        flt_cont_update();
        // t = 50 x 10 x 20 = 10000: a held key asks for (t + 50) / 100.
        const int32_t expected = device == CONTROL_JOYSTICK ? 100 : 0;
        EXPECT_EQ(demanded().yaw, expected) << device;
        EXPECT_EQ(demanded().roll, expected) << device;
        vbutton_set_state(KEY_LEFT, 0);
        flt_cont_update();
        EXPECT_EQ(demanded().yaw, 0) << device;
    }
    // Once a joystick answers, its axes steer and the keys are not read.
    plug_joystick();
    control_device = CONTROL_JOYSTICK;
    hold(KEY_LEFT);
    flt_cont_update();
    EXPECT_EQ(demanded().yaw, -661);
}

TEST_F(FlightControl, KeysGiveTheDemandedRates)
{
    control_device = CONTROL_KEYBOARD_BIT;
    const struct {
        std::vector<int> keys;
        uint32_t ms;
        Rates expected;
    } cases[] = {
        // t = 50 x 10 x ms: 10000 at 20 ms, 5000 at 10 ms, 25000 at 50 ms.
        {{}, 20, {0, 0, 0}},
        {{KEY_UP}, 20, {-99, 0, 0}},
        {{KEY_DOWN}, 20, {100, 0, 0}},
        {{KEY_LEFT}, 20, {0, 100, 100}},
        {{KEY_RIGHT}, 20, {0, -99, -99}},
        {{KEY_ROLL, KEY_LEFT}, 20, {0, 0, 201}},
        {{KEY_ROLL, KEY_RIGHT}, 20, {0, 0, -199}},
        {{KEY_UP, KEY_DOWN, KEY_LEFT}, 10, {-49, 50, 50}},
        {{KEY_DOWN, KEY_ROLL, KEY_RIGHT}, 50, {250, 0, -499}},
    };
    for (const auto& c : cases) {
        for (const int key : {KEY_LEFT, KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_ROLL})
            vbutton_set_state(key, 0);
        for (const int key : c.keys)
            hold(key);
        kit_set_clock(c.ms, c.ms / 10, 0);
        flt_cont_keyboard();
        const Rates d = demanded();
        EXPECT_EQ(d.pitch, c.expected.pitch) << c.ms;
        EXPECT_EQ(d.yaw, c.expected.yaw) << c.ms;
        EXPECT_EQ(d.roll, c.expected.roll) << c.ms;
    }
}

TEST_F(FlightControl, TheMouseIsAStickThatStaysWhereItWasLeft)
{
    control_device = CONTROL_MOUSE_BIT;
    ship()->speed = 400;
    // The screen is 64 by 48: the stick reaches its end 32 pixels right and 24 down.
    mouse_move(8, 0);
    flt_cont_update();
    // x 8 of 32: a quarter of the axis, 8191, less the dead zone.
    EXPECT_EQ(demanded().yaw, (4800 - 7191 * 200) / 9600);
    mouse_move(100, 100);
    flt_cont_update();
    const Rates full = demanded();
    EXPECT_EQ(full.pitch, 662);
    EXPECT_EQ(full.yaw, -661);
    // Released: no movement, the stick stays at the edge and the ship keeps turning at the full rate.
    flt_cont_update();
    flt_cont_update();
    EXPECT_EQ(demanded().pitch, 662);
    EXPECT_EQ(demanded().yaw, -661);
    // Back the other way it moves from the clamped edge, not from where the pointer went.
    mouse_move(-32, -24);
    flt_cont_update();
    EXPECT_EQ(demanded().pitch, 0);
    EXPECT_EQ(demanded().yaw, 0);
}

TEST_F(FlightControl, RatesMoveOneStepAFrameAndRollTwo)
{
    plug_joystick();
    control_device = CONTROL_JOYSTICK_BIT;
    ship()->speed = 400;
    axis_yaw = -32767;
    axis_pitch = 32767;
    for (const uint32_t ms : {10u, 20u, 50u}) {
        ship()->rotation_rates = {0, 0, 0};
        kit_set_clock(ms, ms / 10, 0);
        const int32_t step = static_cast<int32_t>((agility * ms + 4) / 8);
        flt_cont_apply_axes(axis_yaw, axis_pitch, 0);
        const Rates goal = demanded();
        Rates before = rates();
        for (int frame = 0; frame < 200; ++frame) {
            flt_cont_update();
            const Rates now = rates();
            EXPECT_LE(std::abs(now.pitch - before.pitch), step) << ms;
            EXPECT_LE(std::abs(now.yaw - before.yaw), step) << ms;
            EXPECT_LE(std::abs(now.roll - before.roll), 2 * step) << ms;
            if (frame == 0) {
                EXPECT_EQ(now.pitch, step) << ms;
                EXPECT_EQ(now.roll, -2 * step) << ms;
            }
            before = now;
        }
        EXPECT_EQ(before.pitch, goal.pitch) << ms;
        EXPECT_EQ(before.yaw, goal.yaw) << ms;
        EXPECT_EQ(before.roll, goal.roll) << ms;
    }
}

TEST_F(FlightControl, ARateAlwaysMovesAtLeastOneUnitAFrame)
{
    // A divisor far above agility x frame_ms would make the step 0 and the ship could not turn.
    write_data("flt_cont.dat", "1000 8 30 5000 50 40 100 50\n");
    flt_cont_load();
    control_device = CONTROL_KEYBOARD_BIT;
    kit_set_clock(1, 0, 0);
    hold(KEY_DOWN);
    flt_cont_update();
    EXPECT_EQ(demanded().pitch, 5);
    EXPECT_EQ(rates().pitch, 1);
    flt_cont_update();
    EXPECT_EQ(rates().pitch, 2);
}

TEST_F(FlightControl, DamagedFlightControlSpinsTheShip)
{
    control_device = CONTROL_JOYSTICK_BIT;
    axis_yaw = 32767;
    axis_pitch = 32767;
    ship()->system_state[3] = -2000;
    ship()->rotation_rates = {300, -300, 0};
    for (const uint32_t ms : {10u, 20u, 50u}) {
        kit_set_clock(ms, ms / 10, 0);
        flt_cont_update();
        EXPECT_EQ(demanded().pitch, 0);
        EXPECT_EQ(demanded().yaw, 0);
        EXPECT_EQ(demanded().roll, static_cast<int32_t>(agility * ms * 4));
        EXPECT_EQ(rates().roll, static_cast<int32_t>(agility * ms * 4));
    }
}

TEST_F(FlightControl, TheOrientationTurnsByTheRates)
{
    control_device = CONTROL_NO_STEERING_BIT;
    ship()->rotation_rates = {100, 200, 300};
    ship()->demanded_rates[0] = 100;
    ship()->demanded_rates[1] = 200;
    ship()->demanded_rates[2] = 300;
    flt_cont_update();
    Matrix expected = identity_matrix;
    const int32_t angles[3] = {100, 200, 300};
    matrix_rotate_angles(&expected, angles);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(ship()->orientation.m[i][j], expected.m[i][j]) << i << j;
}

TEST_F(FlightControl, NothingMovesWhileFlightControlIsOff)
{
    control_device = CONTROL_KEYBOARD_BIT;
    hold(KEY_DOWN);
    flight_control_on = 0;
    flt_cont_update();
    EXPECT_EQ(demanded().pitch, 0);
    EXPECT_EQ(rates().pitch, 0);
    EXPECT_EQ(ship()->orientation.m[0][0], identity_matrix.m[0][0]);
}

TEST_F(FlightControl, OverAMoonTheWingsLevel)
{
    surface_mission = 1;
    control_device = CONTROL_NO_STEERING_BIT;
    // The largest roll rate m at 20 ms is (31767 x 10 x 20 + 4800) / 9600 = 662; a small bank error
    // rolls back by an eighth, a large one at m.
    for (const int32_t bank : {2000, -3000, 12000, -20000}) {
        const int32_t angles[3] = {0, 0, bank};
        matrix_from_angles(&ship()->orientation, angles);
        ship()->rotation_rates = {0, 0, 0};
        int32_t seen[3] = {};
        matrix_to_angles(&ship()->orientation, seen);
        const int32_t roll = seen[2] > 32768 ? seen[2] - 65536 : seen[2];
        flt_cont_update();
        const int32_t error = -roll;
        const int32_t expected = 662 * 8 > std::abs(error) ? error / 8 : (error < 0 ? -662 : 662);
        EXPECT_EQ(demanded().roll, expected) << bank;
    }
    // Holding Q leaves the roll to the pilot.
    hold(KEY_ROLL);
    ship()->demanded_rates[2] = 77;
    flt_cont_update();
    EXPECT_EQ(demanded().roll, 77);
}

TEST_F(FlightControl, TheBankFollowsTheYawRate)
{
    surface_mission = 1;
    control_device = CONTROL_NO_STEERING_BIT;
    ship()->rotation_rates = {0, 100, 0};
    ship()->demanded_rates[1] = 100;
    flt_cont_update();
    // target = -(182 x 30 x 100) / 662 = -824; level wings: error -824, within 662 x 8.
    EXPECT_EQ(demanded().roll, -824 / 8);
}

TEST_F(FlightControl, TheThrottleAxisSetsTheSpeed)
{
    control_device = CONTROL_THROTTLE_AXIS_BIT | CONTROL_KEYBOARD_BIT;
    const struct {
        int32_t axis;
        intptr_t speed;
    } cases[] = {{-32767, 0}, {0, 500}, {32767, 1000}, {16000, 744}};
    for (const auto& c : cases) {
        speeds_asked.clear();
        axis_throttle = c.axis;
        flt_cont_update();
        ASSERT_EQ(speeds_asked.size(), 1u);
        EXPECT_EQ(speeds_asked[0], c.speed) << c.axis;
    }
    // Without the throttle bit the axis is not read.
    control_device = CONTROL_KEYBOARD_BIT;
    speeds_asked.clear();
    flt_cont_throttle();
    flt_cont_update();
    EXPECT_TRUE(speeds_asked.empty());
}
}  // namespace
