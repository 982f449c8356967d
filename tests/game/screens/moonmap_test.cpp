// The moon map and planet lights: each moon's pictures by its mine's owner and size, the offer that
// concerns it, its buttons and texts when switched on, its markers, what it picks, briefs and
// pre-empts, the group that passes the commands on; the planet lights per turn; the moon panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/strategy/offers.h"
#include "game/texts/guitext.h"
#include "graphics/surface/surface.h"
#include "gui/core/guirects.h"
#include "recorder_bench.h"
#include "test_support.h"

namespace {
// The moon and mine numbers used as indexes into the campaign tables. The mine comes back in
// expected results in two forms: 107 in an intercept's text, plain 7 in an infestation's.
constexpr int MOON = 5;
constexpr int MINE = 7;

// Writes the moon's side of the link to its mine. Besides a real mine number, the tests pass 101
// for a destroyed mine and -1 for a moon without one. The mine's link back to the moon has to be
// written by set_mine.
void set_moon(int moon, const char* name, int mine_slot, int site_kind)
{
    campaign_write_text(moon_offset(moon) + MN_NAME, MN_NAME_SIZE, name);
    campaign_write_i16(moon_offset(moon) + MN_MINE_SLOT, static_cast<int16_t>(mine_slot));
    campaign_write_i16(moon_offset(moon) + MN_SITE_KIND, static_cast<int16_t>(site_kind));
}

void set_mine(int mine, int owner, int infestation, int moon)
{
    campaign_write_i16(mine_offset(mine) + MI_OWNER, static_cast<int16_t>(owner));
    // The size stays 2 for every mine, so the small and large pictures expected in these tests
    // come from the moon's site kind: 1 gives small, 2 gives large.
    campaign_write_i16(mine_offset(mine) + MI_SIZE, 2);
    campaign_write_u16(mine_offset(mine) + MI_INFESTATION, static_cast<uint16_t>(infestation));
    campaign_write_i16(mine_offset(mine) + MI_MOON, static_cast<int16_t>(moon));
}

class MoonMapTest : public RecorderTest {
protected:
    void SetUp() override
    {
        RecorderTest::SetUp();
        // These names have to match the ones written into the script by moon_record, because the
        // tests look up recorded calls and enabled states by them.
        make_recs({"infpic", "merc", "ven", "ear", "mar", "minepic", "mtext", "dtext", "acc", "vm", "pre",
                   "Quelm_wars_controller", "Briefing_mission_info", "Briefing2_mission_info"});
        // Builds 24 pictures, six colours by two sizes, each plain and with _anim, for example
        // red_moon_large and red_moon_large_anim.
        for (const char* colour : {"yellow", "green", "blue", "red", "black", "white"})
            for (const char* size : {"small", "large"})
                for (const char* anim : {"", "_anim"})
                    make_probe((std::string(colour) + "_moon_" + size + anim).c_str());
        for (const char* name : {"im", "em", "wm", "alien"})
            make_probe(name);
        // The default scene: owner 3 and site kind 2, which makes the moon's picture
        // red_moon_large unless a test rewrites the records.
        set_moon(MOON, "Callisto", MINE, 2);
        set_mine(MINE, 3, 0, MOON);
    }

    static std::string moon_record(const char* name, const char* moon_name)
    {
        return std::string("moons ") + name + " ( :area 0 0 5 5 :active_area :parent mg :name " + moon_name +
               " :infested infpic :mercury merc :venus ven :earth ear :mars mar :mine minepic :moon_text mtext "
               ":data_text dtext :infested_marker im :event_marker em :warning_marker wm :accept_button acc "
               ":vmail_button vm :preempt_button pre :alien_sym alien ) ";
    }
    // The group comes first in the script because the moon names it as :parent. The moon is
    // written in lower case while the campaign record says Callisto, so the lookup by name must
    // not depend on case.
    void load_moon() { load("moon_grp mg ( :area 0 0 64 48 ) " + moon_record("m", "callisto")); }

