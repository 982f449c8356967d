// Graphic: the base of every image a region shows (its area, file, search path, users and their
// repaints, the hold flag), and the search paths that graphics share by reference.
#include "gui/graphic/graphic.h"

#include <cctype>
#include <cstring>
#include <string>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "gui/core/guiblock.h"
#include "gui/core/guisel.h"
#include "gui/manager/manager.h"

// Keeps the shared record of an image and answers the selectors that regions send to it;
// subclasses build on the same record. A region becomes a user with GUI_graphic_load, spends its
// repaint countdown through GUI_graphic_update and leaves with GUI_graphic_free, whose answer
// tells whether anything still keeps the image. Search paths live in one module-wide list with
// reference counts, and a graphic whose path is not current_path holds one reference or owns the
// path outright. Handlers find their record through graphic_of, which works once
// graphic_declare_class has run, and look it up again after messages that may end the object.
class_record* graphic_class = nullptr;

namespace {
// The refs field counts the graphic_define_path calls not yet matched by a release;
// graphic_release_path drops the entry together with its path at zero.
struct graphic_path_entry {
    int32_t refs;
    fileio_path* path;
};

struct GraphicModuleState {
    ListNode* paths = nullptr;  // graphic_path_entry records; made at the first define
};
GraphicModuleState graphics;

struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
// The arity counts the receiver too: "reset" with 1 takes no argument, "fd_read" with 2 takes the
// parameter block.
constexpr Binding graphic_bindings[] = {
    {"reset", 1, graphic_reset},
    {"fd_read", 2, graphic_fd_read},
    {"destroy", 1, graphic_destroy},
    {"kill", 1, graphic_kill},
    {"GUI_graphic_reset", 1, graphic_graphic_reset},
    {"GUI_set_surface", 3, graphic_set_surface},
    {"GUI_get_area", 2, graphic_get_area},
    {"GUI_move", 2, graphic_move},
    {"GUI_graphic_load", 2, graphic_graphic_load},
    {"GUI_graphic_update", 2, graphic_graphic_update},
    {"GUI_graphic_free", 2, graphic_graphic_free},
    {"GUI_reset_draw", 2, graphic_reset_draw},
    {"GUI_graphic_reload_file", 3, graphic_reload_file},
};

// Compares without regard to letter case. A null name equals nothing, not even another null, so a
// graphic without a path or file counts as different from whatever is asked for.
bool same_name(const char* a, const char* b)
{
    if (!a || !b)
        return false;
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // Both names must end together: "art" against "art2" stops with a terminator on one side and
    // '2' on the other, and gives false.
    return *a == *b;
}

// The folder as a path names it: followed by a backslash unless empty.
std::string folder_name(const char* folder)
{
    // "art" and "art\" both become "art\", so graphic_define_path compares and defines with one
    // spelling.
    std::string name = folder;
    if (!name.empty() && name.back() != '\\')
        name.push_back('\\');
    return name;
}

// Roots are matched by folder name, not by address, so two root records for the same folder count
// as the same root.
bool has_root_named(const fileio_path* path, const char* root)
{
    if (!path->roots)
        return false;
    for (void* item = list_first(path->roots); item; item = list_next(item, path->roots))
        if (same_name(static_cast<fileio_root*>(item)->folder, root))
            return true;
    return false;
}

// 1 when every root of both paths has one and the same name.
bool roots_all_one(const fileio_path* a, const fileio_path* b)
{
    // The first root met in either path sets the name that the rest must match. A path without
    // roots adds nothing to the test, while a path with two differently named roots gives false
    // even against an identical one, so graphic_reload_file takes it as a change.
    const char* name = nullptr;
    for (const fileio_path* path : {a, b}) {
        if (!path->roots)
            continue;
        for (void* item = list_first(path->roots); item; item = list_next(item, path->roots)) {
            const char* const folder = static_cast<fileio_root*>(item)->folder;
            if (!name)
                name = folder;
            else if (!same_name(name, folder))
                return false;
        }
    }
    return true;
}

// Finds the entry by the path's address, since a path that is not shared may carry the same name
// as a shared one. None also before the first define, when there is no list yet.
graphic_path_entry* entry_of(const fileio_path* path)
{
    if (!graphics.paths)
        return nullptr;
    for (void* item = list_first(graphics.paths); item; item = list_next(item, graphics.paths))
        if (static_cast<graphic_path_entry*>(item)->path == path)
            return static_cast<graphic_path_entry*>(item);
    return nullptr;
}

gui_graphic_user* user_of(const graphic_instance* g, int32_t region)
{
    if (!g->users)
        return nullptr;
    for (void* item = list_first(g->users); item; item = list_next(item, g->users))
        if (static_cast<gui_graphic_user*>(item)->region == region)
            return static_cast<gui_graphic_user*>(item);
    return nullptr;
}

// Gives up the graphic's path and falls back to current_path, so the field does not keep a freed
// pointer. The graphic only borrows current_path; releasing it would free it, as it has no entry
// of its own in the shared list.
void release_own_path(graphic_instance* g)
{
    if (g->path && g->path != current_path)
        graphic_release_path(g->path);
    g->path = current_path;
}

// Frees the records before the list that links them, then clears the field so that later lookups
// and a second call find no users.
void free_users(graphic_instance* g)
{
    if (!g->users)
        return;
    while (void* const item = list_pop_front(g->users))
        block_free(item, sizeof(gui_graphic_user));
    list_destroy(g->users);
    g->users = nullptr;
}

// Replaces the graphic's own copy of the file name. The old copy is freed before name is read, so
// name must not point into g->file. The size includes the terminator: "a.bmp" takes 6 bytes.
void set_file(graphic_instance* g, const char* name)
{
    if (g->file)
        block_free_sized(g->file);
    const size_t size = std::strlen(name) + 1;
    g->file = static_cast<char*>(block_alloc_sized(size));
    if (!g->file)
        STOP_HERE();
    std::memcpy(g->file, name, size);
    g->has_file = 1;
}

// The path a reload asks for. With several roots it is the graphic's own (roots added to a shared
// path would change the search of every graphic that shares it).
fileio_path* path_like(const fileio_path* given)
{
    // The given path needs at least one root here; graphic_reload_file checks this before the
    // call.
    fileio_root* const first = static_cast<fileio_root*>(list_first(given->roots));
    if (list_count(given->roots) <= 1)
        return graphic_define_path(given->name, first, 0);
    // This path gets no entry in the shared list, so graphic_release_path frees it at its first
    // release instead of counting references.
    fileio_path* const own = fileio_define_path(given->name, first);
    if (!own)
        stop_titled("Paths - graphic.c", "Unable to define path '%s'", given->name);
    // Starts at the second root because the definition above already took the first.
    for (void* item = list_next(first, given->roots); item; item = list_next(item, given->roots))
        fileio_add_root(own, static_cast<fileio_root*>(item));
    return own;
}
}  // namespace

