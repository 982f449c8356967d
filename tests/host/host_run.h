// Shared by the host program's tests: running the program headless from the sample data, reading
// files, and reading the 24-bit PCX screen grab it writes.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "test_support.h"

// A grab as red, green, blue pixels, rows from the top.
struct HostPicture {
    // Both stay 0 when read_host_picture refuses the bytes, so a test that asserts the size first
    // stops before at() indexes an empty vector.
    int width = 0, height = 0;
    std::vector<std::array<uint8_t, 3>> pixels;
    // No range check: x must lie in 0 to width - 1 and y in 0 to height - 1. In a 640-wide
    // picture, (320, 240) is entry 240 * 640 + 320 = 153920.
    const std::array<uint8_t, 3>& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A file that cannot be opened gives an empty string, which read_host_picture in turn makes a 0 x
// 0 picture.
inline std::string read_whole_file(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // Stream buffer iterators take the bytes as they are; formatted reading with >> would skip
    // whitespace bytes.
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Reads a 24-bit PCX of three planes, as the grab writes it (empty when the bytes are not one).
inline HostPicture read_host_picture(const std::string& bytes)
{
    HostPicture picture;
    // The length is tested first, so that every header index below is inside the 128-byte PCX
    // head: the format mark, 8 bits per sample, three planes.
    if (bytes.size() < 128 || bytes[0] != 10 || bytes[3] != 8 || bytes[65] != 3)
        return picture;
    // Little-endian, low byte first: 0x7F 0x02 is 639. The casts keep bytes above 0x7F from being
    // sign-extended.
    auto word = [&](size_t at) { return static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8); };
    // The head stores the window's corners, both inclusive: 0 to 639 is 640 pixels.
    picture.width = word(8) - word(4) + 1;
    picture.height = word(10) - word(6) + 1;
    // Bytes of one plane in one row, which may include padding beyond the width.
    const size_t line = word(66);
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    size_t at = 128;
    std::vector<uint8_t> row;
    for (int y = 0; y < picture.height; ++y) {
        row.clear();
        // One picture row is its red, green and blue planes one after another, decoded together,
        // so a run may cross from one plane into the next.
        while (row.size() < 3 * line && at < bytes.size()) {
            const uint8_t b = static_cast<uint8_t>(bytes[at++]);
            // The two top bits mark a run and the low six hold its length: 0xC5 0x20 is five bytes
            // of 0x20. A mark that is the very last byte has no value after it and is kept as a
            // plain byte.
            if ((b & 0xC0) == 0xC0 && at < bytes.size())
                row.insert(row.end(), b & 0x3F, static_cast<uint8_t>(bytes[at++]));
            else
                row.push_back(b);
        }
        // Drops what a run wrote past the row's end, and fills with zeros, hence black, the part
        // that data ending early did not supply.
        row.resize(3 * line);
        for (int x = 0; x < picture.width; ++x)
            picture.pixels[static_cast<size_t>(y) * picture.width + x] = {row[x], row[line + x], row[2 * line + x]};
    }
    return picture;
}

// The host program's sample data, as checked in.
inline std::string host_data_folder() { return source_path("data/host"); }

// The sample data files that the host program reads, relative to its data folder.
inline const std::vector<std::string>& host_data_files()
{
    // Each entry becomes one DamagedHostData test, and another test compares the sorted list with
    // the folder, so adding or removing a sample file means changing it here. Entries must still
    // differ once test_name has turned punctuation into underscores.
    static const std::vector<std::string> files = {"COLS.FCD",
                                                   "host.iom",
                                                   "host.wld",
                                                   "anims/banner.flc",
                                                   "fonts/san8.ufn",
                                                   "movies/intro.smk",
                                                   "shapes/beacon.FTI",
                                                   "shapes/beacon.fsd",
                                                   "shapes/crate.FTI",
                                                   "shapes/crate.fsd",
                                                   "shapes/marker_b.FTI",
                                                   "shapes/marker_b.fsd",
                                                   "shapes/marker_g.FTI",
                                                   "shapes/marker_g.fsd",
                                                   "shapes/marker_r.FTI",
                                                   "shapes/marker_r.fsd",
                                                   "shapes/panel.FTI",
                                                   "shapes/panel.fsd",
                                                   "shapes/pyramid.FTI",
                                                   "shapes/pyramid.fsd",
                                                   "shapes/blue.pcx",
                                                   "shapes/bricks.pcx",
                                                   "shapes/crate.pcx",
                                                   "shapes/glow.pcx",
                                                   "shapes/green.pcx",
                                                   "shapes/grey.pcx",
                                                   "shapes/red.pcx",
                                                   "shapes/stripes.pcx",
                                                   "terrain/GNDDIST.SUR",
                                                   "terrain/GNDTEX.FTI",
                                                   "terrain/GNDTEXA.SUR",
                                                   "terrain/GNDTEXB.SUR",
                                                   "terrain/GNDTEXC.SUR",
                                                   "terrain/GNDTEXD.SUR",
                                                   "terrain/T000000.FTC",
                                                   "terrain/T000000.FTD",
                                                   "terrain/T000000.FTS",
                                                   "terrain/T000_01.FTC",
                                                   "terrain/T000_01.FTD",
                                                   "terrain/T_01000.FTC",
                                                   "terrain/T_01000.FTD",
                                                   "terrain/T_01_01.FTC",
                                                   "terrain/T_01_01.FTD",
                                                   "wavs/chime.wav",
                                                   "wavs/hum.wav"};
    return files;
}

// Runs the program headless from a data folder; its output (standard output and error), and the exit
// code through *code (-1 when it did not end by itself).
inline std::string run_host_program_in(const std::string& folder, const std::string& arguments, int* code)
{
    // The program finds its data through the current folder, hence the cd; if that fails, && keeps
    // the program from starting. The folder is quoted, but the arguments are left for the shell to
    // split into separate options.
    const std::string command = "cd '" + folder + "' && " + DROV_BINARY_DIR + "/host/drovhost " + arguments + " 2>&1";
    std::string output;
    *code = -1;
    // When the pipe cannot be opened, the caller gets an empty output and the code -1.
    if (FILE* const pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        // Reads to the end of the output before pclose, so the program is not stopped by a full
        // pipe; lines longer than the buffer arrive in pieces and are joined again.
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        // This is the status of the shell that popen starts. A program that the shell saw killed
        // by a signal comes back as an exit code above 128, which a test accepting only 0 or 1
        // still refuses.
        const int status = ::pclose(pipe);
        *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return output;
}

// Runs the program headless from the sample data folder.
inline std::string run_host_program(const std::string& arguments, int* code)
{
    // Relative paths in the arguments count from the sample folder, so a grab needs a full path to
    // stay out of the checked-in data.
    return run_host_program_in(host_data_folder(), arguments, code);
}
