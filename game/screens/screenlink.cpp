// What the mission panels of the strategy screens share: named objects looked up without stopping,
// the record of a mission slot, the slot-18 builds, picking through the controller, the briefing
// screen to start and the mission text shown in a text window.
#include "game/screens/screenlink.h"

#include <cstdio>

#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/world/worldfile.h"
#include "game/shell/controller.h"
#include "game/shell/guiport.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "gui/core/guiblock.h"
#include "gui/core/guisel.h"

namespace {
// Slot numbers and list positions become byte offsets into the shared campaign block, and fields
// are read afresh from there on each call, so a caller sees the latest write. Choices go out as
// messages to the controller or as a screen start that depends on the global briefing_slot, which
// must therefore be set beforehand.
constexpr int CURRENT_SLOTS = OFFER_LIST_LENGTH;

bool is_current_slot(int slot) { return slot >= SLOT_CURRENT_FIRST && slot < SLOT_CURRENT_FIRST + CURRENT_SLOTS; }
}  // namespace

// Null and empty names give 0 without a lookup; the null test must precede the dereference.
int32_t screen_find_object(const char* name) { return name && *name ? gui_named_object(name) : 0; }

gui_ref screen_read_object(param_block* block, const char* keyword)
{
    // The search comes first because the read below takes its name from the same block once the
    // keyword is found.
    if (!block || !param_find_keyword(block, keyword))
        return {0, 0};
    // Starts zeroed, so a read that stores nothing leaves an empty name, which looks up as id 0.
    char name[GUI_NAME_SIZE] = {};
    gui_read_name(block, name);
    return gui_ref_of(screen_find_object(name));
}

gui_ref screen_read_internal(int32_t id, param_block* block, const char* keyword)
{
    if (!block || !param_find_keyword(block, keyword))
        return {0, 0};
    return gui_ref_of(send_message1(id, gui_sel.GUI_internal_object, reinterpret_cast<intptr_t>(block)));
}

int16_t slot_type(int slot) { return campaign_read_i16(mission_slot_record(slot) + MR_TYPE); }
int16_t slot_attacker(int slot) { return campaign_read_i16(mission_slot_record(slot) + MR_ATTACKER); }
int16_t slot_sponsor(int slot) { return campaign_read_i16(mission_slot_record(slot) + MR_SPONSOR); }
int16_t slot_location(int slot) { return campaign_read_i16(mission_slot_record(slot) + MR_LOCATION); }
// The result is a 32-bit field, unlike the 16-bit ones above, so the read width must match.
int32_t slot_result(int slot) { return campaign_read_i32(mission_slot_record(slot) + MR_RESULT); }

int list_find(size_t list, const std::function<bool(size_t record)>& test)
{
    for (int index = 0; index < OFFER_LIST_LENGTH; ++index) {
        const size_t record = mission_record_offset(list, index);
        // Tested before the callback, which therefore never sees an empty record. With records 0
        // and 1 filled, 2 empty and 3 filled, record 3 is never reached.
        if (campaign_read_i16(record + MR_TYPE) == MISSION_EMPTY)
            return -1;
        if (test(record))
            return index;
    }
    return -1;
}

void single_mission_build(int type, int attacker, int defender, int sponsor, int location)
{
    // Clearing must come first: it drops the previous build's texts and result, and would wipe the
    // fields if done after them.
    mission_record_clear(CS_SINGLE_MISSION);
    campaign_write_i16(CS_SINGLE_MISSION + MR_TYPE, static_cast<int16_t>(type));
    campaign_write_i16(CS_SINGLE_MISSION + MR_ATTACKER, static_cast<int16_t>(attacker));
    campaign_write_i16(CS_SINGLE_MISSION + MR_DEFENDER, static_cast<int16_t>(defender));
    campaign_write_i16(CS_SINGLE_MISSION + MR_SPONSOR, static_cast<int16_t>(sponsor));
    campaign_write_i16(CS_SINGLE_MISSION + MR_LOCATION, static_cast<int16_t>(location));
}

void screen_pick_mission(int slot)
{
    // Slots 6 to 17 are dropped silently, with no message sent.
    if (is_current_slot(slot) || slot == SLOT_SINGLE)
        gui_send2(CONTROLLER_NAME, "pick_mission", slot);
}

void screen_start_briefing()
{
    bool first_form = false;
    // Slot 18 skips this block, so even a Capture_Mine there opens the second screen.
    if (is_current_slot(briefing_slot)) {
        const int16_t type = slot_type(briefing_slot);
        const int16_t attacker = slot_attacker(briefing_slot);
        first_form = (type == MISSION_DEFEND_MINE && attacker != SIDE_ALIENS) || type == MISSION_CAPTURE_MINE ||
                     (type == MISSION_DEFEND_CONVOY && attacker != SIDE_ALIENS && attacker != SIDE_PIRATES);
    }
    gui_start(first_form ? BRIEFING_SCREEN : BRIEFING2_SCREEN);
}

void slot_mission_text(int slot, char* out, size_t size)
{
    const size_t record = mission_slot_record(slot);
    char speaker[MR_SPEAKER_SIZE];
    char message[MR_MESSAGE_SIZE];
    campaign_read_text(record + MR_SPEAKER, MR_SPEAKER_SIZE, speaker);
    campaign_read_text(record + MR_MESSAGE, MR_MESSAGE_SIZE, message);
    // Text that does not fit in size is cut, losing the closing line break first, but stays
    // terminated when size is above 0.
    std::snprintf(out, size, "%s\r\n%s\r\n", speaker, message);
}

void screen_show_text(int32_t text_window, const char* text)
{
    // The text goes in before load_text_file, which works on what the window holds, and enabling
    // comes last.
    send_message1(text_window, gui_sel.GUI_set_text, reinterpret_cast<intptr_t>(text));
    send_message0(text_window, getsym("load_text_file"));
    send_message0(text_window, gui_sel.GUI_enable);
}

void screen_set_enabled(int32_t id, bool enabled)
{
    send_message0(id, enabled ? gui_sel.GUI_enable : gui_sel.GUI_disable);
}
