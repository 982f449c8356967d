// The whole game played headless from one input script: from the title through a new campaign, three
// turns with a mission flown in each (one in space, one on a moon's surface, one against the aliens),
// the debriefs, a save and a load through the save and load screens, and out through the exit pop-up.
// Grabs at fixed points show each screen on the way, the saved campaigns show what each turn flew, and
// the same script run twice gives the same grabs and files, bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game_road.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
#ifdef DROV_GAME_PROGRAM
using namespace game_road;

// The screens the grabs are taken on.
enum class Shown { start, hub, cheats, offers, flight, debrief, politics, save, load, quit_popup };

const char* shown_name(Shown shown)
{
    constexpr const char* names[] = {"start",   "hub",      "cheats", "offers", "flight",
                                     "debrief", "politics", "save",   "load",   "quit pop-up"};
    return names[static_cast<int>(shown)];
}

// The frames the pilot flies before the grab and the ejection.
constexpr int flown_frames = 300;

// The play-through's input, with the grabs it takes in order (the GUI's and the flight's grabs share one
// counter: "gui%05d.pcx" on the screens, "grab%04d.pcx" in flight).
struct Road {
    Script script;
    std::vector<Shown> grabs;
    std::vector<size_t> flight_grabs;  // the grab of each turn's flight
    int saved_frame = 0;               // the frame after turn 2's save

    void grab(int at, Shown shown)
    {
        script.key(at, "F12");
        grabs.push_back(shown);
    }
    std::string grab_file(size_t n) const
    {
        char name[32];
        std::snprintf(name, sizeof name, grabs[n] == Shown::flight ? "grab%04zu.pcx" : "gui%05zu.pcx", n);
        return name;
    }

    // From the hub at frame f, with a mission chosen: the launch, the loading screen left with Space, a
    // while of flight (grabbed), the ejection; the debrief and the political debrief (both grabbed) lead
    // to the next turn's hub. Answers the frame the hub is back.
    int fly(int f)
    {
        script.click(f, hub_launch_x, hub_launch_y);
        script.key(f + 40, "Space");
        const int g = f + 40 + flown_frames;
        flight_grabs.push_back(grabs.size());
        grab(g, Shown::flight);
        eject(script, g + 8);
        grab(g + 150, Shown::debrief);
        script.click(g + 160, debrief_continue_x, debrief_continue_y);
        grab(g + 200, Shown::politics);
        script.click(g + 210, politics_skip_x, politics_skip_y);
        script.click(g + 230, politics_continue_x, politics_continue_y);
        return g + 260;
    }
    // The save screen from the hub: the slot saves and leads back to the hub, whose pop-up says the
    // save was made (grabbed with the save screen) until its "OK".
    int save(int f, int slot, bool grabbed)
    {
        script.click(f, hub_save_x, hub_save_y);
        if (grabbed)
            grab(f + 20, Shown::save);
        script.click(f + 30, save_slot_x, save_slot_y + slot_step_y * slot);
        script.click(f + 50, save_result_ok_x, save_result_ok_y);
        return f + 80;
    }
};

// A situation icon: its row and its place in the row.
struct Icon {
    int row = belt_row;
    int n = 0;
};

// From the hub at frame f: the offers, the icon, "accept" (which leads back to the hub).
int choose_icon(Script& s, int f, Icon icon) { return game_road::choose_icon(s, f, icon.row, icon.n); }

