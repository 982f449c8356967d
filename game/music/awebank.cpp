// The sound card's bank manager: a library loaded at run time that loads SoundFont banks into the
// card's sample memory.
#include "game/music/awebank.h"

#include "platform/win32/dynlib.h"
#include "platform/win32/msgbox.h"
#include "platform/win32/window.h"

namespace {
// Reaches the card's bank manager through one function pointer resolved at run time, so the
// program can start without the library. Loading fills in the library and entry, opening adds the
// handle, and bank commands then go through call_manager with that handle. A successful close
// resets all three, so the order is load, open, bank commands, close.
struct AweState {
    HMODULE library = nullptr;
    AweManagerEntry entry = nullptr;
    uint32_t handle = 0;
};
AweState awe;

// Without an entry the result is -1, which callers testing for 0 take as a failed command.
int32_t call_manager(uint32_t command, intptr_t first, intptr_t second)
{
    return awe.entry ? awe.entry(awe.handle, command, first, second) : -1;
}

HCURSOR system_cursor(WORD id) { return LoadCursorA(nullptr, MAKEINTRESOURCEA(id)); }
}  // namespace

int awe_manager_load()
{
    awe.library = LoadLibraryA(AWE_LIBRARY_NAME);
    if (!awe.library)
        return 0;
    awe.entry = reinterpret_cast<AweManagerEntry>(GetProcAddress(awe.library, AWE_ENTRY_NAME));
    return awe.entry ? 1 : 0;
}

int awe_manager_available()
{
    // Windows counts the loads of a library, so the FreeLibrary below drops this probe's own load
    // and leaves one held in awe in place.
    const HMODULE library = LoadLibraryA(AWE_LIBRARY_NAME);
    if (!library)
        return 0;
    const bool found = GetProcAddress(library, AWE_ENTRY_NAME) != nullptr;
    FreeLibrary(library);
    return found ? 1 : 0;
}

int awe_manager_open()
{
    if (!awe.entry)
        return 0;
    uint32_t handle = 0;
    // Goes to the entry directly with handle 0, as no handle exists yet; the new one comes back
    // through the first parameter.
    if (awe.entry(0, AWE_COMMAND_OPEN, reinterpret_cast<intptr_t>(&handle), 0) != 0)
        return 0;
    awe.handle = handle;
    return 1;
}

int awe_manager_close()
{
    // A failed close keeps the library, entry and handle, so closing can be tried again.
    if (call_manager(AWE_COMMAND_CLOSE, 0, 0) != 0)
        return 0;
    FreeLibrary(awe.library);
    awe = AweState{};
    return 1;
}

int awe_bank_load(int32_t bank, const char* path)
{
    awe_bank_record record{AWE_BANK_RECORD_KIND, path, 0, 0};
    SetCursor(system_cursor(IDC_WAIT_ID));
    const int32_t result = call_manager(AWE_COMMAND_LOAD_BANK, bank, reinterpret_cast<intptr_t>(&record));
    SetCursor(system_cursor(IDC_ARROW_ID));
    return result == 0 ? 1 : 0;
}

int awe_bank_clear(int32_t bank)
{
    if (call_manager(AWE_COMMAND_CLEAR_BANK, bank, 0) == 0)
        return 1;
    MessageBoxA(nullptr, "Error clearing user bank", "Error", MB_OK | MB_ICONERROR);
    return 0;
}
