// Null driver: inert entries that keep the driver table callable without a renderer; the 3D card options.
#include "graphics/core/nulldriver.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "graphics/core/driver.h"

namespace {
// Supplies a do-nothing function for each driver entry, so that graphics code can call through
// driver_slots without testing for a renderer. The stubs are gathered in null_slots, which
// initialises the live table and is copied back by null_driver_slots. Separately, the card option
// functions check their input and record it in card_options, without touching the table.
int32_t null_render_mode(int32_t, intptr_t) { return 0; }
void null_wait_vblank() {}
int32_t null_present() { return 0; }
void null_set_clip(int32_t, int32_t, int32_t, int32_t) {}
// Answers 1, as null_texture_notice and null_set_texture do; the other stubs that return a value
// give 0 or a null pointer.
int32_t null_drawable() { return 1; }
void null_pause(int32_t) {}
int32_t null_draw_to_front(int32_t) { return 0; }
int32_t null_create_surface_data(sSurface*) { return 0; }
void null_free_surface_data(sSurface*) {}
void null_fill_rows(sSurface*, int32_t, int32_t, int32_t, const uint8_t*) {}
void null_fill(sSurface*, int32_t, const int32_t*, const uint8_t*) {}
int32_t null_blit_a(sSurface*, int32_t, const int32_t*, sSurface*, int32_t, int32_t, int32_t, uint32_t) { return 0; }
void null_blit_b(sSurface*, int32_t, const int32_t*, sSurface*, int32_t, int32_t, int32_t, int32_t) {}
void null_blit_c(sSurface*, int32_t, const int32_t*, sSurface*, int32_t, const int32_t*) {}
// Returns 0 and leaves the descriptor untouched, so a caller must not use its contents after this
// result.
int32_t null_lock(sSurface*, LockDescriptor*) { return 0; }
void null_unlock(LockDescriptor*) {}
int32_t null_palette_a(Palette*) { return 0; }
void null_palette_c(Palette*) {}
void null_palette_b(Palette*, int32_t, int32_t) {}
int32_t null_texture_notice(sSurface*) { return 1; }
void null_spare_a() {}
int32_t null_set_texture(sSurface*, int32_t) { return 1; }
void null_palette_d(sSurface*, int32_t, int32_t) {}
int32_t null_spare_b() { return 0; }
sSurface* null_set_render_target(sSurface*) { return nullptr; }
void null_clear_rows(int32_t, int32_t, const uint8_t*) {}
void null_point(int32_t, int32_t, const uint8_t*) {}
void null_points_coloured(int32_t, const int32_t*, const uint8_t* const*) {}
void null_hline(int32_t, int32_t, int32_t, const uint8_t*) {}
void null_pattern_hline(int32_t, int32_t, int32_t, uint32_t, const uint8_t*) {}
void null_line(int32_t, int32_t, int32_t, int32_t, const uint8_t*) {}
void null_fill_rect(int32_t, int32_t, int32_t, int32_t, const uint8_t*) {}
void null_fill_polygon(int32_t, const int32_t*, const uint8_t*) {}
// Leaves render_flags_active alone: under the null driver gfx_enable still records a request, but
// the flag does not become active.
int32_t null_render_flags_changed(uint32_t, int32_t) { return 0; }
uint32_t null_set_render_flags(uint32_t) { return 0; }
void null_texture_mode(uint32_t, uint32_t) {}
void null_clear_screen(const uint8_t*) {}
void null_points(int32_t, const ScreenVertex*) {}
void null_screen_line(const ScreenVertex*, const ScreenVertex*) {}
void null_lines(int32_t, const ScreenVertex*) {}
void null_span_mode() {}
void null_draw_polygon(int32_t, const ScreenVertex*) {}
void null_set_view_window(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

// Filled by position, so the order must match DriverSlots exactly. Entries of the same signature,
// such as drv_wait_vblank and drv_span_mode, could be swapped without a compile error, and one
// left out at the end would become a null pointer. null_blit_a appears twice because drv_blit_a
// and drv_blit_d share a signature.
constexpr DriverSlots null_slots = {
    null_render_mode,
    null_wait_vblank,
    null_present,
    null_set_clip,
    null_drawable,
    null_pause,
    null_draw_to_front,
    null_create_surface_data,
    null_free_surface_data,
    null_fill_rows,
    null_fill,
    null_blit_a,
    null_blit_b,
    null_blit_c,
    null_blit_a,
    null_lock,
    null_unlock,
    null_palette_a,
    null_palette_c,
    null_palette_b,
    null_texture_notice,
    null_spare_a,
    null_set_texture,
    null_palette_d,
    null_spare_b,
    null_set_render_target,
    null_clear_rows,
    null_point,
    null_points_coloured,
    null_hline,
    null_pattern_hline,
    null_line,
    null_fill_rect,
    null_fill_polygon,
    null_render_flags_changed,
    null_set_render_flags,
    null_texture_mode,
    null_clear_screen,
    null_points,
    null_screen_line,
    null_lines,
    null_span_mode,
    null_draw_polygon,
    null_set_view_window,
};

// The card pointer refers to a string literal from card_names, so it is never freed; it stays null
// until a card with quirks is recognised.
struct CardOptions {
    int32_t ft_option = 0;
    int32_t card_number = 0;
    const char* card = nullptr;
};
CardOptions card_options;

struct CardName {
    const char* name;
    int has_quirks;
};
// Names must be in capitals, because starts_with_name converts only the text. None is the
// beginning of another, so the order does not affect the match.
constexpr CardName card_names[] = {
    {"3DFX", 1}, {"3DLABS", 0}, {"ATI", 1}, {"MATROX", 1}, {"PVR", 0}, {"RENDITION", 1}, {"S3RIVA128", 1},
};

// Case-insensitive: does text begin with name?
bool starts_with_name(const char* text, const char* name)
{
    // A text shorter than the name fails at its terminating zero, so nothing beyond it is read.
    // The cast keeps characters above 127 from reaching toupper as negative values.
    for (; *name; ++name, ++text) {
        if (std::toupper(static_cast<unsigned char>(*text)) != *name)
            return false;
    }
    return true;
}
}  // namespace

// Constant-initialised, so that the table is callable before any code runs. drv_screen_line starts
// inert here; null_driver_slots leaves whatever a renderer put there.
DriverSlots driver_slots = null_slots;
int32_t poly_alpha_code = -1;

void null_driver_slots()
{
    // Assigning the whole table would overwrite this entry, so it is saved first and put back
    // afterwards.
    const auto screen_line = driver_slots.drv_screen_line;
    driver_slots = null_slots;
    driver_slots.drv_screen_line = screen_line;
}

void gfx_set_ft_option(int32_t n)
{
    // A value outside the range, such as 1 or 33, leaves the earlier one in place; 0 therefore
    // means that none was ever accepted.
    if (n >= 2 && n <= 32)
        card_options.ft_option = n;
}

int32_t gfx_ft_option() { return card_options.ft_option; }

// Only the beginning of the text has to match: "3dfx2" stores the number 2 and the card 3DFX and
// returns 1, while an unlisted name returns 0 and stores nothing.
int gfx_set_card_quirks(const char* text)
{
    if (!text)
        return 0;
    for (const CardName& card : card_names) {
        if (!starts_with_name(text, card.name))
            continue;
        // The number after the name is read but not used.
        card_options.card_number = std::atoi(text + std::strlen(card.name));
        // The number has already been stored, but the card name keeps its earlier value: "pvr2"
        // records 2 and returns 0.
        if (!card.has_quirks)
            return 0;
        card_options.card = card.name;
        return 1;
    }
    return 0;
}
