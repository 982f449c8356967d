// Crew selection: gauge elements by attributes, choosing the WSO and the wingman into the campaign
// record, dead and injured crew on entry, and the crew texts file.
#include <algorithm>

#include "drag_fixture.h"
#include "test_support.h"

namespace {

// Overwrites one member's record in the global wso_table. An injury of 0 leaves the member fit;
// the tests below use -1 for a dead member and 2 for an injured one.
void set_crew(int member, uint32_t a1, uint32_t a2, uint32_t a3, int16_t injury = 0)
{
    wso_table[member].attribute[0] = a1;
    wso_table[member].attribute[1] = a2;
    wso_table[member].attribute[2] = a3;
    wso_table[member].injury = injury;
}

TEST(CrewGauges, ElementsByAttributes)
{
    struct Case {
        uint32_t a1, a2, a3;
        crew_gauges wso, wingman;
    };
    // A higher figure gives a lower element number. The WSO's rows are 11 - a3, 21 - a1 and 31 -
    // a2, so 7, 8, 9 gives 2, 14, 23. The wingman's are 31 - a3, 21 - a1 and 11 - a2, giving 22,
    // 14, 3. Element 0 lights nothing. A WSO's row also stays dark at 4, 5, 4, while 5, 6, 5 still
    // lights 6, 16, 25.
    const Case cases[] = {
        {7, 8, 9, {{2, 14, 23}}, {{22, 14, 3}}},
        {4, 5, 4, {{0, 0, 0}}, {{27, 17, 6}}},
        {5, 6, 5, {{6, 16, 25}}, {{26, 16, 5}}},
        {0, 0, 0, {{0, 0, 0}}, {{0, 0, 0}}},
        {10, 10, 10, {{1, 11, 21}}, {{21, 11, 1}}},
        {1, 1, 1, {{0, 0, 0}}, {{30, 20, 10}}},
        // A figure above 10 lies past its row's ten elements and lights nothing (not another row's).
        {15, 12, 11, {{0, 0, 0}}, {{0, 0, 0}}},
        {85, 60, 55, {{0, 0, 0}}, {{0, 0, 0}}},
    };
    wso_record saved[5];
    // The table is global, so its records are put back at the end. The checks in between are
    // EXPECTs, which go on after a failure, so the restore is still reached.
    std::copy(wso_table, wso_table + 5, saved);
    for (const Case& c : cases) {
        for (int member = 0; member < 5; ++member)
            set_crew(member, c.a1, c.a2, c.a3);
        const crew_gauges wso = wso_gauges(1), wingman = wingman_gauges(1);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(wso.element[row], c.wso.element[row]) << c.a1 << c.a2 << c.a3 << " row " << row;
            EXPECT_EQ(wingman.element[row], c.wingman.element[row]) << c.a1 << c.a2 << c.a3 << " row " << row;
        }
    }
    for (int member = 0; member < 5; ++member)
        set_crew(member, 0, 0, 0);
    // Member 5 is one past the last record and -1 one before the first; both must give element 0.
    EXPECT_EQ(wso_gauges(5).element[0], 0);
    EXPECT_EQ(wingman_gauges(-1).element[0], 0);
    std::copy(saved, saved + 5, wso_table);
}

class CrewTest : public DragScreenTest {
protected:
    void SetUp() override
    {
        DragScreenTest::SetUp();
        for (int member = 0; member < CREW_COUNT; ++member) {
            // With 5, 6, 7 a member lights 4, 16 and 25 as WSO (11 - 7, 21 - 5, 31 - 6) and 24, 16
            // and 5 as wingman, the numbers the tests below look for.
            set_crew(member, 5, 6, 7);
            for (int line = 0; line < SCREEN_TEXT_LINES; ++line)
                std::snprintf(crew_texts.member[member].line[line], SCREEN_TEXT_LINE_SIZE, "m%d l%d", member, line);
        }
        crew_texts.loaded = 1;
        campaign_write_i16(CS_WSO_INDEX, 0);
        campaign_write_i32(CS_WINGMAN_FLAG, 0);
        // Having no wingman takes two values together: flag 0 and index -1.
        campaign_write_i16(CS_WINGMAN_INDEX, -1);
    }

