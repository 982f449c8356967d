// Frame functions: callbacks that the main loop runs when they fall due, by game time or by passes.
#include "engine/base/framefunc.h"

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"

// Keeps a list of callbacks and runs those that have fallen due by the frame clock's counters.
// Set-up must come first: without the list, adding returns null and updating does nothing. After a
// run, a repeating entry is rescheduled, while a run-once entry is unlinked and freed.
ListNode* frame_function_list = nullptr;

namespace {
// The module's debug print; it prints nothing in this program.
void frame_debug(const char*) {}
}  // namespace

int setup_frame_functions()
{
    if (frame_function_list) {
        frame_debug("Setup frame functions called when already setup");
        return 1;
    }
    frame_function_list = list_create();
    return 1;
}

void update_frame_functions()
{
    if (!frame_function_list) {
        frame_debug("Update frame functions called when module not setup");
        return;
    }
    ListNode* node = frame_function_list->next;
    while (node != frame_function_list) {
        // Read before the callback, because a run-once entry's node is freed below.
        ListNode* const next = node->next;
        auto* const entry = static_cast<frame_function*>(node->item);
        const uint32_t now = (entry->flags & FRAME_FUNCTION_COUNT_PASSES) ? frame_count : game_ticks;
        if (entry->next_due <= now) {
            // The elapsed time is in game ticks even for an entry that counts passes.
            entry->function(entry->data, game_ticks - entry->last_run);
            if (entry->flags & FRAME_FUNCTION_RUN_ONCE) {
                list_remove_node(node);
                block_free(entry, sizeof *entry);
            } else {
                entry->last_run = game_ticks;
                // Counts from this run, not from the missed due time: due at 100, run at 130 with
                // period 50, the next is 180, not 150.
                entry->next_due = now + entry->period;
            }
        }
        node = next;
    }
}

frame_function* add_frame_function(FrameFunctionProc function, void* data, uint32_t period, uint32_t flags,
                                   uint32_t first_due)
{
    if (!frame_function_list || !function)
        return nullptr;
    auto* const entry = static_cast<frame_function*>(block_alloc(sizeof(frame_function)));
    if (!entry)
        return nullptr;
    *entry = {function, data, game_ticks, first_due, period, flags};
    // Without a node nothing would refer to the entry, so its block goes back at once.
    if (!list_push_back(entry, frame_function_list)) {
        block_free(entry, sizeof *entry);
        return nullptr;
    }
    return entry;
}

void frame_functions_reset_for_tests() { frame_function_list = nullptr; }
