// Test seam: the real GUI manager on a 640 by 480 headless screen with the GUI's and the game's
// classes, a mouse attached and the game's port pointed at it, and the steps the data checks take on
// it (load a script, enter a screen, click a region). Each check defines its folders between
// `open_bench` and `open_manager`, and tidies its own modules before `SampleGuiTest::TearDown`.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/shell/controller.h"
#include "game/shell/gamehooks.h"
#include "game/shell/guiport.h"
#include "game/texts/guitext.h"
#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"
#include "game_folders.h"
#include "graphics/core/screen_fixture.h"
#include "gui/bench/gui_bench.h"
#include "gui/core/guibase.h"
#include "gui/core/guisel.h"
#include "gui/manager/guiinit.h"
#include "gui/mouse/mouse.h"
#include "gui/region/region.h"
#include "gui/widgets/video.h"
#include "gui/widgets/widgets.h"
#include "platform/core/vfs.h"

// The scripts the game loads at start-up, in order (at a 640 by 480 screen).
inline const char* const start_up_scripts[] = {"title.dat",   "fonts.dat",   "cursors.dat",
                                               "globals.dat", "screens.dat", "cmpscrns.dat"};

class SampleGuiTest : public ScreenTest, public GuiBench {
protected:
    // The screen test and the bench with the real manager; no screen is open yet.
    void open_bench()
    {
        ScreenTest::SetUp();
        real_manager = true;
        bench_set_up();
    }

    // Opens the screen, registers the classes, attaches a mouse and points the game's port at the
    // manager.
    void open_manager()
    {
        ASSERT_TRUE(open_screen(640, 480));
        widgets_register();
        gui_controller_register();
        const int32_t mouse = new_object(mouse_class);
        send_message1(manager, gui_sel.dbattach, mouse);
        guiport_set_manager(manager);
    }

    // The bench with the manager open on a copy of the sample tree, which is the game's working and
    // program folder, its folders, tables and GUI texts read and its GUI paths defined as the game's
    // start does.
    void open_sample_game()
    {
        open_bench();
        reset_game_state();
        std::filesystem::copy(source_path("data/game"), temp, std::filesystem::copy_options::recursive);
        vfs_set_program_file((vfs_windows_path(temp.c_str()) + "\\drovsw.exe").c_str());
        open_manager();
        setpaths_read_ini();
        gui_video_root = video_root;
        gui_video_set_aux_root(aux_video_root);
        gamedata_read_all();
        guitext_load();
        start_define_gui_paths(640, 480);
    }

    void TearDown() override
    {
        guiport_set_manager(0);
        controller_reset();
        bench_tear_down();
        ScreenTest::TearDown();
    }

    void gui_load(const char* file) const
    {
        send_message2(manager, getsym("GUI_load"), reinterpret_cast<intptr_t>(file), 0);
    }
    void gui_start(const char* screen) const
    {
        send_message1(manager, getsym("GUI_start"), reinterpret_cast<intptr_t>(screen));
    }
    int32_t current_screen() const { return send_message0(manager, getsym("GUI_get_current_screen")); }

    // Loads the start-up scripts as the game does: "title.dat", the title screen shown for one frame,
    // then the rest in order (the strategy screens' widgets files load as their screens join).
    void load_as_the_game_does()
    {
        gui_load("title.dat");
        gui_start("title");
        frame();
        for (const char* const file : start_up_scripts)
            if (std::string(file) != "title.dat")
                gui_load(file);
    }

    // Enters a screen as the controller would (GUI_start) and draws a frame.
    void show(const char* screen)
    {
        gui_start(screen);
        frame();
        ASSERT_EQ(current_screen(), named(screen)) << screen;
    }

    // A left click on a region (its ":MLButtonClk" actions), enabling it first as the controller does
    // for the objects it shows; then a frame.
    void click(const char* region, bool enable_first = false)
    {
        const int32_t id = named(region);
        ASSERT_NE(id, 0) << region;
        if (enable_first)
            send_message0(id, getsym("GUI_enable"));
        EXPECT_EQ(region_run_event(id, 13), 1) << region;
        frame();
    }

    static std::string class_of(int32_t id)
    {
        const object_handle* const handle = object_handle_of(id);
        return handle && handle->klass ? handle->klass->name : "";
    }
    static bool enabled(int32_t id)
    {
        const gui_base_instance* const base = gui_base_of(id);
        return base && (base->gui_flags & GF_ENABLED) != 0;
    }
};
