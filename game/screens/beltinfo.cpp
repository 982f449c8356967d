// BeltInfo: an asteroid-belt situation panel of the strategy screens: the on/off button of one convoy
// record of the three mission lists, or of the pirate base, that shows its text, sets its accept,
// vmail and pre-empt buttons, and picks, pre-empts or briefs the mission.
#include "game/screens/beltinfo.h"

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "game/shell/controller.h"
#include "game/screens/screenlink.h"
#include "game/shell/guiport.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "gui/core/guisel.h"
#include "gui/region/region.h"

// Links each panel to one slot of the mission lists. The region's dummy field holds a kind number,
// which GUI_enter turns into a slot by searching for the pirate base or by checking one convoy
// record; -1 means that nothing fits, and the panel is disabled. The other messages work from that
// stored slot, so entering has to come first: GUI_on sets the buttons and shows the text,
// accept_mission picks the slot, preempt_mission builds and picks a single mission, and
// choose_mission sets briefing_slot and starts the briefing.
class_record* belt_info_class = nullptr;

namespace {
constexpr const char* SOURCE_NAME = "Gui\\beltinfo";
constexpr int BAD_PIRATE_KIND_LINE = 124;
constexpr int BAD_KIND_LINE = 129;
constexpr int TEXT_SIZE = MR_SPEAKER_SIZE + MR_MESSAGE_SIZE + 8;

// Kinds: the pirate base's current offer (or last turn's failure) and last turn's success; the convoy
// panels by list, five each.
constexpr int KIND_BASE_OFFER = 1;
constexpr int KIND_BASE_DESTROYED = 2;
// Kinds 1 and 2 mean something else on a convoy panel, so a kind has to be read together with the
// pirate_base flag: 1 is the base's offer there, but the first next-turn record here.
constexpr int KIND_NEXT_FIRST = 1;
constexpr int KIND_CURRENT_FIRST = 6;
// Last turn's five records are covered twice: kinds 13 and 18 both look at record 2, and its
// outcome decides which of the two panels shows it.
constexpr int KIND_LAST_LOST_FIRST = 11;
constexpr int KIND_LAST_WON_FIRST = 16;
constexpr int KIND_LAST = 20;

int32_t kind_of(int32_t id)
{
    const region_instance* const r = region_of(id);
    return r ? r->dummy : 0;
}

int16_t type_at(size_t record) { return campaign_read_i16(record + MR_TYPE); }
int32_t result_at(size_t record) { return campaign_read_i32(record + MR_RESULT); }

// Both range tests lean on the order of the slot numbers: the current slots end where last turn's
// begin, and the next-turn slots end where the single mission's slot begins.
bool is_current(int slot) { return slot >= SLOT_CURRENT_FIRST && slot < SLOT_LAST_FIRST; }
bool is_next(int slot) { return slot >= SLOT_NEXT_FIRST && slot < SLOT_SINGLE; }

// The record at one index of a list qualifies or not; the index is the list's own (0 to 4).
bool listed(size_t list, int index)
{
    // An empty record ends the list, so every record up to the index must be filled: with record 1
    // empty, index 3 is refused whatever it holds.
    for (int i = 0; i <= index; ++i)
        if (type_at(mission_record_offset(list, i)) == MISSION_EMPTY)
            return false;
    return true;
}

int pirate_base_slot(int32_t kind)
{
    // Builds the test for a finished base attack. Comparing two truth values lets one expression
    // serve both outcomes; with false it accepts any result other than success.
    const auto base_with = [](bool success) {
        return [success](size_t record) {
            return type_at(record) == MISSION_ATTACK_PIRATE_BASE && (result_at(record) == RESULT_SUCCESS) == success;
        };
    };
    // A current offer goes before last turn's failure, which is searched for only when no offer
    // exists. An offer at index 2 gives SLOT_CURRENT_FIRST + 2.
    if (kind == KIND_BASE_OFFER) {
        const int offer =
            list_find(CS_CURRENT_OFFERS, [](size_t record) { return type_at(record) == MISSION_ATTACK_PIRATE_BASE; });
        if (offer >= 0)
            return SLOT_CURRENT_FIRST + offer;
        const int lost = list_find(CS_LAST_OFFERS, base_with(false));
        return lost >= 0 ? SLOT_LAST_FIRST + lost : -1;
    }
    const int won = list_find(CS_LAST_OFFERS, base_with(true));
    return won >= 0 ? SLOT_LAST_FIRST + won : -1;
}

// Splits the kind into a list and an index, then checks that the record there suits the panel.
// Kind 8 is index 2 of the current offers and gives SLOT_CURRENT_FIRST + 2, or -1 if that record
// is no convoy mission. The last branch takes whatever remains, which is 11 to 20 because
// belt_enter stops on kinds outside 1 to 20.
int convoy_slot(int32_t kind)
{
    size_t list = 0;
    int index = 0;
    int first_slot = 0;
    if (kind >= KIND_NEXT_FIRST && kind < KIND_CURRENT_FIRST) {
        list = CS_NEXT_OFFERS, index = kind - KIND_NEXT_FIRST, first_slot = SLOT_NEXT_FIRST;
    } else if (kind >= KIND_CURRENT_FIRST && kind < KIND_LAST_LOST_FIRST) {
        list = CS_CURRENT_OFFERS, index = kind - KIND_CURRENT_FIRST, first_slot = SLOT_CURRENT_FIRST;
    } else {
        list = CS_LAST_OFFERS, index = kind - (kind < KIND_LAST_WON_FIRST ? KIND_LAST_LOST_FIRST : KIND_LAST_WON_FIRST);
        first_slot = SLOT_LAST_FIRST;
    }
    if (!listed(list, index))
        return -1;
    const size_t record = mission_record_offset(list, index);
    const int16_t type = type_at(record);
    const bool won = result_at(record) == RESULT_SUCCESS;
    bool qualifies = false;
    if (kind < KIND_CURRENT_FIRST) {
        // A convoy defence is held back only when both conditions meet, alien state 0 and the
        // aliens as attacker; a raid by another side shows in any state.
        const bool alien_raid = campaign_read_i16(record + MR_ATTACKER) == SIDE_ALIENS;
        qualifies = type == MISSION_ATTACK_CONVOY ||
                    (type == MISSION_DEFEND_CONVOY && !(campaign_read_i32(CS_ALIEN_STATE) == 0 && alien_raid));
    } else if (kind < KIND_LAST_LOST_FIRST) {
        qualifies = type == MISSION_ATTACK_CONVOY || type == MISSION_DEFEND_CONVOY;
    } else if (kind < KIND_LAST_WON_FIRST) {
        // A failed attack and a successful defence belong together here, and the branch below
        // takes the opposite pair, so a convoy record of last turn qualifies for one of its two
        // panels and never for both.
        qualifies = (type == MISSION_ATTACK_CONVOY && !won) || (type == MISSION_DEFEND_CONVOY && won);
    } else {
        qualifies = (type == MISSION_ATTACK_CONVOY && won) || (type == MISSION_DEFEND_CONVOY && !won);
    }
    return qualifies ? first_slot + index : -1;
}

// A next-turn convoy defence is pre-empted by the shared intercept builder; anything else is the
// attack on the pirate base.
bool is_convoy_threat(int slot) { return is_next(slot) && slot_type(slot) == MISSION_DEFEND_CONVOY; }

void build_single(int slot)
{
    // The shared builder is tried only for a convoy threat; if it returns false, or the slot is
    // anything else, the attack on the pirate base is built instead.
    if (!(is_convoy_threat(slot) && mission_preempt(slot)))
        single_mission_build(MISSION_ATTACK_PIRATE_BASE, SIDE_UPN, SIDE_PIRATES, SIDE_UPN, LOCATION_ASTEROID_BELT);
}

int32_t belt_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(onoff_class, id);
    belt_info_instance* const panel = belt_info_of(id);
    if (!panel)
        return 0;
    situation_panel_clear(panel);
    panel->pirate_base = 0;
    return id;
}

