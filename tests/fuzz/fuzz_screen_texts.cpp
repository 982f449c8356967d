// Fuzz target: arbitrary bytes as a screen text table ("wsowing.txt" or "wpndesc.txt"; the first byte
// chooses which), read through the crew or weapon description loader: every run must end in its
// texts (each line at most 59 characters) or its fatal message, never a crash.
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "game/screens/weapgrp.h"
#include "game/screens/wsoonoff.h"
#include "game/utils/setpaths.h"

namespace {
fuzz_support::Workspace space("screen-texts");

void check_lines(const screen_text_block* blocks, int count)
{
    for (int entry = 0; entry < count; ++entry)
        for (const char* const line : blocks[entry].line)
            if (std::strlen(line) >= SCREEN_TEXT_LINE_SIZE)
                __builtin_trap();
}

void load_crew()
{
    crew_texts_load();
    check_lines(crew_texts.member, 5);
}

void load_weapons()
{
    weapon_descriptions_load();
    check_lines(weapon_descriptions.weapon, WEAPON_DESCRIPTION_COUNT);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    space.set_up_file_layer_here();
    space.define_path("\\");
    language_path = space.path;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool crew = (data[0] & 1) == 0;
    space.write(crew ? "wsowing.txt" : "wpndesc.txt", data + 1, size - 1);
    fuzz_support::run(crew ? load_crew : load_weapons);
    fileio_forget_files_for_tests();
    crew_texts_free();
    weapon_descriptions_free();
    return 0;
}
