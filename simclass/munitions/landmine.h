// Landmines: class landmine, the mines a pirate base lays, which blow up when anything comes near or
// when they are hit; and the proximity search they use.
#pragma once

#include <cstdint>

struct ListNode;
struct class_record;

// A mine looks for objects nearer than this along every axis and by octagonal distance.
constexpr int32_t MINE_REACH = 15360;
// Each object in reach of a blast takes this much damage.
constexpr int32_t MINE_DAMAGE = 2500;
// The blast's flash.
constexpr int32_t MINE_FLASH_COLOUR = 1;
constexpr int32_t MINE_FLASH_SIZE = 4;
// A mine looks in the frame phase equal to its id modulo this.
constexpr int32_t MINE_PHASES = 3;

// Declares class landmine (parent owobject).
void declare_landmine_class();
class_record* landmine_class();

// A mine at a place given in metres: its id, or 0.
int32_t new_landmine(int32_t x, int32_t y, int32_t z);
// The placement's constructor of mines: a mine at the point in metres (type and parent unused).
int32_t place_landmine(int32_t type, int32_t parent, int32_t x, int32_t y, int32_t z);
// A new list of the ids of the list, other than id, whose object lies nearer than the distance along
// each axis and by octagonal distance (newest qualifier first); none when nothing qualified. The
// caller destroys it.
ListNode* objects_near(int32_t id, const ListNode* list, int32_t distance);
