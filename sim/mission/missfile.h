// The mission generator's files: the "missions" folder, the word reader of its tables, the entries
// of its lists and its fatal messages.
#pragma once

#include <cstddef>
#include <cstdint>

struct fileio_file;
struct fileio_path;
struct ListNode;

// The module name the generator's messages give.
constexpr const char* MISSGEN_MODULE = "Miss_gen";
// File names of the tables hold at most 13 characters.
constexpr size_t MISSION_FILE_NAME_SIZE = 14;
// Words longer than 63 characters are read whole but match no keyword and no number.
constexpr size_t MISSION_WORD_SIZE = 64;
// A read that changes files more often than this has met a loop of "turn" lines.
constexpr int MISSION_REDIRECT_LIMIT = 8;

// Opens the folder "missions" below the Data root; stops when it does not exist. Nothing when open.
void missfile_open_folder();
// Forgets the folder; nothing when it is not open.
void missfile_close_folder();
// The open folder, or none.
fileio_path* missfile_folder();

// Opens a table of the folder; a missing file stops with "Can't open file %s in Miss_gen at %d".
fileio_file* missfile_open(const char* name, int line);

// Stops with "%s %d": a check that cannot fail in correct use.
[[noreturn]] void missfile_check_failed(int line);
// Stops with "%s - can't block_alloc struct at line %d".
[[noreturn]] void missfile_out_of_memory(int line);
// Stops with "Miss_gen - bad data in <file>: <what>" for a table that is short or damaged.
[[noreturn]] void missfile_bad_data(const char* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A cleared entry of the generator's lists (given back with block_free_sized); stops when memory is
// exhausted.
void* missfile_alloc(size_t size, int line);
// A new empty list, or the item added at the tail of a list; both stop when memory is exhausted.
ListNode* missfile_list_create(int line);
void missfile_list_append(void* item, ListNode* list, int line);

// Reads the words of one table: white-space separated, "#" at the start of a word comments out the
// rest of the line. One word can be put back.
struct MissionWords {
    fileio_file* file;
    char name[MISSION_FILE_NAME_SIZE];  // the file being read, for messages
    char pending[MISSION_WORD_SIZE];
    bool has_pending;
    int redirects;
};

void missfile_words_start(MissionWords* words, fileio_file* file, const char* name);
// The next word into out (MISSION_WORD_SIZE bytes); false at the end of the file.
bool missfile_next_word(MissionWords* words, char* out);
// Puts a word back; the next read gives it again.
void missfile_push_back(MissionWords* words, const char* word);
// The next word that is a keyword, skipping the others; -1 at the end of the file.
int32_t missfile_next_keyword(MissionWords* words);
// The next word as a decimal integer; stops when the file ends or the word is no 32-bit integer.
// `after` names what the number belongs to, for the message.
int32_t missfile_read_number(MissionWords* words, const char* after);
// A quoted file name into out (MISSION_FILE_NAME_SIZE bytes): false, reading nothing, when no quote
// comes next. A name that is empty, longer than 13 characters, unterminated or not a plain file name
// of the folder stops.
bool missfile_read_file_name(MissionWords* words, char* out);
// Closes the file being read and goes on from the start of another table of the folder.
void missfile_redirect(MissionWords* words, const char* name, int line);
