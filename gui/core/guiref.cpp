// Kept object references: an id with its table slot's serial, so that a reference to an object that
// is gone never reaches the object that gets its id next.
#include "gui/core/guiref.h"

#include "engine/base/list.h"
#include "engine/objects/objtable.h"

// Packs an object id and its serial into the pointer-sized item of a list node, so a list of
// references needs no separate record per element; this requires 64-bit pointers. gui_ref_of takes
// the serial while the object lives, and gui_ref_id compares it again at use, giving 0 once the
// object is gone. The list functions differ in whether they make that check.
static_assert(sizeof(void*) >= sizeof(gui_ref), "a reference must fit into a list item");

namespace {
constexpr int ID_BITS = 32;
constexpr uint64_t ID_MASK = 0xFFFFFFFFu;
}  // namespace

gui_ref gui_ref_of(int32_t id)
{
    if (!object_instance(id))
        return {0, 0};
    return {id, object_serial(id)};
}

int32_t gui_ref_id(gui_ref ref)
{
    if (ref.id == 0 || !object_instance(ref.id) || object_serial(ref.id) != ref.serial)
        return 0;
    return ref.id;
}

void* gui_ref_item(gui_ref ref)
{
    // The serial takes the upper 32 bits: id 5 with serial 2 becomes 0x200000005. The mask keeps
    // the sign bits of a negative id out of the serial.
    const uint64_t packed = (uint64_t{ref.serial} << ID_BITS) | (static_cast<uint64_t>(ref.id) & ID_MASK);
    return reinterpret_cast<void*>(static_cast<uintptr_t>(packed));
}

gui_ref gui_item_ref(const void* item)
{
    const auto packed = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(item));
    return {static_cast<int32_t>(packed & ID_MASK), static_cast<uint32_t>(packed >> ID_BITS)};
}

std::vector<int32_t> gui_ref_list_ids(const ListNode* list)
{
    std::vector<int32_t> ids;
    if (!list)
        return ids;
    for (const ListNode* node = list->next; node != list; node = node->next)
        if (const int32_t id = gui_ref_id(gui_item_ref(node->item)))
            ids.push_back(id);
    return ids;
}

std::vector<gui_ref> gui_ref_list_copy(const ListNode* list)
{
    std::vector<gui_ref> refs;
    if (!list)
        return refs;
    // Dead references are copied too, so each one needs gui_ref_id before use.
    for (const ListNode* node = list->next; node != list; node = node->next)
        refs.push_back(gui_item_ref(node->item));
    return refs;
}

// Dead references count as well, so the result can exceed the number of ids from gui_ref_list_ids.
int32_t gui_ref_list_count(const ListNode* list) { return list ? list_count(list) : 0; }

int32_t gui_ref_list_contains(const ListNode* list, int32_t id)
{
    if (!list || id == 0)
        return 0;
    for (const ListNode* node = list->next; node != list; node = node->next) {
        const gui_ref ref = gui_item_ref(node->item);
        if (ref.id == id && gui_ref_id(ref) == id)
            return 1;
    }
    return 0;
}

int32_t gui_ref_list_remove(ListNode* list, int32_t id)
{
    if (!list)
        return 0;
    for (ListNode* node = list->next; node != list; node = node->next) {
        // Only the id is compared, which lets a dead object's reference be removed. The walk stops
        // at the first match, since its node can no longer be followed.
        if (gui_item_ref(node->item).id == id) {
            list_remove_node(node);
            return 1;
        }
    }
    return 0;
}