    static const moons_instance* moon() { return moons_of(named("m")); }
    // Gives one character per button in the order accept, vmail, preempt: + for enabled, - for
    // another recorded state, ? when there is no state. So "++-" means accept and vmail are on and
    // preempt is off.
    static std::string buttons()
    {
        std::string out;
        for (const char* name : {"acc", "vm", "pre"}) {
            const std::string state = enabling(name);
            out += state.empty() ? "?" : state == "enabled" ? "+" : "-";
        }
        return out;
    }
};

TEST_F(MoonMapTest, MoonPicturesFollowTheMineOwnerAndSize)
{
    // The last two rows keep owner 0, which gives yellow for a real mine. They expect black and
    // white instead, so the slot values 101 and -1 must win over the owner.
    const struct {
        int mine_slot;
        int owner;
        int site_kind;
        const char* picture;
    } rows[] = {{MINE, 0, 1, "yellow_moon_small"}, {MINE, 1, 2, "green_moon_large"}, {MINE, 2, 2, "blue_moon_large"},
                {MINE, 3, 1, "red_moon_small"},    {101, 0, 2, "black_moon_large"},  {-1, 0, 1, "white_moon_small"}};
    // One load serves all rows. The records change between GUI_exit and the next GUI_enter, so the
    // pictures have to be worked out anew on entering.
    load_moon();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.picture);
        set_moon(MOON, "Callisto", row.mine_slot, row.site_kind);
        set_mine(MINE, row.owner, 0, MOON);
        send("mg", "GUI_enter");
        EXPECT_EQ(gui_ref_id(moon()->off_graphic), named(row.picture));
        EXPECT_EQ(gui_ref_id(moon()->on_graphic), named((std::string(row.picture) + "_anim").c_str()));
        send("mg", "GUI_exit");
    }
}

TEST_F(MoonMapTest, DestroyedMineShowsBlackAndNeverTurnsOn)
{
    set_moon(MOON, "Callisto", 101, 2);
    load_moon();
    send("mg", "GUI_enter");
    // The mine record still says owner 3; the 101 comes from the moon's mine slot.
    EXPECT_EQ(moon()->owner, 101);
    EXPECT_EQ(send("m", "GUI_on"), 0);
    EXPECT_FALSE(is_on("m"));
}

TEST_F(MoonMapTest, CurrentOfferOfTheMineIsShownWithItsButtons)
{
    // This offer concerns another place, so the search has to go on past position 0 and settle on
    // position 1.
    put(CS_CURRENT_OFFERS, 0, {.type = 3, .attacker = 100, .sponsor = 1, .location = 99});
    put(CS_CURRENT_OFFERS, 1,
        {.type = 1,
         .attacker = 2,
         .defender = 3,
         .sponsor = 3,
         .location = MINE,
         .speaker = "Mars",
         .message = "Help"});
    load_moon();
    send("mg", "GUI_enter");
    EXPECT_EQ(moon()->offer_slot, 1);
    EXPECT_EQ(moon()->current_offer, 1);
    send("m", "GUI_on");
    EXPECT_EQ(buttons(), "++-");
    EXPECT_EQ(enabling("mar"), "enabled");
    EXPECT_EQ(enabling("ear"), "disabled");
    EXPECT_EQ(enabling("minepic"), "enabled");
    EXPECT_EQ(enabling("infpic"), "disabled");
    // The text is the speaker, a line break, the message and another line break. The order also
    // counts: the text is set, then loaded, then the window is enabled.
    EXPECT_EQ(calls_of("dtext"),
              (std::vector<std::string>{"GUI_set_text \"Mars\r\nHelp\r\n\"", "load_text_file", "GUI_enable"}));
    // Drops what switching on recorded, so that the comparison below sees just the effect of
    // accepting.
    calls().clear();
    // The command goes to the group, which hands it to the moon that is on. The controller then
    // receives the moon's offer slot, here 1.
    send("mg", "accept_mission");
    EXPECT_EQ(calls_of("Quelm_wars_controller"), std::vector<std::string>{"pick_mission 1"});
}

