// Fuzz target: arbitrary bytes as one of the game's text files ("sub_str.dat", "genstr.dat" or
// "guitext.txt"; the first byte chooses which, the others are minimal valid files), then the tables'
// loading, one expansion and the GUI texts' loading: every run must end in its texts or its fatal
// message, never a crash.
#include <string>

#include "fuzz_support.h"
#include "game/texts/genstr.h"
#include "game/texts/guitext.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"

namespace {
fuzz_support::Workspace space("game-texts");

std::string valid_gui_texts()
{
    std::string out;
    for (int i = 0; i < GUI_TEXT_COUNT; ++i)
        out += "\"text\"\n";
    return out;
}

struct TextFile {
    const char* place;
    std::string valid;
};

const TextFile files[] = {
    {"data/language/english/sub_str.dat",
     ":strname side 2 sponsor 4 rand 2 \"a\" \"b\" \"c\" \"d\" \"e\" \"f\" \"g\" \"h\"\n"
     ":strname where 1 location 1 \"x\"\n"},
    {"data/language/english/genstr.dat", ":strname Fuzz \"%side% at %where%\\n\"\n:strname Last \"%%\"\n"},
    {"data/language/english/guitext.txt", valid_gui_texts()},
};
constexpr int file_count = sizeof files / sizeof files[0];

void load_and_expand()
{
    genstr_load_substitutions();
    const size_t record = mission_record_offset(CS_CURRENT_OFFERS, 0);
    campaign_write_i16(record + MR_SPONSOR, 2);
    char text[GENSTR_TEXT_LIMIT + 1];
    genstr_expand(record, "Fuzz", text, sizeof text);
    genstr_text_free(genstr_expand(record, "Other", nullptr, 0));
    guitext_load();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    for (const char* folder : {"gui_data/video", "data/moons", "data/language/english"})
        std::filesystem::create_directories(space.folder / folder);
    vfs_set_program_file((vfs_windows_path(space.folder.c_str()) + "\\drovsw.exe").c_str());
    space.set_up_file_layer_here();
    fuzz_support::run([] { setpaths_read_ini(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || !language_path)
        return 0;
    const int which = data[0] % file_count;
    for (const TextFile& file : files)
        space.write(file.place, reinterpret_cast<const uint8_t*>(file.valid.data()), file.valid.size());
    space.write(files[which].place, data + 1, size - 1);
    fuzz_support::run(load_and_expand);
    // A stop closed the file's stream; its handle is dropped without closing it again.
    fileio_forget_files_for_tests();
    genstr_free();
    guitext_free();
    return 0;
}
