// Ground textures and ground modes: the atlases, the texture list, the distance textures, the pieces
// cut for each level, and the per-triangle texture callbacks of the five ground modes.
#include "graphics/terrain/groundtex.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/app/cmdline.h"
#include "engine/files/fileio.h"
#include "engine/base/stop.h"
#include "engine/files/filenote.h"
#include "engine/files/stream.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/terrain/groundshape.h"
#include "graphics/terrain/gtexmem.h"
#include "graphics/surface/palette.h"
#include "graphics/surface/surface.h"
#include "graphics/surface/surffile.h"
#include "graphics/terrain/terrain.h"
#include "graphics/view/view.h"

// Turns atlases and a texture list into pieces for each detail level, then gives every ground
// triangle a piece and its texture coordinates. ground_load_textures drives the sequence: release
// the old set, choose the mode, load the atlases, read the list, build the pieces, install one of
// three texture callbacks. A callback finds its piece through table_piece; in the cached modes
// get_ground_texture also copies that piece into a video texture when it is not resident. All of
// it shares the one state object tex, whose holding_off silences the surface-lost callbacks while
// surfaces are being made.
int32_t ground_mode = GROUND_MODE_NONE;
// Highest ID the list has defined. IDs start at 1 and have no gaps, so loops run from 1 up to and
// including this value.
int32_t ground_texture_count = 0;
int32_t ground_quarter_seams = 0;
int32_t ground_half_seams = 0;
int32_t ground_edge_seams = 0;

namespace {
// Greatest distance, in tiles from the centre of ring 0, at which a level still uses its own
// pieces; -1 means no limit. Only levels 0 and 1 can therefore switch to the next coarser piece.
constexpr int32_t near_limit[GROUND_LEVELS] = {4, 8, -1, -1};
constexpr const char* fti_name = "GNDTEX.FTI";
// The list defines at most 255 textures in a line each; a longer file is no texture list.
constexpr size_t texture_list_limit = size_t{GROUND_MAX_TEXTURES} * 256;
constexpr const char* distance_name = "GNDDIST.SUR";
// The fine and middle atlases are textures whatever the file says.
constexpr uint32_t atlas_flags = SURFACE_LOAD_CALLER_FLAGS | SURFACE_TEXTURE;

// The state shared by loading, drawing and the lost callbacks. The split modes free the three
// atlases once the pieces are cut, so fine, middle and coarse are null there, while the other
// modes keep them as the pieces' source.
struct TextureState {
    fileio_path* path = nullptr;
    bool loaded_once = false;
    // Once set it stays set: from then on ground_mode_option is obeyed as it stands instead of
    // being replaced by the default for the driver.
    bool mode_given = false;
    // While true, the lost callbacks do nothing. Functions that set it save and restore the old
    // value, because they also run nested inside ground_load_textures, which holds it across the
    // whole load.
    bool holding_off = false;
    sSurface* fine = nullptr;
    sSurface* middle = nullptr;
    sSurface* coarse = nullptr;
    sSurface* distance_file = nullptr;
    // True when the fine atlas is less than twice as high as the middle one, so that textures low
    // in the atlas have no quarter pieces.
    bool short_fine = false;
    // The three tables own their records, and empty_tables frees them. Index 0 of each stays null
    // because the list cannot define ID 0.
    sGTexure* whole[GROUND_MAX_TEXTURES] = {};
    sGTexure* half[GROUND_MAX_TEXTURES][4] = {};
    sGTexure* quarter[GROUND_MAX_TEXTURES][16] = {};
    // These records outlive a reload: release frees their surfaces but keeps the records, and
    // split_d_textures fills them again.
    sGTexure* distance[4] = {};
    sSurface* video[GROUND_MAX_VIDEO_TEXTURES] = {};
    int32_t video_count = 0;
    // Log2 of the first planned video texture size; ground_tex_cached derives its coordinate shift
    // from it.
    int32_t video_exponent = 8;
    bool flag_on = false;
    // The driver entry that ground_texture_hook replaced. It must never hold the hook itself, or
    // the hook would call itself without end.
    int32_t (*previous_set_texture)(sSurface*, int32_t) = nullptr;
    // Set when the hook has put the driver into its own texture mode and the requested mode words
    // still have to be put back.
    bool switched = false;
};
TextureState tex;

// Rounds down, so 256 gives 8 and 300 also gives 8; values below 2 give 0. The bound of 30 keeps
// the shift inside a signed 32-bit integer.
int32_t log2_of(int32_t value)
{
    int32_t n = 0;
    while (n < 30 && (1 << (n + 1)) <= value)
        ++n;
    return n;
}

void load_stop(const char* name) { stop("Error creating / loading ground texture: %s", name); }

// Callers use the result without a null test, so this depends on stop() not returning.
sSurface* load_atlas(const char* name, uint32_t flags)
{
    sSurface* const surface = load_sur_surface(tex.path, name, flags);
    if (!surface)
        load_stop(name);
    return surface;
}

void blit(sSurface* source, int32_t x, int32_t y, int32_t w, int32_t h, sSurface* destination, int32_t dx, int32_t dy)
{
    const int32_t rectangle[4] = {x, y, w, h};
    driver_slots.drv_blit_a(source, 0, rectangle, destination, 0, dx, dy, 0);
}

// Does nothing unless both surfaces have a palette, so it can be called for any pixel format.
void copy_palette(sSurface* to, const sSurface* from)
{
    if (to && from && from->palette && from->palette->entries && to->palette)
        set_palette_entries(to, 0, PALETTE_ENTRIES, from->palette->entries);
}

bool region_inside(const sSurface* surface, int32_t x, int32_t y, int32_t size)
{
    // The sums are made in 64 bits so that a large coordinate cannot wrap round and pass. A null
    // surface counts as outside.
    return surface && x >= 0 && y >= 0 && int64_t{x} + size <= surface->width && int64_t{y} + size <= surface->height;
}

// Every piece record of the tables, whatever its kind.
template <typename Visit>
void each_piece(Visit visit)
{
    // The visitor gets the slot itself by reference, so it may replace or clear the pointer. Slots
    // can be null, and the distance pieces are not visited.
    for (int32_t id = 0; id < GROUND_MAX_TEXTURES; ++id) {
        visit(tex.whole[id]);
        for (sGTexure*& piece : tex.half[id])
            visit(piece);
        for (sGTexure*& piece : tex.quarter[id])
            visit(piece);
    }
}

void empty_tables()
{
    // Frees the records only. Surfaces must be freed beforehand, since their pointers go with the
    // records.
    each_piece([](sGTexure*& piece) {
        ground_free_piece(piece);
        piece = nullptr;
    });
    ground_texture_count = 0;
}

// Reads the text of the texture list as "%s" and "%d" scanning does.
struct Scanner {
    std::string text;
    size_t at = 0;

