// The cheat screen's object: the mission of slot 18 built from the four groups, the walk over the
// campaign's mines, the campaign switches, and the movie lists and their playing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "game/screens/cheats.h"
#include "game/shell/guiport.h"
#include "game/strategy/offers.h"
#include "game/strategy/planets.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/setpaths.h"
#include "game_folders.h"
#include "gui/bench/gui_bench.h"
#include "gui/core/guibase.h"
#include "gui/widgets/widgets.h"

namespace {
// CheatProbe: stands in for the list boxes, videos and player regions: logs what reaches it.
std::vector<std::string>& cheat_log()
{
    // One log for all probes, in the order in which the messages arrive, so a test can check the
    // order between different objects. SetUp clears it.
    static std::vector<std::string> log;
    return log;
}
// The position that every probe reports for GUI_get_pos, counted from 0. Tests set it to act as
// the row selected in the list.
int32_t probe_position = 0;

int32_t probe_add_item(int32_t id, intptr_t text, intptr_t, intptr_t)
{
    cheat_log().push_back(std::string(gui_object_name(id)) + " add " + reinterpret_cast<const char*>(text));
    // The size is taken after the line is added, so the first item of an empty log gets 101. The
    // result is never 0 and differs from item to item while the log grows.
    return static_cast<int32_t>(cheat_log().size()) + 100;
}
int32_t probe_get_pos(int32_t, intptr_t, intptr_t, intptr_t) { return probe_position; }
int32_t probe_reload(int32_t id, intptr_t path, intptr_t file, intptr_t)
{
    // A null path is logged as "-", while a path with an empty name leaves nothing before the bar.
    // "reload |fmv3a.smk" therefore means that a path was given and its name was empty.
    const auto* const folder = reinterpret_cast<const fileio_path*>(path);
    cheat_log().push_back(std::string(gui_object_name(id)) + " reload " + (folder ? folder->name : "-") + "|" +
                          reinterpret_cast<const char*>(file));
    return 1;
}
int32_t probe_enable(int32_t id, intptr_t, intptr_t, intptr_t)
{
    cheat_log().push_back(std::string(gui_object_name(id)) + " enable");
    return id;
}
int32_t probe_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    cheat_log().push_back(std::string(gui_object_name(id)) + " enter");
    return id;
}

// Needs the GUI base class, and has to run before load() reads the records that name CheatProbe.
void declare_cheat_probe()
{
    class_record* const klass =
        new_class(sizeof(class_record), "CheatProbe", sizeof(gui_base_instance), gui_base_class);
    declare_method(klass, "GUI_add_item", 2, probe_add_item);
    declare_method(klass, "GUI_get_pos", 1, probe_get_pos);
    declare_method(klass, "GUI_graphic_reload_file", 3, probe_reload);
    declare_method(klass, "GUI_enable", 1, probe_enable);
    declare_method(klass, "GUI_enter", 1, probe_enter);
}

// Object names, used exactly as spelled. Their order is the order of the values handed to
// choose().
const char* const groups[] = {"Mission_type_text", "Attacker_type_text", "Defender_type_text", "Sponser_type_text"};

