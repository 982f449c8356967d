// Fuzz target: arbitrary bytes as the offer weights "missions.dat", read and then used for one turn's
// offers on a small campaign: every run must end in its offers or the reader's fatal message, never a
// crash or a hang.
#include <cstring>

#include "fuzz_support.h"
#include "game/strategy/news.h"
#include "game/strategy/offers.h"
#include "game/strategy/planets.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"

namespace {
fuzz_support::Workspace space("mission-weights");

// Live planets with a few mines each, Mimas and Dione named, no offers yet, and no texts asked for.
void small_campaign()
{
    std::memset(campaign_state, 0, sizeof campaign_state);
    planets_clear_lists();
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet) {
        campaign_write_i16(planet_offset(planet) + PL_STABILITY, 15);
        campaign_write_i16(planet_offset(planet) + PL_THRESHOLD, 5);
    }
    campaign_write_text(moon_offset(0) + MN_NAME, MN_NAME_SIZE, "Mimas");
    campaign_write_text(moon_offset(1) + MN_NAME, MN_NAME_SIZE, "Dione");
    for (int moon = 2; moon < 10; ++moon)
        mine_add(moon % INNER_PLANET_COUNT, moon, moon % 2 ? MINE_MINOR : MINE_MAJOR);
    for (int slot = 0; slot < SLOT_SINGLE; ++slot)
        mission_record_clear(mission_slot_record(slot));
    campaign_write_i16(CS_CAMPAIGN_TURN, 6);
    campaign_write_i16(CS_PIRATE_LEVEL, 3);
    campaign_write_i32(CS_ALIEN_STATE, 1);
    charts[CHART_OFFERS][0] = 5;
    offer_text_request = nullptr;
}

void read_and_offer()
{
    mission_weights_read();
    small_campaign();
    mission_generate_offers();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    for (const char* folder : {"gui_data/video", "data/moons", "data/strategy", "data/language/english"})
        std::filesystem::create_directories(space.folder / folder);
    vfs_set_program_file((vfs_windows_path(space.folder.c_str()) + "\\drovsw.exe").c_str());
    space.set_up_file_layer_here();
    fuzz_support::run([] { setpaths_read_ini(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!language_path)
        return 0;
    space.write("data/strategy/missions.dat", data, size);
    fuzz_support::run(read_and_offer);
    // A stop closed the file's stream; its handle is dropped without closing it again.
    fileio_forget_files_for_tests();
    offers_tidyup();
    planets_tidyup();
    news_tidyup();
    return 0;
}
