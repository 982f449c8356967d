// Saved campaigns and HUD layouts: the block written and read whole as "Drov%03d.sav" or "autosave.sav", its seed and
// checksum, the run-time lists packed into it, and the HUD layout file "PC_HUD.DAT".
#include "game/utils/campsave.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/files/filenote.h"
#include "engine/files/fileio.h"
#include "engine/files/safewrite.h"
#include "engine/files/stream.h"
#include "game/arcade/optionset.h"
#include "game/strategy/engine.h"
#include "game/strategy/news.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "game/utils/gamecheck.h"
#include "game/utils/gameutil.h"
#include "game/utils/loadout.h"
#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"
#include "game/utils/simresult.h"
#include "game/utils/textcase.h"
#include "platform/core/vfs.h"

namespace {
constexpr const char* save_folder = "save";
constexpr const char* hud_file = "PC_HUD.DAT";
constexpr const char* hud_keyword = "CONFIG";
constexpr size_t hud_word_size = 32;
constexpr uint8_t no_news = 0xFF;
// A weapon byte that stands for NO_WEAPON (only the low byte of a weapon number is stored).
constexpr uint8_t no_weapon_byte = 0xFF;
constexpr int16_t no_slot = -1;
constexpr int16_t no_wingman = -1;
constexpr int32_t end_state_last = 5;
constexpr int32_t alien_state_last = 2;
// Mines are at most 2 in size, so all of them lost counts this much.
constexpr int mines_lost_limit = 2 * MINE_COUNT;
constexpr int32_t cheat_switch_last = 1;
// HUD slot types and values are small numbers (the flight's gauge types reach 108); -1 is an empty slot.
constexpr int hud_entry_last = 255;
// A crew member is dead (-1), fit (0) or has turns still to recover, which no campaign outlasts.
constexpr int injury_dead = -1;

// Little-endian reads of an image that is not the running block.
int16_t image_i16(const uint8_t* image, size_t offset)
{
    return static_cast<int16_t>(image[offset] | image[offset + 1] << 8);
}

int32_t image_i32(const uint8_t* image, size_t offset)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(image[offset + i]) << (8 * i);
    return static_cast<int32_t>(value);
}

bool in_range(int value, int low, int high) { return value >= low && value <= high; }
// -1 or an index below count.
bool index_or_none(int value, int count) { return in_range(value, -1, count - 1); }

// A side as the mission records name one: -1 none, an inner planet, the UPN, the aliens or the pirates.
bool side_valid(int side) { return index_or_none(side, INNER_PLANET_COUNT) || in_range(side, SIDE_UPN, SIDE_PIRATES); }

// A mission's location: -1 none, a mine slot, deep space, the asteroid belt, or an intercept aimed at a mine.
bool location_valid(int location)
{
    return index_or_none(location, MINE_COUNT) || location == LOCATION_DEEP_SPACE ||
           location == LOCATION_ASTEROID_BELT ||
           in_range(location, LOCATION_INTERCEPT, LOCATION_INTERCEPT + MINE_COUNT - 1);
}

// The research pool is 100 less the shares counted against it, each at most the whole funding.
constexpr int research_funding = 100;
constexpr int research_pool_least = research_funding - RD_PROJECT_COUNT * research_funding;

// Checks the fields of an image one by one and keeps the first that is out of its range, named.
class ImageCheck {
public:
    explicit ImageCheck(const uint8_t* image) : image_(image) {}

    const std::string& fault() const { return fault_; }
    bool ok() const { return fault_.empty(); }
    int16_t i16(size_t offset) const { return image_i16(image_, offset); }
    int32_t i32(size_t offset) const { return image_i32(image_, offset); }
    uint8_t u8(size_t offset) const { return image_[offset]; }

