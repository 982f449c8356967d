// The session launcher's compiled-in resources: its string table, the Host and Join dialogs and their pictures.
#include "launch/lobbyrun/lobbyrun_resources.h"

#include <iterator>

#include "platform/dialog/dialogtypes.h"
#include "platform/dialog/resources.h"

namespace {
// Supplies the launcher's texts, its two dialog layouts and its three pictures from code. Texts
// and layouts are plain tables keyed by identifier, while the pictures are drawn pixel by pixel
// from an identifier, a size and a band colour. lobbyrun_add_resources registers them all and must
// run before a text, dialog or picture is asked for.
constexpr StringResource strings[] = {
    {TEXT_HOST_GAME, "Host Game"},
    {TEXT_JOIN_GAME, "Join Game"},
    {TEXT_EXIT_GAME, "Exit Game"},
    {TEXT_DEFAULT_SESSION, "DefaultSession"},
    {TEXT_IPX, "IPX"},
    {TEXT_TCPIP, "TCP/IP"},
    {TEXT_SERIAL, "Serial"},
    {TEXT_DEATHMATCH, "Deathmatch"},
    {TEXT_TEAM_PLAY, "Team Play"},
    {TEXT_BASE_DEFENCE, "Base Defence"},
    {TEXT_SCOUT, "Scout"},
    {TEXT_MISTRAL, "Mistral"},
    {TEXT_ALDOUS, "Aldous  AH-2"},
    {TEXT_POCKETBOMBER, "SB-68 Pocketbomber"},
    {TEXT_CYCLONE, "Cyclone"},
    {TEXT_LAUNCHER_TITLE, "Network Game Launcher"},
};

constexpr DWORD PUSH = WS_TABSTOP | BS_PUSHBUTTON;
// Enter presses a default button; of the two dialogs only Join has one, its GO.
constexpr DWORD DEFAULT_PUSH = WS_TABSTOP | BS_DEFPUSHBUTTON;
constexpr DWORD EDIT = WS_TABSTOP | WS_BORDER;
// CBS_DROPDOWNLIST allows picking but no typing. Without CBS_SORT the rows keep the order they
// were added in, which the row numbers passed to the build depend on.
constexpr DWORD DROP_DOWN = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD RADIO = WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr int DIALOG_PICTURE_WIDTH = 200;
constexpr int DIALOG_PICTURE_HEIGHT = 60;

DialogTemplate host_dialog()
{
    // Field rows are 18 apart, and the fields end at 95 + 120 = 215, level with the picture's 8 +
    // 207. ES_NUMBER limits typing in the time field to digits. WS_GROUP on Red starts the group
    // in which picking Blue clears Red.
    return {DIALOG_HOST,
            "Host Game",
            223,
            295,
            {
                {"Static", "", -1, 8, 6, 207, 40, SS_BITMAP, BITMAP_HOST_PICTURE},
                {"Static", "Player Name", -1, 8, 52, 80, 10, SS_LEFT, 0},
                {"Edit", "", CONTROL_PLAYER_NAME, 95, 50, 120, 12, EDIT, 0},
                {"Static", "Session Name", -1, 8, 70, 80, 10, SS_LEFT, 0},
                {"Edit", "", CONTROL_SESSION_NAME, 95, 68, 120, 12, EDIT, 0},
                {"Static", "Protocol", -1, 8, 88, 80, 10, SS_LEFT, 0},
                {"ComboBox", "", CONTROL_PROTOCOL, 95, 86, 120, 12, DROP_DOWN, 0},
                {"Static", "Game Type", -1, 8, 106, 80, 10, SS_LEFT, 0},
                {"ComboBox", "", CONTROL_GAME_TYPE, 95, 104, 120, 12, DROP_DOWN, 0},
                {"Static", "Ship Type", -1, 8, 124, 80, 10, SS_LEFT, 0},
                {"ComboBox", "", CONTROL_SHIP, 95, 122, 120, 12, DROP_DOWN, 0},
                {"Static", "Time Limit", -1, 8, 142, 80, 10, SS_LEFT, 0},
                {"Edit", "", CONTROL_TIME_LIMIT, 95, 140, 40, 12, EDIT | ES_NUMBER, 0},
                {"Static", "Minutes", -1, 140, 142, 60, 10, SS_LEFT, 0},
                {"Button", "Team Selection", -1, 8, 160, 207, 40, BS_GROUPBOX, 0},
                {"Button", "Red", CONTROL_RED, 20, 175, 60, 12, RADIO | WS_GROUP, 0},
                {"Button", "Blue", CONTROL_BLUE, 110, 175, 60, 12, RADIO, 0},
                {"Button", "GO", CONTROL_GO, 40, 260, 60, 18, PUSH, 0},
                {"Button", "Cancel", IDCANCEL, 123, 260, 60, 18, PUSH, 0},
            }};
}

DialogTemplate join_dialog()
{
    // LBS_NOTIFY makes the list send LBN_SELCHANGE; without it, picking a session would not run
    // join_go_rule and so would not turn GO on.
    return {DIALOG_JOIN,
            "Join Game",
            223,
            295,
            {
                {"Static", "", -1, 8, 6, 207, 40, SS_BITMAP, BITMAP_JOIN_PICTURE},
                {"Static", "Player Name", -1, 8, 52, 80, 10, SS_LEFT, 0},
                {"Edit", "", CONTROL_PLAYER_NAME, 95, 50, 120, 12, EDIT, 0},
                {"Static", "Ship Type", -1, 8, 70, 80, 10, SS_LEFT, 0},
                {"ComboBox", "", CONTROL_SHIP, 95, 68, 120, 12, DROP_DOWN, 0},
                {"Static", "Protocol", -1, 8, 88, 80, 10, SS_LEFT, 0},
                {"ComboBox", "", CONTROL_PROTOCOL, 95, 86, 120, 12, DROP_DOWN, 0},
                {"Static", "Sessions", -1, 8, 106, 80, 10, SS_LEFT, 0},
                {"ListBox", "", CONTROL_SESSIONS, 8, 118, 207, 70, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0},
                {"Button", "Rescan", CONTROL_RESCAN, 155, 192, 60, 14, PUSH, 0},
                {"Button", "Team Selection", -1, 8, 210, 207, 36, BS_GROUPBOX, 0},
                {"Button", "Red", CONTROL_RED, 20, 225, 60, 12, RADIO | WS_GROUP, 0},
                {"Button", "Blue", CONTROL_BLUE, 110, 225, 60, 12, RADIO, 0},
                {"Button", "GO", CONTROL_GO, 40, 260, 60, 18, DEFAULT_PUSH, 0},
                {"Button", "Cancel", IDCANCEL, 123, 260, 60, 18, PUSH, 0},
            }};
}

// A banner: a dark sky whose stars brighten toward a band of the given colour.
BitmapResource banner(int id, int width, int height, uint32_t band)
{
    BitmapResource bitmap = {id, width, height, {}};
    bitmap.pixels.resize(static_cast<size_t>(width) * height);
    // Seeding from the identifier draws the same picture on each run and starts each identifier's
    // stars differently.
    uint32_t seed = 0x9E3779B9u ^ static_cast<uint32_t>(id);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // This is the distance from the row two thirds down. At height 60 that is row 40, and
            // the band takes distances below 5, rows 36 to 44. The other rows add 0 to 23 to the
            // lowest byte, from 0x18 up to 0x2F, so the sky lightens downward without carrying
            // into the next byte.
            const int distance = y - height * 2 / 3 > 0 ? y - height * 2 / 3 : height * 2 / 3 - y;
            uint32_t colour = distance < height / 12 ? band : 0x000818u + static_cast<uint32_t>(y * 24 / height);
            // The top seven bits are zero for about one pixel in 128, so a 200 by 60 banner gets
            // around 94 stars, which may also fall on the band.
            if ((seed >> 25) == 0)
                colour = 0xF0F0FF;
            bitmap.pixels[static_cast<size_t>(y) * width + x] = colour;
        }
    }
    return bitmap;
}
}  // namespace

void lobbyrun_add_resources()
{
    resources_add_strings(strings, std::size(strings));
    resources_add_dialog(host_dialog());
    resources_add_dialog(join_dialog());
    // paint_step copies an area of these same two constants, so the picture and the copied area
    // match.
    resources_add_bitmap(banner(BITMAP_LAUNCHER_PICTURE, LAUNCHER_PICTURE_WIDTH, LAUNCHER_PICTURE_HEIGHT, 0x703010));
    resources_add_bitmap(banner(BITMAP_HOST_PICTURE, DIALOG_PICTURE_WIDTH, DIALOG_PICTURE_HEIGHT, 0x802020));
    resources_add_bitmap(banner(BITMAP_JOIN_PICTURE, DIALOG_PICTURE_WIDTH, DIALOG_PICTURE_HEIGHT, 0x203080));
}
