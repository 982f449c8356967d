/*
 * Runs the briefing screen's functions against a real screen buffer and checks the texts,
 * pictures, sounds, clock pauses and map loads that result. A test writes a mission into the
 * campaign state, gives its record to the loading state, and then goes through enter, frame and
 * leave. Enter and leave are a pair, because leave undoes the clock pause and drops the surfaces
 * and sounds that enter took. Results are read from logs such as drawn_lines(), map_log() and the
 * audio record, which tests clear just before the step they judge. The loading form of the page is
 * reached through loading_begin, while the in-flight form follows from setting only the record or
 * from entering again after a leave.
 */
#include "sim/screens/briefing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/sound/sstage.h"
#include "game/arcade/optionset.h"
#include "game/game_folders.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "kit/simkit.h"
#include "platform/audio/qmix_record.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simclasslink.h"
#include "sim/screens/overlay.h"
#include "sim/text/simfont.h"
#include "sim/text/simtext.h"
#include "text/text_recorder.h"
#include "kit/colours.h"
#include "kit/mission_slot.h"

namespace {
namespace fs = std::filesystem;

constexpr int16_t briefing_convoy = 3, recon = 10, research_recon = 11;
// A location that is not a mine. Small locations such as 5 to 8 are mine indexes, through which a
// moon's picture is chosen, so tests that want no moon use this one.
constexpr int16_t briefing_space = 99;

// The briefing on a 320 by 200 screen: its texts are drawn in the vector font through the recorder, onto
// the screen over the presented page, at their places on the page scaled to the screen.
class Briefing : public SimTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the screen, texts and font are set on top of it. The
        // texts must be loaded before a test body runs, because expectations are built straight
        // from sim_text.
        SimTest::SetUp();
        ASSERT_TRUE(reopen_screen(320, 200));
        simtext_load();
        // A cell 5 wide and 7 high with a gap of 1, which gives the advance of 6 and the height of
        // 8 that the wrapping numbers below rest on.
        vfont3d_init(5, 7, 1);
        record_hud_context();
    }
    // Fills the one mission slot and returns a pointer into campaign_state, not a copy. A later
    // call rewrites the same slot, so a record obtained earlier then shows the newer mission. The
    // sponsor is written after set_mission so that it stands whatever set_mission stores.
    const uint8_t* record_of(int16_t type, int16_t location, int16_t sponsor = SIDE_UPN) const
    {
        set_mission(slot, type, location);
        campaign_write_i16(mission_slot_record(slot) + MR_SPONSOR, sponsor);
        return campaign_state + mission_slot_record(slot);
    }
    // Copies the sample's loading sounds into the Data root's "wavs".
    void copy_sample_sounds() const
    {
        fs::create_directories(temp / "data" / "wavs");
        fs::copy(fs::path(DROV_SOURCE_DIR) / "data/game/data/wavs", temp / "data" / "wavs",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    // The lines of a text placed at (x, y) on the page, as the screen shows them.
    static std::vector<DrawnLine> page_lines_of(const std::string& text, int32_t x, int32_t y, const uint8_t* colour)
    {
        return lines_of(text, overlay_screen_place(x, 320, OVERLAY_WIDTH), overlay_screen_place(y, 200, OVERLAY_HEIGHT),
                        colour);
    }
    // Links a mine to a moon and names that moon. The field is zeroed first because memcpy copies
    // no terminator: without that, "Io" over "Callisto" would leave "Iollisto". The name must be
    // shorter than MN_NAME_SIZE for a zero to follow it.
    static void set_moon(int mine, int moon, const char* name)
    {
        campaign_write_i16(mine_offset(mine) + MI_MOON, static_cast<int16_t>(moon));
        std::memset(campaign_state + moon_offset(moon) + MN_NAME, 0, MN_NAME_SIZE);
        std::memcpy(campaign_state + moon_offset(moon) + MN_NAME, name, std::strlen(name));
    }
};

TEST_F(Briefing, FontKindFollowsTheScreenHeight)
{
    // The pair 400x300 and 400x301 pins the limit: a height of 300 still takes the vector font and
    // 301 takes the small one. The screen is reopened for each row, and the kind is read after
    // entering.
    const struct {
        uint32_t width, height;
        int32_t kind;
    } cases[] = {{640, 400, SIMFONT_SMALL},
                 {320, 240, SIMFONT_VECTOR_B},
                 {400, 300, SIMFONT_VECTOR_B},
                 {400, 301, SIMFONT_SMALL},
                 {64, 48, SIMFONT_VECTOR_B}};
    for (const auto& c : cases) {
        ASSERT_TRUE(reopen_screen(c.width, c.height));
        loading_state.record = record_of(briefing_convoy, briefing_space);
        briefing_screen_enter();
        EXPECT_EQ(briefing_font_kind, c.kind) << c.width << "x" << c.height;
        briefing_screen_leave();
    }
}

TEST_F(Briefing, PicturesByRecord)
{
    set_moon(5, 12, "Callisto");
    set_moon(6, 13, "Io");
    set_moon(7, 14, "Amalthea");
    // Moon pictures are "m", at most seven letters of the name, and ".sur", so "Callisto" gives
    // "mCallist.sur" while "Io" stays whole. With the arrival on turn 2, the recon rows lie 1, 2,
    // 9 and 10 turns after it, and the picture changes between 1 and 2 and again between 9 and 10.
    // The research rows lie 5, 6 and 16 turns after it. An empty sponsor picture means that none
    // is shown for that side.
    const struct {
        int16_t type, location, sponsor;
        int16_t turn, arrival;
        const char* sponsor_picture;
        const char* location_picture;
        bool informat;
    } cases[] = {
        {briefing_convoy, 5, SIDE_UPN, 1, 1, "soe.sur", "mCallist.sur", true},
        {briefing_convoy, 6, SIDE_MERCURY, 1, 1, "mercury.sur", "mIo.sur", true},
        {1, 7, SIDE_VENUS, 1, 1, "venus.sur", "mAmalthe.sur", true},
        {briefing_convoy, briefing_space, SIDE_EARTH, 1, 1, "earth.sur", "convoy.sur", false},
        {4, 105, SIDE_MARS, 1, 1, "mars.sur", "convoy.sur", false},
        {6, briefing_space, SIDE_PIRATES, 1, 1, "", "prt_base.sur", false},
        {recon, briefing_space, SIDE_ALIENS, 3, 2, "", "Humper.sur", false},
        {recon, briefing_space, SIDE_UPN, 4, 2, "soe.sur", "Glowball.sur", false},
        {recon, briefing_space, SIDE_UPN, 11, 2, "soe.sur", "Glowball.sur", false},
        {recon, briefing_space, SIDE_UPN, 12, 2, "soe.sur", "Thundere.sur", false},
        {research_recon, briefing_space, SIDE_UPN, 7, 2, "soe.sur", "Slugger.sur", false},
        {research_recon, briefing_space, SIDE_UPN, 8, 2, "soe.sur", "Thundere.sur", false},
        {research_recon, briefing_space, SIDE_UPN, 18, 2, "soe.sur", "Crystal.sur", false},
        {12, 98, SIDE_UPN, 1, 1, "soe.sur", "mother.sur", false},
        {2, 98, SIDE_UPN, 1, 1, "soe.sur", "space.sur", false},
        {9, 157, 55, 1, 1, "", "space.sur", false},
    };
    for (const auto& c : cases) {
        campaign_write_i16(CS_CAMPAIGN_TURN, c.turn);
        campaign_write_i16(CS_ALIEN_ARRIVAL_TURN, c.arrival);
        const uint8_t* const record = record_of(c.type, c.location, c.sponsor);
        bool informat = false;
        EXPECT_EQ(briefing_sponsor_picture(record), c.sponsor_picture) << c.type << " " << c.location;
        EXPECT_EQ(briefing_location_picture(record, &informat), c.location_picture) << c.type << " " << c.location;
        EXPECT_EQ(informat, c.informat) << c.location;
    }
    // A mine whose moon is not in the table has no picture.
    campaign_write_i16(mine_offset(8) + MI_MOON, -1);
    // The flag and the name are separate answers: a mine location sets the flag even when no
    // picture name can be made, so a caller must also test for the empty name.
    bool informat = false;
    EXPECT_EQ(briefing_location_picture(record_of(briefing_convoy, 8), &informat), "");
    EXPECT_TRUE(informat);
}

TEST_F(Briefing, BodyWrapsInPiecesOfEighteenAtMost)
{
    // The vector font: a piece of n characters (with its space) is 6 n - 1 pixels wide and 8 high, on the page
    // (twice as wide and 2.4 times as high as the 320 by 200 screen, rounded up) 12 n - 2 wide and 20 high.
    using P = BriefingPiece;
    const auto pieces = [](const char* body) { return briefing_body_pieces(body, SIMFONT_VECTOR_B); };
    // Compares field by field, with the sizes checked first so that b[i] stays in range. Text, x
    // and y must all agree, so a trailing space that is lost or a shift of one pixel fails.
    const auto same = [](const std::vector<P>& a, const std::vector<P>& b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].text != b[i].text || a[i].x != b[i].x || a[i].y != b[i].y)
                return false;
        return true;
    };
    // Twenty-five letters are split after the eighteenth, and each part carries its own space. The
    // first part is 19 characters, so 12 * 19 - 2 = 226 wide, which is where the second begins on
    // the same line.
    EXPECT_TRUE(
        same(pieces("ABCDEFGHIJKLMNOPQRSTUVWXY"), {P{"ABCDEFGHIJKLMNOPQR ", 175, 223}, P{"STUVWXY ", 175 + 226, 223}}));
    // "AB " is 3 characters, so 12 * 3 - 2 = 34 wide, and "CD " starts at 175 + 34 = 209.
    EXPECT_TRUE(same(pieces("AB CD"), {P{"AB ", 175, 223}, P{"CD ", 209, 223}})) << "words one space apart";
    EXPECT_TRUE(same(pieces("  AB   CD "), {P{"AB ", 175, 223}, P{"CD ", 209, 223}})) << "runs of spaces are one";
    // A newline moves down 30, one and a half times the height of 20, and returns to the margin:
    // 223 + 30 = 253. Two newlines add up to 283, and a leading one also counts.
    EXPECT_TRUE(same(pieces("AB\nCD"), {P{"AB ", 175, 223}, P{"CD ", 175, 253}})) << "a newline: one and a half";
    EXPECT_TRUE(same(pieces("A\n\nB"), {P{"A ", 175, 223}, P{"B ", 175, 283}}));
    EXPECT_TRUE(same(pieces("\nA"), {P{"A ", 175, 253}}));
    EXPECT_TRUE(same(pieces(""), {}));
    EXPECT_TRUE(briefing_body_pieces(nullptr, SIMFONT_VECTOR_B).empty());
    // Ten seven-letter words.
    std::string words;
    for (int i = 0; i < 10; ++i)
        words += (i ? " " : "") + std::string(7, static_cast<char>('A' + i));
    const std::vector<P> wrapped = pieces(words.c_str());
    // This has to be an assert, since the checks below index up to wrapped[8].
    ASSERT_EQ(wrapped.size(), 10u);
    // Every piece is its word and one space: 47 pixels wide, 94 on the page.
    EXPECT_EQ(wrapped[3].x, 175 + 3 * 94);
    EXPECT_EQ(wrapped[3].y, 223);
    // The fourth word ends at 175 + 4 * 94 = 551, and a fifth would reach 645. So four words fit
    // on a line, and the fifth and ninth start new ones, each 20 lower. Wrapping adds one line
    // height, not the one and a half of a newline.
    EXPECT_EQ(wrapped[4].x, 175) << "a piece that would pass x 630 starts the next line, at the margin";
    EXPECT_EQ(wrapped[4].y, 243);
    EXPECT_EQ(wrapped[4].text, "EEEEEEE ");
    EXPECT_EQ(wrapped[8].x, 175);
    EXPECT_EQ(wrapped[8].y, 263);
}

