// DataBase and Gui_DataBase: a collection that owns its members, walks the active ones, holds back
// changes of the active set while it is walked, and deletes detached members at its next update.
#include "gui/core/database.h"

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "gui/core/guibase.h"
#include "gui/core/guiref.h"
#include "gui/core/guisel.h"

// Keeps a collection's objects as references on lists and passes messages on to the active ones.
// Attaching puts an object on the members list and activating puts it on the active list; neither
// step does the other. Gui_DataBase's update, draw and GUI_multiple share one walk, which locks
// the collection, sends a selector to the active members and unlocks. While the lock depth is
// above 0, activations and deactivations collect on the pending list, and the unlock that ends the
// lock replays them. Detaching takes effect even under a lock, but the deletion waits for
// DataBase's update.
class_record* database_class = nullptr;
class_record* gui_database_class = nullptr;

namespace {
// A change of the active set held back while the collection is locked.
struct database_change {
    // A reference rather than a bare id, so that the replay can tell when the object has gone
    // since the change was queued.
    gui_ref object;
    int32_t kind;
};

ListNode* make_list() { return list_create(); }

// Drops the held-back changes without applying them; each record is freed with the size it was
// allocated with.
void free_changes(ListNode* pending)
{
    while (void* const change = list_pop_front(pending))
        block_free(change, sizeof(database_change));
}

// Takes the pointer by reference so that the record's own field becomes null along with the list.
void destroy_list(ListNode*& list)
{
    if (list)
        list_destroy(list);
    list = nullptr;
}

// Moves the object to the end of the active list.
void make_active(database_instance* d, gui_ref object)
{
    // Removing every earlier entry first keeps the object on the list once: with 5, 7, 9 active,
    // activating 5 again gives 7, 9, 5.
    while (gui_ref_list_remove(d->active_members, object.id))
        ;
    list_push_back(gui_ref_item(object), d->active_members);
}

// Works from the id alone, so an entry can be dropped even when its object is gone; an id that is
// not listed changes nothing.
void make_inactive(database_instance* d, int32_t object)
{
    while (gui_ref_list_remove(d->active_members, object))
        ;
}

void queue_change(database_instance* d, gui_ref object, int32_t kind)
{
    auto* const change = static_cast<database_change*>(block_alloc_zeroed(sizeof(database_change)));
    if (!change)
        STOP_HERE();
    *change = {object, kind};
    list_push_back(change, d->pending);
}

// Replays oldest first, so the last change of an object wins: activate 5, then deactivate 5,
// leaves 5 inactive.
void apply_changes(database_instance* d)
{
    while (auto* const change = static_cast<database_change*>(list_pop_front(d->pending))) {
        if (change->kind == DB_CHANGE_ACTIVATE) {
            // An object deleted while its activation waited no longer matches its reference and
            // must not enter the active list.
            if (gui_ref_id(change->object))
                make_active(d, change->object);
        } else if (change->kind == DB_CHANGE_DEACTIVATE) {
            make_inactive(d, change->object.id);
        }
        block_free(change, sizeof(database_change));
    }
}

// Sends the selector (no argument) to every active member under a lock. The walk goes over a copy
// and skips members that left the active list meanwhile (detached members leave it at once).
void walk_active(int32_t id, const Symbol* selector)
{
    // Taken before any message goes out, because a member's handler may delete the collection
    // itself.
    const gui_ref self = gui_ref_of(id);
    send_message0(id, gui_sel.lock);
    for (const int32_t member : database_active_ids(id)) {
        if (!gui_ref_id(self))
            return;
        // Under the lock a deactivation waits, so a member deactivated by an earlier one in this
        // walk still gets the selector; a detached one does not.
        if (database_is_active(id, member))
            send_message0(member, selector);
    }
    send_message0(id, gui_sel.unlock);
}
}  // namespace