    // Keeps "what value" as the fault when good is false and no fault was kept yet.
    bool expect(bool good, const std::string& what, long value)
    {
        if (!good && fault_.empty())
            fault_ = what + " " + std::to_string(value) + " out of range";
        return good;
    }
    bool range(const std::string& what, int value, int low, int high)
    {
        return expect(in_range(value, low, high), what, value);
    }
    bool index(const std::string& what, int value, int count)
    {
        return expect(index_or_none(value, count), what, value);
    }
    // A text field must end inside its bytes.
    bool text(const std::string& what, size_t offset, size_t size)
    {
        const bool ended = std::memchr(image_ + offset, 0, size) != nullptr;
        if (!ended && fault_.empty())
            fault_ = what + " without its end within " + std::to_string(size) + " bytes";
        return ended;
    }

private:
    const uint8_t* image_;
    std::string fault_;
};

std::string numbered(const char* what, int number) { return std::string(what) + " " + std::to_string(number); }

// The fields of the mission records that the later code uses to pick a side, a planet, a mine or a text.
void check_missions(ImageCheck& check, size_t list, int count, const char* name)
{
    for (int i = 0; i < count && check.ok(); ++i) {
        const size_t record = mission_record_offset(list, i);
        const std::string what = count == 1 ? std::string(name) : numbered(name, i);
        check.range(what + "'s type", check.i16(record + MR_TYPE), MISSION_EMPTY, MISSION_TYPE_LAST);
        check.expect(side_valid(check.i16(record + MR_ATTACKER)), what + "'s attacker",
                     check.i16(record + MR_ATTACKER));
        check.expect(side_valid(check.i16(record + MR_DEFENDER)), what + "'s defender",
                     check.i16(record + MR_DEFENDER));
        check.expect(side_valid(check.i16(record + MR_SPONSOR)), what + "'s sponsor", check.i16(record + MR_SPONSOR));
        check.expect(location_valid(check.i16(record + MR_LOCATION)), what + "'s location",
                     check.i16(record + MR_LOCATION));
    }
}

void check_offer_slots(ImageCheck& check)
{
    const int selected = check.i16(CS_SELECTED_MISSION_SLOT);
    check.expect(in_range(selected, no_slot, OFFER_LIST_LENGTH - 1) || selected == SLOT_SINGLE, "selected mission slot",
                 selected);
    check_missions(check, CS_NEXT_OFFERS, OFFER_LIST_LENGTH, "next offer");
    check_missions(check, CS_CURRENT_OFFERS, OFFER_LIST_LENGTH, "current offer");
    check_missions(check, CS_LAST_OFFERS, OFFER_LIST_LENGTH, "last offer");
    check_missions(check, CS_SINGLE_MISSION, 1, "single mission");
    check.range("arcade mission count", check.i16(CS_ARCADE_MISSION_COUNT), 0, ARCADE_MISSION_LIMIT);
    check_missions(check, CS_ARCADE_MISSIONS, ARCADE_MISSION_LIMIT, "arcade mission");
}

void check_campaign_values(ImageCheck& check)
{
    check.text("title", CS_TITLE, CS_TITLE_SIZE);
    check.range("turn", check.i16(CS_CAMPAIGN_TURN), 0, CAMPAIGN_TURN_LIMIT);
    check.range("mines lost", check.i16(CS_MINES_LOST), 0, mines_lost_limit);
    check.range("aliens' arrival turn", check.i16(CS_ALIEN_ARRIVAL_TURN), 0, CAMPAIGN_TURN_LIMIT);
    check.range("alien state", check.i32(CS_ALIEN_STATE), 0, alien_state_last);
    check.range("end state", check.i32(CS_END_STATE), 0, end_state_last);
    check.range("option set", check.i16(CS_SAVED_OPTION_SET), OPTION_SET_ARCADE, OPTION_SET_CAMPAIGN);
}

void check_planets(ImageCheck& check)
{
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
        for (int i = 0; i < PLANET_MINE_LIST_LENGTH; ++i)
            check.index(numbered("planet", planet) + "'s mine list entry",
                        check.i16(planet_offset(planet) + PL_MINE_LIST + 2 * static_cast<size_t>(i)), MINE_COUNT);
    for (int planet = 0; planet < OUTER_PLANET_COUNT; ++planet)
        for (int i = 0; i < OUTER_PLANET_MOON_LIMIT; ++i)
            check.index(numbered("outer planet", planet) + "'s moon list entry",
                        check.i16(outer_planet_offset(planet) + OP_MOON_LIST + 2 * static_cast<size_t>(i)), MOON_COUNT);
}

