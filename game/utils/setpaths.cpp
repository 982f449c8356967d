// Game folders: the six roots from "drov.ini" or their defaults, and the language folder of the translated tables.
#include "game/utils/setpaths.h"

#include <cstring>
#include <string>

#include "engine/files/filenote.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "game/utils/gamecheck.h"
#include "game/utils/textcase.h"
#include "platform/core/vfs.h"

fileio_root* main_root = nullptr;
fileio_root* gui_root = nullptr;
fileio_root* data_root = nullptr;
fileio_root* ground_root = nullptr;
fileio_root* video_root = nullptr;
fileio_root* aux_video_root = nullptr;
fileio_root* language_root = nullptr;
fileio_path* language_path = nullptr;
fileio_path* graphics_path = nullptr;
fileio_path* data_path = nullptr;

namespace {
constexpr const char* ini_name = "drov.ini";
constexpr const char* ini_header = "[Drovanthe]";
constexpr const char* language_folder = "language";
// Longest header word, key and value read from "drov.ini".
constexpr int ini_text_length = 150;

constexpr const char* language_names[LANGUAGE_COUNT] = {"english", "french", "german", "italian", "spanish"};

// One root of the table: its "drov.ini" key, and its default folder below an earlier root.
struct RootEntry {
    const char* key;
    fileio_root** root;
    const char* default_folder;
    fileio_root** default_parent;  // none: the program's own folder
};

// In the order the defaults are applied, so that a default may lie below a root defined before it.
const RootEntry root_table[] = {
    {"Main", &main_root, "", nullptr},          {"GUI", &gui_root, "gui_data", &main_root},
    {"Data", &data_root, "data", &main_root},   {"Ground", &ground_root, "moons", &data_root},
    {"Video", &video_root, "video", &gui_root}, {"AuxVideo", &aux_video_root, "video", &gui_root},
};

struct SetpathsState {
    fileio_root* language_folder_root = nullptr;  // "language" below Data
    bool language_set = false;                    // a "Language" key was met in this reading
};
SetpathsState setpaths;

void replace_root(fileio_root** slot, fileio_root* root)
{
    if (*slot)
        fileio_free_root(*slot);
    *slot = root;
}

void free_language()
{
    fileio_free_path(language_path);
    language_path = nullptr;
    fileio_free_root(language_root);
    language_root = nullptr;
    fileio_free_root(setpaths.language_folder_root);
    setpaths.language_folder_root = nullptr;
}

// How the reading of a key ended.
enum class KeyEnd { equals, length, file_end };

// Skips the rest of a line: what follows a key too long for its room, its "=" and value with it, belongs
// to that key and is never read as a setting of its own.
void skip_line(fileio_file* file)
{
    for (int c = sfgetc(file); c != EOF && c != '\n'; c = sfgetc(file)) {
    }
}

// Reads a key: characters up to and with "=", at most ini_text_length or to the end of the file; the
// last character read is dropped (the "=", or the last of a key that reached the length without one,
// whose line is then skipped to its end), then control characters and bytes from 0x80 are removed. A
// key the file ends in before its "=" is kept whole, to be named as cut short.
KeyEnd read_key(fileio_file* file, char* key)
{
    KeyEnd end = KeyEnd::file_end;
    int count = 0;
    while (count < ini_text_length) {
        const int c = sfgetc(file);
        if (c == EOF)
            break;
        key[count++] = static_cast<char>(c);
        if (c == '=') {
            end = KeyEnd::equals;
            break;
        }
    }
    if (end == KeyEnd::file_end && count == ini_text_length) {
        end = KeyEnd::length;
        skip_line(file);
    }
    if (end != KeyEnd::file_end)
        --count;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(key[i]);
        if (byte >= ' ' && byte < 0x80)
            key[kept++] = key[i];
    }
    key[kept] = '\0';
    return end;
}

int language_number(const char* value)
{
    for (int i = 0; i < LANGUAGE_COUNT; ++i)
        if (text_same_blind(value, language_names[i]))
            return i;
    return -1;
}

// Acts on one key and its value.
void apply_setting(const char* key, const char* value)
{
    for (const RootEntry& entry : root_table) {
        if (!text_same_blind(key, entry.key))
            continue;
        fileio_root* const root = fileio_define_root(value, nullptr);
        if (!root && value[0] == '\0')
            GAME_CHECK_FAILED_READING("the setting %s names no folder (its value is empty)", entry.key);
        if (!root)
            GAME_CHECK_FAILED_READING("the setting %s=\"%s\" names no folder that exists (%s)", entry.key,
                                      game_shown_word(value).c_str(), game_real_name(value).c_str());
        replace_root(entry.root, root);
        return;
    }
    if (text_same_blind(key, "Language")) {
        const int language = language_number(value);
        if (language < 0)
            GAME_CHECK_FAILED_READING("the setting Language=\"%s\" names no language the game knows",
                                      game_shown_word(value).c_str());
        set_language(language);
        setpaths.language_set = true;
        return;
    }
    if (key[0] != '\0')
        file_note(ini_name, "unknown setting \"%s\": ignored", key);
}