int32_t belt_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    const int32_t result = call_inherited1(onoff_class, id, block_word);
    belt_info_instance* const panel = belt_info_of(id);
    auto* const block = reinterpret_cast<param_block*>(block_word);
    if (!panel || !result || !block)
        return result;
    situation_panel_read_keys(panel, block);
    // The keyword's presence alone sets the flag; no value is read after it.
    if (param_find_keyword(block, ":pirate_base"))
        panel->pirate_base = 1;
    return id;
}

int32_t belt_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    belt_info_instance* panel = belt_info_of(id);
    if (!panel)
        return 0;
    const int32_t kind = kind_of(id);
    // The flag decides which kinds are valid: a base panel takes 1 or 2, a convoy panel 1 to 20.
    // Any other kind stops the program.
    if (panel->pirate_base && kind != KIND_BASE_OFFER && kind != KIND_BASE_DESTROYED)
        stop("%s %d", SOURCE_NAME, BAD_PIRATE_KIND_LINE);
    if (!panel->pirate_base && (kind < KIND_NEXT_FIRST || kind > KIND_LAST))
        stop("%s %d", SOURCE_NAME, BAD_KIND_LINE);
    // The slot is stored before the inherited enter, so a handler that runs during it already
    // finds the slot of this visit.
    panel->slot = static_cast<int16_t>(panel->pirate_base ? pirate_base_slot(kind) : convoy_slot(kind));
    const int32_t result = call_inherited0(onoff_class, id);
    if (!(panel = belt_info_of(id)))
        return result;
    const int slot = panel->slot;
    // With no fitting record the panel is disabled and never switched on here, which keeps -1 away
    // from slot_type and the text below.
    if (slot < 0) {
        send_message0(id, gui_sel.GUI_disable);
        return result;
    }
    if (is_current(briefing_slot)) {
        // Any pirate base attack being briefed switches the base's offer panel on, even if its
        // slot differs from the one found by the search; the other panels need an exact match.
        const bool base_offer =
            slot_type(briefing_slot) == MISSION_ATTACK_PIRATE_BASE && panel->pirate_base && kind == KIND_BASE_OFFER;
        if (base_offer || slot == briefing_slot)
            send_message0(id, getsym("GUI_on"));
    }
    return result;
}

