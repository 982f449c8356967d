// Fuzz target: arbitrary bytes as one of the game's data tables (the first byte chooses which; the others
// are minimal valid tables) or as a file of object descriptions: every reading must end in its records
// or its fatal message, never a crash.
#include <string>

#include "engine/files/stream.h"
#include "fuzz_support.h"
#include "game/utils/objdesc.h"
#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"

namespace {
fuzz_support::Workspace space("game-tables");

constexpr const char* language_folder = "data/language/english";
constexpr int description_limit = 64;

std::string rows(const std::string& row, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += row + "\n";
    return out;
}

std::string zeros(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += " 0";
    return out;
}

struct Table {
    const char* place;
    std::string valid;
};

const Table tables[] = {
    {"data/language/english/upnships.dat", rows("\"ship\"" + zeros(10) + " \"a.fsd\" \"b.fsd\"", PLAYER_SHIP_COUNT)},
    {"data/language/english/weapons.dat", rows("\"weapon\"" + zeros(11) + " GUN", WEAPON_COUNT)},
    {"data/wizzos.dat", rows("\"crew\" \"call\" 1 2 3", WSO_COUNT)},
    {"data/language/english/dptable.dat", rows("\"project\"" + zeros(34) + " \"text\"", 18)},
};
constexpr int table_count = sizeof tables / sizeof tables[0];

void write_file(const char* place, const std::string& bytes)
{
    space.write(place, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void read_descriptions()
{
    fileio_file* const file = sfopen(current_path, "units.dat", "rb");
    for (int i = 0; i < description_limit; ++i) {
        object_description* const description = read_object_description(file);
        if (!description)
            break;
        free_object_description(description);
    }
    sfclose(file);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    for (const char* folder : {"gui_data/video", "data/moons", language_folder})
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
    const int which = data[0] % (table_count + 1);
    if (which == table_count) {
        space.write("units.dat", data + 1, size - 1);
        fuzz_support::run(read_descriptions);
    } else {
        for (const Table& table : tables)
            write_file(table.place, table.valid);
        space.write(tables[which].place, data + 1, size - 1);
        fuzz_support::run([] { gamedata_read_all(); });
    }
    // A stop closed the file's stream; its handle is dropped without closing it again.
    fileio_forget_files_for_tests();
    return 0;
}
