// The registry: string values under case-blind key paths, kept in a per-user text file.
#include "platform/win32/registry.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Serves registry-style calls from a text file of [key] sections and name=value lines. Values are
// not cached: an open, a query, a set and a delete each read the file afresh through load_values,
// and a set or a delete then writes the whole list back through save_values. What lasts between
// calls is the file name override and the list of open keys, whose record addresses are the
// handles callers hold. A handle carries just a path, so a key can lose its values while it is
// open. Comments and damaged lines are not in the loaded list, so a write leaves them out.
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
    // Owns the records. The unique_ptr keeps each record at one address while the vector grows,
    // and that address is the HKEY.
    std::vector<std::unique_ptr<RegistryKeyRecord>> open_keys;
};
RegistryState registry_state;

constexpr size_t MAX_LINE = 4096;  // longer lines are damage and are skipped

bool same_text(const std::string& a, const std::string& b)
{
    // The sizes are compared first because strncasecmp gets only a's length: without that test
    // "Soft" would match "Software".
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

const char* root_name(HKEY key)
{
    // The predefined keys are fixed numbers dressed as pointers, so they are compared by value and
    // must not be read through.
    if (key == HKEY_LOCAL_MACHINE)
        return "HKEY_LOCAL_MACHINE";
    if (key == HKEY_CURRENT_USER)
        return "HKEY_CURRENT_USER";
    return nullptr;
}

RegistryKeyRecord* open_record(HKEY key)
{
    // Compares addresses without reading through the key, so a predefined or already closed handle
    // is just not found.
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
    // "\SOFTWARE\\Game\" splits into "", "SOFTWARE", "" and "Game"; dropping the empty parts
    // leaves "SOFTWARE\Game".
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
    // The length 3 is needed: built from the literal alone, the string would end at the zero byte
    // and the set would lack it.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// What a line of the file is.
enum class LineKind { blank, comment, key, bad_key, value, too_long, zero_byte, not_a_line };

LineKind line_kind(const std::string& line)
{
    // The order of the tests decides the answer: an overlong comment is too_long, not comment, and
    // a zero byte counts before the first character is looked at.
    if (line.size() > MAX_LINE)
        return LineKind::too_long;
    if (line.find('\0') != std::string::npos)
        return LineKind::zero_byte;
    if (line.empty())
        return LineKind::blank;
    if (line[0] == ';')
        return LineKind::comment;
    // "[]" fails on its size, and "[\]" fails because nothing is left of it after tidy_path.
    if (line[0] == '[')
        return line.size() > 2 && line.back() == ']' && !tidy_path(line.substr(1, line.size() - 2)).empty()
                   ? LineKind::key
                   : LineKind::bad_key;
    // At least one character must stand before the "=", so "=x" is refused while "x=" is a value
    // with empty text.
    const size_t equals = line.find('=');
    return equals == std::string::npos || equals == 0 ? LineKind::not_a_line : LineKind::value;
}

// The next line of the file without its line end (LF, CR LF).
bool next_line(std::ifstream& file, std::string* line)
{
    if (!std::getline(file, *line))
        return false;
    if (!line->empty() && line->back() == '\r')
        line->pop_back();
    return true;
}

// Reads every well-formed value line; a damaged line is skipped, never fatal (registry_file_fault tells
// of it).
std::vector<RegistryValue> load_values()
{
    std::vector<RegistryValue> values;
    // A file that is missing or cannot be opened leaves the stream failed, so the loop does not
    // run and the result is the same as for an empty registry.
    std::ifstream file(registry_file(), std::ios::binary);
    std::string line;
    std::string key;
    bool key_ok = false;
    while (next_line(file, &line)) {
        const LineKind kind = line_kind(line);
        if (kind == LineKind::key || kind == LineKind::bad_key) {
            // A damaged header also switches off the value lines after it, up to the next good
            // header; otherwise they would land under the key before it.
            key_ok = kind == LineKind::key;
            key = key_ok ? tidy_path(line.substr(1, line.size() - 2)) : std::string();
            continue;
        }
        if (kind != LineKind::value || !key_ok)
            continue;
        // The first "=" splits the line, so "a=b=c" is the name "a" with the value "b=c".
        const size_t equals = line.find('=');
        values.push_back({key, line.substr(0, equals), line.substr(equals + 1)});
    }
    return values;
}

// In words, what is wrong with a damaged line; empty for a sound one.
std::string line_fault(LineKind kind, bool key_seen)
{
    switch (kind) {
    case LineKind::too_long: return "is longer than " + std::to_string(MAX_LINE) + " characters";
    case LineKind::zero_byte: return "holds a zero byte (the file is not text)";
    case LineKind::bad_key: return "opens a [key] that it does not close with ] or that names no key";
    case LineKind::not_a_line: return "is neither a [key], a name=value line nor a ; comment";
    // key_seen is set by well-formed headers only. A value under a damaged header needs no words
    // of its own, since registry_file_fault stops at that header first.
    case LineKind::value: return key_seen ? std::string() : "is a name=value line before any [key]";
    default: return {};
    }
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
            // For "/a/b/registry.ini" the first part is empty, so the folders tried are "/", "/a/"
            // and "/a/b/". The result of mkdir is ignored because most of them usually exist; a
            // folder that is really lacking shows when the file is opened.
            folder += part + "/";
            ::mkdir(folder.c_str(), 0700);
        }
    }
    // Lists the keys in the order they first appear, case-blind. Sections that repeat a key, or
    // spell it in another case, merge under the first spelling.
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
    // The process id keeps two processes that save at once off each other's temporary file. It
    // lies beside the target because rename cannot cross file systems.
    const std::string temporary = name + ".tmp" + std::to_string(::getpid());
    FILE* const file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    // On the disk before the rename, and the rename itself after it: a power loss leaves the old file or
    // the new one whole, never a name that points at an empty file.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0 &&
                         ::fsync(::fileno(file)) == 0;
    // fclose stands first so that the file is closed even after a failed write, and the rename is
    // reached only when both went well.
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), name.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    const size_t separator = name.find_last_of('/');
    // "registry.ini" gives ".", "/registry.ini" gives "/", and "/a/registry.ini" gives "/a".
    const std::string folder = separator == std::string::npos ? "." : name.substr(0, separator == 0 ? 1 : separator);
    const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = folder_fd >= 0 && ::fsync(folder_fd) == 0;
    if (folder_fd >= 0)
        ::close(folder_fd);
    // A false here comes after the rename: the new content is already in place, but its directory
    // entry is not confirmed on the disk.
    return synced;
}

