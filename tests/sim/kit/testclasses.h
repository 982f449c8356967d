// Sim test kit: test classes in place of the sim classes, and the flight's class link filled with
// constructors that make them and log what they are asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Every line the test classes and constructors logged, in order ("new_camera Forward View 1 ...",
// "gamecon.set_mission", "ship.update 250" ...).
std::vector<std::string>& kit_log();
// The lines that start with the prefix.
std::vector<std::string> kit_lines(const std::string& prefix);
void kit_log_clear();

// How many times the link's class declarations ran, the one-time services were set up and the
// constructors were asked for.
struct KitCounts {
    int declarations = 0;
    int sound_inits = 0;
};
KitCounts& kit_counts();

// What the test classes answer: the player's ship's shake, the sample handle of named effects.
struct KitAnswers {
    int32_t ship_shake = 0;
    int32_t effect_handle = 0;
    int32_t ship_radius = 100;
    bool make_ship = true;
    bool make_gamecon = true;
};
KitAnswers& kit_answers();

// Fills sim_class_link with the test classes: each of the 57 classes is declared plainly (name and
// parent), and camera, viewobj, Chasecam, gamecon and upnship bind logging handlers.
void kit_link_test_classes();
// Empties the link and the log.
void kit_unlink_test_classes();