// The start screen; a new campaign's hub; the cheat screen, where "aliens now" brings the aliens in from
// this turn, so that next turn's offers hold their attacks; the offers. Turn 1 flies the last offer of
// the asteroid belt (space). Turn 2 is saved in slot 1 and flies the surface mission given (a moon's
// icon). Turn 3 is saved in slot 2; the alien mission given is chosen (the hub then shows the launch
// button) and slot 2 loaded again, which takes the choice back; then the alien mission is chosen again
// and flown. The hub's "quit game" opens the exit pop-up, whose "quit" ends the program; a grab asked
// for later must never be written. The icons of turns 2 and 3 are found on the campaign saved in slot 1
// (saved_frame): see first_icon.
Road play_road(Icon surface, Icon alien)
{
    Road r;
    Script& s = r.script;
    r.grab(140, Shown::start);
    s.click(150, new_campaign_x, new_campaign_y);
    int f = 200;
    r.grab(f, Shown::hub);
    s.click(f + 10, hub_cheats_x, hub_cheats_y);
    r.grab(f + 30, Shown::cheats);
    s.click(f + 40, aliens_now_x, aliens_now_y);
    s.click(f + 60, back_x, back_y);
    f += 90;
    s.click(f, hub_offers_x, hub_offers_y);
    r.grab(f + 20, Shown::offers);
    s.click(f + 30, back_x, back_y);
    f = choose_last_offer_in_rows(s, f + 60, {belt_row});
    f = r.fly(f);

    r.grab(f, Shown::hub);
    f = r.save(f + 10, 0, true);
    r.saved_frame = f;
    f = r.fly(choose_icon(s, f, surface));

    f = r.save(f, 1, false);
    f = choose_icon(s, f, alien);
    r.grab(f, Shown::hub);
    s.click(f + 10, hub_load_x, hub_load_y);
    r.grab(f + 30, Shown::load);
    s.click(f + 40, load_slot_x, load_slot_y + slot_step_y);
    r.grab(f + 70, Shown::hub);
    f = r.fly(choose_icon(s, f + 80, alien));

    s.click(f, hub_quit_x, hub_quit_y);
    r.grab(f + 20, Shown::quit_popup);
    s.click(f + 30, popup_quit_x, popup_quit_y);
    s.key(f + 500, "F12");
    s.frame = f + 1000;
    return r;
}

// ---- the grabs

constexpr int screen_width = 640, screen_height = 480;
// The strategy screens' heading bar, and the box the exit pop-up covers.
constexpr int heading_height = 48;
constexpr int popup_left = 160, popup_top = 160, popup_right = 480, popup_bottom = 320;
// The heading bar's amber capitals (red well above green: the HUD's yellow target boxes are not amber).
bool amber(const uint8_t* p) { return p[0] > 200 && p[1] > 150 && p[1] < 230 && p[2] < 150 && p[0] >= p[1] + 16; }
// Ground is lit, even where shaded; space is dark but for stars and dust.
bool lit(const uint8_t* p) { return p[0] > 32 || p[1] > 32 || p[2] > 32; }
// The HUD's green gauges and texts.
bool hud_green(const uint8_t* p) { return p[1] > 150 && p[0] < 120 && p[2] < 120; }

const uint8_t* pixel(const Picture& p, int x, int y) { return &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3]; }

// The share (0 to 1) of a picture's pixels in a box that pass the test.
template <typename Test>
double share(const Picture& p, int left, int top, int right, int bottom, Test test)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += test(pixel(p, x, y)) ? 1 : 0;
    return static_cast<double>(count) / ((right - left) * (bottom - top));
}

// How many colours a picture has, and the share of its commonest: a blank grab has (nearly) one.
struct Colours {
    size_t count = 0;
    double commonest = 0;
};

Colours colours_of(const Picture& p)
{
    std::map<uint32_t, int> counts;
    for (size_t i = 0; i < p.rgb.size(); i += 3)
        ++counts[static_cast<uint32_t>(p.rgb[i]) << 16 | static_cast<uint32_t>(p.rgb[i + 1]) << 8 | p.rgb[i + 2]];
    int most = 0;
    for (const auto& [colour, count] : counts)
        most = count > most ? count : most;
    return {counts.size(), static_cast<double>(most) / (p.width * p.height)};
}

// The share of lit pixels in a band below the horizon of a level flight and above the HUD's gauges: the
// ground of a surface mission fills it, space leaves it dark.
double ground_below(const Picture& p) { return share(p, 0, 320, p.width, 370, lit); }
// The share of the HUD's green along the bottom of a flight's view, where its gauges stand.
double hud_below(const Picture& p) { return share(p, 0, 370, p.width, p.height, hud_green); }