// Each test gets a cheat object, four groups with one switch each, the text regions that the
// object writes to, and logging probes in place of its videos and pop-ups. The location list is
// not loaded here: a test adds its mines first and then sends GUI_load_moon.
class CheatScreen : public GuiTest {
protected:
    // Made in the constructor so that the base SetUp, which runs later, already sees it.
    CheatScreen() { real_manager = true; }
    void SetUp() override
    {
        GuiTest::SetUp();
        // The records below use sRegion, Group and OnOff, so the widgets, the cheat class and the
        // probe class are all declared before load().
        ASSERT_EQ(widgets_register(), 1);
        gui_cheats_declare_class();
        declare_cheat_probe();
        guiport_set_manager(manager);
        // The folder layout is made before the paths are read, so the paths lead into this test's
        // own program folder. Movie files can be added later, up to the init message that lists
        // them.
        GameFolders::make_default_layout(folders.program());
        setpaths_read_ini();
        planets_clear_lists();
        cheat_log().clear();
        probe_position = 0;
        // Builds the records as one string. For "Mission_type_text" the loop adds a Group of that
        // name and an OnOff called "Mission_type_text_on" with the group as its parent; choose()
        // forms the same member name again.
        std::string records = "GUI_Cheats cheat ( ) sRegion location_cheat_text ( :area 0 0 40 10 :text_buf 32 ) ";
        for (const char* group : groups)
            records += std::string("Group ") + group + " ( :area 0 0 64 48 ) OnOff " + group +
                       "_on ( :area 0 0 5 5 :parent " + group + " ) ";
        for (const char* text : {"cheat_notice_title", "cheat_notice_text", "cheat_switch_text"})
            records += std::string("sRegion ") + text + " ( :area 0 0 40 10 :text_buf 64 ) ";
        for (const char* probe : {"list", "v640_480_video", "v160_120_video", "v640_480_video_player",
                                  "v160_120_video_player", "full_black_screen", "cheat_notice"})
            records += std::string("CheatProbe ") + probe + " ( ) ";
        load(records);
        // The id exists only once the records are loaded.
        cheat = named("cheat");
    }
    void TearDown() override
    {
        // The cheat screen's own data goes first, while the manager and the objects still exist;
        // the base TearDown comes last.
        gui_cheats_tidyup();
        reset_game_state();
        guiport_set_manager(0);
        GuiTest::TearDown();
    }

    // Turns each group's member on with the given dummy values (type, attacker, defender, sponsor).
    void choose(const std::vector<int>& values) const
    {
        // A shorter list leaves the later groups untouched, which is how a test gets a group with
        // nothing on. The list may hold at most four values, the size of groups.
        for (size_t n = 0; n < values.size(); ++n) {
            const std::string member = std::string(groups[n]) + "_on";
            // The group is entered before its member is turned on, and the member has its value
            // before GUI_on. Calling choose() again replaces the earlier choice, because each
            // group has just one member.
            gui_send(groups[n], "GUI_enter");
            gui_send2(member.c_str(), "GUI_set_dummy", values[n]);
            gui_send(member.c_str(), "GUI_on");
        }
    }
    int32_t send(const char* selector, intptr_t a) const { return send_message1(cheat, getsym(selector), a); }
    int32_t send(const char* selector, intptr_t a, intptr_t b) const
    {
        return send_message2(cheat, getsym(selector), a, b);
    }
    static int add_mine(int owner, int moon, const char* name, bool infested)
    {
        // The walk shows the moon's name, not the mine, so the name is written into the campaign
        // along with the mine. The returned mine number is what a built mission stores as its
        // location.
        campaign_write_text(moon_offset(moon) + MN_NAME, MN_NAME_SIZE, name);
        const int mine = mine_add(owner, moon, MINE_MINOR);
        if (infested)
            mine_infest(mine);
        return mine;
    }
    static std::string location_shown() { return gui_get_text("location_cheat_text"); }
    // The names shown by n steps of the walk.
    std::string walk(int steps) const
    {
        // Steps before it reads, so the entry shown at the time of the call is not in the result.
        // walk(2) from "Deep Space" in a list with Io and Europa gives "Io,Europa".
        std::string out;
        for (int n = 0; n < steps; ++n) {
            send0("GUI_next_moon");
            out += (out.empty() ? "" : ",") + location_shown();
        }
        return out;
    }
    int32_t send0(const char* selector) const { return send_message0(cheat, getsym(selector)); }

    GameFolders folders;
    int32_t cheat = 0;
};