class_record* database_declare_class()
{
    gui_selectors_lookup();
    database_class = new_class(sizeof(class_record), "DataBase", sizeof(database_instance), base_class);
    if (!database_class)
        STOP_HERE();
    // The number counts the receiving object as well as the arguments: create takes none and has
    // 1, dbattach takes one and has 2.
    declare_method(database_class, "create", 1, database_create);
    declare_method(database_class, "dbattach", 2, database_dbattach);
    declare_method(database_class, "dbdetach", 2, database_dbdetach);
    declare_method(database_class, "activate", 2, database_activate);
    declare_method(database_class, "deactivate", 2, database_deactivate);
    declare_method(database_class, "update", 1, database_update);
    declare_method(database_class, "destroy", 1, database_destroy);
    declare_method(database_class, "lock", 1, database_lock);
    declare_method(database_class, "unlock", 1, database_unlock);
    declare_method(database_class, "save_state", 2, database_save_state);
    return database_class;
}

// Adds no fields, hence the same instance size. Attaching, activating and locking are inherited;
// update and destroy replace DataBase's handlers and call them at their end.
class_record* gui_database_declare_class()
{
    gui_selectors_lookup();
    gui_database_class = new_class(sizeof(class_record), "Gui_DataBase", sizeof(database_instance), database_class);
    if (!gui_database_class)
        STOP_HERE();
    declare_method(gui_database_class, "update", 1, gui_database_update);
    declare_method(gui_database_class, "draw", 1, gui_database_draw);
    declare_method(gui_database_class, "GUI_multiple", 2, gui_database_multiple);
    declare_method(gui_database_class, "destroy", 1, gui_database_destroy);
    return gui_database_class;
}

database_instance* database_of(int32_t id) { return static_cast<database_instance*>(object_instance(id)); }

std::vector<int32_t> database_active_ids(int32_t id)
{
    const database_instance* const d = database_of(id);
    return d ? gui_ref_list_ids(d->active_members) : std::vector<int32_t>{};
}

std::vector<int32_t> database_member_ids(int32_t id)
{
    const database_instance* const d = database_of(id);
    return d ? gui_ref_list_ids(d->members) : std::vector<int32_t>{};
}

int32_t database_is_active(int32_t id, int32_t member)
{
    const database_instance* const d = database_of(id);
    return d ? gui_ref_list_contains(d->active_members, member) : 0;
}

int32_t database_create(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // Names DataBase's parent explicitly, since id may be a Gui_DataBase, whose own parent is
    // DataBase.
    call_inherited0(database_class->parent, id);
    database_instance* const d = database_of(id);
    if (!d)
        return 0;
    d->active_members = make_list();
    d->pending = make_list();
    d->members = make_list();
    d->detached = make_list();
    d->lock_depth = 0;
    return 1;
}

int32_t database_dbattach(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    database_instance* const d = database_of(id);
    if (!d)
        return 0;
    // Duplicates are not looked for, and an object without a valid reference is skipped though the
    // result is still 1.
    if (const gui_ref member = gui_ref_of(static_cast<int32_t>(object)); member.id)
        list_push_back(gui_ref_item(member), d->members);
    return 1;
}

// Does not delete here, so an object can detach itself from its own handler, as Gui_Base's kill
// does through its manager.
int32_t database_dbdetach(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    database_instance* const d = database_of(id);
    if (!d)
        return 0;
    const auto member = static_cast<int32_t>(object);
    gui_ref_list_remove(d->members, member);
    make_inactive(d, member);
    if (const gui_ref leaving = gui_ref_of(member); leaving.id)
        list_push_back(gui_ref_item(leaving), d->detached);
    return 1;
}

int32_t database_activate(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    database_instance* const d = database_of(id);
    if (!d)
        return 0;
    const gui_ref member = gui_ref_of(static_cast<int32_t>(object));
    if (member.id == 0)
        return 1;
    if (d->lock_depth > 0)
        queue_change(d, member, DB_CHANGE_ACTIVATE);
    else
        make_active(d, member);
    return 1;
}

