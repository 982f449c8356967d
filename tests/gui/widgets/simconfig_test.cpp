// Sim_config: the renderer and mode lists it fills, the window button it sets, the flight's
// configuration built from each kind of renderer, the GUI configuration applied to the screen,
// switching between the two, and writing and reading them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "graphics/core/gfx.h"
#include "gui/core/guiresult.h"
#include "gui/widgets/listbox.h"
#include "gui/widgets/onoff.h"
#include "gui/widgets/simconfig.h"
#include "widgets/widget_fixture.h"

namespace {
// Drives a Sim_config object through messages, with made-up renderers appended to the global
// renderer_list and a small script that supplies two list boxes and a button. A test fills fakes
// with add_renderer, links them with list_fakes, ties the widgets to the object with add_config,
// and then sends update so that the lists and button follow the chosen renderer.
// GUI_store_settings turns the choices into cfg->sim and, where the GUI's size is offered,
// cfg->gui. The renderers' mode lists point into this table, so tests name modes by index; entries
// 0 and 3 are equal on purpose and match the GUI's own 64 by 48 screen.
constexpr ScreenMode fake_modes[] = {{64, 48, 16}, {800, 600, 16}, {1024, 768, 32}, {64, 48, 16}};

class SimConfigTest : public GuiScreenTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp runs, so that the flag is already in place while the fixture
        // is being built.
        real_manager = true;
        GuiScreenTest::SetUp();
        ASSERT_EQ(widgets_register(), 1);
        ASSERT_NE(renderer_list, nullptr);
        // The script below refers to these four by name, so they are made before it is loaded.
        for (const char* probe : {"log", "hi", "gon", "goff"})
            make_probe(probe);
        // The two lists note different numbers to the same probe, 1 for the renderers and 2 for
        // the modes, so a log line such as "log.note1 2" tells which list changed.
        load(
            "Sim_config cfg ( ) "
            "sListBox rl ( :area 0 0 40 40 :Modified 1 1 note1 log 1 :internal_area 0 0 40 40 :item_height 10 "
            ":selected_graphic hi ) "
            "sListBox ml ( :area 0 0 40 40 :Modified 1 1 note1 log 2 :internal_area 0 0 40 40 :item_height 10 "
            ":selected_graphic hi ) "
            "OnOff win ( :area 40 0 5 5 :on gon :off goff )");
        cfg = sim_config_of(named("cfg"));
        ASSERT_NE(cfg, nullptr);
    }

    void TearDown() override
    {
        // renderer_list outlives the test while the fakes are members of the fixture, so each is
        // unlinked before its memory goes. The mode lists were created by add_renderer and are
        // destroyed here; the modes themselves are static and stay.
        for (RendererInfo& fake : fakes) {
            list_remove(&fake, renderer_list);
            list_destroy(fake.modes);
        }
        GuiScreenTest::TearDown();
    }

    // Adds a renderer after the software one, with the given modes of fake_modes.
    void add_renderer(const char* name, uint32_t type, uint32_t caps, uint32_t features, uint32_t mode_mask,
                      std::vector<int> modes)
    {
        // Only fills a slot; the renderer is not in renderer_list until list_fakes runs.
        RendererInfo& r = fakes.emplace_back();
        r.type = type;
        r.name = name;
        r.caps = caps;
        r.features = features;
        r.mode_mask = mode_mask;
        r.modes = list_create();
        // The list holds pointers to the table's entries, not copies. Indices {1, 0, 3} give 800
        // by 600 and then 64 by 48 twice.
        for (const int m : modes)
            list_push_back(const_cast<ScreenMode*>(&fake_modes[m]), r.modes);
        std::snprintf(r.driver_name, sizeof r.driver_name, "%s driver", name);
    }
    // Fakes live in a fixed array so that the list's pointers stay valid.
    struct FakeList {
        // Room for eight renderers per test, and emplace_back does not check the count; the
        // largest user adds six.
        RendererInfo items[8];
        int count = 0;
        RendererInfo& emplace_back() { return items[count++]; }
        RendererInfo* begin() { return items; }
        RendererInfo* end() { return items + count; }
    } fakes;
    // Call it once, after the last add_renderer: it appends every fake added so far. The software
    // renderer keeps row 0, so the first fake is row 1 of the renderer list.
    void list_fakes()
    {
        for (RendererInfo& fake : fakes)
            list_push_back(&fake, renderer_list);
    }

    static int32_t send(const char* name, const char* selector) { return send_message0(named(name), getsym(selector)); }
    static int32_t send(const char* name, const char* selector, intptr_t value)
    {
        return send_message1(named(name), getsym(selector), value);
    }
    static uint32_t flags(const char* name) { return static_cast<uint32_t>(send(name, "GUI_state")); }
    // Answers the id of cfg when the widget is taken and 0 when it is not.
    static int32_t add_config(int32_t kind, const char* widget)
    {
        return send_message2(named("cfg"), getsym("GUI_add_config"), kind, named(widget));
    }
    static std::vector<std::string> items(const char* list)
    {
        std::vector<std::string> out;
        const listbox_instance* const l = listbox_of(named(list));
        // The loop has no count to go by; it ends at the first position for which listbox_item_at
        // gives null.
        for (int32_t i = 0; const listbox_item* const item = listbox_item_at(l, i); ++i)
            out.emplace_back(item->text);
        return out;
    }
    // Sent after the renderer list has been moved, so that cfg brings the mode list and the window
    // button into line with the new row.
    static void update() { send_message0(named("cfg"), gui_sel.update); }
    static int32_t pos(const char* list) { return send(list, "GUI_get_pos"); }
    static ScreenConfig current()
    {
        // Zeroed first, so that no field can hold leftover stack bytes when two configurations are
        // compared.
        ScreenConfig c{};
        gfx_get_screen_config(&c);
        return c;
    }

    // Points into the object the script created, looked up again in each SetUp; the fixture does
    // not own it.
    sim_config_instance* cfg = nullptr;
};

