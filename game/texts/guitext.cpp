// GUI texts: the 57 translated strings that the program itself writes onto screens, from "guitext.txt".
#include "game/texts/guitext.h"

#include <cstring>

#include "engine/files/filenote.h"
#include "engine/base/stop.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "game/strategy/stratfile.h"
#include "game/utils/gamecheck.h"
#include "game/utils/setpaths.h"

// Reads a fixed number of strings into one shared table and proves each usable as a print format
// before screens may use it. guitext_load fills the table in file order, pads a short file with
// copies of the last string, then runs every entry through guitext_format_fits with that entry's
// own allowance. The loaded flag guards the whole table, so a second load does nothing until
// guitext_free clears it.
gui_text_table gui_texts = {};

namespace {
constexpr const char* gui_text_file = "guitext.txt";

struct FormatText {
    int index;
    int conversions;
};
constexpr FormatText format_texts[] = {
    {GUI_TEXT_X_OF_Y, 2},
    {GUI_TEXT_INFO_X_OF_Y, 2},
    {GUI_TEXT_ARCHIVE_COUNT, 1},
    {GUI_TEXT_SLOT_NAME, 1},
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_flag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool is_integer_conversion(char c) { return c == 'd' || c == 'i' || c == 'u'; }

// Past one conversion's flags, width, precision and size, at its conversion letter.
const char* conversion_letter(const char* at)
{
    while (is_flag(*at))
        ++at;
    while (is_digit(*at))
        ++at;
    if (*at == '.') {
        ++at;
        while (is_digit(*at))
            ++at;
    }
    // At most two "h" are skipped. Any other size, such as the "l" of "%ld", comes back as the
    // letter and is refused, and so does a "*" width, which would take an argument of its own.
    if (*at == 'h')
        ++at;
    if (*at == 'h')
        ++at;
    return at;
}

// Reads up to GUI_TEXT_COUNT strings; the number read.
int read_strings(fileio_file* file)
{
    char buffer[GUI_TEXT_LIMIT + 1];
    int count = 0;
    // The count is tested first, so a longer file is never read past the table's end.
    while (count < GUI_TEXT_COUNT && sfread_string(file, buffer, sizeof buffer))
        gui_texts.text[count++] = STRATEGY_COPY_TEXT(buffer);
    return count;
}
}  // namespace

int guitext_conversions_allowed(int index)
{
    // A string without a row here gets 0, so no conversion at all is let through in it.
    for (const FormatText& entry : format_texts)
        if (entry.index == index)
            return entry.conversions;
    return 0;
}

// With 2 allowed, "%d of %d%%" counts two conversions, steps over "%%" and fits; with 1 allowed
// the second "%d" refuses it. A lone "%" at the end is refused too, as its letter is the
// terminator.
int guitext_format_fits(const char* text, int allowed)
{
    int conversions = 0;
    for (const char* at = std::strchr(text, '%'); at; at = std::strchr(at, '%')) {
        if (at[1] == '%') {
            at += 2;
            continue;
        }
        const char* const letter = conversion_letter(at + 1);
        if (!is_integer_conversion(*letter) || ++conversions > allowed)
            return 0;
        at = letter + 1;
    }
    return 1;
}

void guitext_load()
{
    if (gui_texts.loaded)
        return;
    fileio_file* const file = GAME_OPEN_OR_STOP(language_path, gui_text_file, "rb");
    const int count = read_strings(file);
    sfclose(file);
    // Must come before the padding, which reads entry count - 1.
    if (count == 0)
        stop("No text in %s", gui_text_file);
    if (count < GUI_TEXT_COUNT)
        file_note(gui_text_file, "holds %d of its %d texts (cut short?): the last one stands for the rest", count,
                  GUI_TEXT_COUNT);
    // Each missing entry gets its own copy, since guitext_free gives back every entry separately.
    for (int index = count; index < GUI_TEXT_COUNT; ++index)
        gui_texts.text[index] = STRATEGY_COPY_TEXT(gui_texts.text[count - 1]);
    // Padded entries are checked too: a file cut after 24 strings repeats text 23, and if that
    // holds two numbers, entry 25, which allows one, stops the program.
    for (int index = 0; index < GUI_TEXT_COUNT; ++index)
        if (!guitext_format_fits(gui_texts.text[index], guitext_conversions_allowed(index)))
            stop("Text %d of %s holds a conversion its screen does not fill", index, gui_text_file);
    gui_texts.loaded = 1;
}

void guitext_free()
{
    for (char*& text : gui_texts.text)
        strategy_free_text(text);
    gui_texts.loaded = 0;
}
