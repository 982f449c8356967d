// The AI command chain's base class: orders, parent, type and value of every controller.
#include "simclass/control/controller.h"

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "math/fixmath.h"
#include "sim/frame/simselectors.h"
#include "simclass/appendage/appendage.h"
#include "simclass/base/owmobile.h"

namespace {
// An owned position block: three signed 32-bit values.
constexpr size_t POSITION_BLOCK_SIZE = 3 * sizeof(int32_t);
// Centres are worked out on coordinates in steps of 4096 units.
constexpr int CENTRE_SHIFT = 12;
// Controllers recompute their centres once in this many frames, staggered by id.
constexpr uint32_t CENTRE_PERIOD = 16;

// The class and its parent, set once by declare_controller_class. controller_record tests ids
// against klass, and destroy passes on to parent. Orders travel by message: controller_ask_parent
// sends request_orders upwards, and the parent replies with new_orders through controller_give or
// controller_give_move.
struct ControllerState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
};
ControllerState controllers;

// The lists carry ids in their pointer-sized items. Such an item is a number and must not be
// dereferenced.
void* id_item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }
int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

// For these codes order_arg is a pointer to a block the controller must free; for other codes it
// is left alone.
bool order_owns_block(order_code code)
{
    return code == ORDER_OWNED_POSITION || code == ORDER_MOVE || code == ORDER_OWNED_POSITION_2;
}

// A hunt also names an object but is absent here, because formation_update picks a new target for
// it instead of clearing the order.
bool order_holds_object(order_code code)
{
    return code == ORDER_DEFEND || code == ORDER_ESCORT || code == ORDER_ENG || code == ORDER_CAPT;
}

// The size has to equal the one controller_give_move allocates: three 32-bit values, 12 bytes.
void free_block(intptr_t block)
{
    if (block)
        block_free(reinterpret_cast<void*>(block), POSITION_BLOCK_SIZE);
}

int32_t handle_get_type(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const controller_instance* const c = controller_record(id);
    return c ? c->type : 0;
}

int32_t handle_get_team(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const controller_instance* const c = controller_record(id);
    return c ? c->team : 0;
}

int32_t handle_get_value(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const controller_instance* const c = controller_record(id);
    return c ? c->group_value : 0;
}

int32_t handle_get_parent(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const controller_instance* const c = controller_record(id);
    return c ? c->parent : 0;
}

int32_t handle_get_position(int32_t id, intptr_t out, intptr_t, intptr_t)
{
    const controller_instance* const c = controller_record(id);
    if (!c)
        return 0;
    // A caller may pass no buffer and use the answer alone. The id, not the coordinates, signals
    // success, since 0, 0, 0 is a valid place.
    if (out) {
        auto* const v = reinterpret_cast<int32_t*>(out);
        v[0] = c->position.x;
        v[1] = c->position.y;
        v[2] = c->position.z;
    }
    return id;
}

int32_t handle_get_orders(int32_t id, intptr_t out, intptr_t, intptr_t)
{
    const controller_instance* const c = controller_record(id);
    if (!c)
        return 0;
    // Written at full pointer width, so the caller's variable must be an intptr_t. For a MOVE it
    // receives the controller's own block, which the caller must not free or keep past the next
    // orders.
    if (out)
        *reinterpret_cast<intptr_t*>(out) = c->order_arg;
    return c->order;
}

int32_t handle_new_orders(int32_t id, intptr_t code, intptr_t argument, intptr_t)
{
    controller_instance* const c = controller_record(id);
    if (!c)
        return 0;
    // From here an owned block belongs to the controller. The nonzero answer tells the sender so,
    // and controller_give_move relies on it.
    controller_store_orders(c, static_cast<order_code>(code), argument);
    return id;
}

// The owned block of a MOVE goes with the controller.
int32_t handle_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    controller_instance* const c = controller_record(id);
    if (!c)
        return 0;
    // Done before the inherited destroy, while the record can still be reached.
    controller_store_orders(c, ORDER_NONE, 0);
    return call_inherited0(controllers.parent, id);
}
}  // namespace

class_record* controller_class() { return controllers.klass; }

controller_instance* controller_record(int32_t id)
{
    return static_cast<controller_instance*>(instance_of_class(id, controllers.klass));
}

const char* class_name_of_object(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    // An id without an object still yields a string, so callers such as is_transport_class can
    // compare it without a null test.
    return handle && handle->klass ? handle->klass->name : "Nothing";
}

bool object_is_live(int32_t id) { return object_handle_of(id) != nullptr; }

void id_list_add(ListNode* list, int32_t id)
{
    // An id already present is not added again, so a member is not counted twice in a centre.
    if (list && !list_contains(id_item(id), list))
        list_push_back(id_item(id), list);
}

void id_list_remove(ListNode* list, int32_t id)
{
    if (list)
        list_remove(id_item(id), list);
}

int32_t id_list_first(const ListNode* list) { return list ? item_id(list_first(list)) : 0; }

bool id_list_empty(const ListNode* list) { return !list || list_is_empty(list); }

void controller_store_orders(controller_instance* c, order_code code, intptr_t argument)
{
    if (!c)
        return;
    // Giving the same block again must not free it, or order_arg would point at released memory.
    if (order_owns_block(c->order) && c->order_arg != argument)
        free_block(c->order_arg);
    c->order = code;
    c->order_arg = argument;
}