TEST_F(SimConfigTest, StartsWithTheScreensConfiguration)
{
    const ScreenConfig now = current();
    EXPECT_TRUE(screen_configs_equal(cfg->gui, &now));
    EXPECT_TRUE(screen_configs_equal(cfg->sim, &now));
    EXPECT_EQ(add_config(1, "nothing"), 0);
}

TEST_F(SimConfigTest, FillsTheListsAndTheWindowButtonForTheChosenRenderer)
{
    add_renderer("Boxed", 21, 0x4, 0, 0, {1, 2});
    list_fakes();
    EXPECT_EQ(add_config(SIM_CONFIG_RENDERER_LIST, "rl"), named("cfg"));
    add_config(SIM_CONFIG_MODE_LIST, "ml");
    add_config(SIM_CONFIG_WINDOW_BUTTON, "win");
    EXPECT_EQ(items("rl"), (std::vector<std::string>{"Talvo Software Renderer", "Boxed"}));
    EXPECT_EQ(pos("rl"), 0);  // the renderer in use
    update();
    const std::vector<std::string> software = {
        " 320 x  200   16 bits", " 320 x  240   16 bits", " 320 x  400   16 bits", " 512 x  384   16 bits",
        " 640 x  480   16 bits", " 800 x  600   16 bits", "1024 x  768   16 bits"};
    EXPECT_EQ(items("ml"), software);
    EXPECT_EQ(pos("ml"), 0);  // the flight's 64 by 48 is not among them
    // The software renderer runs in a window, and the GUI's screen is one.
    EXPECT_EQ(send("win", "GUI_is_on"), 1);
    EXPECT_EQ(flags("win") & GF_GRAYED, 0u);

    // Another renderer: its modes, the last one matching the flight's size chosen; it cannot run in a
    // window.
    cfg->sim->width = 1024;
    // The flight's size is set before update because the mode list picks its row by it: 1024 by
    // 768 at 32 bits is the second mode of "Boxed", hence row 1 below.
    cfg->sim->height = 768;
    cfg->sim->bits_per_pixel = 32;
    send("rl", "GUI_set_pos", 1);
    // Moving the renderer list runs its own Modified action, so the log is emptied here and the
    // count below covers only what update causes.
    probe_clear();
    update();
    EXPECT_EQ(items("ml"), (std::vector<std::string>{" 800 x  600   16 bits", "1024 x  768   32 bits"}));
    EXPECT_EQ(pos("ml"), 1);
    EXPECT_EQ(send("win", "GUI_is_on"), 0);
    EXPECT_NE(flags("win") & GF_GRAYED, 0u);
    EXPECT_EQ(probe_lines({"note1"}).size(), 1u);  // the mode list's choice was made once

    // The same renderer again: nothing is rebuilt.
    probe_clear();
    // cfg->sim still asks for 1024 by 768, so a rebuild would put the choice back on row 1. Row 0
    // surviving the update, with a single note from this very line, shows that the list was left
    // alone.
    send("ml", "GUI_set_pos", 0);
    update();
    EXPECT_EQ(pos("ml"), 0);
    EXPECT_EQ(probe_lines({"note1"}), (std::vector<std::string>{"log.note1 2"}));
    // A position past the renderers leaves both as they were.
    listbox_of(named("rl"))->selected = 7;
    update();
    EXPECT_EQ(items("ml").size(), 2u);
    EXPECT_NE(flags("win") & GF_GRAYED, 0u);
}

