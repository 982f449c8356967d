// Case-blind comparison of the game's words, keys and file names (ASCII letters only).
#include "game/utils/textcase.h"

#include <cstring>

namespace {
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

int text_same_blind(const char* a, const char* b)
{
    if (!a || !b)
        return 0;
    for (; *a && *b; ++a, ++b)
        if (upper(*a) != upper(*b))
            return 0;
    return *a == *b;
}

int text_ends_blind(const char* text, const char* ending)
{
    if (!text || !ending)
        return 0;
    const size_t length = std::strlen(text);
    const size_t tail = std::strlen(ending);
    return length >= tail && text_same_blind(text + length - tail, ending);
}
