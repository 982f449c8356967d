// The sides' price lists: formation groups bought with the side's points, and the purchase that gives
// every wave of a force table one group.
#pragma once

#include <cstdint>

struct ListNode;
struct fileio_file;
struct force_table;

// The points a side can have for a level.
constexpr int32_t MISSION_POINTS_LIMIT = 1000000;

// A unit line of a group: count units of a kind.
struct price_line {
    int32_t kind;
    int32_t count;
};

struct price_group {
    ListNode* lines;  // price_line, in file order
    int32_t cost;
    int32_t limit;
    int32_t bought;  // purchases so far
};

struct price_list {
    ListNode* groups;  // price_group, in file order; none when the side has no list
    int32_t points;    // the side's budget for its level
};

// Reads a price list for a side's level and team (2 to 7): "formation" starts a group, "cost" N sets
// its cost, "level" L followed by the team's limit column sets its limit on the side's level, kind
// names and counts add unit lines, "turn" N and a file name go on in that file once the aliens' age
// reaches N (the name is written into `name`, 14 bytes), and any other keyword ends the group. Groups
// whose limit is 0 or less are dropped at the end. The file last read is left open in *file.
void missgen_read_price_list(fileio_file** file, char* name, int32_t level, int32_t team, price_list* prices);

// Reads "points.dat": each "level" L P gives P to the side whose level is L. Sides whose level has no
// line keep the value they hold; such a level and any words outside the lines are named on the error
// output.
void missgen_read_points(fileio_file* file, const char* name, const int32_t levels[2], int32_t points[2]);

// Shares the list's points among the force table's waves and buys every wave one group, in wave order;
// nothing without waves or without a list. A wave that can afford no group stops.
void missgen_purchase(force_table* force, price_list* prices);

// Frees every group with its unit lines and the list; the groups become none.
void free_orbat_table(price_list* prices);