TEST_F(MoonMapTest, NextTurnThreatSkipsInfestationPositionsAndEarlyAlienRaids)
{
    // This offer is for another location, yet it matters: being of type 5 at position 0, it makes
    // the next-turn offer at the same position 0 be passed over. Without such an offer, position 0
    // is taken, as the pre-empting test below shows with slot 12.
    put(CS_CURRENT_OFFERS, 0, {.type = 5, .attacker = 3, .sponsor = 3, .location = 20});
    put(CS_NEXT_OFFERS, 0, {.type = 1, .attacker = 2, .defender = 3, .sponsor = 3, .location = MINE});
    // Attacker 101 is the alien side. This raid is skipped until CS_ALIEN_STATE is set to 1
    // further down.
    put(CS_NEXT_OFFERS, 1, {.type = 1, .attacker = 101, .defender = 3, .sponsor = 3, .location = MINE});
    put(CS_NEXT_OFFERS, 2, {.type = 1, .attacker = 1, .defender = 3, .sponsor = 3, .location = MINE});
    load_moon();
    send("mg", "GUI_enter");
    // Next-turn offers are numbered from 12, after the current ones, so position 2 becomes slot 14
    // and position 1 becomes 13.
    EXPECT_EQ(moon()->offer_slot, 14) << "position 0 passes for the infestation attack, 1 for the early raid";
    EXPECT_EQ(moon()->next_offer, 1);
    // The offer is chosen on entering, so the group has to be left and entered again for the new
    // alien state to count.
    send("mg", "GUI_exit");
    campaign_write_i32(CS_ALIEN_STATE, 1);
    send("mg", "GUI_enter");
    EXPECT_EQ(moon()->offer_slot, 13);
    send("m", "GUI_on");
    EXPECT_EQ(buttons(), "--+");
}

TEST_F(MoonMapTest, PreemptingAMineThreatInterceptsAtTheMine)
{
    put(CS_NEXT_OFFERS, 0, {.type = 1, .attacker = 2, .defender = 3, .sponsor = 3, .location = MINE});
    load_moon();
    send("mg", "GUI_enter");
    send("m", "GUI_on");
    calls().clear();
    send("mg", "preempt_mission");
    // The threat's attacker, 2, turns up as the third number, and mine 7 as 107.
    EXPECT_EQ(single_text(), "8 100 2 100 107 1");
    // Two different slots are involved: 12 is the threat being pre-empted, while the mission
    // picked is the newly written single one in slot 18.
    EXPECT_EQ(preempted(), 12);
    EXPECT_EQ(calls_of("Quelm_wars_controller"), std::vector<std::string>{"pick_mission 18"});
}

TEST_F(MoonMapTest, ChoosingAThreatBriefsItsIntercept)
{
    put(CS_NEXT_OFFERS, 0, {.type = 1, .attacker = 2, .defender = 3, .sponsor = 3, .location = MINE});
    load_moon();
    send("mg", "GUI_enter");
    // Sent straight to the moon without switching it on first. It writes the same intercept as
    // pre-empting does, but opens the second briefing screen instead of telling the controller to
    // pick a mission.
    send("m", "choose_mission");
    EXPECT_EQ(briefing_slot, 18);
    EXPECT_EQ(single_text(), "8 100 2 100 107 1");
    EXPECT_EQ(calls_of("Briefing2_mission_info"), std::vector<std::string>{"GUI_enter"});
    // Entering again, the moon whose threat is briefed turns itself on.
    send("mg", "GUI_exit");
    send("mg", "GUI_enter");
    EXPECT_TRUE(is_on("m"));
}

TEST_F(MoonMapTest, ChoosingAPlanetsMineDefenceBriefsItOnTheFirstScreen)
{
    put(CS_CURRENT_OFFERS, 0, {.type = 1, .attacker = 2, .defender = 3, .sponsor = 3, .location = MINE});
    load_moon();
    send("mg", "GUI_enter");
    send("m", "choose_mission");
    // A current offer is briefed from its own slot, so no single mission is needed, and the first
    // briefing screen is entered rather than the second.
    EXPECT_EQ(briefing_slot, 0);
    EXPECT_EQ(preempted(), 0);
    EXPECT_EQ(calls_of("Briefing_mission_info"), std::vector<std::string>{"GUI_enter"});
}