    static bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
    void skip()
    {
        while (at < text.size() && space(text[at]))
            ++at;
    }
    bool at_end()
    {
        skip();
        return at == text.size();
    }
    bool word()
    {
        skip();
        if (at == text.size())
            return false;
        while (at < text.size() && !space(text[at]))
            ++at;
        return true;
    }
    // Returns false without consuming anything but white space when no digit follows. Like "%d" it
    // stops at the first non-digit, so "12ab" yields 12 and leaves "ab" for the next read.
    bool number(int32_t* out)
    {
        skip();
        size_t q = at;
        bool negative = false;
        if (q < text.size() && (text[q] == '+' || text[q] == '-'))
            negative = text[q++] == '-';
        if (q == text.size() || text[q] < '0' || text[q] > '9')
            return false;
        int64_t value = 0;
        // The cap at 2^32 keeps a long run of digits from overflowing the 64-bit value; the result
        // is then narrowed to 32 bits.
        while (q < text.size() && text[q] >= '0' && text[q] <= '9')
            value = std::min<int64_t>(value * 10 + (text[q++] - '0'), int64_t{1} << 32);
        at = q;
        *out = static_cast<int32_t>(negative ? -value : value);
        return true;
    }
};

// Reads "GNDTEX.FTI" and loads the coarse atlas after its first line.
void read_texture_list(const char* coarse_name)
{
    fileio_file* const file = sfopen(tex.path, fti_name, "r");
    if (!file)
        stop("Ground texture FTI file not found: %s", fti_name);
    Scanner scan;
    if (!sfread_rest(file, texture_list_limit, &scan.text))
        file_note(fti_name, "longer than %zu bytes or unreadable: only what was read is used", texture_list_limit);
    sfclose(file);
    int32_t version = 0;
    // The file must open with one word, whose text is not checked, followed by the number 4.
    if (!scan.word() || !scan.number(&version) || version != 4)
        stop("Ground can only load version 4 FTI files: %s", fti_name);
    // Has to come before the entries are read, because their points are fractions of this atlas's
    // width and height.
    tex.coarse = load_atlas(coarse_name, SURFACE_TEXTURE);
    for (;;) {
        int32_t id = 0, count = 0;
        const size_t line_start = scan.at;
        if (!scan.number(&id) || !scan.word() || !scan.number(&count)) {
            // Going back to the start of the entry lets at_end tell a normal end, with only white
            // space left, from a damaged line. A damaged line ends the list with a note and keeps
            // the textures read so far.
            scan.at = line_start;
            if (!scan.at_end())
                file_note(fti_name,
                          "a line after texture %d cannot be read: the textures from there on are not defined",
                          ground_texture_count);
            break;
        }
        if (id >= GROUND_MAX_TEXTURES)
            stop("Ground texture ID too large: ID=%d, max=%d, in: %s", id, GROUND_MAX_TEXTURES, fti_name);
        // An ID may be one above the highest so far or repeat an earlier one. After 1, 2, 3 both 4
        // and 2 are accepted, and the repeated 2 overwrites its record; 5 stops the program.
        if (id > ground_texture_count + 1 || id < 1)
            stop("Ground texture IDs not sequential in: %s", fti_name);
        if (count != 4)
            stop("Ground textures must have 4 points: ID=%d in %s", id, fti_name);
        int32_t px[4], py[4];
        for (int i = 0; i < 4; ++i) {
            int32_t fx = 0, fy = 0;
            if (!scan.number(&fx) || !scan.number(&fy))
                stop("Ground textures must have 4 points: ID=%d in %s", id, fti_name);
            // Points are 16.16 fractions of the atlas: with a width of 1024, a value of 16384
            // gives pixel 256. The 64-bit product avoids overflow.
            px[i] = static_cast<int32_t>((int64_t{tex.coarse->width} * fx) >> 16);
            py[i] = static_cast<int32_t>((int64_t{tex.coarse->height} * fy) >> 16);
        }
        // Point 0 is bottom left, point 1 top left and point 2 top right, with y growing
        // downwards. Point 1 becomes the origin of the region; point 3 is read but not used.
        if (!(px[1] < px[2]) || !(py[0] > py[1]))
            stop("Texture points must start at bottom left: %s id: %d", fti_name, id);
        // The width is rounded up to a power of two and capped at 256: 100 becomes 128, and 300
        // becomes 256. The region is square, so the height given by the points does not affect it.
        int32_t size = 1;
        while (size < px[2] - px[1] && size < 256)
            size *= 2;
        // A region outside the coarse atlas would be copied from outside its pixels.
        if (!region_inside(tex.coarse, px[1], py[1], size))
            stop("Ground texture outside its atlas: ID=%d in %s", id, fti_name);
        if (!tex.whole[id])
            tex.whole[id] = ground_new_piece();
        sGTexure* const piece = tex.whole[id];
        piece->size = size;
        piece->source_x = px[1];
        piece->source_y = py[1];
        piece->source = tex.coarse;
        ground_texture_count = std::max(ground_texture_count, id);
    }
}

// The surface reports its loss through ground_pieces_lost, and a failed creation stops the program
// with the caller's text.
sSurface* new_piece_surface(uint16_t flags, int32_t size, const char* failure)
{
    sSurface* const surface = create_surface(flags, size, size, 0, 2048000, 256, ground_pieces_lost, nullptr);
    if (!surface)
        stop("%s", failure);
    return surface;
}

// Half piece (px, pz) of a texture lies at (2u + px s, 2v + (1 - pz) s) of the middle atlas; quarter
// piece (px, pz) at (4u + px s, 4v + (3 - pz) s) of the fine atlas.
void piece_region(const sGTexure* whole, int32_t factor, int32_t px, int32_t pz, int32_t* x, int32_t* y)
{
    *x = factor * whole->source_x + px * whole->size;
    *y = factor * whole->source_y + (factor - 1 - pz) * whole->size;
}

bool quarter_left_out(const sGTexure* whole)
{
    // Quarter pieces lie at four times the whole texture's coordinates, so a texture fits only if
    // its bottom edge is within a quarter of the fine atlas's height. With a height of 1024, a
    // texture at y 256 of size 64 ends at 320, past 256, and is left out. This reads tex.fine, so
    // it must run before that atlas is freed.
    return tex.short_fine && int64_t{whole->source_y} + whole->size > tex.fine->height / 4;
}

// Cuts the distance file into one, two or four 64x64 pieces and then frees the file. It serves
// both the first load and a lost surface: existing surfaces are kept and only filled again.
void split_d_textures()
{
    sSurface* const file = tex.distance_file;
    const int32_t w = file->width, h = file->height;
    int32_t count;
    if (w == 64 && h == 64)
        count = 1;
    else if (w == 128 && h == 64)
        count = 2;
    else if (w == 128 && h == 128)
        count = 4;
    else
        stop("gnddist.sur must be 64x64, 128x64 or 128x128");
    const bool held = tex.holding_off;
    tex.holding_off = true;
    for (int32_t i = 0; i < count; ++i) {
        if (!tex.distance[i])
            tex.distance[i] = ground_new_piece();
        sGTexure* const piece = tex.distance[i];
        if (!piece->surface) {
            piece->surface = create_surface(SURFACE_SCROLLED | SURFACE_TEXTURE, 64, 64, 0, 2048000, 256,
                                            ground_distance_lost, nullptr);
            if (!piece->surface)
                stop("Error creating surface in split_d_textures");
        }
        copy_palette(piece->surface, file);
        // Slots run left to right, then down: slot 1 is at (64, 0), slot 2 at (0, 64) and slot 3
        // at (64, 64).
        blit(file, (i & 1) * 64, (i & 2) * 32, 64, 64, piece->surface, 0, 0);
        piece->source = piece->surface;
        piece->source_x = piece->source_y = piece->x = piece->y = 0;
        piece->size = 64;
    }
    tex.holding_off = held;
    free_sur_surface(file);
    tex.distance_file = nullptr;
}

// Builds pieces that only point into the atlases, for the modes that keep those loaded. Nothing is
// copied here; the cached modes copy a piece when it is first needed.
void ground_atlas_pieces()
{
    split_d_textures();
    for (int32_t id = 1; id <= ground_texture_count; ++id) {
        sGTexure* const whole = tex.whole[id];
        if (!whole)
            continue;
        whole->surface = tex.coarse;
        whole->x = whole->source_x;
        whole->y = whole->source_y;
        for (int32_t i = 0; i < 4; ++i) {
            int32_t x, y;
            // Bit 0 of i is the column and bit 1 the row, counted from the bottom. For a whole
            // texture at (64, 0) of size 64, i = 1 gives x = 128 + 64 = 192 and y = 0 + 64 = 64.
            piece_region(whole, 2, i & 1, i >> 1, &x, &y);
            // A piece that does not fit keeps its null slot, and table_piece then returns a
            // coarser one.
            if (!region_inside(tex.middle, x, y, whole->size))
                continue;
            sGTexure* const piece = tex.half[id][i] = ground_new_piece();
            *piece = {whole->size, 0, 0, x, y, tex.middle, x, y, tex.middle};
        }
        if (quarter_left_out(whole))
            continue;
        for (int32_t i = 0; i < 16; ++i) {
            int32_t x, y;
            piece_region(whole, 4, i & 3, i >> 2, &x, &y);
            if (!region_inside(tex.fine, x, y, whole->size))
                continue;
            sGTexure* const piece = tex.quarter[id][i] = ground_new_piece();
            *piece = {whole->size, 0, 0, x, y, tex.fine, x, y, nullptr};
        }
    }
}

// Copies a piece's region of an atlas into the piece's own surface; an atlas with a colour key is copied
// pixel by pixel until a pixel turns out not opaque, when the piece gets a keyed surface instead.
void ground_copy_piece(sSurface* atlas, sGTexure* piece)
{
    const int32_t s = piece->size;
    if (atlas->flags & SURFACE_COLOUR_KEY) {
        LockDescriptor from, to;
        from.flags = LOCK_READ | LOCK_WHOLE_SURFACE;
        to.flags = LOCK_WRITE | LOCK_WHOLE_SURFACE;
        if (driver_slots.drv_lock(atlas, &from)) {
            if (driver_slots.drv_lock(piece->surface, &to)) {
                // The test and the copy share one pass, so a fully opaque piece is finished when
                // the loop ends. If either lock fails, the plain blit at the end does the copy
                // instead.
                bool opaque = true;
                for (int32_t x = 0; x < s && opaque; ++x)
                    for (int32_t y = 0; y < s; ++y) {
                        uint8_t bgra[4];
                        from.read_span(&from, piece->source_x + x, piece->source_y + y, 1, bgra);
                        if (bgra[3] != 0xff) {
                            opaque = false;
                            break;
                        }
                        to.write_span(&to, x, y, 1, bgra);
                    }
                driver_slots.drv_unlock(&to);
                // Both locks are released before the piece's surface is freed or blitted to.
                driver_slots.drv_unlock(&from);
                if (opaque)
                    return;
                // The pixels copied so far are thrown away with the surface, and the blit below
                // fills the keyed one from the start. The piece's surface pointer changes here, so
                // callers must read it again afterwards.
                free_surface(piece->surface);
                piece->surface =
                    new_piece_surface(5, s, "Error creating A level surface in setup_ground_surface_split");
            } else {
                driver_slots.drv_unlock(&from);
            }
        }
    }
    blit(atlas, piece->source_x, piece->source_y, s, s, piece->surface, 0, 0);
}

// The seam copies: the atlas column left of the region and the row above it into the piece's first
// column and row (only where the atlas has them).
void copy_seams(sSurface* atlas, const sGTexure* piece, bool column, bool row)
{
    // The neighbour's pixels overwrite the piece's own first column or row; the piece does not
    // grow.
    if (column && piece->source_x > 0)
        blit(atlas, piece->source_x - 1, piece->source_y, 1, piece->size, piece->surface, 0, 0);
    if (row && piece->source_y > 0)
        blit(atlas, piece->source_x, piece->source_y - 1, piece->size, 1, piece->surface, 0, 0);
}
// Cuts every texture's pieces of one level (divisions x divisions of it) out of that level's atlas into
// surfaces of their own, with seam copies when asked; quarter pieces that are left out are skipped.
template <size_t N>
void split_level(sSurface* atlas, sGTexure* (*pieces)[N], int32_t divisions, bool seams, bool skip_left_out,
                 const char* failure)
{
    for (int32_t id = 1; id <= ground_texture_count; ++id) {
        const sGTexure* const whole = tex.whole[id];
        if (!whole || (skip_left_out && quarter_left_out(whole)))
            continue;
        for (int32_t i = 0; i < divisions * divisions; ++i) {
            const int32_t column = i % divisions, row = i / divisions;
            int32_t x, y;
            piece_region(whole, divisions, column, row, &x, &y);
            if (!region_inside(atlas, x, y, whole->size))
                continue;
            sGTexure* const piece = pieces[id][i] = ground_new_piece();
            *piece = {whole->size, 0, 0, x, y, atlas, 0, 0, nullptr};
            piece->surface = new_piece_surface(4, whole->size, failure);
            ground_copy_piece(atlas, piece);
            // Row divisions - 1 is the top row of the texture and column 0 its left edge, so what
            // lies beyond them in the atlas belongs to another region. Those outer seams are
            // copied only with ground_edge_seams; inner ones always join two pieces of the same
            // texture.
            if (seams)
                copy_seams(atlas, piece, column != 0 || ground_edge_seams, row != divisions - 1 || ground_edge_seams);
        }
    }
}

// Gives every piece a surface of its own and frees each atlas as soon as its level is cut, so the
// three atlases need not all stay loaded to the end.
void setup_ground_surface_split()
{
    const bool held = tex.holding_off;
    tex.holding_off = true;
    split_d_textures();
    for (int32_t id = 1; id <= ground_texture_count; ++id) {
        sGTexure* const whole = tex.whole[id];
        if (!whole)
            continue;
        whole->surface =
            new_piece_surface(4, whole->size, "Error creating C level surface in setup_ground_surface_split");
        blit(tex.coarse, whole->source_x, whole->source_y, whole->size, whole->size, whole->surface, 0, 0);
    }
    free_sur_surface(tex.coarse);
    tex.coarse = nullptr;
    const bool half_seams =
        ground_half_seams && mode_words_requested[1] != 1 && mode_words_requested[1] != 4 && renderer_features != 0x10;
    // The whole pieces must still hold their atlas coordinates here, since piece_region works out
    // the half and quarter regions from them. That is why coordinates are set to zero only after
    // the last level.
    split_level(tex.middle, tex.half, 2, half_seams, false,
                "Error creating B level surface in setup_ground_surface_split");
    free_sur_surface(tex.middle);
    tex.middle = nullptr;
    const bool quarter_seams = ground_quarter_seams && mode_words_requested[1] != 1 && mode_words_requested[1] != 4;
    split_level(tex.fine, tex.quarter, 4, quarter_seams, true,
                "Error creating A level surface in setup_ground_surface_split");
    free_sur_surface(tex.fine);
    tex.fine = nullptr;
    // Every piece is now a surface of its own.
    each_piece([](sGTexure*& piece) {
        if (piece) {
            // From here on source is the surface that the piece owns. Release and the surface flag
            // go by source, because in the split video mode surface may point to a video texture
            // instead.
            piece->source = piece->surface;
            piece->source_x = piece->source_y = piece->x = piece->y = 0;
        }
    });
    tex.holding_off = held;
}

// Pieces may still be marked resident afterwards, so a caller that goes on drawing must also call
// mark_not_resident, as ground_remake_video_textures does.
void free_video_textures()
{
    for (int32_t i = 0; i < tex.video_count; ++i)
        free_surface(tex.video[i]);
    tex.video_count = 0;
    ground_tex_release_all();
    ground_tex_pool_reset();
}

// Makes get_ground_texture allocate and copy each piece again at its next use.
void mark_not_resident()
{
    each_piece([](sGTexure*& piece) {
        if (piece)
            piece->flags &= ~GTEX_RESIDENT;
    });
}

// The modes that draw from video textures filled on demand.
bool cached_mode()
{
    return ground_mode == GROUND_MODE_VIDEO_FIXED || ground_mode == GROUND_MODE_VIDEO_SIZED ||
           ground_mode == GROUND_MODE_SPLIT_VIDEO;
}

// Calls fn for every surface of the ground that carries the ground surface flag.
template <typename Visit>
void each_flagged_surface(Visit visit)
{
    // The visitor can be handed a null atlas, so it has to test for that. The split video mode
    // takes both this branch and the next: its video textures and its pieces' own surfaces.
    if (cached_mode())
        for (int32_t i = 0; i < tex.video_count; ++i)
            visit(tex.video[i]);
    if (ground_mode == GROUND_MODE_SPLIT || ground_mode == GROUND_MODE_SPLIT_VIDEO)
        each_piece([&](sGTexure*& piece) {
            if (piece && piece->source)
                visit(piece->source);
        });
    if (ground_mode == GROUND_MODE_VIDEO_FIXED || ground_mode == GROUND_MODE_VIDEO_SIZED ||
        ground_mode == GROUND_MODE_ATLAS)
        for (sSurface* atlas : {tex.fine, tex.middle, tex.coarse})
            visit(atlas);
}

void set_flag_on_surfaces(bool on)
{
    each_flagged_surface([on](sSurface* surface) {
        if (surface)
            surface->flags = static_cast<uint16_t>(on ? surface->flags | GROUND_SURFACE_FLAG
                                                      : surface->flags & ~GROUND_SURFACE_FLAG);
    });
}

void restore_mode_words()
{
    // The driver is called only when the active words differ from the requested ones, but the
    // switched mark is cleared either way.
    if (mode_words_active[0] != mode_words_requested[0] || mode_words_active[1] != mode_words_requested[1])
        driver_slots.drv_texture_mode(mode_words_requested[0], mode_words_requested[1]);
    tex.switched = false;
}

int32_t choose_mode()
{
    // An option that differs from the mode in use counts as the user's choice. Otherwise the
    // default is worked out again at every load, so a change of driver or screen type can change
    // it; writing it back into the option keeps the two equal for the next comparison.
    if (!tex.mode_given && ground_mode_option != ground_mode)
        tex.mode_given = true;
    if (!tex.mode_given)
        ground_mode_option = ((driver_caps & 0x4) || gfx_screen.type == SCREEN_TYPE_SOFTWARE) ? GROUND_MODE_SPLIT
                                                                                              : GROUND_MODE_VIDEO_FIXED;
    return ground_mode_option;
}

// The piece of a level for a cell (X, Z), falling back to the coarser piece where one was left out.
sGTexure* table_piece(int32_t level, int32_t x, int32_t z, uint16_t word)
{
    if (level >= 3) {
        // Bits 12 and 13 of the word pick the distance slot: 0x3005 gives slot 3. A distance file
        // with fewer pieces leaves slots empty, and slot 0 stands in for them.
        sGTexure* piece = tex.distance[(word >> 12) & 3];
        return piece ? piece : tex.distance[0];
    }
    // The low nine bits are the texture ID. ID 0 is never defined, so a word that names it stops
    // the program.
    const int32_t id = word & 0x1ff;
    sGTexure* const whole = id < GROUND_MAX_TEXTURES ? tex.whole[id] : nullptr;
    if (!whole) {
        file_note(fti_name, "defines no ground texture %d, which a tile's texture word names", id);
        stop("NULL Texture data in get_ground_texture: level %d, tile_x %d, tile_y %d, ID %d", level, x, z, id);
    }
    sGTexure* piece = whole;
    // A half piece covers 2x2 cells and a quarter piece one cell, so a whole texture spans 4x4.
    // For cell (6, 3) the half index is 1 + 2 * 1 = 3 and the quarter index 2 + 4 * 3 = 14. The
    // bit masks also work for negative cells.
    if (level == 1)
        piece = tex.half[id][((x >> 1) & 1) + 2 * ((z >> 1) & 1)];
    else if (level == 0)
        piece = tex.quarter[id][(x & 3) + 4 * (z & 3)];
    if (!piece && level == 0)
        piece = tex.half[id][((x >> 1) & 1) + 2 * ((z >> 1) & 1)];
    return piece ? piece : whole;
}

bool is_near(int32_t level, int32_t x, int32_t z)
{
    const int32_t limit = near_limit[std::min(level, GROUND_LEVELS - 1)];
    if (limit < 0)
        return true;
    const int32_t dx = std::abs(x - ground_ring_x[0]), dz = std::abs(z - ground_ring_z[0]);
    const int32_t big = std::max(dx, dz), small = std::min(dx, dz);
    // Approximates the straight-line distance as the larger offset plus half the smaller, rounded
    // up. Offsets 3 and 2 give 4, still near at level 0; offsets 4 and 1 give 5, which is not.
    return big + small - (small >> 1) <= limit;
}

void polygon_base(GPolygon* polygon, sSurface* texture)
{
    polygon->corner_count = 3;
    polygon->colour[0] = 0;
    polygon->colour[1] = 0;
    polygon->colour[2] = 0x50;
    polygon->colour[3] = 0xff;
    polygon->texture = texture;
}

// u, v of the three corners from origin (u0, v0), the full extent and the scaled template coordinates.
template <typename Scale>
void corner_uv(GPolygon* polygon, const ground_template* form, uint16_t word, int32_t u0, int32_t v0, int32_t extent_u,
               int32_t extent_v, Scale scale)
{
    // Bit 0x200 turns mirroring on and bit 0x4000 picks its axis: both set flips v, 0x200 alone
    // flips u, and 0x4000 alone changes nothing.
    const bool mirror = (word & 0x200) != 0, bit14 = (word & 0x4000) != 0;
    for (int k = 0; k < 3; ++k) {
        const int32_t su = scale(form->u[k]), sv = scale(form->v[k]);
        int32_t u = u0 + su, v = v0 + sv;
        if (mirror && bit14)
            v = v0 + extent_v - sv;
        else if (mirror)
            u = u0 + extent_u - su;
        // Mirroring is measured from the far edge of the extent, so the result stays within the
        // piece. With u0 = 0, an extent of 0x7fff and su = 8192, the mirrored u is 32767 - 8192 =
        // 24575.
        polygon->uv[k][0] = u;
        polygon->uv[k][1] = v;
    }
}
}  // namespace

