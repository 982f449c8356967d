// Graphic: the base of every image a region shows (its area, file, search path, users and their
// repaints, the hold flag), and the search paths that graphics share by reference.
#pragma once

#include <cstdint>

#include "gui/core/guibase.h"
#include "gui/core/guievent.h"
#include "gui/core/guirects.h"

struct ListNode;
struct class_record;
struct fileio_path;
struct fileio_root;
struct param_block;

// One region that has loaded the graphic.
struct gui_graphic_user {
    int32_t region;
    int32_t repaints_left;  // further GUI_graphic_updates that tell the region to repaint
};

struct graphic_instance : gui_base_instance {
    gui_rect area;
    char* file;  // own copy, or none
    int32_t has_file;
    int32_t parent;  // the region named by ":parent", or 0
    int32_t loaded;  // set and cleared by the subclasses
    int32_t last_update;
    int32_t hold;
    int32_t trans;
    int32_t load;
    fileio_path* path;
    ListNode* users;           // gui_graphic_user records in order of loading
    gui_event_entry finished;  // the ":Finished" actions
};

extern class_record* graphic_class;

// Declares Graphic (after Gui_Base) with its selectors.
class_record* graphic_declare_class();

// The graphic record of a live Graphic (or subclass), or none.
graphic_instance* graphic_of(int32_t id);

// A shared path for the folder under the root, with one more reference; none for no folder or root.
fileio_path* graphic_define_path(const char* folder, fileio_root* root, uint32_t flags);
// Drops one reference of the shared path (freed at none left); a path not shared is freed at once.
// 1, or 0 for no path or before any path was defined.
int32_t graphic_release_path(fileio_path* path);
// The references of a shared path, 0 when it is not shared.
int32_t graphic_path_refs(const fileio_path* path);
// Reads ":sub_path" (a folder below the root; none: the root itself) and makes the graphic's path the
// shared path of that folder under the root, in place of the one it had.
void graphic_read_sub_path(int32_t id, param_block* block, fileio_root* root);
// Tests only: forgets the shared paths (the file layer frees the paths themselves).
void graphic_reset_for_tests();

// Graphic's handlers.
int32_t graphic_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t graphic_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t graphic_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t graphic_kill(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t graphic_graphic_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t graphic_set_surface(int32_t id, intptr_t surface, intptr_t part, intptr_t);
int32_t graphic_get_area(int32_t id, intptr_t out, intptr_t, intptr_t);
int32_t graphic_move(int32_t id, intptr_t area, intptr_t, intptr_t);
int32_t graphic_graphic_load(int32_t id, intptr_t region, intptr_t, intptr_t);
int32_t graphic_graphic_update(int32_t id, intptr_t region, intptr_t, intptr_t);
int32_t graphic_graphic_free(int32_t id, intptr_t region, intptr_t, intptr_t);
int32_t graphic_reset_draw(int32_t id, intptr_t region, intptr_t, intptr_t);
int32_t graphic_reload_file(int32_t id, intptr_t path, intptr_t file, intptr_t);
