// Saved campaigns and HUD layouts: the block written and read whole as "Drov%03d.sav" or "autosave.sav", its seed and
// checksum, the run-time lists packed into it, and the HUD layout file "PC_HUD.DAT".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct fileio_path;

// The file of the automatic save that ends every turn.
constexpr const char* AUTOSAVE_FILE = "autosave.sav";
// The GUI text shown when a saved campaign cannot be loaded.
constexpr int GUI_TEXT_CANNOT_LOAD = 8;
// The highest turn a saved campaign can hold: turn 31 judges a final encounter flown on turn 30.
constexpr int CAMPAIGN_TURN_LIMIT = 31;

// The current game's id (the game serial taken when the game was started), packed into a save.
extern int32_t current_game_id;

// The "save" folder below Main as the file layer's path, made (folder and path) when missing; none
// before Main is known. Saves, autosaves and the hall of fame live there.
fileio_path* save_folder_path();

// The exclusive-or of bytes 0 to 17,181 of a block image (the seed included, the checksum field not).
uint8_t campaign_checksum(const uint8_t* image);
// 1 when the image's stored checksum matches, else 0; either way the random generator is reseeded
// with the image's seed.
int campaign_state_verify(const uint8_t* image);
// The first field of the image that is out of the range the code using it needs, named with its value
// (for instance "current offer 0's attacker 30000"); empty when every field is in range. Checked: the turn and
// campaign values, every mission record's type, sides, sponsor and location, the offer slots, the planets'
// mine and moon lists, moons and mines, the research pool and shares, the texts (title, player name,
// research names and descriptions) that must end inside their fields, the HUD layouts, crew, load-outs,
// wingman and ship type.
std::string campaign_image_fault(const uint8_t* image);
// 1 when campaign_image_fault finds nothing, else 0.
int campaign_image_valid(const uint8_t* image);

// Packs the run-time lists into the block, draws the seed, sets the checksum and writes the block to
// the file in "save" below Main: written to a temporary file beside it, flushed and renamed over it, so
// a failed save leaves the previous file whole. 1 when the file was written, 0 when it was not.
int campaign_state_save(const char* file_name, const char* title);
// Reads the file and checks it whole (size, checksum, fields) before anything else: a file that is
// missing or fails a check gives 0 (a failed check with a line naming the file) and leaves the running campaign and the random generator as they
// were. A good file resets the strategy engine, replaces the block, reseeds the generator from the
// stored seed and unpacks the run-time lists: 1.
int campaign_state_load(const char* file_name);

// Reads "PC_HUD.DAT" (Data folder) into the block's HUD layouts and makes layout 0 current.
void hud_read_layouts();
