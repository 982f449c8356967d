// Fuzz target: the wave sample reader on arbitrary bytes; every decoded sample must lie in the buffer.
#include <cstddef>
#include <cstdint>

#include "engine/base/memory.h"
#include "engine/sound/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setup_memory();
    DecodedWave wave{};
    if (read_adpcm_wave_memory(data, size, &wave, 16)) {
        int sum = 0;
        for (uint32_t i = 0; i < wave.length / 2; ++i)
            sum += wave.data[i];
        block_free_sized(wave.data);
        return sum == 0x7FFFFFFF;
    }
    return 0;
}
