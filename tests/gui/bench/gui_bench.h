// GUI test bench: fresh engine state and GUI classes per test, a probe manager, a settable frame
// clock, GUI scripts written inline and loaded from a temporary folder, and (in GuiScreenTest) a
// headless software screen with 16-bit memory surfaces.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/core/screen_fixture.h"
#include "gui/bench/probe.h"

struct sSurface;

// The set-up shared by the fixtures below.
class GuiBench {
public:
    void bench_set_up();
    void bench_tear_down();

    // A real Gui_Manager made after gui_init (set before the set-up), instead of a probe manager
    // after the four class declarations.
    bool real_manager = false;

    // One GUI frame as the game drives it: lock, update, GUI_construction, draw, GUI_tidy, unlock.
    void frame() const;

    // The frame clock: game_ticks (hundredths of a second) and the last frame's step.
    static void set_ticks(uint32_t ticks);
    static void advance_ticks(uint32_t step);

    // A GUI script of version 5 around the given records ("Class name ( block )" ...).
    static std::string script(const std::string& records);
    // Writes the records as a script file and loads it as the manager's GUI_load does: the objects
    // are made and read with the manager as the loading manager, then attached to it in file order.
    // Returns the ids of the file's top-level objects.
    std::vector<int32_t> load(const std::string& records, const std::string& file = "test.scr");
    // Writes a file into the temporary folder (the current folder of the file layer).
    void write_file(const std::string& name, const std::string& bytes) const;

    // The id a script name holds, or 0.
    static int32_t named(const char* name);
    // A new Probe with a script name, attached to the manager unless told not to.
    int32_t make_probe(const char* name, bool attach = true);

    int32_t manager = 0;  // a Probe_Manager, or a Gui_Manager with real_manager
    std::filesystem::path temp;
    // When set, the tear-down hands the temporary folder to it (last, after everything else that may
    // still use the folder) before removing whatever is left of it.
    void (*keep_temp)(const std::filesystem::path& folder) = nullptr;

private:
    std::string saved_folder;
    int32_t saved_flips = 0;
};

class GuiTest : public testing::Test, public GuiBench {
protected:
    void SetUp() override { bench_set_up(); }
    void TearDown() override { bench_tear_down(); }
};

// With a software screen of 64 by 48 pixels (5-6-5) on the headless backend.
class GuiScreenTest : public ScreenTest, public GuiBench {
protected:
    void SetUp() override;
    void TearDown() override;

    // A cleared 16-bit surface in the screen's format, freed after the test.
    sSurface* memory_surface(int32_t width, int32_t height);
    // The surface's pixels, row by row.
    static std::vector<uint16_t> pixels_of(sSurface* surface);

private:
    std::vector<sSurface*> surfaces;
};
