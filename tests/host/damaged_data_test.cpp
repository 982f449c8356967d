// The host program on damaged sample data: each file it reads is cut short, emptied, overwritten with
// random bytes, removed, replaced by a folder or made unreadable in turn, and every run must end by
// itself, without a sanitizer report, and name the file on its output (a fatal stop, or one line on
// the error output before going on).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "host_run.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
enum class Damage { half, sixteen_bytes, empty, random_bytes, missing, folder, unreadable };

struct DamageCase {
    Damage damage;
    const char* name;
    // Made under the sanitizers too, which look for what bad bytes do to memory: a shorter cut takes the
    // same reads as a half to an earlier end, a folder or an unreadable file the same failed open as a
    // missing one. Every damage's message is checked in the normal build, and the fuzz targets feed the
    // readers every other kind of bytes.
    bool sanitized;
};

constexpr DamageCase damage_cases[] = {
    {Damage::half, "cut to half", true},       {Damage::sixteen_bytes, "cut to 16 bytes", false},
    {Damage::empty, "empty", false},           {Damage::random_bytes, "random bytes of the same size", true},
    {Damage::missing, "missing", true},        {Damage::folder, "a folder in its place", false},
    {Damage::unreadable, "unreadable", false},
};

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

void cut_to(const fs::path& file, uintmax_t size) { fs::resize_file(file, std::min(size, fs::file_size(file))); }

void fill_with_random_bytes(const fs::path& file, uint32_t seed)
{
    std::mt19937 random(seed);
    std::string bytes(fs::file_size(file), '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Damages the file; false when this damage leaves the file as it is or cannot be made here (a root
// user reads any file).
bool damage_file(const fs::path& file, Damage damage, uint32_t seed)
{
    switch (damage) {
    case Damage::half: cut_to(file, fs::file_size(file) / 2); break;
    case Damage::sixteen_bytes:
        if (fs::file_size(file) <= 16)
            return false;
        cut_to(file, 16);
        break;
    case Damage::empty: cut_to(file, 0); break;
    case Damage::random_bytes: fill_with_random_bytes(file, seed); break;
    case Damage::missing: fs::remove(file); break;
    case Damage::folder:
        fs::remove(file);
        fs::create_directory(file);
        break;
    case Damage::unreadable: fs::permissions(file, fs::perms::none); return !std::ifstream(file).is_open();
    }
    return true;
}

// A tile without ground shapes has no placement file: its absence is no damage and goes unmentioned.
bool may_pass_unmentioned(const std::string& relative, Damage damage)
{
    const bool absent = damage == Damage::missing || damage == Damage::folder;
    return absent && lower(fs::path(relative).extension().string()) == ".fts";
}

// A fresh copy of the sample data without the game's own data, which the host reads none of.
void copy_host_data(const fs::path& to)
{
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(host_data_folder()))
        if (entry.path().filename() != "game")
            fs::copy(entry.path(), to / entry.path().filename(), fs::copy_options::recursive);
}

bool sanitizer_report(const std::string& output)
{
    return output.find("Sanitizer") != std::string::npos || output.find("runtime error:") != std::string::npos;
}

// The movie is read only when it plays, and the world waits while it does: its file is tried with the
// movie started at once and played to its end (40 frames of 75 ms, 150 of the host's 20 ms frames), so
// that a cut anywhere in its frames is reached. The coarse atlas of the alternative ground textures is
// read only with them.
std::string arguments_for(const std::string& relative)
{
    if (relative.rfind("movies/", 0) == 0)
        return "-HF155 -HM";
    return relative == "terrain/GNDTEXD.SUR" ? "-HF3 -GT" : "-HF3";
}

class DamagedHostData : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { dir = make_temp_dir(); }
    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
    }

    std::string dir;
};

