// Weapon load-out: the acceptance rules, the ring of slots, lists played onto the frame and written
// back (kept weapons, ship changes, clearing), drops with their pop-ups, and dragging weapons off.
#include "drag_fixture.h"

namespace {

TEST(LoadoutCheck, AcceptanceTable)
{
    // The weapon table is global, so it is blanked before the test and again after it; otherwise
    // the hardpoint numbers set here would reach other tests. value[1] is the number of hardpoints
    // that one weapon takes.
    for (weapon_record& weapon : weapon_table)
        weapon = weapon_record{};
    weapon_table[0].value[1] = 1;
    weapon_table[2].value[1] = 1;
    weapon_table[3].value[1] = 1;
    weapon_table[6].value[1] = 3;
    weapon_table[8].value[1] = 4;
    struct Case {
        int32_t ship, weapon, count, free;
        bool slot;
        LoadoutRefusal refusal;
    };
    // count is what the slot holds before the drop. Ship 0 takes three of weapon 3 and four of the
    // others, so 2 held passes and 3 is refused for weapon 3, while weapon 2 is refused only at 4.
    // Ship 1 has the limit of three on weapon 0 instead. Weapon 6 takes three hardpoints, so 2
    // free are too few and 3 are just enough. Ships 5 and -1 lie outside the range that has a
    // load-out.
    const Case cases[] = {
        {0, 3, 2, 8, true, LoadoutRefusal::none},          {0, 3, 3, 8, true, LoadoutRefusal::too_many},
        {0, 2, 3, 8, true, LoadoutRefusal::none},          {0, 2, 4, 8, true, LoadoutRefusal::too_many},
        {0, 0, 3, 8, true, LoadoutRefusal::none},          {1, 0, 3, 8, true, LoadoutRefusal::too_many},
        {1, 3, 3, 8, true, LoadoutRefusal::none},          {4, 0, 2, 8, true, LoadoutRefusal::none},
        {0, 6, 0, 2, true, LoadoutRefusal::no_hardpoints}, {0, 6, 0, 3, true, LoadoutRefusal::none},
        {0, 2, 0, 8, false, LoadoutRefusal::no_slot},      {5, 2, 0, 8, true, LoadoutRefusal::no_ship},
        {-1, 2, 0, 8, true, LoadoutRefusal::no_ship},      {0, 16, 0, 8, true, LoadoutRefusal::bad_weapon},
        {0, 8, 0, 8, true, LoadoutRefusal::bad_weapon},  // four hardpoints: no picture for it
        {0, 5, 0, 8, true, LoadoutRefusal::bad_weapon},  // no hardpoints given
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadout_check(c.ship, c.weapon, c.count, c.free, c.slot), c.refusal)
            << "ship " << c.ship << " weapon " << c.weapon << " count " << c.count << " free " << c.free;
    for (weapon_record& weapon : weapon_table)
        weapon = weapon_record{};
}

TEST(WeaponRing, TwelvePlacesAroundTheFrame)
{
    // Two more members than the ring has places, to show where the surplus goes.
    constexpr int count = 14;
    int32_t widths[count], heights[count], xs[count], ys[count];
    for (int i = 0; i < count; ++i) {
        widths[i] = 8;
        heights[i] = 6;
    }
    weap_grp_ring(10, 5, widths, heights, count, xs, ys);
    // With members of 8 by 6 the columns are at 10, 18, 26 and 34 and the rows at 5, 11, 17 and
    // 23. The top and bottom rows use all four columns and the two between only the outer ones, 4
    // + 2 + 2 + 4 = 12. Members 13 and 14 stay on the last place.
    const int32_t expected[count][2] = {{10, 5},  {18, 5},  {26, 5},  {34, 5},  {10, 11}, {34, 11}, {10, 17},
                                        {34, 17}, {10, 23}, {18, 23}, {26, 23}, {34, 23}, {34, 23}, {34, 23}};
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(xs[i], expected[i][0]) << "member " << i + 1;
        EXPECT_EQ(ys[i], expected[i][1]) << "member " << i + 1;
    }
}