// Returns an existing path when folder and root match, else defines one and lists it. Each
// successful call adds one reference that the caller must give back with graphic_release_path. The
// flags argument is ignored.
fileio_path* graphic_define_path(const char* folder, fileio_root* root, uint32_t)
{
    if (!folder || !root)
        return nullptr;
    if (!graphics.paths)
        graphics.paths = list_create();
    const std::string name = folder_name(folder);
    for (void* item = list_first(graphics.paths); item; item = list_next(item, graphics.paths)) {
        auto* const entry = static_cast<graphic_path_entry*>(item);
        // One matching root is enough for a hit, so a request for "art" under a root finds the
        // shared "ART\" path that has this root among its roots.
        if (same_name(entry->path->name, name.c_str()) && has_root_named(entry->path, root->folder)) {
            ++entry->refs;
            return entry->path;
        }
    }
    fileio_path* const path = fileio_define_path(name.c_str(), root);
    if (!path)
        stop_titled("Paths - graphic.c", "Unable to define path '%s'", folder);
    auto* const entry = static_cast<graphic_path_entry*>(block_alloc_zeroed(sizeof(graphic_path_entry)));
    if (!entry)
        STOP_HERE();
    // The first reference belongs to the caller that had the path defined.
    entry->refs = 1;
    entry->path = path;
    list_push_back(entry, graphics.paths);
    return path;
}