// Returns the path that was set before, so a caller can put it back.
fileio_path* ground_set_texture_path(fileio_path* path)
{
    fileio_path* const previous = tex.path;
    tex.path = path;
    return previous;
}

// Clears the slots without freeing anything, so it belongs before the first load; loaded pieces
// would lose their owner.
void ground_textures_init()
{
    for (sGTexure*& slot : tex.distance)
        slot = nullptr;
    each_piece([](sGTexure*& piece) { piece = nullptr; });
    ground_texture_count = 0;
}

int ground_surface_flag_on() { return tex.flag_on ? 1 : 0; }

sGTexure* ground_whole_piece(int32_t id) { return id >= 0 && id < GROUND_MAX_TEXTURES ? tex.whole[id] : nullptr; }
// The index is column + 2 * row, rows counted from the bottom of the texture. An ID or index out
// of range gives null, as does a piece that was not made.
sGTexure* ground_half_piece(int32_t id, int32_t i)
{
    return id >= 0 && id < GROUND_MAX_TEXTURES && i >= 0 && i < 4 ? tex.half[id][i] : nullptr;
}
sGTexure* ground_quarter_piece(int32_t id, int32_t i)
{
    return id >= 0 && id < GROUND_MAX_TEXTURES && i >= 0 && i < 16 ? tex.quarter[id][i] : nullptr;
}
sGTexure* ground_distance_piece(int32_t slot) { return slot >= 0 && slot < 4 ? tex.distance[slot] : nullptr; }
int32_t ground_video_texture_count() { return tex.video_count; }
sSurface* ground_video_texture(int32_t i) { return i >= 0 && i < tex.video_count ? tex.video[i] : nullptr; }

