// The screen controller: the selectors that the screens' actions send to "Quelm_wars_controller".
#include "game/shell/controller.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/app/apphooks.h"
#include "engine/app/framework.h"
#include "engine/base/frameclock.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/arcade/arcmissions.h"
#include "game/arcade/optionset.h"
#include "game/screens/halloffame.h"
#include "game/shell/gameopts.h"
#include "game/shell/gfxconfig.h"
#include "game/shell/flightlink.h"
#include "game/shell/frontend.h"
#include "game/shell/gamehooks.h"
#include "game/shell/guiport.h"
#include "game/shell/inteltext.h"
#include "game/screens/keycfg.h"
#include "game/screens/weapgrp.h"
#include "game/shell/optionstabs.h"
#include "game/shell/saveslots.h"
#include "game/shell/screenclasses.h"
#include "game/shell/screenflow.h"
#include "game/strategy/engine.h"
#include "game/strategy/offers.h"
#include "game/texts/guitext.h"
#include "game/utils/campsave.h"
#include "game/utils/campstate.h"
#include "game/utils/gamecheck.h"
#include "game/utils/gameutil.h"
#include "game/utils/keptaside.h"
#include "game/utils/readdata.h"
#include "game/utils/simresult.h"
#include "gui/core/guibase.h"
#include "gui/manager/guiinit.h"
#include "platform/core/clock.h"

int32_t controller_object = 0;
int16_t briefing_slot = -1;
int16_t highlight_slot = -1;
int32_t situation_icon_state[SITUATION_ICON_COUNT] = {};
int16_t situation_icon_slot[SITUATION_ICON_COUNT] = {};
int32_t memory_card_selection[2] = {};
int16_t previous_ship_type = 0;
int32_t sim_start_flag = 0;

class_record* gui_controller_class = nullptr;

