// Configuration save folder: "save" below the program's own folder, made when missing.
#include "game/shell/cfgfolder.h"

#include <cstdio>

#include "engine/base/list.h"
#include "engine/files/fileio.h"
#include "engine/files/safewrite.h"
#include "engine/files/stream.h"
#include "game/utils/gamecheck.h"
#include "platform/core/vfs.h"

namespace {
constexpr const char* folder_name = "save";
// The folder is made only when its full name is shorter than this.
constexpr size_t folder_name_limit = 256;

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

void config_folder_reset()
{
    fileio_free_path(cfg.path);
    cfg.path = nullptr;
}
