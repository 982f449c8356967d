// Text lines of the launcher files on file-layer handles, and the launchers' small file helpers.
#include "launch/startup/lineio.h"

#include <cstdio>
#include <cstring>

#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "platform/core/vfs.h"

namespace {
constexpr int CR = '\r';
constexpr int LF = '\n';
constexpr char TEMPORARY_SUFFIX[] = ".$$$";

// Reads one character, noting where it began so that it can be given back.
int read_char(fileio_file* file, long* before)
{
    if (!sfgetpos(file, before))
        *before = -1;
    return sfgetc(file);
}

void give_back(fileio_file* file, long before)
{
    if (before >= 0)
        sfsetpos(file, before);
}

// The host name of a file on a path of one folder (the launchers' paths have no roots).
std::string host_name(const fileio_path* path, const char* name)
{
    return vfs_host_path((std::string(path->name) + name).c_str());
}
}  // namespace

int fileio_read_line(fileio_file* file, char* buffer, size_t size)
{
    if (!file || !file->stream || !buffer || size == 0)
        return 0;
    buffer[0] = '\0';
    size_t stored = 0;
    long before = -1;
    int c = EOF;
    while (stored + 1 < size) {
        c = read_char(file, &before);
        if (c == EOF || c == CR || c == LF)
            break;
        buffer[stored++] = static_cast<char>(c);
    }
    buffer[stored] = '\0';
    if (c == CR || c == LF) {
        const int next = read_char(file, &before);
        if (next != EOF && !((c == CR && next == LF) || (c == LF && next == CR)))
            give_back(file, before);
        return 1;
    }
    if (c == EOF)
        return stored > 0 ? 1 : 0;
    // The buffer is full: see whether the line ends right here, else leave the rest for the next read.
    const int next = read_char(file, &before);
    if (next == CR || next == LF) {
        const int pair = read_char(file, &before);
        if (pair != EOF && !((next == CR && pair == LF) || (next == LF && pair == CR)))
            give_back(file, before);
    } else if (next != EOF) {
        give_back(file, before);
    }
    return 1;
}

int fileio_write_line(fileio_file* file, const char* text)
{
    if (!file || !file->stream || !text)
        return 0;
    const size_t length = std::strlen(text);
    if (std::fwrite(text, 1, length, file->stream) != length)
        return 0;
    if (file->binary && std::fputc(CR, file->stream) == EOF)
        return 0;
    if (std::fputc(LF, file->stream) == EOF)
        return 0;
    file->line_start = std::ftell(file->stream);
    return 1;
}

int startup_file_exists_in(const fileio_path* path, const char* name)
{
    fileio_file* const file = path ? sfopen(path, name, "rb") : nullptr;
    if (!file)
        return 0;
    sfclose(file);
    return 1;
}

int startup_write_lines(const fileio_path* path, const char* name, const std::vector<std::string>& lines)
{
    if (!path || !path->name || !name)
        return 0;
    const std::string temporary = std::string(name) + TEMPORARY_SUFFIX;
    fileio_file* const file = sfopen(path, temporary.c_str(), "wb");
    if (!file)
        return 0;
    int written = 1;
    for (const std::string& line : lines)
        written = written && fileio_write_line(file, line.c_str());
    written = written && std::fflush(file->stream) == 0;
    sfclose(file);
    const std::string from = host_name(path, temporary.c_str());
    if (!written || std::rename(from.c_str(), host_name(path, name).c_str()) != 0) {
        std::remove(from.c_str());
        return 0;
    }
    return 1;
}
