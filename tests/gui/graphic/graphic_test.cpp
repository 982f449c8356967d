// Graphic: script keys, users and repaints with and without a flip chain, hold, shared paths and
// reloading.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/base/symbol.h"
#include "graphics/software/swscreen.h"
#include "gui/bench/gui_bench.h"
#include "gui/core/guisel.h"
#include "gui/graphic/graphic.h"
#include "test_support.h"

namespace {
// Adds the Graphic class, two folders that the path tests name, and the first root of the current
// path to the common set-up.
class GraphicTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The class has to be declared before a script can name Graphic or a test can make an
        // object from graphic_class.
        graphic_declare_class();
        std::filesystem::create_directories(temp / "pics");
        std::filesystem::create_directories(temp / "anims");
        root = static_cast<fileio_root*>(list_first(current_path->roots));
    }
    // A graphic may have no user list at all, which counts as no users.
    int32_t users(int32_t graphic) { return graphic_of(graphic)->users ? list_count(graphic_of(graphic)->users) : 0; }
    fileio_root* root = nullptr;
};

TEST_F(GraphicTest, ScriptKeys)
{
    // The parent is given by name, so the probe is made first in the script. No path is given, and
    // the graphic takes the current one.
    load("Probe p ( ) Graphic g ( :area 1 2 3 4 :parent p :file pic.bmp :hold :trans :load )");
    const graphic_instance* const g = graphic_of(named("g"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->area.x, 1);
    EXPECT_EQ(g->area.h, 4);
    EXPECT_EQ(g->parent, named("p"));
    EXPECT_EQ(std::string(g->file), "pic.bmp");
    EXPECT_EQ(g->has_file, 1);
    EXPECT_EQ(g->hold + g->trans + g->load, 3);
    EXPECT_EQ(g->path, current_path);
    // The area is required. This script names a file but no area, and the load stops with the name
    // of the graphic in the message.
    const std::string message = expect_exit([this] { load("Graphic bare ( :file x )", "b.scr"); });
    EXPECT_NE(message.find("Graphic bare MUST have ':area'"), std::string::npos) << message;
}

TEST_F(GraphicTest, UsersRepaintsAndHold)
{
    // Both kinds of screen go through the same steps; only the first update after loading differs.
    // The users are plain numbers here, no objects are needed for them.
    for (const int32_t flips : {0, 1}) {
        screen_flips = flips;
        const int32_t g = new_object(graphic_class);
        EXPECT_EQ(send_message1(g, gui_sel.GUI_graphic_load, 7), 1);
        EXPECT_EQ(send_message1(g, gui_sel.GUI_graphic_load, 7), 1);  // entered again: listed once
        EXPECT_EQ(users(g), 1);
        // With a flip chain the new user repaints once more at its first update.
        EXPECT_EQ(send_message1(g, gui_sel.GUI_graphic_update, 7), flips > 0 ? 1 : 0) << flips;
        EXPECT_EQ(send_message1(g, gui_sel.GUI_graphic_update, 7), 0);
        EXPECT_EQ(send_message1(g, gui_sel.GUI_graphic_update, 8), 0);  // not a user
        // The reset asks for a repaint from a user that had already settled, so the next update
        // answers 1 again.
        EXPECT_EQ(send_message1(g, gui_sel.GUI_reset_draw, 0), g);
        EXPECT_EQ(send_message1(g, gui_sel.GUI_graphic_update, 7), 1);
        graphic_of(g)->hold = 1;
        // While hold is set, even a listed user cannot free the graphic. With hold cleared,
        // freeing for an id that was never listed, or for 0, still answers 1.
        EXPECT_EQ(send_message1(g, gui_sel.GUI_graphic_free, 7), 0);  // held
        graphic_of(g)->hold = 0;
        EXPECT_EQ(send_message1(g, gui_sel.GUI_graphic_free, 8), 1);
        EXPECT_EQ(send_message1(g, gui_sel.GUI_graphic_free, 0), 1);
        delete_object(g);
    }
    // The flip count is global and the last round left it at 1, so it is put back for whatever
    // runs next.
    screen_flips = 0;
}

TEST_F(GraphicTest, SharedPathsAreCountedAndReleasedByIdentity)
{
    EXPECT_EQ(graphic_define_path(nullptr, root, 0), nullptr);
    EXPECT_EQ(graphic_release_path(nullptr), 0);
    fileio_path* const a = graphic_define_path("pics", root, 0);
    // Case and a trailing backslash make no difference, so this finds the path defined above and
    // raises its count to 2 instead of making another one.
    fileio_path* const b = graphic_define_path("PICS\\", root, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::string(a->name), "pics\\");
    EXPECT_EQ(graphic_path_refs(a), 2);
    fileio_path* const other = graphic_define_path("anims", root, 0);
    EXPECT_NE(other, a);
    // Both pointers name the same path, so it takes two releases to bring the count from 2 to 0.
    // The path of the other folder keeps its own count meanwhile.
    EXPECT_EQ(graphic_release_path(a), 1);
    EXPECT_EQ(graphic_path_refs(b), 1);
    EXPECT_EQ(graphic_release_path(b), 1);
    EXPECT_EQ(graphic_path_refs(b), 0);
    EXPECT_EQ(graphic_path_refs(other), 1);
    EXPECT_EQ(graphic_release_path(other), 1);
}

TEST_F(GraphicTest, Reloading)
{
    load("Graphic g ( :area 0 0 4 4 :file one.bmp )");
    const int32_t g = named("g");
    // Names the folder the graphic already uses. With the file name differing only in case there
    // is nothing to reload, hence the result 0.
    fileio_path* const same = fileio_define_path("", root);
    EXPECT_EQ(send_message2(g, getsym("GUI_graphic_reload_file"), reinterpret_cast<intptr_t>(same),
                            reinterpret_cast<intptr_t>("ONE.BMP")),
              0);
    // Without users the file and the path change, nothing loads.
    fileio_path* const pics = fileio_define_path("pics\\", root);
    EXPECT_EQ(send_message2(g, getsym("GUI_graphic_reload_file"), reinterpret_cast<intptr_t>(pics),
                            reinterpret_cast<intptr_t>("two.bmp")),
              1);
    EXPECT_EQ(std::string(graphic_of(g)->file), "two.bmp");
    EXPECT_EQ(std::string(graphic_of(g)->path->name), "pics\\");
    // The new path comes from the counted ones and the graphic holds its only reference. The paths
    // defined in this test stay the test's own and are freed at its end.
    EXPECT_EQ(graphic_path_refs(graphic_of(g)->path), 1);
    EXPECT_EQ(users(g), 0);
    // With a user the image loads again for it and every user repaints; the user stays listed once.
    send_message1(g, gui_sel.GUI_graphic_load, 5);
    // Taken before the reload, so that no repaint is left over from loading and the 1 below can
    // only come from the new file.
    send_message1(g, gui_sel.GUI_graphic_update, 5);
    EXPECT_EQ(send_message2(g, getsym("GUI_graphic_reload_file"), 0, reinterpret_cast<intptr_t>("three.bmp")), 1);
    EXPECT_EQ(users(g), 1);
    EXPECT_EQ(send_message1(g, gui_sel.GUI_graphic_update, 5), 1);
    fileio_free_path(same);
    fileio_free_path(pics);
    delete_object(g);
}
}  // namespace