namespace {
constexpr const char* controller_name = "Quelm_wars_controller";
constexpr int32_t pick_mission_check_line = 337;
constexpr int32_t hud_screen_check_line = 1134;

constexpr int32_t save_slot_count = 10;
// The hub's pop-up that tells how a save went, and its text.
constexpr const char* save_result_popup = "save_game_result";
constexpr const char* save_result_text = "save_game_result_text";
// The screens that tell what is pending, and the pop-up that tells a player's file kept aside, its lines.
constexpr const char* hub_screen = "in_game_start";
constexpr const char* start_screen = "start";
constexpr const char* file_notice_popup = "file_notice";
constexpr const char* file_notice_text = "file_notice_text";
constexpr const char* file_notice_kept = "file_notice_kept";
constexpr const char* file_notice_hint = "file_notice_hint";
constexpr size_t file_notice_size = 64;
// The save screen's question before a save replaces a saved game: the pop-up, the slot's name and what it
// holds.
constexpr const char* replace_popup = "save_replace";
constexpr const char* replace_slot_text = "save_replace_slot";
constexpr const char* replace_title_text = "save_replace_title";
// The load screen, and its notice that a slot cannot be loaded: the slot's name and why.
constexpr const char* load_screen = "GUI_controller_load_game";
constexpr const char* load_refused_popup = "load_refused";
constexpr const char* load_refused_slot = "load_refused_slot";
constexpr const char* load_refused_why = "load_refused_why";
// The save screen's text beside each slot's button ("save_slot_1_title" ...), which shows what the slot
// holds.
constexpr const char* save_slot_title_format = "save_slot_%d_title";
constexpr size_t save_slot_title_name_size = 32;
// What the player finds changed when a file was whole but could not be read (its permissions), by
// KeptAsideFile, and how the kept copy is had back.
constexpr const char* unreadable_notices[KEPT_ASIDE_FILE_COUNT] = {
    "Key map could not be read: default keys.", "Settings could not be read: defaults used.",
    "Hall of fame could not be read.", "Screen settings could not be read."};
constexpr const char* unreadable_hint = "Fix its permission and name to restore it.";
constexpr size_t weapon_text_size = 256;
constexpr size_t fame_name_size = 21;
constexpr size_t fame_text_size = 64;
constexpr int16_t ship_type_count = 5;    // player ship types with a ship record and a load-out
constexpr int16_t ship_type_no_ship = 5;  // the scripts' "no ship chosen"
constexpr int16_t no_slot = -1;

constexpr int32_t level_new_turn_last = 3;
constexpr int32_t level_player_name = 5;
constexpr int32_t level_arcade = 6;
constexpr int32_t level_campaign = 7;

constexpr int32_t icon_state_threat = 1;
constexpr int32_t icon_state_offer = 2;

constexpr int32_t music_stop = 1;
constexpr int32_t music_start = 0;

constexpr const char* key_list_boxes[] = {"keyconfg_command_listbox", "keyconfg_primary_listbox",
                                          "keyconfg_secondry_listbox", "keyconfg_tertiary_listbox"};
constexpr int32_t key_list_box_count = 4;

struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding controller_bindings[] = {
    {"fd_read", 2, controller_fd_read},
    {"create", 1, controller_create},
    {"destroy", 1, controller_destroy},
    {"pick_mission", 2, controller_pick_mission},
    {"pick_level", 2, controller_pick_level},
    {"pick_ship", 2, controller_pick_ship},
    {"accept_mission", 1, controller_accept_mission},
    {"choose_mission", 1, controller_choose_mission},
    {"preempt_mission", 1, controller_preempt_mission},
    {"enter_sim", 1, controller_enter_sim},
    {"debrief", 1, controller_debrief},
    {"update_strat", 2, controller_update_strat},
    {"weapon_text", 2, controller_weapon_text},
    {"exit_game", 1, controller_exit_game},
    {"save_game", 2, controller_save_game},
    {"confirm_save", 2, controller_confirm_save},
    {"load_game", 2, controller_load_game},
    {"int_text", 3, controller_int_text},
    {"change_controller", 2, controller_change_controller},
    {"get_fame_name", 3, controller_get_fame_name},
    {"get_game_name", 3, controller_get_game_name},
    {"set_hud_config", 2, controller_set_hud_config},
    {"control_music", 2, controller_control_music},
    {"set_music_volume", 1, controller_set_music_volume},
    {"set_midi_format", 2, controller_set_midi_format},
    {"init_screen", 2, controller_init_screen},
    {"update_screen", 3, controller_update_screen},
    {"exit_screen", 2, controller_exit_screen},
    {"set_memory_cards", 3, controller_set_memory_cards},
    {"position_mouse", 3, controller_position_mouse},
    {"keycfg_fns", 3, controller_keycfg_fns},
};

// A save the player is asked about: it waits for the answer with the title it was given when asked.
struct PendingSave {
    int32_t slot = -1;
    char title[CS_TITLE_SIZE] = {};
};
PendingSave pending_save;

bool has_instance(int32_t id) { return object_instance(id) != nullptr; }

bool campaign_mode() { return option_set == OPTION_SET_CAMPAIGN; }

int16_t selected_mission_slot() { return campaign_read_i16(CS_SELECTED_MISSION_SLOT); }

bool flyable_slot(int32_t slot)
{
    return (slot >= SLOT_CURRENT_FIRST && slot < SLOT_LAST_FIRST) || slot == SLOT_SINGLE;
}

int16_t record_type(size_t record) { return campaign_read_i16(record + MR_TYPE); }

// Sends a selector of the controller's own to the controller object, with one or two arguments.
void send_self(int32_t id, const char* selector, intptr_t a1) { send_message1(id, getsym(selector), a1); }
void send_self(int32_t id, const char* selector, intptr_t a1, intptr_t a2)
{
    send_message2(id, getsym(selector), a1, a2);
}

void enter(const char* screen) { gui_send(screen, "GUI_enter"); }

// The player's name as typed: cut to 19 characters, the first letter upper case and every later one
// lower case.
void store_player_name(const char* typed)
{
    char name[CS_PLAYER_NAME_SIZE] = {};
    std::snprintf(name, sizeof name, "%s", typed);
    bool first = true;
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalpha(u))
            continue;
        c = static_cast<char>(first ? std::toupper(u) : std::tolower(u));
        first = false;
    }
    campaign_write_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, name);
}

