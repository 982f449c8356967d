// The registry: string values under case-blind key paths, kept in a per-user text file.
#include "platform/win32/registry.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

struct RegistryKeyRecord {
    std::string path;  // "HKEY_LOCAL_MACHINE\SOFTWARE\..."
};

namespace {
// One value line of the file.
struct RegistryValue {
    std::string key;
    std::string name;
    std::string value;
};

struct RegistryState {
    std::string file_name;  // empty: the default file
    std::vector<std::unique_ptr<RegistryKeyRecord>> open_keys;
};
RegistryState registry_state;

constexpr size_t MAX_LINE = 4096;  // longer lines are damage and are skipped

bool same_text(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

const char* root_name(HKEY key)
{
    if (key == HKEY_LOCAL_MACHINE)
        return "HKEY_LOCAL_MACHINE";
    if (key == HKEY_CURRENT_USER)
        return "HKEY_CURRENT_USER";
    return nullptr;
}

RegistryKeyRecord* open_record(HKEY key)
{
    for (const auto& record : registry_state.open_keys)
        if (record.get() == key)
            return record.get();
    return nullptr;
}

// The full path of an open or predefined key; empty when the handle is unknown.
std::string key_path(HKEY key)
{
    if (const char* const root = root_name(key))
        return root;
    const RegistryKeyRecord* const record = open_record(key);
    return record ? record->path : std::string();
}

// Folds separators: no empty parts, no leading or trailing "\".
std::string tidy_path(const std::string& path)
{
    std::string out;
    std::string part;
    std::istringstream parts(path);
    while (std::getline(parts, part, '\\')) {
        if (part.empty())
            continue;
        if (!out.empty())
            out += '\\';
        out += part;
    }
    return out;
}

bool holds_line_break(const std::string& text)
{
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// Reads every well-formed value line; a damaged line is skipped, never fatal.
std::vector<RegistryValue> load_values()
{
    std::vector<RegistryValue> values;
    std::ifstream file(registry_file(), std::ios::binary);
    std::string line;
    std::string key;
    bool key_ok = false;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > MAX_LINE || line.find('\0') != std::string::npos)
            continue;
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            key_ok = line.size() > 2 && line.back() == ']';
            key = key_ok ? tidy_path(line.substr(1, line.size() - 2)) : std::string();
            key_ok = key_ok && !key.empty();
            continue;
        }
        const size_t equals = line.find('=');
        if (!key_ok || equals == std::string::npos || equals == 0)
            continue;
        values.push_back({key, line.substr(0, equals), line.substr(equals + 1)});
    }
    return values;
}

// Writes the values grouped by key into a temporary file and renames it over the registry file.
bool save_values(const std::vector<RegistryValue>& values)
{
    const std::string name = registry_file();
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        std::string folder;
        std::istringstream parts(name.substr(0, slash));
        std::string part;
        while (std::getline(parts, part, '/')) {
            folder += part + "/";
            ::mkdir(folder.c_str(), 0700);
        }
    }
    std::vector<std::string> keys;
    for (const RegistryValue& value : values) {
        bool known = false;
        for (const std::string& key : keys)
            known = known || same_text(key, value.key);
        if (!known)
            keys.push_back(value.key);
    }
    std::string text = "; drov registry\n";
    for (const std::string& key : keys) {
        text += "[" + key + "]\n";
        for (const RegistryValue& value : values)
            if (same_text(value.key, key))
                text += value.name + "=" + value.value + "\n";
    }
    const std::string temporary = name + ".tmp" + std::to_string(::getpid());
    FILE* const file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    // On the disk before the rename, and the rename itself after it: a power loss leaves the old file or
    // the new one whole, never a name that points at an empty file.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0 &&
                         ::fsync(::fileno(file)) == 0;
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), name.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    const size_t separator = name.find_last_of('/');
    const std::string folder = separator == std::string::npos ? "." : name.substr(0, separator == 0 ? 1 : separator);
    const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = folder_fd >= 0 && ::fsync(folder_fd) == 0;
    if (folder_fd >= 0)
        ::close(folder_fd);
    return synced;
}

