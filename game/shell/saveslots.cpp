// Save slots: the ten saved campaigns "Drov%03d.sav", loaded, saved and described for the slot lists.
#include "game/shell/saveslots.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "game/arcade/optionset.h"
#include "game/texts/guitext.h"
#include "game/utils/campsave.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/setpaths.h"
#include "platform/core/clock.h"

namespace {
constexpr const char* slot_name_format = "Drov%03d.sav";
constexpr size_t slot_name_size = 16;
constexpr const char* save_folder = "save";
constexpr const char* month_names[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr size_t title_part_size = 16;
constexpr const char* title_separator = ", ";

bool valid_slot(int32_t slot) { return slot >= 0 && slot < SAVE_SLOT_COUNT; }

// The folder the campaign's saves and loads use ("save" below Main); none while it does not exist,
// so that describing the slots reads exactly the files that loading them would.
const fileio_path* slot_folder()
{
    if (!save_path && main_root)
        save_path = fileio_define_path(save_folder, main_root);
    return save_path;
}

int32_t image_i32(const uint8_t* image, size_t offset)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(image[offset + i]) << (8 * i);
    return static_cast<int32_t>(value);
}

// Copies at most size - 1 characters of a text (at most limit of them) and terminates.
void copy_text(char* out, size_t size, const char* text, size_t limit)
{
    size_t count = 0;
    for (; count + 1 < size && count < limit && text[count]; ++count)
        out[count] = text[count];
    out[count] = '\0';
}

// A GUI text shown as its screens show it, as a format without arguments: "%%" gives "%" (the texts
// were checked at loading to hold no other conversion).
void copy_gui_text(char* out, size_t size, int index)
{
    const char* text = gui_texts.text[index] ? gui_texts.text[index] : "";
    size_t count = 0;
    for (; *text && count + 1 < size; ++text) {
        if (text[0] == '%' && text[1] == '%')
            ++text;
        out[count++] = *text;
    }
    out[count] = '\0';
}

// The game being played: the campaign's turn, or the arcade game's mission counted from 1.
void game_part(char* out, size_t size)
{
    const int16_t turn = campaign_read_i16(CS_CAMPAIGN_TURN);
    if (option_set == OPTION_SET_ARCADE)
        std::snprintf(out, size, "ARCADE %d", turn + 1);
    else
        std::snprintf(out, size, "TURN %d", turn);
}

// The day of a clock reading in the player's own time zone, "18 DEC"; empty when the clock cannot be read.
void day_part(int64_t seconds, char* out, size_t size)
{
    out[0] = '\0';
    int day = 0;
    int month = 0;
    if (platform_local_date(seconds, &day, &month))
        std::snprintf(out, size, "%d %s", day, month_names[month]);
}

// A whole slot file read into the image: how many bytes it held, up to the block's size and one more.
size_t read_slot(fileio_file* file, std::vector<uint8_t>* image)
{
    image->resize(CAMPAIGN_STATE_SIZE);
    const size_t read = std::fread(image->data(), 1, CAMPAIGN_STATE_SIZE, file->stream);
    return read == CAMPAIGN_STATE_SIZE && sfgetc(file) != EOF ? read + 1 : read;
}

// The image as loading would take it: its checksum matches and its fields are in range.
bool image_loads(const uint8_t* image)
{
    return image_i32(image, CS_CHECKSUM) == campaign_checksum(image) && campaign_image_valid(image);
}
}  // namespace

int save_slot_file_name(int32_t slot, char* out, size_t size)
{
    if (!valid_slot(slot) || !out || size == 0)
        return 0;
    return std::snprintf(out, size, slot_name_format, slot) < static_cast<int>(size) ? 1 : 0;
}

int save_slot_load(int32_t slot)
{
    char name[slot_name_size];
    return save_slot_file_name(slot, name, sizeof name) ? campaign_state_load(name) : 0;
}

