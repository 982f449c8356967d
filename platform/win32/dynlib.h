// Run-time libraries: LoadLibraryA, GetProcAddress and FreeLibrary over a table of built-in modules.
//
// No outside library is ever loaded: a name finds a module only when the program (or a test) has
// registered one under it, matched without regard to case. Nothing is registered by default.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/win32types.h"

struct ModuleRecord;
using HMODULE = ModuleRecord*;
using FARPROC = void (*)();

// Null when no module of that name is registered.
HMODULE LoadLibraryA(const char* name);
// Null when the module has no entry of that name (matched exactly).
FARPROC GetProcAddress(HMODULE module, const char* name);
// One load fewer; FALSE for a handle that is not loaded.
BOOL FreeLibrary(HMODULE module);

struct DynlibEntry {
    std::string name;
    FARPROC address;
};
// Registers (or replaces) a built-in module with its entries.
void dynlib_register(const char* name, const std::vector<DynlibEntry>& entries);
// Removes every registered module; handles still loaded become invalid.
void dynlib_reset();
// How many loads of the module are not yet freed (0 when it is not registered).
int dynlib_load_count(const char* name);