int32_t graphic_release_path(fileio_path* path)
{
    if (!path || !graphics.paths)
        return 0;
    graphic_path_entry* const entry = entry_of(path);
    // A path without an entry is taken to belong to the caller alone and is freed at once, so a
    // path that others still use, such as current_path, must not be passed here.
    if (!entry) {
        fileio_free_path(path);
        return 1;
    }
    // With 2 references the first release leaves 1 and keeps the path; the second reaches 0,
    // unlinks the entry and only then frees the record and the path.
    if (--entry->refs <= 0) {
        list_remove(entry, graphics.paths);
        block_free(entry, sizeof(graphic_path_entry));
        fileio_free_path(path);
    }
    return 1;
}

int32_t graphic_path_refs(const fileio_path* path)
{
    const graphic_path_entry* const entry = entry_of(path);
    return entry ? entry->refs : 0;
}

void graphic_read_sub_path(int32_t id, param_block* block, fileio_root* root)
{
    graphic_instance* const g = graphic_of(id);
    if (!g || !block)
        return;
    // Without ":sub_path" the folder stays empty, and folder_name adds no backslash to an empty
    // name, so the path is the root itself.
    char folder[GUI_NAME_SIZE] = {};
    if (param_find_keyword(block, ":sub_path"))
        gui_read_name(block, folder);
    // The new reference is taken before the old one is dropped. When both are the same path its
    // count goes 1, 2, 1; the other order would reach 0 and free the path that is about to be
    // stored.
    fileio_path* const path = graphic_define_path(folder, root, 0);
    if (!path)
        return;
    release_own_path(g);
    g->path = path;
}

// The path records are left alone; only the counting entries go. Until the next define makes a new
// list, graphic_release_path answers 0 without touching its argument.
void graphic_reset_for_tests()
{
    if (!graphics.paths)
        return;
    while (void* const item = list_pop_front(graphics.paths))
        block_free(item, sizeof(graphic_path_entry));
    list_destroy(graphics.paths);
    graphics.paths = nullptr;
}

// gui_base_class must be declared before this, as it becomes the parent. The selectors are looked
// up first because the handlers send through gui_sel.
class_record* graphic_declare_class()
{
    gui_selectors_lookup();
    graphic_class = new_class(sizeof(class_record), "Graphic", sizeof(graphic_instance), gui_base_class);
    if (!graphic_class)
        STOP_HERE();
    for (const Binding& binding : graphic_bindings)
        declare_method(graphic_class, binding.selector, binding.arity, binding.handler);
    return graphic_class;
}

// Walks up the class chain so that subclasses pass as well; the cast relies on their records
// beginning with a graphic_instance. The result is valid only while the object lives, so it has to
// be fetched again after a message that may delete it.
graphic_instance* graphic_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance)
        return nullptr;
    for (const class_record* klass = handle->klass; klass; klass = klass->parent)
        if (klass == graphic_class)
            return static_cast<graphic_instance*>(handle->instance);
    return nullptr;
}

// Fills the record after the base class has done its own reset. The pointer fields are
// overwritten, not freed, so the record must not own a file, users or a path yet.
int32_t graphic_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(gui_base_class, id);
    graphic_instance* const g = graphic_of(id);
    if (!g)
        return 0;
    g->area = {0, 0, 0, 0};
    g->file = nullptr;
    g->has_file = g->parent = g->loaded = g->hold = g->trans = g->load = 0;
    g->last_update = static_cast<int32_t>(game_ticks);
    g->path = current_path;
    g->users = nullptr;
    g->finished = {0, nullptr};
    return id;
}