// The situation icon that is on: its state and slot; false without one (or with an icon index outside
// the seventy).
bool situation_icon_on(int32_t* state, int16_t* slot)
{
    const char* const icon = gui_name_of(gui_first_on("situation_icon_group"));
    if (!icon)
        return false;
    const int32_t index = gui_get_dummy(icon);
    if (index < 0 || index >= SITUATION_ICON_COUNT)
        return false;
    *state = situation_icon_state[index];
    *slot = situation_icon_slot[index];
    return true;
}

// The slot-18 record made from the next-turn threat of a slot, which it pre-empts.
void preempt_threat(int16_t slot)
{
    mission_preempt(slot);
    campaign_write_i16(CS_PREEMPTED_SLOT, slot);
    briefing_slot = SLOT_SINGLE;
}

// Current offers whose briefing has the first layout: a Defend_Mine not attacked by the aliens, a
// Capture_Mine, or a Defend_Convoy attacked by neither the aliens nor the pirates.
bool first_briefing_layout(int32_t slot)
{
    if (slot < SLOT_CURRENT_FIRST || slot >= SLOT_LAST_FIRST)
        return false;
    const size_t record = mission_slot_record(slot);
    const int16_t attacker = campaign_read_i16(record + MR_ATTACKER);
    switch (record_type(record)) {
    case MISSION_DEFEND_MINE: return attacker != SIDE_ALIENS;
    case MISSION_CAPTURE_MINE: return true;
    case MISSION_DEFEND_CONVOY: return attacker != SIDE_ALIENS && attacker != SIDE_PIRATES;
    default: return false;
    }
}

// A crew member's injury counter from a status of sim_result (members outside the crew are skipped).
void set_injury(int16_t member, size_t status)
{
    if (member >= 0 && member < WSO_COUNT)
        wso_table[member].injury = sim_result_read_i16(status);
}

// Opens the hub's pop-up that tells how a save went, with a GUI text; false when the hub's script that
// holds it is not loaded.
bool show_save_result(int text)
{
    if (!gui_find(save_result_popup) || !gui_find(save_result_text))
        return false;
    const char* const said = gui_texts.text[text];
    gui_set_text(save_result_text, said ? said : "");
    enter(save_result_popup);
    return true;
}

// Opens the pop-up that tells a player's file kept aside: what the player finds changed, and the name
// the file is kept under; for a file that was whole but could not be read, that it could not be read and
// how to have it back. False when no screen script holds the pop-up.
bool show_file_notice(int file)
{
    if (!gui_find(file_notice_popup) || !gui_find(file_notice_text) || !gui_find(file_notice_kept))
        return false;
    const bool unreadable = kept_aside_unreadable(file);
    const char* const said = unreadable ? unreadable_notices[file] : gui_texts.text[GUI_TEXT_KEPT_ASIDE_FIRST + file];
    gui_set_text(file_notice_text, said ? said : "");
    char kept[file_notice_size];
    std::snprintf(kept, sizeof kept, "Kept as %s", kept_aside_copy_name(file));
    gui_set_text(file_notice_kept, kept);
    if (gui_find(file_notice_hint))
        gui_set_text(file_notice_hint, unreadable ? unreadable_hint : "");
    enter(file_notice_popup);
    return true;
}

// True when the named screen is the one shown and no pop-up covers it.
bool screen_is_current(const char* name)
{
    const int32_t screen = gui_find(name);
    return screen != 0 && gui_current_screen() == screen;
}
}  // namespace

void gui_controller_register()
{
    screen_classes_declare();
    gui_controller_class =
        new_class(sizeof(class_record), "GUI_Controller", gui_base_class->instance_size, gui_base_class);
    if (!gui_controller_class)
        GAME_CHECK_FAILED();
    for (const Binding& binding : controller_bindings)
        declare_method(gui_controller_class, binding.selector, binding.arity, binding.handler);
    getsym("control_music");
    getsym("set_music_volume");
    getsym("set_midi_format");
}

