// Fuzz target: arbitrary bytes as the machine description "mdrivers.dat", the graphics configuration
// "gfxcfg.dat" or the player configuration "quelm.cfg" (the first byte chooses which; the others are
// minimal valid files), then the configuration hook and the player configuration's reading: every run
// must end in configurations within the renderer's modes, the defaults, or a fatal message, never a crash.
#include <cstdlib>
#include <string>

#include "engine/base/list.h"
#include "fuzz_support.h"
#include "game/shell/cfgfolder.h"
#include "game/shell/gameopts.h"
#include "game/shell/gfxconfig.h"
#include "game/shell/guiport.h"
#include "game/shell/playercfg.h"
#include "graphics/core/gfx.h"

namespace {
fuzz_support::Workspace space("config-files");

struct ConfigFile {
    const char* place;
    std::string valid;
};

const ConfigFile files[] = {
    {"mdrivers.dat", "CPU_ID \"Fuzz machine\" PROC_SPEED 300\r\n"},
    {"save/gfxcfg.dat", "6 \r\n640 480 16 800 600 16 5 640 480 16 3 \r\n"},
    {"save/quelm.cfg", "#\r\n4 \r\n#\r\n\"Fuzz\" \r\n#\r\n4 \r\n#\r\n0 \r\n#\r\n0 \r\n#\r\n1 \r\n"},
};
constexpr int file_count = sizeof files / sizeof files[0];

// The player configuration sends its MIDI format to the screen controller; here nothing receives it.
int32_t quiet_load(const char*) { return 1; }
int32_t quiet_start(const char*) { return 1; }
int32_t quiet_send(const char*, const char*) { return 0; }
int32_t quiet_send2(const char*, const char*, intptr_t) { return 0; }
void* quiet_pointer(const char*, const char*) { return nullptr; }
const GuiPortOps quiet_port = {quiet_load, quiet_start, quiet_send, quiet_send2, quiet_pointer};

ScreenMode modes[] = {{640, 480, 16}, {800, 600, 16}, {320, 200, 16}};
RendererInfo renderer;

// One renderer entry, as the software renderer registers itself.
void make_renderer_list()
{
    renderer.type = SCREEN_TYPE_SOFTWARE;
    renderer.name = "Fuzz Renderer";
    renderer.caps = 0x1b25448;
    renderer.features = 0x84f1;
    renderer.mode_mask = 7;
    renderer.modes = list_create();
    for (ScreenMode& mode : modes)
        list_push_back(&mode, renderer.modes);
    renderer_list = list_create();
    list_push_back(&renderer, renderer_list);
}

bool fits_a_mode(const ScreenConfig& config)
{
    for (const ScreenMode& mode : modes)
        if (config.width == mode.width && config.height == mode.height && config.bits_per_pixel == mode.bits_per_pixel)
            return true;
    return false;
}

void read_configuration()
{
    ScreenConfig framework;
    config_screen_hook(&framework);
    for (const ScreenConfig& config : game_screen_configs)
        if (!fits_a_mode(config))
            std::abort();
    if (space_detail > DETAIL_LEVEL_MAX || moon_detail > DETAIL_LEVEL_MAX)
        std::abort();
    config_load();
    if (music_volume < 0 || music_volume > MUSIC_VOLUME_MAX)
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    std::filesystem::create_directories(space.folder / "save");
    vfs_set_program_file((vfs_windows_path(space.folder.c_str()) + "\\drovsw.exe").c_str());
    space.set_up_file_layer_here();
    make_renderer_list();
    guiport_use(&quiet_port);
    renderer_id = 6;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int which = data[0] % file_count;
    for (const ConfigFile& file : files)
        space.write(file.place, reinterpret_cast<const uint8_t*>(file.valid.data()), file.valid.size());
    space.write(files[which].place, data + 1, size - 1);
    fuzz_support::run(read_configuration);
    // A stop closed the file's stream; its handle is dropped without closing it again.
    fileio_forget_files_for_tests();
    gfxconfig_reset();
    playercfg_reset();
    return 0;
}