// What tells the screens apart: the heading bar, byte for byte; the exit pop-up, which leaves the
// screen below it as it was, by its box.
std::vector<uint8_t> pixels_in(const Picture& p, int left, int top, int right, int bottom)
{
    std::vector<uint8_t> out;
    for (int y = top; y < bottom; ++y)
        out.insert(out.end(), pixel(p, left, y), pixel(p, right, y));
    return out;
}
std::vector<uint8_t> heading_bar(const Picture& p) { return pixels_in(p, 0, 0, p.width, heading_height); }
std::vector<uint8_t> popup_box(const Picture& p)
{
    return pixels_in(p, popup_left, popup_top, popup_right, popup_bottom);
}

// ---- the saved campaigns

int16_t read_i16(const std::string& bytes, size_t at)
{
    return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}
int32_t read_i32(const std::string& bytes, size_t at)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(read_i16(bytes, at))) |
                                static_cast<uint32_t>(static_cast<uint16_t>(read_i16(bytes, at + 2))) << 16);
}

// The mission a turn flew, read from the campaign saved at the start of the next turn: last turn's offer
// whose result the flight wrote (the others are still offered), and the flight's result.
struct Flown {
    int turn = 0;    // of the saved campaign
    int offers = 0;  // last turn's records whose result a flight wrote
    int16_t type = 0, attacker = 0, defender = 0, location = 0;
    int32_t flight_ms = 0;
    uint16_t friendly_team = 0, opposing_team = 0;
};

constexpr size_t sr_friendly_team = 4, sr_opposing_team = 6;
constexpr uint16_t alien_team = 2;

Flown flown_in(const std::string& saved)
{
    Flown flown;
    if (saved.size() != CAMPAIGN_STATE_SIZE)
        return flown;
    flown.turn = read_i16(saved, CS_CAMPAIGN_TURN);
    for (int i = 0; i < OFFER_LIST_LENGTH; ++i) {
        const size_t record = mission_record_offset(CS_LAST_OFFERS, i);
        if (read_i16(saved, record + MR_TYPE) == 0 || read_i32(saved, record + MR_RESULT) == RESULT_OFFERED)
            continue;
        ++flown.offers;
        flown.type = read_i16(saved, record + MR_TYPE);
        flown.attacker = read_i16(saved, record + MR_ATTACKER);
        flown.defender = read_i16(saved, record + MR_DEFENDER);
        flown.location = read_i16(saved, record + MR_LOCATION);
    }
    flown.flight_ms = read_i32(saved, CS_SIM_RESULT);
    flown.friendly_team = static_cast<uint16_t>(read_i16(saved, CS_SIM_RESULT + sr_friendly_team));
    flown.opposing_team = static_cast<uint16_t>(read_i16(saved, CS_SIM_RESULT + sr_opposing_team));
    return flown;
}

bool in_space(const Flown& f) { return f.location == LOCATION_ASTEROID_BELT || f.location == LOCATION_DEEP_SPACE; }
bool on_a_moon(const Flown& f) { return f.location >= 0 && f.location < MINE_COUNT; }
bool aliens_take_part(const Flown& f) { return f.attacker == SIDE_ALIENS || f.defender == SIDE_ALIENS; }
bool against_aliens(const Flown& f)
{
    return aliens_take_part(f) && (f.opposing_team == alien_team || f.friendly_team == alien_team);
}