TEST_F(CheatScreen, TheWalkFollowsTheFilter)
{
    add_mine(PLANET_EARTH, 3, "Io", false);
    add_mine(PLANET_MARS, 7, "Europa", true);
    add_mine(PLANET_VENUS, 9, "Titan", false);
    send0("GUI_load_moon");
    // Four entries and five steps: deep space comes first, then the mines in the order they were
    // added, and the fifth step wraps round to the start.
    EXPECT_EQ(walk(5), "Deep Space,Io,Europa,Titan,Deep Space");
    // Changing the type also moves on to the next entry that fits. From deep space it passes Io,
    // which is not infested, and stops at Europa.
    send("GUI_change_type", MISSION_ATTACK_CONVOY);  // deep space and infested mines
    EXPECT_EQ(location_shown(), "Europa");
    EXPECT_EQ(walk(2), "Deep Space,Europa");
    send("GUI_change_type", MISSION_ATTACK_INFESTATION);  // infested mines only
    // With a single fitting entry each step goes round the whole list and comes back to it.
    EXPECT_EQ(walk(2), "Europa,Europa");
    send("GUI_change_type", MISSION_DEFEND_MINE);
    // The search goes on from Europa, so it finds Titan and not Io, although Io stands earlier in
    // the list.
    EXPECT_EQ(location_shown(), "Titan");
}

TEST_F(CheatScreen, WithoutAnInfestedMineThereIsNoLocation)
{
    add_mine(PLANET_EARTH, 3, "Io", false);
    // The three sides are values that accept_cheats takes, so the missing location is the only
    // reason left for the refusal at the end.
    choose({MISSION_ATTACK_INFESTATION, 4, 5, 0});
    EXPECT_EQ(send("GUI_change_type", MISSION_ATTACK_INFESTATION), 0);  // no list yet
    send0("GUI_load_moon");
    // The list now exists but holds no infested mine, so the text shows that there is no location
    // instead of keeping an old name.
    send("GUI_change_type", MISSION_ATTACK_INFESTATION);
    EXPECT_EQ(location_shown(), "NO LOCATION");
    EXPECT_EQ(send0("accept_cheats"), 0);
}

// For a refused case only the dummies count; the three sides stay 0 and are not compared.
struct AcceptCase {
    std::vector<int> dummies;
    int type, attacker, defender, sponsor;  // type 0: refused
};

TEST_F(CheatScreen, AcceptBuildsSlot18FromTheGroups)
{
    const int mine = add_mine(PLANET_MARS, 5, "Phobos", false);
    send0("GUI_load_moon");
    // A loaded list has no entry chosen yet. The first step reaches deep space and the second
    // reaches Phobos.
    send0("GUI_next_moon");
    send0("GUI_next_moon");  // Phobos
    // The first two cases cover the accepted sides: 0, 1 and 2 become Earth, Mars and Venus, and
    // 4, 5 and 6 become UPN, aliens and pirates. The other five each hold one bad value: 3 as
    // attacker, 3 as defender, 7 as sponsor, then 0 and 13 as mission type.
    const AcceptCase cases[] = {
        {{MISSION_CAPTURE_MINE, 0, 1, 2}, MISSION_CAPTURE_MINE, SIDE_EARTH, SIDE_MARS, SIDE_VENUS},
        {{MISSION_DEFEND_MINE, 4, 5, 6}, MISSION_DEFEND_MINE, SIDE_UPN, SIDE_ALIENS, SIDE_PIRATES},
        {{MISSION_DEFEND_MINE, 3, 5, 6}, 0, 0, 0, 0},
        {{MISSION_DEFEND_MINE, 4, 3, 6}, 0, 0, 0, 0},
        {{MISSION_DEFEND_MINE, 4, 5, 7}, 0, 0, 0, 0},
        {{0, 4, 5, 6}, 0, 0, 0, 0},
        {{13, 4, 5, 6}, 0, 0, 0, 0},
    };
    for (const AcceptCase& c : cases) {
        // Marker values that no case would write. They are set again for every case because an
        // accepted one overwrites them, and a refused one must leave both as they are.
        campaign_write_i16(CS_SINGLE_MISSION + MR_TYPE, 99);
        campaign_write_i16(CS_SELECTED_MISSION_SLOT, 3);
        choose(c.dummies);
        const int32_t result = send0("accept_cheats");
        if (c.type == 0) {
            EXPECT_EQ(result, 0) << c.dummies[1];
            EXPECT_EQ(campaign_read_i16(CS_SINGLE_MISSION + MR_TYPE), 99);
            EXPECT_EQ(campaign_read_i16(CS_SELECTED_MISSION_SLOT), 3);
            continue;
        }
        EXPECT_EQ(result, cheat);
        EXPECT_EQ(campaign_read_i16(CS_SINGLE_MISSION + MR_TYPE), c.type);
        EXPECT_EQ(campaign_read_i16(CS_SINGLE_MISSION + MR_ATTACKER), c.attacker);
        EXPECT_EQ(campaign_read_i16(CS_SINGLE_MISSION + MR_DEFENDER), c.defender);
        EXPECT_EQ(campaign_read_i16(CS_SINGLE_MISSION + MR_SPONSOR), c.sponsor);
        // The location is the mine's number as mine_add returned it, not the moon's.
        EXPECT_EQ(campaign_read_i16(CS_SINGLE_MISSION + MR_LOCATION), mine);
        EXPECT_EQ(campaign_read_i32(CS_SINGLE_MISSION + MR_RESULT), RESULT_OFFERED);
        EXPECT_EQ(campaign_read_u8(CS_SINGLE_MISSION + MR_SPEAKER), 0);
        EXPECT_EQ(campaign_read_i16(CS_SELECTED_MISSION_SLOT), SLOT_SINGLE);
    }
}