int32_t database_deactivate(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    database_instance* const d = database_of(id);
    if (!d)
        return 0;
    const auto member = static_cast<int32_t>(object);
    // Only the id matters when a deactivation is replayed, so it is queued without asking whether
    // the object is still alive.
    if (d->lock_depth > 0)
        queue_change(d, {member, object_serial(member)}, DB_CHANGE_DEACTIVATE);
    else
        make_inactive(d, member);
    return 1;
}

int32_t database_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const database_instance* d = database_of(id);
    if (!d)
        return 0;
    // A deletion may detach further objects; they are deleted in the same pass.
    while (d && list_first(d->detached)) {
        // The entry leaves the list before the deletion, so code run by the deletion cannot meet
        // it here again.
        const gui_ref leaving = gui_item_ref(list_pop_front(d->detached));
        if (const int32_t member = gui_ref_id(leaving))
            delete_object(member);
        // Fetched anew because the deletion may have removed the collection too; the loop then
        // ends.
        d = database_of(id);
    }
    return id;
}

// Frees the lists and leaves the members themselves alone; deleting them is Gui_DataBase's part.
int32_t database_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    database_instance* const d = database_of(id);
    if (!d)
        return 0;
    if (d->pending)
        free_changes(d->pending);
    destroy_list(d->active_members);
    destroy_list(d->pending);
    destroy_list(d->members);
    destroy_list(d->detached);
    call_inherited0(database_class->parent, id);
    return id;
}

int32_t database_lock(int32_t id, intptr_t, intptr_t, intptr_t)
{
    database_instance* const d = database_of(id);
    if (!d)
        return 0;
    return ++d->lock_depth;
}

int32_t database_unlock(int32_t id, intptr_t, intptr_t, intptr_t)
{
    database_instance* const d = database_of(id);
    if (!d)
        return 0;
    // Locks nest: going from 2 to 1 leaves the changes waiting, going from 1 to 0 applies them.
    if (--d->lock_depth > 0)
        return id;
    // Brings an unlock without a matching lock back from -1 to 0, so that the next lock counts
    // from 1 again.
    d->lock_depth = 0;
    apply_changes(d);
    return id;
}

// Borrows Gui_Base's handler though DataBase does not derive from it; that handler writes a fixed
// text and touches no instance fields. No member is saved.
int32_t database_save_state(int32_t id, intptr_t file, intptr_t, intptr_t)
{
    return gui_base_save_state(id, file, 0, 0);
}

int32_t gui_database_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!database_of(id))
        return 0;
    // The walk comes before the inherited update, so members detached by their own update handlers
    // are deleted in this same call.
    walk_active(id, gui_sel.update);
    return call_inherited0(database_class, id);
}

int32_t gui_database_draw(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!database_of(id))
        return 0;
    // Goes in activation order, so the member activated last is drawn last.
    walk_active(id, gui_sel.draw);
    return id;
}

// The selector arrives as a pointer in an integer word and must name a method without arguments,
// since the walk passes none.
int32_t gui_database_multiple(int32_t id, intptr_t selector, intptr_t, intptr_t)
{
    if (!database_of(id))
        return 0;
    walk_active(id, reinterpret_cast<const Symbol*>(selector));
    return id;
}

int32_t gui_database_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!database_of(id))
        return 0;
    // Holds back changes of the active set that the members' deletions ask for; the loop runs over
    // a copy because those deletions may detach members from the list.
    send_message0(id, gui_sel.lock);
    // A member deleted before (or listed twice) no longer matches its reference and is left alone.
    for (const gui_ref member : gui_ref_list_copy(database_of(id)->members))
        if (const int32_t live = gui_ref_id(member))
            delete_object(live);
    send_message0(id, gui_sel.unlock);
    // Comes last because it frees the lists, which a member being deleted may still reach through
    // dbdetach.
    return call_inherited0(database_class, id);
}
