// Case-blind comparison of the game's words, keys and file names (ASCII letters only).
#pragma once

// Nonzero when the two texts are equal without regard to the case of ASCII letters.
int text_same_blind(const char* a, const char* b);
// Nonzero when the text ends with the ending, without regard to case.
int text_ends_blind(const char* text, const char* ending);
