// What the start-up front end knows of the installation: the registry's install folder and uninstaller.
#include "launch/startup/install.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "platform/win32/registry.h"

namespace {
constexpr const char* BASE_KEYS[] = {"SOFTWARE", "MICROSOFT", "Windows", "CurrentVersion"};
constexpr char APP_PATHS[] = "App Paths";
constexpr char UNINSTALL[] = "Uninstall";
constexpr char GAME_KEY[] = "drov.exe";
constexpr char PATH_VALUE[] = "Path";
constexpr char PRODUCT_KEY[] = "Drovanthe";
constexpr char UNINSTALL_VALUE[] = "UninstallString";

// Opens the keys one level at a time with read access; the last key, or none when one cannot be opened.
HKEY open_key(const char* group, const char* key_name)
{
    HKEY key = HKEY_LOCAL_MACHINE;
    std::vector<const char*> names(std::begin(BASE_KEYS), std::end(BASE_KEYS));
    names.push_back(group);
    names.push_back(key_name);
    for (const char* const name : names) {
        HKEY next = nullptr;
        const LONG opened = RegOpenKeyExA(key, name, 0, KEY_READ, &next);
        RegCloseKey(key);
        if (opened != ERROR_SUCCESS)
            return nullptr;
        key = next;
    }
    return key;
}

// Opens the keys one level at a time with read access and queries the value.
int read_value(const char* group, const char* key_name, const char* value_name, char* out)
{
    if (!out)
        return 0;
    out[0] = '\0';
    HKEY const key = open_key(group, key_name);
    if (!key)
        return 0;
    char value[REGISTRY_VALUE_SIZE] = {};
    DWORD size = sizeof value;
    DWORD type = 0;
    const LONG queried = RegQueryValueExA(key, value_name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    if (queried != ERROR_SUCCESS)
        return 0;
    // The value is copied with its terminator whatever the returned length says.
    value[REGISTRY_VALUE_SIZE - 1] = '\0';
    std::memcpy(out, value, std::strlen(value) + 1);
    return 1;
}

bool usable_text(const char* text) { return text[0] != '\0' && std::strcmp(text, " ") != 0; }
}  // namespace

int read_app_path(const char* key_name, const char* value_name, char* out)
{
    return read_value(APP_PATHS, key_name, value_name, out);
}

int read_uninstall_entry(const char* key_name, const char* value_name, char* out)
{
    return read_value(UNINSTALL, key_name, value_name, out);
}

InstallFolder install_folder()
{
    char value[REGISTRY_VALUE_SIZE];
    InstallFolder found = {false, false, {}};
    found.installed = read_app_path(GAME_KEY, PATH_VALUE, value) != 0;
    found.usable = found.installed && usable_text(value);
    if (found.usable)
        found.folder = value;
    return found;
}

size_t install_folder_value_length()
{
    HKEY const key = open_key(APP_PATHS, GAME_KEY);
    if (!key)
        return 0;
    DWORD size = 0;
    const LONG queried = RegQueryValueExA(key, PATH_VALUE, nullptr, nullptr, nullptr, &size);
    RegCloseKey(key);
    return queried == ERROR_SUCCESS && size > 0 ? size - 1 : 0;
}

std::string install_uninstall_command()
{
    char value[REGISTRY_VALUE_SIZE];
    if (!read_uninstall_entry(PRODUCT_KEY, UNINSTALL_VALUE, value) || !usable_text(value))
        return {};
    return value;
}
