// The campaign state block's layout against the independent Python decoder, and its byte access.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "game/utils/campstate.h"
#include "game_folders.h"

namespace {
namespace fs = std::filesystem;

// Turns a range of the block into text, two lowercase hex digits a byte with nothing between them:
// the bytes 0x0A 0xFF give "0aff". raw() takes this as its expected value, so the decoder has to
// print its raw ranges in the same form.
std::string hex_of(size_t offset, size_t size)
{
    std::string out;
    // Two digits and the NUL that snprintf puts behind them.
    char pair[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", campaign_state[offset + i]);
        out += pair;
    }
    return out;
}

// Gives every field of the block its own value through the C++ offsets and remembers what the
// decoder must read there, under the decoder's field names.
class Sentinels {
public:
    // Keyed by field name: giving two fields the same name would drop the first value, and the
    // count compared with the decoder's would come out short.
    std::map<std::string, std::string> expected;

    // The sign follows the counter: 1 writes 1, 2 writes -2, 3 writes 3. Neighbouring fields thus
    // differ, and two swapped offsets show as two wrong values. The counter has to stay within
    // 32767, or the stored value would be cut while the expected text is not.
    void i16(const std::string& name, size_t offset)
    {
        const int value = next_ % 2 ? next_ : -next_;  // both signs, so a wrong signedness shows
        ++next_;
        campaign_write_i16(offset, static_cast<int16_t>(value));
        expected[name] = std::to_string(value);
    }
    // With the counter at 5 this writes 40005, which a decoder reading signed words would show as
    // -25531. The counter may go up to 25535 before the value leaves 16 bits.
    void u16(const std::string& name, size_t offset)
    {
        const int value = 40000 + next_++;  // above the signed range
        campaign_write_u16(offset, static_cast<uint16_t>(value));
        expected[name] = std::to_string(value);
    }
    // The counter 1 gives 135537 and 2 gives -201074. The sum fits a signed 32-bit value while the
    // counter is at most 32766.
    void i32(const std::string& name, size_t offset)
    {
        const int32_t value = (next_ % 2 ? 1 : -1) * (70000 + 65537 * next_);  // every byte in use
        ++next_;
        campaign_write_i32(offset, value);
        expected[name] = std::to_string(value);
    }
    // The remainder keeps the value in one byte. Values repeat after 251 steps, not 256, so a
    // field read 256 elements off in a long byte array still shows a different number.
    void u8(const std::string& name, size_t offset)
    {
        const int value = next_++ % 251;
        campaign_write_u8(offset, static_cast<uint8_t>(value));
        expected[name] = std::to_string(value);
    }
    // The counter stands at the front so that short fields differ too. The cut leaves room for the
    // NUL: counter 12 and size 8 give "t12abcd", seven characters. The size must be at least 1,
    // since size - 1 would wrap round at 0.
    void text(const std::string& name, size_t offset, size_t size)
    {
        const std::string value = ("t" + std::to_string(next_++) + "abcdefghijklmnopqrstuvwxyz").substr(0, size - 1);
        campaign_write_text(offset, size, value.c_str());
        expected[name] = value;
    }
    // For ranges without inner fields. The bytes rise by 7 and wrap at 256: counter 250 and size 3
    // store 250, 1, 8 and expect "fa0108". The expected text is taken from the block after the
    // write, so it holds the wrapped bytes.
    void raw(const std::string& name, size_t offset, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            campaign_state[offset + i] = static_cast<uint8_t>(next_ + i * 7);
        // One step for the whole range, however long it is.
        ++next_;
        expected[name] = hex_of(offset, size);
    }
    // Elements lie two bytes apart and get the index as a name suffix, name.0, name.1 and so on,
    // which is how the decoder has to name them.
    void i16_array(const std::string& name, size_t offset, int count)
    {
        for (int i = 0; i < count; ++i)
            i16(name + "." + std::to_string(i), offset + 2 * static_cast<size_t>(i));
    }
    void u8_array(const std::string& name, size_t offset, int count)
    {
        for (int i = 0; i < count; ++i)
            u8(name + "." + std::to_string(i), offset + static_cast<size_t>(i));
    }

