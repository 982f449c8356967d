// The flight's entry points into the sim object classes: the class declarations in their order and
// the constructors and services of the classes that the frame and the mission start call. The
// classes' library fills the table at program start; tests fill it with test classes.
#pragma once

#include <cstdint>

struct ListNode;

// The sim classes, in the order the mission start declares them (a class after its parent).
constexpr int SIM_CLASS_COUNT = 57;

struct SimClassEntry {
    const char* name;
    const char* parent;
};
// Name and parent of each class, in declaration order.
extern const SimClassEntry sim_class_order[SIM_CLASS_COUNT];

struct SimClassLink {
    // Declares class i of sim_class_order (its parent is already declared).
    void (*declare[SIM_CLASS_COUNT])();
    // The named sound effects: set up at each mission start; the sample handle of an effect, 0 none.
    void (*ow_sound_init)();
    int32_t (*named_effect)(const char* name);
    // The light manager's per-frame choice of the lit set.
    void (*update_lights)();
    // Silences every sound riding on an object (the overlay screens call it as they open).
    void (*silence_app_sounds)();
    // The player's ship of a type with its loadout: its id, 0 when none could be made.
    int32_t (*new_player_ship)(uint16_t type, ListNode* loadout);
    // The player's ship's view shake amount (0 none).
    int32_t (*ship_shake)(int32_t ship);
    // The mission controller: its id, 0 when none could be made.
    int32_t (*new_gamecon)();
    // A named camera: offset in world units, angles in 16-bit angle units (pitch, yaw, roll).
    int32_t (*new_camera)(const char* name, int32_t parent, int32_t target, int32_t type, const int32_t offset[3],
                          const int32_t angles[3]);
    // The chase camera, made on first call.
    int32_t (*get_chasecam)();
    // The viewer object looking through a camera.
    int32_t (*new_viewobj)(int32_t camera);
    // A jump gate for a leaving (positive) or arriving (negated id) subject.
    int32_t (*new_gate)(int32_t subject, int32_t start, int32_t end);
};
extern SimClassLink sim_class_link;

// Empties the table: no classes are declared and every constructor makes nothing.
void simclasslink_reset();
