// Test seam: a save into a slot that already holds a saved game, as the save screen, the controller and
// the memory cards must take it. The slot's file stays as it was while the question is open and when
// the player keeps it, and holds the game played once the player says to replace it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct SaveOverSaved {
    std::function<std::string()> slot_bytes;   // the slot's file as it is on disk
    std::function<void()> save;                // the player saves into the slot
    std::function<void()> expect_asked;        // checks that the question is open and what it names
    std::function<void(bool replace)> answer;  // the player keeps (false) or replaces (true) the saved game
    // Where the answer is a message that can arrive with no question open: sends a "replace" then, which
    // must save nothing. Left empty where the answer is only a button of the question's own screen.
    std::function<void()> stray_answer;
};

// The slot holds a saved game and the game played is at `turn_played`: the player saves, is asked and
// keeps it; saves again, is asked and replaces it. Answers the slot's bytes after the replacement.
std::string expect_save_asks_before_replacing(const SaveOverSaved& steps, int16_t turn_played);
