// Bitmap: a still picture that regions show, loaded from a surface file or another picture file
// while a region shows it, drawn part by part and hit-tested by its see-through pixels.
#include "gui/widgets/bitmap.h"

#include <cctype>
#include <cstring>

#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "graphics/core/driver.h"
#include "graphics/surface/surface.h"
#include "graphics/surface/surffile.h"
#include "gui/core/guiblock.h"
#include "gui/core/guisel.h"
#include "gui/manager/guiinit.h"

// Keeps one picture in memory while regions need it and copies parts of it to the surface passed
// in. bitmap_declare_class binds the handlers to their selectors and needs Graphic's class to
// exist first. Loading fills image once however many loads arrive; freeing lets it go when
// Graphic's own free handler answers other than 0, and destroying lets it go in any case. Drawing
// and hit-testing read that same image, turning outside coordinates into picture coordinates by
// subtracting the area's origin.
class_record* bitmap_class = nullptr;

namespace {
constexpr int32_t PALETTE_ENTRIES = 256;
constexpr int32_t SURFACE_SUFFIX_LENGTH = 3;
constexpr int ALPHA_BYTE = 3;

struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
// The arity counts the object itself: "reset" takes just the id and has 1, "GUI_set_surface" adds
// a surface and a part and has 3. The handlers all have the same four parameters, so the unused
// ones stay unnamed.
constexpr Binding bitmap_bindings[] = {
    {"reset", 1, bitmap_reset},
    {"fd_read", 2, bitmap_fd_read},
    {"destroy", 1, bitmap_destroy},
    {"GUI_graphic_load", 2, bitmap_graphic_load},
    {"GUI_graphic_update", 2, bitmap_graphic_update},
    {"GUI_graphic_free", 2, bitmap_graphic_free},
    {"GUI_set_surface", 3, bitmap_set_surface},
    {"GUI_hit_test", 2, bitmap_hit_test},
};

// The image goes the way it came: surface files through their reader, pictures as file surfaces.
void free_image(bitmap_instance* b)
{
    // The file name decides which reader's free function is called, so b->file must still be the
    // name the image was loaded from.
    if (!b->image)
        return;
    if (gui_is_surface_file(b->file))
        free_sur_surface(b->image);
    else
        free_file_surface(b->image);
    b->image = nullptr;
}

bool inside_area(const gui_rect& area, int32_t x, int32_t y)
{
    // The right and bottom edges are outside: an area with x 10 and w 5 covers 10 to 14.
    return x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
}
}  // namespace

class_record* bitmap_declare_class()
{
    gui_selectors_lookup();
    bitmap_class = new_class(sizeof(class_record), "Bitmap", sizeof(bitmap_instance), graphic_class);
    if (!bitmap_class)
        STOP_HERE();
    for (const Binding& binding : bitmap_bindings)
        declare_method(bitmap_class, binding.selector, binding.arity, binding.handler);
    return bitmap_class;
}

bitmap_instance* bitmap_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance)
        return nullptr;
    // Climbs from the object's own class to its ancestors, so a subclass of Bitmap passes too.
    // Without a match the cast would read another class's record as a bitmap.
    for (const class_record* klass = handle->klass; klass; klass = klass->parent)
        if (klass == bitmap_class)
            return static_cast<bitmap_instance*>(handle->instance);
    return nullptr;
}

int32_t gui_surface_has_see_through(const sSurface* surface)
{
    return surface && (surface->flags & SURFACE_COLOUR_KEY) ? 1 : 0;
}

int32_t gui_surface_pixel_solid(sSurface* surface, int32_t x, int32_t y)
{
    if (!surface || x < 0 || y < 0 || x >= surface->width || y >= surface->height)
        return 0;
    // Locks just the one pixel. Positions inside the lock count from its corner, which is why
    // read_span below asks for (0, 0) and not (x, y).
    LockDescriptor lock;
    lock.flags = LOCK_READ;
    lock.x = x;
    lock.y = y;
    lock.width = 1;
    lock.height = 1;
    if (!driver_slots.drv_lock(surface, &lock))
        return 0;
    // Starts at zero, so a lock that offers no read_span leaves the alpha byte 0 and the pixel
    // counts as see-through.
    uint8_t colour[4] = {};
    if (lock.read_span)
        lock.read_span(&lock, 0, 0, 1, colour);
    driver_slots.drv_unlock(&lock);
    return colour[ALPHA_BYTE] != 0 ? 1 : 0;
}

