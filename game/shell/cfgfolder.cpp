// Configuration save folder: "save" below the program's own folder, made when missing.
#include "game/shell/cfgfolder.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/files/fileio.h"
#include "engine/files/safewrite.h"
#include "engine/files/stream.h"
#include "game/screens/halloffame.h"
#include "game/shell/playercfg.h"
#include "game/shell/saveslots.h"
#include "game/utils/campsave.h"
#include "game/utils/gamecheck.h"
#include "platform/core/vfs.h"

namespace {
constexpr const char* folder_name = "save";
// The folder is made only when its full name is shorter than this.
constexpr size_t folder_name_limit = 256;
// The files the game writes whole besides its saved campaigns; each of them may be in either folder.
constexpr const char* written_files[] = {PLAYER_CONFIG_FILE, "gfxcfg.dat", FAME_FILE, "player.iom", AUTOSAVE_FILE};
constexpr size_t slot_name_size = 16;

struct CfgFolderState {
    fileio_path* path = nullptr;
};
CfgFolderState cfg;

// The file layer frees every path at its tidy-up; the folder's path is made again on the next use.
void forget_path() { cfg.path = nullptr; }

fileio_path* define_folder_path()
{
    fileio_path* const path = fileio_define_path(folder_name, program_root);
    if (path)
        fileio_notify_tidyup(forget_path);
    return path;
}

void make_folder()
{
    if (!program_root)
        return;
    const std::string folder = std::string(program_root->folder) + folder_name;
    if (folder.size() < folder_name_limit)
        vfs_make_folder(folder.c_str());
}
}  // namespace

fileio_path* config_folder_path()
{
    if (cfg.path)
        return cfg.path;
    cfg.path = define_folder_path();
    if (!cfg.path) {
        make_folder();
        cfg.path = define_folder_path();
    }
    if (!cfg.path) {
        GAME_CHECK_FAILED_ON(folder_name,
                             "the folder beside the program cannot be made or used (is a file in its place?)");
    }
    return cfg.path;
}

int config_folder_write(const char* name, bool (*write)(fileio_file* file, const void* context), const void* context)
{
    return sfwrite_whole(config_folder_path(), name, write, context);
}

void config_folder_remove_leftovers()
{
    std::vector<std::string> names(std::begin(written_files), std::end(written_files));
    for (int32_t slot = 0; slot < SAVE_SLOT_COUNT; ++slot) {
        char name[slot_name_size];
        if (save_slot_file_name(slot, name, sizeof name))
            names.emplace_back(name);
    }
    std::vector<const char*> listed;
    for (const std::string& name : names)
        listed.push_back(name.c_str());
    sfwrite_remove_leftovers(config_folder_path(), listed.data(), listed.size());
    // The save folder below Main, where the campaigns are saved, is this folder unless "drov.ini" moves Main.
    if (const fileio_path* const saves = save_folder_path())
        sfwrite_remove_leftovers(saves, listed.data(), listed.size());
}

void config_folder_reset()
{
    fileio_free_path(cfg.path);
    cfg.path = nullptr;
}
