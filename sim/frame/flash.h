// Screen flashes: a queue of timed flash entries whose brightness washes the screen grey.
#pragma once

#include <cstdint>

struct RingNode;
struct Vector3;

// Flash kinds: 2 an explosion flash by distance, 3 a short flash, 4 a long flash.
constexpr uint16_t FLASH_EXPLOSION = 2;
constexpr uint16_t FLASH_SHORT = 3;
constexpr uint16_t FLASH_LONG = 4;

struct FlashEntry {
    int32_t elapsed;    // milliseconds since queued
    uint16_t strength;  // peak level of an explosion flash (63 to 127)
    uint16_t kind;
};

// The queue, newest first (none until the first flash), the level gathered this frame, whether
// brightness was added, and the wash colour (blue, green, red, alpha).
extern RingNode* flash_list;
extern uint16_t flash_level;
extern int32_t flash_pending;
extern uint8_t flash_colour[4];

// Queues an explosion flash for a world position near the view (nothing beyond 1000 metres).
void screen_flash_by_distance(const Vector3* position);
// Queues a short (3) or long (4) flash.
void screen_flash_queue(uint16_t kind);
// Raises the level (at most 255) and marks it pending.
void screen_flash_add(int32_t amount);
// The brightness an entry gives at its elapsed time, or -1 when it is finished (or of no kind).
int32_t screen_flash_level_of(const FlashEntry* entry);
// Ages every entry by frame_ms and adds its brightness; finished entries are freed.
void screen_flash_process();
// Processes the queue and, when flashes are on and something was added, washes the screen.
void screen_flash_draw();
// Frees every entry and empties the queue; the level starts again from 0.
void screen_flash_free_all();
// Tests: frees the lists themselves as well.
void screen_flash_reset();
