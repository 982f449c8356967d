// Shared fixtures of the sample tests: IMA ADPCM wave files built byte by byte, and sox-made files.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_support.h"

// The fields of the fixed 60-byte header, each settable to make damaged files.
struct WaveShape {
    std::string riff = "RIFF";
    std::string wavefmt = "WAVEfmt ";
    uint32_t fmt_length = 20;
    uint16_t format_tag = 0x11;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t block_align = 0;  // 0: the stride of the samples per block
    uint16_t bits = 4;
    uint16_t samples_per_block = 5;
    std::string fact = "fact";
    uint32_t fact_length = 4;
    uint32_t total = 0;
    std::string data = "data";
    int64_t data_length = -1;  // -1: the size of the blocks
    bool fact_after_data = false;
};

inline void put_le(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void put_tag(std::vector<uint8_t>& out, const std::string& tag)
{
    out.insert(out.end(), tag.begin(), tag.end());
}

// One block: header sample, the 16-bit index word, then the codes two to a byte, low nibble first.
inline std::vector<uint8_t> adpcm_block(int16_t first, uint16_t index_word, const std::vector<int>& codes)
{
    std::vector<uint8_t> out;
    put_le(out, static_cast<uint16_t>(first), 2);
    put_le(out, index_word, 2);
    for (size_t i = 0; i < codes.size(); i += 2)
        out.push_back(static_cast<uint8_t>((codes[i] & 15) | (i + 1 < codes.size() ? (codes[i + 1] & 15) << 4 : 0)));
    return out;
}

inline std::vector<uint8_t> make_wave(const WaveShape& shape, const std::vector<uint8_t>& blocks)
{
    std::vector<uint8_t> out;
    put_tag(out, shape.riff);
    put_le(out, static_cast<uint32_t>(52 + blocks.size()), 4);
    put_tag(out, shape.wavefmt);
    put_le(out, shape.fmt_length, 4);
    put_le(out, shape.format_tag, 2);
    put_le(out, shape.channels, 2);
    put_le(out, shape.rate, 4);
    put_le(out, shape.rate / 2, 4);
    put_le(out, shape.block_align ? shape.block_align : ((shape.samples_per_block - 1) >> 1) + 4, 2);
    put_le(out, shape.bits, 2);
    put_le(out, 2, 2);
    put_le(out, shape.samples_per_block, 2);
    std::vector<uint8_t> fact;
    put_tag(fact, shape.fact);
    put_le(fact, shape.fact_length, 4);
    put_le(fact, shape.total, 4);
    std::vector<uint8_t> data;
    put_tag(data, shape.data);
    put_le(data,
           shape.data_length < 0 ? static_cast<uint32_t>(blocks.size()) : static_cast<uint32_t>(shape.data_length), 4);
    if (shape.fact_after_data) {
        out.insert(out.end(), data.begin(), data.end());
        out.insert(out.end(), fact.begin(), fact.end());
    } else {
        out.insert(out.end(), fact.begin(), fact.end());
        out.insert(out.end(), data.begin(), data.end());
    }
    out.insert(out.end(), blocks.begin(), blocks.end());
    return out;
}

inline std::vector<uint8_t> read_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs sox with the arguments; true when it succeeded.
inline bool run_sox(const std::string& arguments)
{
    return std::system(("sox " + arguments + " 2>/dev/null").c_str()) == 0;
}