// A key exists when a value lies in it or under it.
bool key_exists(const std::vector<RegistryValue>& values, const std::string& path)
{
    for (const RegistryValue& value : values) {
        if (same_text(value.key, path))
            return true;
        // The separator must follow directly, so "SOFTWARE\GameTwo" does not make "SOFTWARE\Game"
        // exist.
        if (value.key.size() > path.size() && value.key[path.size()] == '\\' &&
            same_text(value.key.substr(0, path.size()), path))
            return true;
    }
    return false;
}
}  // namespace

std::string registry_file_fault()
{
    const std::string name = registry_file();
    struct stat status = {};
    if (::stat(name.c_str(), &status) != 0)
        return errno == ENOENT ? std::string() : "it cannot be read (" + std::string(std::strerror(errno)) + ")";
    // The kind of file is tested before the open, since opening a pipe could wait for a writer.
    if (S_ISDIR(status.st_mode))
        return "it is a folder, not a file";
    if (!S_ISREG(status.st_mode))
        return "it is not a regular file";
    std::ifstream file(name, std::ios::binary);
    if (!file)
        return "it cannot be read (" + std::string(std::strerror(errno)) + ")";
    std::string line;
    bool key_seen = false;
    for (int number = 1; next_line(file, &line); ++number) {
        const LineKind kind = line_kind(line);
        const std::string fault = line_fault(kind, key_seen);
        if (!fault.empty())
            return "line " + std::to_string(number) + " " + fault;
        key_seen = key_seen || kind == LineKind::key;
    }
    return {};
}