int32_t belt_exit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // Switched off before the inherited exit, so the on state is not carried over to the next
    // visit.
    send_message0(id, getsym("GUI_off"));
    return call_inherited0(onoff_class, id);
}

int32_t belt_on(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // The inherited handler goes first, and a 0 from it leaves the buttons and text as they were.
    const int32_t result = call_inherited0(onoff_class, id);
    const belt_info_instance* const panel = belt_info_of(id);
    if (!result || !panel || panel->slot == -1)
        return result;
    const int slot = panel->slot;
    const int32_t kind = kind_of(id);
    if (panel->pirate_base) {
        // The kind alone is not enough, because the offer panel may be showing last turn's
        // failure, which can no longer be accepted.
        const bool offer = kind == KIND_BASE_OFFER && is_current(slot);
        situation_panel_buttons(panel, offer, offer, false);
    } else if (kind < KIND_CURRENT_FIRST) {
        // Pre-empting, the third flag, is offered only for a next-turn convoy defence.
        situation_panel_buttons(panel, false, false, slot_type(slot) == MISSION_DEFEND_CONVOY);
    } else if (kind < KIND_LAST_LOST_FIRST) {
        situation_panel_buttons(panel, true, true, false);
    } else {
        situation_panel_buttons(panel, false, false, false);
    }
    char text[TEXT_SIZE] = {};
    slot_mission_text(slot, text, sizeof text);
    // Setting the buttons and fetching the text may have changed the object, so the panel is
    // looked up again before its text object is used.
    if (const belt_info_instance* const live = belt_info_of(id))
        screen_show_text(gui_ref_id(live->text_object), text);
    return result;
}

int32_t belt_accept(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const belt_info_instance* const panel = belt_info_of(id);
    if (!panel)
        return 0;
    screen_pick_mission(panel->slot);
    return id;
}

int32_t belt_preempt(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const belt_info_instance* const panel = belt_info_of(id);
    if (!panel)
        return 0;
    const int slot = panel->slot;
    // The single mission is built first, since picking SLOT_SINGLE refers to it; the slot it
    // replaces is written to the campaign state in between.
    build_single(slot);
    campaign_write_i16(CS_PREEMPTED_SLOT, static_cast<int16_t>(slot));
    screen_pick_mission(SLOT_SINGLE);
    return id;
}

int32_t belt_choose(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const belt_info_instance* const panel = belt_info_of(id);
    if (!panel)
        return 0;
    const int slot = panel->slot;
    // A panel without a record, or with a convoy threat, is briefed on a newly built single
    // mission: slot -1 leads to the attack on the pirate base. Any other slot is briefed as it
    // stands.
    if (slot == -1 || is_convoy_threat(slot)) {
        build_single(slot);
        briefing_slot = SLOT_SINGLE;
    } else {
        briefing_slot = static_cast<int16_t>(slot);
    }
    screen_start_briefing();
    return id;
}

struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding bindings[] = {
    {"reset", 1, belt_reset},
    {"fd_read", 2, belt_fd_read},
    {"GUI_enter", 1, belt_enter},
    {"GUI_exit", 1, belt_exit},
    {"GUI_on", 1, belt_on},
    {"accept_mission", 1, belt_accept},
    {"preempt_mission", 1, belt_preempt},
    {"choose_mission", 1, belt_choose},
};
}  // namespace

class_record* beltinfo_declare_class()
{
    gui_selectors_lookup();
    belt_info_class = new_class(sizeof(class_record), "BeltInfo", sizeof(belt_info_instance), onoff_class);
    if (!belt_info_class)
        STOP_HERE();
    for (const Binding& binding : bindings)
        declare_method(belt_info_class, binding.selector, binding.arity, binding.handler);
    return belt_info_class;
}

belt_info_instance* belt_info_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    // Classes derived from BeltInfo pass as well; a dead id, another class or a call before the
    // declaration gives none.
    if (!handle || !handle->instance || !belt_info_class || !class_derives_from(handle->klass, belt_info_class))
        return nullptr;
    return static_cast<belt_info_instance*>(handle->instance);
}