class WeaponTest : public DragScreenTest {
protected:
    void SetUp() override
    {
        DragScreenTest::SetUp();
        // param[2] is the ship's number of hardpoints: 8 for types 0 and 1, but only 2 for type 2,
        // so that its list cannot be placed in full.
        player_ships[0].param[2] = 8;
        player_ships[1].param[2] = 8;
        player_ships[2].param[2] = 2;
        // These weapons take one hardpoint each, weapon 5 takes two and weapon 6 three. The sums
        // of free hardpoints in the tests rest on these numbers.
        for (const int weapon : {0, 2, 3, 7, 9})
            weapon_table[weapon].value[1] = 1;
        weapon_table[5].value[1] = 2;
        weapon_table[6].value[1] = 3;
        std::string descriptions;
        for (int i = 0; i < WEAPON_DESCRIPTION_COUNT * SCREEN_TEXT_LINES; ++i)
            descriptions += "\"weapon " + std::to_string(i / 3) + " line " + std::to_string(i % 3) + "\"\n";
        write_file("wpndesc.txt", descriptions);
        use_temp_as_language_folder();
        // Every ship gets an empty list before any screen is loaded, as the frame reads from these
        // lists and writes back to them.
        for (int ship = 0; ship < LOADOUT_SHIP_COUNT; ++ship)
            loadout_list[ship] = list_create();
    }

    // The prefix goes before the names of the groups and the lights only. The pop-ups, the slots
    // and the palette weapons have the same names in both games.
    void load_screen(const char* prefix = "")
    {
        const std::string p = prefix;
        std::string script =
            "Mouse mouse ( ) Probe slotpic ( ) Probe lp1 ( ) Probe lp2 ( ) Probe lp3 ( ) "
            "C_shrink cur ( :area 0 0 8 8 ) "
            "ProbeRegion S ( :area 0 0 64 48 :active_area ) "
            "sRegion no_hps_popup ( :area 0 0 1 1 ) sRegion max_weaps_popup ( :area 0 0 1 1 ) "
            "sRegion no_slot_popup ( :area 0 0 1 1 ) "
            "Target bin ( :area 56 0 8 8 :parent S :active_area ) "
            "Group " +
            p + "shipload_hardpoints_group ( :area 0 44 64 4 :parent S :max 10 ) ";
        for (int light = 1; light <= 8; ++light)
            script += "OnOff " + p + "hard_hp" + std::to_string(light) + "_onoff ( :area " + std::to_string(light * 4) +
                      " 44 4 4 :parent " + p + "shipload_hardpoints_group :active_area :no_disable_active ) ";
        script += "r_d_group " + p + "weapon_list_group ( :area 0 30 64 12 :parent S ) ";
        int x = 0;
        // The palette. Its weapons are 8 apart from x = 0 at y = 32, so weapon 2 is at 8, weapon 6
        // at 32 and weapon 9 at 40; the drag tests press at 9, 33 and 41. The dummy carries the
        // weapon number. Weapon 7 is left out on purpose of the list test that needs a weapon with
        // no palette entry.
        for (const int weapon : {0, 2, 3, 5, 6, 9}) {
            const std::string w = std::to_string(weapon);
            script += "Probe pic" + w + " ( ) Drag wpn" + w + " ( :area " + std::to_string(x) + " 32 6 6 :parent " + p +
                      "weapon_list_group :active_area :on pic" + w + " :off pic" + w + " :drag cur :dummy " + w + " ) ";
            x += 8;
        }
        script += "weap_grp " + p + "load_out_group ( :area 0 0 48 28 :parent S :active_area :max 20 :weap_xy 2 2 ) ";
        // All four slots are written at 0 0, because the frame lays them out itself on the ring
        // that starts at its :weap_xy.
        for (int slot = 1; slot <= 4; ++slot)
            script += "weap_drp slot" + std::to_string(slot) + " ( :area 0 0 8 6 :parent " + p +
                      "load_out_group :active_area :no_hits :no_disable_active :on slotpic :blit_area 1 1 6 4 "
                      ":drag cur :lp lp1 lp2 lp3 :text_buf 8 ) ";
        load(script);
    }

