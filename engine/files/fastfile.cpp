// Fast-file archives: read-only "FASTFILE.DAT" packs of a folder's files, found by sfopen as entries.
#include "engine/files/fastfile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/fileio.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/files/filenote.h"
#include "platform/core/streams.h"
#include "platform/core/vfs.h"

namespace {
struct FastfileState {
    ListNode* cache = nullptr;         // loaded archives, the most recently loaded first
    std::vector<std::string> damaged;  // archives found damaged or not archives: noted once, not read again
};
FastfileState fastfile;

constexpr char archive_file_name[] = "FASTFILE.DAT";
constexpr const char* damaged_directory =
    "damaged archive (its directory or an entry does not fit in the file): none of its files is read";

uint32_t read_le32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

fastfile_archive* find_cached(const char* archive_name)
{
    for (ListNode* node = fastfile.cache->next; node != fastfile.cache; node = node->next) {
        auto* const archive = static_cast<fastfile_archive*>(node->item);
        if (std::strcmp(archive->name, archive_name) == 0)
            return archive;
    }
    return nullptr;
}

void free_archive(fastfile_archive* archive)
{
    block_free_sized(archive->entries);
    block_free(archive, sizeof(fastfile_archive));
}

// Whether the directory's searched entries lie inside it and their data inside the file.
bool directory_is_sound(const uint8_t* directory, uint32_t directory_size, uint64_t file_size)
{
    const uint64_t first = read_le32(directory + 20);
    const uint64_t count = read_le32(directory + 24);
    if (count == 0)
        return true;
    if (FASTFILE_HEADER_SIZE + FASTFILE_ENTRY_SIZE * (first + count) > directory_size)
        return false;
    for (uint64_t i = first; i < first + count; ++i) {
        const uint8_t* const bytes = directory + FASTFILE_HEADER_SIZE + FASTFILE_ENTRY_SIZE * i;
        if (static_cast<uint64_t>(read_le32(bytes + 12)) + read_le32(bytes + 16) > file_size)
            return false;
    }
    return true;
}

// A new archive record holding the searched entries of a checked directory.
fastfile_archive* make_archive(const char* archive_name, const uint8_t* directory, uint32_t directory_size)
{
    const uint32_t first = read_le32(directory + 20);
    const uint32_t count = read_le32(directory + 24);
    auto* const archive = static_cast<fastfile_archive*>(block_alloc_zeroed(sizeof(fastfile_archive)));
    auto* const entries =
        count ? static_cast<fastfile_entry*>(block_alloc_sized(count * sizeof(fastfile_entry))) : nullptr;
    if (!archive || (count && !entries))
        stop("sffopen_header(): out of memory");
    std::strncpy(archive->name, archive_name, FASTFILE_ARCHIVE_NAME_SIZE - 1);
    archive->directory_size = directory_size;
    archive->flags = read_le32(directory + 12);
    archive->first_entry = first;
    archive->entry_count = count;
    archive->entries = entries;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* const bytes = directory + FASTFILE_HEADER_SIZE + FASTFILE_ENTRY_SIZE * (uint64_t{first} + i);
        fastfile_entry& entry = entries[i];
        std::memcpy(entry.name, bytes, FASTFILE_NAME_SIZE);
        entry.offset = read_le32(bytes + 12);
        entry.size = read_le32(bytes + 16);
        entry.spare = read_le32(bytes + 20);
    }
    return archive;
}

// Reads header and directory from the open stream into a new archive record; none when the file
// cannot be read or its flags refuse it, and none, with *fault set to what is wrong, when it is empty or
// has no archive header, or its directory runs past its own size or the file's or names data past the
// file's end.
fastfile_archive* load_archive(const char* archive_name, FILE* stream, const char** fault)
{
    uint8_t header[16];
    const size_t header_read = std::fread(header, 1, sizeof header, stream);
    if (header_read != sizeof header) {
        if (!std::ferror(stream))
            *fault = header_read == 0 ? "empty archive (no header): none of its files is read"
                                      : "damaged archive (its header is cut short): none of its files is read";
        return nullptr;
    }
    if (std::memcmp(header, FASTFILE_MAGIC, sizeof FASTFILE_MAGIC) != 0) {
        *fault = "damaged archive (it does not begin with its header FASTF101): none of its files is read";
        return nullptr;
    }
    if (read_le32(header + 12) & 1)
        return nullptr;
    const uint32_t directory_size = read_le32(header + 8);
    const int64_t file_size = vfs_file_size(stream);
    if (file_size < 0)
        return nullptr;
    if (directory_size < FASTFILE_HEADER_SIZE || directory_size > static_cast<uint64_t>(file_size)) {
        *fault = damaged_directory;
        return nullptr;
    }
    auto* const directory = static_cast<uint8_t*>(block_alloc_sized(directory_size));
    if (!directory)
        stop("sffopen_header(): out of memory");
    if (std::fseek(stream, 0, SEEK_SET) != 0 || std::fread(directory, 1, directory_size, stream) != directory_size) {
        block_free_sized(directory);
        return nullptr;
    }
    if (!directory_is_sound(directory, directory_size, static_cast<uint64_t>(file_size))) {
        block_free_sized(directory);
        *fault = damaged_directory;
        return nullptr;
    }
    fastfile_archive* const archive = make_archive(archive_name, directory, directory_size);
    block_free_sized(directory);
    return archive;
}