// The row of a situation icon for an offer: the belt for convoys and the pirate base, the row of the outer
// planet whose moon holds the mine for mine missions, deep space for recons and the final encounter; -1
// for none.
int icon_row(const std::string& saved, int type, int location)
{
    switch (type) {
    case MISSION_ATTACK_CONVOY:
    case MISSION_DEFEND_CONVOY:
    case MISSION_ATTACK_PIRATE_BASE: return belt_row;
    case MISSION_RECON:
    case MISSION_R_AND_D_RECON:
    case MISSION_FINAL_ENCOUNTER: return deep_space_row;
    case MISSION_DEFEND_MINE:
    case MISSION_CAPTURE_MINE:
    case MISSION_ATTACK_INFESTATION: break;
    default: return -1;
    }
    if (location < 0 || location >= MINE_COUNT)
        return -1;
    const int moon = read_i16(saved, mine_offset(location) + MI_MOON);
    const int outer = moon >= 0 && moon < MOON_COUNT ? read_i16(saved, moon_offset(moon) + MN_OUTER_PLANET) : -1;
    return outer >= 0 && first_moon_row + outer <= last_moon_row ? first_moon_row + outer : -1;
}

// The icon the situation screen gives the first offer of a list of a saved campaign that passes the
// test: each row's icons go to the offers of that row in list order. False when none passes.
template <typename Test>
bool first_icon(const std::string& saved, size_t list, Test passes, Icon* icon)
{
    int used[icon_rows] = {};
    for (int i = 0; i < OFFER_LIST_LENGTH && saved.size() == CAMPAIGN_STATE_SIZE; ++i) {
        const size_t record = mission_record_offset(list, i);
        const int type = read_i16(saved, record + MR_TYPE);
        if (type == 0)
            break;
        const int row = icon_row(saved, type, read_i16(saved, record + MR_LOCATION));
        if (row < 0 || used[row] == icons_per_row)
            continue;
        Flown offer;
        offer.type = static_cast<int16_t>(type);
        offer.attacker = read_i16(saved, record + MR_ATTACKER);
        offer.defender = read_i16(saved, record + MR_DEFENDER);
        offer.location = read_i16(saved, record + MR_LOCATION);
        if (passes(offer)) {
            *icon = Icon{row, used[row]};
            return true;
        }
        ++used[row];
    }
    return false;
}

std::string describe(const Flown& f)
{
    return "turn " + std::to_string(f.turn) + ", " + std::to_string(f.offers) + " flown: type " +
           std::to_string(f.type) + " attacker " + std::to_string(f.attacker) + " defender " +
           std::to_string(f.defender) + " at " + std::to_string(f.location) + ", teams " +
           std::to_string(f.friendly_team) + " against " + std::to_string(f.opposing_team) + ", " +
           std::to_string(f.flight_ms) + " ms";
}

// The files a run leaves that must come out the same every time: the grabs and the saved campaigns.
std::vector<fs::path> run_files(const Road& road)
{
    std::vector<fs::path> files;
    for (size_t n = 0; n < road.grabs.size(); ++n)
        files.push_back(fs::path("save") / "screens" / road.grab_file(n));
    for (const char* saved : {"Drov000.sav", "Drov001.sav", "autosave.sav"})
        files.push_back(fs::path("save") / saved);
    return files;
}

class GamePlaythrough : public testing::Test {
protected:
    // The road is played up to turn 2's save first: the campaign saved there holds turn 2's offers and
    // turn 3's (next turn's), whose icons the whole road then chooses.
    static void SetUpTestSuite()
    {
        Road part = play_road(Icon{}, Icon{});
        part.script.frame = part.saved_frame;
        const fs::path folder = run_game(part.script);
        const std::string saved = read_file(folder / "save" / "Drov000.sav");
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        Icon surface, alien;
        surface_found_ = first_icon(saved, CS_CURRENT_OFFERS, on_a_moon, &surface);
        alien_found_ = first_icon(saved, CS_NEXT_OFFERS, aliens_take_part, &alien);
        road_ = new Road(play_road(surface, alien));
        first_ = new fs::path(run_game(road_->script));
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        fs::remove_all(*first_, ignored);
        delete first_;
        delete road_;
        first_ = nullptr;
        road_ = nullptr;
    }
    static Road* road_;
    static fs::path* first_;
    static bool surface_found_, alien_found_;
};
Road* GamePlaythrough::road_ = nullptr;
fs::path* GamePlaythrough::first_ = nullptr;
bool GamePlaythrough::surface_found_ = false;
bool GamePlaythrough::alien_found_ = false;