// Plans the sizes of the video textures first, then creates them. New surfaces are appended at
// video_count, so any earlier set must have been freed before this is called.
void setup_video_textures()
{
    if (!cached_mode())
        return;
    const bool held = tex.holding_off;
    tex.holding_off = true;
    int32_t largest = 0, smallest = 256;
    for (int32_t id = 1; id <= ground_texture_count; ++id)
        if (tex.whole[id]) {
            largest = std::max(largest, tex.whole[id]->size);
            smallest = std::min(smallest, tex.whole[id]->size);
        }
    // With no texture defined, one size of 256 is assumed, which keeps the divisions below valid.
    if (largest == 0)
        largest = smallest = 256;
    int32_t sizes[GROUND_MAX_VIDEO_TEXTURES];
    int32_t count = 0;
    const auto plan = [&](int32_t n, int32_t size) {
        for (int32_t i = 0; i < n && count < GROUND_MAX_VIDEO_TEXTURES; ++i)
            sizes[count++] = size;
    };
    if (ground_mode == GROUND_MODE_VIDEO_FIXED) {
        plan(8, 256);
    } else if (largest == smallest) {
        // Keeps the same pixel total as eight 256x256 textures: a size of 128 gives 8 * 2 * 2 = 32
        // textures.
        plan(8 * (256 / largest) * (256 / largest), largest);
    } else {
        const int32_t planned = 8 * (256 / largest) * (256 / largest);
        int32_t small_count = 0;
        for (int32_t id = 1; id <= ground_texture_count; ++id)
            small_count += tex.whole[id] && tex.whole[id]->size == smallest;
        // Sets aside small textures and pays for them with large ones of at least the same area.
        // With sizes 128 and 64 and two small textures, 40 are reserved, the area ratio is 4, and
        // 32 - 10 = 22 large ones remain. At least one large texture is always kept.
        const int32_t reserve = small_count >= 4 ? 60 : 20 * small_count;
        const int32_t ratio = (largest / smallest) * (largest / smallest);
        plan(std::max(planned - (reserve + ratio - 1) / ratio, 1), largest);
        plan(reserve, smallest);
    }
    // In the split video mode the coarse atlas is already freed, so the palette comes from the
    // first whole piece's own surface.
    const sSurface* palette_source = tex.coarse;
    if (ground_mode != GROUND_MODE_VIDEO_FIXED)
        for (int32_t id = 1; id <= ground_texture_count && palette_source == tex.coarse; ++id)
            if (tex.whole[id])
                palette_source = tex.whole[id]->source;
    for (int32_t i = 0; i < count; ++i) {
        sSurface* const surface = create_surface(SURFACE_VIDEO_TEXTURE | SURFACE_TEXTURE, sizes[i], sizes[i], 0, 0, 256,
                                                 ground_video_lost, nullptr);
        if (!surface)
            stop("NULL surface in setup_video_textures: %d (Out of video memory?)", i);
        copy_palette(surface, palette_source);
        // Surfaces made while the ground flag is on must carry it from the start, or the hook
        // would treat them as ordinary ones.
        if (tex.flag_on)
            surface->flags |= GROUND_SURFACE_FLAG;
        tex.video[tex.video_count++] = surface;
        register_ground_tex_surface(surface);
    }
    tex.video_exponent = log2_of(sizes[0]);
    tex.holding_off = held;
}