TEST_F(Briefing, LoadingScreenShowsItsStatusThenTheFinishedLines)
{
    const uint8_t* const record = record_of(briefing_convoy, briefing_space);
    loading_begin(record);
    loading_brief_strings(record);
    ASSERT_NE(loading_state.title, nullptr);
    ASSERT_NE(loading_state.body, nullptr);
    // Cleared so that the log holds only what entering does.
    map_log().clear();
    briefing_screen_enter();
    EXPECT_EQ(map_log(), std::vector<std::string>{"load briefing.iom"}) << "no map of the flight to unload yet";
    EXPECT_NE(overlay_work_surface, nullptr);
    EXPECT_NE(loading_state.status_strip, nullptr);
    // The title at its place on the page.
    EXPECT_TRUE(contains_run(drawn_lines(), page_lines_of(loading_state.title, 300, 196, white)));

    drawn_lines().clear();
    loading_status(102);
    EXPECT_STREQ(loading_state.status, sim_text[102]);
    EXPECT_TRUE(contains_run(drawn_lines(), page_lines_of(sim_text[102], 40, 115, white)));
    EXPECT_TRUE(contains_run(drawn_lines(), page_lines_of(loading_state.title, 300, 196, white)))
        << "the page's texts are drawn again over every present";
    loading_progress(35);
    EXPECT_EQ(loading_state.progress, 35);

    // Cleared first, so that an empty list proves loading_finished itself draws nothing and only
    // changes what the next frame draws.
    drawn_lines().clear();
    loading_finished();
    EXPECT_TRUE(drawn_lines().empty()) << "drawn over the next present";
    // In the status strip, whose corner is at (32, 110) on the page.
    std::vector<DrawnLine> finished = page_lines_of(sim_text[56], 37, 115, cyan);
    const std::vector<DrawnLine> second = page_lines_of(sim_text[57], 37, 135, cyan);
    finished.insert(finished.end(), second.begin(), second.end());
    briefing_screen_frame(record);
    EXPECT_TRUE(contains_run(drawn_lines(), finished));
    EXPECT_FALSE(contains_run(drawn_lines(), page_lines_of(sim_text[102], 40, 115, white)))
        << "the status line is no longer drawn";

    map_log().clear();
    // Leaving swaps the maps back in this order, unloading the briefing's before loading the
    // flight's. It also ends the loading mode, so the next enter shows the flight page.
    briefing_screen_leave();
    EXPECT_EQ(map_log(), (std::vector<std::string>{"unload briefing.iom", "load sim.iom"}));
    EXPECT_EQ(overlay_work_surface, nullptr);
    EXPECT_EQ(loading_state.status_strip, nullptr);
    EXPECT_EQ(loading_state.loading_mode, 0);
    loading_free_strings();
    EXPECT_EQ(loading_state.title, nullptr);
}

