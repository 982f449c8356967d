// GUI texts: the 57 translated strings that the program itself writes onto screens, from "guitext.txt".
#pragma once

constexpr int GUI_TEXT_COUNT = 57;
constexpr int GUI_TEXT_LIMIT = 149;  // characters of one string

// Strings that screens fill with numbers: the x-of-y counters (two numbers), the archive's count and a
// save slot's name (one).
constexpr int GUI_TEXT_X_OF_Y = 23;
constexpr int GUI_TEXT_INFO_X_OF_Y = 24;
constexpr int GUI_TEXT_ARCHIVE_COUNT = 25;
// A save slot's name by its number from 1 (one number), shown for a campaign saved without a title.
constexpr int GUI_TEXT_SLOT_NAME = 44;
// What became of a mission's primary targets, beside their count in the debrief.
constexpr int GUI_TEXT_PRIMARIES_LOST = 53;
constexpr int GUI_TEXT_PRIMARIES_KEPT = 54;
constexpr int GUI_TEXT_PRIMARIES_ESCAPED = 55;
constexpr int GUI_TEXT_PRIMARIES_DESTROYED = 56;

struct gui_text_table {
    char* text[GUI_TEXT_COUNT];
    int loaded;
};
// Read directly by the screens once loaded: text[i] is string i.
extern gui_text_table gui_texts;

// Reads the strings from the language folder unless they are loaded. A missing file, a file without a
// string, or a string that holds a conversion its users do not supply stops the program. A file with
// fewer strings gives each missing entry a copy of the last string read.
void guitext_load();
// Frees every string and clears the table.
void guitext_free();

// The number of integer conversions string i may hold (0 for strings shown without arguments).
int guitext_conversions_allowed(int index);
// 1 when the text, used as a format, holds at most `allowed` conversions, each of an integer ("%d",
// "%i" or "%u" with flags, width and an "h" or "hh" size), and nothing else but "%%"; else 0.
int guitext_format_fits(const char* text, int allowed);
