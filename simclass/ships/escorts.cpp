// Escorts.
#include "simclass/ships/escorts.h"

#include <vector>

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "sim/frame/simselectors.h"

// Keeps a unit's defenders as plain object ids in a circular list made on demand, and turns an
// attack on the unit into a message to each of them.
void escorts_add(ListNode** escorts, intptr_t unit)
{
    if (!*escorts)
        *escorts = list_create();
    if (!*escorts)
        stop("%s %d", __FILE__, __LINE__);
    list_push_front(reinterpret_cast<void*>(unit), *escorts);
}

void escorts_forget(ListNode** escorts)
{
    // Clearing the pointer makes a second call harmless and lets a later add start a new list.
    if (*escorts)
        list_destroy(*escorts);
    *escorts = nullptr;
}

void escorts_alarm(const ListNode* escorts, int32_t defended, int32_t attacker)
{
    std::vector<int32_t> ids;
    // The head node holds no unit, so the walk begins behind it; without a list nothing is sent.
    if (escorts)
        for (const ListNode* node = escorts->next; node != escorts; node = node->next)
            ids.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)));
    for (const int32_t escort : ids)
        send_message2(escort, sim_selector(SEL_UNDER_ATTACK), defended, attacker);
}