int32_t graphic_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    graphic_instance* const g = graphic_of(id);
    if (!g || !block)
        return 0;
    // The area is the one required keyword; its four numbers are read in the order x, y, w, h.
    if (!param_find_keyword(block, ":area"))
        stop("Graphic %s MUST have ':area'", gui_object_name(id));
    param_read_int(block, &g->area.x);
    param_read_int(block, &g->area.y);
    param_read_int(block, &g->area.w);
    param_read_int(block, &g->area.h);
    char name[GUI_NAME_SIZE];
    if (param_find_keyword(block, ":parent")) {
        gui_read_name(block, name);
        // The parent is looked up by script name right now, so it has to exist before this graphic
        // is read; otherwise the program stops.
        const int32_t parent = gui_named_object(name);
        if (parent == 0)
            stop("No ':parent' %s for sregion %s", name, gui_object_name(id));
        g->parent = parent;
        send_message1(parent, gui_sel.GUI_add_child, id);
    }
    if (param_find_keyword(block, ":file")) {
        gui_read_name(block, name);
        set_file(g, name);
    }
    // Hold is set either way, while ":trans" and ":load" only switch their fields on and otherwise
    // leave the 0 from graphic_reset.
    g->hold = param_find_keyword(block, ":hold") ? 1 : 0;
    if (param_find_keyword(block, ":trans"))
        g->trans = 1;
    if (param_find_keyword(block, ":load"))
        g->load = 1;
    // The graphic sends this to itself with the address of its own event entry, the same entry
    // that graphic_destroy hands to GUI_remove_event.
    if (param_find_keyword(block, ":Finished"))
        send_message2(id, gui_sel.GUI_load_event, block_word, reinterpret_cast<intptr_t>(&g->finished));
    return id;
}

// Releases what the record owns while the record still exists; the inherited destroy therefore
// comes last.
int32_t graphic_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (graphic_instance* const g = graphic_of(id)) {
        release_own_path(g);
        free_users(g);
        send_message1(id, gui_sel.GUI_remove_event, reinterpret_cast<intptr_t>(&g->finished));
        // The record is looked up again because the message before may have ended the object.
        if (graphic_instance* const live = graphic_of(id); live && live->file) {
            block_free_sized(live->file);
            live->file = nullptr;
        }
    }
    return call_inherited0(gui_base_class, id);
}

int32_t graphic_kill(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const graphic_instance* const g = graphic_of(id);
    if (!g)
        return 0;
    // The parent is told while this id still names a live object; after the inherited kill it
    // could no longer ask the graphic anything.
    if (g->parent && object_handle_of(g->parent))
        send_message1(g->parent, gui_sel.GUI_remove_child, id);
    call_inherited0(gui_base_class, id);
    return id;
}

int32_t graphic_graphic_reset(int32_t id, intptr_t, intptr_t, intptr_t) { return graphic_of(id) ? id : 0; }

int32_t graphic_set_surface(int32_t, intptr_t, intptr_t, intptr_t) { return 0; }

int32_t graphic_get_area(int32_t id, intptr_t out_word, intptr_t, intptr_t)
{
    const graphic_instance* const g = graphic_of(id);
    auto* const out = reinterpret_cast<gui_rect*>(out_word);
    if (!g || !out)
        return 0;
    *out = g->area;
    return id;
}

// Answers the id only when the area really changed, and 0 for an equal one, so the sender can tell
// whether there is something to redraw. It asks for no repaint itself.
int32_t graphic_move(int32_t id, intptr_t area_word, intptr_t, intptr_t)
{
    graphic_instance* const g = graphic_of(id);
    const auto* const area = reinterpret_cast<const gui_rect*>(area_word);
    if (!g || !area)
        return 0;
    if (std::memcmp(&g->area, area, sizeof(gui_rect)) == 0)
        return 0;
    g->area = *area;
    return id;
}

// Region 0 loads without becoming a user: the answer is 1 and the list stays as it was. Otherwise
// the region is listed once, with its countdown started at gui_repaint_count.
int32_t graphic_graphic_load(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    graphic_instance* const g = graphic_of(id);
    if (!g)
        return 0;
    if (region == 0)
        return 1;
    // A region that enters again stays listed once.
    if (gui_graphic_user* const known = user_of(g, static_cast<int32_t>(region))) {
        known->repaints_left = gui_repaint_count();
        return 1;
    }
    if (!g->users)
        g->users = list_create();
    auto* const user = static_cast<gui_graphic_user*>(block_alloc_zeroed(sizeof(gui_graphic_user)));
    if (!user)
        STOP_HERE();
    user->region = static_cast<int32_t>(region);
    user->repaints_left = gui_repaint_count();
    list_push_back(user, g->users);
    return 1;
}

