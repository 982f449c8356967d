// Player files found damaged and kept aside under another name this run, each to be told to the player on
// screen once (the error output has named it already).
#pragma once

#include <string>

// The player's files that are kept aside when they cannot be used.
enum KeptAsideFile : int {
    KEPT_PLAYER_MAP = 0,       // "player.iom": the default keys are used
    KEPT_PLAYER_CONFIG = 1,    // "quelm.cfg": the settings are the defaults
    KEPT_HALL_OF_FAME = 2,     // "drov.hof": the table holds what could be read
    KEPT_GRAPHICS_CONFIG = 3,  // "gfxcfg.dat": the screen settings are the defaults
    KEPT_ASIDE_FILE_COUNT = 4,
};

// The GUI texts that tell each file's loss on screen, by KeptAsideFile.
constexpr int GUI_TEXT_KEPT_ASIDE_FIRST = 40;

// Records that the file was kept aside and is still to be told (a second time before it is told counts once);
// kept_as names the copy (none: the file's name and ".damaged"); unreadable when the file was whole but could
// not be read (its permissions), so that the notice does not call it damaged.
void kept_aside_note(KeptAsideFile file, const char* kept_as = nullptr, bool unreadable = false);
// Drops a file's notice: the screen that found the file has told it itself.
void kept_aside_told(KeptAsideFile file);
// The file kept aside that was noted first and not told yet (its notice is then dropped), or -1 when none is.
int kept_aside_take();
// The file's name as the player finds it in the save folder ("player.iom"), none outside the files.
const char* kept_aside_file_name(int file);
// The name the file's last damaged copy was kept under ("quelm.cfg.damaged.2"), none outside the files.
const char* kept_aside_copy_name(int file);
// Whether the file's last copy was kept aside because it could not be read, not because it was damaged.
bool kept_aside_unreadable(int file);
// The first name free for a damaged copy of the file at path: path + ".damaged", then ".damaged.2", ".3",
// and on with no last number, so that no copy kept on an earlier run is replaced.
std::string kept_aside_free_path(const std::string& path);
// Forgets every notice (between tests).
void kept_aside_reset();