bool is_reading_mode(const char* mode)
{
    return mode[0] == 'r' && !std::strchr(mode, '+') && !std::strchr(mode, 'w') && !std::strchr(mode, 'a');
}

// Whether a directory name (zero-padded to 12 bytes) is exactly the wanted name.
bool entry_is(const fastfile_entry& entry, const char* wanted, size_t length)
{
    if (std::memcmp(entry.name, wanted, length) != 0)
        return false;
    return length == FASTFILE_NAME_SIZE || entry.name[length] == '\0';
}
}  // namespace

fastfile_archive* sffopen_header(const char* archive_name)
{
    if (!fastfile.cache)
        fastfile.cache = list_create();
    if (std::strlen(archive_name) >= FASTFILE_ARCHIVE_NAME_SIZE)
        return nullptr;
    if (fastfile_archive* const cached = find_cached(archive_name))
        return cached;
    if (std::find(fastfile.damaged.begin(), fastfile.damaged.end(), archive_name) != fastfile.damaged.end())
        return nullptr;
    FILE* const stream = vfs_fopen(archive_name, "rb");
    if (!stream)
        return nullptr;
    const char* fault = nullptr;
    fastfile_archive* const archive = load_archive(archive_name, stream, &fault);
    platform_fclose(stream);
    if (archive)
        list_push_front(archive, fastfile.cache);
    if (fault) {
        fastfile.damaged.emplace_back(archive_name);
        // Named as the player finds it on the disk, not by the upper-cased name the look-up built.
        const std::string real = vfs_host_path(archive_name);
        file_note(real.empty() ? archive_name : real.c_str(), "%s", fault);
    }
    return archive;
}

const fastfile_entry* fastfile_find_entry(fileio_file* file, size_t kept_length, size_t folder_length, char* candidate,
                                          const char* mode)
{
    const size_t length = std::strlen(candidate);
    if (folder_length > length || kept_length > folder_length)
        return nullptr;
    for (char* c = candidate + kept_length; *c; ++c)
        if (*c >= 'a' && *c <= 'z')
            *c = static_cast<char>(*c - 'a' + 'A');
    const std::string archive_name = std::string(candidate, folder_length) + archive_file_name;
    const fastfile_archive* const archive = sffopen_header(archive_name.c_str());
    if (!archive)
        return nullptr;
    const char* const wanted = candidate + folder_length;
    const size_t wanted_length = length - folder_length;
    if (wanted_length > FASTFILE_NAME_SIZE || archive->entry_count == 0)
        return nullptr;
    for (uint32_t i = 0; i < archive->entry_count; ++i) {
        const fastfile_entry& entry = archive->entries[i];
        if (!entry_is(entry, wanted, wanted_length))
            continue;
        if (!is_reading_mode(mode))
            return nullptr;
        FILE* const stream = vfs_fopen_window(archive->name, entry.offset, entry.size);
        if (!stream)
            return nullptr;
        file->stream = stream;
        return &entry;
    }
    return nullptr;
}

fileio_file* sffopen(const fileio_path* path, const char* name, const char* mode)
{
    if (!path || !name || !mode)
        return nullptr;
    // The search fills a local handle; the registered one is made only for a found entry.
    fileio_file found{};
    // The root's folder keeps its spelling (a path without a root: its whole folder, as the caller
    // gave it); the names below it fold case.
    const auto try_candidate = [&](const std::string& root_folder, const std::string& folder) {
        std::string candidate = folder + name;
        found.entry = fastfile_find_entry(&found, root_folder.size(), folder.size(), candidate.data(), mode);
        return found.entry != nullptr;
    };
    bool opened = false;
    if (path->roots) {
        for (const ListNode* node = path->roots->next; node != path->roots && !opened; node = node->next) {
            const auto* const root = static_cast<const fileio_root*>(node->item);
            if (!root)
                stop("Path: %s, corrupt", path->name);
            opened = try_candidate(root->folder, std::string(root->folder) + path->name);
        }
    } else {
        opened = try_candidate(path->name, path->name);
    }
    if (!opened)
        return nullptr;
    auto* const file = static_cast<fileio_file*>(block_alloc_zeroed(sizeof(fileio_file)));
    if (!file) {
        platform_fclose(found.stream);
        stop("sffopen(): out of memory");
    }
    file->stream = found.stream;
    file->entry = found.entry;
    file->binary = vfs_mode_is_binary(mode);
    file->line_start = 0;
    fileio_register_file(file);
    return file;
}

void fastfile_reset_for_tests()
{
    fastfile.damaged.clear();
    if (!fastfile.cache)
        return;
    while (auto* const archive = static_cast<fastfile_archive*>(list_pop_front(fastfile.cache)))
        free_archive(archive);
    list_destroy(fastfile.cache);
    fastfile.cache = nullptr;
}
