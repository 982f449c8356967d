// Wave sample reader: mono IMA ADPCM RIFF WAVE files decoded into 16-bit PCM in memory.
//
// The difference of each code is (step * (2m + 1)) >> 3, a product rather than the reference
// decoder's sum of shifted steps, and the header's index byte and reserved byte are read together as
// one signed 16-bit index: both are what the game's samples were made to decode with.
#include "engine/sound/wave.h"

#include "engine/files/fileio.h"
#include "engine/base/memory.h"
#include "engine/files/stream.h"

namespace {
constexpr int16_t step_table[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int index_adjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// What the header tells the decoder.
struct WaveHeader {
    uint32_t samples_per_second;
    uint16_t channels;
    uint32_t samples_per_block;
    uint32_t total_samples;
    uint32_t data_length;
};

uint16_t read_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t read_u32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

char lower(uint8_t c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

// Compares the tag's characters without regard to case.
bool tag_is(const uint8_t* p, const char* tag)
{
    for (size_t i = 0; tag[i]; ++i)
        if (lower(p[i]) != lower(static_cast<uint8_t>(tag[i])))
            return false;
    return true;
}

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// Checks the tags, chunk lengths, channel count and sample widths; byte 15 (the blank of "fmt ") is
// not looked at.
bool parse_header(const uint8_t* h, int bits, WaveHeader* out)
{
    if (!tag_is(h, "RIFF") || !tag_is(h + 8, "WAVEfmt") || read_u32(h + 16) != 20 || read_u16(h + 22) != 1 ||
        read_u16(h + 34) != 4 || bits != 16 || !tag_is(h + 40, "fact") || read_u32(h + 44) != 4 ||
        !tag_is(h + 52, "data"))
        return false;
    out->channels = read_u16(h + 22);
    out->samples_per_second = read_u32(h + 24);
    out->samples_per_block = read_u16(h + 38);
    out->total_samples = read_u32(h + 48);
    out->data_length = read_u32(h + 56);
    return true;
}

// Bytes between the starts of two blocks of b samples.
uint64_t block_stride(uint32_t b) { return ((b - 1) >> 1) + 4; }

// The blocks' demands on the data: a samples-per-block of 0 decodes nothing sensible and would
// divide by zero, and blocks that reach past the data would read past its buffer; both refuse.
bool data_covers_blocks(const WaveHeader& header)
{
    const uint32_t b = header.samples_per_block;
    if (b == 0)
        return header.total_samples == 0;
    const uint64_t full = header.total_samples / b;
    const uint32_t remainder = header.total_samples - static_cast<uint32_t>(full) * b;
    uint64_t needed = 0;
    if (remainder != 0)
        needed = full * block_stride(b) + adpcm_block_bytes_read(remainder);
    else if (full != 0)
        needed = (full - 1) * block_stride(b) + adpcm_block_bytes_read(b);
    return needed <= header.data_length;
}

void decode_blocks(const WaveHeader& header, const uint8_t* source, int16_t* destination)
{
    const uint32_t b = header.samples_per_block;
    if (b == 0)
        return;
    const uint32_t full = header.total_samples / b;
    const uint32_t remainder = header.total_samples - full * b;
    for (uint32_t block = 0; block < full; ++block) {
        adpcm_decode_block(source, destination, static_cast<int>(b));
        source += block_stride(b);
        destination += b;
    }
    if (remainder != 0)
        adpcm_decode_block(source, destination, static_cast<int>(remainder));
}

// Fills out from the header and the compressed data (data_length bytes); 1 on success.
int decode_into(const WaveHeader& header, const uint8_t* data, DecodedWave* out, int bits)
{
    if (!data_covers_blocks(header))
        return 0;
    const size_t length = static_cast<size_t>(header.total_samples) * 2;
    int16_t* samples = nullptr;
    if (length != 0) {
        samples = static_cast<int16_t*>(block_alloc_sized(length));
        if (!samples)
            return 0;
        decode_blocks(header, data, samples);
    }
    out->format.wf.wFormatTag = WAVE_FORMAT_PCM;
    out->format.wf.nChannels = header.channels;
    out->format.wf.nSamplesPerSec = header.samples_per_second;
    out->format.wf.nAvgBytesPerSec = static_cast<DWORD>(static_cast<uint64_t>(bits) * header.samples_per_second / 8);
    out->format.wf.nBlockAlign = 2;
    out->format.wBitsPerSample = static_cast<WORD>(bits);
    out->data = samples;
    out->length = static_cast<uint32_t>(length);
    return 1;
}

int read_open_file(fileio_file* file, DecodedWave* out, int bits)
{
    uint8_t header_bytes[WAVE_HEADER_SIZE];
    WaveHeader header{};
    if (!sfread(file, header_bytes, sizeof header_bytes, 1) || !parse_header(header_bytes, bits, &header))
        return 0;
    // A data length beyond the end of the file cannot be read; refuse it before allocating.
    const int64_t left = sfbytes_left(file);
    if (left >= 0 && static_cast<uint64_t>(header.data_length) > static_cast<uint64_t>(left))
        return 0;
    uint8_t* data = nullptr;
    if (header.data_length != 0) {
        data = static_cast<uint8_t*>(block_alloc_sized(header.data_length));
        if (!data || !sfread(file, data, header.data_length, 1)) {
            block_free_sized(data);
            return 0;
        }
    }
    const int result = decode_into(header, data, out, bits);
    block_free_sized(data);
    return result;
}
}  // namespace

size_t adpcm_block_bytes_read(uint32_t n) { return n == 0 ? 0 : 4 + n / 2; }

void adpcm_decode_block(const uint8_t* source, int16_t* destination, int n)
{
    if (n <= 0)
        return;
    int predictor = static_cast<int16_t>(read_u16(source));
    int index = clamp(static_cast<int16_t>(read_u16(source + 2)), 0, 88);
    destination[0] = static_cast<int16_t>(predictor);
    const uint8_t* codes = source + 4;
    for (int i = 1; i < n; ++i) {
        const int k = i - 1;
        const int code = (k & 1) ? codes[k >> 1] >> 4 : codes[k >> 1] & 0x0F;
        const int magnitude = code & 7;
        const int difference = (step_table[index] * (2 * magnitude + 1)) >> 3;
        predictor = clamp((code & 8) ? predictor - difference : predictor + difference, -32768, 32767);
        destination[i] = static_cast<int16_t>(predictor);
        index = clamp(index + index_adjust[magnitude], 0, 88);
    }
}

int read_adpcm_wave(const fileio_path* path, const char* name, DecodedWave* out, int bits)
{
    if (!out)
        return 0;
    *out = DecodedWave{};
    if (!path || !name)
        return 0;
    fileio_file* const file = sfopen(path, name, "r");
    if (!file)
        return 0;
    const int result = read_open_file(file, out, bits);
    sfclose(file);
    return result;
}

int read_adpcm_wave_memory(const uint8_t* bytes, size_t size, DecodedWave* out, int bits)
{
    if (!out)
        return 0;
    *out = DecodedWave{};
    WaveHeader header{};
    if (!bytes || size < WAVE_HEADER_SIZE || !parse_header(bytes, bits, &header))
        return 0;
    if (header.data_length > size - WAVE_HEADER_SIZE)
        return 0;
    return decode_into(header, bytes + WAVE_HEADER_SIZE, out, bits);
}
