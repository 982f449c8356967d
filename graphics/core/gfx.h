// Graphics interface: renderer list, screen set-up and tidy-up, render modes, words, clip window and presenting.
#pragma once

#include <cstdint>

#include "engine/app/screenconfig.h"

struct ListNode;
struct RendererDriver;

// One screen mode of a renderer's mode list.
struct ScreenMode {
    uint32_t width, height, bits_per_pixel;
};

struct RendererInfo {
    uint32_t type = 0;  // screen type that selects the driver
    const char* name = "";
    uint32_t caps = 0;          // capability bits
    uint32_t features = 0;      // render-flag bits the renderer supports
    uint32_t mode_mask = 0;     // bits allowed in the two mode words
    ListNode* modes = nullptr;  // ScreenMode records
    char driver_name[64] = {};
};

// Screen flags.
constexpr uint32_t SCREENF_FULL_SCREEN = 0x2;
constexpr uint32_t SCREENF_REPAINT = 0x4;
constexpr uint32_t SCREENF_REMOVED = 0x8;
constexpr uint32_t SCREENF_PALETTISED = 0x20;
constexpr uint32_t SCREENF_SYSTEM_MEMORY = 0x40;
constexpr uint32_t SCREENF_VIDEO_MEMORY = 0x80;
constexpr uint32_t SCREENF_NO_WINDOW_CHANGES = 0x1000;

// Capability bits.
constexpr uint32_t CAPS_SET_UP = 0x1;
constexpr uint32_t CAPS_TEXTURE_KIND_0 = 0x80;  // gfx_texture_kind: 0x80 gives 0, else 0x10000 gives 1, else 0x8000 3
constexpr uint32_t CAPS_TEXTURE_KIND_1 = 0x10000;
constexpr uint32_t CAPS_TEXTURE_KIND_3 = 0x8000;
constexpr uint32_t CAPS_COLOURED_LIGHTING = 0x400;
constexpr uint32_t CAPS_FOG_KINDS = 0xc0000;

// Render flags.
constexpr uint32_t RENDER_TEXTURED = 0x20;
constexpr uint32_t RENDER_KEYED_TEXTURES = 0x40;
constexpr uint32_t RENDER_TRANSLUCENT = 0x80;
constexpr uint32_t RENDER_VERTEX_TINT = 0x400;
constexpr uint32_t RENDER_FOG = 0x2000;
constexpr uint32_t RENDER_ADDITIVE = 0x8000;

// Mode word 1 chooses texture filtering, mode word 2 mip-mapping.
constexpr uint32_t MODE_FILTER_NEAREST = 1;
constexpr uint32_t MODE_FILTER_SMOOTH = 2;  // smooth filtering of magnified textures
constexpr uint32_t MODE_MIP_REQUESTED = 4;  // use the requested mip level

// The other spellings of the mode words: word 1's 8 and 32 mean smooth filtering, word 2's 16 means
// the requested mip level; any other value is kept.
constexpr uint32_t mode_word1_meaning(uint32_t word1) { return word1 == 8 || word1 == 32 ? MODE_FILTER_SMOOTH : word1; }
constexpr uint32_t mode_word2_meaning(uint32_t word2) { return word2 == 16 ? MODE_MIP_REQUESTED : word2; }

// The inclusive 2D clip window in pixels.
struct ClipWindow {
    int32_t x0, x1, y0, y1;
};

// The screen in use.
struct ScreenState {
    uint32_t type = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bits_per_pixel = 0;
    uint32_t flags = 0;
    uint32_t mode_mask = 0;
    int32_t clear_flag = 0;
    uint8_t clear_colour[4] = {0, 0, 0, 255};
    int32_t last_present = 0;
    RendererInfo* renderer = nullptr;  // the renderer set up
};
extern ScreenState gfx_screen;

// Capability bits of the renderer in use: 0x1 set up, 0x400 coloured lighting, 0xc0000 the fog kinds.
extern uint32_t driver_caps;
extern uint32_t renderer_features;
extern uint32_t features_requested;
extern uint32_t features_effective;
extern uint32_t render_flags_requested;
extern uint32_t render_flags_active;
extern uint32_t mode_words_requested[2];
extern uint32_t mode_words_active[2];
extern ClipWindow clip_window;
// Incremented once per presented frame; textures and the view stamp last use with it.
extern uint32_t gfx_frame_counter;
// Depth limits in world units: the near limit, the lowest near limit allowed, the far limit.
extern int32_t gfx_near_limit;
extern int32_t gfx_min_near_limit;
extern int32_t gfx_far_limit;
extern int32_t screen_up;
extern int32_t config_took;
extern int32_t texture_min_width;
extern ListNode* renderer_list;

int gfx_enable(uint32_t bits, int on);
uint32_t gfx_set_feature_mask(uint32_t mask);
int gfx_set_mode_words(uint32_t word1, uint32_t word2);
// 1 2D drawing, 2 3D drawing, 3 idle (before any set-up).
int32_t gfx_render_mode();
// Switches the render mode through the driver and returns the previous one; nothing when unchanged.
int32_t gfx_set_render_mode(int32_t mode);
void gfx_set_clear_colour(int on, const uint8_t* colour);
int gfx_is_true_colour();
int gfx_texture_kind();
void gfx_get_screen_config(ScreenConfig* config);

void gfx_set_clip(int32_t x0, int32_t x1, int32_t y0, int32_t y1);
void gfx_set_clip_and_view(int32_t x0, int32_t x1, int32_t y0, int32_t y1);
void gfx_set_near_limit(int32_t n);
void gfx_set_far_limit(int32_t f);

void gfx_flip();

// Makes a renderer known: gfx_register_renderers lists it and screens of its type use it. Once per
// renderer, before the first set-up; a second call with the same renderer does nothing.
void gfx_add_renderer(const RendererDriver* renderer);
void gfx_register_renderers();
int gfx_setup_screen(ScreenConfig* config);
int gfx_change_screen(ScreenConfig* config);
void gfx_tidy_screen();