// The order matters: the old set goes first, and the pieces are marked last so that each is copied
// again into the new textures.
void ground_remake_video_textures()
{
    free_video_textures();
    setup_video_textures();
    mark_not_resident();
}

void ground_load_textures(const Vector3* viewer)
{
    if (tex.loaded_once) {
        // Must run before ground_mode changes, because release decides what to free by the mode
        // the surfaces were made under.
        ground_release_textures();
        ground_shapes_unload(1);
    }
    tex.loaded_once = true;
    ground_mode = choose_mode();
    ground_mesh_rebuild_point_cache();
    empty_tables();
    const bool alternative = ground_alt_textures != 0;
    const char* const fine_name = alternative ? "GNDTEXB.SUR" : "GNDTEXA.SUR";
    const char* const middle_name = alternative ? "GNDTEXC.SUR" : "GNDTEXB.SUR";
    const char* const coarse_name = alternative ? "GNDTEXD.SUR" : "GNDTEXC.SUR";
    tex.holding_off = true;
    tex.fine = load_atlas(fine_name, ground_mode == GROUND_MODE_SPLIT ? SURFACE_TEXTURE : atlas_flags);
    tex.middle = load_atlas(middle_name, atlas_flags);
    tex.short_fine = !alternative && tex.fine->height / 2 < tex.middle->height;
    read_texture_list(coarse_name);
    tex.distance_file = load_sur_surface(tex.path, distance_name, SURFACE_TEXTURE);
    if (!tex.distance_file)
        load_stop(distance_name);
    // Runs after the list and the distance file are loaded, as both builders need the whole pieces
    // and use up the distance file.
    switch (ground_mode) {
    case GROUND_MODE_VIDEO_FIXED:
    case GROUND_MODE_VIDEO_SIZED:
    case GROUND_MODE_ATLAS: ground_atlas_pieces(); break;
    case GROUND_MODE_SPLIT:
    case GROUND_MODE_SPLIT_VIDEO: setup_ground_surface_split(); break;
    default: stop("Invalid ground mode -gm%d", ground_mode);
    }
    ground_texture_callback = ground_mode == GROUND_MODE_SPLIT   ? ground_tex_split
                              : ground_mode == GROUND_MODE_ATLAS ? ground_tex_atlas
                                                                 : ground_tex_cached;
    setup_video_textures();
    mark_not_resident();
    // The lost callbacks work again from here, before ground_update first draws on the new pieces.
    tex.holding_off = false;
    ground_mesh_restart(viewer->x, viewer->z);
    ground_forget_window();
    ground_stream_window();
    ground_shapes_forget_instances();
    tile_size_bias = tile_size + tile_size / 2;
    ground_update(viewer);
    if (tex.switched) {
        restore_mode_words();
        if (tex.flag_on) {
            // The hook has to be taken out and flag_on cleared before the flag is set again.
            // Otherwise ground_set_surface_flag would return early and leave the new surfaces
            // unflagged, or would save the hook as its own predecessor.
            driver_slots.drv_set_texture = tex.previous_set_texture;
            tex.flag_on = false;
        }
        ground_set_surface_flag(1);
    } else if (tex.flag_on) {
        // The hook is still in place here; only the newly made surfaces lack the flag.
        set_flag_on_surfaces(true);
    }
}

