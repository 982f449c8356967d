// Fatal checks of the game's modules: "%s %d" with the source's name below the game folder and the line.
#include "game/utils/gamecheck.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/stop.h"
#include "engine/files/filenote.h"
#include "engine/files/fileio.h"
#include "platform/core/vfs.h"

namespace {
constexpr const char* game_folder = "game/";
constexpr size_t shown_word_limit = 24;
// A fault text longer than this is cut by vsnprintf to 399 characters plus the closing zero.
constexpr size_t fault_size = 400;

bool is_separator(char c) { return c == '/' || c == '\\'; }

// Where the part below the game folder starts: after the last "game/" that opens a folder name.
size_t below_game_folder(const std::string& file)
{
    const std::string folder = game_folder;
    size_t below = 0;
    // A match counts only at the start of the path or right after a separator, so "endgame/" is
    // passed over. In "/src/game/utils/readdata.cpp" the match is at 5 and the name starts at 10.
    // Without a match the result is 0 and the whole path stays.
    for (size_t at = file.find(folder); at != std::string::npos; at = file.find(folder, at + 1))
        if (at == 0 || is_separator(file[at - 1]))
            below = at + folder.size();
    return below;
}
}  // namespace

std::string game_source_name(const char* source_file)
{
    std::string file = source_file ? source_file : "";
    // Must come before the search, which looks for "game/" with a forward slash only.
    for (char& c : file)
        if (c == '\\')
            c = '/';
    std::string name = file.substr(below_game_folder(file));
    const size_t dot = name.rfind('.');
    // A dot with a slash after it belongs to a folder name and is no extension, so
    // "utils.d/readdata" stays whole.
    if (dot != std::string::npos && name.find('/', dot) == std::string::npos)
        name.erase(dot);
    for (char& c : name)
        if (c == '/')
            c = '\\';
    return name;
}

void game_check_failed(const char* source_file, int line)
{
    stop("%s %d", game_source_name(source_file).c_str(), line);
}

void game_check_failed_on(const char* source_file, int line, const char* file, const char* why)
{
    stop("%s %d\n%s: %s", game_source_name(source_file).c_str(), line, file ? file : "(no name)", why ? why : "");
}

void game_check_failed_reading(const char* source_file, int line, const char* why_format, ...)
{
    char why[fault_size];
    va_list args;
    va_start(args, why_format);
    std::vsnprintf(why, sizeof why, why_format, args);
    va_end(args);
    // The finished text goes through "%s" so that a percent sign in it is not taken as a format
    // again. This call must come first, because game_check_failed does not return.
    file_reading_fault("%s", why);
    game_check_failed(source_file, line);
}

std::string game_shown_word(const char* word)
{
    std::string shown;
    // Bytes outside printable ASCII, including those of accented letters, each become one '?'. A
    // null word gives an empty text.
    for (const char* c = word ? word : ""; *c && shown.size() < shown_word_limit; ++c)
        shown += (*c >= ' ' && *c < 0x7f) ? *c : '?';
    // The dots come on top of the 24 characters, so the result can be 27 long; a word of exactly
    // 24 gets none.
    if (word && std::string(word).size() > shown_word_limit)
        shown += "...";
    return shown;
}

std::string game_real_name(const std::string& windows_name)
{
    std::string name = windows_name;
    // Stopping at three characters keeps the separator of a drive root such as "C:\".
    while (name.size() > 3 && (name.back() == '\\' || name.back() == '/'))
        name.pop_back();
    const std::string real = vfs_host_path(name.c_str());
    return real.empty() ? windows_name : real;
}

fileio_file* game_open_or_stop(const fileio_path* path, const char* name, const char* mode, const char* source_file,
                               int line)
{
    fileio_file* const file = sfopen(path, name, mode);
    if (!file)
        stop("Can't open file %s in %s at %d", name ? name : "", game_source_name(source_file).c_str(), line);
    return file;
}