int save_slot_save(int32_t slot, const char* title)
{
    char name[slot_name_size];
    return save_slot_file_name(slot, name, sizeof name) ? campaign_state_save(name, title ? title : "") : 0;
}

int save_slot_describe(int32_t slot, char* text, size_t size)
{
    char name[slot_name_size];
    if (!text || size == 0 || !save_slot_file_name(slot, name, sizeof name))
        return 0;
    const fileio_path* const folder = slot_folder();
    // A folder, a special file or a file that cannot be read in the slot's place is no empty slot, and no
    // save whose check failed either.
    int what = 0;
    fileio_entry_in(folder, name, &what);
    if (what == 2) {
        copy_gui_text(text, size, GUI_TEXT_SLOT_UNREADABLE);
        return 0;
    }
    fileio_file* const file = folder ? sfopen(folder, name, "rb") : nullptr;
    if (!file)
        return 0;
    std::vector<uint8_t> image;
    const size_t read = read_slot(file, &image);
    sfclose(file);
    if (read < CAMPAIGN_STATE_SIZE) {
        copy_gui_text(text, size, GUI_TEXT_SLOT_SHORT);
        return 0;
    }
    if (read > CAMPAIGN_STATE_SIZE || !image_loads(image.data())) {
        copy_gui_text(text, size, GUI_TEXT_SLOT_DAMAGED);
        return 0;
    }
    copy_text(text, size, reinterpret_cast<const char*>(image.data() + CS_TITLE), CS_TITLE_SIZE - 1);
    // A campaign saved without a title (the memory cards save so) is shown by its slot's name, so that
    // its row reads as something to load.
    if (text[0] == '\0')
        save_slot_name(slot, text, size);
    return 1;
}

void save_slot_name(int32_t slot, char* out, size_t size)
{
    out[0] = '\0';
    if (gui_texts.text[GUI_TEXT_SLOT_NAME])
        std::snprintf(out, size, gui_texts.text[GUI_TEXT_SLOT_NAME], slot + 1);
}

void save_slot_title(int64_t seconds, char* out, size_t size)
{
    if (!out || size == 0)
        return;
    char game[title_part_size];
    char day[title_part_size];
    game_part(game, sizeof game);
    day_part(seconds, day, sizeof day);
    char pilot[CS_PLAYER_NAME_SIZE];
    campaign_read_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, pilot);
    // The pilot's name, blanks and all, takes what room the game and its comma leave on the line; the day
    // follows when it fits whole after it.
    const size_t shown = (size < SAVE_SLOT_TEXT_SIZE ? size : SAVE_SLOT_TEXT_SIZE) - 1;
    const size_t taken = std::strlen(game) + std::strlen(title_separator);
    char name[CS_PLAYER_NAME_SIZE];
    copy_text(name, sizeof name, pilot, shown > taken ? shown - taken : 0);
    // A name cut after a blank does not end in it.
    for (size_t end = std::strlen(name); end > 0 && name[end - 1] == ' '; --end)
        name[end - 1] = '\0';
    if (!name[0]) {
        std::snprintf(out, size, "%s%s%s", game, title_separator, day);
        return;
    }
    const size_t with_day = taken + std::strlen(name) + std::strlen(title_separator) + std::strlen(day);
    if (day[0] && with_day <= shown)
        std::snprintf(out, size, "%s%s%s%s%s", game, title_separator, name, title_separator, day);
    else
        std::snprintf(out, size, "%s%s%s", game, title_separator, name);
}

int save_slot_holds_game(int32_t slot, char* text, size_t size)
{
    char name[slot_name_size];
    if (!text || size == 0 || !save_slot_file_name(slot, name, sizeof name))
        return 0;
    // Only a file in the slot's place holds a game; something that cannot be read there is none a save
    // would replace (the save is refused there anyway).
    int what = 0;
    fileio_entry_in(slot_folder(), name, &what);
    if (what != 1)
        return 0;
    // A save that is there describes itself, and a damaged one says so.
    text[0] = '\0';
    save_slot_describe(slot, text, size);
    return 1;
}
