// Shared pieces of the HUD's gauges: the team colours, distance dimming, the lock flash, the selected
// weapon's range, text placement in a panel and the translucent span mode of panel backgrounds.
#pragma once

#include <cstdint>
#include <string>

struct hud_contact;
struct upnship_instance;

constexpr int32_t HUD_TEAM_COUNT = 8;
// Colour bytes are blue, green, red, alpha.
extern const uint8_t hud_team_colours[HUD_TEAM_COUNT][4];
extern const uint8_t hud_red[4];
extern const uint8_t hud_yellow[4];
extern const uint8_t hud_green[4];
extern const uint8_t hud_white[4];

// A team's colour; teams outside 0..7 are white.
const uint8_t* hud_team_colour(int32_t team);
// A contact's colour: white for the wingman, else its team colour.
const uint8_t* hud_contact_colour(const hud_contact* contact);
// Scales red, green and blue of a colour by percent into out, alpha 255.
void hud_scale_colour(const uint8_t* colour, int32_t percent, uint8_t* out);
// The markers' dimming by distance in metres (100, 85, 70, 55 or 40 %, alpha 255); the colour stands
// as it is on a renderer that draws without dimming.
void hud_dim_by_distance(const uint8_t* colour, int32_t distance_m, uint8_t* out);
// The lock flash: the colour pulled towards white with a period of 100 ticks, alpha 255.
void hud_lock_flash(const uint8_t* colour, uint8_t* out);

// The selected weapon of the ship's record (0 to 11), -1 none or a number outside the weapon table.
int32_t hud_selected_weapon(const upnship_instance* ship);
// The selected weapon's range in metres (speed x lifetime shifted right by 10), 0 without a weapon.
uint32_t hud_weapon_range(const upnship_instance* ship);
// 1 when the ship's sensors (system 5) are damaged.
int32_t hud_sensors_damaged(const upnship_instance* ship);

// The text entries the gauges draw and measure through: the flight's fonts; tests replace them.
struct GaugeTextOps {
    void (*draw)(const char* text, int32_t x, int32_t y, int32_t kind, const uint8_t* colour);
    void (*size)(int32_t kind, const char* text, int16_t* width, int16_t* height);
};
extern GaugeTextOps gauge_text_ops;
void gauge_text_ops_reset();

// Texts in the HUD's font (the drawing context's kind, or the kind given): at a pixel, and centred
// horizontally in a panel of width m_x starting at x.
void hud_text(const char* text, int32_t x, int32_t y, const uint8_t* colour);
void hud_text_kind(const char* text, int32_t x, int32_t y, int32_t kind, const uint8_t* colour);
void hud_text_centred(const char* text, int32_t x, int32_t m_x, int32_t y, int32_t kind, const uint8_t* colour);
// The pixels hud_text can write for a text at (x, y): box gets x0, y0, x1, y1 (inclusive). Known only
// where the text goes straight to the screen in the flight's vector font (the drawing context's own
// point and line entries, not queued for later): false otherwise, and when the text writes none.
bool hud_text_box(const char* text, int32_t x, int32_t y, int32_t box[4]);
// The width and height of a text in a font kind.
void hud_text_extent(const char* text, int32_t kind, int32_t* width, int32_t* height);
// The text as it fits a box room pixels wide in a font kind: whole when it fits; else, with
// whole_words, without its last words while more than one is left; else cut after the last character
// that fits (and without the spaces before the cut). A box too narrow for a character gets "".
std::string hud_text_fitted(const char* text, int32_t kind, int32_t room, bool whole_words);

// Span mode 3 (translucent) for a panel background when the renderer's features allow it, and back
// to mode 0.
void hud_span_translucent();
void hud_span_opaque();
// Whether hud_span_translucent changes the span mode (the renderer's features allow translucent panels).
bool hud_panels_translucent();