    // The record's place comes from mission_record_offset and not from a stride kept here, so the
    // list test also covers that function.
    void mission_list(const std::string& name, size_t list, int count)
    {
        for (int i = 0; i < count; ++i)
            mission(name + "." + std::to_string(i), mission_record_offset(list, i));
    }
    // Fills one mission record at a given offset. It serves the records of the lists and the
    // single mission, which has no index in its name.
    void mission(const std::string& name, size_t record)
    {
        i16(name + ".type", record + MR_TYPE);
        i16(name + ".attacker", record + MR_ATTACKER);
        i16(name + ".defender", record + MR_DEFENDER);
        i16(name + ".sponsor", record + MR_SPONSOR);
        i16(name + ".location", record + MR_LOCATION);
        text(name + ".speaker", record + MR_SPEAKER, MR_SPEAKER_SIZE);
        text(name + ".message", record + MR_MESSAGE, MR_MESSAGE_SIZE);
        i32(name + ".result", record + MR_RESULT);
        i16(name + ".stability_effect", record + MR_STABILITY_EFFECT);
    }

private:
    // One counter for all kinds of field, so that neighbours of different types also get different
    // values. It starts at 1 so that the first number written is not 0.
    int next_ = 1;
};

// The names must be exactly the decoder's, and a field added to the block needs a line here as
// well as in tools/campaign_block.py. The values are markers and not sensible game data. The order
// of the calls decides which marker a field gets, not where it lies. If two offsets overlap, the
// later write spoils the earlier field and the comparison shows it.
void fill_every_field(Sentinels& s)
{
    s.text("title", CS_TITLE, CS_TITLE_SIZE);
    s.i16("campaign_turn", CS_CAMPAIGN_TURN);
    s.i32("alien_state", CS_ALIEN_STATE);
    s.i16("alien_attacks", CS_ALIEN_ATTACKS);
    s.i16("mines_lost", CS_MINES_LOST);
    s.i16("alien_arrival_turn", CS_ALIEN_ARRIVAL_TURN);
    s.i16("pirate_level", CS_PIRATE_LEVEL);
    s.mission_list("next_offers", CS_NEXT_OFFERS, OFFER_LIST_LENGTH);
    s.i16("next_priority_slot", CS_NEXT_PRIORITY_SLOT);
    s.mission_list("current_offers", CS_CURRENT_OFFERS, OFFER_LIST_LENGTH);
    s.i16("selected_mission_slot", CS_SELECTED_MISSION_SLOT);
    s.i16("priority_slot", CS_PRIORITY_SLOT);
    s.i16("preempted_slot", CS_PREEMPTED_SLOT);
    s.mission("single_mission", CS_SINGLE_MISSION);
    s.mission_list("last_offers", CS_LAST_OFFERS, OFFER_LIST_LENGTH);
    s.i16("saved_option_set", CS_SAVED_OPTION_SET);
    s.i32("saved_option_flags", CS_SAVED_OPTION_FLAGS);
    s.i16("arcade_mission_count", CS_ARCADE_MISSION_COUNT);
    s.mission_list("arcade_missions", CS_ARCADE_MISSIONS, ARCADE_MISSION_LIMIT);
    s.i16("recon_successes", CS_RECON_SUCCESSES);
    // Reserved and unused places are marked like the rest, because the decoder lists them as
    // fields too and the two counts have to agree.
    s.i16("reserved_word", CS_RESERVED_WORD);
    s.i16("rd_recon_turn", CS_RD_RECON_TURN);
    s.i16("event_drawn", CS_EVENT_DRAWN);
    s.i32("turn_pending", CS_TURN_PENDING);
    s.i32("end_state", CS_END_STATE);
    // Names are built as list, index and field, such as inner_planets.0.name, while the offset is
    // the record's start plus the field's place in it.
    for (int p = 0; p < INNER_PLANET_COUNT; ++p) {
        const std::string name = "inner_planets." + std::to_string(p);
        const size_t record = planet_offset(p);
        s.text(name + ".name", record + PL_NAME, PL_NAME_SIZE);
        s.i16(name + ".stability", record + PL_STABILITY);
        s.i16(name + ".threshold", record + PL_THRESHOLD);
        s.i16(name + ".chart_modifier", record + PL_CHART_MODIFIER);
        s.i16(name + ".seceded", record + PL_SECEDED);
        s.i16(name + ".major_mines", record + PL_MAJOR_MINES);
        s.i16(name + ".minor_mines", record + PL_MINOR_MINES);
        s.i16(name + ".strength_bonus", record + PL_STRENGTH_BONUS);
        s.i16(name + ".reserved", record + PL_RESERVED);
        s.i16_array(name + ".strength_history", record + PL_STRENGTH_HISTORY, PLANET_HISTORY_TURNS);
        s.i16_array(name + ".stability_history", record + PL_STABILITY_HISTORY, PLANET_HISTORY_TURNS);
        s.i16_array(name + ".mine_list", record + PL_MINE_LIST, PLANET_MINE_LIST_LENGTH);
    }
    for (int k = 0; k < OUTER_PLANET_COUNT; ++k) {
        const std::string name = "outer_planets." + std::to_string(k);
        s.text(name + ".name", outer_planet_offset(k) + OP_NAME, OP_NAME_SIZE);
        s.i16_array(name + ".moon_list", outer_planet_offset(k) + OP_MOON_LIST, OUTER_PLANET_MOON_LIMIT);
    }
    for (int m = 0; m < MOON_COUNT; ++m) {
        const std::string name = "moons." + std::to_string(m);
        s.text(name + ".name", moon_offset(m) + MN_NAME, MN_NAME_SIZE);
        s.i16(name + ".outer_planet", moon_offset(m) + MN_OUTER_PLANET);
        s.i16(name + ".mine_slot", moon_offset(m) + MN_MINE_SLOT);
        s.i16(name + ".site_kind", moon_offset(m) + MN_SITE_KIND);
    }
    for (int m = 0; m < MINE_COUNT; ++m) {
        const std::string name = "mines." + std::to_string(m);
        s.i16(name + ".owner", mine_offset(m) + MI_OWNER);
        s.i16(name + ".size", mine_offset(m) + MI_SIZE);
        // Written above 32767, so a decoder that took this word as signed would print a negative
        // number.
        s.u16(name + ".infestation", mine_offset(m) + MI_INFESTATION);
        s.i16(name + ".moon", mine_offset(m) + MI_MOON);
    }
    s.text("player_name", CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE);
    s.i32("cheat_switch_word", CS_CHEAT_SWITCH_WORD);
    s.i16("spare_word", CS_SPARE_WORD);
    s.i16("player_ship_type", CS_PLAYER_SHIP_TYPE);
    s.i16("wso_index", CS_WSO_INDEX);
    s.i32("wingman_flag", CS_WINGMAN_FLAG);
    s.i16("wingman_index", CS_WINGMAN_INDEX);
    s.u8_array("loadout_lengths", CS_LOADOUT_LENGTHS, LOADOUT_SHIP_COUNT);
    // The first index is the ship and the second the place in its list: loadout_weapons.0.1 is the
    // second entry of the first ship. The whole list is filled, whatever length was written for
    // that ship above.
    for (int ship = 0; ship < LOADOUT_SHIP_COUNT; ++ship)
        s.u8_array("loadout_weapons." + std::to_string(ship), loadout_weapons_offset(ship), LOADOUT_WEAPON_LIMIT);
    s.i32("score_total", CS_SCORE_TOTAL);
    s.u8_array("chatter_flags", CS_CHATTER_FLAGS, CHATTER_FLAG_COUNT);
    // Two indices again, the layout and then the slot, both handed to hud_slot_offset.
    for (int layout = 0; layout < HUD_LAYOUT_COUNT; ++layout)
        for (int slot = 0; slot < HUD_SLOT_COUNT; ++slot) {
            const std::string name = "hud_layouts." + std::to_string(layout) + "." + std::to_string(slot);
            s.i16(name + ".type", hud_slot_offset(layout, slot) + HUD_TYPE);
            s.i16(name + ".value", hud_slot_offset(layout, slot) + HUD_VALUE);
        }
    s.i16("hud_layout_index", CS_HUD_LAYOUT_INDEX);
    s.i16("research_pool", CS_RESEARCH_POOL);
    for (int p = 0; p < RD_PROJECT_COUNT; ++p) {
        const std::string name = "research_projects." + std::to_string(p);
        const size_t record = rd_project_offset(p);
        s.text(name + ".name", record + RD_NAME, RD_NAME_SIZE);
        s.u8(name + ".flags", record + RD_FLAGS);
        s.i16_array(name + ".cost", record + RD_COST, RD_COST_TURNS);
        s.i16(name + ".allocation", record + RD_ALLOCATION);
        s.i16(name + ".previous_remaining", record + RD_PREVIOUS_REMAINING);
        s.i16(name + ".remaining", record + RD_REMAINING);
        s.u16(name + ".progress", record + RD_PROGRESS);
        s.i16(name + ".news", record + RD_NEWS);
        s.text(name + ".description", record + RD_DESCRIPTION, RD_DESCRIPTION_SIZE);
    }
    // Compared as one run of hex digits, since no inner fields are named for it here.
    s.raw("sim_result", CS_SIM_RESULT, CS_SIM_RESULT_SIZE);
    s.i16_array("crew_injuries", CS_CREW_INJURIES, CREW_COUNT);
    // This gap and the one behind the news queue are two bytes long, so the decoder has to print
    // four hex digits for either.
    s.raw("unused_after_crew", CS_UNUSED_AFTER_CREW, 2);
    s.u8_array("news_queue", CS_NEWS_QUEUE, NEWS_QUEUE_LIMIT);
    s.raw("unused_after_queue", CS_UNUSED_AFTER_QUEUE, 2);
    s.u8_array("news_archive", CS_NEWS_ARCHIVE, NEWS_ARCHIVE_LIMIT);
    s.i32("news_flags", CS_NEWS_FLAGS);
    s.i32("news_use_count", CS_NEWS_USE_COUNT);
    s.i32("game_id", CS_GAME_ID);
    s.i32("seed", CS_SEED);
    // A marker like the others and not worked out from the block, so the decoder must dump a block
    // whose checksum was never computed.
    s.i32("checksum", CS_CHECKSUM);
    s.raw("unused_tail", CS_UNUSED_TAIL, CS_UNUSED_TAIL_SIZE);
}

// Runs the Python tool through the shell and gives what it printed. The error output is joined to
// the normal output, so a Python traceback ends up in the test's message. When the exit status is
// not 0 the text starts with "failed: ", which callers look for.
std::string run_decoder(const std::string& arguments)
{
    // A folder of its own for this run, so that removing it below takes nothing else along.
    const fs::path out = fs::path(make_temp_dir()) / "decoder.txt";
    const std::string command =
        "/usr/bin/python3 " + source_path("tools/campaign_block.py") + " " + arguments + " > " + out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    // The text is already in memory here. The stream still has the file open, which POSIX systems
    // accept when a file is removed.
    fs::remove_all(out.parent_path());
    return status == 0 ? text.str() : "failed: " + text.str();
}

// campaign_state is global and shared with the other tests of the program. It is reset before a
// test, so that nothing old is in it, and after it, so that the markers don't reach the next one.
class CampaignBlock : public ::testing::Test {
protected:
    void SetUp() override { reset_game_state(); }
    void TearDown() override { reset_game_state(); }

