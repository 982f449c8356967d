// Object descriptions: the OBJECT ... END blocks in which the flight's unit types describe shape, strength, speed and fittings.
#pragma once

#include <cstdint>

struct ListNode;
struct fileio_file;

// Mount kinds.
constexpr int16_t MOUNT_WEAPON = 0;
constexpr int16_t MOUNT_HARDPOINT = 1;
constexpr int16_t MOUNT_TURRET = 2;

// Materials.
constexpr int16_t MATERIAL_ORDINARY = 0;
constexpr int16_t MATERIAL_CRYSTAL = 1;
constexpr int16_t MATERIAL_FLESH = 2;

// Component kinds; a kind word outside the list gives COMPONENT_OTHER.
constexpr int16_t COMPONENT_OTHER = -1;
constexpr int16_t COMPONENT_SHAPE = 1;
constexpr int16_t COMPONENT_ENGINE = 2;
constexpr int16_t COMPONENT_CARGO = 3;
constexpr int16_t COMPONENT_COMMAND = 5;
constexpr int16_t COMPONENT_AIRLOCK = 6;
constexpr int16_t COMPONENT_STATIC = 8;

// World units per metre of a shape level's range.
constexpr int32_t SHAPE_RANGE_SCALE = 1024;

struct mount_desc {
    int32_t weapon;
    int16_t kind;
    int16_t x, y, z;
    int16_t angle[3];  // 0, 0, 0 but for turrets
};

struct shape_level {
    int32_t range;  // world units
    char* shape_name;
    uint32_t shape[2];  // the loaded shape, 0 until loaded
};

struct component_desc {
    char* shape_name;
    int16_t x, y, z;
    int16_t angle[3];
    int16_t kind;
};

struct light_desc {
    char* name;
    int16_t x, y, z;
    int32_t on_time;
    int32_t off_time;
    int32_t coloured;   // 1 when a colour was given
    uint8_t colour[3];  // the file's r, g, b stored as b, g, r
};

struct glow_desc {
    char* name;
    int16_t x, y, z;
};

struct sound_ref {
    char* sample_name;
    uint32_t sample;  // the loaded sample's handle, 0 until loaded
};

// Lists hold their elements in file order; a list with no element is none.
struct object_description {
    char* name;
    uint32_t strength;
    uint32_t recharge;
    int16_t damage_index;
    int16_t material;
    int16_t speed;
    int16_t agility;
    int16_t cargo;
    char* shape;             // none when not given
    ListNode* mounts;        // mount_desc
    ListNode* shape_list;    // shape_level
    ListNode* components;    // component_desc
    ListNode* lights;        // light_desc
    ListNode* engine_glows;  // glow_desc
    sound_ref* engine_sound;
    sound_ref* random_sound;
    sound_ref* injury_sound;
    sound_ref* death_sound;
};

// Reads the next block of the file; none when the file is none or no word is left. A block that does
// not begin with "OBJECT" stops the program.
object_description* read_object_description(fileio_file* file);

// Reads count descriptions of a file in the language folder into out[0] to out[count - 1].
void read_object_descriptions(const char* file_name, int count, object_description** out);

// Frees a description and everything it owns.
void free_object_description(object_description* description);
