// The sound card's bank manager: a library loaded at run time that loads SoundFont banks into the
// card's sample memory.
#pragma once

#include <cstdint>

// The library and its one entry: (manager handle, command, two parameters), 0 on success.
constexpr const char* AWE_LIBRARY_NAME = "AWEMAN32.DLL";
constexpr const char* AWE_ENTRY_NAME = "AWEManager";
using AweManagerEntry = int32_t (*)(uint32_t handle, uint32_t command, intptr_t first, intptr_t second);

constexpr uint32_t AWE_COMMAND_OPEN = 101;
constexpr uint32_t AWE_COMMAND_CLOSE = 102;
constexpr uint32_t AWE_COMMAND_LOAD_BANK = 204;
constexpr uint32_t AWE_COMMAND_CLEAR_BANK = 205;

// The second parameter of a bank load.
constexpr uint32_t AWE_BANK_RECORD_KIND = 128;
struct awe_bank_record {
    uint32_t kind;     // AWE_BANK_RECORD_KIND
    const char* path;  // the bank file's full name
    uint32_t unused;
    uint16_t zero;
};

// 1 when the library loads and has its entry, else 0 (a library that loaded stays loaded until
// awe_manager_close).
int awe_manager_load();
// 1 when the library loads and has its entry; it is let go again at once.
int awe_manager_available();
// Opens the manager and keeps its handle; 1 on success.
int awe_manager_open();
// Closes the manager and, on success, frees the library; 1 on success.
int awe_manager_close();
// Loads a bank from a SoundFont file, showing the wait cursor meanwhile; 1 on success.
int awe_bank_load(int32_t bank, const char* path);
// Clears a bank; on failure shows "Error clearing user bank" and returns 0.
int awe_bank_clear(int32_t bank);