int32_t gui_is_surface_file(const char* name)
{
    if (!name)
        return 0;
    const size_t length = std::strlen(name);
    if (length < SURFACE_SUFFIX_LENGTH)
        return 0;
    // Only the last three characters are compared, without a dot: in "a.sur" the suffix starts at
    // index 2. The cast to unsigned char is needed because toupper is undefined for negative
    // values other than EOF.
    const char* const suffix = name + length - SURFACE_SUFFIX_LENGTH;
    for (int32_t i = 0; i < SURFACE_SUFFIX_LENGTH; ++i)
        if (std::toupper(static_cast<unsigned char>(suffix[i])) != "SUR"[i])
            return 0;
    return 1;
}

int32_t bitmap_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(graphic_class, id);
    bitmap_instance* const b = bitmap_of(id);
    if (!b)
        return 0;
    // A null image is what tells bitmap_graphic_load that it still has to read the file and
    // free_image that there is nothing to free.
    b->image = nullptr;
    return id;
}

int32_t bitmap_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    if (!call_inherited1(graphic_class, id, block_word))
        return 0;
    graphic_read_sub_path(id, reinterpret_cast<param_block*>(block_word), gui_graphic_root);
    // A graphic marked for loading gets its picture now, with 0 in place of a region. Sending a
    // message instead of calling the handler lets a subclass's own load handler run.
    const graphic_instance* const g = graphic_of(id);
    if (g && g->load)
        send_message1(id, gui_sel.GUI_graphic_load, 0);
    return id;
}

int32_t bitmap_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // free_image reads the file name to choose how to free, so it runs before the inherited
    // destroy.
    if (bitmap_instance* const b = bitmap_of(id)) {
        free_image(b);
        b->loaded = 0;
    }
    return call_inherited0(graphic_class, id);
}

int32_t bitmap_graphic_load(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    // Graphic hears of each load, even when the image is already there, because its free handler
    // later decides whether the image may go.
    call_inherited1(graphic_class, id, region);
    bitmap_instance* const b = bitmap_of(id);
    if (!b || !b->has_file || !b->file)
        return 0;
    if (b->image)
        return 1;
    if (gui_is_surface_file(b->file))
        b->image = load_sur_surface(b->path, b->file, 0);
    else
        b->image = create_file_surface(0, b->area.w, b->area.h, 0, 0, PALETTE_ENTRIES, b->path, b->file, 0, 0);
    if (!b->image) {
        stop("%s %d\n%s: the picture cannot be read (missing or damaged)", __FILE__, __LINE__, b->file);
    }
    b->loaded = 1;
    return 1;
}

int32_t bitmap_graphic_update(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    return call_inherited1(graphic_class, id, region);
}

int32_t bitmap_graphic_free(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    const bitmap_instance* const b = bitmap_of(id);
    if (!b || !b->has_file)
        return 0;
    // A 0 from Graphic keeps the image; the answer is then the loaded flag, or 0 if the bitmap
    // itself is gone.
    if (call_inherited1(graphic_class, id, region) == 0)
        return bitmap_of(id) ? bitmap_of(id)->loaded : 0;
    bitmap_instance* const live = bitmap_of(id);
    if (!live)
        return 0;
    free_image(live);
    live->loaded = 0;
    return 0;
}

// The part's rectangle of the picture, placed at the part's place in the surface: the copy covers
// exactly the part (clipped to the picture).
int32_t bitmap_set_surface(int32_t id, intptr_t surface_word, intptr_t part_word, intptr_t)
{
    const bitmap_instance* const b = bitmap_of(id);
    const auto* const part = reinterpret_cast<const gui_draw_part*>(part_word);
    auto* const surface = reinterpret_cast<sSurface*>(surface_word);
    if (!b || !part)
        return 0;
    if (b->image) {
        // The condition groups as (keyed picture or see-through part) ? 1 : 0, so either one is
        // enough to leave out the key-coloured pixels.
        const uint32_t keyed = gui_surface_has_see_through(b->image) || part->see_through ? 1 : 0;
        // With the area at x 100, a part at x 130 starts at column 30 of the picture.
        copy_surface_rect(b->image, part->x - b->area.x, part->y - b->area.y, part->w, part->h, surface,
                          part->surface_x, part->surface_y, keyed);
    }
    return 1;
}

int32_t bitmap_hit_test(int32_t id, intptr_t event_word, intptr_t, intptr_t)
{
    const bitmap_instance* const b = bitmap_of(id);
    const auto* const event = reinterpret_cast<const gui_event*>(event_word);
    if (!b || !event || !inside_area(b->area, event->x, event->y))
        return 0;
    // A picture without a colour key, and also one that is not loaded, is hit anywhere in its
    // area.
    if (!gui_surface_has_see_through(b->image))
        return 1;
    return gui_surface_pixel_solid(b->image, event->x - b->area.x, event->y - b->area.y);
}
