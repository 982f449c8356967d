// The shared machinery of the flight's overlay screens: the 640 by 480 work surface they draw into, and
// its presentation on the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sSurface;

constexpr int32_t OVERLAY_WIDTH = 640;
constexpr int32_t OVERLAY_HEIGHT = 480;

// The overlay's work surface (none while no overlay draws through one).
extern sSurface* overlay_work_surface;

// Sets the 2D clip window and the 3D view window over an area of width by height from (0, 0), as they
// are: the screen's clamp would cut an overlay surface larger than the screen.
void overlay_windows_over(int32_t width, int32_t height);

// Makes the work surface (a second call keeps the first); 1 when it exists.
int32_t overlay_create_work_surface();
void overlay_free_work_surface();
// Makes the work surface the render target, with the 2D clip window and the 3D view window over the
// whole work surface (also on screens smaller than it), and forgets the screen texts not held; the
// previous render target.
sSurface* overlay_draw_begin();
// Puts the previous render target back, the windows over the whole screen, and presents the work
// surface: copied as it is on a 640 by 480 screen, stretched over any other.
void overlay_draw_end(sSurface* previous);
// Presents the work surface onto the render target, then draws the screen texts over it.
void overlay_present();

// A picture from the game's graphics folder at a size; none when the folder does not hold it.
sSurface* overlay_load_picture(const char* name, int32_t width, int32_t height);
// Frees a picture (none: nothing) and forgets it.
void overlay_free_picture(sSurface*& picture);
// Copies a picture (none: nothing) into the current render target; flags 1 keeps its key colour
// see-through, as does a picture made with see-through pixels (its colour key) whatever the flags.
void overlay_copy_picture(sSurface* picture, int32_t x, int32_t y, uint32_t flags = 0);

// Stops the player's engine sound and silences the looping sounds of attached objects.
void overlay_silence_flight();
// Starts the overlays' looping hum at the player's ship with the effects volume; its instance, 0 when
// the hum's sample is not open.
int32_t overlay_hum_start();
// Stops the hum's instance (0: nothing) and forgets it.
void overlay_hum_stop(int32_t& instance);

// A text of an overlay page: its top-left corner, font kind and colour (blue, green, red, alpha).
struct OverlayText {
    std::string text;
    int32_t x, y;
    int32_t kind;
    const uint8_t* colour;
};
// The font kind an overlay page draws a text of that kind in: on screens narrower or lower than the page,
// which shrink it, the flight's vector font (kind 5), whose cell is sized for the screen; else the kind
// itself.
int32_t overlay_font_kind(int32_t kind);
// Whether a text of the font kind is drawn onto the screen over the presented page instead of into the
// page: the vector fonts (kinds 3 to 5) are sized for the screen's pixels, so their strokes would be
// thinned away by a page shrunk to a small screen. Its place on the page is then scaled to the screen.
bool overlay_text_on_screen(int32_t kind);
// The width and height of a text in page units (screen pixels of a screen kind scaled up to the page,
// rounded up).
void overlay_text_size(int32_t kind, const std::string& text, int32_t* width, int32_t* height);
// The text with its top-left corner placed so that it is centred on (x, y) in the font kind.
OverlayText overlay_centred_text(const std::string& text, int32_t x, int32_t y, int32_t kind, const uint8_t* colour);
// Draws a text at its place on the page: into the render target, or, in a screen kind, onto the screen
// at the next present. A held text is drawn at every present until overlay_clear_held_texts; the others
// at the next present only (overlay_draw_begin forgets them).
void overlay_draw_text(const OverlayText& text, bool held = false);
void overlay_draw_texts(const std::vector<OverlayText>& texts);
void overlay_clear_held_texts();
// A place on the page (x or y, the page's size in that direction) on a screen of that size.
int32_t overlay_screen_place(int32_t page_place, int32_t screen_size, int32_t page_size);

// The object's class name (its get_class_name answer written into a buffer), "" when it has none.
std::string overlay_class_name(int32_t id);
// The shield and hull figures of a unit in per cent from its value and strength, as the overlays show
// them; and whether each is shown as full.
struct UnitFigures {
    int32_t shield, hull;
    bool shield_full, hull_full;
};
UnitFigures overlay_unit_figures(int32_t value, int32_t strength);
