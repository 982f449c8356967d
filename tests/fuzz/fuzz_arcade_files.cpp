// Fuzz target: arbitrary bytes as the arcade folder's "options.dat" or "missions.dat" (the first byte
// chooses which, the other is a minimal valid file), then the option sets' reading, the missions'
// reading into a small campaign and every mission's movie choice: every run must end in its records or
// its fatal message, never a crash.
#include <string>

#include "fuzz_support.h"
#include "game/arcade/arcmissions.h"
#include "game/arcade/fmvchoice.h"
#include "game/arcade/optionset.h"
#include "game/strategy/planets.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"

namespace {
fuzz_support::Workspace space("arcade-files");

struct ArcadeFile {
    const char* place;
    std::string valid;
};

const ArcadeFile files[] = {
    {"data/arcade/options.dat", "ARCADE AUTO_POWER FULL_SIM SHIP_SELECT\n"},
    {"data/arcade/missions.dat",
     "2\nDEFEND_MINE EARTH PIRATES EARTH Io 1\nATTACK_CONVOY VENUS VENUS PIRATES RANDOM 2\n"},
};
constexpr int file_count = sizeof files / sizeof files[0];

// Four named moons, none with a mine.
void small_campaign()
{
    planets_clear_lists();
    const char* const names[] = {"Io", "Titan", "Europa", "Rhea"};
    for (int moon = 0; moon < 4; ++moon) {
        campaign_write_text(moon_offset(moon) + MN_NAME, MN_NAME_SIZE, names[moon]);
        campaign_write_i16(moon_offset(moon) + MN_SITE_KIND, MINE_MINOR);
        campaign_write_i16(moon_offset(moon) + MN_MINE_SLOT, MOON_NO_MINE);
    }
}

void read_and_choose()
{
    arcade_set_mode(OPTION_SET_CAMPAIGN);
    load_arcade_missions();
    char name[32];
    for (int mission = 0; arcade_mission_select(mission); ++mission)
        for (int kind = 0; kind < 2; ++kind)
            for (int variant = 0; variant < 2; ++variant)
                choose_fmv(18, variant, kind, name, sizeof name);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    for (const char* folder : {"gui_data/video", "data/moons", "data/arcade", "data/language/english"})
        std::filesystem::create_directories(space.folder / folder);
    vfs_set_program_file((vfs_windows_path(space.folder.c_str()) + "\\drovsw.exe").c_str());
    space.set_up_file_layer_here();
    fuzz_support::run([] { setpaths_read_ini(); });
    arcade_new_campaign = small_campaign;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || !data_root)
        return 0;
    const int which = data[0] % file_count;
    for (const ArcadeFile& file : files)
        space.write(file.place, reinterpret_cast<const uint8_t*>(file.valid.data()), file.valid.size());
    space.write(files[which].place, data + 1, size - 1);
    fuzz_support::run(read_and_choose);
    // A stop closed the file's stream; its handle is dropped without closing it again.
    fileio_forget_files_for_tests();
    optionset_tidyup();
    return 0;
}