TEST_F(GamePlaythrough, EveryGrabShowsItsScreenAndTheQuitEndsTheProgram)
{
    const fs::path screens = *first_ / "save" / "screens";
    std::vector<Picture> pictures;
    for (size_t n = 0; n < road_->grabs.size(); ++n) {
        const Shown shown = road_->grabs[n];
        const std::string file = road_->grab_file(n);
        Picture p = decode_pcx(read_file(screens / file));
        ASSERT_EQ(p.width, screen_width) << file << " (" << shown_name(shown) << ") missing or not a grab\n"
                                         << read_file(*first_ / "run.log");
        ASSERT_EQ(p.height, screen_height) << file;
        // Space is mostly black, but never one colour: stars, dust, ships.
        const Colours colours = colours_of(p);
        EXPECT_GE(colours.count, 16u) << file << " (" << shown_name(shown) << ") is blank";
        EXPECT_LT(colours.commonest, shown == Shown::flight ? 0.99 : 0.9)
            << file << " (" << shown_name(shown) << ") is nearly one colour";
        const double heading = share(p, 0, 0, screen_width, heading_height, amber);
        if (shown == Shown::flight) {
            EXPECT_GT(hud_below(p), 0.01) << file << ": no HUD";
        } else if (shown != Shown::start) {
            EXPECT_GT(heading, 0.01) << file << " (" << shown_name(shown) << "): no heading";
        }
        pictures.push_back(std::move(p));
    }
    // Grabs of one screen have the same heading bar, grabs of two screens different ones; the exit pop-up
    // stands over the hub. A flight's top band is no strategy screen's heading bar (a planet in the sky
    // may be as amber as a heading's capitals, so the flight is told apart by the bar itself).
    for (size_t a = 0; a < pictures.size(); ++a) {
        for (size_t b = a + 1; b < pictures.size(); ++b) {
            const Shown sa = road_->grabs[a], sb = road_->grabs[b];
            if (sa == Shown::flight && sb == Shown::flight)
                continue;
            if (sa == Shown::flight || sb == Shown::flight) {
                EXPECT_NE(heading_bar(pictures[a]), heading_bar(pictures[b]))
                    << road_->grab_file(a) << " and " << road_->grab_file(b)
                    << ": a strategy screen's heading in flight";
                continue;
            }
            const bool over_hub =
                (sa == Shown::hub && sb == Shown::quit_popup) || (sa == Shown::quit_popup && sb == Shown::hub);
            const std::string pair = road_->grab_file(a) + " (" + shown_name(sa) + ") and " + road_->grab_file(b) +
                                     " (" + shown_name(sb) + ")";
            EXPECT_EQ(heading_bar(pictures[a]) == heading_bar(pictures[b]), sa == sb || over_hub) << pair;
            if (over_hub) {
                EXPECT_NE(popup_box(pictures[a]), popup_box(pictures[b])) << pair;
            }
        }
    }
    // Nothing ran after the exit pop-up's "quit": the late grab was never written.
    const size_t late = road_->grabs.size();
    char name[32];
    std::snprintf(name, sizeof name, "gui%05zu.pcx", late);
    EXPECT_FALSE(fs::exists(screens / name)) << "the program went on after the exit pop-up's quit";
}