void controller_drop_dead_order(controller_instance* c)
{
    // With ORDER_NONE stored, a formation asks its parent for new orders at its next update.
    if (c && order_holds_object(c->order) && !object_is_live(static_cast<int32_t>(c->order_arg)))
        controller_store_orders(c, ORDER_NONE, 0);
}

void controller_ask_parent(int32_t id)
{
    const controller_instance* const c = controller_record(id);
    // The parent may send new_orders back during this call, so callers should fetch the record
    // again afterwards, as formation_request_orders does.
    if (c && c->order == ORDER_NONE)
        send_message1(c->parent, sim_selector(SEL_REQUEST_ORDERS), id);
}

void controller_give_move(int32_t child, int64_t x, int64_t y, int64_t z)
{
    auto* const block = static_cast<int32_t*>(block_alloc(POSITION_BLOCK_SIZE));
    if (!block)
        return;
    // Coordinates arrive in 64 bits so that callers can add offsets without overflow, but the
    // results must fit the block's 32-bit values.
    block[0] = static_cast<int32_t>(x);
    block[1] = static_cast<int32_t>(y);
    block[2] = static_cast<int32_t>(z);
    const auto argument = reinterpret_cast<intptr_t>(block);
    // A zero answer means the block is still ours to free. After any other answer the child owns
    // it.
    if (!send_message2(child, sim_selector(SEL_NEW_ORDERS), ORDER_MOVE, argument))
        free_block(argument);
}

void controller_give(int32_t child, order_code code, intptr_t argument)
{
    // The answer is dropped, so a refused argument is not freed; a MOVE should go through
    // controller_give_move.
    send_message2(child, sim_selector(SEL_NEW_ORDERS), code, argument);
}

int32_t object_position(int32_t id, int32_t out[3])
{
    // Cleared first, so out holds defined values even when the id does not answer. Only the return
    // value tells that case from a true position at the origin.
    out[0] = out[1] = out[2] = 0;
    return send_message1(id, sim_selector(SEL_GET_POSITION), reinterpret_cast<intptr_t>(out));
}

int32_t controller_centre(const ListNode* const* lists, int32_t list_count, Vector3* out)
{
    int64_t sum[3] = {0, 0, 0};
    int64_t count = 0;
    for (int32_t i = 0; i < list_count; ++i) {
        const ListNode* const list = lists[i];
        if (!list)
            continue;
        // The list is a ring whose head holds no item, so the walk ends on coming back to the
        // head.
        for (const ListNode* node = list->next; node != list; node = node->next) {
            int32_t p[3];
            // An object that gives no position is left out of both sum and count, so it does not
            // pull the centre towards the origin.
            if (!object_position(item_id(node->item), p))
                continue;
            for (int k = 0; k < 3; ++k)
                sum[k] += p[k] >> CENTRE_SHIFT;
            ++count;
        }
    }
    // Avoids a division by zero and leaves out untouched.
    if (count == 0)
        return 0;
    int32_t centre[3];
    // Adding half the count rounds the mean to a whole step. For x values 8192 and 12288 the steps
    // are 2 and 3: (5 + 1) / 2 = 3, which scales back to 12288.
    for (int k = 0; k < 3; ++k)
        centre[k] = static_cast<int32_t>(((sum[k] + count / 2) / count) * (int64_t{1} << CENTRE_SHIFT));
    *out = {centre[0], centre[1], centre[2]};
    return 1;
}

int32_t coarse_distance(const int32_t a[3], const int32_t b[3])
{
    const Vector3 from{a[0], a[1], a[2]};
    const Vector3 to{b[0], b[1], b[2]};
    Vector3 apart{};
    // The result is in coarse units, which formation.cpp divides by 8 to get metres. The third
    // vector is needed by the call and is dropped here.
    return octagonal_distance_coarse(&from, &to, &apart);
}

// Id 5 is due at frames 11, 27 and 43. The rhythm survives the wrap of the unsigned sum, because
// 2^32 is a multiple of 16.
bool controller_centre_due(int32_t id) { return (frame_count + static_cast<uint32_t>(id)) % CENTRE_PERIOD == 0; }

void declare_controller_class()
{
    // Found by name, so owmobile must be declared before this runs, just as formation looks up
    // controller.
    class_record* const parent = find_class("owmobile");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "controller", sizeof(controller_instance), parent) : nullptr;
    if (!klass)
        STOP_HERE();
    controllers.klass = klass;
    controllers.parent = parent;
    // Descended classes may declare their own handler under the same name: formation does so for
    // get_value, new_orders and destroy, and its new_orders calls controller_store_orders itself
    // to keep the block rule.
    declare_method(klass, "get_type", 1, handle_get_type);
    declare_method(klass, "get_team", 1, handle_get_team);
    declare_method(klass, "get_value", 1, handle_get_value);
    declare_method(klass, "get_parent", 1, handle_get_parent);
    declare_method(klass, "get_position", 2, handle_get_position);
    declare_method(klass, "get_orders", 2, handle_get_orders);
    declare_method(klass, "new_orders", 3, handle_new_orders);
    declare_method(klass, "destroy", 1, handle_destroy);
    declare_method(klass, "video_record", 2, owmobile_video_record);
}
