// Test seam: the campaign's tables read from the sample data into a sim kit's data folder, as the game
// reads them at program start, and the tables the tests ran on before put back afterwards.
#pragma once

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <iterator>

#include "game/utils/readdata.h"

class SampleGameTables {
public:
    // Copies the ship, weapon, research and crew tables, and any further files named below the data
    // folder, from the sample data into data_folder, and reads the tables.
    explicit SampleGameTables(const std::filesystem::path& data_folder, std::initializer_list<const char*> more = {})
    {
        namespace fs = std::filesystem;
        std::copy(std::begin(weapon_table), std::end(weapon_table), saved_weapons);
        std::copy(std::begin(player_ships), std::end(player_ships), saved_ships);
        const fs::path sample = fs::path(DROV_SOURCE_DIR) / "data/game/data";
        for (const std::initializer_list<const char*>& names :
             {std::initializer_list<const char*>{"language/english/upnships.dat", "language/english/weapons.dat",
                                                 "language/english/dptable.dat", "wizzos.dat"},
              more})
            for (const char* name : names)
                fs::copy_file(sample / name, data_folder / name, fs::copy_options::overwrite_existing);
        gamedata_read_all();
    }
    ~SampleGameTables()
    {
        std::copy(std::begin(saved_weapons), std::end(saved_weapons), weapon_table);
        std::copy(std::begin(saved_ships), std::end(saved_ships), player_ships);
    }
    SampleGameTables(const SampleGameTables&) = delete;
    SampleGameTables& operator=(const SampleGameTables&) = delete;

private:
    weapon_record saved_weapons[WEAPON_COUNT]{};
    player_ship_record saved_ships[PLAYER_SHIP_COUNT]{};
};

// The sample data's flight files over a sim kit's data folder, as the game ships them: unit tables,
// shapes, tuning, moons, missions and the HUD's pictures (the kit's own sounds and input maps stay).
inline void copy_sample_flight_data(const std::filesystem::path& data_folder)
{
    namespace fs = std::filesystem;
    const fs::path sample = fs::path(DROV_SOURCE_DIR) / "data/game/data";
    for (const fs::directory_entry& entry : fs::directory_iterator(sample))
        if (entry.path().filename() != "wavs" && entry.path().filename() != "io_maps")
            fs::copy(entry.path(), data_folder / entry.path().filename(),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}
