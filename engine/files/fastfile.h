// Fast-file archives: read-only "FASTFILE.DAT" packs of a folder's files, found by sfopen as entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct fileio_file;
struct fileio_path;

// The archive file layout (little-endian): an 8-byte magic, the byte count of header and directory,
// flags (bit 0 must be clear), an unread word, the first entry to search and the number of entries,
// then 24-byte directory entries from byte 28.
constexpr char FASTFILE_MAGIC[8] = {'F', 'A', 'S', 'T', 'F', '1', '0', '1'};
constexpr size_t FASTFILE_HEADER_SIZE = 28;
constexpr size_t FASTFILE_ENTRY_SIZE = 24;
constexpr size_t FASTFILE_NAME_SIZE = 12;
constexpr size_t FASTFILE_ARCHIVE_NAME_SIZE = 274;

// One directory entry as loaded: the upper-case 8.3 name (zero-padded, not terminated when it has
// 12 characters), the data's offset from the start of the archive and its size.
struct fastfile_entry {
    char name[FASTFILE_NAME_SIZE];
    uint32_t offset;
    uint32_t size;
    uint32_t spare;
};

// A loaded archive: its full name and its directory. Every opened entry reads through a stream of
// its own, so the file is not kept open between opens.
struct fastfile_archive {
    char name[FASTFILE_ARCHIVE_NAME_SIZE];
    uint32_t directory_size;
    uint32_t flags;
    uint32_t first_entry;
    uint32_t entry_count;
    fastfile_entry* entries;  // entry_count entries, from first_entry on
};

// The archive of that full name from the cache, or loaded into it; none when it is missing, cannot be
// read or its flags refuse it. An empty or damaged archive (no header, a directory past its own size or
// the file's, or data past the file's end) is none as well: it is named on the error output once, by
// its path on the disk, and not read again, and the files it would have held are looked for elsewhere
// or not found.
fastfile_archive* sffopen_header(const char* archive_name);
// Looks the candidate (folder part of folder_length characters, then the file name) up in the
// archive of its folder; upper-cases the candidate in place past its first kept_length characters.
// Those are the root folder the game's names lie in, spelled as on the disk: a folder beside it whose
// name differs only in case ("/x/GAME" beside "/x/game") is another folder, and its archive is never
// read. On success the handle's stream reads the entry's bytes only, and the entry is given. Only
// reading modes open entries.
const fastfile_entry* fastfile_find_entry(fileio_file* file, size_t kept_length, size_t folder_length, char* candidate,
                                          const char* mode);
// Opens a file of the path only as an archive entry.
fileio_file* sffopen(const fileio_path* path, const char* name, const char* mode);

// Tests only: forgets every loaded archive.
void fastfile_reset_for_tests();
