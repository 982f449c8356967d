// drop: HUD layout slots read from and written back to the current layout per slot, items of the wrong
// kind refused, counting slots, and dragging from a slot onto another slot or back to the palette.
#include "drag_fixture.h"
#include "test_support.h"

namespace {

struct SlotEntry {
    int16_t type, value;
    bool operator==(const SlotEntry&) const = default;
};

void set_slot(int layout, int slot, SlotEntry entry)
{
    campaign_write_i16(hud_slot_offset(layout, slot) + HUD_TYPE, entry.type);
    campaign_write_i16(hud_slot_offset(layout, slot) + HUD_VALUE, entry.value);
}

SlotEntry slot_of(int layout, int slot)
{
    return {campaign_read_i16(hud_slot_offset(layout, slot) + HUD_TYPE),
            campaign_read_i16(hud_slot_offset(layout, slot) + HUD_VALUE)};
}

class DropTest : public DragScreenTest {
protected:
    void SetUp() override
    {
        DragScreenTest::SetUp();
        for (int layout = 0; layout < HUD_LAYOUT_COUNT; ++layout)
            for (int slot = 0; slot < HUD_SLOT_COUNT; ++slot)
                set_slot(layout, slot, {-1, -1});
        campaign_write_i16(CS_HUD_LAYOUT_INDEX, 2);
    }