    static std::vector<int32_t> list_of(int ship)
    {
        std::vector<int32_t> weapons;
        // The list is a ring through its head: the walk starts after the head and ends on reaching
        // it again, so an empty list gives no weapons.
        for (const ListNode* node = loadout_list[ship]->next; node != loadout_list[ship]; node = node->next)
            weapons.push_back(loadout_weapon(node->item));
        return weapons;
    }
    // For the tests that care what a list holds and not in which order the slots were written
    // back. The copy is sorted and the list itself is left alone.
    static std::vector<int32_t> sorted_list_of(int ship)
    {
        std::vector<int32_t> weapons = list_of(ship);
        std::sort(weapons.begin(), weapons.end());
        return weapons;
    }
    static void set_list(int ship, std::initializer_list<int32_t> weapons)
    {
        // Cleared first, so the list afterwards holds exactly the given weapons in the given
        // order. loadout_item packs the number into a list item, and loadout_weapon in list_of
        // takes it out again.
        list_clear(loadout_list[ship]);
        for (const int32_t weapon : weapons)
            list_push_back(loadout_item(weapon), loadout_list[ship]);
    }
    // With -1 the message only asks for the number of free hardpoints and changes nothing, so the
    // tests may call it as often as they like.
    static int32_t free_hardpoints() { return send("shipload_hardpoints_group", "GUI_max_on", -1); }
    // The count of the slot that holds the weapon, 0 for none.
    static int32_t held(int32_t weapon)
    {
        // A slot's dummy is the weapon it holds, or -1 when it is empty. Weapons of one kind share
        // a slot and are counted there, so the first match is the whole answer.
        for (const char* slot : {"slot1", "slot2", "slot3", "slot4"})
            if (dummy(slot) == weapon)
                return weap_drp_of(named(slot))->count;
        return 0;
    }
    static const char* slot_with(int32_t weapon)
    {
        for (const char* slot : {"slot1", "slot2", "slot3", "slot4"})
            if (dummy(slot) == weapon)
                return slot;
        return "";
    }
    // A pop-up stays entered until it is sent GUI_exit. A test that expects the same one twice has
    // to close it between, or the second check would pass on the first refusal.
    static bool popped(const char* popup) { return (region_of(named(popup))->gui_flags & GF_ENTERED) != 0; }
    static int32_t drop_weapon(int32_t weapon)
    {
        // Sends the palette weapon straight to the frame without the mouse. The result is 0 for a
        // refused drop and not 0 for an accepted one.
        return send("load_out_group", "drop", named(("wpn" + std::to_string(weapon)).c_str()));
    }
};

TEST_F(WeaponTest, AListIsPlayedOntoTheFrameAndWrittenBack)
{
    set_list(0, {2, 2, 5});
    load_screen();
    show("S");
    EXPECT_EQ(held(2), 2);
    EXPECT_EQ(held(5), 1);
    EXPECT_EQ(free_hardpoints(), 8 - 1 - 1 - 2);
    // While the screen is shown the weapons are on the frame and no longer in the list; the exit
    // below puts them back, sets the slots to -1 and unloads the descriptions.
    EXPECT_TRUE(list_of(0).empty());
    EXPECT_STREQ(text(slot_with(2)), "x 2");
    EXPECT_EQ(weapon_descriptions.loaded, 1);
    EXPECT_STREQ(weapon_descriptions.weapon[5].line[2], "weapon 5 line 2");
    send("S", "GUI_exit");
    EXPECT_EQ(sorted_list_of(0), (std::vector<int32_t>{2, 2, 5}));
    EXPECT_EQ(weapon_descriptions.loaded, 0);
    EXPECT_EQ(dummy("slot1"), -1);
    // The second visit gives the same frame and the same list.
    show("S");
    EXPECT_EQ(held(2), 2);
    EXPECT_EQ(held(5), 1);
    send("S", "GUI_exit");
    EXPECT_EQ(sorted_list_of(0), (std::vector<int32_t>{2, 2, 5}));
}

