// Wave sample reader: decoding against an independent IMA ADPCM decoder, header checks, edge blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/fileio.h"
#include "engine/base/memory.h"
#include "engine/sound/wave.h"
#include "engine/files/fileio_fixture.h"
#include "engine/sound/wave_fixture.h"

namespace {
// An IMA ADPCM decoder for the WAVE form written from the published algorithm: blocks at the header's
// block alignment, the step index from the header's index byte, and the difference summed from
// shifted steps. The two ways in which the game's decoder is meant to differ can be switched on.
struct ReferenceOptions {
    // Code 7 at step 7 shows the gap: the shifted terms 0 + 7 + 3 + 1 give 11, while the product
    // (7 * 15) >> 3 gives 13, because the shifts drop their fractions one by one and the product
    // drops one at the end.
    bool product_difference = false;  // (step * (2m + 1)) >> 3 instead of the sum of shifts
    // With index byte 5 and reserved byte 1 the word is 0x0105, or 261, which the clamp turns into
    // 88; the byte alone would start at index 5.
    bool index_word = false;          // index byte and reserved byte read as one signed 16-bit value
};

// Precondition: the file has the fixed 60-byte header and enough blocks for its sample total,
// since the bytes are indexed without a size check. The total at offset 48 decides when decoding
// stops; the data length is not consulted.
std::vector<int16_t> reference_decode(const std::vector<uint8_t>& file, ReferenceOptions options)
{
    static const int steps[89] = {
        7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
        31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
        130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
        544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
        2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
        9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
    // Indexed by the whole four-bit code, so the second half repeats the first: the sign bit has
    // no influence on how the step index moves.
    static const int adjust[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
    // Header and block fields are little-endian, and putting them together byte by byte avoids
    // unaligned reads. The shift binds tighter than the bitwise or, so no brackets are needed.
    auto u16 = [&](size_t at) { return static_cast<unsigned>(file[at] | file[at + 1] << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    const size_t block_align = u16(32);
    const unsigned per_block = u16(38);
    const unsigned total = u32(48);
    std::vector<int16_t> out;
    // The last block may be a partial one. With 5 samples per block and a total of 6, the second
    // pass pushes its header sample and the inner loop then stops at once.
    for (size_t block = 60; out.size() < total; block += block_align) {
        int predictor = static_cast<int16_t>(u16(block));
        // The cast to int16_t makes a word such as 0xFF0A negative (-246), so the clamp below
        // starts it at 0; the byte alone would give 10.
        int index = options.index_word ? static_cast<int16_t>(u16(block + 2)) : file[block + 2];
        index = std::clamp(index, 0, 88);
        // The header's predictor is itself the first output sample, which is why the codes are
        // counted from i = 1 and a block of 5 samples carries 4 codes.
        out.push_back(static_cast<int16_t>(predictor));
        for (unsigned i = 1; i < per_block && out.size() < total; ++i) {
            // Two codes share a byte, low half first: i = 1 takes the low half of byte 4, i = 2
            // its high half, and i = 3 the low half of byte 5.
            const uint8_t byte = file[block + 4 + (i - 1) / 2];
            const int code = (i - 1) % 2 ? byte >> 4 : byte & 15;
            const int step = steps[index];
            // This term is added even for code 0, so a zero code still moves the predictor once
            // the step is 8 or more. The product form replaces it, having the same eighth in its +
            // 1.
            int difference = step >> 3;
            if (options.product_difference) {
                difference = (step * (2 * (code & 7) + 1)) >> 3;
            } else {
                if (code & 4)
                    difference += step;
                if (code & 2)
                    difference += step >> 1;
                if (code & 1)
                    difference += step >> 2;
            }
            // The sum is formed in int before it is clamped. Code 7 at step 32767 adds 61438, so
            // 32000 becomes 93438 and is held at 32767 instead of wrapping round.
            predictor = std::clamp(code & 8 ? predictor - difference : predictor + difference, -32768, 32767);
            out.push_back(static_cast<int16_t>(predictor));
            // The index moves after the step has been used, so a code affects the step size of the
            // next sample and not of its own.
            index = std::clamp(index + adjust[code], 0, 88);
        }
    }
    return out;
}

constexpr ReferenceOptions game_form{true, true};

std::vector<int16_t> samples_of(const DecodedWave& wave)
{
    // The length counts bytes, hence the division by two. The samples are copied, so the caller
    // may free the wave's buffer afterwards.
    return std::vector<int16_t>(wave.data, wave.data + wave.length / 2);
}

std::vector<int16_t> decode(const std::vector<uint8_t>& file)
{
    // EXPECT is used here because a function that returns a value cannot use gtest's ASSERT
    // macros. The samples are copied out before the buffer goes back to block_free_sized.
    DecodedWave wave{};
    EXPECT_EQ(read_adpcm_wave_memory(file.data(), file.size(), &wave, 16), 1);
    std::vector<int16_t> out = samples_of(wave);
    block_free_sized(wave.data);
    return out;
}

// The decoded samples of a file as sox decodes it (16-bit signed raw), the fact count at most.
std::vector<int16_t> sox_decode(const std::filesystem::path& wav, const std::filesystem::path& raw, size_t count)
{
    EXPECT_TRUE(run_sox(wav.string() + " -t raw -e signed-integer -b 16 -L " + raw.string()));
    const std::vector<uint8_t> bytes = read_bytes(raw);
    // Taking the smaller count drops samples beyond the fact count. If sox delivers fewer, the
    // vector is shorter and the caller's comparison fails on its size.
    std::vector<int16_t> out(std::min(count, bytes.size() / 2));
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

class WaveReader : public FileLayer {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the root defined next points at the temporary
        // folder. The path hangs under that root, so the tests can open files in the folder by
        // their bare names.
        FileLayer::SetUp();
        root = fileio_define_root(windows_folder(temp).c_str(), nullptr);
        path = fileio_define_path("", root);
        ASSERT_NE(path, nullptr);
    }
    // Makes a sox fixture: a mono IMA ADPCM file from the synth effect's arguments.
    std::filesystem::path sox_fixture(const std::string& name, const std::string& synth, const char* rate = "22050")
    {
        const std::filesystem::path wav = temp / name;
        EXPECT_TRUE(run_sox(std::string("-n -r ") + rate + " -c 1 -e ima-adpcm " + wav.string() + " synth " + synth));
        return wav;
    }

    fileio_root* root = nullptr;
    fileio_path* path = nullptr;
};

// Real files made by sox: the reader decodes them as the published algorithm with the two stated
// changes does; the test's decoder in its published form agrees with sox's own decoder, which shows
// that it is an independent reference; and the game's form really differs from it on these files.
TEST_F(WaveReader, SoxFilesDecodeAsTheReferenceWithTheStatedDifferences)
{
    if (!have_program("sox"))
        GTEST_SKIP() << "sox is not installed";
    const struct {
        const char* name;
        const char* synth;
        const char* rate;
    } cases[] = {
        {"sine.wav", "0.3 sine 440 vol 0.5", "22050"},
        {"square.wav", "0.2 square 150", "11025"},  // full-scale edges drive the predictor to its limits
        {"noise.wav", "0.25 whitenoise", "44100"},
        {"short.wav", "0.001 sine 1000", "22050"},  // fewer samples than one block
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path wav = sox_fixture(c.name, c.synth, c.rate);
        const std::vector<uint8_t> file = read_bytes(wav);
        // This has to be fatal: reference_decode below reads the header at fixed offsets and would
        // run past the end of a shorter file.
        ASSERT_GE(file.size(), WAVE_HEADER_SIZE);

        DecodedWave wave{};
        ASSERT_EQ(read_adpcm_wave(path, c.name, &wave, 16), 1);
        const std::vector<int16_t> ours = samples_of(wave);
        EXPECT_EQ(wave.format.wf.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(wave.format.wf.nChannels, 1);
        EXPECT_EQ(wave.format.wf.nSamplesPerSec, static_cast<DWORD>(std::atoi(c.rate)));
        // One channel of two-byte samples gives twice the sample rate, for example 44100 bytes per
        // second at 22050 Hz.
        EXPECT_EQ(wave.format.wf.nAvgBytesPerSec, static_cast<DWORD>(std::atoi(c.rate) * 2));
        EXPECT_EQ(wave.format.wf.nBlockAlign, 2);
        EXPECT_EQ(wave.format.wBitsPerSample, 16);
        block_free_sized(wave.data);

        // Two comparisons work together: the reader against the reference with both changes on,
        // then the same reference with both off against sox. The second guards against an error
        // that the reader and the reference might share.
        EXPECT_EQ(ours, reference_decode(file, game_form));
        const std::vector<int16_t> published = reference_decode(file, {});
        EXPECT_EQ(published, sox_decode(wav, temp / "out.raw", published.size()));
        // The 0.001 second file has only about 22 samples at 22050 Hz, too few to rely on the two
        // forms drifting apart, so the inequality is asked of the longer files.
        if (ours.size() > 100) {
            EXPECT_NE(ours, published);
        }
    }
}

// Another decoder that uses the product form (FFmpeg's) gives the same samples.
TEST_F(WaveReader, FfmpegAgreesOnASoxFile)
{
    if (!have_program("sox") || !have_program("ffmpeg"))
        GTEST_SKIP() << "sox or ffmpeg is not installed";
    const std::filesystem::path wav = sox_fixture("tone.wav", "0.2 sine 300:3000 vol 0.8");
    const std::filesystem::path raw = temp / "ffmpeg.raw";
    ASSERT_EQ(std::system(("ffmpeg -v quiet -y -i " + wav.string() + " -f s16le " + raw.string()).c_str()), 0);
    const std::vector<uint8_t> bytes = read_bytes(raw);
    const std::vector<int16_t> ours = decode(read_bytes(wav));
    // The other decoder may return more samples than the fact count, for instance by decoding the
    // last block in full, but not fewer. The check also keeps the memcpy below within the bytes
    // that were read.
    ASSERT_GE(bytes.size() / 2, ours.size());
    std::vector<int16_t> theirs(ours.size());
    std::memcpy(theirs.data(), bytes.data(), theirs.size() * 2);
    EXPECT_EQ(ours, theirs);
}

TEST_F(WaveReader, FileNamesAreFoundWithoutRegardToCase)
{
    const std::vector<uint8_t> file = make_wave({.total = 3}, adpcm_block(100, 0, {1, 2, 0, 0}));
    write_bytes(temp / "boom.wav", file);
    DecodedWave wave{};
    ASSERT_EQ(read_adpcm_wave(path, "BOOM.WAV", &wave, 16), 1);
    EXPECT_EQ(samples_of(wave), reference_decode(file, game_form));
    block_free_sized(wave.data);
    // The reader must have closed the file by the time it returns; a count above zero would mean a
    // leaked handle.
    EXPECT_EQ(fileio_open_file_count(), 0);
}

// Hand-made blocks for the stated edge cases; samples per block 5 unless the case says otherwise.
TEST(WaveDecode, EdgeCases)
{
    // The numbers in braces are four-bit codes, not bytes. In the row with index word 0x0105,
    // index 88 has step 32767 and code 1 gives (32767 * 3) >> 3 = 12287. In the row with 0xFF0A,
    // index 0 has step 7 and gives 21 >> 3 = 2.
    const struct {
        const char* what;
        WaveShape shape;
        std::vector<uint8_t> blocks;
        std::vector<int16_t> expected;
    } cases[] = {
        {"magnitude 7 at step 7 adds 13, not 11", {.total = 2}, adpcm_block(0, 0, {7, 0, 0, 0}), {0, 13}},
        {"sign bit subtracts", {.total = 2}, adpcm_block(0, 0, {15, 0, 0, 0}), {0, -13}},
        {"index word above 88 starts at 88", {.total = 2}, adpcm_block(0, 0x0105, {1, 0, 0, 0}), {0, 12287}},
        {"negative index word starts at 0", {.total = 2}, adpcm_block(0, 0xFF0A, {1, 0, 0, 0}), {0, 2}},
        {"held at 32767, index stays at 88",
         {.total = 4},
         adpcm_block(32000, 88, {7, 7, 8, 0}),
         {32000, 32767, 32767, 32767 - (32767 >> 3)}},
        {"held at -32768", {.total = 3}, adpcm_block(-32000, 88, {15, 15, 0, 0}), {-32000, -32768, -32768}},
        {"index falls to 0 and stays", {.total = 5}, adpcm_block(0, 0, {0, 0, 1, 1}), {0, 0, 0, 2, 4}},
        {"exact multiple: only full blocks",
         {.total = 10},
         [] {
             // Code 0 at step 7 adds 7 >> 3 = 0, so each block repeats its header sample five
             // times. Any change of value in the output therefore marks a block boundary.
             std::vector<uint8_t> b = adpcm_block(1, 0, {0, 0, 0, 0});
             const std::vector<uint8_t> second = adpcm_block(2, 0, {0, 0, 0, 0});
             b.insert(b.end(), second.begin(), second.end());
             return b;
         }(),
         {1, 1, 1, 1, 1, 2, 2, 2, 2, 2}},
        {"remainder 1: the last block gives its header sample",
         {.total = 6},
         [] {
             // A total of 6 is one full block of 5 and a remainder of 1. That remainder needs no
             // code bytes, so the last block is its header alone.
             std::vector<uint8_t> b = adpcm_block(1, 0, {0, 0, 0, 0});
             const std::vector<uint8_t> last = adpcm_block(1234, 0, {});
             b.insert(b.end(), last.begin(), last.end());
             return b;
         }(),
         {1, 1, 1, 1, 1, 1234}},
        {"lower-case tags",
         {.riff = "riff", .wavefmt = "wavefmtX", .fact = "FACT", .total = 2, .data = "dAtA"},
         adpcm_block(5, 0, {1, 0, 0, 0}),
         {5, 7}},
        {"format tag ignored", {.format_tag = 1, .total = 1}, adpcm_block(-7, 0, {}), {-7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> file = make_wave(c.shape, c.blocks);
        // The hand-worked values and the reference are checked separately, so a mistake in either
        // one shows up as a disagreement.
        EXPECT_EQ(decode(file), c.expected);
        EXPECT_EQ(decode(file), reference_decode(file, game_form));
    }
}

// The reference decoder gives other values where the stated differences apply.
TEST(WaveDecode, DiffersFromTheReferenceOnlyWhereStated)
{
    const std::vector<uint8_t> magnitude = make_wave({.total = 2}, adpcm_block(0, 0, {7, 0, 0, 0}));
    EXPECT_EQ(reference_decode(magnitude, {})[1], 11);
    EXPECT_EQ(reference_decode(magnitude, {.product_difference = true})[1], 13);
    const std::vector<uint8_t> reserved = make_wave({.total = 2}, adpcm_block(0, 0x0105, {1, 0, 0, 0}));
    // Index byte 5 selects step 12, and code 1 gives 36 >> 3 = 4. The reader takes the whole word,
    // starts at 88 and gets 12287, which isolates the index change from the product change.
    EXPECT_EQ(reference_decode(reserved, {.product_difference = true})[1], (12 * 3) >> 3);  // index 5
    EXPECT_EQ(decode(reserved)[1], 12287);
}

TEST(WaveDecode, BlockDecoderAlone)
{
    const std::vector<uint8_t> block = adpcm_block(10, 0, {4});
    // The -1 values are sentinels. A count of 0 must leave even the header sample unwritten, and a
    // count of 2 must write the header sample and one code's sample without touching the third
    // element.
    int16_t out[3] = {-1, -1, -1};
    adpcm_decode_block(block.data(), out, 0);
    EXPECT_EQ(out[0], -1);
    adpcm_decode_block(block.data(), out, 2);
    EXPECT_EQ(out[0], 10);
    // Code 4 has the odd multiplier 2 * 4 + 1 = 9, so the sample rises by 63 >> 3 = 7, from 10 to
    // 17.
    EXPECT_EQ(out[1], 10 + ((7 * 9) >> 3));
    EXPECT_EQ(out[2], -1);
}

TEST(WaveDecode, RefusedFiles)
{
    const std::vector<uint8_t> one_block = adpcm_block(0, 0, {1, 2, 3, 4});
    // One block holds exactly 5 samples, so in the rows that pair it with a total of 5 the length
    // is right and the refusal must come from the other field the row sets.
    const struct {
        const char* what;
        WaveShape shape;
        std::vector<uint8_t> blocks;
        int bits = 16;
    } cases[] = {
        {"stereo", {.channels = 2, .total = 5}, one_block},
        {"8 bits per sample", {.bits = 8, .total = 5}, one_block},
        {"16 bits per sample", {.bits = 16, .total = 5}, one_block},
        {"fmt length 16", {.fmt_length = 16, .total = 5}, one_block},
        {"fact length 8", {.fact_length = 8, .total = 5}, one_block},
        {"not RIFF", {.riff = "RIFX", .total = 5}, one_block},
        {"not WAVE", {.wavefmt = "AVI fmt ", .total = 5}, one_block},
        {"data before fact", {.total = 5, .fact_after_data = true}, one_block},
        {"8-bit output asked for", {.total = 5}, one_block, 8},
        {"data shorter than its blocks", {.total = 10}, one_block},
        {"partial block cut short",
         {.total = 9},
         [&] {
             // The total of 9 leaves 4 samples for the second block: a header of 4 bytes and three
             // codes, which take 2 bytes. Only 5 of those 6 bytes are supplied.
             std::vector<uint8_t> b = one_block;
             b.insert(b.end(), {0, 0, 0, 0, 0x11});  // a 4-sample block needs one more byte
             return b;
         }()},
        {"samples per block 0", {.samples_per_block = 0, .total = 5}, one_block},
        {"data length beyond the file", {.total = 5, .data_length = 1000}, one_block},
        {"no data at all", {.total = 5}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> file = make_wave(c.shape, c.blocks);
        DecodedWave wave{};
        // A non-zero length beforehand makes the later check meaningful: a refusal has to clear
        // the output, not just leave it alone.
        wave.length = 99;
        EXPECT_EQ(read_adpcm_wave_memory(file.data(), file.size(), &wave, c.bits), 0);
        EXPECT_EQ(wave.data, nullptr);
        EXPECT_EQ(wave.length, 0u);
        EXPECT_EQ(wave.format.wf.nSamplesPerSec, 0u);
    }
}

TEST(WaveDecode, EmptySampleAndTruncatedHeader)
{
    DecodedWave wave{};
    // Zero samples per block is accepted here because there is nothing to decode; the same value
    // with a total of 5 is refused above. Success then comes with a null buffer and length 0.
    const std::vector<uint8_t> empty = make_wave({.samples_per_block = 0, .total = 0}, {});
    EXPECT_EQ(read_adpcm_wave_memory(empty.data(), empty.size(), &wave, 16), 1);
    EXPECT_EQ(wave.data, nullptr);
    EXPECT_EQ(wave.length, 0u);
    EXPECT_EQ(read_adpcm_wave_memory(empty.data(), WAVE_HEADER_SIZE - 1, &wave, 16), 0);
    EXPECT_EQ(read_adpcm_wave_memory(empty.data(), empty.size(), nullptr, 16), 0);
}

TEST_F(WaveReader, FileFailures)
{
    if (!have_program("sox"))
        GTEST_SKIP() << "sox is not installed";
    ASSERT_TRUE(
        run_sox("-n -r 22050 -c 1 -b 16 -e signed-integer " + (temp / "pcm.wav").string() + " synth 0.1 sine 440"));
    ASSERT_TRUE(run_sox("-n -r 22050 -c 2 -e ima-adpcm " + (temp / "stereo.wav").string() + " synth 0.1 sine 440"));
    std::vector<uint8_t> truncated = read_bytes(sox_fixture("cut.wav", "0.1 sine 440"));
    // Only the end of the file is cut, so the header stays intact and still announces the full
    // data length. The refusal must come from comparing that length with what is there.
    truncated.resize(truncated.size() - 10);
    write_bytes(temp / "cut.wav", truncated);

    DecodedWave wave{};
    for (const char* name : {"pcm.wav", "stereo.wav", "cut.wav", "missing.wav"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read_adpcm_wave(path, name, &wave, 16), 0);
        EXPECT_EQ(wave.data, nullptr);
    }
    EXPECT_EQ(read_adpcm_wave(nullptr, "pcm.wav", &wave, 16), 0);
    EXPECT_EQ(read_adpcm_wave(path, nullptr, &wave, 16), 0);
    EXPECT_EQ(read_adpcm_wave(path, "pcm.wav", nullptr, 16), 0);
    // This covers the refusals above together: a return path that forgot to close its file would
    // leave the count above zero.
    EXPECT_EQ(fileio_open_file_count(), 0);
}
}  // namespace