// Null and "" both clear the override, which brings back the search in registry_file.
void registry_set_file(const char* file_name) { registry_state.file_name = file_name ? file_name : ""; }

std::string registry_file()
{
    // Worked out anew on each call, in the order override, DROV_REGISTRY, XDG_CONFIG_HOME, HOME. A
    // variable set to empty text counts as unset.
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
    // Cleared before the checks, so a caller never keeps an old handle after a failed open.
    if (out)
        *out = nullptr;
    const std::string parent = key_path(key);
    if (!out || parent.empty())
        return ERROR_INVALID_PARAMETER;
    // A null or empty sub-key opens the key itself again, and that path too must hold a value in
    // it or below it.
    const std::string below = tidy_path(sub_key ? sub_key : "");
    const std::string path = below.empty() ? parent : parent + "\\" + below;
    if (!key_exists(load_values(), path))
        return ERROR_FILE_NOT_FOUND;
    // Each open makes its own record, so a key opened twice has two handles and each needs its own
    // RegCloseKey.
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
            // Erasing frees the record, so the handle must not be used after this.
            keys.erase(it);
            return ERROR_SUCCESS;
        }
    }
    // Closing a predefined key succeeds and changes nothing, as it has no record.
    return root_name(key) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    const std::string path = key_path(key);
    if (path.empty())
        return ERROR_INVALID_PARAMETER;
    // No loaded value has an empty name, so a null name ends in ERROR_FILE_NOT_FOUND.
    const std::string value_name = name ? name : "";
    for (const RegistryValue& value : load_values()) {
        if (!same_text(value.key, path) || !same_text(value.name, value_name))
            continue;
        if (type)
            *type = REG_SZ;
        // The terminator counts: "abc" needs 4 bytes.
        const DWORD needed = static_cast<DWORD>(value.value.size() + 1);
        if (!data) {
            if (size)
                *size = needed;
            return ERROR_SUCCESS;
        }
        if (!size)
            return ERROR_INVALID_PARAMETER;
        // The caller's room is saved before *size is overwritten. With room 3 for "abc", *size
        // becomes 4 and nothing is copied.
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
    // Only the two predefined roots are accepted here; a handle from RegOpenKeyExA is refused.
    const char* const root_text = root_name(root);
    const std::string path = tidy_path(key_path_text ? key_path_text : "");
    if (!root_text || path.empty() || !name || !*name || !value)
        return ERROR_INVALID_PARAMETER;
    const std::string value_name = name;
    // These would not read back as written: a line break splits the line, a "=" in the name moves
    // the split, and a leading "[" or ";" turns the line into a header or a comment.
    if (holds_line_break(value) || holds_line_break(value_name) || value_name.find('=') != std::string::npos ||
        value_name[0] == '[' || value_name[0] == ';')
        return ERROR_INVALID_PARAMETER;
    const std::string full = std::string(root_text) + "\\" + path;
    std::vector<RegistryValue> values = load_values();
    bool replaced = false;
    // Runs on after a match, so duplicates of the value in the file all get the new text.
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
    // With an empty path this ends in "\", which no loaded key does, so the call ends in
    // ERROR_FILE_NOT_FOUND.
    const std::string full = std::string(root_text) + "\\" + tidy_path(key_path_text);
    std::vector<RegistryValue> values = load_values();
    std::vector<RegistryValue> kept;
    for (const RegistryValue& entry : values)
        if (!(same_text(entry.key, full) && same_text(entry.name, name)))
            kept.push_back(entry);
    // Equal counts mean that nothing matched, and the file is left unwritten.
    if (kept.size() == values.size())
        return ERROR_FILE_NOT_FOUND;
    return save_values(kept) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}
