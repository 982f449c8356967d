// The widget classes: their declaration, in order, after the engine's GUI classes.
#pragma once

#include <cstdint>

// Declares the sixteen widget classes, each after its parent and each with its selectors: Bitmap,
// Animation, Group, Scroller, sCursor, Screen, sButton, OnOff, State3, TextEntry, GUI_video,
// sListBox, Sim_config, PopUp, Video_player, PSound. Needs gui_init first. Returns 1.
int32_t widgets_register();