void check_moons_and_mines(ImageCheck& check)
{
    for (int moon = 0; moon < MOON_COUNT; ++moon) {
        const int mine = check.i16(moon_offset(moon) + MN_MINE_SLOT);
        check.index(numbered("moon", moon) + "'s outer planet", check.i16(moon_offset(moon) + MN_OUTER_PLANET),
                    OUTER_PLANET_COUNT);
        check.expect(index_or_none(mine, MINE_COUNT) || mine == 101, numbered("moon", moon) + "'s mine slot", mine);
    }
    for (int mine = 0; mine < MINE_COUNT; ++mine) {
        const int owner = check.i16(mine_offset(mine) + MI_OWNER);
        if (!check.index(numbered("mine", mine) + "'s owner", owner, INNER_PLANET_COUNT) || owner < 0)
            continue;
        check.range(numbered("mine", mine) + "'s moon", check.i16(mine_offset(mine) + MI_MOON), 0, MOON_COUNT - 1);
        check.range(numbered("mine", mine) + "'s size", check.i16(mine_offset(mine) + MI_SIZE), 1, 2);
    }
}

void check_hud_layouts(ImageCheck& check)
{
    for (int layout = 0; layout < HUD_LAYOUT_COUNT; ++layout)
        for (int slot = 0; slot < HUD_SLOT_COUNT; ++slot) {
            const size_t offset = hud_slot_offset(layout, slot);
            const std::string what = numbered("HUD layout", layout) + numbered("'s slot", slot);
            check.range(what + "'s type", check.i16(offset + HUD_TYPE), -1, hud_entry_last);
            check.range(what + "'s value", check.i16(offset + HUD_VALUE), -1, hud_entry_last);
        }
}

void check_research(ImageCheck& check)
{
    check.range("research pool", check.i16(CS_RESEARCH_POOL), research_pool_least, research_funding);
    for (int project = 0; project < RD_PROJECT_COUNT; ++project) {
        const std::string what = numbered("research project", project);
        check.range(what + "'s share", check.i16(rd_project_offset(project) + RD_ALLOCATION), 0, research_funding);
        check.text(what + "'s name", rd_project_offset(project) + RD_NAME, RD_NAME_SIZE);
        check.text(what + "'s description", rd_project_offset(project) + RD_DESCRIPTION, RD_DESCRIPTION_SIZE);
    }
}

void check_player(ImageCheck& check)
{
    check.text("player name", CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE);
    check.range("cheat switch", check.i32(CS_CHEAT_SWITCH_WORD), 0, cheat_switch_last);
    check_hud_layouts(check);
    for (int crew = 0; crew < CREW_COUNT; ++crew)
        check.range(numbered("crew member", crew) + "'s injury",
                    check.i16(CS_CREW_INJURIES + 2 * static_cast<size_t>(crew)), injury_dead, CAMPAIGN_TURN_LIMIT);
    for (int ship = 0; ship < LOADOUT_SHIP_COUNT; ++ship) {
        const int length = check.u8(CS_LOADOUT_LENGTHS + static_cast<size_t>(ship));
        if (!check.range(numbered("ship type", ship) + "'s load-out length", length, 0, LOADOUT_WEAPON_LIMIT))
            continue;
        for (int i = 0; i < length; ++i) {
            const uint8_t weapon = check.u8(loadout_weapons_offset(ship) + static_cast<size_t>(i));
            check.expect(weapon < WEAPON_COUNT || weapon == no_weapon_byte,
                         numbered("ship type", ship) + "'s load-out weapon", weapon);
        }
    }
    const int32_t wingman_flag = check.i32(CS_WINGMAN_FLAG);
    const int wingman = check.i16(CS_WINGMAN_INDEX);
    check.range("HUD layout", check.i16(CS_HUD_LAYOUT_INDEX), 0, HUD_LAYOUT_COUNT - 1);
    check.range("WSO", check.i16(CS_WSO_INDEX), 0, CREW_COUNT - 1);
    check.range("wingman flag", wingman_flag, 0, 1);
    check.index("wingman", wingman, CREW_COUNT);
    check.expect(!(wingman_flag == 1 && wingman == no_wingman), "wingman flying without a wingman", wingman);
    check.range("ship type", check.i16(CS_PLAYER_SHIP_TYPE), 0, PLAYER_SHIP_COUNT - 1);
}