TEST_F(CheatScreen, DeepSpaceIsTheDeepSpaceLocation)
{
    send0("GUI_load_moon");
    send0("GUI_next_moon");
    choose({MISSION_ATTACK_CONVOY, 6, 4, 4});
    ASSERT_EQ(send0("accept_cheats"), cheat);
    // Without mines deep space is the only entry. It is stored as its own constant, since there is
    // no mine number to store.
    EXPECT_EQ(campaign_read_i16(CS_SINGLE_MISSION + MR_LOCATION), LOCATION_DEEP_SPACE);
}

TEST_F(CheatScreen, AGroupWithNothingOnListGivesNothing)
{
    send0("GUI_load_moon");
    send0("GUI_next_moon");
    // Deep space is chosen and the other values are valid, so the empty sponsor group alone causes
    // the refusal.
    choose({MISSION_ATTACK_CONVOY, 6, 4});  // the sponsor group never entered
    EXPECT_EQ(send0("accept_cheats"), 0);
}

TEST_F(CheatScreen, AFreedListLeavesNoLocation)
{
    add_mine(PLANET_EARTH, 3, "Io", false);
    // All four choices are valid from here on, so each refusal below comes from the list or the
    // location and not from the groups.
    choose({MISSION_DEFEND_MINE, 4, 5, 4});
    EXPECT_EQ(send0("accept_cheats"), 0);  // no location yet
    send0("GUI_load_moon");
    send0("GUI_next_moon");
    send0("GUI_free_moon");
    // Freeing the list drops the chosen location with it, so neither building a mission nor
    // stepping works until the list is loaded again.
    EXPECT_EQ(send0("accept_cheats"), 0);
    EXPECT_EQ(send0("GUI_next_moon"), 0);
    send0("GUI_load_moon");
    // Had the old position survived, the next step after deep space would have shown Io.
    EXPECT_EQ(walk(1), "Deep Space");  // the walk starts again from the first entry
    // Freeing the work buffers has the same effect as GUI_free_moon: no location is left to build
    // from.
    gui_cheats_free_work_buffers();
    EXPECT_EQ(send0("accept_cheats"), 0);
}