    void load_screen()
    {
        std::string script =
            "Probe sick ( ) Probe dead ( ) ProbeRegion S ( :area 0 0 64 48 :active_area ) "
            "sRegion WSO_text_info ( :area 0 40 4 4 :parent S :text_buf 200 ) "
            "sRegion Wingman_text_info ( :area 4 40 4 4 :parent S :text_buf 200 ) "
            "Group wso_pick ( :area 0 0 64 10 :parent S ) "
            "Group wing_pick ( :area 0 10 64 10 :parent S :max 1 ) ";
        for (int member = 0; member < CREW_COUNT; ++member) {
            // Object names count from 1 and :dummy from 0, so wso3_select stands for member 2.
            const std::string n = std::to_string(member + 1), d = std::to_string(member);
            script += "WSOOnOff wso" + n + "_select ( :area " + std::to_string(member * 10) +
                      " 0 8 8 :parent wso_pick :active_area :no_disable_active :radio :dummy " + d +
                      " :sick_picture sick :dead_picture dead ) ";
            script += "WSOOnOff wing" + n + "_select ( :area " + std::to_string(member * 10) +
                      " 10 8 8 :parent wing_pick :active_area :no_disable_active :dummy " + d +
                      " :sick_picture sick :dead_picture dead ) ";
            script += "OnOff wso" + n + "_big ( :area 0 30 4 4 :parent S :active_area :no_disable_active ) ";
            script += "OnOff wing" + n + "_big ( :area 0 30 4 4 :parent S :active_area :no_disable_active ) ";
        }
        // Each gauge row is a group with one element lit at a time.
        for (int row = 0; row < 3; ++row) {
            const std::string r = std::to_string(row);
            script += "Group wso_row" + r + " ( :area 0 20 64 2 :parent S ) ";
            script += "Group wing_row" + r + " ( :area 0 22 64 2 :parent S ) ";
        }
        for (int element = 1; element <= 30; ++element) {
            // (element - 1) / 10 puts 1 to 10 in row 0, 11 to 20 in row 1 and 21 to 30 in row 2.
            // The WSO's objects stop at 25, the last element his third row lights.
            const std::string e = std::to_string(element), r = std::to_string((element - 1) / 10);
            if (element <= 25)
                script += "OnOff wso_g" + e + " ( :area 0 20 2 2 :parent wso_row" + r + " :active_area ) ";
            script += "OnOff wso_g" + e + "b ( :area 0 22 2 2 :parent wing_row" + r + " :active_area ) ";
        }
        load(script);
    }

    static std::vector<std::string> lit(const char* suffix)
    {
        std::vector<std::string> names;
        // Names come back in ascending element order, ready to compare with a plain list. The
        // suffix "b" asks for the wingman's elements, an empty one for the WSO's; numbers the
        // script did not create, such as the WSO's 26 to 30, are skipped.
        for (int element = 1; element <= 30; ++element) {
            const std::string name = "wso_g" + std::to_string(element) + suffix;
            if (named(name.c_str()) && send(name.c_str(), "GUI_is_on"))
                names.push_back(name);
        }
        return names;
    }
    static bool enabled(const char* name) { return (region_of(named(name))->gui_flags & GF_ENABLED) != 0; }
    static bool greyed(const char* name) { return (region_of(named(name))->gui_flags & GF_GRAYED) != 0; }
    static int16_t wso() { return campaign_read_i16(CS_WSO_INDEX); }
    static int32_t wingman_flag() { return campaign_read_i32(CS_WINGMAN_FLAG); }
    static int16_t wingman() { return campaign_read_i16(CS_WINGMAN_INDEX); }
};

TEST_F(CrewTest, EntryShowsTheChosenWsoAndKeepsHimFromTheWingmanButtons)
{
    campaign_write_i16(CS_WSO_INDEX, 1);
    load_screen();
    show("S");
    EXPECT_EQ(send("wso2_select", "GUI_is_on"), 1);
    EXPECT_EQ(send("wso1_select", "GUI_is_on"), 0);
    EXPECT_STREQ(text("WSO_text_info"), "m1 l0\r\nm1 l1\r\nm1 l2");
    EXPECT_FALSE(enabled("wing2_select"));
    EXPECT_EQ(lit(""), (std::vector<std::string>{"wso_g4", "wso_g16", "wso_g25"}));
}

TEST_F(CrewTest, ChoosingTheWingmanAndThenTakingHimAsWso)
{
    load_screen();
    show("S");
    send("wing3_select", "GUI_on");
    EXPECT_EQ(wingman_flag(), 1);
    EXPECT_EQ(wingman(), 2);
    EXPECT_STREQ(text("Wingman_text_info"), "m2 l0\r\nm2 l1\r\nm2 l2");
    EXPECT_EQ(lit("b"), (std::vector<std::string>{"wso_g5b", "wso_g16b", "wso_g24b"}));

    // Member 2 is the wingman at this point and cannot hold both places, so taking him as WSO
    // clears the wingman's flag, index, button and text. The cleared text is a single space, not
    // an empty string.
    send("wso3_select", "GUI_on");
    EXPECT_EQ(wso(), 2);
    EXPECT_EQ(wingman_flag(), 0);
    EXPECT_EQ(wingman(), -1);
    EXPECT_STREQ(text("Wingman_text_info"), " ");
    EXPECT_EQ(send("wing3_select", "GUI_is_on"), 0);
    EXPECT_FALSE(enabled("wing3_select"));
    EXPECT_TRUE(enabled("wing1_select"));  // the previous WSO may fly as wingman again
}

TEST_F(CrewTest, AWsoWithLowAttributesLightsNothing)
{
    // These figures are just under the 5, 6, 5 that the WSO's rows need, so his button is on while
    // his gauges stay dark.
    set_crew(2, 4, 5, 4);
    campaign_write_i16(CS_WSO_INDEX, 2);
    load_screen();
    show("S");
    EXPECT_EQ(send("wso3_select", "GUI_is_on"), 1);
    EXPECT_TRUE(lit("").empty());
}