// Writes a list of news numbers into a region: in list order, the rest 0xFF; more than the region
// holds stops the program.
void pack_news(const ListNode* list, size_t region, int limit)
{
    std::memset(campaign_state + region, no_news, static_cast<size_t>(limit));
    int count = 0;
    for (const ListNode* node = list->next; node != list; node = node->next) {
        if (count == limit)
            GAME_CHECK_FAILED();
        campaign_write_u8(region + static_cast<size_t>(count++), static_cast<uint8_t>(news_number_of(node->item)));
    }
}

// Appends every news number of a region from its start, up to the first byte that is none.
void unpack_news(ListNode* list, size_t region, int limit)
{
    for (int i = 0; i < limit; ++i) {
        const uint8_t number = campaign_read_u8(region + static_cast<size_t>(i));
        if (number >= NEWS_COUNT)
            return;
        list_push_back(news_item_of(number), list);
    }
}

void pack_loadouts()
{
    for (int ship = 0; ship < LOADOUT_SHIP_COUNT; ++ship) {
        std::memset(campaign_state + loadout_weapons_offset(ship), 0, LOADOUT_WEAPON_LIMIT);
        int count = 0;
        if (const ListNode* const list = loadout_list[ship])
            for (const ListNode* node = list->next; node != list && count < LOADOUT_WEAPON_LIMIT; node = node->next)
                campaign_write_u8(loadout_weapons_offset(ship) + static_cast<size_t>(count++),
                                  static_cast<uint8_t>(loadout_weapon(node->item) & 0xFF));
        campaign_write_u8(CS_LOADOUT_LENGTHS + static_cast<size_t>(ship), static_cast<uint8_t>(count));
    }
}

void unpack_loadouts()
{
    for (int ship = 0; ship < LOADOUT_SHIP_COUNT; ++ship) {
        if (loadout_list[ship])
            list_clear(loadout_list[ship]);
        else
            loadout_list[ship] = list_create();
        const int length = campaign_read_u8(CS_LOADOUT_LENGTHS + static_cast<size_t>(ship));
        for (int i = 0; i < length && i < LOADOUT_WEAPON_LIMIT; ++i) {
            const uint8_t weapon = campaign_read_u8(loadout_weapons_offset(ship) + static_cast<size_t>(i));
            list_push_back(loadout_item(weapon == no_weapon_byte ? NO_WEAPON : weapon), loadout_list[ship]);
        }
    }
}

void pack_block(const char* title)
{
    campaign_write_text(CS_TITLE, CS_TITLE_SIZE, title);
    arcade_save_mode();
    if (option_set == OPTION_SET_CAMPAIGN) {
        pack_news(news_queue_list(), CS_NEWS_QUEUE, NEWS_QUEUE_LIMIT);
        pack_news(news_archive_list(), CS_NEWS_ARCHIVE, NEWS_ARCHIVE_LIMIT);
        campaign_write_i32(CS_NEWS_FLAGS, static_cast<int32_t>(news_module_flags));
        campaign_write_i32(CS_NEWS_USE_COUNT, news_use_count);
    }
    campaign_write_i16(CS_SPARE_WORD, campaign_spare_word);
    campaign_write_i32(CS_GAME_ID, current_game_id);
    campaign_write_i32(CS_CHEAT_SWITCH_WORD, cheat_switch_word);
    pack_loadouts();
    std::memcpy(campaign_state + CS_SIM_RESULT, sim_result, CS_SIM_RESULT_SIZE);
    for (int crew = 0; crew < CREW_COUNT; ++crew)
        campaign_write_i16(CS_CREW_INJURIES + 2 * static_cast<size_t>(crew), wso_table[crew].injury);
    campaign_write_i32(CS_SEED, random_next());
    campaign_write_i32(CS_CHECKSUM, campaign_checksum(campaign_state));
}

