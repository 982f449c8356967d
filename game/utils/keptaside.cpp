// Player files found damaged and kept aside under another name this run, each to be told to the player on
// screen once (the error output has named it already).
#include "game/utils/keptaside.h"

#include <string>

#include "platform/core/vfs.h"

namespace {
constexpr const char* file_names[KEPT_ASIDE_FILE_COUNT] = {"player.iom", "quelm.cfg", "drov.hof", "gfxcfg.dat"};

constexpr const char* damaged_suffix = ".damaged";

struct KeptAsideState {
    // The files still to be told, in the order they were noted.
    int pending[KEPT_ASIDE_FILE_COUNT] = {};
    int count = 0;
    // The name each file's last damaged copy was kept under.
    std::string copy_names[KEPT_ASIDE_FILE_COUNT];
    // Whether each file's last copy was whole but could not be read.
    bool unreadable[KEPT_ASIDE_FILE_COUNT] = {};
};
KeptAsideState kept;

bool taken(const std::string& path)
{
    return vfs_file_exists(path.c_str()) || vfs_folder_exists(path.c_str()) || vfs_special_exists(path.c_str());
}

bool valid(int file) { return file >= 0 && file < KEPT_ASIDE_FILE_COUNT; }

int find(int file)
{
    for (int i = 0; i < kept.count; ++i)
        if (kept.pending[i] == file)
            return i;
    return -1;
}

void drop(int at)
{
    for (int i = at; i + 1 < kept.count; ++i)
        kept.pending[i] = kept.pending[i + 1];
    --kept.count;
}
}  // namespace

void kept_aside_note(KeptAsideFile file, const char* kept_as, bool unreadable)
{
    if (!valid(file))
        return;
    kept.copy_names[file] = kept_as ? kept_as : std::string(file_names[file]) + ".damaged";
    kept.unreadable[file] = unreadable;
    if (find(file) < 0)
        kept.pending[kept.count++] = file;
}

void kept_aside_told(KeptAsideFile file)
{
    if (const int at = find(file); at >= 0)
        drop(at);
}

int kept_aside_take()
{
    if (kept.count == 0)
        return -1;
    const int file = kept.pending[0];
    drop(0);
    return file;
}

const char* kept_aside_file_name(int file) { return valid(file) ? file_names[file] : nullptr; }

const char* kept_aside_copy_name(int file)
{
    if (!valid(file))
        return nullptr;
    if (kept.copy_names[file].empty())
        kept.copy_names[file] = std::string(file_names[file]) + ".damaged";
    return kept.copy_names[file].c_str();
}

bool kept_aside_unreadable(int file) { return valid(file) && kept.unreadable[file]; }

std::string kept_aside_free_path(const std::string& path)
{
    const std::string first = path + damaged_suffix;
    if (!taken(first))
        return first;
    // A folder holds finitely many names, so a free number is always met.
    for (unsigned long long n = 2;; ++n) {
        std::string name = first + "." + std::to_string(n);
        if (!taken(name))
            return name;
    }
}

void kept_aside_reset() { kept = KeptAsideState{}; }
