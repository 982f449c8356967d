// The AI ships' test fixture: the real sim classes, a "watcher" class that stands in for the mission
// controller, the commanding formation, hardpoints and other units and logs what it is sent, and a
// "stepper" class below innership that runs the AI unit step with hooks a test sets.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kit/simkit.h"
#include "sim/ai/unitrecords.h"
#include "simclass/ships/aistep.h"

struct fileio_path;

// What a watcher answers.
struct ShipWatcherAnswers {
    int32_t team = 0;
    int32_t permission = 1;  // fire_permission
    int32_t fired = 1;       // fire
    int32_t weapon = 0;      // get_weapon
};

class ShipsTest : public SimTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new watcher attached to the world at a position.
    int32_t make_watcher(Vector3 position = {0, 0, 0});
    // A new stepper attached to the world: strength and value, top speed and agility, a position.
    int32_t make_stepper(int32_t strength = 1000, Vector3 position = {0, 0, 0});
    // The hooks the steppers run (parent filled in; a test sets the others).
    static AiStepHooks& stepper_hooks();
    // A bullet fired by the owner (not attached, not moving).
    static int32_t make_bullet(int32_t owner);
    // A copy of a sample shape under another name in the shape folder.
    void copy_shape(const char* from, const char* to) const;

    static std::vector<std::string>& log();
    static std::vector<std::string> lines(const std::string& prefix);
    static std::map<int32_t, ShipWatcherAnswers>& answers();
    // Live attached objects of a class.
    static std::vector<int32_t> objects_of(const char* class_name);

    // One update of the object with the frame's milliseconds.
    static void step(int32_t id, uint32_t ms = 20);
    // random_in_range answers these in turn (the last one again when they run out).
    static void script_random(const std::vector<int>& values);
    static active_instance* unit(int32_t id);

private:
    fileio_path* shapes = nullptr;
    fileio_path* saved_shape_dir = nullptr;
};
