// Test seam: every shape name the alien type table in the kit's data folder gives, the types' own
// shapes and those of their shape lists.
#pragma once

#include <set>
#include <string>

#include "engine/base/list.h"
#include "game/screens/unittypes.h"
#include "game/utils/objdesc.h"
#include "simclass/alien/alien.h"

inline std::set<std::string> alien_shape_names()
{
    load_alien_data();
    std::set<std::string> names;
    for (int type = 0; type < ALIEN_TYPES; ++type) {
        const object_description* const record = alien_type(type);
        if (record->shape)
            names.insert(record->shape);
        for (const ListNode* node = record->shape_list ? record->shape_list->next : nullptr;
             node && node != record->shape_list; node = node->next)
            names.insert(static_cast<const shape_level*>(node->item)->shape_name);
    }
    unittypes_tidyup();
    return names;
}