TEST_F(GamePlaythrough, EachTurnFliesItsKindOfMissionAndTheLoadTakesTheSaveBack)
{
    ASSERT_TRUE(surface_found_) << "turn 2 offers no mission on a moon";
    ASSERT_TRUE(alien_found_) << "turn 3 offers no mission against the aliens";
    const fs::path saves = *first_ / "save";
    const Flown first = flown_in(read_file(saves / "Drov000.sav"));
    const Flown second = flown_in(read_file(saves / "Drov001.sav"));
    const Flown third = flown_in(read_file(saves / "autosave.sav"));
    const struct {
        const Flown& flown;
        int turn_saved;
        bool kind;
        const char* what;
    } turns[] = {
        {first, 2, in_space(first), "turn 1 flew in space"},
        {second, 3, on_a_moon(second), "turn 2 flew on a moon"},
        {third, 4, against_aliens(third), "turn 3 flew against the aliens"},
    };
    const fs::path screens = saves / "screens";
    ASSERT_EQ(road_->flight_grabs.size(), std::size(turns));
    for (size_t n = 0; n < std::size(turns); ++n) {
        const Flown& flown = turns[n].flown;
        const char* const what = turns[n].what;
        EXPECT_EQ(flown.turn, turns[n].turn_saved) << what;
        EXPECT_EQ(flown.offers, 1) << what << ": " << describe(flown);
        EXPECT_TRUE(turns[n].kind) << what << ": " << describe(flown);
        EXPECT_GT(flown.flight_ms, 0) << what;
        // The flight's grab shows where it was flown: over a moon's ground or in space.
        const std::string file = road_->grab_file(road_->flight_grabs[n]);
        const Picture flight = decode_pcx(read_file(screens / file));
        ASSERT_GT(flight.width, 0) << file;
        if (on_a_moon(flown)) {
            EXPECT_GT(ground_below(flight), 0.6) << file << ": no ground below a surface mission";
        } else {
            EXPECT_LT(ground_below(flight), 0.2) << file << ": ground below a mission in space";
        }
    }
    // The hub before the load had a mission chosen; the load took the choice back with the rest of the
    // saved campaign, so the hub after it shows the launch button greyed as at the start of turn 2.
    const auto launch_button = [&screens](const std::string& file) {
        const Picture p = decode_pcx(read_file(screens / file));
        std::vector<uint8_t> button;
        for (int y = hub_launch_y - 16; y < hub_launch_y + 16 && p.width > 0; ++y)
            button.insert(button.end(), pixel(p, hub_launch_x - 100, y), pixel(p, hub_launch_x + 100, y));
        return button;
    };
    std::vector<std::string> hubs;
    for (size_t n = 0; n < road_->grabs.size(); ++n)
        if (road_->grabs[n] == Shown::hub)
            hubs.push_back(road_->grab_file(n));
    ASSERT_EQ(hubs.size(), 4u);
    EXPECT_EQ(launch_button(hubs[1]), launch_button(hubs[0])) << "no mission chosen at the start of a turn";
    EXPECT_NE(launch_button(hubs[2]), launch_button(hubs[1])) << "the belt offer was not chosen before the load";
    EXPECT_EQ(launch_button(hubs[3]), launch_button(hubs[1])) << "the load did not take the choice back";
    // Both saves are on the load screen, the slots without a save are not.
    size_t load_grab = 0;
    while (road_->grabs[load_grab] != Shown::load)
        ++load_grab;
    const Picture load = decode_pcx(read_file(screens / road_->grab_file(load_grab)));
    ASSERT_GT(load.width, 0);
    const auto slot_text = [&load](int slot) {
        const int y = load_slot_y + slot_step_y * slot;
        return share(load, load_slot_x - 250, y - 10, load_slot_x + 250, y + 10,
                     [](const uint8_t* p) { return p[0] > 150 && p[1] > 150 && p[2] > 150; });
    };
    EXPECT_GT(slot_text(0), 0.01);
    EXPECT_GT(slot_text(1), 0.01);
    EXPECT_EQ(slot_text(2), 0.0);
}

TEST_F(GamePlaythrough, TheSameScriptPlaysTheSameGameBitForBit)
{
    const fs::path second = run_game(road_->script);
    if (HasFailure())
        return;
    for (const fs::path& file : run_files(*road_)) {
        const std::string a = read_file(*first_ / file);
        EXPECT_FALSE(a.empty()) << file;
        EXPECT_TRUE(a == read_file(second / file)) << file << " differs between two runs of the same script";
    }
    fs::remove_all(second);
}
#endif
}  // namespace