// The flight's configuration from each kind of renderer, run in a window (so that the GUI's screen,
// already a window, stays as it is).
TEST_F(SimConfigTest, StoreBuildsTheFlightsConfigurationFromTheRenderer)
{
    // The first three members are what the renderer offers, the rest what the store must produce.
    // Across the rows, caps bit 0x2 adds 0x4 to the flags, 0x80 adds 0x10, and 0x4 adds 0x88 and
    // keeps the renderer's own features in place of 1136. Caps 0xC6 thus gives 0x1 + 0x4 + 0x88 +
    // 0x10 = 0x9D. Mode bits 0xA split into the words 2 and 8, while 0x5 leaves both at 0.
    struct Case {
        uint32_t caps, features, mode_mask;
        uint32_t flags, feature_mask, word_a, word_b;
    } const cases[] = {
        {0x40, 0x1234, 0, 0x1, 1136, 0, 0},    {0x42, 0x1234, 0, 0x5, 1136, 0, 0},
        {0x44, 0x1234, 0, 0x89, 0x1234, 0, 0}, {0xC0, 0x1234, 0x5, 0x11, 1136, 0, 0},
        {0xC6, 0x7, 0xA, 0x9D, 0x7, 2, 8},     {0x44, 0x7, 0x2, 0x89, 0x7, 2, 0},
    };
    // Name, type and modes are the same for all, so a difference in the result can come only from
    // the three varied values.
    for (const Case& c : cases)
        add_renderer("Fake", 30, c.caps, c.features, c.mode_mask, {1, 2});
    list_fakes();
    add_config(SIM_CONFIG_RENDERER_LIST, "rl");
    add_config(SIM_CONFIG_MODE_LIST, "ml");
    add_config(SIM_CONFIG_WINDOW_BUTTON, "win");
    const ScreenConfig before = current();
    // Row 0 is the software renderer, so the cases start at row 1.
    int index = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "caps " << std::hex << c.caps << " mode bits " << c.mode_mask);
        send("rl", "GUI_set_pos", index++);
        // Update comes before the two choices below, so that they are made on this renderer's own
        // mode list and button state.
        update();
        // Row 1 is fake_modes[2], which is where the 1024, 768 and 32 expected below come from.
        send("ml", "GUI_set_pos", 1);
        send("win", "GUI_on");
        send("cfg", "GUI_store_settings");
        EXPECT_EQ(cfg->sim->screen_type, 30u);
        EXPECT_EQ(cfg->sim->flags, c.flags);
        EXPECT_EQ(cfg->sim->feature_mask, c.feature_mask);
        EXPECT_EQ(cfg->sim->mode_word_a, c.word_a);
        EXPECT_EQ(cfg->sim->mode_word_b, c.word_b);
        EXPECT_EQ(cfg->sim->width, 1024u);
        EXPECT_EQ(cfg->sim->height, 768u);
        EXPECT_EQ(cfg->sim->bits_per_pixel, 32u);
        EXPECT_STREQ(cfg->sim->driver_name, "Fake driver");
        // The GUI's 64 by 48 is not offered: it keeps its own configuration, a window.
        EXPECT_TRUE(screen_configs_equal(cfg->gui, &before));
    }
    const ScreenConfig after = current();
    EXPECT_TRUE(screen_configs_equal(&after, &before));
    // Without the window button's say the flight runs full screen.
    send("win", "GUI_off");
    cfg->gui->flags |= SCREEN_FULL_SCREEN;  // and so does the GUI, already: nothing to change
    send("rl", "GUI_set_pos", 1);
    update();
    cfg->gui->flags = before.flags | SCREEN_FULL_SCREEN;
    send_message0(named("cfg"), getsym("GUI_store_settings"));
    // The same renderer gave 0x1 with the button on; with it off, 0x2 is added.
    EXPECT_EQ(cfg->sim->flags, 0x3u);
}