TEST_F(WeaponTest, WeaponsThatCannotBePlacedStayInTheList)
{
    // Weapon 7 has its hardpoint number set in the fixture, so the missing palette entry is the
    // only thing that keeps it off the frame.
    set_list(0, {7, 2});  // 7 is not on the palette
    set_list(2, {5, 2});  // two hardpoints: weapon 5 takes both
    load_screen();
    show("S");
    EXPECT_EQ(list_of(0), (std::vector<int32_t>{7}));
    send("S", "GUI_exit");
    // Weapon 2 comes back from its slot and joins weapon 7, which had stayed in the list all the
    // time, so neither is lost or doubled.
    EXPECT_EQ(sorted_list_of(0), (std::vector<int32_t>{2, 7}));

    campaign_write_i16(CS_PLAYER_SHIP_TYPE, 2);
    show("S");
    EXPECT_EQ(held(5), 1);
    EXPECT_EQ(held(2), 0);
    // Weapon 2 finds no free hardpoint here, but a refusal while a list is being played is silent;
    // only a drop by the player opens the pop-up.
    EXPECT_FALSE(popped("no_hps_popup"));
    send("S", "GUI_exit");
    EXPECT_EQ(sorted_list_of(2), (std::vector<int32_t>{2, 5}));
}

TEST_F(WeaponTest, DropsAndTheirRefusals)
{
    load_screen();
    show("S");
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(drop_weapon(3), 0);
    EXPECT_EQ(drop_weapon(3), 0);  // ship type 0: three of weapon 3
    EXPECT_TRUE(popped("max_weaps_popup"));
    // Closed so that the second check of this pop-up can only be met by the refusal of the fifth
    // weapon 0.
    send("max_weaps_popup", "GUI_exit");
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(drop_weapon(0), 0);
    EXPECT_EQ(drop_weapon(0), 0);  // four of any other
    EXPECT_TRUE(popped("max_weaps_popup"));
    EXPECT_EQ(held(3), 3);
    EXPECT_EQ(held(0), 4);
    // Three of weapon 3 and four of weapon 0 take 7 of the 8 hardpoints. The refused drops took
    // none, and neither does weapon 6 below.
    EXPECT_EQ(free_hardpoints(), 1);
    EXPECT_EQ(drop_weapon(6), 0);  // three hardpoints wanted, one free
    EXPECT_TRUE(popped("no_hps_popup"));
    EXPECT_EQ(free_hardpoints(), 1);
    send("S", "GUI_exit");
    EXPECT_EQ(sorted_list_of(0), (std::vector<int32_t>{0, 0, 0, 0, 3, 3, 3}));
}

TEST_F(WeaponTest, AFullFrameTakesNoHardpointsForANewKind)
{
    // Enough hardpoints that the four slots run out first. The four kinds take 1 + 1 + 1 + 2 = 5
    // of them, so the refusal of a fifth kind is for want of a slot.
    player_ships[0].param[2] = 20;
    load_screen();
    show("S");
    for (const int weapon : {0, 2, 3, 5})
        EXPECT_NE(drop_weapon(weapon), 0);
    const int32_t before = free_hardpoints();
    EXPECT_EQ(drop_weapon(9), 0);
    // The hardpoints must not be taken before a slot is found, or a refused weapon would use them
    // up without being on the frame.
    EXPECT_EQ(free_hardpoints(), before);
    EXPECT_TRUE(popped("no_slot_popup")) << "the refusal is told";
    send("no_slot_popup", "GUI_exit");
    EXPECT_NE(drop_weapon(2), 0);  // a kind already on the frame still fits
    EXPECT_EQ(held(2), 2);
}

