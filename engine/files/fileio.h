// File layer: search roots, paths and the opening of data files as loose files or archive entries.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct ListNode;
struct fastfile_entry;

// A base folder: an absolute folder name, full and ending with "\".
struct fileio_root {
    char* folder;
    uint32_t spare;  // stays 0
};

// A folder searched under its roots in list order; without roots the name is an absolute folder.
struct fileio_path {
    char* name;       // ends with "\" unless empty
    uint32_t spare;   // stays 0
    ListNode* roots;  // fileio_root items, or none for an absolute path
};

// An open file: a loose file or an archive entry.
struct fileio_file {
    char* name;  // the full file name; none for an archive entry
    FILE* stream;
    const fastfile_entry* entry;  // the archive entry, or none for a loose file
    long line_start;              // stream position after the last line end written; -1: unknown
    int binary;                   // 1 for a binary stream
};

// Full names hold at most 260 characters and the terminator.
constexpr size_t FILEIO_MAX_PATH = 261;
// Part sizes of fileio_split_path, terminators included.
constexpr size_t FILEIO_MAX_DRIVE = 3;
constexpr size_t FILEIO_MAX_DIR = 256;
constexpr size_t FILEIO_MAX_FNAME = 256;
constexpr size_t FILEIO_MAX_EXT = 256;

extern fileio_root* program_root;
extern fileio_root* current_root;
extern fileio_path* program_path;
extern fileio_path* current_path;

// The mode word from "\wfm" (4 until read). Bit 0: archive entries are tried before loose files;
// bit 1 belongs to the shape loader.
extern uint16_t wfm_mode;
// Reads the mode word from the file "wfm" in the current folder; keeps it when the file is missing.
void read_wfm_mode();

int fileio_init();
int fileio_setup();
// Frees every root, path and open file; the modules that asked to be told forget theirs first.
void fileio_tidyup();
// A module that keeps roots or paths of this layer names the function that forgets them (sets its
// pointers to none); the next fileio_tidyup calls it once. A function named twice is called once.
void fileio_notify_tidyup(void (*forget)());

fileio_root* fileio_define_root(const char* folder, const fileio_root* parent);
void fileio_free_root(fileio_root* root);
fileio_path* fileio_define_path(const char* name, fileio_root* root);
void fileio_free_path(fileio_path* path);
int fileio_add_root(fileio_path* path, fileio_root* root);

int fileio_is_absolute(const char* name);
// Splits a name into drive ("C:"), folder (up to and with its last separator), base name and
// extension (from the last dot); each out may be none and gets at most its FILEIO_MAX_* bytes.
void fileio_split_path(const char* path, char* drive, char* folder, char* name, char* extension);
// Joins the parts into out (FILEIO_MAX_PATH bytes), adding ":", "\" and "." where missing.
void fileio_make_path(char* out, const char* drive, const char* folder, const char* name, const char* extension);
// The last three characters of name, upper-cased, into out (4 bytes).
char* fileio_upper_extension(const char* name, char* out);

fileio_file* sfopen(const fileio_path* path, const char* name, const char* mode);
// Where sfopen would look for name under path (its roots in order): the full name of the first place that
// holds a regular file (what there is 1), or a folder, a special file or a file that cannot be read, which
// no open takes (what there is 2). Empty with what there is 0 when no place holds anything.
std::string fileio_entry_in(const fileio_path* path, const char* name, int* what);
int sfclose(fileio_file* file);

// Shared with the archive layer: adds an opened handle to the open-files registry.
void fileio_register_file(fileio_file* file);
// Tests only: the number of handles in the open-files registry.
int fileio_open_file_count();
// Tests only: drops every handle of the registry without closing its stream, for after a fatal stop
// has closed every stream already.
void fileio_forget_files_for_tests();
