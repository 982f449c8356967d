// File wrapper: byte, word and block reads from an open file or a memory image of it, each tested against the size.
#pragma once

#include <cstdint>

struct fileio_file;
struct fileio_path;

// Mode flags.
constexpr uint16_t FILEWRAP_READ_FILE = 1;    // reads go to the open file
constexpr uint16_t FILEWRAP_READ_MEMORY = 2;  // the whole size is read into memory at open

// Gives the size the wrapper serves for an open file (positioned at its start); 1 on success.
using sFileWrap_GetSize = int (*)(fileio_file* file, uint32_t* size);

struct sFileWrap_Handle {
    uint8_t* image = nullptr;     // mode 2: the first size bytes of the file
    fileio_file* file = nullptr;  // mode 1: the open file
    uint32_t size = 0;
    uint32_t position = 0;
    uint16_t mode = 0;  // neither mode bit: reads give nothing but still move the position
};

// Each returns 1 on success and 0 on failure (with a message on the module's debug print).
int sFileWrap_Open(sFileWrap_Handle** out, const fileio_path* path, const char* name, sFileWrap_GetSize get_size,
                   uint16_t flags);
int sFileWrap_Close(sFileWrap_Handle** handle);
int sFileWrap_SetPos(sFileWrap_Handle* handle, uint32_t offset);
int sFileWrap_GetPos(sFileWrap_Handle* handle, uint32_t* offset);
int sFileWrap_GetUByte(sFileWrap_Handle* handle, uint8_t* out);
int sFileWrap_GetSByte(sFileWrap_Handle* handle, int8_t* out);
int sFileWrap_GetUWord(sFileWrap_Handle* handle, uint16_t* out);  // little-endian
// Reads count bytes. The optional layout lists element sizes: a digit d > 1 byte-reverses the next d
// bytes after the read, a digit 1 leaves one byte, a letter skips (letter - 'A') bytes; a 0 or any
// other character is refused, and the sizes must add up to count.
int sFileWrap_GetBlock(sFileWrap_Handle* handle, uint32_t count, void* destination, const char* layout);

// The last text given to the module's debug print (it prints nothing); for tests.
const char* sfwrap_last_message();