TEST_F(CrewTest, ANewWsoSwitchesOffOnlyTheLowestElementsBeforeLightingHisOwn)
{
    set_crew(1, 10, 10, 10);
    set_crew(2, 4, 5, 4);
    load_screen();
    show("S");
    ASSERT_EQ(lit(""), (std::vector<std::string>{"wso_g4", "wso_g16", "wso_g25"}));
    // The new elements move each row's light along (the rows are groups).
    send("wso2_select", "GUI_on");
    EXPECT_EQ(lit(""), (std::vector<std::string>{"wso_g1", "wso_g11", "wso_g21"}));
    // A WSO whose figures light nothing leaves an earlier light on, save the three lowest elements.
    send("wso1_select", "GUI_on");
    // Member 2 lights nothing, so no group moves its light. Elements 16 and 25 go dark as the last
    // ones a WSO can light in their rows; element 4 stays, because the last one in its row is 6.
    send("wso3_select", "GUI_on");
    EXPECT_EQ(lit(""), (std::vector<std::string>{"wso_g4"}));
}

TEST_F(CrewTest, SwitchingTheWingmanOffLeavesNone)
{
    load_screen();
    show("S");
    send("wing4_select", "GUI_on");
    send("wing5_select", "GUI_on");
    EXPECT_EQ(wingman(), 4);
    EXPECT_EQ(send("wing4_select", "GUI_is_on"), 0);
    send("wing5_select", "GUI_off");
    EXPECT_EQ(wingman_flag(), 0);
    EXPECT_EQ(wingman(), -1);
    EXPECT_STREQ(text("Wingman_text_info"), " ");
    // Switching off darkens each row's last element only: a wingman whose figures light those goes dark.
    EXPECT_EQ(lit("b"), (std::vector<std::string>{"wso_g5b", "wso_g16b", "wso_g24b"}));
    // Figures of 1 give 31 - 1, 21 - 1 and 11 - 1: elements 30, 20 and 10, the ones that switching
    // off darkens.
    set_crew(4, 1, 1, 1);
    send("wing5_select", "GUI_on");
    EXPECT_EQ(lit("b"), (std::vector<std::string>{"wso_g10b", "wso_g20b", "wso_g30b"}));
    send("wing5_select", "GUI_off");
    EXPECT_TRUE(lit("b").empty());
}

TEST_F(CrewTest, DeadAndInjuredCrewAreGreyedWithTheirPicturesAndADeadWingmanIsDropped)
{
    // The dead member 3 is also the campaign's wingman, so entry has to clear both the flag and
    // the index.
    set_crew(3, 5, 6, 7, -1);
    set_crew(4, 5, 6, 7, 2);
    campaign_write_i32(CS_WINGMAN_FLAG, 1);
    campaign_write_i16(CS_WINGMAN_INDEX, 3);
    load_screen();
    show("S");
    for (const char* name : {"wso4_select", "wing4_select"}) {
        EXPECT_TRUE(greyed(name)) << name;
        EXPECT_EQ(gui_ref_id(region_of(named(name))->gray_graphic), named("dead")) << name;
        EXPECT_EQ(send(name, "GUI_is_on"), 0) << name;
    }
    for (const char* name : {"wso5_select", "wing5_select"}) {
        EXPECT_TRUE(greyed(name)) << name;
        EXPECT_EQ(gui_ref_id(region_of(named(name))->gray_graphic), named("sick")) << name;
    }
    EXPECT_FALSE(greyed("wso1_select"));
    EXPECT_EQ(wingman_flag(), 0);
    EXPECT_EQ(wingman(), -1);
}

TEST_F(CrewTest, CrewTextsFile)
{
    std::string file;
    for (int i = 0; i < 14; ++i)
        file += "\"line " + std::to_string(i) + "\"\n";
    file += "\"" + std::string(70, 'x') + "\\\"\"\n";
    write_file("wsowing.txt", file);
    use_temp_as_language_folder();
    crew_texts_load();
    EXPECT_EQ(crew_texts.loaded, 1);
    EXPECT_STREQ(crew_texts.member[0].line[0], "line 0");
    EXPECT_STREQ(crew_texts.member[4].line[1], "line 13");
    EXPECT_EQ(std::string(crew_texts.member[4].line[2]), std::string(59, 'x'));

    // Reading ends at the bare 12, so the string after it is not taken. The lines not reached come
    // out empty, although the load before had filled them.
    write_file("wsowing.txt", "\"only one\" 12 \"never read\"");
    crew_texts_load();
    EXPECT_STREQ(crew_texts.member[0].line[0], "only one");
    EXPECT_STREQ(crew_texts.member[0].line[1], "");
    EXPECT_STREQ(crew_texts.member[1].line[0], "");

    std::filesystem::remove(temp / "wsowing.txt");
    const std::string message = expect_exit([] { crew_texts_load(); });
    EXPECT_NE(message.find("wsowing.txt"), std::string::npos) << message;
}

}  // namespace
