// Virtual buttons, analog and point-of-view channels: binding types, modifier conditions, held bindings, ids and slots.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/vanalog.h"
#include "engine/input/vbutton.h"
#include "engine/input/vpov.h"
#include "engine/input/input_fixture.h"

namespace {
// Drives virtual buttons, analog channels and point-of-view values directly, without map files,
// and checks what reaches the callbacks and variables. Mapping returns an id: the button's or
// channel's own number for the first plain binding, otherwise a slot from a shared pool numbered
// from VBUTTON_COUNT or VANALOG_CHANNELS up. A button binding is active while its button is down
// and the modifiers match; press, release and both report the changes, while held bindings are
// called by vbutton_update_held. Each test calls start_devices before it maps anything.
constexpr int key_a = 'A';
constexpr int shift = 16;
constexpr int control = 17;
// Negative, so it cannot be mistaken for a real button; the state of such a step is ignored.
constexpr int held_update = -1;  // a step that runs vbutton_update_held

// The binding matches when the modifiers picked out by mask are exactly those in state; modifiers
// outside the mask do not count. The tag is the letter its calls leave in the log.
struct Binding {
    int type;
    int button;
    uint32_t mask;
    uint32_t state;
    char tag;
};

struct Step {
    int button;
    int state;
};

struct BindingCase {
    const char* name;
    std::vector<Binding> bindings;
    std::vector<Step> steps;
    const char* expected;
};

// A traced case: shift_control_mask_wants_control_up looks at Shift and Control and wants only
// Shift. Shift then A gives s1, Control going down breaks the match and gives s0, Control going up
// restores it with s1, and A going up ends with s0. In the always-down case the plain binding p
// never logs, since its button does not change, while z follows Shift. The last case also fixes an
// order: when Shift goes up, its own binding reports k0 before the binding that depends on it
// reports s0.
const BindingCase binding_cases[] = {
    {"press_fires_on_down_only", {{VBUTTON_PRESS, key_a, 0, 0, 'a'}}, {{key_a, 1}, {key_a, 0}}, "a1"},
    {"release_fires_on_up_only", {{VBUTTON_RELEASE, key_a, 0, 0, 'a'}}, {{key_a, 1}, {key_a, 0}}, "a0"},
    {"both_fires_either_way", {{VBUTTON_BOTH, key_a, 0, 0, 'a'}}, {{key_a, 1}, {key_a, 0}}, "a1 a0"},
    {"same_state_calls_nothing",
     {{VBUTTON_BOTH, key_a, 0, 0, 'a'}},
     {{key_a, 1}, {key_a, 1}, {key_a, 0}, {key_a, 0}},
     "a1 a0"},
    {"held_is_called_per_update_not_on_press",
     {{VBUTTON_HELD, key_a, 0, 0, 'h'}},
     {{held_update, 0}, {key_a, 1}, {held_update, 0}, {held_update, 0}, {key_a, 0}, {held_update, 0}},
     "h1 h1"},
    {"shift_binding_fires_zero_when_shift_goes_first",
     {{VBUTTON_BOTH, key_a, VBUTTON_SHIFT, VBUTTON_SHIFT, 's'}},
     {{shift, 1}, {key_a, 1}, {shift, 0}, {key_a, 0}},
     "s1 s0"},
    {"shift_binding_ignores_the_key_without_shift",
     {{VBUTTON_BOTH, key_a, VBUTTON_SHIFT, VBUTTON_SHIFT, 's'}},
     {{key_a, 1}, {key_a, 0}},
     ""},
    {"shift_control_mask_wants_control_up",
     {{VBUTTON_BOTH, key_a, VBUTTON_SHIFT | VBUTTON_CONTROL, VBUTTON_SHIFT, 's'}},
     {{shift, 1}, {key_a, 1}, {control, 1}, {control, 0}, {key_a, 0}},
     "s1 s0 s1 s0"},
    {"shift_up_condition_follows_shift",
     {{VBUTTON_BOTH, key_a, VBUTTON_SHIFT, 0, 'u'}},
     {{key_a, 1}, {shift, 1}, {shift, 0}, {key_a, 0}},
     "u1 u0 u1 u0"},
    {"second_mask_zero_binding_is_active_with_its_button",
     {{VBUTTON_BOTH, key_a, 0, 0, 'p'}, {VBUTTON_BOTH, key_a, 0, 0, 'q'}},
     {{key_a, 1}, {key_a, 0}},
     "p1 q1 p0 q0"},
    {"always_down_button_fires_its_shifted_binding_on_modifiers",
     {{VBUTTON_BOTH, VBUTTON_ALWAYS, 0, 0, 'p'}, {VBUTTON_BOTH, VBUTTON_ALWAYS, VBUTTON_SHIFT, VBUTTON_SHIFT, 'z'}},
     {{shift, 1}, {shift, 0}},
     "z1 z0"},
    {"held_shifted_binding_stops_when_the_modifier_goes",
     {{VBUTTON_HELD, key_a, VBUTTON_CONTROL, VBUTTON_CONTROL, 'h'}},
     {{control, 1}, {key_a, 1}, {held_update, 0}, {control, 0}, {held_update, 0}},
     "h1"},
    {"binding_on_the_modifier_key_itself",
     {{VBUTTON_BOTH, shift, 0, 0, 'k'}, {VBUTTON_BOTH, key_a, VBUTTON_SHIFT, VBUTTON_SHIFT, 's'}},
     {{shift, 1}, {key_a, 1}, {shift, 0}},
     "k1 s1 k0 s0"},
};

class VButtonBindings : public InputTest, public testing::WithParamInterface<BindingCase> {};

TEST_P(VButtonBindings, CallbacksFollowTheSteps)
{
    start_devices();
    // The bindings are made in table order, which matters where two share a button: the first gets
    // the button's own slot and is called first.
    for (const Binding& binding : GetParam().bindings)
        ASSERT_GE(vbutton_map(binding.type, binding.button, binding.mask, binding.state, log_callback, binding.tag), 0);
    for (const Step& step : GetParam().steps) {
        if (step.button == held_update)
            vbutton_update_held();
        else
            vbutton_set_state(step.button, step.state);
    }
    EXPECT_EQ(input_log(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, VButtonBindings, testing::ValuesIn(binding_cases),
                         [](const testing::TestParamInfo<BindingCase>& info) { return info.param.name; });

using VButtonMap = InputTest;

TEST_F(VButtonMap, IdsAndRefusals)
{
    start_devices();
    // The first binding without modifiers takes the button's own slot, so its id is the button
    // number. The second finds that slot taken and gets the first shared one, and a binding with a
    // modifier mask gets the next.
    EXPECT_EQ(vbutton_map(VBUTTON_PRESS, key_a, 0, 0, log_callback, 'a'), key_a);
    EXPECT_EQ(vbutton_map(VBUTTON_PRESS, key_a, 0, 0, log_callback, 'b'), VBUTTON_COUNT);
    EXPECT_EQ(vbutton_map(VBUTTON_PRESS, key_a, VBUTTON_SHIFT, VBUTTON_SHIFT, log_callback, 'c'), VBUTTON_COUNT + 1);
    EXPECT_EQ(vbutton_map(VBUTTON_PRESS, key_a, 1, 2, log_callback, 'x'), -1);  // state outside the mask
    // State 0 fits any mask, so it is the mask 8 itself that is refused here.
    EXPECT_EQ(vbutton_map(VBUTTON_PRESS, key_a, 8, 0, log_callback, 'x'), -1);
    EXPECT_EQ(vbutton_map(VBUTTON_PRESS, VBUTTON_COUNT, 0, 0, log_callback, 'x'), -1);
    EXPECT_EQ(vbutton_map(VBUTTON_PRESS, -1, 0, 0, log_callback, 'x'), -1);
}

TEST_F(VButtonMap, ShiftedSlotsRunOut)
{
    // The Alt mask sends even the first binding to the shared pool, leaving the own slot of A
    // unused. The pool serves all buttons, so once A has filled it B is refused, until a slot is
    // freed and its id is handed out again.
    start_devices();
    for (int i = 0; i < VBUTTON_SHIFTED_COUNT; ++i)
        ASSERT_EQ(vbutton_map(VBUTTON_PRESS, key_a, VBUTTON_ALT, 0, log_callback, 'a'), VBUTTON_COUNT + i);
    EXPECT_EQ(vbutton_map(VBUTTON_PRESS, 'B', VBUTTON_ALT, 0, log_callback, 'b'), -1);
    vbutton_unmap(VBUTTON_COUNT + 5);
    EXPECT_EQ(vbutton_map(VBUTTON_PRESS, 'B', VBUTTON_ALT, 0, log_callback, 'b'), VBUTTON_COUNT + 5);
}

TEST_F(VButtonMap, UnmappedBindingsStaySilentAndBadIdsAreIgnored)
{
    start_devices();
    const int primary = vbutton_map(VBUTTON_BOTH, key_a, 0, 0, log_callback, 'p');
    const int shifted = vbutton_map(VBUTTON_BOTH, key_a, VBUTTON_SHIFT, 0, log_callback, 's');
    // A map entry that was never bound passes -1 here, so ids outside the range must be ignored
    // and leave the live bindings alone; p1 and s1 below prove that they do.
    vbutton_unmap(-1);  // the "not bound" value of the input maps
    vbutton_unmap(-400);
    vbutton_unmap(VBUTTON_ID_COUNT);
    vbutton_set_state(key_a, 1);
    EXPECT_EQ(input_log(), "p1 s1");
    // Both are unmapped while A is still down, and neither gets a closing 0 call, at the unmapping
    // or at the release.
    vbutton_unmap(primary);
    vbutton_unmap(shifted);
    vbutton_set_state(key_a, 0);
    EXPECT_EQ(input_log(), "p1 s1");
}

// A held callback that unmaps itself and the next held binding in the middle of the walk.
int held_ids[2];
// A callback receives only its data word and the state, so the ids to unmap come from held_ids,
// which the test fills before the first walk.
void unmapping_callback(intptr_t data, int state)
{
    log_callback(data, state);
    vbutton_unmap(held_ids[0]);
    vbutton_unmap(held_ids[1]);
}

TEST_F(VButtonMap, CallbacksMayUnmapDuringAWalk)
{
    start_devices();
    held_ids[0] = vbutton_map(VBUTTON_HELD, key_a, 0, 0, unmapping_callback, 'x');
    held_ids[1] = vbutton_map(VBUTTON_HELD, 'B', 0, 0, log_callback, 'y');
    vbutton_set_state(key_a, 1);
    vbutton_set_state('B', 1);
    vbutton_update_held();
    const std::string first_pass = input_log();
    // The order of the walk is left open. If x comes first it removes y before y's turn, giving
    // "x1"; if y comes first both are called, giving "y1 x1".
    EXPECT_TRUE(first_pass == "x1" || first_pass == "y1 x1") << first_pass;  // y skipped once x has run
    vbutton_update_held();
    // Both bindings are gone after the first walk, so a second one adds nothing even though both
    // buttons are still down.
    EXPECT_EQ(input_log(), first_pass);
}

TEST_F(VButtonMap, SetUpReadsTheKeyboardWithoutCalling)
{
    // The keys must be set before start_devices, since set-up takes over the state of the keyboard
    // as it finds it.
    headless_set_key_down('A', true);
    headless_set_key_down(VK_SHIFT, true);
    headless_set_key_toggled(VK_NUMLOCK, true);
    start_devices();
    EXPECT_EQ(vbutton_state('A'), 1);
    EXPECT_EQ(vbutton_state(VBUTTON_NUM_TOGGLE), 1);
    EXPECT_EQ(vbutton_state(VBUTTON_CAPS_TOGGLE), 0);
    EXPECT_EQ(vbutton_state(VBUTTON_ALWAYS), 1);
    EXPECT_EQ(vbutton_shift_state(), VBUTTON_SHIFT);
    // Bound while down: the shifted binding is active at once and goes inactive with its key.
    vbutton_map(VBUTTON_BOTH, 'A', VBUTTON_SHIFT, VBUTTON_SHIFT, log_callback, 's');
    // Neither set-up nor mapping onto a key already down makes a call; the binding's first call is
    // the 0 on release.
    EXPECT_EQ(input_log(), "");
    vbutton_set_state('A', 0);
    EXPECT_EQ(input_log(), "s0");
}

using VAnalog = InputTest;

TEST_F(VAnalog, PrimaryAndExtraBindingsFollowTheChannel)
{
    start_devices();
    vanalog_set(3, 1234);
    int32_t first = 0;
    int32_t second = 0;
    EXPECT_EQ(vanalog_map(3, &first), 3);
    EXPECT_EQ(first, 1234);  // set at once
    EXPECT_EQ(vanalog_map(3, &second), VANALOG_CHANNELS);
    vanalog_set(3, -500);
    EXPECT_EQ(first, -500);
    EXPECT_EQ(second, -500);
    // Removing the extra binding leaves the primary one working, and second keeps the last value
    // it received, -500.
    vanalog_unmap(VANALOG_CHANNELS);
    vanalog_set(3, 7);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, -500);
    // Channels run from 0 to VANALOG_CHANNELS - 1; a number on either side, or a null variable, is
    // refused with -1.
    EXPECT_EQ(vanalog_map(VANALOG_CHANNELS, &second), -1);
    EXPECT_EQ(vanalog_map(-1, &second), -1);
    EXPECT_EQ(vanalog_map(4, nullptr), -1);
}

TEST_F(VAnalog, ExtraSlotsRunOutAndBadIdsAreIgnored)
{
    start_devices();
    // One variable for the primary binding of channel 0, VANALOG_EXTRA for the extra ones, and a
    // last one for the refused call, which then goes to channel 1.
    int32_t variables[VANALOG_EXTRA + 2] = {};
    ASSERT_EQ(vanalog_map(0, &variables[0]), 0);
    for (int i = 0; i < VANALOG_EXTRA; ++i)
        ASSERT_EQ(vanalog_map(0, &variables[i + 1]), VANALOG_CHANNELS + i);
    EXPECT_EQ(vanalog_map(0, &variables[VANALOG_EXTRA + 1]), -1);
    EXPECT_EQ(vanalog_map(1, &variables[VANALOG_EXTRA + 1]), 1);  // a free primary still binds
    vanalog_unmap(-1);
    vanalog_unmap(VANALOG_ID_COUNT);
    vanalog_set(0, 9);
    // Stops before the last variable, which is bound to channel 1 and does not see the 9.
    for (int i = 0; i <= VANALOG_EXTRA; ++i)
        EXPECT_EQ(variables[i], 9);
}

TEST_F(VAnalog, TidyUpFreesAndResets)
{
    start_devices();
    int32_t variable = 0;
    vanalog_map(5, &variable);
    vpov_set(2, 16380);
    EXPECT_EQ(vpov_value(2), 16380);
    // Tidying up drops the binding and centres the point-of-view value.
    devio_tidyup();
    EXPECT_EQ(vpov_value(2), VPOV_CENTRED);
    start_devices();
    vanalog_set(5, 44);
    // The old variable stays at 0, so the binding did not survive the new set-up. Mapping then
    // returns 5, the channel's own slot, which is free again, and fresh takes the current 44 at
    // once.
    EXPECT_EQ(variable, 0);
    int32_t fresh = -1;
    EXPECT_EQ(vanalog_map(5, &fresh), 5);
    EXPECT_EQ(fresh, 44);
}
}  // namespace