TEST_F(Briefing, ScreenTextsAreMeasuredAgainInTheScreensOwnCell)
{
    // The loading page is built before the mission start sets the vector font's cell for the screen:
    // its body is wrapped again in the new cell, and the finished lines kept.
    const uint8_t* const record = record_of(briefing_convoy, briefing_space);
    loading_begin(record);
    loading_brief_strings(record);
    briefing_screen_enter();
    loading_finished();
    // The cell shrinks after the page was built, so positions kept from the old cell would no
    // longer match. The expected pieces are therefore measured after this call, not before it.
    vfont3d_init(4, 5, 1);
    drawn_lines().clear();
    briefing_screen_frame(record);
    const std::vector<BriefingPiece> pieces = briefing_body_pieces(loading_state.body, SIMFONT_VECTOR_B);
    // The first piece starts at the margin in either cell and proves nothing about the new
    // measure. Only a second piece has a place that depends on the cell.
    ASSERT_GE(pieces.size(), 2u);
    for (const BriefingPiece& piece : pieces)
        EXPECT_TRUE(contains_run(drawn_lines(), page_lines_of(piece.text, piece.x, piece.y, white))) << piece.text;
    EXPECT_TRUE(contains_run(drawn_lines(), page_lines_of(sim_text[56], 37, 115, cyan)));
    briefing_screen_leave();
}

