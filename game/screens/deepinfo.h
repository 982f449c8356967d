// DeepInfo: a deep-space situation panel of the strategy screens: the on/off button of one kind of
// deep-space mission (R&D recon, recon, final encounter) that finds its offer, shows its text, sets
// its accept, vmail and pre-empt buttons, and picks, pre-empts or briefs the mission.
#pragma once

#include <cstdint>

#include "gui/core/guiref.h"
#include "gui/widgets/onoff.h"

struct class_record;
struct param_block;

// The fields that the deep-space and the belt panels share.
struct deep_info_instance : onoff_instance {
    gui_ref text_object;
    gui_ref accept_button, vmail_button, preempt_button;
    int16_t slot;  // the mission slot the panel stands for, -1 none
};

extern class_record* deep_info_class;

class_record* deepinfo_declare_class();

deep_info_instance* deep_info_of(int32_t id);

// Shared with BeltInfo: the text window and button keys after OnOff's, and the reset of the fields.
void situation_panel_read_keys(deep_info_instance* panel, param_block* block);
void situation_panel_clear(deep_info_instance* panel);
// Sets the three buttons.
void situation_panel_buttons(const deep_info_instance* panel, bool accept, bool vmail, bool preempt);
