// Fuzz target: arbitrary bytes as a saved campaign, loaded (read, checked and unpacked) and, when taken, played on
// for one turn with a fixed flight result: every run must end in a refused load, a played turn or a named fatal
// message, never a crash or a hang.
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/files/fileio.h"
#include "fuzz_support.h"
#include "game/arcade/optionset.h"
#include "game/strategy/engine.h"
#include "game/strategy/news.h"
#include "game/strategy/offers.h"
#include "game/strategy/planets.h"
#include "game/utils/campsave.h"
#include "game/utils/campstate.h"
#include "game/utils/loadout.h"
#include "game/utils/setpaths.h"
#include "game/utils/simresult.h"

namespace {
fuzz_support::Workspace space("campaign-save");
bool ready = false;

void set_flight_result()
{
    std::memset(sim_result, 0, sizeof sim_result);
    sim_result_write_i32(SR_MISSION_SCORE, 100);
    sim_result_write_i16(SR_OUTCOME, 3);
    sim_result_write_i16(SR_WSO_STATUS, 1);
}

void load_and_play()
{
    if (!campaign_state_load("Drov000.sav"))
        return;
    set_flight_result();
    update_strat(UPDATE_NEXT_TURN);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    std::filesystem::copy(DROV_SOURCE_DIR "/data/game", space.folder, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(space.folder / "save");
    vfs_set_program_file((vfs_windows_path(space.folder.c_str()) + "\\drovsw.exe").c_str());
    space.set_up_file_layer_here();
    fuzz_support::run([] {
        setpaths_read_ini();
        arcade_set_mode(OPTION_SET_CAMPAIGN);
        ready = true;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!ready)
        return 0;
    // A whole block whose last byte is odd gets its checksum made right, so the mutations reach the
    // field checks and the turn instead of stopping at the checksum.
    std::vector<uint8_t> image(data, data + size);
    if (size == CAMPAIGN_STATE_SIZE && (image.back() & 1)) {
        image[CS_CHECKSUM] = campaign_checksum(image.data());
        std::memset(&image[CS_CHECKSUM + 1], 0, 3);
    }
    space.write("save/Drov000.sav", image.data(), image.size());
    fuzz_support::run(load_and_play);
    // A stop closed every stream; their handles are dropped without closing them again.
    fileio_forget_files_for_tests();
    return 0;
}