TEST_F(Briefing, LongStatusLinesAreCut)
{
    // Replaces the text file with 176 quoted lines whose index is their number, 104 being the long
    // one. The file must be closed before it is read, and the texts reset, because SetUp has
    // already loaded others.
    std::ofstream out(temp / "data" / "language" / "english" / "simtext.txt", std::ios::trunc);
    for (int i = 0; i < 176; ++i)
        out << '"' << (i == 104 ? std::string(149, 'W') : "line " + std::to_string(i)) << "\"\n";
    out.close();
    simtext_reset();
    simtext_load();
    loading_begin(record_of(briefing_convoy, briefing_space));
    briefing_screen_enter();
    loading_status(104);
    EXPECT_EQ(std::string(loading_state.status), std::string(51, 'W'));
    // An index beyond the 176 loaded lines gives an empty status, not the previous line left
    // standing.
    loading_status(500);
    EXPECT_STREQ(loading_state.status, "");
    briefing_screen_leave();
}

TEST_F(Briefing, LeavingResumesTheClockHoweverOftenItWasPaused)
{
    // The later checks compare absolute depths, so the test is only meaningful from zero.
    ASSERT_EQ(clock_pause_depth, 0u);
    loading_begin(record_of(briefing_convoy, briefing_space));
    briefing_screen_enter();
    EXPECT_EQ(clock_pause_depth, 1u);
    // With the pause made by entering, the depth is now 3. Leaving has to bring it to 0 rather
    // than take off one, or the flight would start with the clock still stopped.
    pause_frame_clock(1);
    pause_frame_clock(1);
    briefing_screen_leave();
    EXPECT_EQ(clock_pause_depth, 0u);
    // An in-flight visit pauses and resumes once more.
    map_log().clear();
    briefing_screen_enter();
    EXPECT_EQ(clock_pause_depth, 1u);
    EXPECT_EQ(map_log(), (std::vector<std::string>{"unload sim.iom", "load briefing.iom"}));
    briefing_screen_leave();
    EXPECT_EQ(clock_pause_depth, 0u);
}

