// Fuzz target: arbitrary bytes as the registry file: telling what is wrong with it, opening keys, reading
// values and writing the file back must stay in bounds, and whatever is read back is terminated and fits
// the caller's buffer.
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "platform/win32/registry.h"

namespace {
fuzz_support::Workspace space("registry");
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_headless();
    registry_set_file((space.folder / "registry.ini").c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    space.write("registry.ini", data, size);
    // A fault is one short line of text: no line of the file is quoted in it.
    const std::string fault = registry_file_fault();
    if (fault.size() > 200 || fault.find('\n') != std::string::npos)
        __builtin_trap();
    const char* const keys[] = {"SOFTWARE", "MICROSOFT", "Windows", "CurrentVersion", "App Paths", "drov.exe"};
    HKEY key = HKEY_LOCAL_MACHINE;
    for (const char* const name : keys) {
        HKEY next = nullptr;
        const LONG opened = RegOpenKeyExA(key, name, 0, KEY_READ, &next);
        RegCloseKey(key);
        key = next;
        if (opened != ERROR_SUCCESS)
            break;
    }
    if (key) {
        char value[128];
        DWORD length = sizeof value;
        if (RegQueryValueExA(key, "Path", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &length) == ERROR_SUCCESS &&
            (length > sizeof value || std::strlen(value) + 1 != length))
            __builtin_trap();
        RegCloseKey(key);
    }
    registry_set_value(HKEY_LOCAL_MACHINE, "SOFTWARE\\Fuzz", "Value", "1");
    registry_delete_value(HKEY_LOCAL_MACHINE, "SOFTWARE\\Fuzz", "Value");
    return 0;
}
