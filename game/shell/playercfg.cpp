// Player configuration "quelm.cfg": the player's name, music volume, MIDI format, control device and the next game id.
#include "game/shell/playercfg.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "game/screens/halloffame.h"
#include "game/shell/cfgfolder.h"
#include "game/shell/gameopts.h"
#include "game/shell/guiport.h"
#include "game/utils/campstate.h"
#include "game/utils/keptaside.h"
#include "platform/core/vfs.h"

int32_t music_volume = MUSIC_VOLUME_DEFAULT;

namespace {
constexpr const char* version_comment = "File version number";
constexpr const char* name_comment = "Player default name";
constexpr const char* volume_comment = "MIDI volume (0->7)";
constexpr const char* format_comment = "MIDI format - Windows (0 = FM, 1 = AWE, 2 = Roland/Yamaha, 3 = General MIDI)";
constexpr const char* controls_comment = "Controls (joystick = 0, mouse = 1)";
constexpr const char* serial_comment = "Next Game ID";
constexpr int32_t midi_format_last = 3;
constexpr const char* controller = "Quelm_wars_controller";

// The values of the file, read whole before any is applied.
struct PlayerConfig {
    char name[CS_PLAYER_NAME_SIZE] = {};
    int32_t volume = 0;
    int32_t format = 0;
    int32_t controls = 0;
    int32_t serial = 0;
};

bool in_range(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// The entries after the version; the fault found, or none when every entry is there and in range.
const char* read_values(fileio_file* file, PlayerConfig* values)
{
    if (!sfread_string(file, values->name, sizeof values->name))
        return "the player's name cannot be read (cut short, or longer than 19 characters)";
    if (!sfread_int(file, &values->volume) || !sfread_int(file, &values->format) ||
        !sfread_int(file, &values->controls) || !sfread_int(file, &values->serial))
        return "cut short";
    if (!in_range(values->volume, 0, MUSIC_VOLUME_MAX) || !in_range(values->format, 0, midi_format_last) ||
        values->serial == 0)
        return "a value out of range";
    return nullptr;
}

// Moves a file that could not be read out of the way under another name, so that the configuration
// written at exit does not overwrite it, and says so on standard error.
void keep_aside(const char* file_name, const char* why)
{
    const std::string aside = kept_aside_free_path(file_name);
    const std::string kept_as = std::string(PLAYER_CONFIG_FILE) + aside.substr(std::string(file_name).size());
    const bool unreadable = vfs_unreadable_exists(file_name) != 0;
    if (vfs_replace_file(file_name, aside.c_str())) {
        std::fprintf(stderr, "drov: %s: %s: kept as %s\n", PLAYER_CONFIG_FILE, why, kept_as.c_str());
        kept_aside_note(KEPT_PLAYER_CONFIG, kept_as.c_str(), unreadable);
    } else
        std::fprintf(stderr, "drov: %s: %s\n", PLAYER_CONFIG_FILE, why);
}

void apply_values(const PlayerConfig& values)
{
    campaign_write_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, values.name);
    music_volume = values.volume;
    gui_send2(controller, "set_midi_format", values.format);
    control_device = values.controls ? CONTROL_MOUSE : CONTROL_JOYSTICK;
    game_serial = values.serial;
}

bool write_comment(fileio_file* file, const char* text)
{
    return sfwrite_comment(file, text, std::strlen(text) + 1) == 1;
}

bool write_number_entry(fileio_file* file, const char* comment, int32_t value)
{
    const bool ok = write_comment(file, comment);
    return sfwrite_int(file, value) && sfwrite_newline(file) && ok;
}

bool write_name_entry(fileio_file* file, const char* name)
{
    const bool ok = write_comment(file, name_comment);
    return sfwrite_string(file, name, CS_PLAYER_NAME_SIZE) && sfwrite(file, " ", 1, 1) == 1 && sfwrite_newline(file) &&
           ok;
}

bool write_config(fileio_file* file, const void*)
{
    char name[CS_PLAYER_NAME_SIZE];
    campaign_read_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, name);
    bool ok = write_number_entry(file, version_comment, PLAYER_CONFIG_VERSION);
    ok = write_name_entry(file, name) && ok;
    ok = write_number_entry(file, volume_comment, music_volume) && ok;
    ok = write_number_entry(file, format_comment, midi_format) && ok;
    ok = write_number_entry(file, controls_comment, control_device == CONTROL_JOYSTICK ? 0 : 1) && ok;
    return write_number_entry(file, serial_comment, game_serial) && ok;
}
}  // namespace

int config_load()
{
    // A folder, a special file or a link that leads nowhere in its place would keep every later
    // configuration from being written: it is kept aside like a damaged file, with one line.
    int what = 0;
    const std::string in_place = fileio_entry_in(config_folder_path(), PLAYER_CONFIG_FILE, &what);
    if (what == 2) {
        keep_aside(in_place.c_str(), vfs_not_a_file_why(in_place.c_str()));
        game_serial = fame_next_free_game_id(game_serial);
        return 0;
    }
    fileio_file* const file = sfopen(config_folder_path(), PLAYER_CONFIG_FILE, "rb");
    if (!file)
        return 0;
    const std::string file_name = file->name ? file->name : "";
    int32_t version = 0;
    PlayerConfig values;
    const char* fault = nullptr;
    if (!sfread_int(file, &version))
        fault = "no version number";
    else if (version != PLAYER_CONFIG_VERSION)
        fault = "another version";
    else
        fault = read_values(file, &values);
    sfclose(file);
    if (!fault) {
        apply_values(values);
        return 1;
    }
    // The settings stay at their defaults; the next game id is taken past every game the hall of
    // fame knows, so that a new game never takes the id of an earlier one.
    if (!file_name.empty())
        keep_aside(file_name.c_str(), fault);
    game_serial = fame_next_free_game_id(game_serial);
    return 0;
}

int config_save() { return config_folder_write(PLAYER_CONFIG_FILE, write_config, nullptr); }

void playercfg_reset()
{
    music_volume = MUSIC_VOLUME_DEFAULT;
    midi_format = 0;
    control_device = CONTROL_JOYSTICK;
    game_serial = 1;
}
