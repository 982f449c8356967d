// Wave sample reader: mono IMA ADPCM RIFF WAVE files decoded into 16-bit PCM in memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/audio/audio.h"

struct fileio_path;

// A decoded sample: its PCM format, the samples and their length in bytes. After a successful read
// the caller owns data, a size-prefixed block (block_free_sized).
struct DecodedWave {
    PCMWAVEFORMAT format;
    int16_t* data;
    uint32_t length;
};

// The fixed header the reader requires: RIFF, WAVE, a 20-byte fmt chunk, a 4-byte fact chunk, data.
constexpr size_t WAVE_HEADER_SIZE = 60;

// Reads the file name under path into out, decoded to bits-wide samples (only 16 is accepted).
// 1 on success; 0 on any failure, with out cleared.
int read_adpcm_wave(const fileio_path* path, const char* name, DecodedWave* out, int bits);
// The same for a whole file held in memory.
int read_adpcm_wave_memory(const uint8_t* bytes, size_t size, DecodedWave* out, int bits);

// Decodes one block of n samples. The source must hold the block header and the n - 1 codes:
// 4 + n / 2 bytes.
void adpcm_decode_block(const uint8_t* source, int16_t* destination, int n);
// Bytes of source that adpcm_decode_block reads for n samples.
size_t adpcm_block_bytes_read(uint32_t n);
