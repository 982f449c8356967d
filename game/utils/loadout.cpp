// Weapon load-outs: per player ship type the list of weapon numbers it carries, and their defaults.
#include "game/utils/loadout.h"

#include <initializer_list>

#include "engine/base/list.h"
#include "game/utils/campstate.h"

ListNode* loadout_list[PLAYER_SHIP_COUNT] = {};

namespace {
// The default weapons of each ship type, first item first.
const std::initializer_list<int32_t> default_loadouts[PLAYER_SHIP_COUNT] = {
    {12, 7, 0, 3},
    {3, 3, 7, 15, 0, 0},
    {15, 7, 5, 3, 3, 3, 0, 0, 0},
    {12, 6, 7, 5, 15, 3, 3, 3, 3, 0, 0, 0},
    {6, 7, 7, 5, 5, 15, 15, 0, 0, 0, 3, 3, 3, 3},
};
}  // namespace

void loadout_reset_defaults()
{
    for (int ship = 0; ship < PLAYER_SHIP_COUNT; ++ship) {
        if (loadout_list[ship])
            list_clear(loadout_list[ship]);
        else
            loadout_list[ship] = list_create();
        for (const int32_t weapon : default_loadouts[ship])
            list_push_back(loadout_item(weapon), loadout_list[ship]);
    }
    cheat_switch_word = 0;
    campaign_spare_word = 0;
    campaign_write_i32(CS_SCORE_TOTAL, 0);
}

void loadout_tidyup()
{
    for (ListNode*& list : loadout_list) {
        if (list)
            list_destroy(list);
        list = nullptr;
    }
}
