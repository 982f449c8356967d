// Reading the campaign's text data files token by token; a file that does not match its reader stops the
// program naming the file and the item being read.
#include "game/strategy/stratfile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/files/filenote.h"
#include "engine/files/stream.h"
#include "game/utils/gamecheck.h"

namespace {
// A word of up to 63 characters is read whole here and then cut by word(), so a long word does not
// stop the program but loses its tail.
constexpr size_t word_size = 64;  // longer words than any field, cut to the field
constexpr size_t fault_size = 200;
}  // namespace

// The reason is formatted and noted before stop, which does not return. A reason longer than 199
// characters is cut by vsnprintf.
void StrategyFile::fail(const char* why_format, ...) const
{
    char why[fault_size];
    va_list args;
    va_start(args, why_format);
    std::vsnprintf(why, sizeof why, why_format, args);
    va_end(args);
    file_reading_fault("item %d: %s", item, why);
    stop("%s %d", name, item);
}

void StrategyFile::fail_token(long start, TokenKind kind, size_t size) const
{
    char where[fault_size];
    std::snprintf(where, sizeof where, "item %d", item);
    file_reading_token_fault(file, start, where, kind, size);
    stop("%s %d", name, item);
}

long StrategyFile::position() const
{
    long at = 0;
    sfgetpos(file, &at);
    return at;
}

void StrategyFile::word(char* field, size_t size) const
{
    // Taken before the read, because a failed reader may already have moved on and fail_token
    // needs the place where the token began.
    const long start = position();
    char buffer[word_size];
    if (!sfread_word(file, buffer, sizeof buffer))
        fail_token(start, TokenKind::word, sizeof buffer);
    std::snprintf(field, size, "%s", buffer);
}

void StrategyFile::text(char* buffer, size_t size) const
{
    const long start = position();
    if (!sfread_string(file, buffer, size))
        fail_token(start, TokenKind::text, size);
}

int32_t StrategyFile::number() const
{
    const long start = position();
    int32_t value = 0;
    if (!sfread_int(file, &value))
        fail_token(start, TokenKind::number, 0);
    return value;
}

uint32_t StrategyFile::unsigned_number() const
{
    const long start = position();
    uint32_t value = 0;
    if (!sfread_uint(file, &value))
        fail_token(start, TokenKind::number, 0);
    return value;
}

// Both 0 and limit itself are accepted: with limit 20, 20 passes and 21 or -1 stops the program.
int32_t StrategyFile::count(int32_t limit) const
{
    const int32_t value = number();
    if (value < 0 || value > limit)
        fail("the count %d is not from 0 to %d", static_cast<int>(value), static_cast<int>(limit));
    return value;
}

// The block is exactly the text and its terminator. strategy_free_text works the size out again
// from strlen, so a copy must keep its length until it is freed.
char* strategy_copy_text(const char* text, const char* source_file, int line)
{
    const size_t size = std::strlen(text) + 1;
    char* const copy = static_cast<char*>(block_alloc(size));
    if (!copy)
        stop("%s - can't block_alloc string at line %d", game_source_name(source_file).c_str(), line);
    std::memcpy(copy, text, size);
    return copy;
}

void strategy_free_text(char*& text)
{
    if (text)
        block_free(text, std::strlen(text) + 1);
    // Clearing the caller's pointer makes a second call do nothing.
    text = nullptr;
}