TEST_F(CheatScreen, PickTypeSetsTheSwitches)
{
    struct {
        int kind, value, turn;
        int research, choice, state, arrival, spare;
    } const cases[] = {
        {0, 1, 1, 1, 0, 7, 9, 0}, {0, 0, 1, 0, 0, 7, 9, 0}, {1, 0, 2, 0, 0, 0, 3, 0}, {1, 0, 5, 0, 0, 7, 3, 0},
        {1, 2, 5, 0, 2, 1, 1, 0}, {1, 4, 5, 0, 0, 7, 9, 0}, {2, 5, 1, 0, 0, 7, 9, 1}, {3, 1, 1, 0, 0, 7, 9, 0},
    };
    // All values are set again for each case, so 7, 9 and 0 in the table mean untouched. Kind 1
    // with value 0 sets the arrival to turn 3: on turn 2 the state falls back to 0, on turn 5 it
    // stays 7. Value 4 of kind 1 and the whole of kind 3 change nothing.
    for (const auto& c : cases) {
        research_all_complete = 0;
        alien_choice = 0;
        cheat_switch_word = 0;
        campaign_write_i16(CS_CAMPAIGN_TURN, static_cast<int16_t>(c.turn));
        campaign_write_i32(CS_ALIEN_STATE, 7);
        campaign_write_i16(CS_ALIEN_ARRIVAL_TURN, 9);
        // The message takes the value first and the kind second, the reverse of the table's
        // columns. It returns the object's id even when the pair changes nothing.
        EXPECT_EQ(send("pick_type", c.value, c.kind), cheat);
        EXPECT_EQ(research_all_complete, c.research) << c.kind << " " << c.value;
        EXPECT_EQ(alien_choice, c.choice) << c.kind << " " << c.value;
        EXPECT_EQ(campaign_read_i32(CS_ALIEN_STATE), c.state) << c.kind << " " << c.value;
        EXPECT_EQ(campaign_read_i16(CS_ALIEN_ARRIVAL_TURN), c.arrival) << c.kind << " " << c.value;
        EXPECT_EQ(cheat_switch_word, c.spare) << c.kind << " " << c.value;
    }
    // The last case left the research switch off, so project 3 counts as unfinished. Turning the
    // switch on completes it without touching the project itself.
    EXPECT_EQ(rd_project_complete(3), 0);
    send("pick_type", 1, 0);
    EXPECT_EQ(rd_project_complete(3), 1);
}

