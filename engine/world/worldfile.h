// World files: the "QXTPC" loader, World's record reader and writer, and parameter-block readers.
#pragma once

#include <cstddef>
#include <cstdint>

struct ListNode;
struct class_record;
struct fileio_file;
struct fileio_path;

constexpr int32_t PARAM_BLOCK_SIZE = 1024;  // a world-file block: at most 1023 characters and a terminator
// Room for the text of any block: the GUI's script blocks grow to 2048 characters and a terminator.
constexpr int32_t PARAM_BLOCK_CAPACITY = 2049;

// A parenthesised parameter block of a world-file record, read by the classes' fd_read handlers.
struct param_block {
    int32_t length;    // characters in text
    int32_t position;  // read position, 0 = start
    char text[PARAM_BLOCK_CAPACITY];
};

// The block handed to fd_read, rewritten for every object.
extern param_block world_param_block;
// The version of the world file being loaded (the last loaded one's afterwards); starts at 5.
extern int32_t worldfile_version;

// Loads a world file: creates an object of each record's class, binds its name and sends it
// file_read; the ids go onto the list (when given) in file order. Returns 1; failures stop.
int32_t load_worldfile(const fileio_path* path, const char* name, ListNode* list);

// Asked by load_worldfile_keeping for a record whose name holds an object that is still there: 1 when
// that object stays as it is (the function has read past the record), 0 when the loader goes on to
// make the object again at its id, which stops since the id is taken.
using worldfile_keep_fn = int32_t (*)(int32_t id, class_record* klass, fileio_file* file);
// load_worldfile, where the keep function decides about objects that are still there. Kept objects
// do not go onto the list.
int32_t load_worldfile_keeping(const fileio_path* path, const char* name, ListNode* list, worldfile_keep_fn keep);

// World's handlers for its world-file record.
int32_t world_file_read(int32_t id, intptr_t file, intptr_t, intptr_t);
int32_t world_file_write(int32_t id, intptr_t file, intptr_t, intptr_t);

// Reads the next token of the block into token (at most size - 1 characters, longer tokens are cut);
// 1 when text remains after it, 0 when it reached the end of the block.
int32_t param_next_token(param_block* block, char* token, size_t size);
int32_t param_read_token(param_block* block, char* token, size_t size);
// The next token as an integer ("t..." 1, "f..." 0); 1 when stored, 0 (nothing stored) when the
// token is the block's last.
int32_t param_read_int(param_block* block, int32_t* out);
// Positions the block just after the keyword (case matters): 1; else position 0 and 0.
int32_t param_find_keyword(param_block* block, const char* keyword);

// Stream helpers of the object files.
// The next character that is not a blank, tab, CR or LF, or EOF.
int next_nonblank_char(fileio_file* file);
// Reads up to and including c: 1, or 0 at end of file.
int32_t skip_to_char(fileio_file* file, int c);
// A double-quoted string into buffer (at most size - 1 characters); the count, or -1 when it does
// not start or end with a double quote within that size.
int32_t read_quoted_string(char* buffer, size_t size, fileio_file* file);
// The text between double quotes and a line feed, unescaped.
int32_t write_quoted_string(const char* text, fileio_file* file);

// setup_world's look-up of the selectors the loader sends.
void worldfile_lookup_selectors();