void controller_reset()
{
    controller_object = 0;
    briefing_slot = -1;
    highlight_slot = -1;
    for (int i = 0; i < SITUATION_ICON_COUNT; ++i) {
        situation_icon_state[i] = 0;
        situation_icon_slot[i] = no_slot;
    }
    control_device = CONTROL_JOYSTICK;
    memory_card_selection[0] = memory_card_selection[1] = 0;
    previous_ship_type = 0;
    sim_start_flag = 0;
    pending_save = PendingSave{};
    kept_aside_reset();
    screenflow_reset();
}

void controller_tell_pending()
{
    const bool hub = screen_is_current(hub_screen);
    if (!hub && !screen_is_current(start_screen))
        return;
    // The turn's failures first, in the order they happened: the hub's save pop-up tells each.
    if (hub && strat_take_autosave_failure()) {
        show_save_result(GUI_TEXT_AUTOSAVE_FAILED);
        return;
    }
    if (hub && fame_take_write_failure()) {
        show_save_result(GUI_TEXT_FAME_SAVE_FAILED);
        return;
    }
    if (!gui_find(file_notice_popup))
        return;
    if (const int file = kept_aside_take(); file >= 0)
        show_file_notice(file);
}

int32_t controller_fd_read(int32_t id, intptr_t file, intptr_t, intptr_t)
{
    if (!has_instance(id))
        return 0;
    call_inherited1(gui_base_class, id, file);
    return id;
}

int32_t controller_create(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(gui_base_class, id);
    if (!has_instance(id))
        return 0;
    controller_object = id;
    return id;
}

int32_t controller_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    fame_free();
    if (controller_object == id)
        controller_object = 0;
    call_inherited0(gui_base_class, id);
    return id;
}

int32_t controller_pick_mission(int32_t id, intptr_t slot, intptr_t, intptr_t)
{
    if (!flyable_slot(static_cast<int32_t>(slot)))
        game_check_failed(__FILE__, pick_mission_check_line);
    campaign_write_i16(CS_SELECTED_MISSION_SLOT, static_cast<int16_t>(slot));
    return id;
}

int32_t controller_pick_level(int32_t id, intptr_t code, intptr_t, intptr_t)
{
    if (!has_instance(id))
        return 0;
    if (code >= 0 && code <= level_new_turn_last) {
        campaign_write_i32(CS_TURN_PENDING, 1);
    } else if (code == level_player_name) {
        const char* const typed = gui_get_text("player_name");
        if (typed[0] == '*') {
            gui_send("arcade_game", "GUI_disable");
            gui_send("sim_game", "GUI_disable");
        } else {
            store_player_name(typed);
        }
    } else if (code == level_arcade) {
        arcade_set_mode(OPTION_SET_ARCADE);
    } else if (code == level_campaign) {
        arcade_set_mode(OPTION_SET_CAMPAIGN);
    }
    return id;
}

int32_t controller_pick_ship(int32_t id, intptr_t type, intptr_t, intptr_t)
{
    if (!has_instance(id))
        return 0;
    if (type >= 0 && type <= ship_type_no_ship) {
        previous_ship_type = campaign_read_i16(CS_PLAYER_SHIP_TYPE);
        campaign_write_i16(CS_PLAYER_SHIP_TYPE, static_cast<int16_t>(type));
    }
    return id;
}

int32_t controller_accept_mission(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!has_instance(id))
        return 0;
    int32_t state = 0;
    int16_t slot = no_slot;
    if (situation_icon_on(&state, &slot) && state == icon_state_offer && slot != no_slot)
        gui_send2(controller_name, "pick_mission", slot);
    return id;
}

