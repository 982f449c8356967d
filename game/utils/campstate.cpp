// The campaign state block: the one little-endian record of a campaign, its field offsets and byte access.
#include "game/utils/campstate.h"

#include <cstring>

// Fields live as raw bytes, not struct members, so they can sit at odd offsets such as 11811 and
// keep one byte order on every host. No accessor checks its offset: the caller must keep offset
// plus width inside the block.
uint8_t campaign_state[CAMPAIGN_STATE_SIZE] = {};
int32_t cheat_switch_word = 0;
int16_t campaign_spare_word = 0;

uint8_t campaign_read_u8(size_t offset) { return campaign_state[offset]; }

int16_t campaign_read_i16(size_t offset)
{
    // The cast restores the sign: bytes FF FF combine to 65535 and come back as -1.
    return static_cast<int16_t>(campaign_state[offset] | campaign_state[offset + 1] << 8);
}

uint16_t campaign_read_u16(size_t offset)
{
    return static_cast<uint16_t>(campaign_state[offset] | campaign_state[offset + 1] << 8);
}

int32_t campaign_read_i32(size_t offset)
{
    // Unsigned, so a top byte of 0x80 or more never shifts into a sign bit.
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(campaign_state[offset + i]) << (8 * i);
    return static_cast<int32_t>(value);
}

void campaign_write_u8(size_t offset, uint8_t value) { campaign_state[offset] = value; }

void campaign_write_i16(size_t offset, int16_t value)
{
    const auto bits = static_cast<uint16_t>(value);
    campaign_state[offset] = static_cast<uint8_t>(bits & 0xFF);
    campaign_state[offset + 1] = static_cast<uint8_t>(bits >> 8);
}

// The bits survive the signed detour: 40000 passes as -25536 and is stored as 0x9C40.
void campaign_write_u16(size_t offset, uint16_t value) { campaign_write_i16(offset, static_cast<int16_t>(value)); }

void campaign_write_i32(size_t offset, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i)
        campaign_state[offset + i] = static_cast<uint8_t>((bits >> (8 * i)) & 0xFF);
}

void campaign_write_text(size_t offset, size_t size, const char* text)
{
    // Clearing first supplies the closing NUL and wipes a longer earlier text; a null text leaves
    // the field empty.
    std::memset(campaign_state + offset, 0, size);
    if (!text || size == 0)
        return;
    const size_t length = std::strlen(text);
    std::memcpy(campaign_state + offset, text, length < size - 1 ? length : size - 1);
}

void campaign_read_text(size_t offset, size_t size, char* out)
{
    // With size 0, size - 1 would wrap to a huge limit; out is left untouched, without even a NUL.
    if (size == 0)
        return;
    size_t length = 0;
    while (length < size - 1 && campaign_state[offset + length] != 0)
        ++length;
    std::memcpy(out, campaign_state + offset, length);
    out[length] = '\0';
}
