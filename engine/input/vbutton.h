// Virtual buttons: every digital input as one button array, with callbacks bound to buttons and modifier conditions.
#pragma once

#include <cstdint>

constexpr int VBUTTON_COUNT = 394;
constexpr int VBUTTON_SHIFTED_COUNT = 192;
constexpr int VBUTTON_ID_COUNT = VBUTTON_COUNT + VBUTTON_SHIFTED_COUNT;  // 586

// Button numbers: 0 always down; 1, 2, 4 the mouse buttons; other numbers below 256 virtual-key
// codes (160..165 the left and right Shift, Control and Alt); 256..258 the lock-key lights; 261 main
// Enter and 262 keypad Enter; 266 + 8 j + b button b of joystick j.
constexpr int VBUTTON_ALWAYS = 0;
constexpr int VBUTTON_CAPS_TOGGLE = 256;
constexpr int VBUTTON_NUM_TOGGLE = 257;
constexpr int VBUTTON_SCROLL_TOGGLE = 258;
constexpr int VBUTTON_MAIN_ENTER = 261;
constexpr int VBUTTON_PAD_ENTER = 262;
constexpr int VBUTTON_JOYSTICK_FIRST = 266;

// Binding types.
constexpr int VBUTTON_PRESS = 0;
constexpr int VBUTTON_RELEASE = 1;
constexpr int VBUTTON_BOTH = 2;
constexpr int VBUTTON_HELD = 3;

// Shift state word bits (and shift mask and state bits of a binding).
constexpr uint32_t VBUTTON_SHIFT = 1;
constexpr uint32_t VBUTTON_CONTROL = 2;
constexpr uint32_t VBUTTON_ALT = 4;

// Called with the binding's data and the state: 1 down, 0 up.
using VButtonCallback = void (*)(intptr_t data, int state);

struct vbutton_binding {
    int32_t type;
    bool used;                 // false: a free entry
    VButtonCallback callback;  // none: the binding calls nothing
    intptr_t data;
    int32_t button;        // shifted bindings: the button
    uint32_t shift_mask;   // shifted bindings: which modifiers matter
    uint32_t shift_state;  // shifted bindings: their required value
};

void vbutton_setup();
void vbutton_tidyup();
// The binding id (a button number for a primary binding, 394 + slot for a shifted one), or -1.
int vbutton_map(int type, int button, uint32_t shift_mask, uint32_t shift_state, VButtonCallback callback,
                intptr_t data);
// Ids outside 0..585 (the -1 of a failed or absent binding too) are ignored.
void vbutton_unmap(int id);
int vbutton_state(int button);
void vbutton_set_state(int button, int state);
// Calls every held binding whose button is down with state 1.
void vbutton_update_held();
// The shift state word: Shift, Control and Alt as they are down now.
uint32_t vbutton_shift_state();
