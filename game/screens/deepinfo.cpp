// DeepInfo: a deep-space situation panel of the strategy screens: the on/off button of one kind of
// deep-space mission (R&D recon, recon, final encounter) that finds its offer, shows its text, sets
// its accept, vmail and pre-empt buttons, and picks, pre-empts or briefs the mission.
#include "game/screens/deepinfo.h"

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/shell/controller.h"
#include "game/screens/screenlink.h"
#include "game/shell/guiport.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "gui/core/guisel.h"
#include "gui/region/region.h"

class_record* deep_info_class = nullptr;

namespace {
constexpr int KIND_RD_RECON = 1;
constexpr int KIND_RECON = 2;
constexpr int KIND_FINAL = 3;
constexpr int TEXT_SIZE = MR_SPEAKER_SIZE + MR_MESSAGE_SIZE + 8;

// Turns since the aliens arrived up to which each set of R&D pictures shows.
constexpr int SLUGGER_LAST_TURN = 5;
constexpr int THUNDERER_LAST_TURN = 11;

struct PictureSet {
    const char* on;
    const char* off;
    const char* high;
};
constexpr PictureSet slugger = {"slugger_on_bit", "slugger_off_bit", "slugger_high_bit"};
constexpr PictureSet thunderer = {"thunderer_on_bit", "thunderer_off_bit", "thunderer_high_bit"};
constexpr PictureSet crystal = {"crystal_on_bit", "crystal_off_bit", "crystal_high_bit"};

// The mission type a kind stands for; 0 for a kind that matches no record.
int16_t kind_type(int32_t kind)
{
    switch (kind) {
    case KIND_RD_RECON: return MISSION_R_AND_D_RECON;
    case KIND_RECON: return MISSION_RECON;
    case KIND_FINAL: return MISSION_FINAL_ENCOUNTER;
    default: return MISSION_EMPTY;
    }
}

int32_t kind_of(int32_t id)
{
    const region_instance* const r = region_of(id);
    return r ? r->dummy : 0;
}

// The R&D panel shows the alien that the research is about, by the turns since the aliens came.
void choose_rd_pictures(int32_t id)
{
    const int age = campaign_read_i16(CS_CAMPAIGN_TURN) - campaign_read_i16(CS_ALIEN_ARRIVAL_TURN);
    const PictureSet& set = age <= SLUGGER_LAST_TURN ? slugger : age <= THUNDERER_LAST_TURN ? thunderer : crystal;
    deep_info_instance* const panel = deep_info_of(id);
    if (!panel)
        return;
    // OnOff's entry, which follows, loads the graphics and its exit frees them, so only the choice is
    // made here. A picture that the scripts do not hold keeps the one before.
    const auto replace = [](gui_ref& field, const char* name) {
        if (const int32_t graphic = screen_find_object(name))
            field = gui_ref_of(graphic);
    };
    replace(panel->on_graphic, set.on);
    replace(panel->off_graphic, set.off);
    replace(panel->high_graphic, set.high);
}

// The deep-space mission of the panel's own kind in the slot-18 record (deep space is location 98).
void build_single(int32_t id)
{
    const int own_type = kind_type(kind_of(id));
    const int type = own_type == MISSION_EMPTY ? static_cast<int>(MISSION_FINAL_ENCOUNTER) : own_type;
    single_mission_build(type, SIDE_UPN, SIDE_ALIENS, SIDE_UPN, LOCATION_DEEP_SPACE);
}

int32_t deep_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(onoff_class, id);
    deep_info_instance* const panel = deep_info_of(id);
    if (!panel)
        return 0;
    situation_panel_clear(panel);
    return id;
}

int32_t deep_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t)
{
    const int32_t result = call_inherited1(onoff_class, id, block);
    deep_info_instance* const panel = deep_info_of(id);
    if (!panel || !result)
        return result;
    situation_panel_read_keys(panel, reinterpret_cast<param_block*>(block));
    return id;
}

int32_t deep_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    deep_info_instance* panel = deep_info_of(id);
    if (!panel)
        return 0;
    const int16_t type = kind_type(kind_of(id));
    const int index = type == MISSION_EMPTY ? -1 : list_find(CS_CURRENT_OFFERS, [type](size_t record) {
        return campaign_read_i16(record + MR_TYPE) == type;
    });
    panel->slot = static_cast<int16_t>(index);
    if (index >= 0 && type == MISSION_R_AND_D_RECON)
        choose_rd_pictures(id);
    const int32_t result = call_inherited0(onoff_class, id);
    if (!(panel = deep_info_of(id)))
        return result;
    if (panel->slot < 0)
        send_message0(id, gui_sel.GUI_disable);
    if (briefing_slot >= SLOT_CURRENT_FIRST && briefing_slot < SLOT_LAST_FIRST && type != MISSION_EMPTY &&
        slot_type(briefing_slot) == type)
        send_message0(id, getsym("GUI_on"));
    return result;
}