sGTexure* get_ground_texture(int32_t level, int32_t x, int32_t z, uint16_t word)
{
    sGTexure* const piece = table_piece(level, x, z, word);
    if (!piece)
        return nullptr;
    // Stamped on every use, resident or not, with the current frame number.
    piece->last_used = gfx_frame_counter;
    if (level >= 3 || (piece->flags & GTEX_RESIDENT))
        return piece;
    // The copy goes to the surface and position the piece holds after the allocation, so the two
    // cannot change places. When the allocation reports false, nothing is copied.
    if (ground_tex_alloc(piece))
        blit(piece->source, piece->source_x, piece->source_y, piece->size, piece->size, piece->surface, piece->x,
             piece->y);
    return piece;
}

void ground_tex_cached(GPolygon* polygon, const ground_template* form, int32_t level, int32_t x, int32_t z,
                       int32_t offset_x, int32_t offset_z, uint16_t word)
{
    const int32_t cx = x + offset_x, cz = z + offset_z;
    // Nearness is judged by the cell without its offset, while the piece is chosen by the cell
    // with it.
    const bool near = is_near(level, x, z);
    const int32_t used = near ? level : level + 1;
    const sGTexure* const piece = get_ground_texture(used, cx, cz, word);
    polygon_base(polygon, piece ? piece->surface : nullptr);
    if (!piece)
        return;
    // The shift turns pixels into 16-bit fractions of the texture. Distance pieces are 64 wide, so
    // it is 16 - 6 = 10; 256-pixel video textures give 8.
    const int32_t k = used >= 3 ? 10 : 16 - tex.video_exponent;
    const int32_t s = near ? piece->size : piece->size / 2;
    int32_t u0 = piece->x << k, v0 = piece->y << k;
    // A coarser piece covers twice the cell span, so only half of it is used each way. An odd cell
    // takes the right half; v grows downwards while z grows upwards, so an even z takes the lower
    // half.
    if (!near) {
        if ((cx >> level) & 1)
            u0 += s << k;
        if (!((cz >> level) & 1))
            v0 += s << k;
    }
    // Template coordinates count in 256ths of the extent: with s = 256 and k = 8, t = 128 gives
    // 32768, the middle. Sizes are at most 256, so k - 8 is not negative.
    corner_uv(polygon, form, word, u0, v0, s << k, s << k, [s, k](int32_t t) { return (s * t) << (k - 8); });
}

