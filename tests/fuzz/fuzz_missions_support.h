// Shared set-up of the mission generator's fuzz targets: a Data folder whose "missions" folder holds the
// input as a named table, a campaign whose aliens are five turns old, and the generator's state freed
// after every run, whether it ended normally or in a fatal stop.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"
#include "sim/mission/arrivals.h"
#include "sim/mission/missfile.h"
#include "sim/mission/missgen.h"

namespace fuzz_missions {
inline fuzz_support::Workspace& space()
{
    static fuzz_support::Workspace workspace("missions");
    return workspace;
}

// Writes a table of the missions folder.
inline void write_table(const std::string& name, const std::string& text)
{
    space().write("missions/" + name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

inline void write_input(const std::string& name, const uint8_t* data, size_t size)
{
    space().write("missions/" + name, data, size);
}

// The engine, the file layer on the workspace, the workspace as the Data root, and alien tables that
// defer every late alien kind.
inline void start()
{
    fuzz_support::start_engine();
    std::filesystem::create_directories(space().folder / "missions");
    space().set_up_file_layer_here();
    data_root = fileio_define_root(vfs_windows_path(space().folder.c_str()).c_str(), nullptr);
    write_table("arrivals.dat", "turn 1 blob maggis turn 4 spitter turn 9 gobbler mother crystal");
    write_table("deferals.dat", "mother gobbler spitter list gobbler spitter maggis list crystal blob list");
    write_table("other.dat", "formation cost 1 level 1 3 3 3 3 gamma 1 level 1 wave 2 formation blob 1 end_level");
    std::memset(campaign_state, 0, sizeof campaign_state);
    campaign_write_i16(CS_CAMPAIGN_TURN, 9);
    campaign_write_i16(CS_ALIEN_ARRIVAL_TURN, 5);
    campaign_write_i32(CS_ALIEN_STATE, 1);
}

// Reads the arrival table and the deferral table from the missions folder.
inline void read_alien_tables(const char* arrivals, const char* deferrals)
{
    fileio_file* file = missfile_open(arrivals, __LINE__);
    missgen_read_arrivals(file, arrivals);
    sfclose(file);
    file = missfile_open(deferrals, __LINE__);
    missgen_read_deferrals(file, deferrals);
    sfclose(file);
}

// Runs one load; afterwards every table is freed and the handles a stop closed are dropped.
inline void run(const std::function<void()>& load)
{
    fuzz_support::run([&] {
        missfile_open_folder();
        load();
    });
    fileio_forget_files_for_tests();
    missgen_reset_for_tests();
}
}  // namespace fuzz_missions
