// Option sets: the arcade and campaign modes and the flag word of game options each has, from "options.dat".
#include "game/arcade/optionset.h"

#include <string>

#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "game/utils/campstate.h"
#include "game/utils/gamecheck.h"
#include "game/utils/setpaths.h"
#include "game/utils/textcase.h"

// Reads named options into one flag word per mode and makes one mode the current one.
// arcade_set_mode reads the file on its first call, then copies the chosen set's word into
// option_set and option_flags; saving and restoring move that pair to and from the campaign state.
// optionset_tidyup puts everything back to the start, so the next arcade_set_mode reads the file
// again.
int16_t option_set = 0;
int32_t option_flags = 0;

namespace {
constexpr const char* options_file = "options.dat";
constexpr const char* arcade_folder_name = "arcade";
constexpr size_t word_size = 32;
constexpr int no_set = -1;

struct SetWord {
    const char* word;
    int set;
};
constexpr SetWord set_words[] = {{"ARCADE", OPTION_SET_ARCADE}, {"FULL_SIM", OPTION_SET_CAMPAIGN}};

struct FlagWord {
    const char* word;
    uint32_t bit;
};
constexpr FlagWord flag_words[] = {
    {"AUTO_DAMAGE_CONTROL", AUTO_DAMAGE_CONTROL},
    {"AUTO_SHIELDS", AUTO_SHIELDS},
    {"AUTO_POWER", AUTO_POWER},
    {"SHIP_SELECT", SHIP_SELECT},
    {"WEAPON_SELECT", WEAPON_SELECT},
    {"HUD_SELECT", HUD_SELECT},
    {"WSO_SELECT", WSO_SELECT},
    {"WINGMAN_SELECT", WINGMAN_SELECT},
    {"ARCADE_RECHARGE", ARCADE_RECHARGE},
    {"ARCADE_TARGETING", ARCADE_TARGETING},
};

struct OptionState {
    bool read = false;
    uint16_t flags[OPTION_SET_COUNT] = {};
    fileio_path* folder = nullptr;
};
OptionState state;

bool is_set_index(int index) { return index >= 0 && index < OPTION_SET_COUNT; }

// Applies one word of the file to the set it selects or to the selected set.
void apply_word(const char* word, int& selected)
{
    for (const SetWord& entry : set_words)
        if (text_same_blind(word, entry.word)) {
            // A set word stays in force until the next one: "ARCADE AUTO_POWER FULL_SIM
            // HUD_SELECT" gives AUTO_POWER to the arcade set and HUD_SELECT to the campaign set.
            selected = entry.set;
            return;
        }
    // Flag words ahead of the first set word have no set to go to and are dropped.
    if (!is_set_index(selected))
        return;
    for (const FlagWord& entry : flag_words)
        if (text_same_blind(word, entry.word))
            state.flags[selected] = static_cast<uint16_t>(state.flags[selected] | entry.bit);
}

void read_options()
{
    fileio_file* const file = GAME_OPEN_OR_STOP(arcade_folder(), options_file, "rb");
    state.flags[OPTION_SET_ARCADE] = 0;
    state.flags[OPTION_SET_CAMPAIGN] = 0;
    int selected = no_set;
    char word[word_size];
    // A word too long for the buffer comes in pieces, none of which is a word of the file's lists.
    for (;;) {
        const int whole = sfread_word(file, word, sizeof word);
        // A return of 0 alone does not mean the end, since a cut word gives it too; only an empty
        // buffer with it ends the loop.
        if (!whole && word[0] == '\0')
            break;
        if (whole)
            apply_word(word, selected);
    }
    sfclose(file);
    state.read = true;
}
}  // namespace

// The path is made on first use and kept in state, which owns it: callers must not free it or hold
// it past optionset_tidyup.
fileio_path* arcade_folder()
{
    if (!state.folder) {
        state.folder = fileio_define_path(arcade_folder_name, data_root);
        if (!state.folder)
            GAME_CHECK_FAILED_ON(
                game_real_name(std::string(data_root ? data_root->folder : "") + arcade_folder_name).c_str(),
                "missing");
    }
    return state.folder;
}

void arcade_set_mode(int index)
{
    if (!state.read)
        read_options();
    // An index outside the sets leaves the current mode as it was, though the file has been read
    // by then.
    if (!is_set_index(index))
        return;
    option_set = static_cast<int16_t>(index);
    option_flags = state.flags[index];
}

void arcade_save_mode()
{
    campaign_write_i16(CS_SAVED_OPTION_SET, option_set);
    campaign_write_i32(CS_SAVED_OPTION_FLAGS, option_flags);
}

// The flags come from the campaign state and not from the file, so a restored campaign keeps the
// options it was saved with.
void arcade_restore_mode()
{
    option_set = campaign_read_i16(CS_SAVED_OPTION_SET);
    option_flags = campaign_read_i32(CS_SAVED_OPTION_FLAGS);
}

// Does not read the file itself, so every set gives 0 until arcade_set_mode has been called.
uint16_t option_set_flags(int index) { return is_set_index(index) ? state.flags[index] : 0; }

void optionset_tidyup()
{
    if (state.folder)
        fileio_free_path(state.folder);
    // Comes after the free because it clears the only pointer kept to the folder.
    state = {};
    option_set = 0;
    option_flags = 0;
}
