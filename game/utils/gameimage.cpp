// Picture loaders of the screens and the flight: images from the "graphics" folder, rescaled to a required size.
#include "game/utils/gameimage.h"

#include <string>

#include "engine/files/fileio.h"
#include "game/utils/gamecheck.h"
#include "game/utils/setpaths.h"
#include "game/utils/textcase.h"
#include "graphics/surface/surface.h"
#include "graphics/surface/surffile.h"

namespace {
constexpr const char* graphics_folder = "graphics";
constexpr const char* surface_file_ending = "SUR";
constexpr uint32_t palette_entries = 256;
// The surface kind of a copy: see-through pixels or none.
constexpr uint16_t kind_see_through = SURFACE_COLOUR_KEY;
constexpr uint16_t kind_plain = 0;

sSurface* create_plain_surface(uint16_t flags, int32_t width, int32_t height)
{
    return create_surface(flags, width, height, 0, 0, palette_entries, nullptr, nullptr);
}

sSurface* create_image_file_surface(uint16_t flags, int32_t width, int32_t height, fileio_path* path, const char* name)
{
    return create_file_surface(flags, width, height, 0, 0, palette_entries, path, name, 0, 0);
}

// The entries are matched by position, so their order must follow the fields of GameImageCalls.
constexpr GameImageCalls graphics_calls = {
    load_sur_surface, free_sur_surface, create_plain_surface, stretch_surface_rect, create_image_file_surface,
};
}  // namespace

GameImageCalls game_image_calls = graphics_calls;

// Undoes every replaced entry at once by copying the constant table over the changeable one.
void game_image_calls_reset() { game_image_calls = graphics_calls; }

void graphics_folder_open()
{
    // A path that is already set is kept, whoever set it, so the loaders can call this before each
    // picture.
    if (graphics_path)
        return;
    graphics_path = fileio_define_path(graphics_folder, data_root);
    // The message shows the folder's real name on the disk; without a data root it is built from
    // the folder name alone.
    if (!graphics_path)
        GAME_CHECK_FAILED_ON(game_real_name(std::string(data_root ? data_root->folder : "") + graphics_folder).c_str(),
                             "missing");
}

sSurface* load_image_sized_from(fileio_path* path, const char* name, int32_t width, int32_t height)
{
    if (!name)
        GAME_CHECK_FAILED();
    // Only a missing path falls back to the graphics folder; a given path is used without opening
    // that folder.
    if (!path) {
        graphics_folder_open();
        path = graphics_path;
    }
    sSurface* const loaded = game_image_calls.load_sur_surface(path, name, 0);
    if (!loaded)
        GAME_CHECK_FAILED_ON(name, "cannot be loaded (missing or damaged)");
    // At the right size the loaded surface itself is handed over, with no copy made.
    if (loaded->width == width && loaded->height == height)
        return loaded;
    // Only the colour key is carried over to the copy; the other flags of the loaded surface are
    // dropped.
    const uint16_t kind = (loaded->flags & SURFACE_COLOUR_KEY) ? kind_see_through : kind_plain;
    sSurface* const scaled = game_image_calls.create_surface(kind, width, height);
    if (!scaled)
        GAME_CHECK_FAILED();
    // Stretches the whole source over the whole copy, each direction by its own factor: 320 by 200
    // into 640 by 480 doubles the width but makes the height 2.4 times as large.
    game_image_calls.stretch_surface_rect(loaded, 0, 0, loaded->width, loaded->height, scaled, 0, 0, width, height);
    // The source can go only after the stretch has read it. From here the caller owns just the
    // copy.
    game_image_calls.free_sur_surface(loaded);
    return scaled;
}

sSurface* load_image_sized(const char* name, int32_t width, int32_t height)
{
    return load_image_sized_from(nullptr, name, width, height);
}

sSurface* load_image_file(const char* name, uint16_t format, int32_t width, int32_t height)
{
    if (!name)
        GAME_CHECK_FAILED();
    graphics_folder_open();
    // The ending is compared without a dot. For a surface file the width and height arguments are
    // not used, so the caller gets the file's own size; only the other branch passes them on.
    sSurface* const surface = text_ends_blind(name, surface_file_ending)
                                  ? game_image_calls.load_sur_surface(graphics_path, name, format)
                                  : game_image_calls.create_file_surface(format, width, height, graphics_path, name);
    if (!surface)
        GAME_CHECK_FAILED_ON(name, "cannot be loaded (missing or damaged)");
    return surface;
}