int32_t controller_preempt_mission(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!has_instance(id))
        return 0;
    int32_t state = 0;
    int16_t slot = no_slot;
    if (!situation_icon_on(&state, &slot))
        return id;
    if (state == icon_state_threat && slot != no_slot) {
        preempt_threat(slot);
        campaign_write_i16(CS_SELECTED_MISSION_SLOT, SLOT_SINGLE);
    }
    if (selected_mission_slot() != no_slot)
        gui_send2(controller_name, "pick_mission", selected_mission_slot());
    return id;
}

int32_t controller_choose_mission(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!has_instance(id))
        return 0;
    int32_t state = 0;
    int16_t slot = no_slot;
    if (!situation_icon_on(&state, &slot))
        return id;
    if (state == icon_state_threat && slot != no_slot) {
        preempt_threat(slot);
    } else if (state == icon_state_offer) {
        if (slot != no_slot)
            gui_send2(controller_name, "pick_mission", slot);
        briefing_slot = selected_mission_slot();
    }
    gui_start(first_briefing_layout(briefing_slot) ? "Briefing_mission_info" : "Briefing2_mission_info");
    return id;
}

int32_t controller_enter_sim(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!has_instance(id))
        return 0;
    send_self(id, "control_music", music_stop);
    // A flight needs a mission of a slot it can report its result to and a ship the flight knows.
    const int16_t slot = selected_mission_slot();
    const int16_t ship = campaign_read_i16(CS_PLAYER_SHIP_TYPE);
    if (!flyable_slot(slot) || ship < 0 || ship >= ship_type_count)
        return id;
    if (record_type(mission_slot_record(slot)) != MISSION_EMPTY) {
        sim_start_flag = 1;
        app_hooks.frame_hook = flight_frame_hook;
    }
    return id;
}

int32_t controller_debrief(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!has_instance(id))
        return 0;
    config_set_screen_mode(0);
    iomap_swap("sim.iom", nullptr);
    flight_ops.end(1);
    gui_page_on();
    const int16_t slot = selected_mission_slot();
    if (flyable_slot(slot)) {
        const bool success = sim_result_read_i16(SR_OUTCOME) == RESULT_SUCCESS;
        campaign_write_i32(mission_slot_record(slot) + MR_RESULT, success ? RESULT_SUCCESS : RESULT_FAILED);
    }
    screenflow_debrief_ready();
    gui_start(campaign_mode() ? "debrief_screen" : "arcade_debrief");
    send_self(id, "control_music", music_start);
    set_injury(campaign_read_i16(CS_WSO_INDEX), SR_WSO_STATUS);
    if (campaign_read_i32(CS_WINGMAN_FLAG))
        set_injury(campaign_read_i16(CS_WINGMAN_INDEX), SR_WINGMAN_STATUS);
    sim_start_flag = 0;
    pause_frame_clock(0);
    app_hooks.frame_hook = gui_frame;
    return id;
}

int32_t controller_update_strat(int32_t id, intptr_t kind, intptr_t, intptr_t)
{
    update_strat(static_cast<int>(kind));
    return id;
}

int32_t controller_weapon_text(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    if (!has_instance(id))
        return 0;
    const char* const name = gui_name_of(static_cast<int32_t>(object));
    if (!name)
        return id;
    // The texts are the load-out's weapon descriptions, read from "wpndesc.txt" while its group is on screen.
    const int32_t index = gui_get_dummy(name);
    if (index < 0 || index >= WEAPON_DESCRIPTION_COUNT || !weapon_descriptions.loaded)
        return id;
    const screen_text_block& lines = weapon_descriptions.weapon[index];
    char text[weapon_text_size];
    std::snprintf(text, sizeof text, "%s\r\n%s\r\n%s", lines.line[0], lines.line[1], lines.line[2]);
    gui_set_text(campaign_mode() ? "weapon_text_info" : "arcade_weapon_text_info", text);
    return id;
}

int32_t controller_exit_game(int32_t id, intptr_t, intptr_t, intptr_t)
{
    app_quit = 1;
    return id;
}

