// The registry: string values under case-blind key paths, kept in a per-user text file.
#pragma once

#include <string>

#include "platform/win32/win32types.h"

struct RegistryKeyRecord;
using HKEY = RegistryKeyRecord*;

inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002));

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;
constexpr DWORD REG_SZ = 1;

// Opens one sub-key (one level; a name holding "\" opens several) of an open or predefined key.
LONG RegOpenKeyExA(HKEY key, const char* sub_key, DWORD options, DWORD access, HKEY* out);
LONG RegCloseKey(HKEY key);
// Copies a value and its terminator into data (*size bytes); *size gets the bytes the value needs.
// A value that does not fit gives ERROR_MORE_DATA and copies nothing; no data only asks the size.
LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
// Sets or removes a value of a key path, making the keys on the way; the file is written at once.
LONG registry_set_value(HKEY root, const char* key_path, const char* name, const char* value);
LONG registry_delete_value(HKEY root, const char* key_path, const char* name);

// The file: DROV_REGISTRY names it, else "drov/registry.ini" under the user's configuration folder.
// Tests point it elsewhere; an empty name goes back to the default. The file is read again whenever
// it changed on disk, so a value another process set or removed is seen at the next open.
void registry_set_file(const char* file_name);
std::string registry_file();
// What keeps the file from being read whole, in words for a message: "it is a folder, not a file", "it
// cannot be read (<reason>)", or the first damaged line ("line 3 is neither a [key], a name=value line nor
// a ; comment", "line 1 is longer than 4096 characters", ...), whose values are not read. Empty when the
// file is sound or does not exist (no value is set).
std::string registry_file_fault();
