// PSXMemCard: a region that imitates a console memory card's save screen: 15 blocks, a fixed set of
// files on the card, a picture per file, a selection that lights one file's blocks, and load, delete
// and save commands that go through the game's numbered save slots. A save into a slot that holds a game
// asks first (the screen's pop-up "memcard_replace"), and the answer comes back as mem_card_confirm_save.
#pragma once

#include <cstdint>

#include "gui/core/guiref.h"
#include "gui/region/region.h"

struct class_record;

constexpr int MEMCARD_BLOCKS = 15;
constexpr int MEMCARD_NAME_SIZE = 64;  // 63 characters and the NUL
// The performance counter's counts that the screen waits after reading the card.
constexpr int64_t MEMCARD_READ_WAIT = 1000000;

// One file on the card.
struct memcard_file {
    char name[MEMCARD_NAME_SIZE];
    int32_t block_count;
    int32_t first_block;  // 0-based
};

struct MemcardFiles;  // the card's file list, owned by the object

struct memcard_instance : region_instance {
    int32_t card_present;
    int32_t card_formatted;
    int32_t file_count;   // files on the card once read, 0 when unloaded
    MemcardFiles* files;  // none when unloaded
    int32_t card_number;  // 1: the first card's contents; any other value the second's
    int32_t slot_ids[MEMCARD_BLOCKS];
    int32_t picture_ids[MEMCARD_BLOCKS];
    int32_t selection_ids[MEMCARD_BLOCKS];
    int32_t load_button;
    int32_t delete_button;
    int32_t selected_text;
    int32_t selected_file;  // index in the file list, -1 for none
};

extern class_record* psxmemcard_class;

// Declares PSXMemCard (after sRegion) with its selectors.
class_record* psxmemcard_declare_class();

// The record of a live PSXMemCard, or none.
memcard_instance* psxmemcard_of(int32_t id);
// The card's files in block order (none when unloaded), for tests.
const memcard_file* psxmemcard_file(int32_t id, int32_t index);
