// Frame functions: callbacks that the main loop runs when they fall due, by game time or by passes.
#pragma once

#include <cstdint>

struct ListNode;

using FrameFunctionProc = void (*)(void* data, uint32_t elapsed_ticks);

constexpr uint32_t FRAME_FUNCTION_COUNT_PASSES = 1;  // times count main-loop passes, not game ticks
constexpr uint32_t FRAME_FUNCTION_RUN_ONCE = 2;      // removed after its first run

struct frame_function {
    FrameFunctionProc function;
    void* data;
    uint32_t last_run;  // game ticks
    uint32_t next_due;
    uint32_t period;
    uint32_t flags;
};

extern ListNode* frame_function_list;

// Creates the list once; always 1.
int setup_frame_functions();
// Runs every entry that is due, in list order.
void update_frame_functions();
// Adds an entry at the end of the list, first due at first_due (game ticks or passes as the flags
// say); none without set-up or memory.
frame_function* add_frame_function(FrameFunctionProc function, void* data, uint32_t period, uint32_t flags,
                                   uint32_t first_due);
// Tests only: forget the list (its entries are leaked, as at the end of the process).
void frame_functions_reset_for_tests();
