// The session launcher's compiled-in resources: its string table, the Host and Join dialogs and their pictures.
#pragma once

// String ids.
constexpr int TEXT_HOST_GAME = 1;
constexpr int TEXT_JOIN_GAME = 2;
constexpr int TEXT_EXIT_GAME = 3;
constexpr int TEXT_DEFAULT_SESSION = 4;
constexpr int TEXT_IPX = 5;
constexpr int TEXT_TCPIP = 6;
constexpr int TEXT_SERIAL = 7;
constexpr int TEXT_DEATHMATCH = 8;
constexpr int TEXT_TEAM_PLAY = 9;
constexpr int TEXT_BASE_DEFENCE = 10;
constexpr int TEXT_SCOUT = 11;
constexpr int TEXT_MISTRAL = 12;
constexpr int TEXT_ALDOUS = 13;
constexpr int TEXT_POCKETBOMBER = 14;
constexpr int TEXT_CYCLONE = 15;
constexpr int TEXT_LAUNCHER_TITLE = 16;

// Dialogs and their controls.
constexpr int DIALOG_HOST = 102;
constexpr int DIALOG_JOIN = 104;
constexpr int CONTROL_RESCAN = 1000;
constexpr int CONTROL_SESSIONS = 1003;
constexpr int CONTROL_GO = 1004;
constexpr int CONTROL_PLAYER_NAME = 1005;
constexpr int CONTROL_RED = 1008;
constexpr int CONTROL_BLUE = 1009;
constexpr int CONTROL_SHIP = 1011;
constexpr int CONTROL_PROTOCOL = 1014;
constexpr int CONTROL_GAME_TYPE = 1015;
constexpr int CONTROL_SESSION_NAME = 1017;
constexpr int CONTROL_TIME_LIMIT = 1019;

// Pictures and icons.
constexpr int BITMAP_HOST_PICTURE = 104;
constexpr int BITMAP_JOIN_PICTURE = 105;
constexpr int BITMAP_LAUNCHER_PICTURE = 106;
constexpr int ICON_LAUNCHER = 109;
constexpr int ICON_LAUNCHER_SMALL = 110;
constexpr int LAUNCHER_PICTURE_WIDTH = 320;
constexpr int LAUNCHER_PICTURE_HEIGHT = 240;

// Registers the string table, the two dialogs and the three pictures.
void lobbyrun_add_resources();
