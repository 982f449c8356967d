// Windows path namespace: drive letters, backslash folders and case-blind names over the host file system.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Full names hold at most this many characters (plus the terminator).
constexpr size_t VFS_MAX_PATH = 260;

// Maps a drive letter to a host folder (C: is the host root until changed). An empty host folder
// removes the mapping.
void vfs_map_drive(char letter, const char* host_folder);

// The full Windows spelling of a name, as the C library's full-path function gives it: relative names
// are taken from the current folder, "\x" from the current drive's root, "." and ".." are folded, "/"
// counts as "\", and a trailing "\" is kept only on a drive root. Empty when the name is empty or the
// result would be longer than VFS_MAX_PATH characters.
std::string vfs_full_path(const char* name);

// The host path a Windows name stands for: each existing component is matched by its exact spelling,
// else the first (in sorted order) that matches without regard to case; components that exist in no
// spelling are kept as written. Empty when the name has no full path or its drive is not mapped.
std::string vfs_host_path(const char* name);
// The Windows spelling of a host path (through the drive whose folder holds it); empty when none does.
std::string vfs_windows_path(const char* host_path);

// The current folder in Windows spelling ("C:\work"; a drive root keeps its "\"); changing it gives 1
// on success, 0 when the folder does not exist.
std::string vfs_current_folder();
int vfs_set_current_folder(const char* name);

int vfs_folder_exists(const char* name);
int vfs_file_exists(const char* name);
// 1 when the name holds something other than a regular file or a folder (a fifo, a device, a socket,
// or a link that leads to nothing: a loop of links or a link whose target is gone).
int vfs_special_exists(const char* name);
// 1 when the name holds a regular file that cannot be opened for reading (its permissions deny it: a
// file of mode 000, another user's file).
int vfs_unreadable_exists(const char* name);
// In words for a message, what stands in the place of a name that holds something other than a regular
// file: "a folder, not a file", a link that leads to nothing, a file that cannot be read, or "not a
// regular file" for anything else.
const char* vfs_not_a_file_why(const char* name);
// Makes one folder (its parent must exist); 1 on success.
int vfs_make_folder(const char* name);

// The program file in Windows spelling: the running executable unless a test set another.
std::string vfs_program_file();
void vfs_set_program_file(const char* name);

// The default translation mode of streams opened without "b" or "t": text until made binary, as the
// Windows C library starts.
void vfs_set_default_binary(int binary);
int vfs_default_binary();
// 1 when a stream opened with this mode is binary: the first of "b" and "t" in the mode decides,
// otherwise the default translation mode.
int vfs_mode_is_binary(const char* mode);

// Opens a file by its Windows name with a C library mode and records the stream (platform/streams.h).
// Binary streams pass bytes unchanged; a text stream turns CR LF into LF and ends at a 0x1A byte when
// reading, and writes each LF as CR LF. Anything that is neither a regular file nor a folder (a fifo,
// a device, a link that leads to nothing) is refused with the line "drov: <name>: <what it is>: not
// opened" on the error output, so that no open or read waits on it; a folder is refused with "drov: <name>: a folder, not a
// file: not opened", and a file that cannot be read, opened for reading only, with "drov: <name>: a file that
// cannot be read: permission denied: not opened".
FILE* vfs_fopen(const char* name, const char* mode);

// Renames a file over another (replaced when it exists), both by Windows name: 1 on success. The
// rename is atomic on one file system, so a reader sees either the old file or the new one whole; the
// folder that holds the new name is flushed to the disk after it, so that the rename outlives a power
// loss (a folder that cannot be flushed is named on the error output; the rename stays and counts).
int vfs_replace_file(const char* from, const char* to);
// Flushes a written stream's bytes to the disk (the C library's buffer, then the system's): 1 when both
// held, 0 when either failed. A file renamed into place is flushed first, so that after a power loss its
// name never points at a file that is empty or cut short.
int vfs_sync_stream(FILE* stream);
// Removes a file by its Windows name: 1 on success.
int vfs_remove_file(const char* name);

// Tests only: failures of the file layer set by the test. A stream opened for writing while
// VFS_FAIL_WRITES is set accepts no bytes (each write fails as on a full disk, so a flush or close
// reports the error); VFS_FAIL_RENAMES makes vfs_replace_file fail and change nothing; VFS_FAIL_SYNCS
// makes every flush to the disk fail.
enum VfsFailure : unsigned {
    VFS_FAIL_NONE = 0,
    VFS_FAIL_WRITES = 1u << 0,
    VFS_FAIL_RENAMES = 1u << 1,
    VFS_FAIL_SYNCS = 1u << 2,  // vfs_sync_stream and the folder flush of vfs_replace_file fail
};
void vfs_set_failures_for_tests(unsigned failures);

// Opens bytes [offset, offset + size) of a file for reading only, as a stream of its own whose
// positions run from 0 and which reports end of file at size. None when the file does not open; a
// file that is not a regular one is refused as by vfs_fopen.
FILE* vfs_fopen_window(const char* name, uint64_t offset, uint64_t size);

// The size of a file in bytes, or -1 when it cannot be told.
int64_t vfs_file_size(FILE* stream);
