// Research allocation: funding moved between the pool and the chosen project, the status texts, which
// members a group hides by research state and the aliens' arrival, blanking on off, and stepping.
#include "drag_fixture.h"

namespace {

// The screen shows a share multiplied by this sum, so a pool of 20 reads as 80 and a project's
// share of 10 as 40.
constexpr int CONTRIBUTION = 4;  // four live planets contributing 1 each

// Fills the parts of a project's record that these tests read. The share starts at 10 here; a test
// that needs another value writes RD_ALLOCATION afterwards, as FundingTable does.
void set_project(int project, uint8_t flags, const char* name)
{
    const size_t record = rd_project_offset(project);
    campaign_write_u8(record + RD_FLAGS, flags);
    campaign_write_text(record + RD_NAME, RD_NAME_SIZE, name);
    campaign_write_text(record + RD_DESCRIPTION, RD_DESCRIPTION_SIZE, (std::string(name) + " described").c_str());
    campaign_write_u16(record + RD_ALLOCATION, 10);
}

class RdAllocTest : public DragScreenTest {
protected:
    void SetUp() override
    {
        DragScreenTest::SetUp();
        // With equal contributions the expected figures depend on the number of planets alone,
        // which is where CONTRIBUTION comes from.
        for (auto& row : contrib)
            for (int16_t& value : row)
                value = 1;
        // Stability 15 stands well above the threshold of 5, so that the planets count as
        // contributors.
        for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet) {
            campaign_write_i16(planet_offset(planet) + PL_STABILITY, 15);
            campaign_write_i16(planet_offset(planet) + PL_THRESHOLD, 5);
        }
        // Text number i is "Ti", so an expected string such as "80 T18" shows directly which entry
        // of the text table the screen chose.
        std::string texts;
        for (int i = 0; i < GUI_TEXT_COUNT; ++i)
            texts += "\"T" + std::to_string(i) + "\"\n";
        // The file has to be in place and its folder in use before guitext_load reads it.
        write_file("guitext.txt", texts);
        use_temp_as_language_folder();
        guitext_load();
        // Projects in development go to the on/off members in index order: 2 to b1, 5 to b2 and 9
        // to b3. Project 9 is the one that waits for the aliens. Project 0 is complete, so it
        // takes no member here, but it serves the equipment test.
        set_project(2, RD_IN_DEVELOPMENT, "Shields");
        set_project(5, RD_IN_DEVELOPMENT, "Lances");
        set_project(9, RD_IN_DEVELOPMENT, "Xeno");
        set_project(0, RD_COMPLETE, "Done");
        campaign_write_i16(CS_RESEARCH_POOL, 20);
    }

    // Kept out of SetUp because the equipment test loads a different screen. Projects and pool
    // must be set before show("S"), since entering the screen fills the members and texts.
    void load_screen()
    {
        std::string texts;
        // The text regions share one small area because the tests read their text and not their
        // position.
        for (const char* name :
             {"contributions_level", "project_description", "project_allocation", "project_status", "alloction_pool",
              "rd_project_1_overlay", "rd_project_2_overlay", "rd_project_3_overlay", "rd_message"})
            texts += std::string("sRegion ") + name + " ( :area 0 40 4 4 :parent S :text_buf 160 ) ";
        // The members b1 to b3 carry :dummy 1 to 3 and sit in the funding group rd. The plus
        // button has S as its parent, so it belongs to no research group and has no project index.
        load("ProbeRegion S ( :area 0 0 64 48 :active_area ) " + texts +
             "r_d_group rd ( :area 0 0 64 30 :parent S :aval ) "
             "r_d_onoff b1 ( :area 2 2 6 6 :parent rd :active_area :dummy 1 ) "
             "r_d_onoff b2 ( :area 12 2 6 6 :parent rd :active_area :dummy 2 ) "
             "r_d_onoff b3 ( :area 22 2 6 6 :parent rd :active_area :dummy 3 ) "
             "r_d_onoff plus ( :area 32 2 6 6 :parent S :active_area :diff )");
    }
    static uint16_t share(int project) { return campaign_read_u16(rd_project_offset(project) + RD_ALLOCATION); }
    static int16_t pool() { return campaign_read_i16(CS_RESEARCH_POOL); }
    // A hidden member is in neither list of its group.
    static bool hidden(const char* name)
    {
        // The group is reached through the member's parent, so the name must belong to a region
        // directly inside a group.
        const group_instance* const g = group_of(gui_ref_id(region_of(named(name))->parent));
        return !gui_ref_list_contains(g->on_list, named(name)) && !gui_ref_list_contains(g->off_list, named(name));
    }
};