TEST_F(Briefing, FlightPageShowsTheMissionState)
{
    // Static so that the lambda can read it without a capture and so that it outlives this test,
    // as the link is global and keeps the function.
    static int32_t status = 0;
    sim_class_link.mission_status = [](int32_t) { return status; };
    // The place in texts picks the row, so the convoy's empty third entry holds row 130 and puts
    // the line after it at 150. Status 3 gives the green line, 0 the red one, and 2 the cyan
    // heading with details that depend on the mission type. The recon lines end in a space because
    // nothing follows it for these records.
    const struct {
        int16_t type;
        int32_t status;
        std::vector<std::pair<std::string, const uint8_t*>> texts;  // each line at y 80, 110, 130, 150
    } cases[] = {
        {briefing_convoy, 3, {{sim_text[10], green}}},
        {briefing_convoy, 0, {{sim_text[11], red}}},
        {briefing_convoy,
         2,
         {{sim_text[59], cyan}, {sim_text[60], white}, {"", white}, {std::string(sim_text[71]) + " 0", white}}},
        {1, 2, {{sim_text[59], cyan}, {sim_text[63], white}}},
        {9, 2, {{sim_text[59], cyan}, {sim_text[64], white}}},
        {recon, 2, {{sim_text[59], cyan}, {std::string(sim_text[66]) + " ", white}}},
        {research_recon, 2, {{sim_text[59], cyan}, {std::string(sim_text[67]) + " ", white}}},
    };
    const int32_t rows[] = {80, 110, 130, 150};
    for (const auto& c : cases) {
        status = c.status;
        loading_state.record = record_of(c.type, briefing_space);
        drawn_lines().clear();
        briefing_screen_enter();
        std::vector<DrawnLine> expected;
        for (size_t i = 0; i < c.texts.size(); ++i) {
            const std::vector<DrawnLine> part = page_lines_of(c.texts[i].first, 40, rows[i], c.texts[i].second);
            expected.insert(expected.end(), part.begin(), part.end());
        }
        EXPECT_TRUE(contains_run(drawn_lines(), expected)) << c.type << " " << c.status;
        if (c.status != 2) {
            EXPECT_FALSE(contains_run(drawn_lines(), page_lines_of(sim_text[59], 40, 80, cyan)));
        }
        briefing_screen_leave();
    }
}

