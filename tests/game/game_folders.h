// Test seam: a program folder and a working folder of the test's own (parallel tests never share one),
// the file layer set up on them, and every game module's state put back when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/files/fastfile.h"
#include "engine/files/fileio.h"
#include "game/arcade/arcmissions.h"
#include "game/arcade/optionset.h"
#include "game/screens/unittypes.h"
#include "game/strategy/events.h"
#include "game/strategy/news.h"
#include "game/strategy/offers.h"
#include "game/strategy/planets.h"
#include "game/strategy/research.h"
#include "game/texts/genstr.h"
#include "game/texts/guitext.h"
#include "game/utils/campsave.h"
#include "game/utils/campstate.h"
#include "game/utils/gameimage.h"
#include "game/utils/gameutil.h"
#include "game/utils/loadout.h"
#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"
#include "game/utils/simresult.h"
#include "platform/core/vfs.h"
#include "test_support.h"

// Puts every game module back as at program start.
inline void reset_game_state()
{
    setpaths_tidyup();
    gameutil_tidyup();
    loadout_tidyup();
    game_image_calls_reset();
    iomap_calls_reset();
    news_tidyup();
    planets_tidyup();
    research_tidyup();
    offers_tidyup();
    genstr_free();
    guitext_free();
    unittypes_tidyup();
    optionset_tidyup();
    arcade_new_campaign_reset();
    attacker_force_level = 0;
    defender_force_level = 0;
    event_deck = {};
    std::memset(campaign_state, 0, sizeof campaign_state);
    cheat_switch_word = 0;
    campaign_spare_word = 0;
    current_game_id = 0;
    for (wso_record& crew : wso_table)
        crew = wso_record{};
    std::memset(sim_result, 0, sizeof sim_result);
    vfs_set_failures_for_tests(VFS_FAIL_NONE);
}

// Runs fn, which must end in a fatal stop, and gives the stop's message. The stop closed every stream,
// so the file layer's handles are dropped without closing them again.
inline std::string expect_game_stop(const std::function<void()>& fn)
{
    const std::string message = expect_exit(fn);
    fileio_forget_files_for_tests();
    stop_reset_for_tests();
    return message;
}

class GameFolders {
public:
    // "<temp>/program" holds the program file "drovsw.exe" (not made); "<temp>/work" is the working
    // folder. The file layer is set up on both.
    GameFolders() : temp_(make_temp_dir())
    {
        setup_memory();
        stop_reset_for_tests();
        reset_game_state();
        fileio_tidyup();
        fastfile_reset_for_tests();
        std::filesystem::create_directories(program());
        std::filesystem::create_directories(work());
        saved_folder_ = vfs_current_folder();
        vfs_set_program_file((windows(program()) + "\\drovsw.exe").c_str());
        vfs_set_current_folder(windows(work()).c_str());
        fileio_setup();
    }
    GameFolders(const GameFolders&) = delete;
    GameFolders& operator=(const GameFolders&) = delete;
    ~GameFolders()
    {
        reset_game_state();
        fileio_tidyup();
        fastfile_reset_for_tests();
        vfs_set_current_folder(saved_folder_.c_str());
        vfs_set_program_file(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(temp_, ignored);
    }

    std::filesystem::path program() const { return temp_ / "program"; }
    std::filesystem::path work() const { return temp_ / "work"; }

    // The Windows spelling of a host folder (no trailing "\").
    static std::string windows(const std::filesystem::path& host) { return vfs_windows_path(host.c_str()); }

    // Writes a file (folders made as needed).
    static void write(const std::filesystem::path& file, const std::string& bytes)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    void write_ini(const std::string& text) const { write(work() / "drov.ini", text); }

    // Makes folders below a base folder.
    static void make_folders(const std::filesystem::path& base, std::initializer_list<const char*> folders)
    {
        for (const char* const folder : folders)
            std::filesystem::create_directories(base / folder);
    }
    // The default layout below a Main folder: the GUI, Data, Ground and video folders and every
    // language folder.
    static void make_default_layout(const std::filesystem::path& main)
    {
        make_folders(main, {"gui_data/video", "data/moons", "data/graphics", "data/io_maps", "save",
                            "data/language/english", "data/language/french", "data/language/german",
                            "data/language/italian", "data/language/spanish"});
    }

private:
    std::filesystem::path temp_;
    std::string saved_folder_;
};