TEST_F(RdAllocTest, EntryNamesTheProjectsInDevelopmentAndHidesTheAlienOneBeforeTheAliens)
{
    load_screen();
    show("S");
    // 400 is 100 times the contribution of 4.
    EXPECT_STREQ(text("contributions_level"), "400 T18");
    EXPECT_STREQ(text("rd_project_1_overlay"), "Shields");
    EXPECT_STREQ(text("rd_project_2_overlay"), "Lances");
    EXPECT_EQ(send("b1", "get_r_d_index"), 2);
    // The index is still assigned to a hidden member: b3 answers 9 although the next check finds
    // it in neither list.
    EXPECT_EQ(send("b3", "get_r_d_index"), 9);
    EXPECT_EQ(send("plus", "get_r_d_index"), -1);
    EXPECT_TRUE(hidden("b3"));
    // A hidden project leaves one space, while turning a project off leaves two, and the
    // comparison is exact.
    EXPECT_STREQ(text("rd_project_3_overlay"), " ") << "a hidden project leaves no name behind";
    EXPECT_FALSE(hidden("b1"));
    // The two counts together give the members that are not hidden: three less b3 makes 2.
    EXPECT_EQ(send("rd", "GUI_num_on") + send("rd", "GUI_num_off"), 2);
    EXPECT_STREQ(text("alloction_pool"), "80 T18");

    // Hiding is decided on entry, so the screen is left and shown again for the new alien state to
    // take effect.
    send("S", "GUI_exit");
    campaign_write_i32(CS_ALIEN_STATE, 1);
    show("S");
    EXPECT_FALSE(hidden("b3"));
    EXPECT_STREQ(text("rd_project_3_overlay"), "Xeno");
    EXPECT_EQ(send("rd", "GUI_num_on") + send("rd", "GUI_num_off"), 3);
}

TEST_F(RdAllocTest, TurningAProjectOnShowsItsTextsAndOffBlanksThem)
{
    load_screen();
    show("S");
    send("b2", "GUI_on");
    EXPECT_STREQ(text("project_description"), "Lances described");
    // b2 stands for project 5, whose share of 10 times 4 gives 40. T10 below is the status for a
    // previous remaining of 0, as in the first row of StatusTextTable.
    EXPECT_STREQ(text("project_allocation"), "40 T9");
    EXPECT_STREQ(text("project_status"), "T10");
    send("b2", "GUI_off");
    EXPECT_STREQ(text("project_description"), "  ");
    EXPECT_STREQ(text("project_allocation"), "  ");
    EXPECT_STREQ(text("project_status"), "  ");
}

TEST_F(RdAllocTest, FundingTable)
{
    struct Case {
        int16_t pool;
        uint16_t share;
        intptr_t change;
        int32_t accepted;
        int16_t pool_after;
        uint16_t share_after;
        const char* told;  // the message line: why nothing changed, blank after a change
    };
    const char* const lowest = "THIS PROJECT IS AT ITS LOWEST FUNDING";
    // The rows mark two limits. A share may not fall below 5: 10 - 5 = 5 is accepted, 9 - 5 = 4 is
    // refused. The pool may not fall below 0: 5 - 5 = 0 is accepted, 3 - 5 is refused. A change of
    // 0 counts as accepted and blanks the message.
    const Case cases[] = {
        {20, 5, -5, 0, 20, 5, lowest}, {3, 10, 5, 0, 3, 10, "THE POOL HAS NO MORE TO GIVE"},
        {5, 10, 5, 1, 0, 15, "  "},    {0, 10, -5, 1, 5, 5, "  "},
        {10, 9, -5, 0, 10, 9, lowest}, {20, 10, 0, 1, 20, 10, "  "},
    };
    load_screen();
    show("S");
    send("b1", "GUI_on");
    for (const Case& c : cases) {
        // Pool and share are written straight into the campaign state while b1 stays on, so each
        // row is independent of the one before. Project 2 is the one behind b1.
        campaign_write_i16(CS_RESEARCH_POOL, c.pool);
        campaign_write_u16(rd_project_offset(2) + RD_ALLOCATION, c.share);
        EXPECT_EQ(send("rd", "alter_allocation", c.change), c.accepted) << c.pool << " " << c.share << " " << c.change;
        EXPECT_EQ(pool(), c.pool_after) << c.pool << " " << c.share << " " << c.change;
        EXPECT_EQ(share(2), c.share_after) << c.pool << " " << c.share << " " << c.change;
        EXPECT_STREQ(text("rd_message"), c.told) << c.pool << " " << c.share << " " << c.change;
        // The figures are compared after an accepted change, because a refused one need not redraw
        // them and the values were written behind the screen's back. For the third row they read
        // "0 T18" and "60 T9".
        if (c.accepted) {
            EXPECT_EQ(std::string(text("alloction_pool")), std::to_string(CONTRIBUTION * c.pool_after) + " T18");
            EXPECT_EQ(std::string(text("project_allocation")), std::to_string(CONTRIBUTION * c.share_after) + " T9");
        }
    }
    // Nothing on, or a group that does not fund: nothing changes; with nothing on the line says what to do,
    // and a project chosen clears it.
    send("b1", "GUI_off");
    EXPECT_EQ(send("rd", "alter_allocation", 5), 0);
    EXPECT_STREQ(text("rd_message"), "CHOOSE A PROJECT, THEN MORE OR LESS");
    send("b1", "GUI_on");
    EXPECT_STREQ(text("rd_message"), "  ");
    // Unlike rd, this group has no :aval and no members.
    load("r_d_group plain ( :area 0 0 4 4 )");
    EXPECT_EQ(send("plain", "alter_allocation", 5), 0);
}

