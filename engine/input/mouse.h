// Mouse: button messages into virtual buttons, every mouse message to the GUI's hook, and a relative mode for steering.
#pragma once

#include <cstdint>

#include "platform/win32/win32types.h"

// Modifier bits of a mouse message record.
constexpr uint32_t MOUSE_MOD_SHIFT = 1;
constexpr uint32_t MOUSE_MOD_CONTROL = 2;
constexpr uint32_t MOUSE_MOD_ALT = 4;
constexpr uint32_t MOUSE_MOD_LEFT = 8;
constexpr uint32_t MOUSE_MOD_RIGHT = 16;
constexpr uint32_t MOUSE_MOD_MIDDLE = 32;

// The engine's flag for mouse_send_event: a relative move sent with the system's pointer
// acceleration switched off.
constexpr uint32_t MOUSE_EVENT_NO_ACCELERATION = 0x4000;

struct MouseMessage {
    uint32_t message;    // WM_MOUSEMOVE .. WM_MBUTTONDBLCLK
    uint16_t x, y;       // client coordinates from the message
    uint32_t modifiers;  // MOUSE_MOD_ bits from the virtual buttons
};

using MouseMessageHook = void (*)(const MouseMessage* message);

int mouse_init();
void mouse_tidyup();
void mouse_window_message(UINT message, WPARAM wparam, LPARAM lparam);
// Builds the record with the current modifier bits and hands it to the hook.
void mouse_queue_message(UINT message, uint16_t x, uint16_t y);
MouseMessageHook mouse_set_message_hook(MouseMessageHook hook);
// Switches relative mode (on hides the cursor); returns whether it was on.
int mouse_set_relative(int on);
// Relative mode with the window active: the cursor's push from the client centre becomes this
// update's movement and the cursor goes back to the centre. Otherwise the movement is 0.
void mouse_update();
// The movement of the last update, cleared by reading it.
void mouse_get_delta(int32_t* x, int32_t* y);
// Synthesises a mouse event (mouse_event flags); see MOUSE_EVENT_NO_ACCELERATION. Absolute
// positions are pixels: of the screen in full-screen play, else of the main window's client area.
void mouse_send_event(uint32_t flags, int32_t x, int32_t y);