// Writes the block whole or not at all (a failed write leaves the slot's earlier file).
bool write_block(fileio_path* path, const char* file_name)
{
    return sfwrite_whole_bytes(path, file_name, campaign_state, CAMPAIGN_STATE_SIZE) == 1;
}

enum class ImageRead { missing, refused, wrong_size, whole };

// Reads the whole file into image: whole only when it holds exactly the block's size. Something in the
// file's place that no open takes (a folder, a link that leads nowhere, a file that cannot be read) is
// named as the player finds it on the disk with what it is, and refused.
ImageRead read_image(const char* file_name, uint8_t* image)
{
    fileio_path* const path = save_folder_path();
    int what = 0;
    const std::string in_place = fileio_entry_in(path, file_name, &what);
    if (what == 2) {
        file_note(game_real_name(in_place).c_str(), "not loaded: %s", vfs_not_a_file_why(in_place.c_str()));
        return ImageRead::refused;
    }
    fileio_file* const file = path ? sfopen(path, file_name, "rb") : nullptr;
    if (!file)
        return ImageRead::missing;
    const size_t read = std::fread(image, 1, CAMPAIGN_STATE_SIZE, file->stream);
    const bool at_end = sfgetc(file) == EOF;
    sfclose(file);
    return read == CAMPAIGN_STATE_SIZE && at_end ? ImageRead::whole : ImageRead::wrong_size;
}

// Checks a read image whole; a refused one is named with what is wrong.
bool image_accepted(const char* file_name, const uint8_t* image)
{
    std::string why;
    if (image_i32(image, CS_CHECKSUM) != campaign_checksum(image))
        why = "its checksum does not match";
    else if (const std::string fault = campaign_image_fault(image); !fault.empty())
        why = fault;
    if (!why.empty())
        file_note(file_name, "damaged saved campaign (%s): not loaded", why.c_str());
    return why.empty();
}

void unpack_block()
{
    arcade_restore_mode();
    if (option_set == OPTION_SET_CAMPAIGN) {
        news_queue_reset();
        unpack_news(news_queue_list(), CS_NEWS_QUEUE, NEWS_QUEUE_LIMIT);
        unpack_news(news_archive_list(), CS_NEWS_ARCHIVE, NEWS_ARCHIVE_LIMIT);
        // The news flags and use count describe this run's loaded texts, which the reset just set up;
        // the values of the run that saved are kept in the file but not taken back.
    }
    campaign_spare_word = campaign_read_i16(CS_SPARE_WORD);
    current_game_id = campaign_read_i32(CS_GAME_ID);
    cheat_switch_word = campaign_read_i32(CS_CHEAT_SWITCH_WORD);
    unpack_loadouts();
    std::memcpy(sim_result, campaign_state + CS_SIM_RESULT, CS_SIM_RESULT_SIZE);
    for (int crew = 0; crew < CREW_COUNT; ++crew)
        wso_table[crew].injury = campaign_read_i16(CS_CREW_INJURIES + 2 * static_cast<size_t>(crew));
}

// Reads one block's entries; false when the file ends inside it (before its negative slot number).
bool read_hud_block(fileio_file* file)
{
    int32_t layout = 0;
    if (!sfread_int(file, &layout))
        return false;
    const bool stored = in_range(layout, 0, HUD_LAYOUT_COUNT - 1);
    int32_t slot = 0;
    while (sfread_int(file, &slot)) {
        if (slot < 0)
            return true;
        if (slot >= HUD_SLOT_COUNT)
            continue;
        int32_t type = 0, value = 0;
        sfread_int(file, &type);
        sfread_int(file, &value);
        if (stored) {
            campaign_write_i16(hud_slot_offset(layout, slot) + HUD_TYPE, static_cast<int16_t>(type));
            campaign_write_i16(hud_slot_offset(layout, slot) + HUD_VALUE, static_cast<int16_t>(value));
        }
    }
    return false;
}
}  // namespace

