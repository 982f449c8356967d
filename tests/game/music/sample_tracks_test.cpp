// The sample front-end tracks: tools/make_midi.py still writes the checked-in bytes, and every
// track of the formats without a bank manager is there as a standard MIDI file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {
const char* const TRACK_FOLDER = "data/game/gui_data/sound/midi";

// Binary mode keeps each byte as it is. A file that cannot be opened gives an empty string, which
// the callers' checks then report.
std::string read_track_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A set, because a directory is listed in no fixed order.
std::set<std::string> names_in(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(SampleTracks, RegeneratingGivesTheCheckedInBytes)
{
    const fs::path out = make_temp_dir();
    const std::string command = "/usr/bin/python3 '" + source_path("tools/make_midi.py") + "' '" + out.string() + "'";
    // Fatal, since without the script's output there is nothing to compare.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const fs::path checked_in = source_path(TRACK_FOLDER);
    // Comparing the names both ways also catches a checked-in track that the script no longer
    // writes, which the loop over the new files would miss.
    EXPECT_EQ(names_in(out), names_in(checked_in));
    for (const std::string& name : names_in(out))
        EXPECT_EQ(read_track_file(out / name), read_track_file(checked_in / name)) << name;
    fs::remove_all(out);
}

TEST(SampleTracks, EveryTrackOfTheFmSynthesiserAndGeneralMidiFormatsIsAMidiFile)
{
    for (const char* const track : {"gui1", "gui2", "gui3"}) {
        for (const char* const format : {"_fm", "_g_x", "_gm"}) {
            const std::string name = std::string(track) + format + ".mid";
            const std::string bytes = read_track_file(fs::path(source_path(TRACK_FOLDER)) / name);
            // The header chunk alone takes 14 bytes: a four-letter tag, a four-byte length and six
            // bytes of data.
            ASSERT_GT(bytes.size(), 14u) << name;
            // The length of 8 is given because the text holds zero bytes; without it the string
            // would end after "MThd".
            EXPECT_EQ(bytes.substr(0, 8), std::string("MThd\0\0\0\6", 8)) << name;
            EXPECT_NE(bytes.find("MTrk"), std::string::npos) << name;
        }
    }
}
}  // namespace
