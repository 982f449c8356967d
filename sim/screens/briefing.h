// The briefing screen, which also serves as the loading screen while a mission starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sSurface;

// The status line's buffer: 51 characters and the terminator.
constexpr int LOADING_STATUS_SIZE = 52;
// Loading sounds: "loadblip" (0) and "loading1" to "loading7".
constexpr int LOADING_SOUND_COUNT = 8;

struct LoadingState {
    int32_t loading_mode;
    int32_t finished;
    int16_t progress;
    char status[LOADING_STATUS_SIZE];
    const uint8_t* record;
    // The record's briefing title and body, none until loading_brief_strings.
    char* title;
    char* body;
    // The part of the loading picture behind the status line.
    sSurface* status_strip;
    int32_t sounds[LOADING_SOUND_COUNT];
    int32_t hum_instance;
};
extern LoadingState loading_state;
// The sample "hum.wav", opened by the first briefing and kept for every overlay screen (0 none).
extern int32_t overlay_hum_sample;
// The font kind of the briefing's texts: the flight's vector font on screens 300 pixels high or less,
// else the small bitmap font; set on every entry.
extern int32_t briefing_font_kind;

// Opens the briefing overlay (in loading mode while a mission starts).
void briefing_screen_enter();
// Closes the briefing overlay; the flight goes on.
void briefing_screen_leave();
// One frame of the briefing overlay for the flown mission record (also run on every loading step).
void briefing_screen_frame(const uint8_t* record);
// The loading screen's set-up for a mission record, and its two briefing strings.
void loading_begin(const uint8_t* record);
void loading_brief_strings(const uint8_t* record);
// A status line (a line of sim_text, cut to 51 characters) and the loading progress in per cent; both
// redraw the screen.
void loading_status(int32_t text);
void loading_progress(int32_t percent);
// The loading screen's last texts: the mission is ready to fly.
void loading_finished();
// Frees the two briefing strings.
void loading_free_strings();

// Points the sound stage at "wavs", opens the loading sounds (and the hum once) and starts the hum.
void loading_sounds_open();
// Stops the hum and frees the loading sounds.
void loading_sounds_close();

// Page modes.
constexpr int32_t BRIEFING_PAGE_FLIGHT = 0;
constexpr int32_t BRIEFING_PAGE_LOADING = 1;
// Composes the page of a mode into the work surface.
void briefing_build_page(int32_t mode);

// The picture names of a mission record: the sponsor's (empty for none) and the location's, with
// whether the location picture comes from the GUI's "graphics\informat" folder.
std::string briefing_sponsor_picture(const uint8_t* record);
std::string briefing_location_picture(const uint8_t* record, bool* from_informat);

// The body text as it is drawn: each piece with its top-left corner.
struct BriefingPiece {
    std::string text;
    int32_t x, y;
};
std::vector<BriefingPiece> briefing_body_pieces(const char* body, int32_t kind);

// Tests: the screen's state as at program start (surfaces and strings freed; the sound stage is reset
// apart, so its handles are only forgotten).
void briefing_reset();
