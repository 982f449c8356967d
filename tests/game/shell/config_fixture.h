// Test helpers of the configuration modules: a renderer list of the test's own, the configuration
// modules' state put back around each test, and the options screen's object names for the fake port.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "fake_guiport.h"
#include "game/shell/cfgfolder.h"
#include "game/shell/gameopts.h"
#include "game/shell/gfxconfig.h"
#include "game/shell/optionstabs.h"
#include "game/shell/playercfg.h"
#include "game/utils/keptaside.h"
#include "game_folders.h"
#include "graphics/core/gfx.h"

// One renderer entry: selection flags (caps), name, capability mask (features), quality flags
// (mode_mask), modes and identity.
struct FakeRendererSpec {
    uint32_t type;
    const char* name;
    uint32_t caps;
    uint32_t features;
    uint32_t quality;
    std::vector<ScreenMode> modes;
    const char* identity;
};

// The software renderer's entry as the graphics engine registers it.
inline FakeRendererSpec software_spec()
{
    return {SCREEN_TYPE_SOFTWARE,
            "Talvo Software Renderer",
            0x1b25448,
            0x84f1,
            7,
            {{320, 200, 16},
             {320, 240, 16},
             {320, 400, 16},
             {512, 384, 16},
             {640, 480, 16},
             {800, 600, 16},
             {1024, 768, 16}},
            "software"};
}

// Puts a renderer list of the test's own in place of the graphics engine's, and takes it away again.
class FakeRendererList {
public:
    explicit FakeRendererList(const std::vector<FakeRendererSpec>& specs)
    {
        saved_ = renderer_list;
        renderer_list = list_create();
        for (const FakeRendererSpec& spec : specs) {
            Entry& entry = entries_.emplace_back();
            entry.modes = spec.modes;
            entry.info.type = spec.type;
            entry.info.name = spec.name;
            entry.info.caps = spec.caps;
            entry.info.features = spec.features;
            entry.info.mode_mask = spec.quality;
            entry.info.modes = list_create();
            for (ScreenMode& mode : entry.modes)
                list_push_back(&mode, entry.info.modes);
            std::strncpy(entry.info.driver_name, spec.identity, sizeof entry.info.driver_name - 1);
            list_push_back(&entry.info, renderer_list);
        }
    }
    FakeRendererList(const FakeRendererList&) = delete;
    FakeRendererList& operator=(const FakeRendererList&) = delete;
    ~FakeRendererList()
    {
        for (Entry& entry : entries_)
            list_destroy(entry.info.modes);
        list_destroy(renderer_list);
        renderer_list = saved_;
    }
    const RendererInfo* at(size_t index) const { return &entries_[index].info; }

private:
    struct Entry {
        RendererInfo info;
        std::vector<ScreenMode> modes;
    };
    std::deque<Entry> entries_;
    ListNode* saved_ = nullptr;
};

// Every configuration module as at program start.
inline void reset_config_state()
{
    gfxconfig_reset();
    config_folder_reset();
    playercfg_reset();
    options_reset_tabs();
    options_exit_pending = 0;
    options_use_key_page(nullptr);
    renderer_id = 0;
    keep_framework_screen = 0;
    gui_windowed = 0;
    kept_aside_reset();  // a file found damaged here is not told in another test
}

class ConfigStateScope {
public:
    ConfigStateScope() { reset_config_state(); }
    ~ConfigStateScope() { reset_config_state(); }
    ConfigStateScope(const ConfigStateScope&) = delete;
    ConfigStateScope& operator=(const ConfigStateScope&) = delete;
};

// The objects of the options screen that the tabs and the graphics tab reach.
inline void add_options_names(FakeGuiPort& port)
{
    port.add({"sound_tab_group",
              "sound_tab",
              "controls_tab_group",
              "controls_tab",
              "advanced_controls_tab_group",
              "advanced_controls_tab",
              "graphics_tab_group",
              "graphics_tab",
              "game_tab_group",
              "game_tab",
              "res640x480",
              "res800x600",
              "detail_scroller",
              "detail_butleft",
              "detail_butright",
              "driver_label",
              "guicfg_tab",
              "spaccfg_tab",
              "mooncfg_tab",
              "keycfg_save_changes",
              "gfxcfg_save_changes",
              "gfxcfg_done",
              "Quelm_wars_controller"});
}

// A test's own program folder holding "mdrivers.dat", and the configuration modules put back.
class ConfigFolders {
public:
    ConfigFolders() { write_mdrivers("CPU_ID \"Test machine\" PROC_SPEED 450\r\n"); }
    void write_mdrivers(const std::string& text) const { GameFolders::write(folders.program() / "mdrivers.dat", text); }
    std::filesystem::path gfxcfg_file() const { return folders.program() / "save" / "gfxcfg.dat"; }
    void write_gfxcfg(const std::string& text) const { GameFolders::write(gfxcfg_file(), text); }

    GameFolders folders;
    ConfigStateScope state;
};
