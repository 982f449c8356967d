// Command line: the framework's options into the screen configuration and engine settings, the rest to the application.
#pragma once

#include <cstdint>

// Engine settings that options set.
extern int32_t ground_mode_option;   // -GM: ground mode; 255 until given
extern int32_t ground_alt_textures;  // -GT: the alternative ground-texture set
extern int32_t texture_reduction;    // -T: read by the surface and shape-texture loaders
extern int32_t network_requested;    // -N: network play, only when the application gave both network values

// The card options -FD (a 3D card name) and -FT (a number) belong to the graphics engine; the
// framework points these at its functions before parsing. Left empty the options do nothing.
extern int (*card_quirks_hook)(const char* text);
extern void (*ft_option_hook)(int32_t n);

// Parses the text after the program name, word by word: the framework's options fill screen_config
// and the settings above; other options go to app_hooks.option_hook (without their dash), plain
// words to app_hooks.argument_hook. Returns 0 as soon as a hook returns 0 (start-up then ends
// quietly), else 1. Unknown framework options, and words without a hook to take them, stop the program.
int parse_command_line(const char* text);
// The -V option, given the text after the V: the screen type. Always 1 (bad text stops the program).
int parse_video_mode_option(const char* text);
