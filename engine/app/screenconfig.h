// Screen configuration: the screen that the graphics set-up asks for, filled by the command line and the game.
#pragma once

#include <cstdint>

// Screen flag bits that the command line sets or clears (their meanings belong to the graphics set-up).
constexpr uint32_t SCREEN_FULL_SCREEN = 0x2;
constexpr uint32_t SCREEN_REPAINT_ON_ACTIVATE = 0x4;

// Screen types. 1 to 5 name renderers that do not exist here (chosen by -VS, -VRR, -VA, -VF and -VD);
// 11 is the software renderer (-VW), the only one this program sets up.
constexpr uint32_t SCREEN_TYPE_VS = 1;
constexpr uint32_t SCREEN_TYPE_VRR = 2;
constexpr uint32_t SCREEN_TYPE_VA = 3;
constexpr uint32_t SCREEN_TYPE_VF = 4;
constexpr uint32_t SCREEN_TYPE_VD = 5;
constexpr uint32_t SCREEN_TYPE_SOFTWARE = 11;
constexpr bool screen_type_not_built(uint32_t type) { return type >= SCREEN_TYPE_VS && type <= SCREEN_TYPE_VD; }

// Kept as a plain record of fixed-width fields so that a configuration can be stored as bytes.
struct ScreenConfig {
    uint32_t screen_type = SCREEN_TYPE_VD;
    uint32_t width = 640;
    uint32_t height = 480;
    uint32_t bits_per_pixel = 16;
    uint32_t flags = 0xe;
    uint32_t feature_mask = 0;
    uint32_t mode_word_a = 0;
    uint32_t mode_word_b = 0;
    char driver_name[64] = {};
};
static_assert(sizeof(ScreenConfig) == 96, "ScreenConfig is a fixed 96-byte record");

// The framework's one configuration, handed by address to the configuration and retry hooks and to
// the graphics set-up.
extern ScreenConfig screen_config;