int32_t deep_exit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    send_message0(id, getsym("GUI_off"));
    return call_inherited0(onoff_class, id);
}

int32_t deep_on(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(onoff_class, id);
    const deep_info_instance* const panel = deep_info_of(id);
    if (!result || !panel)
        return result;
    const int slot = panel->slot;
    if (slot < 0)
        situation_panel_buttons(panel, false, true, true);
    else if (slot <= SLOT_SINGLE && slot_type(slot) != MISSION_EMPTY)
        situation_panel_buttons(panel, true, true, false);
    char text[TEXT_SIZE] = {};
    if ((slot >= SLOT_CURRENT_FIRST && slot < SLOT_LAST_FIRST) || (slot >= SLOT_NEXT_FIRST && slot < SLOT_SINGLE))
        slot_mission_text(slot, text, sizeof text);
    if (const deep_info_instance* const live = deep_info_of(id))
        screen_show_text(gui_ref_id(live->text_object), text);
    return result;
}

int32_t deep_accept(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const deep_info_instance* const panel = deep_info_of(id);
    if (!panel)
        return 0;
    if (panel->slot != -1)
        screen_pick_mission(panel->slot);
    return id;
}

int32_t deep_preempt(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const deep_info_instance* const panel = deep_info_of(id);
    if (!panel)
        return 0;
    build_single(id);
    campaign_write_i16(CS_PREEMPTED_SLOT, panel->slot);
    screen_pick_mission(SLOT_SINGLE);
    return id;
}

// The briefing shows the mission that accepting the panel flies: its offer when it has one, else the
// deep-space mission built in slot 18.
int32_t deep_choose(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const deep_info_instance* const panel = deep_info_of(id);
    if (!panel)
        return 0;
    if (panel->slot >= 0) {
        briefing_slot = panel->slot;
    } else {
        build_single(id);
        briefing_slot = SLOT_SINGLE;
        campaign_write_i16(CS_PREEMPTED_SLOT, panel->slot);
    }
    gui_start(BRIEFING2_SCREEN);
    return id;
}

struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding bindings[] = {
    {"reset", 1, deep_reset},
    {"fd_read", 2, deep_fd_read},
    {"GUI_enter", 1, deep_enter},
    {"GUI_exit", 1, deep_exit},
    {"GUI_on", 1, deep_on},
    {"accept_mission", 1, deep_accept},
    {"preempt_mission", 1, deep_preempt},
    {"choose_mission", 1, deep_choose},
};
}  // namespace

class_record* deepinfo_declare_class()
{
    gui_selectors_lookup();
    deep_info_class = new_class(sizeof(class_record), "DeepInfo", sizeof(deep_info_instance), onoff_class);
    if (!deep_info_class)
        STOP_HERE();
    for (const Binding& binding : bindings)
        declare_method(deep_info_class, binding.selector, binding.arity, binding.handler);
    return deep_info_class;
}

deep_info_instance* deep_info_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !deep_info_class || !class_derives_from(handle->klass, deep_info_class))
        return nullptr;
    return static_cast<deep_info_instance*>(handle->instance);
}

void situation_panel_read_keys(deep_info_instance* panel, param_block* block)
{
    panel->text_object = screen_read_object(block, ":text_obj");
    panel->accept_button = screen_read_object(block, ":accept_button");
    panel->vmail_button = screen_read_object(block, ":vmail_button");
    panel->preempt_button = screen_read_object(block, ":preempt_button");
}

void situation_panel_clear(deep_info_instance* panel)
{
    panel->text_object = panel->accept_button = panel->vmail_button = panel->preempt_button = {0, 0};
    panel->slot = -1;
}

void situation_panel_buttons(const deep_info_instance* panel, bool accept, bool vmail, bool preempt)
{
    const int32_t accept_id = gui_ref_id(panel->accept_button);
    const int32_t vmail_id = gui_ref_id(panel->vmail_button);
    const int32_t preempt_id = gui_ref_id(panel->preempt_button);
    screen_set_enabled(accept_id, accept);
    screen_set_enabled(vmail_id, vmail);
    screen_set_enabled(preempt_id, preempt);
}
