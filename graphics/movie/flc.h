// FLC animation player: decodes Autodesk FLC frames straight into a target surface, paced by the frame clock.
#pragma once

#include <cstdint>

struct fileio_file;
struct fileio_path;
struct sFileWrap_Handle;
struct sSurface;

// Player flags; bits 0 and 1 go to the file wrapper.
constexpr uint32_t FLC_READ_FILE = 1;
constexpr uint32_t FLC_READ_MEMORY = 2;
constexpr uint32_t FLC_LOCK_FRAME = 4;     // one whole-target lock per frame instead of one per run
constexpr uint32_t FLC_INDEXED = 8;        // write palette indexes and copy each palette into the surface's
constexpr uint32_t FLC_FRAME_BUFFER = 16;  // keep an 8-bit frame buffer (implies FLC_INDEXED)

constexpr int FLC_HEADER_SIZE = 128;
constexpr uint16_t FLC_MAGIC = 0xAF12;
constexpr uint16_t FLC_FRAME_MAGIC = 0xF1FA;

struct sFLC_Handle {
    sFileWrap_Handle* file = nullptr;
    uint32_t time_ms = 0;        // time gathered towards the next frame
    uint16_t current_frame = 0;  // 0 is the first frame
    uint16_t target_frame = 0;   // the frame count until the first frame is shown
    sSurface* surface = nullptr;
    int32_t x = 0, y = 0;  // where the animation stands in the surface
    int32_t loop = 0;
    int32_t stopped = 0;
    uint32_t loop_offset = 0;  // file offset the last loop restarted from
    int32_t colour0_transparent = 0;
    uint8_t palette[256 * 4] = {};  // BGRA8888
    uint32_t flags = 0;
    uint8_t* frame_buffer = nullptr;  // width × height indexes (FLC_FRAME_BUFFER only)
    uint8_t header[FLC_HEADER_SIZE] = {};
};

// Header fields.
uint16_t flc_frame_count(const sFLC_Handle* handle);
uint16_t flc_width(const sFLC_Handle* handle);
uint16_t flc_height(const sFLC_Handle* handle);
uint32_t flc_frame_time(const sFLC_Handle* handle);

int sFLC_Open(sFLC_Handle** out, const fileio_path* path, const char* name, uint32_t flags, sSurface* surface,
              int32_t x, int32_t y, int32_t loop, int32_t colour0_transparent);
// 1 when frames were decoded; *finished is written only then (1 when a non-looping animation ended).
int sFLC_Update(sFLC_Handle* handle, int32_t* finished);
int sFLC_Pause(sFLC_Handle* handle, int32_t value);
int sFLC_Loop(sFLC_Handle* handle, int32_t value);
int sFLC_Rewind(sFLC_Handle* handle);
int sFLC_Close(sFLC_Handle** handle);

// The wrapper's size for an FLC file: the 32-bit size at its start.
int sflc_get_size(fileio_file* file, uint32_t* size);

// The last text given to the module's debug print (it prints nothing); for tests.
const char* sflc_last_message();
