// The flight's result record: the 180 bytes the mission controller fills after a flight and a saved campaign keeps.
#include "game/utils/simresult.h"

uint8_t sim_result[SIM_RESULT_SIZE] = {};

int16_t sim_result_read_i16(size_t offset)
{
    return static_cast<int16_t>(sim_result[offset] | sim_result[offset + 1] << 8);
}

int32_t sim_result_read_i32(size_t offset)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(sim_result[offset + i]) << (8 * i);
    return static_cast<int32_t>(value);
}

void sim_result_write_i16(size_t offset, int16_t value)
{
    const auto bits = static_cast<uint16_t>(value);
    sim_result[offset] = static_cast<uint8_t>(bits & 0xFF);
    sim_result[offset + 1] = static_cast<uint8_t>(bits >> 8);
}

void sim_result_write_i32(size_t offset, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i)
        sim_result[offset + i] = static_cast<uint8_t>((bits >> (8 * i)) & 0xFF);
}