    // Writes the block to a temporary file and gives its path.
    std::string write_block()
    {
        // Remembered for the destructor, because the decoder reads the file after this method has
        // returned. A second call in one test would lose the first folder's name and leave that
        // folder behind.
        folder_ = make_temp_dir();
        const std::string file = folder_ + "/block.bin";
        // The stream is a temporary and closes at the end of this statement, so the bytes are on
        // disk before the decoder is started.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(campaign_state), CAMPAIGN_STATE_SIZE);
        return file;
    }
    ~CampaignBlock() override
    {
        if (!folder_.empty())
            fs::remove_all(folder_);
    }

    std::string folder_;
};

// The dump has one "name value" line for a field. Comparing by name, not by position, lets the
// decoder list its fields in another order than fill_every_field.
TEST_F(CampaignBlock, EveryFieldLiesWhereTheIndependentDecoderReadsIt)
{
    Sentinels sentinels;
    fill_every_field(sentinels);
    const std::string dump = run_decoder("dump " + write_block());
    // rfind with position 0 matches at the start alone, so this asks whether the dump begins with
    // "failed". Stopping here keeps a traceback from being taken apart as fields.
    ASSERT_EQ(dump.rfind("failed", 0), std::string::npos) << dump;

    std::map<std::string, std::string> decoded;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        // The line is cut at the first space, so a value may hold spaces itself but a name may
        // not.
        const size_t space = line.find(' ');
        ASSERT_NE(space, std::string::npos) << line;
        decoded[line.substr(0, space)] = line.substr(space + 1);
    }
    // The loop below goes through the C++ names and would not notice a field that the decoder
    // alone knows; the count does.
    EXPECT_EQ(decoded.size(), sentinels.expected.size()) << "the two layouts name a different number of fields";
    for (const auto& [name, value] : sentinels.expected) {
        const auto found = decoded.find(name);
        if (found == decoded.end())
            ADD_FAILURE() << name << " is not a field of the decoder";
        else
            EXPECT_EQ(found->second, value) << name;
    }
}