// A key exists when a value lies in it or under it.
bool key_exists(const std::vector<RegistryValue>& values, const std::string& path)
{
    for (const RegistryValue& value : values) {
        if (same_text(value.key, path))
            return true;
        if (value.key.size() > path.size() && value.key[path.size()] == '\\' &&
            same_text(value.key.substr(0, path.size()), path))
            return true;
    }
    return false;
}
}  // namespace

void registry_set_file(const char* file_name) { registry_state.file_name = file_name ? file_name : ""; }

std::string registry_file()
{
    if (!registry_state.file_name.empty())
        return registry_state.file_name;
    const char* const named = std::getenv("DROV_REGISTRY");
    if (named && *named)
        return named;
    const char* const config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config)
        return std::string(config) + "/drov/registry.ini";
    const char* const home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/drov/registry.ini";
}

LONG RegOpenKeyExA(HKEY key, const char* sub_key, DWORD, DWORD, HKEY* out)
{
    if (out)
        *out = nullptr;
    const std::string parent = key_path(key);
    if (!out || parent.empty())
        return ERROR_INVALID_PARAMETER;
    const std::string below = tidy_path(sub_key ? sub_key : "");
    const std::string path = below.empty() ? parent : parent + "\\" + below;
    if (!key_exists(load_values(), path))
        return ERROR_FILE_NOT_FOUND;
    auto record = std::make_unique<RegistryKeyRecord>();
    record->path = path;
    *out = record.get();
    registry_state.open_keys.push_back(std::move(record));
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    auto& keys = registry_state.open_keys;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (it->get() == key) {
            keys.erase(it);
            return ERROR_SUCCESS;
        }
    }
    return root_name(key) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    const std::string path = key_path(key);
    if (path.empty())
        return ERROR_INVALID_PARAMETER;
    const std::string value_name = name ? name : "";
    for (const RegistryValue& value : load_values()) {
        if (!same_text(value.key, path) || !same_text(value.name, value_name))
            continue;
        if (type)
            *type = REG_SZ;
        const DWORD needed = static_cast<DWORD>(value.value.size() + 1);
        if (!data) {
            if (size)
                *size = needed;
            return ERROR_SUCCESS;
        }
        if (!size)
            return ERROR_INVALID_PARAMETER;
        const DWORD room = *size;
        *size = needed;
        if (needed > room)
            return ERROR_MORE_DATA;
        std::memcpy(data, value.value.c_str(), needed);
        return ERROR_SUCCESS;
    }
    return ERROR_FILE_NOT_FOUND;
}

LONG registry_set_value(HKEY root, const char* key_path_text, const char* name, const char* value)
{
    const char* const root_text = root_name(root);
    const std::string path = tidy_path(key_path_text ? key_path_text : "");
    if (!root_text || path.empty() || !name || !*name || !value)
        return ERROR_INVALID_PARAMETER;
    const std::string value_name = name;
    if (holds_line_break(value) || holds_line_break(value_name) || value_name.find('=') != std::string::npos ||
        value_name[0] == '[' || value_name[0] == ';')
        return ERROR_INVALID_PARAMETER;
    const std::string full = std::string(root_text) + "\\" + path;
    std::vector<RegistryValue> values = load_values();
    bool replaced = false;
    for (RegistryValue& entry : values) {
        if (same_text(entry.key, full) && same_text(entry.name, value_name)) {
            entry.value = value;
            replaced = true;
        }
    }
    if (!replaced)
        values.push_back({full, value_name, value});
    return save_values(values) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG registry_delete_value(HKEY root, const char* key_path_text, const char* name)
{
    const char* const root_text = root_name(root);
    if (!root_text || !key_path_text || !name)
        return ERROR_INVALID_PARAMETER;
    const std::string full = std::string(root_text) + "\\" + tidy_path(key_path_text);
    std::vector<RegistryValue> values = load_values();
    std::vector<RegistryValue> kept;
    for (const RegistryValue& entry : values)
        if (!(same_text(entry.key, full) && same_text(entry.name, name)))
            kept.push_back(entry);
    if (kept.size() == values.size())
        return ERROR_FILE_NOT_FOUND;
    return save_values(kept) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}
