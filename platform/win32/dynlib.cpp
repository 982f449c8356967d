// Run-time libraries: LoadLibraryA, GetProcAddress and FreeLibrary over a table of built-in modules.
#include "platform/win32/dynlib.h"

#include <strings.h>

#include <algorithm>
#include <memory>

// Serves library calls from a table of named records, whose plain addresses are the handles. Each
// record is held by a unique_ptr, so its address stays the same as the table grows. Loading finds
// a record by name and counts it up; lookups and frees first check the handle against the table. A
// record stays after its last free and can be loaded again, until dynlib_reset() destroys it.
struct ModuleRecord {
    std::string name;
    std::vector<DynlibEntry> entries;
    int loads = 0;
};

namespace {
struct DynlibState {
    std::vector<std::unique_ptr<ModuleRecord>> modules;
};
DynlibState dynlib;

ModuleRecord* find_module(const char* name)
{
    if (!name)
        return nullptr;
    for (const std::unique_ptr<ModuleRecord>& module : dynlib.modules)
        if (strcasecmp(module->name.c_str(), name) == 0)
            return module.get();
    return nullptr;
}

bool is_registered(const ModuleRecord* module)
{
    return std::any_of(dynlib.modules.begin(), dynlib.modules.end(),
                       [module](const std::unique_ptr<ModuleRecord>& known) { return known.get() == module; });
}

// The table is searched by address before loads is read, so a handle left over from dynlib_reset()
// is not followed.
bool is_loaded(const ModuleRecord* module) { return module && is_registered(module) && module->loads > 0; }
}  // namespace

HMODULE LoadLibraryA(const char* name)
{
    ModuleRecord* const module = find_module(name);
    if (module)
        ++module->loads;
    return module;
}

FARPROC GetProcAddress(HMODULE module, const char* name)
{
    if (!is_loaded(module) || !name)
        return nullptr;
    for (const DynlibEntry& entry : module->entries)
        if (entry.name == name)
            return entry.address;
    return nullptr;
}

BOOL FreeLibrary(HMODULE module)
{
    if (!is_loaded(module))
        return FALSE;
    --module->loads;
    return TRUE;
}

void dynlib_register(const char* name, const std::vector<DynlibEntry>& entries)
{
    if (ModuleRecord* const module = find_module(name)) {
        // The record and its load count stay, so handles already given out find the new entries.
        module->entries = entries;
        return;
    }
    dynlib.modules.push_back(std::make_unique<ModuleRecord>(ModuleRecord{name, entries, 0}));
}

void dynlib_reset() { dynlib.modules.clear(); }

int dynlib_load_count(const char* name)
{
    const ModuleRecord* const module = find_module(name);
    return module ? module->loads : 0;
}