// Answers the countdown as it was before this call and then lowers it: a user with 1 left gets 1
// now and 0 next time. An unlisted region gets 0, though last_update is still stamped.
int32_t graphic_graphic_update(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    graphic_instance* const g = graphic_of(id);
    if (!g)
        return 0;
    g->last_update = static_cast<int32_t>(game_ticks);
    gui_graphic_user* const user = user_of(g, static_cast<int32_t>(region));
    if (!user)
        return 0;
    const int32_t before = user->repaints_left;
    if (user->repaints_left > 0)
        --user->repaints_left;
    return before;
}

// Region 0 answers 1 without looking at users or hold, and leaves the list intact, which
// graphic_reload_file relies on.
int32_t graphic_graphic_free(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    graphic_instance* const g = graphic_of(id);
    if (!g)
        return 0;
    if (region == 0)
        return 1;
    if (gui_graphic_user* const user = user_of(g, static_cast<int32_t>(region))) {
        list_remove(user, g->users);
        block_free(user, sizeof(gui_graphic_user));
    }
    // With two users the first free answers 0 and the second 1; a held graphic keeps answering 0
    // even with no users left.
    return (!g->users || list_count(g->users) == 0) && g->hold == 0 ? 1 : 0;
}

int32_t graphic_reset_draw(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    graphic_instance* const g = graphic_of(id);
    if (!g)
        return 0;
    if (!g->users)
        return id;
    for (void* item = list_first(g->users); item; item = list_next(item, g->users)) {
        auto* const user = static_cast<gui_graphic_user*>(item);
        // Sets 1 even where gui_repaint_count gives 0, so the next GUI_graphic_update tells the
        // region to repaint. Region 0 means all users.
        if (region == 0 || user->region == region)
            user->repaints_left = 1;
    }
    return id;
}

// Swaps path, file or both, and answers 1 when it reloaded, 0 when nothing differs or the object
// is gone. A given path without roots is ignored.
int32_t graphic_reload_file(int32_t id, intptr_t path_word, intptr_t file_word, intptr_t)
{
    graphic_instance* const g = graphic_of(id);
    const auto* const given = reinterpret_cast<const fileio_path*>(path_word);
    const auto* const file = reinterpret_cast<const char*>(file_word);
    if (!g)
        return 0;
    fileio_path* new_path = nullptr;
    if (given && given->roots && list_first(given->roots)) {
        const bool differs =
            !same_name(given->name, g->path ? g->path->name : nullptr) || !g->path || !roots_all_one(given, g->path);
        // The reference is taken before the comparison counts; when the path turns out equal it is
        // given straight back, so a shared count ends where it began.
        new_path = path_like(given);
        if (!differs) {
            graphic_release_path(new_path);
            new_path = nullptr;
        }
    }
    // A graphic that has no file yet counts as changed even when no name is passed, so the free
    // and load messages still go out.
    const bool file_changes = (file && !same_name(file, g->file)) || !g->file;
    if (!new_path && !file_changes)
        return 0;
    const int32_t hold = g->hold;
    // Hold is lifted for the message so that GUI_graphic_free handlers see an unheld graphic, and
    // is put back afterwards.
    g->hold = 0;
    send_message1(id, gui_sel.GUI_graphic_free, 0);
    graphic_instance* const live = graphic_of(id);
    if (!live)
        return 0;
    live->hold = hold;
    if (new_path) {
        release_own_path(live);
        live->path = new_path;
    }
    if (file_changes && file)
        set_file(live, file);
    // The users outlive the free above, as it named region 0. One load on behalf of the first user
    // serves them all, and the reset with region 0 then gives each of them a repaint. With no
    // users, nothing is loaded here.
    if (const auto* const first = live->users ? static_cast<gui_graphic_user*>(list_first(live->users)) : nullptr) {
        send_message1(id, gui_sel.GUI_graphic_load, first->region);
        send_message1(id, gui_sel.GUI_reset_draw, 0);
    }
    return 1;
}
