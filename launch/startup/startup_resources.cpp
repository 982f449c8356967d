// The start-up front end's compiled-in resources: its string table, dialogs 149 and 131, and picture 127.
#include "launch/startup/startup_resources.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/dialog/dialogtypes.h"
#include "platform/dialog/resources.h"

namespace {
// Builds the start-up program's texts, its two dialog layouts and its picture in memory and hands
// them to the resource registry under the ids of the header. The one entry point,
// startup_add_resources, must run before the first lookup by id: startup_win_main calls it ahead
// of reading even its window class and title. The texts are constant data, while the dialogs and
// the picture are made afresh on each call, the picture pixel by pixel from a fixed seed.
constexpr StringResource strings[] = {
    {TEXT_RAMP, "Direct3D Ramp"},
    {TEXT_MMX, "Direct3D MMX"},
    {TEXT_PRIMARY_HAL, "Direct3D Primary Hardware"},
    {TEXT_SECONDARY_HAL, "Direct3D Secondary Hardware"},
    {TEXT_GLIDE, "Native 3Dfx"},
    {TEXT_PENTIUM, "Talvo Software Renderer"},
    {TEXT_K6, "Talvo AMD Renderer"},
    {TEXT_INSERT_CD,
     "Please insert the Drovanthe CD into your CD-Rom drive and ensure that no other application is "
     "using the CD Player"},
    {TEXT_CHANGE_DRIVER, "Change Video Driver"},
    {TEXT_PLAY, "Play Drovanthe"},
    {TEXT_INSTALL, "Install Game"},
    {TEXT_INSTALL_DIRECTX, "Install DirectX"},
    {TEXT_UNINSTALL, "Uninstall Game"},
    {TEXT_EXIT, "Exit"},
    {TEXT_CAPTION, "Drovanthe"},
    {TEXT_STARTUP_TITLE, "Drovanthe Startup"},
    {TEXT_CD_FILE_MISSING,
     "Failed to locate a required file on the CD-ROM. Please make sure the CD is in the correct drive."},
    {TEXT_INSTALL_FILE_MISSING,
     "Failed to locate a required file in your installation. You may need to re-install Drovanthe."},
    {TEXT_GAME_CLASS, "Drovanthe"},
    {TEXT_GAME_TITLE, "Drovanthe"},
    {TEXT_STARTUP_CLASS, "Drovanthe Startup"},
    {TEXT_NOTE_MMX, " "},
    {TEXT_NOTE_PRIMARY_HAL, " "},
    {TEXT_NOTE_SECONDARY_HAL, " "},
    {TEXT_NOTE_GLIDE, "Use native driver option only if you are sure you have a supported card installed"},
    {TEXT_NOTE_PENTIUM, " "},
    {TEXT_NOTE_K6, " "},
    {TEXT_NOTE_RAMP, " "},
    {TEXT_NETWORK, "Play Network Game"},
    {TEXT_TROUBLESHOOTING, "Graphics Troubleshooting"},
};

constexpr DWORD PUSH = WS_TABSTOP | BS_PUSHBUTTON;
// Enter presses the default push button, so each dialog gives this style to one button only, its
// OK.
constexpr DWORD DEFAULT_PUSH = WS_TABSTOP | BS_DEFPUSHBUTTON;

// A control row runs class, text, id, x, y, width, height, style. OK is centred by hand: (220 -
// 50) / 2 = 85.
DialogTemplate fog_dialog()
{
    return {DIALOG_FOG,
            "Graphics Troubleshooting",
            220,
            66,
            {
                {"Button", "Check this box if you have fogging problems (See Readme.txt).", FOG_CHECK_BOX, 10, 8, 200,
                 24, WS_TABSTOP | BS_AUTOCHECKBOX, 0},
                {"Button", "OK", IDOK, 85, 44, 50, 14, DEFAULT_PUSH, 0},
            }};
}

// OK spans x 60 to 110 and Cancel 127 to 177, leaving 60 free on both sides of the 237 width; a
// new width means moving both.
DialogTemplate driver_dialog()
{
    return {
        DIALOG_SELECT_DRIVER,
        "Select Driver",
        237,
        133,
        {
            {"Static", "Drivers are ordered, best is top of the list:", DRIVER_ORDER_TEXT, 10, 10, 217, 10, SS_LEFT, 0},
            {"Static", "Current Driver", DRIVER_CURRENT_TEXT, 10, 30, 217, 10, SS_LEFT, 0},
            {"ComboBox", "", DRIVER_COMBO, 10, 42, 217, 12, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0},
            {"Button", "OK", IDOK, 60, 110, 50, 14, DEFAULT_PUSH, 0},
            {"Button", "Cancel", IDCANCEL, 127, 110, 50, 14, PUSH, 0},
        }};
}

// The front end's picture: a star field over a deep blue sky with a ringed planet.
BitmapResource picture()
{
    BitmapResource bitmap = {BITMAP_PICTURE, PICTURE_WIDTH, PICTURE_HEIGHT, {}};
    bitmap.pixels.resize(static_cast<size_t>(PICTURE_WIDTH) * PICTURE_HEIGHT);
    // The fixed start value gives the same stars in every run.
    uint32_t seed = 0x2545F491u;
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            // Blue climbs from 40 in row 0 to 99 in row 239 (239 * 60 / 240 = 59); green is a
            // quarter of it.
            const uint32_t blue = 40 + static_cast<uint32_t>(y) * 60 / PICTURE_HEIGHT;
            uint32_t colour = (blue / 4) << 8 | blue;
            seed = seed * 1664525u + 1013904223u;
            // About one pixel in 256 has a zero top byte and becomes a star. The seed advances on
            // every pixel, hidden ones too, so moving the planet would not shift the stars.
            if ((seed >> 24) == 0)
                colour = 0xE0E0FF;
            const double dx = x - 215.0;
            const double dy = y - 110.0;
            const double distance = std::sqrt(dx * dx + dy * dy);
            if (distance < 55.0) {
                // Light is full at the centre and towards smaller x and y; at dx = dy = 33 it is 1
                // - 66 / 110 = 0.4.
                const double light = std::clamp(1.0 - (dx + dy) / 110.0, 0.15, 1.0);
                colour = static_cast<uint32_t>(180 * light) << 16 | static_cast<uint32_t>(110 * light) << 8 |
                         static_cast<uint32_t>(60 * light);
            } else if (std::fabs(dy * 3.0 - dx * 0.6) < 7.0 && std::fabs(dx) < 95.0) {
                // The ring is a thin tilted band tested only outside the disc, so the planet
                // covers its middle.
                colour = 0xB09A70;
            }
            bitmap.pixels[static_cast<size_t>(y) * PICTURE_WIDTH + x] = colour;
        }
    }
    return bitmap;
}
}  // namespace

void startup_add_resources()
{
    resources_add_strings(strings, std::size(strings));
    resources_add_dialog(fog_dialog());
    resources_add_dialog(driver_dialog());
    resources_add_bitmap(picture());
}
