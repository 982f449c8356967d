// World objects: class owobject.
#include "simclass/base/owobject.h"

#include <cstdio>

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"

namespace {
// Filled by owobject_declare_class. The parent is kept for the inherited call in owobject_destroy,
// the symbols for the messages to appendages and to the object itself.
struct OwobjectState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    Symbol* relative_update = nullptr;
    Symbol* draw = nullptr;
    Symbol* kill = nullptr;
    Symbol* hit = nullptr;
};
OwobjectState owobject;

// The list stores the id itself in the item pointer, so an item owns no memory and must not be
// dereferenced. item_id turns it back.
void* id_item(intptr_t id) { return reinterpret_cast<void*>(id); }
int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

// Sends a selector without arguments to every appendage, in list order.
void send_to_appendages(const owobject_instance* o, Symbol* selector)
{
    if (!o->appendages)
        return;
    // The list is a ring that ends at its head. The next node is read after the send, so these
    // handlers must leave the list alone; owobject_destroy, whose messages can edit it, walks a
    // copy.
    for (const ListNode* node = o->appendages->next; node != o->appendages; node = node->next)
        send_message0(item_id(node->item), selector);
}

int32_t owobject_relative_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!owobject_of(id))
        return 0;
    owmobile_relative_update(id, 0, 0, 0);
    // Looked up again after the call instead of keeping a record pointer across it.
    if (const owobject_instance* const o = owobject_of(id))
        send_to_appendages(o, owobject.relative_update);
    return id;
}

int32_t owobject_draw(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!owobject_of(id))
        return 0;
    owmobile_draw(id, 0, 0, 0);
    // The appendages are sent the draw even when the object itself failed its draw test or has no
    // shape.
    if (const owobject_instance* const o = owobject_of(id))
        send_to_appendages(o, owobject.draw);
    return id;
}

// Writes the object's name into the buffer, at most a print_name's worth of bytes.
int32_t owobject_get_name(int32_t id, intptr_t buffer, intptr_t, intptr_t)
{
    const owobject_instance* const o = owobject_of(id);
    if (!o)
        return 0;
    // The buffer must have room for OBJECT_NAME_SIZE bytes; a longer name is cut and still
    // terminated. Without a name the buffer stays as it was, though the answer is still the id.
    if (buffer && o->name && o->name->name)
        std::snprintf(reinterpret_cast<char*>(buffer), OBJECT_NAME_SIZE, "%s", o->name->name);
    return id;
}

int32_t owobject_new_appendage(int32_t id, intptr_t appendage, intptr_t, intptr_t)
{
    owobject_instance* const o = owobject_of(id);
    if (!o)
        return 0;
    // The list is made with the first appendage; until then the pointer is null, which the other
    // handlers check for.
    if (!o->appendages)
        o->appendages = list_create();
    if (!o->appendages)
        stop("%s %d", __FILE__, __LINE__);
    // Pushed to the front, so updates and draws reach the newest appendage first.
    list_push_front(id_item(appendage), o->appendages);
    return id;
}

int32_t owobject_component_hit(int32_t id, intptr_t component, intptr_t attacker, intptr_t damage)
{
    const owobject_instance* const o = owobject_of(id);
    if (!o)
        return 0;
    // A hit on a listed component becomes a hit on the whole object, with the same attacker and
    // damage. Other components are ignored, and the answer is the id either way.
    if (o->appendages && list_contains(id_item(component), o->appendages))
        send_message2(id, owobject.hit, attacker, damage);
    return id;
}

int32_t owobject_impact(int32_t id, intptr_t, intptr_t, intptr_t) { return owobject_of(id) ? id : 0; }

int32_t owobject_owner(int32_t id, intptr_t other, intptr_t, intptr_t)
{
    const owobject_instance* const o = owobject_of(id);
    // Answers 1 for an appendage of this object, and 0 for anything else, a dead id or an object
    // without a list.
    return o && o->appendages && list_contains(id_item(other), o->appendages) ? 1 : 0;
}
}  // namespace

owobject_instance* owobject_of(int32_t id) { return static_cast<owobject_instance*>(object_instance(id)); }

class_record* owobject_class() { return owobject.klass; }

int32_t owobject_kill(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!owobject_of(id))
        return 0;
    // The kill is scheduled and then entered in the replay.
    schedule_kill(id);
    replay_record_kill(id);
    return id;
}

int32_t owobject_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    owobject_instance* o = owobject_of(id);
    if (!o)
        return 0;
    if (o->appendages) {
        // Through a copy: an appendage that goes sends lose_appendage back, which edits the list.
        ListNode* const copy = list_copy(o->appendages);
        if (copy) {
            for (const ListNode* node = copy->next; node != copy; node = node->next)
                send_message0(item_id(node->item), owobject.kill);
            list_destroy(copy);
        }
        // The messages may have changed the object, so it is looked up again before its list is
        // freed.
        o = owobject_of(id);
        if (o && o->appendages) {
            list_destroy(o->appendages);
            // Cleared so that a lose_appendage arriving later finds no list instead of a freed
            // one.
            o->appendages = nullptr;
        }
    }
    // Last, because the steps above still need the record. It starts from the parent of owobject,
    // not of the object's own class, so a subclass that calls this handler does not end up here
    // again.
    return call_inherited0(owobject.parent, id);
}

int32_t owobject_lose_appendage(int32_t id, intptr_t appendage, intptr_t, intptr_t)
{
    owobject_instance* const o = owobject_of(id);
    if (!o)
        return 0;
    // Takes off the link and nothing more: the appendage itself is neither killed nor told.
    if (o->appendages)
        list_remove(id_item(appendage), o->appendages);
    return id;
}

void owobject_declare_class()
{
    // owmobile must be declared first, or the program stops below.
    class_record* const parent = find_class("owmobile");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "owobject", sizeof(owobject_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    owobject.klass = klass;
    owobject.parent = parent;
    declare_method(klass, "relative_update", 1, owobject_relative_update);
    declare_method(klass, "draw", 1, owobject_draw);
    declare_method(klass, "kill", 1, owobject_kill);
    declare_method(klass, "destroy", 1, owobject_destroy);
    declare_method(klass, "get_name", 2, owobject_get_name);
    declare_method(klass, "get_team", 1, answer_zero);
    declare_method(klass, "new_appendage", 2, owobject_new_appendage);
    declare_method(klass, "lose_appendage", 2, owobject_lose_appendage);
    declare_method(klass, "component_hit", 4, owobject_component_hit);
    declare_method(klass, "impact", 2, owobject_impact);
    declare_method(klass, "owner", 2, owobject_owner);
    owobject.relative_update = getsym("relative_update");
    owobject.draw = getsym("draw");
    owobject.kill = getsym("kill");
    owobject.hit = getsym("hit");
}