void ground_tex_split(GPolygon* polygon, const ground_template* form, int32_t level, int32_t x, int32_t z,
                      int32_t offset_x, int32_t offset_z, uint16_t word)
{
    const int32_t cx = x + offset_x, cz = z + offset_z;
    bool near = is_near(level, x, z);
    // A distant level 0 cell keeps its fine piece when that piece's surface is colour-keyed,
    // instead of changing to the half piece.
    if (level == 0 && !near) {
        const sGTexure* const quarter = table_piece(0, cx, cz, word);
        near = quarter && quarter->surface && (quarter->surface->flags & SURFACE_COLOUR_KEY);
    }
    const int32_t used = near ? level : level + 1;
    sGTexure* const piece = table_piece(used, cx, cz, word);
    if (piece && used >= 3)
        piece->last_used = gfx_frame_counter;
    polygon_base(polygon, piece ? piece->surface : nullptr);
    if (!piece)
        return;
    if (near) {
        // Each piece fills its own surface, so the coordinates span the full 16-bit range whatever
        // the piece's size.
        corner_uv(polygon, form, word, 0, 0, 0xffff, 0xffff, [](int32_t t) { return t << 8; });
        return;
    }
    const int32_t u0 = ((cx >> level) & 1) ? 0x7fff : 0, v0 = ((cz >> level) & 1) ? 0 : 0x7fff;
    corner_uv(polygon, form, word, u0, v0, 0x7fff, 0x7fff, [](int32_t t) { return t << 7; });
}

