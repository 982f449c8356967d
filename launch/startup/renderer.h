// The renderer choice: the driver profile, the present renderers by priority, the Select Driver dialog and the choice file.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dialog/dialogtypes.h"

struct fileio_file;

constexpr int RENDER_DRIVER_COUNT = 7;
constexpr int DRIVER_KEY_SIZE = 32;
constexpr int DRIVER_ABSENT = 0;
constexpr int DRIVER_MAYBE_PRESENT = 1;
constexpr int DRIVER_PRESENT = 2;

struct render_driver {
    int32_t display_text;
    int32_t note_text;
    char key[DRIVER_KEY_SIZE];
    char command[DRIVER_KEY_SIZE];
    int32_t priority;
    int32_t state;
};

// The seven rows in their fixed order; their states live for the run.
render_driver* render_driver_table();

// The dialog's parameter: the listed rows and the index to preselect.
struct driver_list {
    int count;
    std::vector<render_driver*> rows;
    int preselected;
};

int compare_driver_priority(const render_driver* a, const render_driver* b);
// Clears every row's state and reads the profile's driver lines into the states.
void read_driver_profile(fileio_file* file);
// The listed rows (state 1 or 2, table order, then highest priority first).
std::vector<render_driver*> listed_drivers();
INT_PTR driver_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Runs the profiler, reads the profile, picks the renderer (automatic: the best present one; else
// through the Select Driver dialog) and writes "drovexe.dat" in the folder. 1 when it was written.
int choose_render_driver(const char* folder, int automatic);

// How long the profiler may take before the profile is read anyway.
constexpr int PROFILER_TIMEOUT_MS = 10000;