TEST_F(WeaponTest, ShipTypeOne)
{
    campaign_write_i16(CS_PLAYER_SHIP_TYPE, 1);
    load_screen();
    show("S");
    // The limits of ship type 0 the other way round: three of weapon 0 and four of weapon 3.
    // Together they take 7 of 8 hardpoints, so the refusal below comes from the count and not from
    // a lack of hardpoints.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(drop_weapon(0), 0);
    EXPECT_EQ(drop_weapon(0), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(drop_weapon(3), 0);
    send("S", "GUI_exit");
    EXPECT_EQ(sorted_list_of(1), (std::vector<int32_t>{0, 0, 0, 3, 3, 3, 3}));
}

TEST_F(WeaponTest, ShipTypeFiveHasNoLoadout)
{
    campaign_write_i16(CS_PLAYER_SHIP_TYPE, 5);
    set_list(0, {2});
    load_screen();
    show("S");
    EXPECT_EQ(free_hardpoints(), 0);
    EXPECT_EQ(drop_weapon(2), 0);
    send("S", "GUI_exit");
    // The visit must neither play nor write back any list: ship 0 still has its weapon 2, and the
    // other lists are still empty.
    for (int ship = 0; ship < LOADOUT_SHIP_COUNT; ++ship)
        EXPECT_EQ(list_of(ship), ship == 0 ? std::vector<int32_t>{2} : std::vector<int32_t>{}) << ship;
}

TEST_F(WeaponTest, AShipChangeOnScreenWritesTheSlotsToThePreviousShip)
{
    set_list(0, {2});
    set_list(1, {3, 3});
    load_screen();
    show("S");
    // The change is made with the screen still shown, so no exit has written the slots back. On
    // the next entry the frame has to store them under the previous type before it plays the new
    // ship's list; done the other way round, weapon 2 would be lost or end up with ship 1.
    previous_ship_type = 0;
    campaign_write_i16(CS_PLAYER_SHIP_TYPE, 1);
    send("load_out_group", "GUI_enter");
    EXPECT_EQ(list_of(0), (std::vector<int32_t>{2}));
    EXPECT_EQ(held(3), 2);
    EXPECT_EQ(held(2), 0);
    EXPECT_EQ(free_hardpoints(), 6);
    send("S", "GUI_exit");
    EXPECT_EQ(list_of(1), (std::vector<int32_t>{3, 3}));
}

TEST_F(WeaponTest, ClearingEmptiesTheShipsListAndTheFrame)
{
    set_list(0, {2, 5});
    load_screen();
    show("S");
    // Looked up and copied before the clearing, because afterwards no slot holds weapon 2 and the
    // search would not find it.
    const std::string slot = slot_with(2);
    loadout_clear();
    EXPECT_STREQ(text(slot.c_str()), "") << "an emptied slot shows no count";
    EXPECT_TRUE(list_of(0).empty());
    EXPECT_EQ(held(2), 0);
    EXPECT_EQ(held(5), 0);
    EXPECT_EQ(free_hardpoints(), 8);
}

TEST_F(WeaponTest, TheArcadeGameUsesItsOwnNames)
{
    option_set = 0;
    set_list(0, {2});
    load_screen("arcade_");
    show("S");
    EXPECT_EQ(held(2), 1);
    // Asked by the prefixed name, as free_hardpoints knows only the campaign's group. Weapon 2
    // takes one of the 8 hardpoints and leaves 7.
    EXPECT_EQ(send("arcade_shipload_hardpoints_group", "GUI_max_on", -1), 7);
}

TEST_F(WeaponTest, DraggingWeaponsOffASlot)
{
    set_list(0, {2, 2});
    load_screen();
    show("S");
    // Puts the pointer on a spot away from the slots and the palette weapons before the first
    // press.
    post({{MOVE, 60, 40}});
    // The frame lays its slots on the ring from (2, 2): the one slot in use is at the first place.
    const char* const slot = slot_with(2);
    EXPECT_EQ(region_of(named(slot))->area.x, 2);
    clear_heard();
    // The first place covers x 2 to 9 and y 2 to 7, so (4, 4) is inside the slot. The press alone
    // gives the drag cursor the weapon's picture.
    post({{LDOWN, 4, 4}});
    EXPECT_EQ(gui_ref_id(region_of(named("cur"))->graphic), named("pic2"));
    // The bin covers x 56 to 63 and y 0 to 7, so the release at (58, 4) is over it. What it
    // receives is the palette weapon and not the slot. One of the two weapons goes, which frees
    // one hardpoint, 6 to 7.
    post({{MOVE, 58, 4}, {LUP, 58, 4}});
    EXPECT_EQ(heard(), (std::vector<std::string>{"bin can_drop", "bin drop wpn2"}));
    EXPECT_EQ(held(2), 1);
    EXPECT_STREQ(text(slot), "x 1");
    EXPECT_EQ(free_hardpoints(), 7);
    EXPECT_EQ(gui_ref_id(region_of(named("cur"))->graphic), 0);
    clear_heard();
    post({{LDOWN, 4, 4}, {MOVE, 58, 4}, {LUP, 58, 4}});
    EXPECT_TRUE(heard().empty());  // the slot emptied: nothing to hand on
    EXPECT_EQ(held(2), 0);
    EXPECT_EQ(dummy(slot), -1);
    EXPECT_EQ(send(slot, "GUI_is_on"), 0);
    EXPECT_STREQ(text(slot), "");
    // The emptied slot takes no drop: the frame under it does.
    EXPECT_EQ(drag_region_under(region_of(named("S"))->manager, 4, 4), named("load_out_group"));
    EXPECT_EQ(free_hardpoints(), 8);
    send("S", "GUI_exit");
    EXPECT_TRUE(list_of(0).empty());
}

// A weapon let go over a slot that holds one is dropped on the frame: it joins its own kind or takes an
// empty slot, or the frame's refusal is told.
TEST_F(WeaponTest, AWeaponLetGoOverAFilledSlotGoesToTheFrame)
{
    set_list(0, {2});
    load_screen();
    show("S");
    post({{MOVE, 60, 40}});
    // Makes sure that the filled slot is what lies under the pointer; otherwise the drops below
    // would reach the frame directly and show nothing about a slot passing them on.
    ASSERT_EQ(drag_region_under(region_of(named("S"))->manager, 4, 4), named(slot_with(2)));
    post({{LDOWN, 9, 34}, {MOVE, 4, 4}, {LUP, 4, 4}});  // weapon 2 over its own slot
    EXPECT_EQ(held(2), 2);
    post({{LDOWN, 41, 34}, {MOVE, 4, 4}, {LUP, 4, 4}});  // weapon 9 over weapon 2's slot
    EXPECT_EQ(held(9), 1);
    EXPECT_EQ(held(2), 2);
    // One weapon 2 from the list, one more dropped and one weapon 9 take three of the 8
    // hardpoints. Weapon 6 then takes three of these 5 and leaves 2, too few for a second one.
    EXPECT_EQ(free_hardpoints(), 5);
    // Weapon 6 takes three hardpoints: the first fits, the second is refused and the refusal told.
    post({{LDOWN, 33, 34}, {MOVE, 4, 4}, {LUP, 4, 4}});
    EXPECT_EQ(held(6), 1);
    EXPECT_FALSE(popped("no_hps_popup"));
    post({{LDOWN, 33, 34}, {MOVE, 4, 4}, {LUP, 4, 4}});
    EXPECT_EQ(held(6), 1);
    EXPECT_EQ(free_hardpoints(), 2);
    EXPECT_TRUE(popped("no_hps_popup"));
}

TEST_F(WeaponTest, WithWeaponSelectTheSlotsCannotBeDraggedFrom)
{
    // The option is set before the screen is loaded. The same drag takes a weapon off in the test
    // above; here the slot keeps it and the bin hears nothing.
    option_flags = WEAPON_SELECT;
    set_list(0, {2});
    load_screen();
    show("S");
    post({{MOVE, 60, 40}});
    post({{LDOWN, 4, 4}, {MOVE, 58, 4}, {LUP, 58, 4}});
    EXPECT_EQ(held(2), 1);
    EXPECT_TRUE(heard().empty());
}

TEST_F(WeaponTest, ADroppedWeaponShowsItsHardpointPicture)
{
    load_screen();
    show("S");
    drop_weapon(5);
    const weap_drp_instance* const s = weap_drp_of(named(slot_with(5)));
    // Weapon 5 takes two hardpoints, so the slot shows the second of its three :lp pictures. It
    // also remembers the palette weapon it came from, which is the object handed on when a weapon
    // is dragged off again.
    EXPECT_EQ(gui_ref_id(s->shown_hardpoint_picture), named("lp2"));
    EXPECT_EQ(gui_ref_id(s->weapon_picture), named("pic5"));
    EXPECT_EQ(gui_ref_id(s->source), named("wpn5"));
}

}  // namespace