TEST_F(MoonMapTest, InfestedMoonWithoutOfferPreemptsTheInfestation)
{
    // Infestation 4 with no offers at all: the moon falls back to a fixed text and allows
    // pre-empting alone.
    set_mine(MINE, 3, 4, MOON);
    load_moon();
    send("mg", "GUI_enter");
    send("m", "GUI_on");
    EXPECT_EQ(buttons(), "--+");
    EXPECT_EQ(calls_of("dtext"),
              (std::vector<std::string>{"GUI_set_text \"Moon infested by aliens\"", "load_text_file", "GUI_enable"}));
    EXPECT_EQ(enabling("infpic"), "enabled");
    calls().clear();
    send("m", "preempt_mission");
    EXPECT_EQ(single_text(), "9 100 101 100 7 1");
    // There is no offer behind this mission, so -1 stands where a pre-empted threat would leave
    // its slot, such as 12.
    EXPECT_EQ(preempted(), -1);
    EXPECT_EQ(calls_of("Quelm_wars_controller"), std::vector<std::string>{"pick_mission 18"});
}

TEST_F(MoonMapTest, MoonWithoutMineOrOfferPreemptsNothing)
{
    set_moon(MOON, "Callisto", -1, 1);
    load_moon();
    send("mg", "GUI_enter");
    send("m", "GUI_on");
    EXPECT_EQ(buttons(), "---");
    send("m", "preempt_mission");
    // Six zeros mean that no single mission was written, and the controller must not be called
    // either.
    EXPECT_EQ(single_text(), "0 0 0 0 0 0");
    EXPECT_TRUE(calls_of("Quelm_wars_controller").empty());
}

TEST_F(MoonMapTest, InfestedMoonWithAnOfferDrawsItsMarkers)
{
    set_mine(MINE, 3, 4, MOON);
    put(CS_CURRENT_OFFERS, 0, {.type = 5, .attacker = 3, .defender = 101, .sponsor = 3, .location = MINE});
    load_moon();
    send("mg", "GUI_enter");
    // Entering has already logged calls on the pictures; they are cleared so that the list below
    // holds just this draw.
    probe_clear();
    // The draw message is built by hand for the image pass, with the moon as region and a size
    // equal to its 5 by 5 area.
    gui_draw_part part{};
    part.region = named("m");
    part.w = part.h = 5;
    send_message2(named("m"), gui_sel.GUI_draw_gui, reinterpret_cast<intptr_t>(&part), GUI_PASS_IMAGES);
    std::vector<std::string> drawn;
    for (const ProbeCall& call : probe_log())
        if (call.selector == "GUI_set_surface")
            drawn.push_back(call.name);
    // The order is part of the check, since later pictures land on top of earlier ones. The
    // warning marker wm is not drawn here.
    EXPECT_EQ(drawn, (std::vector<std::string>{"red_moon_large", "alien", "im", "em"})) << "the button first";
    probe_clear();
    send("mg", "GUI_exit");
    int freed = 0;
    // Each matching call adds one. All three markers must be freed on exit, including wm, which
    // was not drawn.
    for (const ProbeCall& call : probe_log())
        freed += (call.name == "im" || call.name == "em" || call.name == "wm") && call.selector == "GUI_graphic_free";
    EXPECT_EQ(freed, 3);
}

class PlanetLightTest : public RecorderTest {
protected:
    void SetUp() override
    {
        RecorderTest::SetUp();
        for (const char* name : {"r", "y", "g"})
            make_probe(name);
        campaign_write_i16(planet_offset(PLANET) + PL_THRESHOLD, -20);
    }
    static constexpr int PLANET = 2;
    // The :dummy value 2 is the planet number and must agree with PLANET. The extra text goes
    // inside the object's brackets, so a test can add a switch such as :EV.
    void light(const std::string& extra = "")
    {
        load("gui_inn inn ( :area 10 10 200 8 :dummy 2 :red r :yellow y :green g " + extra + " ) ");
    }
    static std::string shown()
    {
        const region_instance* const r = region_of(named("inn"));
        const int32_t graphic = gui_ref_id(r->graphic);
        return std::to_string(r->area.w) + " " + (graphic ? gui_object_name(graphic) : "none");
    }
    // History entries are two bytes each, so entry 29 lies 58 bytes past the start of the field.
    static void history(size_t field, int index, int value)
    {
        campaign_write_i16(planet_offset(PLANET) + field + 2 * static_cast<size_t>(index), static_cast<int16_t>(value));
    }
};

