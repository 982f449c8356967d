// Appendage classes' test fixture: the sim classes' fixture with the appendage classes declared, a
// shape folder holding a one-triangle shape under the names the classes load, and a flat or sloping
// terrain window for the shadows.
#pragma once

#include <string>
#include <vector>

#include "simclass_fixture.h"

struct fileio_path;

class AppendageTest : public SimClassTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the one-triangle shape under the name into the shape folder.
    void write_shape(const std::string& name) const;
    // A carrier (an owobject) at the place.
    static int32_t carrier_at(int32_t x, int32_t y, int32_t z);
    // A terrain window with its corner at tile (0, 0) whose samples are base + slope x tile x, metres.
    void set_ground(int16_t base, int16_t slope);
    // No terrain: every height query answers outside.
    void clear_ground();

private:
    fileio_path* shapes = nullptr;
    fileio_path* saved_dir = nullptr;
    fileio_path* saved_texture_dir = nullptr;
    std::vector<int16_t> heights;
};