TEST_F(Briefing, AMissingLocationPictureByTypeStops)
{
    // Type 2 at location 98 takes its picture by type, here "space.sur", so removing that file
    // makes entering stop. The stop text is compared whole, including its number.
    fs::remove(temp / "data" / "graphics" / "space.sur");
    loading_state.record = record_of(2, 98);
    EXPECT_EQ(expect_game_stop([] { briefing_screen_enter(); }), "briefing.cpp 843");
    // The stop cut the enter short and no leave follows it, so the pause depth is put back by hand
    // for the visit below.
    clock_pause_depth = 0;
    // A mine picture that is missing is left out.
    set_moon(5, 12, "Nowhere");
    loading_state.record = record_of(briefing_convoy, 5);
    briefing_screen_enter();
    briefing_screen_leave();
}

namespace {
std::vector<std::string> blits;
// Stands in for the driver's stretching blit and draws nothing. It notes elements 2 and 3 of both
// rectangles, the width and height, as in "640x480 to 800x600".
void briefing_record_blit(sSurface*, int32_t, const int32_t* from, sSurface*, int32_t, const int32_t* to)
{
    blits.push_back(std::to_string(from[2]) + "x" + std::to_string(from[3]) + " to " + std::to_string(to[2]) + "x" +
                    std::to_string(to[3]));
}
}  // namespace

TEST_F(Briefing, WorkSurfaceIsStretchedUnlessTheScreenIs640By480)
{
    const struct {
        uint32_t width, height;
        bool stretched;
    } cases[] = {{640, 480, false}, {800, 600, true}, {640, 400, true}, {64, 48, true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(reopen_screen(c.width, c.height));
        // Set again for each case, after the screen is reopened, so that the recorder is in the
        // slot whatever opening a screen puts there.
        driver_slots.drv_blit_c = briefing_record_blit;
        blits.clear();
        loading_state.record = record_of(briefing_convoy, briefing_space);
        briefing_screen_enter();
        // Dropping the blits made while entering leaves those of a single frame. The comparison is
        // with the whole list, so a stretched screen must give exactly one blit, from the full
        // page to the full screen.
        blits.clear();
        briefing_screen_frame(loading_state.record);
        if (c.stretched)
            EXPECT_EQ(blits, std::vector<std::string>{"640x480 to " + std::to_string(c.width) + "x" +
                                                      std::to_string(c.height)});
        else
            EXPECT_TRUE(blits.empty());
        briefing_screen_leave();
    }
}

TEST_F(Briefing, LoadingSoundsAndTheHum)
{
    copy_sample_sounds();
    loading_begin(record_of(briefing_convoy, briefing_space));
    briefing_screen_enter();
    for (const int32_t sound : loading_state.sounds)
        EXPECT_NE(sound, 0);
    ASSERT_NE(overlay_hum_sample, 0);
    // Copied now because the instance is looked up again after leaving, when the loading state
    // need no longer hold it.
    const int32_t hum = loading_state.hum_instance;
    ASSERT_NE(hum, 0);
    EXPECT_EQ(sstage_inst_record(hum)->loops, -1);
    EXPECT_EQ(sstage_inst_record(hum)->flags & SOUND_NON_POSITIONAL, SOUND_NON_POSITIONAL)
        << "no ship exists yet: heard at the listener";
    qmix_record_clear_log();
    loading_progress(10);
    int plays = 0;
    for (const std::string& line : qmix_record_log())
        plays += line.rfind("Play", 0) == 0;
    EXPECT_EQ(plays, 2) << "the blip and one of the seven";
    briefing_screen_leave();
    EXPECT_EQ(sstage_inst_exists(hum), 0);
    for (const int32_t sound : loading_state.sounds)
        EXPECT_EQ(sound, 0);
    // The hum's sample is opened once and kept for every overlay, however many visits.
    const int32_t hum_sample = overlay_hum_sample;
    // Repeated visits would show a handle opened anew each time. The same number must remain, and
    // its record must still exist, so leaving ends the hum's instance but not its sample.
    for (int i = 0; i < 10; ++i) {
        briefing_screen_enter();
        briefing_screen_leave();
    }
    EXPECT_EQ(overlay_hum_sample, hum_sample);
    EXPECT_NE(sstage_handle_record(hum_sample), nullptr);
}
}  // namespace