// A renderer that offers the GUI's size gives the GUI its type, flags, features and data, and the
// screen changes to it.
TEST_F(SimConfigTest, TheGuiTakesTheFlightsSettingsWhenItsSizeIsOffered)
{
    add_renderer("Soft", SCREEN_TYPE_SOFTWARE, 0x40, 0, 0x2, {1, 0, 3});
    list_fakes();
    add_config(SIM_CONFIG_RENDERER_LIST, "rl");
    add_config(SIM_CONFIG_MODE_LIST, "ml");
    add_config(SIM_CONFIG_WINDOW_BUTTON, "win");
    send("rl", "GUI_set_pos", 1);
    update();
    // The flight takes 800 by 600 while the GUI stays at 64 by 48, so the checks can tell settings
    // that are passed on from a size that is not.
    send("ml", "GUI_set_pos", 0);
    send("win", "GUI_on");
    send("cfg", "GUI_store_settings");
    EXPECT_EQ(cfg->sim->width, 800u);
    EXPECT_EQ(cfg->gui->screen_type, SCREEN_TYPE_SOFTWARE);
    EXPECT_EQ(cfg->gui->width, 64u);
    EXPECT_EQ(cfg->gui->height, 48u);
    EXPECT_EQ(cfg->gui->flags, 0x1u | SCREENF_VIDEO_MEMORY);  // the flight's, with the driver's memory flag
    EXPECT_EQ(cfg->gui->feature_mask, 1136u);
    EXPECT_EQ(cfg->gui->mode_word_a, 2u);
    EXPECT_STREQ(cfg->gui->driver_name, "Soft driver");
    EXPECT_EQ(gfx_screen.width, 64u);
    EXPECT_EQ(features_requested, 1136u);
}

TEST_F(SimConfigTest, SwitchingChangesTheScreenOnlyWhenItDiffers)
{
    // Only the flight's copy is changed; cfg->gui still holds the starting 64 by 48, which the
    // switch with 0 must bring back.
    cfg->sim->width = 80;
    cfg->sim->height = 60;
    send("cfg", "GUI_switch_to_sim", 1);
    EXPECT_EQ(gfx_screen.width, 80u);
    EXPECT_EQ(gfx_screen.height, 60u);
    const ScreenConfig in_flight = current();
    send("cfg", "GUI_switch_to_sim", 1);
    const ScreenConfig still = current();
    EXPECT_TRUE(screen_configs_equal(&in_flight, &still));
    send("cfg", "GUI_switch_to_sim", 0);
    EXPECT_EQ(gfx_screen.width, 64u);
    EXPECT_EQ(gfx_screen.height, 48u);
}