TEST_F(PlanetLightTest, WidthAndColourFollowTheStability)
{
    // From 0 to 12 the width is 8 times the stability plus 4, so 7 gives 60; above 12 it stays at
    // 100. In these rows green starts at 7, yellow covers 4 to 6, and 3 and 0 are red. The
    // negative row does not follow that formula and has no picture.
    const struct {
        int stability;
        const char* expected;
    } rows[] = {{15, "100 g"}, {12, "100 g"}, {7, "60 g"}, {6, "52 y"},    {5, "44 y"},
                {4, "36 y"},   {3, "28 r"},   {0, "4 r"},  {-3, "12 none"}};
    light();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stability);
        campaign_write_i16(planet_offset(PLANET) + PL_STABILITY, static_cast<int16_t>(row.stability));
        // Argument 0 asks for the planet's present value; 1, used in the tests below, asks for the
        // recorded one.
        send("inn", "set_inner_state", 0);
        EXPECT_EQ(shown(), row.expected);
    }
}

TEST_F(PlanetLightTest, RecordedValueIsTheTurnsHistoryEntry)
{
    light();
    // The filler value 1 would give a width of 12, so reading a wrong entry shows up at once. Turn
    // 1 must read entry 0 (9, width 76) and turn 30 entry 29 (5, width 44).
    for (int index = 0; index < PLANET_HISTORY_TURNS; ++index)
        history(PL_STABILITY_HISTORY, index, 1);
    history(PL_STABILITY_HISTORY, 0, 9);
    history(PL_STABILITY_HISTORY, 29, 5);
    campaign_write_i16(CS_CAMPAIGN_TURN, 1);
    send("inn", "set_inner_state", 1);
    EXPECT_EQ(shown(), "76 g");
    campaign_write_i16(CS_CAMPAIGN_TURN, 30);
    send("inn", "set_inner_state", 1);
    EXPECT_EQ(shown(), "44 y");
}

TEST_F(PlanetLightTest, EconomicValueReadsTheStrengthHistory)
{
    light(":EV");
    history(PL_STRENGTH_HISTORY, 29, 8);
    // A decoy: were the stability history read despite :EV, the width would be 12 instead of the
    // 68 that strength 8 gives.
    history(PL_STABILITY_HISTORY, 29, 1);
    campaign_write_i16(CS_CAMPAIGN_TURN, 30);
    send("inn", "set_inner_state", 1);
    EXPECT_EQ(shown(), "68 g");
}

TEST_F(PlanetLightTest, SecededPlanetKeepsItsWidthWithoutLight)
{
    light();
    campaign_write_i16(planet_offset(PLANET) + PL_SECEDED, 1);
    send("inn", "set_inner_state", 0);
    // The width 200 is the one from the script's :area, left untouched.
    EXPECT_EQ(shown(), "200 none");
}

TEST_F(PlanetLightTest, MissingPictureStops)
{
    // The check's own line, and under it the screen script being read with what it lacks.
    EXPECT_EQ(expect_exit([this] { load("gui_inn inn ( :area 0 0 9 9 :red r :green g ) "); }),
              "gui\\Gui_inn 107\ntest.scr: the gui_inn object inn has no :yellow picture");
}