    // The HUD screen: two instruments on the palette (an ordinary one with three pictures and a middle
    // one), four ordinary slots (positions 0 to 3) and two middle slots (positions 4 and 5).
    void load_screen()
    {
        load(
            "Mouse mouse ( ) Probe radar ( ) Probe centre ( ) sCursor cur ( :area 0 0 8 8 ) "
            "ProbeRegion S ( :area 0 0 64 48 :active_area ) "
            "Hud_Drag hud_widge_5 ( :area 2 2 6 6 :parent S :active_area :on radar :off radar :drag cur :dummy 5 "
            ":item0 radar0 :item1 radar1 :item2 radar2 ) "
            "Hud_Drag hud_widge_120 ( :area 2 12 6 6 :parent S :active_area :on centre :off centre :drag cur "
            ":dummy 120 :item0 centre0 ) "
            "drop slot0 ( :area 20 2 6 6 :parent S :active_area :hud_pos_id 0 :drag cur ) "
            "drop slot1 ( :area 30 2 6 6 :parent S :active_area :hud_pos_id 1 :drag cur ) "
            "drop slot2 ( :area 40 2 6 6 :parent S :active_area :hud_pos_id 2 :drag cur ) "
            "drop slot3 ( :area 50 2 6 6 :parent S :active_area :hud_pos_id 3 :drag cur ) "
            "drop mid4 ( :area 20 20 6 6 :parent S :active_area :hud_pos_id 4 :middle :drag cur ) "
            "drop mid5 ( :area 30 20 6 6 :parent S :active_area :hud_pos_id 5 :middle :drag cur :nodrag )");
    }
    static int32_t picked_count(const char* item) { return drag_of(named(item))->picked_count; }
};

TEST_F(DropTest, EachSlotKeepsItsOwnEntryThroughEnteringAndLeaving)
{
    set_slot(2, 0, {5, 1});
    set_slot(2, 1, {5, 2});  // the same instrument with another picture
    set_slot(2, 3, {7, 3});  // an instrument this screen has no item for
    set_slot(2, 4, {120, 0});
    set_slot(2, 5, {5, 0});    // an ordinary instrument in a middle slot: refused
    set_slot(0, 0, {120, 0});  // another layout: never touched
    load_screen();
    show("S");
    EXPECT_EQ(dummy("slot0"), 5);
    EXPECT_EQ(dummy("slot1"), 5);
    EXPECT_EQ(dummy("slot2"), -1);
    EXPECT_EQ(dummy("slot3"), 7);
    EXPECT_EQ(dummy("mid4"), 120);
    EXPECT_EQ(dummy("mid5"), -1);
    EXPECT_EQ(picked_count("hud_widge_120"), 1);
    EXPECT_EQ(picked_count("hud_widge_5"), 0);
    EXPECT_EQ(send("slot0", "get_graphic"), named("radar"));
    EXPECT_EQ(send("slot2", "get_graphic"), 0);
    send("S", "GUI_exit");
    const SlotEntry expected[] = {{5, 1}, {5, 2}, {-1, -1}, {7, 3}, {120, 0}, {-1, -1}};
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(slot_of(2, slot), expected[slot]) << "slot " << slot;
    EXPECT_EQ(slot_of(0, 0), (SlotEntry{120, 0}));
    EXPECT_EQ(slot_of(2, 6), (SlotEntry{-1, -1}));
}

TEST_F(DropTest, AnEmptySlotWritesNoneAndAnUnknownLayoutNumberIsLeftAlone)
{
    load_screen();
    show("S");
    send("S", "GUI_exit");
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(slot_of(2, slot), (SlotEntry{-1, -1}));
    campaign_write_i16(CS_HUD_LAYOUT_INDEX, 4);
    set_slot(2, 0, {5, 1});
    EXPECT_EQ(send("slot0", "get_hud_object"), 0);
    EXPECT_EQ(send("slot0", "set_hud_object"), 0);
    EXPECT_EQ(slot_of(2, 0), (SlotEntry{5, 1}));
}

TEST_F(DropTest, SlotKindsTable)
{
    load_screen();
    show("S");
    struct Case {
        const char* slot;
        const char* item;
        bool placed;
    };
    const Case cases[] = {
        {"slot0", "hud_widge_5", true},
        {"slot1", "hud_widge_120", false},
        {"mid4", "hud_widge_120", true},
        {"mid5", "hud_widge_5", false},
    };
    for (const Case& c : cases) {
        const int32_t result = send(c.slot, "drop", named(c.item));
        EXPECT_EQ(result != 0, c.placed) << c.slot << " " << c.item;
        EXPECT_EQ(dummy(c.slot), c.placed ? dummy(c.item) : -1) << c.slot << " " << c.item;
    }
    EXPECT_EQ(picked_count("hud_widge_120"), 1);
    // A middle slot that takes another item gives its first one back.
    load("Hud_Drag hud_widge_130 ( :area 2 22 6 6 :parent S :on centre :dummy 130 :item0 other )");
    send("mid4", "drop", named("hud_widge_130"));
    EXPECT_EQ(picked_count("hud_widge_120"), 0);
    EXPECT_EQ(picked_count("hud_widge_130"), 1);
}

TEST_F(DropTest, AGaugeDroppedOnASecondSlotLeavesTheFirst)
{
    set_slot(2, 0, {5, 1});
    load_screen();
    show("S");
    EXPECT_EQ(send("slot2", "drop", named("hud_widge_5")), named("slot2"));
    EXPECT_EQ(dummy("slot0"), -1);
    EXPECT_EQ(dummy("slot2"), 5);
    EXPECT_EQ(slot_of(2, 0), (SlotEntry{-1, -1}));
    send("S", "GUI_exit");
    EXPECT_EQ(slot_of(2, 0), (SlotEntry{-1, -1}));
    EXPECT_EQ(slot_of(2, 2).type, 5);
}

TEST_F(DropTest, TheSubItemChosenOnThePaletteIsStoredWithTheSlot)
{
    load_screen();
    show("S");
    send("hud_widge_5", "change_item", 0);
    send("hud_widge_5", "change_item", 0);
    clear_heard();
    send("slot2", "drop", named("hud_widge_5"));
    EXPECT_EQ(heard(), (std::vector<std::string>{"radar reload radar2"}));
    send("S", "GUI_exit");
    EXPECT_EQ(slot_of(2, 2), (SlotEntry{5, 2}));
}

TEST_F(DropTest, DraggingFromASlotThroughTheMouse)
{
    set_slot(2, 0, {5, 1});
    set_slot(2, 4, {120, 0});
    set_slot(2, 5, {120, 0});
    load_screen();
    show("S");
    post({{MOVE, 60, 40}});
    // Onto another ordinary slot: it moves there.
    post({{LDOWN, 22, 4}, {MOVE, 42, 4}, {LUP, 42, 4}});
    EXPECT_EQ(dummy("slot0"), -1);
    EXPECT_EQ(dummy("slot2"), 5);
    EXPECT_EQ(gui_ref_id(region_of(named("cur"))->graphic), 0);
    // Onto the palette: it goes.
    post({{LDOWN, 42, 4}, {MOVE, 4, 4}, {LUP, 4, 4}});
    EXPECT_EQ(dummy("slot2"), -1);
    // A slot that may not be dragged from keeps its item.
    post({{LDOWN, 32, 22}, {MOVE, 4, 4}, {LUP, 4, 4}});
    EXPECT_EQ(dummy("mid5"), 120);
    send("S", "GUI_exit");
    EXPECT_EQ(slot_of(2, 0), (SlotEntry{-1, -1}));
    EXPECT_EQ(slot_of(2, 2), (SlotEntry{-1, -1}));
    EXPECT_EQ(slot_of(2, 5), (SlotEntry{120, 0}));
}

TEST_F(DropTest, AMiddleItemDroppedOnAnOrdinarySlotIsRefusedThroughTheMouse)
{
    load_screen();
    show("S");
    post({{MOVE, 60, 40}});
    post({{LDOWN, 4, 14}, {MOVE, 22, 4}, {LUP, 22, 4}});
    EXPECT_EQ(dummy("slot0"), -1);
    post({{LDOWN, 4, 14}, {MOVE, 22, 22}, {LUP, 22, 22}});
    EXPECT_EQ(dummy("mid4"), 120);
    EXPECT_EQ(picked_count("hud_widge_120"), 1);
    // Picked, the palette item can no longer be dragged.
    post({{LDOWN, 4, 14}, {MOVE, 32, 22}, {LUP, 32, 22}});
    EXPECT_EQ(dummy("mid5"), -1);
}

TEST_F(DropTest, ADragNameThatIsNoObjectStops)
{
    const std::string message = expect_exit([this] { load("drop bad ( :area 0 0 4 4 :drag nowhere )"); });
    EXPECT_NE(message.find("screens\\drop"), std::string::npos) << message;
}

}  // namespace