namespace {
// Shows what the slot of the named object (its dummy) holds as its text. A damaged slot shows as damaged
// in the load list too (mode 1), where choosing it is refused, naming the file; an empty one is greyed
// there. Every other list shows the text, empty for an empty slot.
void show_game_name(const char* name, intptr_t mode)
{
    char text[SAVE_SLOT_TEXT_SIZE] = {};
    const int read = save_slot_describe(gui_get_dummy(name), text, sizeof text);
    if (read || mode != 1 || text[0] != '\0') {
        gui_send(name, "GUI_enable");
        gui_set_text(name, text);
    } else {
        gui_send(name, "GUI_disable");
    }
}

// The save screen's line beside the slot's button shows what the slot holds after a save, also behind
// the pop-up that tells how the save went.
void show_saved_slot(int32_t slot)
{
    char name[save_slot_title_name_size];
    std::snprintf(name, sizeof name, save_slot_title_format, slot + 1);
    if (gui_find(name))
        show_game_name(name, 0);
}

// Saves the game in the slot and tells how it went: a pop-up says whether the save was made (a failed one
// is also named on the error output, and the slot keeps its earlier save); its "OK" leads to the hub of
// the game played, the campaign's or the arcade game's. Without it that hub comes at once.
void save_and_tell(int32_t slot, const char* title)
{
    const bool saved = save_slot_save(slot, title) == 1;
    show_saved_slot(slot);
    if (!show_save_result(saved ? GUI_TEXT_SAVE_MADE : GUI_TEXT_SAVE_FAILED))
        enter(campaign_mode() ? "in_game_start" : "arcade_game_options");
}

// Asks whether the game kept in the slot is to be replaced, naming the slot and what it holds; the save
// waits for the answer (confirm_save). False when the screen has no question to ask with: then nothing is
// saved, and the slot is kept.
bool ask_before_replacing(int32_t slot, const char* title, const char* held)
{
    if (!gui_find(replace_popup) || !gui_find(replace_slot_text) || !gui_find(replace_title_text))
        return false;
    pending_save.slot = slot;
    std::snprintf(pending_save.title, sizeof pending_save.title, "%s", title);
    char slot_name[SAVE_SLOT_TEXT_SIZE];
    save_slot_name(slot, slot_name, sizeof slot_name);
    gui_set_text(replace_slot_text, slot_name);
    gui_set_text(replace_title_text, held);
    enter(replace_popup);
    return true;
}
}  // namespace

namespace {
// A load that failed comes back to the load screen, which tells the player which slot could not be loaded
// and why (its description, or GUI text 8 where the slot describes itself as a game).
void refuse_load(int32_t slot)
{
    enter(load_screen);
    if (!gui_find(load_refused_popup) || !gui_find(load_refused_slot) || !gui_find(load_refused_why))
        return;
    char name[SAVE_SLOT_TEXT_SIZE];
    save_slot_name(slot, name, sizeof name);
    char why[SAVE_SLOT_TEXT_SIZE] = {};
    if (save_slot_describe(slot, why, sizeof why) || why[0] == '\0') {
        const char* const cannot_load = gui_texts.loaded ? gui_texts.text[GUI_TEXT_CANNOT_LOAD] : nullptr;
        std::snprintf(why, sizeof why, "%s", cannot_load ? cannot_load : "");
    }
    gui_set_text(load_refused_slot, name);
    gui_set_text(load_refused_why, why);
    enter(load_refused_popup);
}
}  // namespace

int32_t controller_save_game(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    const char* const name = gui_name_of(static_cast<int32_t>(object));
    if (!name)
        return id;
    const int32_t slot = gui_get_dummy(name);
    // Only an object with a text saves (a save slot's button); the text itself is the slot's name there.
    const auto* const typed = static_cast<const char*>(gui_send_pointer(name, "GUI_get_text"));
    if (slot < 0 || slot >= save_slot_count || !typed)
        return id;
    // The save is titled with what it holds, so that the slot lists tell one game from another.
    char title[SAVE_SLOT_TEXT_SIZE];
    save_slot_title(platform_time_seconds(), title, sizeof title);
    // A game kept in the slot is replaced only once the player says so.
    char held[SAVE_SLOT_TEXT_SIZE] = {};
    if (save_slot_holds_game(slot, held, sizeof held)) {
        if (!ask_before_replacing(slot, title, held))
            show_save_result(GUI_TEXT_SAVE_FAILED);
        return id;
    }
    save_and_tell(slot, title);
    return id;
}

