// The AI command chain's base class: a controller keeps its orders, its parent and its place, and
// turns its own orders into orders for the controllers or units below it when they ask.
#pragma once

#include <cstdint>

#include "sim/ai/unitrecords.h"

struct ListNode;
struct class_record;

// Orders that controllers give and units hold, always with an argument (see unitrecords.h for the
// codes that units hold).
using order_code = int32_t;
constexpr order_code ORDER_NONE = 0;
constexpr order_code ORDER_DEFEND = 1;     // team: its core waves hold; formation: defend a formation
constexpr order_code ORDER_ESCORT = 3;     // formation: defend the members of a formation
constexpr order_code ORDER_WITHDRAW = 4;   // team: its core waves leave the battle area
constexpr order_code ORDER_CAPTURE = 5;    // team: capture the other side's core waves
constexpr order_code ORDER_CAPTURE_2 = 6;  // team: the same
constexpr order_code ORDER_ATTACK = 7;     // team: engage the other side's core waves
constexpr order_code ORDER_HUNT = 9;       // formation: pick its own target among the other side's

struct controller_instance : owmobile_instance {
    uint16_t type;            // wave: 0 core, 1 combat; formation: its formation type
    int32_t team;             // team id 1 to 7, taken from the parent
    int32_t order;            // an order_code
    intptr_t order_arg;       // an object id, or the owned position block of a MOVE
    int32_t group_value;      // answered by get_value
    int32_t child_value_sum;  // nothing reads it
    int32_t parent;           // the parent controller, 0 for a team
};

// Declares class controller (parent owmobile) and binds its selectors.
void declare_controller_class();
class_record* controller_class();

// The record of a live object whose class is controller or descends from it, or none.
controller_instance* controller_record(int32_t id);
// The class name of a live object, "Nothing" for any other id.
const char* class_name_of_object(int32_t id);
bool object_is_live(int32_t id);

// List helpers over lists of object ids.
void id_list_add(ListNode* list, int32_t id);
void id_list_remove(ListNode* list, int32_t id);
int32_t id_list_first(const ListNode* list);
bool id_list_empty(const ListNode* list);

// Stores an order; the owned position block of the order it replaces is freed (unless it is the new
// order's very block).
void controller_store_orders(controller_instance* c, order_code code, intptr_t argument);
// Clears the orders (freeing an owned block) when the order holds an object that is gone: defend,
// escort, engage and capture.
void controller_drop_dead_order(controller_instance* c);
// A controller without orders asks its parent for them.
void controller_ask_parent(int32_t id);
// Sends the child a MOVE to a new owned position; nothing when no block can be had. The block is
// freed again when the child does not take the order.
void controller_give_move(int32_t child, int64_t x, int64_t y, int64_t z);
// Sends the child new_orders.
void controller_give(int32_t child, order_code code, intptr_t argument);

// The centre of the positions of the objects of the lists (get_position), on coordinates in steps of
// 4096 rounded to the nearest step: 1 with the centre in out, 0 when no object answers.
int32_t controller_centre(const ListNode* const* lists, int32_t list_count, Vector3* out);
// The controller's place (x, y, z) into out; 0 when the id answers no position.
int32_t object_position(int32_t id, int32_t out[3]);
// The coarse distance between two points.
int32_t coarse_distance(const int32_t a[3], const int32_t b[3]);
// 1 when (frame_count + id) mod 16 is 0: controllers recompute their centres in turn.
bool controller_centre_due(int32_t id);
