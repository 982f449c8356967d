// The start-up front end's compiled-in resources: its string table, dialogs 149 and 131, and picture 127.
#pragma once

// String ids.
constexpr int TEXT_RAMP = 2;
// Each string id has one row in the table of startup_resources.cpp; add or remove the two
// together.
constexpr int TEXT_MMX = 3;
constexpr int TEXT_PRIMARY_HAL = 4;
constexpr int TEXT_SECONDARY_HAL = 5;
constexpr int TEXT_GLIDE = 8;
constexpr int TEXT_PENTIUM = 9;
constexpr int TEXT_K6 = 10;
constexpr int TEXT_INSERT_CD = 12;
constexpr int TEXT_CHANGE_DRIVER = 13;
constexpr int TEXT_PLAY = 14;
constexpr int TEXT_INSTALL = 15;
constexpr int TEXT_INSTALL_DIRECTX = 16;
constexpr int TEXT_UNINSTALL = 17;
constexpr int TEXT_EXIT = 20;
constexpr int TEXT_CAPTION = 21;
constexpr int TEXT_STARTUP_TITLE = 22;
constexpr int TEXT_CD_FILE_MISSING = 23;
constexpr int TEXT_INSTALL_FILE_MISSING = 24;
// startup_win_main searches for a window with this class and TEXT_GAME_TITLE to tell that the game
// is running, so both texts must match the game's window.
constexpr int TEXT_GAME_CLASS = 25;
constexpr int TEXT_GAME_TITLE = 26;
// Used to register the window class and, with TEXT_STARTUP_TITLE, to find a front end already
// running.
constexpr int TEXT_STARTUP_CLASS = 27;
constexpr int TEXT_NOTE_MMX = 28;
constexpr int TEXT_NOTE_PRIMARY_HAL = 29;
constexpr int TEXT_NOTE_SECONDARY_HAL = 30;
constexpr int TEXT_NOTE_GLIDE = 33;
constexpr int TEXT_NOTE_PENTIUM = 34;
constexpr int TEXT_NOTE_K6 = 35;
constexpr int TEXT_NOTE_RAMP = 36;
constexpr int TEXT_NETWORK = 37;
constexpr int TEXT_TROUBLESHOOTING = 38;

// Resource ids.
constexpr int ICON_STARTUP = 107;
constexpr int BITMAP_PICTURE = 127;
constexpr int PICTURE_WIDTH = 320;
// Sizes both the generated bitmap and its blit; the first button starts at y 245, so a taller
// picture would reach under it.
constexpr int PICTURE_HEIGHT = 240;
constexpr int DIALOG_FOG = 149;
constexpr int FOG_CHECK_BOX = 1021;
constexpr int DIALOG_SELECT_DRIVER = 131;
constexpr int DRIVER_COMBO = 132;
constexpr int DRIVER_ORDER_TEXT = 1015;
constexpr int DRIVER_CURRENT_TEXT = 1020;

// Registers the string table, the dialog templates and the picture.
void startup_add_resources();