int32_t controller_confirm_save(int32_t id, intptr_t answer, intptr_t, intptr_t)
{
    const PendingSave asked = pending_save;
    pending_save = PendingSave{};
    if (answer && asked.slot >= 0)
        save_and_tell(asked.slot, asked.title);
    return id;
}

int32_t controller_load_game(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    if (!has_instance(id))
        return 0;
    const char* const name = gui_name_of(static_cast<int32_t>(object));
    if (!name)
        return id;
    const int32_t slot = gui_get_dummy(name);
    if (slot < 0 || slot >= save_slot_count)
        return id;
    if (!save_slot_load(slot)) {
        refuse_load(slot);
    } else if (campaign_mode()) {
        enter("in_game_start");
    } else {
        arcade_mission_select(campaign_read_i16(CS_CAMPAIGN_TURN));
        gui_send2(controller_name, "pick_mission", SLOT_SINGLE);
        hud_read_layouts();
        enter("arcade_game_options");
    }
    return id;
}

int32_t controller_int_text(int32_t id, intptr_t group, intptr_t index, intptr_t)
{
    if (!has_instance(id))
        return 0;
    intel_text_show(static_cast<int32_t>(group), static_cast<int32_t>(index));
    return id;
}

int32_t controller_change_controller(int32_t id, intptr_t flag, intptr_t, intptr_t)
{
    control_device = flag ? CONTROL_MOUSE : CONTROL_JOYSTICK;
    return id;
}

int32_t controller_get_fame_name(int32_t id, intptr_t entry, intptr_t object, intptr_t)
{
    const char* const name = gui_name_of(static_cast<int32_t>(object));
    if (entry < 0 || !name)
        return id;
    char fame_name[fame_name_size] = {};
    int32_t score = 0;
    int32_t turn = 0;
    if (!fame_get_entry(static_cast<int32_t>(entry), fame_name, &score, &turn))
        return id;
    char text[fame_text_size];
    std::snprintf(text, sizeof text, "%s \r \n %-10d", fame_name, score);
    gui_set_text(name, text);
    return id;
}

int32_t controller_get_game_name(int32_t id, intptr_t object, intptr_t mode, intptr_t)
{
    if (const char* const name = gui_name_of(static_cast<int32_t>(object)))
        show_game_name(name, mode);
    return id;
}

int32_t controller_set_hud_config(int32_t id, intptr_t layout, intptr_t, intptr_t)
{
    const char* const screen = campaign_mode() ? "Hud_screen_info" : "arcade_hud_screen";
    if (!gui_find(screen))
        game_check_failed(__FILE__, hud_screen_check_line);
    int32_t drops[HUD_SLOT_COUNT * 2];
    const int32_t found = gui_children_of_class(screen, "drop", drops, static_cast<int32_t>(std::size(drops)));
    const int32_t count =
        found < static_cast<int32_t>(std::size(drops)) ? found : static_cast<int32_t>(std::size(drops));
    for (int32_t i = 0; i < count; ++i)
        if (const char* const drop = gui_name_of(drops[i]))
            gui_send(drop, "set_hud_object");
    // Only the four layouts there are can become current.
    if (layout >= 0 && layout < HUD_LAYOUT_COUNT)
        campaign_write_i16(CS_HUD_LAYOUT_INDEX, static_cast<int16_t>(layout));
    for (int32_t i = 0; i < count; ++i)
        if (const char* const drop = gui_name_of(drops[i]))
            gui_send(drop, "get_hud_object");
    return id;
}

int32_t controller_control_music(int32_t id, intptr_t code, intptr_t, intptr_t)
{
    control_music(static_cast<int32_t>(code));
    return id;
}

