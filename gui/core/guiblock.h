// Script blocks of GUI objects: reading an object's block from its script, copying the block of an
// object written inside another's, and the name and text tokens that the GUI classes read.
#pragma once

#include <cstdint>

#include "engine/world/worldfile.h"
#include "gui/core/guievent.h"

struct fileio_file;

// An object's block: at most 1024 source characters, its closing parenthesis included; the processed
// text (inner parentheses gain a blank) holds at most 2048 characters.
constexpr int32_t GUI_BLOCK_SOURCE_LIMIT = 1024;
constexpr int32_t GUI_OBJECT_BLOCK_TEXT = 2048;
// The block of an object written inside another's: at most 1023 characters.
constexpr int32_t GUI_INNER_BLOCK_TEXT = 1023;
static_assert(GUI_OBJECT_BLOCK_TEXT < PARAM_BLOCK_CAPACITY, "an object's block must fit a parameter block");

// Reads the block that follows an object's name: whatever comes before "(" is skipped; CR and LF
// become blanks, an inner parenthesis is written with a blank in front, and the closing one becomes a
// blank. At end of file before "(" the block is empty. 1, or 0 when the file ends inside the block or
// the block is longer than the limit.
int32_t gui_read_object_block(fileio_file* file, param_block* block);

// From the outer block's position, skips to the next "(" and copies the text up to the matching ")"
// (not copied) into inner, leaving the outer position after it; without "(" the inner block is empty.
// 1, or 0 when the text is longer than GUI_INNER_BLOCK_TEXT.
int32_t gui_copy_inner_block(param_block* outer, param_block* inner);

// The next token as a name or text: longer tokens are cut to 63 characters. 1 while the block goes on
// after it (as param_next_token).
int32_t gui_read_name(param_block* block, char (&name)[GUI_NAME_SIZE]);
// Every "_" becomes a blank, so that a one-token text can hold blanks.
void gui_underscores_to_blanks(char* text);
// The id that a script name holds (names compare without regard to case), or 0.
int32_t gui_named_object(const char* name);