// The "save" folder below Main as the file layer's path, made (folder and path) when missing.
fileio_path* save_folder_path()
{
    if (save_path)
        return save_path;
    if (!main_root)
        return nullptr;
    const std::string folder = std::string(main_root->folder) + save_folder;
    if (!vfs_folder_exists(folder.c_str()) && !vfs_make_folder(folder.c_str()))
        file_note(save_folder, "the folder below Main cannot be made (is a file in its place?): nothing is saved");
    save_path = fileio_define_path(save_folder, main_root);
    return save_path;
}

int32_t current_game_id = 0;

uint8_t campaign_checksum(const uint8_t* image)
{
    uint8_t sum = 0;
    for (size_t i = 0; i < CS_CHECKSUM; ++i)
        sum ^= image[i];
    return sum;
}

int campaign_state_verify(const uint8_t* image)
{
    random_seed(static_cast<uint32_t>(image_i32(image, CS_SEED)));
    return image_i32(image, CS_CHECKSUM) == campaign_checksum(image) ? 1 : 0;
}

std::string campaign_image_fault(const uint8_t* image)
{
    ImageCheck check(image);
    check_campaign_values(check);
    check_offer_slots(check);
    check_planets(check);
    check_moons_and_mines(check);
    check_research(check);
    check_player(check);
    return check.fault();
}

int campaign_image_valid(const uint8_t* image) { return campaign_image_fault(image).empty() ? 1 : 0; }

int campaign_state_save(const char* file_name, const char* title)
{
    pack_block(title);
    fileio_path* const path = save_folder_path();
    return path && file_name && write_block(path, file_name) ? 1 : 0;
}

int campaign_state_load(const char* file_name)
{
    static uint8_t image[CAMPAIGN_STATE_SIZE];
    if (!file_name)
        return 0;
    const ImageRead read = read_image(file_name, image);
    if (read == ImageRead::wrong_size)
        file_note(file_name, "damaged saved campaign (not %zu bytes long): not loaded", CAMPAIGN_STATE_SIZE);
    if (read != ImageRead::whole || !image_accepted(file_name, image))
        return 0;
    strat_reset();
    std::memcpy(campaign_state, image, CAMPAIGN_STATE_SIZE);
    random_seed(static_cast<uint32_t>(image_i32(image, CS_SEED)));
    unpack_block();
    return 1;
}

void hud_read_layouts()
{
    if (!data_path)
        data_path = fileio_define_path("", data_root);
    fileio_file* const file = GAME_OPEN_OR_STOP(data_path, hud_file, "rb");
    for (int layout = 0; layout < HUD_LAYOUT_COUNT; ++layout)
        for (int slot = 0; slot < HUD_SLOT_COUNT; ++slot) {
            campaign_write_i16(hud_slot_offset(layout, slot) + HUD_TYPE, -1);
            campaign_write_i16(hud_slot_offset(layout, slot) + HUD_VALUE, -1);
        }
    campaign_write_i16(CS_HUD_LAYOUT_INDEX, 0);
    file_reading_begin(hud_file);
    char word[hud_word_size];
    int blocks = 0;
    bool ended = true;
    while (sfread_word(file, word, sizeof word)) {
        if (!text_same_blind(word, hud_keyword)) {
            sfclose(file);
            GAME_CHECK_FAILED_READING("the word \"%s\" where %s was expected (block %d of the file)",
                                      game_shown_word(word).c_str(), hud_keyword, blocks + 1);
        }
        ended = read_hud_block(file);
        ++blocks;
    }
    sfclose(file);
    file_reading_end();
    if (blocks == 0)
        file_note(hud_file, "holds no HUD layout: every HUD slot stays empty");
    else if (!ended)
        file_note(hud_file, "cut short inside a layout: the layouts hold what was read");
}
