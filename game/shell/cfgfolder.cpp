// Configuration save folder: "save" below the program's own folder, made when missing.
#include "game/shell/cfgfolder.h"

#include <cstdio>

#include "engine/base/list.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "game/utils/gamecheck.h"
#include "platform/core/vfs.h"

namespace {
constexpr const char* folder_name = "save";
constexpr const char* temporary_suffix = ".tmp";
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
    if (!cfg.path)
        GAME_CHECK_FAILED();
    return cfg.path;
}

std::string config_folder_file(const char* name)
{
    const fileio_path* const path = config_folder_path();
    const auto* const root = static_cast<const fileio_root*>(list_first(path->roots));
    return std::string(root->folder) + path->name + name;
}

int config_folder_write(const char* name, bool (*write)(fileio_file* file, const void* context), const void* context)
{
    const std::string temporary = std::string(name) + temporary_suffix;
    fileio_file* const file = sfopen(config_folder_path(), temporary.c_str(), "wb");
    if (!file)
        return 0;
    const std::string written = file->name;
    bool ok = write(file, context);
    ok = std::fflush(file->stream) == 0 && ok;
    ok = sferror(file) == 0 && ok;
    ok = sfclose(file) == 1 && ok;
    ok = ok && vfs_replace_file(written.c_str(), config_folder_file(name).c_str());
    if (!ok)
        vfs_remove_file(written.c_str());
    return ok ? 1 : 0;
}

void config_folder_reset()
{
    fileio_free_path(cfg.path);
    cfg.path = nullptr;
}