void read_ini_file(fileio_file* file)
{
    char word[ini_text_length + 1] = {};
    // A first word too long to be read is no empty file (a file of zero bytes, say): it is damaged.
    if (!sfread_word(file, word, sizeof word) && sfeof(file))
        GAME_CHECK_FAILED_READING("empty: it does not begin with its header %s", ini_header);
    if (word[0] == '\0' || std::strlen(word) >= static_cast<size_t>(ini_text_length))
        GAME_CHECK_FAILED_READING(
            "damaged: it does not begin with its header %s (its first word is not text, or"
            " longer than %d characters)",
            ini_header, ini_text_length - 1);
    if (!text_same_blind(word, ini_header))
        GAME_CHECK_FAILED_READING("damaged: it begins with \"%s\", not with its header %s",
                                  game_shown_word(word).c_str(), ini_header);
    char key[ini_text_length + 1];
    char value[ini_text_length + 1];
    while (!sfeof(file)) {
        const KeyEnd end = read_key(file, key);
        if (end == KeyEnd::length) {
            file_note(ini_name, "unknown setting \"%s...\": too long, ignored to the end of its line", key);
            continue;
        }
        // Cleared first: a key at the end of the file without a value gets an empty one, never the
        // value of the key before.
        value[0] = '\0';
        const bool closed = sfread_block(file, '"', '"', value, sizeof value) == 1;
        // A file that ends inside a setting has lost what followed: told as cut short, not as a bad folder.
        if (key[0] != '\0' && end == KeyEnd::file_end)
            GAME_CHECK_FAILED_READING("cut short: it ends inside the setting \"%s\"", game_shown_word(key).c_str());
        if (key[0] != '\0' && !closed && sfeof(file))
            GAME_CHECK_FAILED_READING("cut short: the value of the setting %s is missing or has no closing quote",
                                      game_shown_word(key).c_str());
        apply_setting(key, value);
    }
}

void apply_defaults()
{
    for (const RootEntry& entry : root_table) {
        if (*entry.root)
            continue;
        const fileio_root* const parent = entry.default_parent ? *entry.default_parent : program_root;
        *entry.root = fileio_define_root(entry.default_folder, parent);
        if (!*entry.root) {
            const std::string folder =
                std::string(parent && parent->folder ? parent->folder : "") + entry.default_folder;
            GAME_CHECK_FAILED_ON(game_real_name(folder).c_str(), "missing: the game's folder for its files");
        }
    }
}
}  // namespace

void setpaths_read_ini()
{
    setpaths.language_set = false;
    // A drov.ini that is there but cannot be read (a folder, a file of another user) would leave the game on
    // its default folders in silence: it stops, named, as a damaged one does.
    int what = 0;
    const std::string in_place = fileio_entry_in(current_path, ini_name, &what);
    if (what == 2)
        GAME_CHECK_FAILED_ON(ini_name, vfs_not_a_file_why(in_place.c_str()));
    fileio_file* const file = sfopen(current_path, ini_name, "rb");
    if (file) {
        file_reading_begin(ini_name);
        read_ini_file(file);
        file_reading_end();
        sfclose(file);
    }
    apply_defaults();
    if (!setpaths.language_set)
        set_language(LANGUAGE_ENGLISH);
}

void set_language(int language)
{
    if (language < 0 || language >= LANGUAGE_COUNT)
        GAME_CHECK_FAILED();
    if (!data_root)
        GAME_CHECK_FAILED_ON(ini_name, "a Language setting before the Data folder it lies in is known");
    free_language();
    const char* const name = language_names[language];
    setpaths.language_folder_root = fileio_define_root(language_folder, data_root);
    if (!setpaths.language_folder_root)
        GAME_CHECK_FAILED_ON(game_real_name(std::string(data_root->folder) + language_folder).c_str(), "missing");
    language_root = fileio_define_root(name, setpaths.language_folder_root);
    language_path = fileio_define_path(name, setpaths.language_folder_root);
    if (!language_root || !language_path)
        GAME_CHECK_FAILED_ON(game_real_name(std::string(setpaths.language_folder_root->folder) + name).c_str(),
                             "missing");
}

void setpaths_tidyup()
{
    free_language();
    fileio_free_path(graphics_path);
    graphics_path = nullptr;
    fileio_free_path(data_path);
    data_path = nullptr;
    for (const RootEntry& entry : root_table)
        replace_root(entry.root, nullptr);
}