void ground_tex_atlas(GPolygon* polygon, const ground_template* form, int32_t level, int32_t x, int32_t z,
                      int32_t offset_x, int32_t offset_z, uint16_t word)
{
    const int32_t cx = x + offset_x, cz = z + offset_z;
    const bool near = is_near(level, x, z);
    const int32_t used = near ? level : level + 1;
    sGTexure* const piece = table_piece(used, cx, cz, word);
    if (piece && used >= 3)
        piece->last_used = gfx_frame_counter;
    sSurface* const atlas = piece ? piece->source : nullptr;
    polygon_base(polygon, atlas);
    // Without an atlas the polygon keeps a null texture and its coordinates are not set. The
    // height test guards the division at the end.
    if (!piece || !atlas || atlas->height == 0)
        return;
    // Both coordinates are first scaled by the width. In an atlas 1024 wide, k is 6, so a 64-pixel
    // piece spans 4096 of 65536; if the atlas is 2048 high, v is then halved to 2048.
    const int32_t k = 16 - log2_of(atlas->width);
    const int32_t s = near ? piece->size : piece->size / 2;
    int32_t u0 = piece->source_x << k, v0 = piece->source_y << k;
    if (!near) {
        if ((cx >> level) & 1)
            u0 += s << k;
        if (!((cz >> level) & 1))
            v0 += s << k;
    }
    corner_uv(polygon, form, word, u0, v0, s << k, s << k, [s, k](int32_t t) { return ((s * t) << k) >> 8; });
    // v as a fraction of the atlas's height (the width-based value scaled by width / height).
    for (int c = 0; c < 3; ++c)
        polygon->uv[c][1] = static_cast<int32_t>(int64_t{polygon->uv[c][1]} * atlas->width / atlas->height);
}

int ground_set_surface_flag(int on)
{
    const int previous = tex.flag_on ? 1 : 0;
    // Setting the state it already has must do nothing, or turning it on twice would save the hook
    // as the previous entry.
    if ((on != 0) == tex.flag_on)
        return previous;
    tex.flag_on = on != 0;
    set_flag_on_surfaces(tex.flag_on);
    if (tex.flag_on) {
        tex.previous_set_texture = driver_slots.drv_set_texture;
        driver_slots.drv_set_texture = ground_texture_hook;
    } else {
        if (tex.previous_set_texture)
            driver_slots.drv_set_texture = tex.previous_set_texture;
        // Without the hook nothing else would undo its mode change, so the requested words are put
        // back now.
        if (tex.switched)
            restore_mode_words();
    }
    return previous;
}

// Stands in front of the driver's set-texture entry: flagged surfaces get mode words (1, 1), and
// the first unflagged one after that brings the requested words back. The call is then passed on,
// or answered with 1 if there is nothing to pass it to.
int32_t ground_texture_hook(sSurface* surface, int32_t level)
{
    const bool flagged = surface && (surface->flags & GROUND_SURFACE_FLAG);
    // When (1, 1) is already active, switched stays as it is, so a mode the hook did not set is
    // not undone later.
    if (flagged && !(mode_words_active[0] == 1 && mode_words_active[1] == 1)) {
        driver_slots.drv_texture_mode(1, 1);
        tex.switched = true;
    } else if (!flagged && tex.switched) {
        restore_mode_words();
    }
    return tex.previous_set_texture ? tex.previous_set_texture(surface, level) : 1;
}

int ground_video_lost(sSurface*, void*)
{
    // Only marks the loss; nothing is remade inside the callback.
    if (!tex.holding_off)
        ground_force_rebuild = ground_textures_lost = 1;
    return 1;
}

int ground_pieces_lost(sSurface*, void*)
{
    if (!tex.holding_off)
        ground_force_rebuild = ground_textures_pending = 1;
    return 1;
}

int ground_distance_lost(sSurface*, void*)
{
    // Does nothing when a loss of the cut pieces is already pending.
    if (tex.holding_off || ground_textures_pending)
        return 1;
    // The file was freed after the last cut, so it is read again. All distance pieces are
    // refilled, not just the lost one.
    tex.distance_file = load_sur_surface(tex.path, distance_name, SURFACE_TEXTURE);
    if (!tex.distance_file)
        load_stop(distance_name);
    split_d_textures();
    ground_force_rebuild = 1;
    return 1;
}

void ground_release_textures()
{
    if (ground_mode == GROUND_MODE_NONE)
        return;
    if (cached_mode())
        free_video_textures();
    for (sGTexure*& piece : tex.distance)
        if (piece) {
            if (piece->surface)
                free_surface(piece->surface);
            // The record stays in its slot; the null surface makes split_d_textures create a new
            // one at the next load.
            piece->surface = piece->source = nullptr;
        }
    if (ground_mode == GROUND_MODE_SPLIT || ground_mode == GROUND_MODE_SPLIT_VIDEO)
        each_piece([](sGTexure*& piece) {
            // A piece's own surface is its source (its drawing surface may be a video texture).
            if (piece && piece->source) {
                free_surface(piece->source);
                piece->surface = piece->source = nullptr;
            }
        });
    // Atlases that the split modes have already freed are null here and are skipped.
    for (sSurface** atlas : {&tex.fine, &tex.middle, &tex.coarse, &tex.distance_file})
        if (*atlas) {
            free_sur_surface(*atlas);
            *atlas = nullptr;
        }
    // Pieces pointing into the freed atlases are dropped with them.
    empty_tables();
    ground_full_rebuild = 1;
}