int32_t controller_set_music_volume(int32_t id, intptr_t, intptr_t, intptr_t) { return id; }

int32_t controller_set_midi_format(int32_t id, intptr_t format, intptr_t, intptr_t)
{
    set_midi_format(static_cast<int32_t>(format));
    return id;
}

int32_t controller_init_screen(int32_t id, intptr_t code, intptr_t, intptr_t)
{
    if (!has_instance(id))
        return 0;
    init_screen(static_cast<int32_t>(code));
    return id;
}

int32_t controller_update_screen(int32_t id, intptr_t code, intptr_t argument, intptr_t)
{
    if (!has_instance(id))
        return 0;
    update_screen(static_cast<int32_t>(code), static_cast<int32_t>(argument));
    return id;
}

int32_t controller_exit_screen(int32_t id, intptr_t code, intptr_t, intptr_t)
{
    if (!has_instance(id))
        return 0;
    exit_screen(static_cast<int32_t>(code));
    return id;
}

int32_t controller_set_memory_cards(int32_t id, intptr_t code, intptr_t value, intptr_t)
{
    switch (code) {
    case 1: memory_card_selection[0] = static_cast<int32_t>(value); break;
    case 2: memory_card_selection[1] = static_cast<int32_t>(value); break;
    case 3: memory_card_selection[0] = 0; break;
    case 4: memory_card_selection[1] = 0; break;
    default: break;
    }
    return id;
}

int32_t controller_position_mouse(int32_t id, intptr_t x, intptr_t y, intptr_t)
{
    position_mouse(static_cast<int32_t>(x), static_cast<int32_t>(y));
    return id;
}

namespace {
// Codes 3 to 6: the list box that moved gives its position to the other three, without running their
// own actions (which would give it back again).
void scroll_key_lists(int32_t moved)
{
    const int32_t position = gui_get_pos(key_list_boxes[moved]);
    for (int32_t i = 0; i < key_list_box_count; ++i)
        if (i != moved)
            gui_send3(key_list_boxes[i], "GUI_set_pos_event", position, 0);
    keycfg_update_buttons();
}

// Code 10 with argument 0: a command without a primary binding is asked about, else the map is written.
// A refused apply keeps the player on the page: a leave or a tab change that asked it is forgotten, so
// that the next apply, once the command has its key, does not carry it out unasked.
void apply_key_page(int32_t id)
{
    int32_t unbound = 0;
    if (keycfg_find_unbound_command(&unbound)) {
        keycfg_cancel_leave();
        enter("keycfg_empty_slot");
        keycfg_show_unbound_command(unbound);
    } else
        send_self(id, "keycfg_fns", 14, 0);
}
}  // namespace

int32_t controller_keycfg_fns(int32_t id, intptr_t code, intptr_t argument, intptr_t)
{
    const auto arg = static_cast<int32_t>(argument);
    switch (code) {
    case 0: keycfg_close(); break;
    case 1: keycfg_open(); break;
    case 2: options_reset_tabs(); break;
    case 3:
    case 4:
    case 5:
    case 6: scroll_key_lists(static_cast<int32_t>(code) - 3); break;
    case 7: keycfg_begin_capture(); break;
    case 8: keycfg_cancel_capture(); break;
    case 9:
        keycfg_load_defaults();
        keycfg_update_buttons();
        break;
    case 10:
        if (arg)
            keycfg_leave_or_switch();
        else
            apply_key_page(id);
        break;
    case 11: keycfg_resolve_duplicate(arg); break;
    case 12: options_leave(); break;
    case 13: keycfg_delete_binding(arg); break;
    case 14: enter(keycfg_save_player_map() ? "keycfg_apply_sucessfull" : "keycfg_apply_fail"); break;
    case 20: options_select_tab(arg); break;
    case 21: keycfg_continue_after_question(); break;
    case 22: keycfg_cancel_leave(); break;
    case 23: enter(keycfg_table_full() ? "keycfg_max_entries" : "assign_key"); break;
    default: break;
    }
    return id;
}