class MoonPanelTest : public RecorderTest {
protected:
    void SetUp() override
    {
        RecorderTest::SetUp();
        make_recs({"tw", "img", "mtx"});
        make_probe("gon");
        make_probe("goff");
        // Fills every text slot by repeating the seven strings, so a text seen in a result tells
        // its index only up to a multiple of seven.
        for (int i = 0; i < GUI_TEXT_COUNT; ++i)
            gui_texts.text[i] = texts[i % 7];
    }
    // The global table points into this fixture's own array, so the pointers are cleared before
    // the fixture goes away and leaves them dangling.
    void TearDown() override
    {
        for (char*& text : gui_texts.text)
            text = nullptr;
        RecorderTest::TearDown();
    }
    // The doubled percent sign comes out single in the expected panel text, which shows that the
    // text passes through a formatting step.
    char texts[7][16] = {"destroyed", "Mercury's", "Venus's", "Earth's", "Mars's", "five", "free 100%%"};
};

TEST_F(MoonPanelTest, PanelShowsMineLinePictureAndDescription)
{
    // The file names follow from the moon's name: the description keeps eight letters, the picture
    // seven after a prefix, so Hyperionxyz gives Hyperion.txt and nHyperio.sur. The prefix is m
    // with a mine in the slot, n for 101 or -1. Owner 7 shows the free text but keeps the m.
    const struct {
        const char* name;
        int mine_slot;
        int owner;
        int infestation;
        std::vector<std::string> mine_text, image, window;
    } rows[] = {
        {"Io",
         MINE,
         0,
         0,
         {"GUI_set_text \"Mercury's\""},
         {"GUI_graphic_reload_file \"mIo.sur\""},
         {"set_text_file \"Io.txt\" \"informat\"", "load_text_file", "GUI_enable"}},
        {"Callisto",
         MINE,
         3,
         5,
         {"GUI_set_text \"Mars's\""},
         {"GUI_graphic_reload_file \"mCallist.sur\""},
         {"set_text_file \"Callisto.txt\" \"informat\"", "load_text_file", "GUI_enable"}},
        {"Hyperionxyz",
         101,
         0,
         0,
         {"GUI_set_text \"destroyed\""},
         {"GUI_graphic_reload_file \"nHyperio.sur\""},
         {"set_text_file \"Hyperion.txt\" \"informat\"", "load_text_file", "GUI_enable"}},
        {"Ariel",
         -1,
         0,
         0,
         {"GUI_set_text \"free 100%\""},
         {"GUI_graphic_reload_file \"nAriel.sur\""},
         {"set_text_file \"Ariel.txt\" \"informat\"", "load_text_file", "GUI_enable"}},
        {"Miranda",
         MINE,
         7,
         0,
         {"GUI_set_text \"free 100%\""},
         {"GUI_graphic_reload_file \"mMiranda.sur\""},
         {"set_text_file \"Miranda.txt\" \"informat\"", "load_text_file", "GUI_enable"}},
    };
    int serial = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a moon number of its own, as the buttons of earlier rows remain loaded.
        // The record must exist before the load, which looks the moon up by name.
        set_moon(MOON + serial, row.name, row.mine_slot, 1);
        set_mine(MINE, row.owner, row.infestation, MOON + serial);
        // The counter goes up here, after both records have used it, so moon and button share the
        // same number within a row.
        const std::string button = "mi" + std::to_string(serial++);
        load("MoonInfo " + button + " ( :area 0 0 5 5 :active_area :name " + row.name +
             " :textwin tw :image img :minetext mtx :on gon :off goff ) ");
        // The rows share the recorders tw, img and mtx, so earlier calls have to go before the
        // button is entered.
        calls().clear();
        send(button.c_str(), "GUI_enter");
        send(button.c_str(), "GUI_on");
        EXPECT_EQ(calls_of("mtx"), row.mine_text);
        EXPECT_EQ(calls_of("img"), row.image);
        EXPECT_EQ(calls_of("tw"), row.window);
        send(button.c_str(), "GUI_exit");
        EXPECT_FALSE(is_on(button.c_str()));
    }
}

// No record is named Vulcan, so loading the script already stops the program, before any message
// is sent.
TEST_F(MoonPanelTest, UnknownMoonStops)
{
    const std::string message = expect_exit([this] { load("MoonInfo mi ( :area 0 0 5 5 :name Vulcan ) "); });
    EXPECT_NE(message.find("strategy\\planets"), std::string::npos) << message;
}
}  // namespace