class SimConfigFiles : public SimConfigTest {
protected:
    int32_t save(const char* name)
    {
        // The open stream travels as an integer message argument, and the helper, not the object,
        // closes it. It is closed before returning so that a test can open the same name for
        // reading.
        fileio_file* const file = sfopen(current_path, name, "wb");
        const int32_t result = send_message1(named("cfg"), getsym("save_configs"), reinterpret_cast<intptr_t>(file));
        sfclose(file);
        return result;
    }
    int32_t load_file(const char* name)
    {
        fileio_file* const file = sfopen(current_path, name, "rb");
        const int32_t result = send_message1(named("cfg"), getsym("load_configs"), reinterpret_cast<intptr_t>(file));
        sfclose(file);
        return result;
    }
    static std::string numbers(const ScreenConfig& c)
    {
        // Mirrors the written form: eight numbers, then every byte of the driver name array,
        // including those after the terminator, each followed by a space. "Sim" starts "83 105 109
        // 0". The cast to uint8_t keeps bytes above 127 from appearing as negative numbers.
        std::string out = std::to_string(c.screen_type) + " " + std::to_string(c.width) + " " +
                          std::to_string(c.height) + " " + std::to_string(c.bits_per_pixel) + " " +
                          std::to_string(c.flags) + " " + std::to_string(c.feature_mask) + " " +
                          std::to_string(c.mode_word_a) + " " + std::to_string(c.mode_word_b) + " ";
        for (const char byte : c.driver_name)
            out += std::to_string(static_cast<uint8_t>(byte)) + " ";
        return out;
    }
};

TEST_F(SimConfigFiles, WrittenAndReadBack)
{
    // Gives the flight a name and size of its own, so that the two sections differ and swapping
    // them would be noticed.
    std::strcpy(cfg->sim->driver_name, "Sim");
    cfg->sim->width = 800;
    cfg->sim->height = 600;
    const ScreenConfig gui = *cfg->gui;
    const ScreenConfig sim = *cfg->sim;
    ASSERT_EQ(save("gfx.cfg"), 1);
    std::string written;
    {
        fileio_file* const file = sfopen(current_path, "gfx.cfg", "rb");
        sfread_rest(file, 1 << 16, &written);
        sfclose(file);
    }
    EXPECT_EQ(written, "#GUI graphics config\r\n#Version\r\n1 \r\n" + numbers(gui) + "\r\n#Sim graphics config\r\n" +
                           numbers(sim) + "\r\n");
    // Read back over other values.
    cfg->sim->width = cfg->gui->width = 1;
    EXPECT_EQ(load_file("gfx.cfg"), 1);
    EXPECT_TRUE(screen_configs_equal(cfg->gui, &gui));
    EXPECT_TRUE(screen_configs_equal(cfg->sim, &sim));
    // A zero in place of the stream is refused with 0 in both directions.
    EXPECT_EQ(send_message1(named("cfg"), getsym("save_configs"), 0), 0);
    EXPECT_EQ(send_message1(named("cfg"), getsym("load_configs"), 0), 0);
}

// Another version, a stream that ends early and a byte out of range load nothing and answer 0.
TEST_F(SimConfigFiles, BadStreamsLoadNothing)
{
    ASSERT_EQ(save("good.cfg"), 1);
    std::string good;
    {
        fileio_file* const file = sfopen(current_path, "good.cfg", "rb");
        sfread_rest(file, 1 << 16, &good);
        sfclose(file);
    }
    const size_t sim_at = good.find("#Sim");
    std::string wide = good;
    // The last lone 0 in the file becomes 300, which is more than the 255 a byte can hold.
    wide.replace(good.rfind(" 0 "), 3, " 300 ");
    // The version line is the first place with "1 \r\n", and skipping its 4 characters puts the 2
    // in its stead. The short file keeps the whole GUI section: the Sim title line takes 22
    // characters, so cutting at 30 leaves 8 characters of its numbers.
    const std::vector<std::pair<const char*, std::string>> bad = {
        {"version.cfg", "2\r\n" + good.substr(good.find("1 \r\n") + 4)},
        {"short.cfg", good.substr(0, sim_at + 30)},
        {"empty.cfg", ""},
        {"wide.cfg", wide},
    };
    const ScreenConfig gui = *cfg->gui;
    // Differs from the width in the saved files, so a load that stored the flight's values before
    // failing would show up.
    cfg->sim->width = 4321;
    const ScreenConfig sim = *cfg->sim;
    for (const auto& [name, bytes] : bad) {
        SCOPED_TRACE(name);
        write_file(name, bytes);
        EXPECT_EQ(load_file(name), 0);
        EXPECT_TRUE(screen_configs_equal(cfg->gui, &gui));
        EXPECT_TRUE(screen_configs_equal(cfg->sim, &sim));
    }
}
}  // namespace