TEST_F(RdAllocTest, StatusTextTable)
{
    struct Case {
        uint16_t previous, remaining, share, progress, cost;
        int text;
    };
    // Previous 0 gives 10, and a remaining amount that grew from 100 to 120 gives 12. Texts 13 to
    // 17 follow progress as a percentage of cost in steps of 20 with the upper end included: 20 of
    // 100 is still 13, 21 is 14 and 81 is 17. A cost of 0 must give 13 and not divide.
    const Case cases[] = {
        {0, 50, 5, 0, 100, 10},    {100, 30, 10, 0, 100, 11}, {100, 120, 5, 0, 100, 12}, {100, 80, 5, 10, 100, 13},
        {100, 80, 5, 20, 100, 13}, {100, 80, 5, 21, 100, 14}, {100, 80, 5, 41, 100, 15}, {100, 80, 5, 61, 100, 16},
        {100, 80, 5, 81, 100, 17}, {100, 80, 5, 0, 0, 13},
    };
    campaign_write_i16(CS_CAMPAIGN_TURN, 3);
    for (const Case& c : cases) {
        const size_t record = rd_project_offset(4);
        campaign_write_u16(record + RD_PREVIOUS_REMAINING, c.previous);
        campaign_write_u16(record + RD_REMAINING, c.remaining);
        campaign_write_u16(record + RD_ALLOCATION, c.share);
        campaign_write_u16(record + RD_PROGRESS, c.progress);
        // Costs are 16-bit entries indexed by turn, so the 3 must match the campaign turn written
        // above the loop.
        campaign_write_u16(record + RD_COST + 2 * 3, c.cost);
        EXPECT_EQ(rd_status_text(4), c.text) << c.previous << " " << c.remaining << " " << c.progress;
    }
}

TEST_F(RdAllocTest, AnEquipmentGroupShowsOnlyCompletedItemsAndStepsOverNone)
{
    set_project(1, RD_IN_DEVELOPMENT, "Unfinished");
    // Here each member names its project with :r_d_index instead of being given one on entry. k3
    // and h0 share project 0 and :dummy 10 and differ in their group, which shows that :hud_group
    // lifts the alien condition.
    load(
        "ProbeRegion S ( :area 0 0 64 48 :active_area ) "
        "r_d_group kit ( :area 0 0 64 30 :parent S ) "
        "Drag k0 ( :area 2 2 6 6 :parent kit :active_area :r_d_index 0 :dummy 0 ) "
        "Drag k1 ( :area 12 2 6 6 :parent kit :active_area :r_d_index 1 :dummy 1 ) "
        "Drag k2 ( :area 22 2 6 6 :parent kit :active_area :r_d_index 20 :dummy 2 ) "
        "Drag k3 ( :area 32 2 6 6 :parent kit :active_area :r_d_index 0 :dummy 10 ) "
        "r_d_group hud ( :area 0 30 64 10 :parent S :hud_group ) "
        "Drag h0 ( :area 2 32 6 6 :parent hud :active_area :r_d_index 0 :dummy 10 )");
    show("S");
    EXPECT_FALSE(hidden("k0"));
    EXPECT_TRUE(hidden("k1"));   // not complete
    EXPECT_FALSE(hidden("k2"));  // outside the projects: counts as complete
    EXPECT_TRUE(hidden("k3"));   // before the aliens
    EXPECT_FALSE(hidden("h0"));  // a HUD group shows it
    send("k0", "GUI_on");
    // The step from k0 passes the hidden k1 and lands on k2. The next one passes k3 and wraps
    // round to k0.
    send("kit", "GUI_next_on");
    EXPECT_EQ(send("k2", "GUI_is_on"), 1);
    send("kit", "GUI_next_on");
    EXPECT_EQ(send("k0", "GUI_is_on"), 1);
    EXPECT_EQ(send("k1", "GUI_is_on"), 0);

    // Entered again after the project is done, the member is back.
    send("S", "GUI_exit");
    set_project(1, RD_COMPLETE, "Finished");
    show("S");
    EXPECT_FALSE(hidden("k1"));
    // k0, k1 and k2 are counted; k3 still waits for the aliens.
    EXPECT_EQ(send("kit", "GUI_num_on") + send("kit", "GUI_num_off"), 3);
}

}  // namespace
