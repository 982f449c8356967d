// The player's own files under damage: the key map, a save slot, the hall of fame and the player's
// configuration cut short, emptied, overwritten with random bytes, removed, replaced by a folder or by
// a fifo. No read waits, none stops the program, each damaged file is named on the error output, a
// refused save leaves the running campaign as it was and a damaged key map is kept aside.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>

#include <sys/stat.h>

#include "engine/base/symbol.h"
#include "engine/input/iomap.h"
#include "game/screens/halloffame.h"
#include "game/shell/cfgfolder.h"
#include "game/shell/gfxconfig.h"
#include "game/shell/playercfg.h"
#include "game/shell/saveslots.h"
#include "game/utils/keptaside.h"
#include "game_folders.h"

namespace fs = std::filesystem;

namespace {
std::string read_whole_file(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

size_t count_of(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

enum class Damage { half, sixteen_bytes, empty, random_bytes, missing, folder, fifo };

struct DamageCase {
    Damage damage;
    const char* name;
};

constexpr DamageCase damage_cases[] = {
    {Damage::half, "cut to half"},
    {Damage::sixteen_bytes, "cut to 16 bytes"},
    {Damage::empty, "empty"},
    {Damage::random_bytes, "random bytes of the same size"},
    {Damage::missing, "missing"},
    {Damage::folder, "a folder in its place"},
    {Damage::fifo, "a fifo in its place"},
};

void cut_to(const fs::path& file, uintmax_t size) { fs::resize_file(file, std::min(size, fs::file_size(file))); }

void fill_with_random_bytes(const fs::path& file, uint32_t seed)
{
    std::mt19937 random(seed);
    std::string bytes(fs::file_size(file), '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void damage_file(const fs::path& file, Damage damage, uint32_t seed)
{
    switch (damage) {
    case Damage::half: cut_to(file, fs::file_size(file) / 2); break;
    case Damage::sixteen_bytes: cut_to(file, 16); break;
    case Damage::empty: cut_to(file, 0); break;
    case Damage::random_bytes: fill_with_random_bytes(file, seed); break;
    case Damage::missing: fs::remove(file); break;
    case Damage::folder:
        fs::remove(file);
        fs::create_directory(file);
        break;
    case Damage::fifo:
        fs::remove(file);
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        break;
    }
}

class PlayerFiles : public testing::Test {
protected:
    void SetUp() override
    {
        GameFolders::make_default_layout(folders.program());
        setpaths_read_ini();
        setup_symbols();
        setup_symbol_constants();
        map_setup();
        kept_aside_reset();
    }
    void TearDown() override
    {
        map_tidyup();
        free_symbols();
        kept_aside_reset();
    }

    fs::path save_folder() const { return folders.program() / "save"; }

    // Runs a reader with the error output captured; its lines.
    static std::string captured(const std::function<void()>& read)
    {
        testing::internal::CaptureStderr();
        read();
        return testing::internal::GetCapturedStderr();
    }

    GameFolders folders;
};

// The flight's key map: the player's own, damaged, gives way to the default map for the flight, and
// the file is renamed beside it for the player to look at.
TEST_F(PlayerFiles, ADamagedKeyMapIsNamedKeptAsideAndTheDefaultKeysFly)
{
    const std::string keys = read_whole_file(source_path("data/game/data/io_maps/sim.iom"));
    GameFolders::write(folders.program() / "data/io_maps/sim.iom", keys);
    uint32_t seed = 1;
    for (const DamageCase& damage : damage_cases) {
        SCOPED_TRACE(damage.name);
        const fs::path map = save_folder() / "player.iom";
        fs::remove_all(map);
        fs::remove_all(save_folder() / "player.iom.damaged");
        GameFolders::write(map, keys);
        damage_file(map, damage.damage, seed++);
        gameutil_tidyup();
        const std::string output = captured([] { iomap_swap(nullptr, "sim.iom"); });
        iomap_swap("sim.iom", nullptr);
        if (damage.damage == Damage::missing)
            continue;
        if (fs::exists(map) && fs::is_regular_file(map)) {
            // A cut that ends on a line's end leaves a good map with fewer keys.
            EXPECT_EQ(damage.damage, Damage::half) << output;
            continue;
        }
        EXPECT_NE(output.find("player.iom"), std::string::npos) << output;
        if (damage.damage != Damage::folder && damage.damage != Damage::fifo) {
            EXPECT_TRUE(fs::is_regular_file(save_folder() / "player.iom.damaged")) << output;
            EXPECT_NE(output.find("kept aside as player.iom.damaged"), std::string::npos) << output;
        }
    }
}

// A saved campaign: every damaged slot is refused with a line naming it, and the running campaign
// stays as it was.
TEST_F(PlayerFiles, ADamagedSaveIsRefusedByNameAndLeavesTheCampaign)
{
    uint32_t seed = 1;
    for (const DamageCase& damage : damage_cases) {
        SCOPED_TRACE(damage.name);
        std::memset(campaign_state, 0, sizeof campaign_state);
        campaign_write_i16(CS_CAMPAIGN_TURN, 7);
        for (int mine = 0; mine < MINE_COUNT; ++mine)
            campaign_write_i16(mine_offset(mine) + MI_OWNER, -1);
        ASSERT_EQ(campaign_state_save("Drov003.sav", "A save"), 1);
        const fs::path slot = save_folder() / "Drov003.sav";
        damage_file(slot, damage.damage, seed++);
        campaign_write_i16(CS_CAMPAIGN_TURN, 9);
        int loaded = -1;
        const std::string output = captured([&loaded] { loaded = campaign_state_load("Drov003.sav"); });
        EXPECT_EQ(loaded, 0);
        EXPECT_EQ(campaign_read_i16(CS_CAMPAIGN_TURN), 9);
        if (damage.damage != Damage::missing) {
            EXPECT_NE(output.find("Drov003.sav"), std::string::npos) << output;
        }
        fs::remove_all(slot);
    }
}

// The hall of fame and the configuration are read at start: damage never holds the program, and any
// damage that is there to see is named.
TEST_F(PlayerFiles, TheHallOfFameAndTheConfigurationNeverHoldTheProgram)
{
    struct Reader {
        const char* file;
        void (*write)(const fs::path& file);  // a good file
        int (*read)();
    };
    const Reader readers[] = {
        {"drov.hof",
         [](const fs::path& file) {
             GameFolders::write(file, "2 \"A\"900 9 1 \"B\"800 8 2 \"C\"700 7 3 \"D\"600 6 4 \"E\"500 5 5 ");
         },
         [] {
             fame_free();
             return fame_load();
         }},
        {"quelm.cfg", [](const fs::path&) { ASSERT_EQ(config_save(), 1); }, config_load},
    };
    uint32_t seed = 1;
    for (const Reader& reader : readers)
        for (const DamageCase& damage : damage_cases) {
            SCOPED_TRACE(std::string(reader.file) + " " + damage.name);
            const fs::path file = save_folder() / reader.file;
            fs::remove_all(file);
            reader.write(file);
            damage_file(file, damage.damage, seed++);
            const std::string output = captured([&reader] { reader.read(); });
            const int told = kept_aside_take();
            if (told >= 0) {
                EXPECT_FALSE(kept_aside_unreadable(told)) << "told on screen as a damaged file, not an unreadable one";
            }
            if (damage.damage == Damage::folder || damage.damage == Damage::fifo) {
                EXPECT_NE(output.find(reader.file), std::string::npos) << output;
                EXPECT_EQ(count_of(output, "\n"), 1u) << "told once: " << output;
                // Kept aside, so that the file can be written again, and told once on screen.
                EXPECT_TRUE(fs::exists(file.string() + ".damaged")) << output;
                EXPECT_FALSE(fs::exists(file)) << output;
                EXPECT_NE(told, -1);
            }
            if (damage.damage == Damage::missing) {
                EXPECT_EQ(told, -1) << "nothing to tell";
            }
            EXPECT_EQ(kept_aside_take(), -1) << "one notice at most";
            fs::remove_all(file);
            fs::remove_all(file.string() + ".damaged");
        }
    fame_free();
}

// A link in a player's file's place that leads to nothing (a loop of links) is named, never passed over
// as no file: the configuration and the hall of fame are kept aside as damaged files are, the key map
// too, and a save slot is refused by name and shown as damaged.
TEST_F(PlayerFiles, ALinkLoopInAPlayersFilesPlaceIsNamed)
{
    const struct {
        const char* file;
        std::function<void()> read;
        bool kept_aside;
    } cases[] = {
        {"Drov003.sav", [] { EXPECT_EQ(campaign_state_load("Drov003.sav"), 0); }, false},
        {"quelm.cfg", [] { config_load(); }, true},
        {"drov.hof",
         [] {
             fame_free();
             fame_load();
         },
         true},
        {"player.iom",
         [] {
             gameutil_tidyup();
             iomap_swap(nullptr, "sim.iom");
             iomap_swap("sim.iom", nullptr);
         },
         true},
    };
    GameFolders::write(folders.program() / "data/io_maps/sim.iom",
                       read_whole_file(source_path("data/game/data/io_maps/sim.iom")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = save_folder() / c.file;
        fs::remove_all(file);
        fs::create_symlink(c.file, file);  // a link to itself
        const std::string output = captured(c.read);
        EXPECT_NE(output.find(c.file), std::string::npos) << output;
        EXPECT_NE(output.find("a link that leads to no file"), std::string::npos) << output;
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(save_folder() / (std::string(c.file) + ".damaged"))), c.kept_aside)
            << output;
        fs::remove_all(file);
        fs::remove_all(save_folder() / (std::string(c.file) + ".damaged"));
        kept_aside_reset();
    }
    char text[64] = "untouched";
    fs::create_symlink("Drov004.sav", save_folder() / "Drov004.sav");
    EXPECT_EQ(save_slot_describe(4, text, sizeof text), 0);
    EXPECT_STRNE(text, "untouched") << "a slot with a link loop is shown damaged, not empty";
    fame_free();
}

// Something not a file in the key map's place is named once, however often the map is looked for, and
// kept aside so that the keys the player applies can be written.
TEST_F(PlayerFiles, AFolderInTheKeyMapsPlaceIsNamedOnce)
{
    GameFolders::write(folders.program() / "data/io_maps/sim.iom",
                       read_whole_file(source_path("data/game/data/io_maps/sim.iom")));
    fs::create_directories(save_folder() / "player.iom");
    const std::string output = captured([] {
        gameutil_tidyup();
        iomap_swap(nullptr, "sim.iom");
        iomap_swap("sim.iom", "sim.iom");
        iomap_swap("sim.iom", nullptr);
        player_map_set_aside_if_damaged();
    });
    EXPECT_EQ(count_of(output, "\n"), 1u) << output;
    EXPECT_EQ(output.rfind("drov: player.iom: ", 0), 0u) << output;
    EXPECT_NE(output.find("a folder, not a file"), std::string::npos) << output;
    EXPECT_TRUE(fs::is_directory(save_folder() / "player.iom.damaged")) << output;
}

// A save over a folder in the slot's place is refused with the one cause; the folder stays.
TEST_F(PlayerFiles, ASaveOverAFolderSaysAFolderStandsThere)
{
    fs::create_directories(save_folder() / "Drov005.sav");
    const std::string output = captured([] { EXPECT_EQ(campaign_state_save("Drov005.sav", "A save"), 0); });
    EXPECT_EQ(output, "drov: Drov005.sav: not written: its place is taken (a folder, not a file)\n");
    EXPECT_TRUE(fs::is_directory(save_folder() / "Drov005.sav"));
}

// A player's file that is there but cannot be read (mode 000, as a file another user keeps is) is never
// taken for no file and then written over: it is named and kept aside, and told on screen, as a damaged
// file is; a save slot is shown as one that cannot be read, is refused by name and is left as it was, a save
// into it refused; a drov.ini stops the program naming it. Each is read by a user a file of mode 000 is
// closed to.
TEST_F(PlayerFiles, AFileThatCannotBeReadIsNamedAndNeverReplaced)
{
    GameFolders::write(folders.program() / "data/io_maps/sim.iom",
                       read_whole_file(source_path("data/game/data/io_maps/sim.iom")));
    const std::string bytes = "the player's own bytes";
    const auto make_unreadable = [&bytes](const fs::path& file) {
        GameFolders::write(file, bytes);
        fs::permissions(file, fs::perms::none);
    };
    const fs::path temp = folders.program().parent_path();
    const struct {
        const char* file;
        KeptAsideFile kept;
        std::function<void()> use;
    } kept_cases[] = {
        {"quelm.cfg", KEPT_PLAYER_CONFIG,
         [] {
             config_load();
             EXPECT_EQ(config_save(), 1) << "written anew beside the copy";
         }},
        {"gfxcfg.dat", KEPT_GRAPHICS_CONFIG, [] { gfxcfg_read(); }},
        {"drov.hof", KEPT_HALL_OF_FAME,
         [] {
             fame_free();
             fame_load();
         }},
        {"player.iom", KEPT_PLAYER_MAP,
         [] {
             gameutil_tidyup();
             iomap_swap(nullptr, "sim.iom");
             iomap_swap("sim.iom", nullptr);
         }},
    };
    for (const auto& c : kept_cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = save_folder() / c.file;
        make_unreadable(file);
        run_unprivileged(temp.string(), [&c] {
            const std::string output = captured(c.use);
            EXPECT_EQ(output.rfind(std::string("drov: ") + c.file + ": ", 0), 0u) << output;
            EXPECT_NE(output.find("a file that cannot be read: permission denied"), std::string::npos) << output;
            EXPECT_NE(output.find(std::string(c.file) + ".damaged"), std::string::npos) << output;
            EXPECT_EQ(output.find("damaged ("), std::string::npos) << "not called damaged: " << output;
            EXPECT_TRUE(kept_aside_unreadable(c.kept)) << "told on screen as a file that could not be read";
            EXPECT_EQ(kept_aside_take(), c.kept) << "told on screen";
        });
        EXPECT_EQ(read_whole_file(file.string() + ".damaged"), bytes) << "kept whole under another name";
        fs::remove_all(file);
        fs::remove_all(file.string() + ".damaged");
    }
    fame_free();

    const fs::path slot = save_folder() / "Drov003.sav";
    make_unreadable(slot);
    run_unprivileged(temp.string(), [] {
        char text[64] = "untouched";
        EXPECT_EQ(save_slot_describe(3, text, sizeof text), 0);
        EXPECT_STRNE(text, "untouched") << "shown as a slot that cannot be read, not as an empty one";
        int loaded = -1;
        std::string output = captured([&loaded] { loaded = campaign_state_load("Drov003.sav"); });
        EXPECT_EQ(loaded, 0);
        EXPECT_EQ(output.rfind("drov: /", 0), 0u) << "named as it is found on the disk: " << output;
        EXPECT_NE(output.find("/save/Drov003.sav: not loaded: a file that cannot be read: permission denied\n"),
                  std::string::npos)
            << output;
        output = captured([] { EXPECT_EQ(campaign_state_save("Drov003.sav", "A save"), 0); });
        EXPECT_EQ(output,
                  "drov: Drov003.sav: not written: its place is taken (a file that cannot be read: "
                  "permission denied)\n");
    });
    EXPECT_EQ(read_whole_file(slot), bytes);
    EXPECT_EQ(fs::status(slot).permissions() & fs::perms::all, fs::perms::none) << "left as it was";

    const fs::path ini = folders.work() / "drov.ini";
    make_unreadable(ini);
    run_unprivileged(temp.string(), [] {
        const std::string message = expect_game_stop([] { setpaths_read_ini(); });
        EXPECT_NE(message.find("drov.ini: a file that cannot be read: permission denied"), std::string::npos)
            << message;
    });
    EXPECT_EQ(read_whole_file(ini), bytes);
}

// The temporary files that writes ended by a kill leave are removed at the next start, each named; the
// files themselves and files of other names stay.
TEST_F(PlayerFiles, LeftoversOfUnfinishedWritesAreRemovedAtStart)
{
    for (const char* const name : {"Drov000.sav", "quelm.cfg", "notes.txt"}) {
        GameFolders::write(save_folder() / name, "earlier");
        GameFolders::write(save_folder() / (std::string(name) + ".tmp"), "half");
    }
    const std::string output = captured([] { config_folder_remove_leftovers(); });
    EXPECT_FALSE(fs::exists(save_folder() / "Drov000.sav.tmp"));
    EXPECT_FALSE(fs::exists(save_folder() / "quelm.cfg.tmp"));
    EXPECT_TRUE(fs::exists(save_folder() / "notes.txt.tmp")) << "not a file the game writes";
    for (const char* const name : {"Drov000.sav", "quelm.cfg", "notes.txt"})
        EXPECT_EQ(read_whole_file(save_folder() / name), "earlier") << name;
    EXPECT_NE(output.find("drov: Drov000.sav.tmp: left by a write that did not finish: removed"), std::string::npos)
        << output;
    EXPECT_NE(output.find("drov: quelm.cfg.tmp: left by a write that did not finish: removed"), std::string::npos)
        << output;
}
}  // namespace