// No click on the screen is silent: a mission that cannot be built says why in the notice and changes
// nothing, and each switch tells on its line what it has done.
TEST_F(CheatScreen, TheScreenTellsWhyNoMissionIsBuiltAndWhatASwitchDid)
{
    // The pop-up counts as shown only if its enter message is the last line logged. Every call
    // clears the log, so a notice from an earlier click cannot answer for a later one.
    const auto notice = [] {
        const bool shown = !cheat_log().empty() && cheat_log().back() == "cheat_notice enter";
        cheat_log().clear();
        return shown ? std::string(gui_get_text("cheat_notice_title")) + ": " + gui_get_text("cheat_notice_text")
                     : std::string("none");
    };
    add_mine(PLANET_EARTH, 3, "Io", false);
    send0("GUI_load_moon");
    send0("GUI_next_moon");  // deep space
    // The first case has valid sides and no type, the second a valid type and 3 as attacker, so
    // each reaches a different message.
    struct {
        std::vector<int> dummies;
        const char* told;
    } const refused[] = {
        {{0, 6, 0, 0}, "NO MISSION BUILT: CHOOSE A MISSION TYPE FIRST"},
        {{MISSION_ATTACK_CONVOY, 3, 0, 0}, "NO MISSION BUILT: CHOOSE ATTACKER, DEFENDER AND SPONSOR"},
    };
    for (const auto& r : refused) {
        // A marker as above: a refused mission must leave the selected slot at 3.
        campaign_write_i16(CS_SELECTED_MISSION_SLOT, 3);
        choose(r.dummies);
        EXPECT_EQ(send0("accept_cheats"), 0);
        EXPECT_EQ(notice(), r.told);
        EXPECT_EQ(campaign_read_i16(CS_SELECTED_MISSION_SLOT), 3);
    }
    // The type is sent to the walk as well as chosen in the group, because choose() alone does not
    // change the filter or the location.
    send("GUI_change_type", MISSION_ATTACK_INFESTATION);  // no infested mine: no location
    choose({MISSION_ATTACK_INFESTATION, 6, 0, 0});
    EXPECT_EQ(send0("accept_cheats"), 0);
    EXPECT_EQ(notice(), "NO MISSION BUILT: NO LOCATION FITS THIS MISSION TYPE");
    // With this type Io fits again, so the same object that has just refused can build a mission.
    send("GUI_change_type", MISSION_DEFEND_MINE);
    choose({MISSION_DEFEND_MINE, 6, 0, 0});
    EXPECT_EQ(send0("accept_cheats"), cheat);
    EXPECT_EQ(notice(), "none") << "a mission built is told by the hub's launch button";

    // The switches say what they did on their line, without a pop-up in the way.
    struct {
        int kind, value, turn, state;
        const char* told;
    } const switches[] = {
        {0, 1, 1, 0, "ALL RESEARCH COMPLETE"},  {0, 0, 1, 0, "RESEARCH AS FUNDED"},
        {1, 1, 1, 0, "ALIENS HERE THIS TURN"},  {1, 0, 2, 1, "ALIENS ARRIVE LATER"},
        {1, 0, 5, 1, "ALIENS HERE: THEY STAY"},
    };
    // Only the turn and the alien state matter to these texts. Switching the aliens off on turn 2
    // still puts them off to later, while on turn 5 with state 1 they have already come and
    // remain.
    for (const auto& c : switches) {
        campaign_write_i16(CS_CAMPAIGN_TURN, static_cast<int16_t>(c.turn));
        campaign_write_i32(CS_ALIEN_STATE, c.state);
        // A placeholder, so a switch that writes nothing fails the check instead of passing on the
        // text of the case before.
        gui_set_text("cheat_switch_text", "-");
        send("pick_type", c.value, c.kind);
        EXPECT_STREQ(gui_get_text("cheat_switch_text"), c.told);
        EXPECT_EQ(notice(), "none");
    }
}

TEST_F(CheatScreen, MoviesFoundAreListedAndPlayed)
{
    // Two numbered movies lie in the video folder itself and one movie in its intro folder. One
    // name is in capitals to show that the list gives names in lower case.
    GameFolders::write(folders.program() / "gui_data/video/fmv3.smk", "");
    GameFolders::write(folders.program() / "gui_data/video/FMV3A.SMK", "");
    GameFolders::write(folders.program() / "gui_data/video/intro/logo.smk", "");
    const int32_t list = named("list");
    send("play_video", 1, list);
    EXPECT_TRUE(cheat_log().empty());  // no list yet
    // Value 1 stands for the numbered movies and 0 for the intro folder. Both go to the same probe
    // here, but each keeps its own list, so position 0 means a different file in each.
    send("init", 1, list);
    send("init", 0, list);
    EXPECT_EQ(cheat_log(), (std::vector<std::string>{"list add fmv3.smk", "list add fmv3a.smk", "list add logo.smk"}));
    cheat_log().clear();
    probe_position = 1;
    send("play_video", 1, list);
    probe_position = 0;
    send("play_video", 0, list);
    probe_position = 1;
    // Position 1 lies past the end of the one-entry intro list. Nothing is logged, not even the
    // black screen that comes before a movie.
    send("play_video", 0, list);  // no second intro movie
    EXPECT_EQ(cheat_log(),
              (std::vector<std::string>{"full_black_screen enable", "v160_120_video reload |fmv3a.smk",
                                        "v160_120_video_player enable", "full_black_screen enable",
                                        "v640_480_video reload intro\\|logo.smk", "v640_480_video_player enable"}));
}

TEST_F(CheatScreen, NoNumberedMovieLeavesTheListEmpty)
{
    const int32_t list = named("list");
    // No movie file was written, so init adds no line and position 0 has nothing to play.
    send("init", 1, list);
    send("play_video", 1, list);
    EXPECT_TRUE(cheat_log().empty());
}
}  // namespace
