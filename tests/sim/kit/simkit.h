// Sim test kit: a flight's world on a headless 64 by 48 software screen with the game's folders
// (the fixture tree written by make_fixtures.py), the test classes in the flight's class link, a
// settable clock and stage counter, recording driver entries and 2D table, and the real sound stage
// on the recording mixer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/files/fileio.h"
#include "gui/bench/gui_bench.h"
#include "kit/simclock.h"
#include "kit/testclasses.h"

// Called first at every kit test's tear-down, while the test's folders still stand: the sim classes'
// tests forget the folders their modules keep.
extern void (*kit_tear_down_hook)();

class SimTest : public GuiScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The recorded driver and 2D calls ("clear_rows 0 47 0,0,0,255", "line 799 0 799 599", "line hline 0 800 599", "span 3",
    // "fill 0 0 64 48 127,127,127,128", "draw_to_front 1"), and those that start with a prefix.
    static std::vector<std::string>& draw_log();
    static std::vector<std::string> draw_lines(const std::string& prefix);
    // The input maps loaded and unloaded ("load sim.iom", "unload strategy.iom").
    static std::vector<std::string>& map_log();

    // Whether the driver and 2D calls are recorded (on at every test's start): the calls are made as
    // before either way.
    static void set_draw_recording(bool on);

    // The stage counter advances by this many ticks at each reading.
    static void set_counter_step(uint64_t step);

    // Puts a mission record of a type and location into a slot (0 to 17, or 18) and selects it.
    static void set_mission(int16_t slot, int16_t type, int16_t location);
    // Puts a mine (0 to 17) on Callisto (moon 7), named so, for a mission over a moon's ground.
    static void place_mine_on_callisto(int mine);
    // Starts the mission of the slot through sim_frame's start (screen configuration included) and
    // leaves the briefing, so that the next frame is the gate-in frame.
    void start_flight(int16_t slot);
    // Opens another screen size (the previous one is tidied first).
    bool reopen_screen(uint32_t width, uint32_t height);
    // The handle of the kit's sample "gatein.wav".
    int32_t gatein_sample = 0;

private:
    // The kit's shape folder, where shapes and their textures load from as after a mission start, and
    // the folders it replaced.
    fileio_path* shape_folder = nullptr;
    fileio_path* saved_shape_folder = nullptr;
    fileio_path* saved_texture_folder = nullptr;
};