// An empty result proves two things: the tool printed nothing on either output, and it ended with
// status 0, since a failure would at least give "failed: ".
TEST_F(CampaignBlock, TheDecoderEncodesTheSameBytesAgain)
{
    Sentinels sentinels;
    fill_every_field(sentinels);
    campaign_state[CS_TITLE + 20] = 0x5A;  // a byte behind the title's NUL survives too
    EXPECT_EQ(run_decoder("roundtrip " + write_block()), "");
}

// The first write starts one byte into a four-byte field, so the access can't rely on alignment.
// -2 is 0xFFFE, stored as FE and then FF, and read back unsigned as 65534.
TEST(CampaignBlockAccess, ValuesAreLittleEndianAtAnyOffset)
{
    reset_game_state();
    campaign_write_i16(CS_SCORE_TOTAL + 1, -2);
    EXPECT_EQ(campaign_state[CS_SCORE_TOTAL + 1], 0xFE);
    EXPECT_EQ(campaign_state[CS_SCORE_TOTAL + 2], 0xFF);
    EXPECT_EQ(campaign_read_u16(CS_SCORE_TOTAL + 1), 0xFFFE);
    // Stored as 04 03 02 01; the first and the last byte are enough to tell the order.
    campaign_write_i32(CS_ALIEN_STATE, 0x01020304);
    EXPECT_EQ(campaign_state[CS_ALIEN_STATE], 0x04);
    EXPECT_EQ(campaign_state[CS_ALIEN_STATE + 3], 0x01);
    reset_game_state();
}

// The name field has eight bytes. With an 'A' in all of them the reader has to give seven and set
// the NUL itself. The writer cuts in the same way: "Mercurial" becomes "Mercuri".
TEST(CampaignBlockAccess, ATextWithoutItsNulIsReadCut)
{
    reset_game_state();
    // Set byte by byte, because campaign_write_text would leave a NUL at the end.
    for (size_t i = 0; i < PL_NAME_SIZE; ++i)
        campaign_state[planet_offset(1) + PL_NAME + i] = 'A';
    char name[PL_NAME_SIZE];
    campaign_read_text(planet_offset(1) + PL_NAME, PL_NAME_SIZE, name);
    EXPECT_STREQ(name, "AAAAAAA");
    campaign_write_text(planet_offset(1) + PL_NAME, PL_NAME_SIZE, "Mercurial");
    campaign_read_text(planet_offset(1) + PL_NAME, PL_NAME_SIZE, name);
    EXPECT_STREQ(name, "Mercuri");
    reset_game_state();
}
}  // namespace
