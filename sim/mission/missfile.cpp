// The mission generator's files: the "missions" folder, the word reader of its tables, the entries
// of its lists and its fatal messages.
#include "sim/mission/missfile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "game/utils/setpaths.h"
#include "sim/mission/keywords.h"

namespace {
// Opens the generator's tables in the missions folder and splits them into words for the table
// readers. missfile_open_folder must come before missfile_open, which stops when no folder is
// open. A reader sets up a MissionWords with missfile_words_start and then pulls keywords, numbers
// or quoted names from it, all moving through the same stream. Failures to open or allocate end in
// stop, so callers use the results without testing them.
constexpr const char* folder_name = "missions";
constexpr size_t message_size = 200;

struct MissfileState {
    fileio_path* folder = nullptr;
    // Stays true after the folder is closed, so reopening it does not register forget_folder a
    // second time.
    bool tidyup_noted = false;
};
MissfileState state;

// The file layer frees its paths at shut-down: the folder is forgotten with them.
void forget_folder() { state.folder = nullptr; }

// EOF is not white space, so the loops that skip white space end there.
bool is_white(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Skips white space and comments; the next character stays unread.
void skip_space_and_comments(fileio_file* file)
{
    // Goes round again after a comment, since blank lines and further comments can follow it. A
    // "#" counts only where a word would begin: in "ab#c" it is part of the word.
    for (;;) {
        int c = sfgetc(file);
        while (is_white(c))
            c = sfgetc(file);
        if (c != '#') {
            if (c != EOF)
                std::ungetc(c, file->stream);
            return;
        }
        while (c != EOF && c != '\n')
            c = sfgetc(file);
    }
}

void copy_name(char* out, const char* name) { std::snprintf(out, MISSION_FILE_NAME_SIZE, "%s", name); }

// A decimal integer filling the whole word, within 32 bits.
bool parse_number(const char* word, int32_t* out)
{
    const char* at = word;
    const bool negative = *at == '-';
    if (*at == '-' || *at == '+')
        ++at;
    if (!*at)
        return false;
    int64_t value = 0;
    for (; *at; ++at) {
        if (*at < '0' || *at > '9')
            return false;
        value = value * 10 + (*at - '0');
        // The limit is one above INT32_MAX so that -2147483648 gets through; the check after the
        // sign is applied turns away 2147483648. Testing at each digit also keeps a long word from
        // overflowing value.
        if (value > static_cast<int64_t>(INT32_MAX) + 1)
            return false;
    }
    value = negative ? -value : value;
    if (value > INT32_MAX || value < INT32_MIN)
        return false;
    *out = static_cast<int32_t>(value);
    return true;
}

// A name the folder can hold: no separator, drive or parent folder can lead out of it.
bool is_plain_file_name(const char* name)
{
    if (!*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    for (const char* at = name; *at; ++at)
        if (*at == '\\' || *at == '/' || *at == ':' || static_cast<unsigned char>(*at) < ' ')
            return false;
    return true;
}
}  // namespace

void missfile_open_folder()
{
    if (state.folder)
        return;
    state.folder = data_root ? fileio_define_path(folder_name, data_root) : nullptr;
    if (!state.folder)
        stop("Can't open file %s in %s at %d", folder_name, MISSGEN_MODULE, __LINE__);
    if (!state.tidyup_noted) {
        fileio_notify_tidyup(forget_folder);
        state.tidyup_noted = true;
    }
}

void missfile_close_folder()
{
    if (!state.folder)
        return;
    fileio_free_path(state.folder);
    state.folder = nullptr;
}

fileio_path* missfile_folder() { return state.folder; }

fileio_file* missfile_open(const char* name, int line)
{
    // A closed folder and a file that cannot be opened end in the same message, which gives the
    // caller's line.
    fileio_file* const file = state.folder ? sfopen(state.folder, name, "rb") : nullptr;
    if (!file)
        stop("Can't open file %s in %s at %d", name, MISSGEN_MODULE, line);
    return file;
}

void missfile_check_failed(int line) { stop("%s %d", MISSGEN_MODULE, line); }

void missfile_out_of_memory(int line) { stop("%s - can't block_alloc struct at line %d", MISSGEN_MODULE, line); }

void missfile_bad_data(const char* file, const char* format, ...)
{
    char what[message_size];
    va_list arguments;
    va_start(arguments, format);
    // A message longer than 199 characters is cut.
    std::vsnprintf(what, sizeof what, format, arguments);
    va_end(arguments);
    stop("%s - bad data in %s: %s", MISSGEN_MODULE, file, what);
}

void* missfile_alloc(size_t size, int line)
{
    void* const block = block_alloc_sized(size);
    if (!block)
        missfile_out_of_memory(line);
    std::memset(block, 0, size);
    return block;
}

ListNode* missfile_list_create(int line)
{
    ListNode* const list = list_create();
    if (!list)
        missfile_out_of_memory(line);
    return list;
}

void missfile_list_append(void* item, ListNode* list, int line)
{
    if (!list_push_back(item, list))
        missfile_out_of_memory(line);
}

void missfile_words_start(MissionWords* words, fileio_file* file, const char* name)
{
    // After missfile_redirect this is a different file, and the one passed in here has been
    // closed.
    words->file = file;
    copy_name(words->name, name);
    words->pending[0] = '\0';
    words->has_pending = false;
    words->redirects = 0;
}

bool missfile_next_word(MissionWords* words, char* out)
{
    if (words->has_pending) {
        // Copies the whole buffer, so out must have MISSION_WORD_SIZE bytes however short the word
        // is.
        std::memcpy(out, words->pending, MISSION_WORD_SIZE);
        words->has_pending = false;
        return true;
    }
    skip_space_and_comments(words->file);
    size_t count = 0;
    bool too_long = false;
    for (int c = sfgetc(words->file); c != EOF && !is_white(c); c = sfgetc(words->file)) {
        if (count + 1 < MISSION_WORD_SIZE)
            out[count++] = static_cast<char>(c);
        else
            too_long = true;
    }
    // An overlong word is read to its end and handed on as an empty string, which is neither a
    // keyword nor a number. count is 63 then, so the result is still true and the reader does not
    // take it for the end of the file.
    out[too_long ? 0 : count] = '\0';
    return count > 0;
}

void missfile_push_back(MissionWords* words, const char* word)
{
    // There is one slot: a second word put back before the next read replaces the first.
    std::snprintf(words->pending, MISSION_WORD_SIZE, "%s", word);
    words->has_pending = true;
}

int32_t missfile_next_keyword(MissionWords* words)
{
    char word[MISSION_WORD_SIZE];
    while (missfile_next_word(words, word)) {
        const int32_t keyword = missgen_keyword_index(word);
        if (keyword >= 0)
            return keyword;
    }
    return -1;
}

int32_t missfile_read_number(MissionWords* words, const char* after)
{
    char word[MISSION_WORD_SIZE];
    if (!missfile_next_word(words, word))
        missfile_bad_data(words->name, "the file ends where a number should follow \"%s\"", after);
    int32_t value = 0;
    if (!parse_number(word, &value))
        missfile_bad_data(words->name, "\"%.40s\" stands where a number should follow \"%s\"", word, after);
    return value;
}

bool missfile_read_file_name(MissionWords* words, char* out)
{
    // A word put back was taken from the stream earlier, so a quote found there now would not be
    // the next thing to read.
    if (words->has_pending)
        return false;
    skip_space_and_comments(words->file);
    int c = sfgetc(words->file);
    if (c != '"') {
        if (c != EOF)
            std::ungetc(c, words->file->stream);
        return false;
    }
    size_t count = 0;
    // Read by character and not by word, so a name may hold spaces or "#".
    for (c = sfgetc(words->file); c != '"'; c = sfgetc(words->file)) {
        if (c == EOF || c == '\n')
            missfile_bad_data(words->name, "a file name has no closing quote");
        // Thirteen characters fit beside the terminator; the fourteenth stops.
        if (count + 1 >= MISSION_FILE_NAME_SIZE)
            missfile_bad_data(words->name, "a file name is longer than %zu characters", MISSION_FILE_NAME_SIZE - 1);
        out[count++] = static_cast<char>(c);
    }
    out[count] = '\0';
    if (!is_plain_file_name(out))
        missfile_bad_data(words->name, "\"%s\" is no file name of the missions folder", out);
    return true;
}

void missfile_redirect(MissionWords* words, const char* name, int line)
{
    // Only missfile_words_start resets the count, so it covers a whole read: the eighth change
    // passes and the ninth stops.
    if (++words->redirects > MISSION_REDIRECT_LIMIT)
        missfile_bad_data(words->name, "more than %d changes of file in one read", MISSION_REDIRECT_LIMIT);
    // Other pointers to the old file are dead from here on; the caller has to continue with
    // words->file.
    sfclose(words->file);
    words->file = nullptr;
    words->file = missfile_open(name, line);
    copy_name(words->name, name);
    // A word put back from the old file must not turn up as the first word of the new one.
    words->has_pending = false;
}
