// Screen text tables: blocks of three quoted lines per entry, as the crew and weapon description files
// hold them, read in order into fixed-size lines.
#include "game/screens/screentexts.h"

#include <algorithm>
#include <cstring>

#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "game/utils/gamecheck.h"

namespace {
// Room for a line far longer than the table keeps, so that a long line is cut rather than ending the file.
constexpr size_t READ_BUFFER_SIZE = 1024;
}  // namespace

int screen_texts_read(fileio_file* file, screen_text_block* blocks, int count)
{
    if (count <= 0 || !blocks)
        return 0;
    std::memset(blocks, 0, sizeof(screen_text_block) * static_cast<size_t>(count));
    if (!file)
        return 0;
    int read = 0;
    char buffer[READ_BUFFER_SIZE];
    for (int entry = 0; entry < count; ++entry) {
        for (int line = 0; line < SCREEN_TEXT_LINES; ++line) {
            if (!sfread_string(file, buffer, sizeof buffer))
                return read;
            char* const out = blocks[entry].line[line];
            const size_t length = std::min(std::strlen(buffer), static_cast<size_t>(SCREEN_TEXT_LINE_SIZE - 1));
            std::memcpy(out, buffer, length);
            out[length] = '\0';
            ++read;
        }
    }
    return read;
}

int screen_texts_load(const fileio_path* path, const char* name, screen_text_block* blocks, int count,
                      const char* source_file, int line)
{
    fileio_file* const file = game_open_or_stop(path, name, "rb", source_file, line);
    const int read = screen_texts_read(file, blocks, count);
    sfclose(file);
    return read;
}
