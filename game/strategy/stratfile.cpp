// Reading the campaign's text data files token by token; a file that does not match its reader stops the
// program naming the file and the item being read.
#include "game/strategy/stratfile.h"

#include <cstdio>
#include <cstring>

#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/files/stream.h"
#include "game/utils/gamecheck.h"

namespace {
constexpr size_t word_size = 64;  // longer words than any field, cut to the field
}  // namespace

void StrategyFile::fail() const { stop("%s %d", name, item); }

void StrategyFile::word(char* field, size_t size) const
{
    char buffer[word_size];
    if (!sfread_word(file, buffer, sizeof buffer))
        fail();
    std::snprintf(field, size, "%s", buffer);
}

void StrategyFile::text(char* buffer, size_t size) const
{
    if (!sfread_string(file, buffer, size))
        fail();
}

int32_t StrategyFile::number() const
{
    int32_t value = 0;
    if (!sfread_int(file, &value))
        fail();
    return value;
}

uint32_t StrategyFile::unsigned_number() const
{
    uint32_t value = 0;
    if (!sfread_uint(file, &value))
        fail();
    return value;
}

int32_t StrategyFile::count(int32_t limit) const
{
    const int32_t value = number();
    if (value < 0 || value > limit)
        fail();
    return value;
}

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
    text = nullptr;
}