TEST_P(DamagedHostData, EveryDamageEndsCleanlyAndNamesTheFile)
{
    const std::string relative = GetParam();
    const std::string name = lower(fs::path(relative).filename().string());
    uint32_t seed = 1;
    for (const DamageCase& damage : damage_cases) {
        if (built_with_sanitizers() && !damage.sanitized)
            continue;
        const fs::path data = fs::path(dir) / "data";
        std::error_code ignored;
        fs::permissions(data / relative, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(data);
        copy_host_data(data);
        const fs::path file = data / relative;
        ASSERT_TRUE(fs::is_regular_file(file)) << relative;
        if (!damage_file(file, damage.damage, seed++))
            continue;
        int code = -1;
        const std::string output = run_host_program_in(data.string(), arguments_for(relative), &code);
        SCOPED_TRACE(relative + " " + damage.name + "\n" + output);
        EXPECT_TRUE(code == 0 || code == 1) << code;
        EXPECT_FALSE(sanitizer_report(output));
        if (!may_pass_unmentioned(relative, damage.damage)) {
            EXPECT_NE(lower(output).find(name), std::string::npos);
        }
    }
}

std::string test_name(const testing::TestParamInfo<std::string>& info)
{
    std::string name;
    for (const char c : info.param)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(SampleFiles, DamagedHostData, testing::ValuesIn(host_data_files()), test_name);

// Every file the host program reads is in the table.
TEST(DamagedHostData, TheTableHoldsEverySampleFileOutsideTheGamesData)
{
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(host_data_folder())) {
        const std::string relative = fs::relative(entry.path(), host_data_folder()).generic_string();
        if (entry.is_regular_file() && relative.rfind("game/", 0) != 0)
            found.push_back(relative);
    }
    std::vector<std::string> listed = host_data_files();
    std::sort(found.begin(), found.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(found, listed);
}
}  // namespace

namespace {
// Files that claim far more than they hold, or hold far more than their format needs: the program
// names them and goes on without taking memory or time in proportion to the claim.
class CraftedHostData : public testing::Test {
protected:
    void SetUp() override
    {
        dir = make_temp_dir();
        data = fs::path(dir) / "data";
        copy_host_data(data);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string run(int* code) { return run_host_program_in(data.string(), "-HF3", code); }

    std::string dir;
    fs::path data;
};

TEST_F(CraftedHostData, AnAnimationClaimingAHugeFrameIsRefusedBeforeItsSurfaceIsMade)
{
    std::string bytes = read_whole_file(data / "anims/banner.flc");
    bytes[8] = bytes[9] = bytes[10] = bytes[11] = '\xff';  // 65535 x 65535
    std::ofstream(data / "anims/banner.flc", std::ios::binary | std::ios::trunc) << bytes;
    int code = -1;
    const std::string output = run(&code);
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("banner.flc: 65535 x 65535 pixels"), std::string::npos) << output;
}

TEST_F(CraftedHostData, PlacementsLongerThanAnyTileNeedsAreReadOnlyToTheLimit)
{
    // A valid first line, then more lines than a file of 128 x 128 tiles can hold.
    std::string text = "FTS 1\n";
    while (text.size() < 3u * 1024 * 1024)
        text += "1 2 0 0                                                                         \n";
    std::ofstream(data / "terrain/T000000.FTS", std::ios::binary | std::ios::trunc) << text;
    int code = -1;
    const std::string output = run(&code);
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("T000000.FTS: longer than"), std::string::npos) << output;
}

TEST_F(CraftedHostData, AGroundTextureListLongerThanAnyListNeedsIsReadOnlyToTheLimit)
{
    std::string text = read_whole_file(data / "terrain/GNDTEX.FTI");
    text += std::string(1024 * 1024, ' ');
    std::ofstream(data / "terrain/GNDTEX.FTI", std::ios::binary | std::ios::trunc) << text;
    int code = -1;
    const std::string output = run(&code);
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("GNDTEX.FTI: longer than"), std::string::npos) << output;
}
}  // namespace
