// Screen flow: the entry, exit and update codes by which the GUI scripts move between the strategy and
// front-end screens, and what each code sets on its screen's objects.
#include "game/shell/screenflow.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <utility>

#include "engine/base/list.h"
#include "engine/base/random.h"
#include "game/arcade/arcmissions.h"
#include "game/arcade/missiontext.h"
#include "game/arcade/optionset.h"
#include "game/screens/cheats.h"
#include "game/screens/weapgrp.h"
#include "game/screens/wsoonoff.h"
#include "game/shell/controller.h"
#include "game/shell/debriefstats.h"
#include "game/shell/gfxconfig.h"
#include "game/shell/guiport.h"
#include "game/shell/intromovie.h"
#include "game/strategy/news.h"
#include "game/strategy/offers.h"
#include "game/strategy/planets.h"
#include "game/texts/genstr.h"
#include "game/shell/optionstabs.h"
#include "game/texts/guitext.h"
#include "game/utils/campsave.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/readdata.h"
#include "game/utils/simresult.h"

// Carries out the numbered codes that move the player between screens: init_screen fills a
// screen's objects as it is entered, update_screen reacts to its buttons, and exit_screen picks
// the next screen. The handlers read and write the campaign state block and send messages to GUI
// objects by name. The option set splits many paths into campaign and arcade branches. State
// passes between screens in briefing_slot, highlight_slot and the situation icon arrays, so the
// dome or the situation map must run before the screens that use their choice. Counters shown as
// "x of y" keep their position in the GUI object's dummy value.
int32_t politdeb_page = 0;
// The number of the filler movie shown last, 0 before the first one. Both news screens share it,
// so neither repeats the movie the other has just shown.
int32_t news_movie_last = 0;

namespace {
constexpr const char* controller_name = "Quelm_wars_controller";
constexpr int32_t first_intro_code = 29;
constexpr int OFFER_LIMIT = 6;
constexpr int16_t ATTACKER_ALIENS = 101;
constexpr int16_t ATTACKER_PIRATES = 102;
constexpr int OUTER_PLANET_COUNT = 5;
constexpr int ICON_GROUP_COUNT = 7;
constexpr int ICONS_PER_GROUP = 10;
constexpr int BELT_GROUP = 0;
constexpr int DEEP_GROUP = 6;
constexpr int32_t ICON_THREAT = 1;
constexpr int32_t ICON_OFFER = 2;
constexpr int NEWS_MOVIE_COUNT = 7;
constexpr int POLITDEB_LAST_PAGE = 6;
constexpr int POLITDEB_PAGES = 7;
constexpr int NAME_SIZE = 64;
constexpr int16_t SHIP_TYPE_NONE = 5;  // no ship of the load-out screen's list
constexpr int SHIP_BUTTON_COUNT = 5;
constexpr int TEXT_SIZE = 400;

// The flag starts as true, so the first entry to the debrief screen shows statistics even when
// screenflow_debrief_ready has not been called yet.
struct FlowState {
    // Set when a flight ends; the debrief screen's entry shows its statistics once.
    bool debrief_pending = true;
};
FlowState flow;

// The screens the intro movies lead to, for init_screen 29 to 33.
constexpr const char* after_intro_movie[] = {"intro_talvo", "title_quelm", "full_into_quelm", "start",
                                             "political_debrief_screen"};
// Derived from the table, so adding a screen name extends the accepted codes. With five names,
// init_screen takes 29 to 33.
constexpr int32_t intro_movie_count = sizeof after_intro_movie / sizeof after_intro_movie[0];

// The end screens by end_state 1 to 5.
constexpr const char* end_screens[] = {"notop_end_screen", "secession_end_screen", "victory_screen",
                                       "aliens_end_screen", "sacked_end_screen"};

// The position is the icon group: 0 for the belt, 1 to 5 for the outer planets in the order of
// outer_planet_names, and 6 for deep space. moon_group relies on that order when it adds 1 to the
// planet's number.
constexpr const char* icon_formats[ICON_GROUP_COUNT] = {"belt_icon_%d",   "jupiter_icon_%d", "saturn_icon_%d",
                                                        "uranus_icon_%d", "neptune_icon_%d", "pluto_icon_%d",
                                                        "deep_icon_%d"};
constexpr const char* outer_planet_names[OUTER_PLANET_COUNT] = {"Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"};

bool campaign_mode() { return option_set == OPTION_SET_CAMPAIGN; }
bool flag_on(uint32_t flag) { return (static_cast<uint32_t>(option_flags) & flag) != 0; }
int16_t campaign_turn() { return campaign_read_i16(CS_CAMPAIGN_TURN); }
void enter(const char* screen) { gui_send(screen, "GUI_enter"); }
void enable(const char* name) { gui_send(name, "GUI_enable"); }
void disable(const char* name) { gui_send(name, "GUI_disable"); }
void switch_on(const char* name) { gui_send(name, "GUI_on"); }
void switch_off(const char* name) { gui_send(name, "GUI_off"); }
void reload(const char* name, const char* file)
{
    gui_send3(name, "GUI_graphic_reload_file", 0, reinterpret_cast<intptr_t>(file));
}

bool planet_seceded(int planet) { return campaign_read_i16(planet_offset(planet) + PL_SECEDED) != 0; }
int16_t record_i16(size_t record, size_t field) { return campaign_read_i16(record + field); }

// GUI text `index` filled with the numbers; empty while the texts are not loaded.
void show_counter(const char* name, int index, int32_t first, int32_t second)
{
    char text[TEXT_SIZE] = "";
    // The GUI text itself serves as the format, so its conversions must suit two 32-bit integers.
    // A text with a single number ignores the second one, which is why the archive count can pass
    // 0 for it.
    const char* format = gui_texts.text[index];
    if (format)
        std::snprintf(text, sizeof text, format, first, second);
    gui_set_text(name, text);
}

// Steps a 1-based counter forward (1) or back (2) through 1 to total with wrap-around. A counter not
// stepped yet (0, or a value outside 1 to total) stands on the first entry: forward goes on from it and
// back stays on it.
int32_t step_counter(int32_t shown, int32_t direction, int32_t total)
{
    // With a total of 3, forward from 3 gives 1 and back from 1 gives 3. A fresh counter of 0
    // gives 2 when stepped forward, and 1 when stepped back or called with another direction, as
    // on a screen's first display. The caller must make sure that total is at least 1.
    if (shown < 1 || shown > total) {
        if (direction == 2)
            return 1;
        shown = 1;
    }
    if (direction == 1)
        return shown >= total ? 1 : shown + 1;
    if (direction == 2)
        return shown <= 1 ? total : shown - 1;
    return shown;
}

// The new game takes the next serial as its id (saved with it and marking its hall-of-fame entries),
// and the counter steps on past 0.
void take_game_serial()
{
    current_game_id = game_serial;
    // The addition is done unsigned because signed overflow is undefined. After 2147483647 the
    // number goes on from the negative end and climbs towards 0. That value is replaced by 1,
    // since config_load treats a serial of 0 as out of range and would set the whole file aside.
    game_serial = static_cast<int32_t>(static_cast<uint32_t>(game_serial) + 1);
    if (game_serial == 0)
        game_serial = 1;
}

// The flight starts as arcade code 1 starts it.
void start_arcade_flight()
{
    // The mission is picked before the flight screen is entered and the simulation told to start.
    // briefing_slot must already name the mission, which briefing_video ensures by setting it to
    // SLOT_SINGLE in the arcade game.
    gui_send2(controller_name, "pick_mission", briefing_slot);
    enter("sim_screen");
    gui_send(controller_name, "enter_sim");
}

void new_game()
{
    // The id is taken first, so that the new campaign's first turn saves it in the autosave.
    take_game_serial();
    campaign_write_i16(CS_WSO_INDEX, 0);
    sim_result_write_i16(SR_WSO_STATUS, 0);
    sim_result_write_i16(SR_WINGMAN_STATUS, 0);
    campaign_write_i16(CS_PLAYER_SHIP_TYPE, 0);
    // The campaign has its first turn made by the strategy update and goes to the game's main
    // screen. The arcade game has to load its mission list before mission 0 can be selected from
    // it, and sets the turn to 0 because that field serves as the index of the arcade mission.
    if (campaign_mode()) {
        gui_send2(controller_name, "update_strat", 2);
        enter("in_game_start");
    } else {
        load_arcade_missions();
        campaign_write_i16(CS_CAMPAIGN_TURN, 0);
        arcade_mission_select(0);
        gui_send2(controller_name, "pick_mission", SLOT_SINGLE);
        hud_read_layouts();
        enter("arcade_game_options");
    }
}

void leave_arcade_debrief()
{
    // Only a success moves on to the next mission, so a failed one is offered again, while the
    // score is added either way. The turn counts from 0: with 10 missions, a success on turn 9
    // writes 10, which is no longer below the count, and the win screen follows.
    if (campaign_read_i32(CS_SINGLE_MISSION + MR_RESULT) == RESULT_SUCCESS)
        campaign_write_i16(CS_CAMPAIGN_TURN, static_cast<int16_t>(campaign_turn() + 1));
    campaign_write_i32(CS_SCORE_TOTAL, campaign_read_i32(CS_SCORE_TOTAL) + sim_result_read_i32(SR_MISSION_SCORE));
    enter(campaign_turn() < arcade_mission_count() ? "arcade_game_options" : "arcade_win_screen");
}

void leave_campaign_debrief()
{
    // The strategy update runs first, and the end state and the turn are read only afterwards, so
    // that the choice rests on their values after the update. An end state of 1 to 5 goes before
    // the aliens' arrival, and the political debrief is what remains.
    gui_send2(controller_name, "update_strat", 1);
    const int32_t end_state = campaign_read_i32(CS_END_STATE);
    constexpr int32_t end_screen_count = sizeof end_screens / sizeof end_screens[0];
    if (end_state >= 1 && end_state <= end_screen_count)
        gui_start(end_screens[end_state - 1]);
    else if (campaign_turn() == campaign_read_i16(CS_ALIEN_ARRIVAL_TURN))
        gui_start("aliens_video_screen");
    else
        gui_start("political_debrief_screen");
}

// The record of a current offer 0 to 5, otherwise the slot-18 record.
size_t offer_or_single(int slot)
{
    return slot >= 0 && slot < OFFER_LIMIT ? mission_record_offset(CS_CURRENT_OFFERS, slot) : CS_SINGLE_MISSION;
}

// A record of slots 0 to 5, 6 to 11 and 12 to 17, otherwise the slot-18 record.
size_t record_of_slot(int slot)
{
    // The slot number says both which list and which place: slot 8 is entry 2 of last turn's
    // offers and slot 14 is entry 2 of next turn's. A slot outside the three ranges, -1 included,
    // gets the single-mission record, so the result is a usable offset for whatever slot comes in.
    if (slot >= SLOT_CURRENT_FIRST && slot < SLOT_LAST_FIRST)
        return mission_record_offset(CS_CURRENT_OFFERS, slot - SLOT_CURRENT_FIRST);
    if (slot >= SLOT_LAST_FIRST && slot < SLOT_NEXT_FIRST)
        return mission_record_offset(CS_LAST_OFFERS, slot - SLOT_LAST_FIRST);
    if (slot >= SLOT_NEXT_FIRST && slot < SLOT_SINGLE)
        return mission_record_offset(CS_NEXT_OFFERS, slot - SLOT_NEXT_FIRST);
    return CS_SINGLE_MISSION;
}

void dome_buttons()
{
    // The two dome buttons exclude each other, so one is disabled before the other is enabled. An
    // empty record leaves briefing_slot at -1, which briefing_video later turns into the first
    // offer.
    const int16_t slot = campaign_read_i16(CS_SELECTED_MISSION_SLOT);
    if (record_i16(offer_or_single(slot), MR_TYPE) != MISSION_EMPTY) {
        disable("Dome_button_off");
        enable("Dome_button_on");
        briefing_slot = slot;
    } else {
        disable("Dome_button_on");
        enable("Dome_button_off");
        briefing_slot = -1;
    }
}

void news_filler_movie(int32_t code)
{
    int number = news_movie_last;
    // Draws again until the number differs from the last one. The starting value 0 matches no
    // draw, so the first movie is free. NEWS_MOVIE_COUNT must stay above 1, because with a single
    // movie the loop would not end.
    while (number == news_movie_last)
        number = random_in_range(1, NEWS_MOVIE_COUNT);
    news_movie_last = number;
    char file[NAME_SIZE];
    std::snprintf(file, sizeof file, "news%d.smk", number);
    reload(code == 6 ? "News_interesting_video" : "News_arch_interesting_video", file);
}

// The icon group of a record's mine location: 1 + the outer planet of the mine's moon, or -1 for none.
int moon_group(size_t record)
{
    const int outer = moon_outer_planet(mine_moon(record_i16(record, MR_LOCATION)));
    return outer >= 0 && outer < OUTER_PLANET_COUNT ? 1 + outer : -1;
}

// The situation map's placement state: the next icon of each group and the belt and deep-space marks.
struct SituationPlacement {
    int used[ICON_GROUP_COUNT] = {};
    int belt_mark = 0;
    bool deep_mark = false;
};

void icon_name(int index, char* out, size_t size)
{
    // Index 23 belongs to group 2 and is its fourth icon, so the name is "saturn_icon_4": 23 / 10
    // gives 2, and 23 % 10 + 1 gives 4.
    std::snprintf(out, size, icon_formats[index / ICONS_PER_GROUP], index % ICONS_PER_GROUP + 1);
}

// An icon's on, off and highlighted pictures: the map's own, or those of another kind of mission.
struct IconPictures {
    const char* on;
    const char* off;
    const char* high;
};
constexpr IconPictures mission_pictures = {"mission_icon_on_bit", "mission_icon_off_bit", "mission_icon_high_bit"};
constexpr IconPictures pirate_pictures = {"pirate_icon_on_bit", "pirate_icon_off_bit", "pirate_icon_high_bit"};
constexpr IconPictures transport_pictures = {"transport_icon_on_bit", "transport_icon_off_bit",
                                             "transport_icon_high_bit"};

// Gives the group's next icon the state, slot and pictures and enables it; a full group takes no more.
// Every icon placed is given its pictures, so that none keeps those of an earlier turn's mission.
bool place_icon(SituationPlacement& placement, int group, int32_t state, int slot,
                const IconPictures& pictures = mission_pictures)
{
    // Catches the -1 that stands for a mission without a place on the map, and does so before the
    // group's count is touched. Callers use the result to set a mark only where an icon really
    // appeared.
    if (group < 0 || group >= ICON_GROUP_COUNT || placement.used[group] >= ICONS_PER_GROUP)
        return false;
    // The third icon of deep space gets 6 * 10 + 2 = 62, which is "deep_icon_3". The state and
    // slot arrays use this same index, and mission_info expects to find it as the icon object's
    // dummy value.
    const int index = group * ICONS_PER_GROUP + placement.used[group]++;
    situation_icon_state[index] = state;
    situation_icon_slot[index] = static_cast<int16_t>(slot);
    char name[NAME_SIZE];
    icon_name(index, name, sizeof name);
    gui_replace_graphic(name, GUI_GRAPHIC_ON, pictures.on);
    gui_replace_graphic(name, GUI_GRAPHIC_OFF, pictures.off);
    gui_replace_graphic(name, GUI_GRAPHIC_HIGH, pictures.high);
    enable(name);
    return true;
}

int current_offer_group(int16_t type, size_t record)
{
    // Mine missions are placed by their moon's planet, convoys and the pirate base in the belt,
    // and reconnaissance and the final encounter in deep space. A type not listed gets -1, and
    // place_icon then shows nothing for it.
    switch (type) {
    case MISSION_DEFEND_MINE:
    case MISSION_CAPTURE_MINE:
    case MISSION_ATTACK_INFESTATION: return moon_group(record);
    case MISSION_ATTACK_CONVOY:
    case MISSION_DEFEND_CONVOY:
    case MISSION_ATTACK_PIRATE_BASE: return BELT_GROUP;
    case MISSION_RECON:
    case MISSION_R_AND_D_RECON:
    case MISSION_FINAL_ENCOUNTER: return DEEP_GROUP;
    default: return -1;
    }
}

void situation_planets()
{
    char name[NAME_SIZE];
    for (const char* planet : outer_planet_names) {
        std::snprintf(name, sizeof name, "%s_activity", planet);
        // Both marks are put out for the five planets before any is lit, so that a planet whose
        // activity fell since the last visit does not keep its old mark. An activity of 2 lights
        // the activity mark, 1 the warning, and other values leave both out.
        disable(name);
        std::snprintf(name, sizeof name, "%s_warning", planet);
        disable(name);
    }
    for (int planet = 0; planet < OUTER_PLANET_COUNT; ++planet) {
        const int activity = outer_planet_activity(planet);
        if (activity != 2 && activity != 1)
            continue;
        std::snprintf(name, sizeof name, activity == 2 ? "%s_activity" : "%s_warning", outer_planet_names[planet]);
        enable(name);
    }
}

void situation_current(SituationPlacement& placement)
{
    for (int i = 0; i < OFFER_LIMIT; ++i) {
        const size_t record = mission_record_offset(CS_CURRENT_OFFERS, i);
        const int16_t type = record_i16(record, MR_TYPE);
        // The first empty record ends the list, so offers must be packed from the front: one
        // standing behind a gap would get no icon. The political debrief differs here, as it steps
        // over empty records.
        if (type == MISSION_EMPTY)
            break;
        const int group = current_offer_group(type, record);
        const IconPictures& pictures = type == MISSION_ATTACK_PIRATE_BASE ? pirate_pictures : mission_pictures;
        // An offer that found no icon sets no mark either, so a lit belt or deep-space mark means
        // that an icon was placed there.
        if (!place_icon(placement, group, ICON_OFFER, SLOT_CURRENT_FIRST + i, pictures))
            continue;
        if (group == BELT_GROUP)
            placement.belt_mark = 2;
        if (group == DEEP_GROUP)
            placement.deep_mark = true;
    }
}

void situation_next(SituationPlacement& placement)
{
    for (int i = 0; i < OFFER_LIMIT; ++i) {
        const size_t record = mission_record_offset(CS_NEXT_OFFERS, i);
        const int16_t type = record_i16(record, MR_TYPE);
        if (type == MISSION_EMPTY)
            break;
        // Of next turn's offers, only the defence of a mine or of a convoy is announced, as a
        // threat that the player can pre-empt. Other types stay off the map until they become
        // current.
        if (type == MISSION_DEFEND_MINE) {
            place_icon(placement, moon_group(record), ICON_THREAT, SLOT_NEXT_FIRST + i, transport_pictures);
        } else if (type == MISSION_DEFEND_CONVOY) {
            // The belt mark is only raised, never lowered: the current offers have been placed
            // already, and a 2 from them must outrank this warning.
            if (place_icon(placement, BELT_GROUP, ICON_THREAT, SLOT_NEXT_FIRST + i) && placement.belt_mark < 1)
                placement.belt_mark = 1;
        }
    }
}

void mission_info(int32_t icon);

void situation_screen()
{
    situation_planets();
    // Every icon goes back to no state and slot -1 before anything is placed. Without this, a slot
    // left from an earlier visit could match highlight_slot below and light the wrong icon.
    for (int i = 0; i < SITUATION_ICON_COUNT; ++i) {
        situation_icon_state[i] = 0;
        situation_icon_slot[i] = -1;
    }
    // The belt's and deep space's marks follow this turn's icons only.
    for (const char* mark : {"Asteroid_Belt_activity", "Asteroid_Belt_warning", "Deep_Space_activity"})
        disable(mark);
    SituationPlacement placement;
    // Current offers go first. A group holds ten icons, so when space runs out it is next turn's
    // threats that are left out.
    situation_current(placement);
    situation_next(placement);
    if (placement.belt_mark == 2)
        enable("Asteroid_Belt_activity");
    else if (placement.belt_mark == 1)
        enable("Asteroid_Belt_warning");
    if (placement.deep_mark)
        enable("Deep_Space_activity");
    // A value of -1, as init_screen 28 sets it, means that no icon was chosen, and the map is then
    // complete as it stands.
    if (highlight_slot < 0 || highlight_slot > SLOT_SINGLE)
        return;
    // The icon chosen last stands lit with its own offer's text, as a click on it shows it.
    char name[NAME_SIZE];
    // Searches by slot and not by icon, since the same offer can get another icon when the map is
    // laid out anew. If the chosen mission is no longer on the map, nothing matches and no icon is
    // lit.
    for (int i = 0; i < SITUATION_ICON_COUNT; ++i) {
        if (situation_icon_slot[i] != highlight_slot)
            continue;
        icon_name(i, name, sizeof name);
        switch_on(name);
        mission_info(gui_find(name));
        return;
    }
}

void start_screen()
{
    char name[CS_PLAYER_NAME_SIZE + 1];
    campaign_read_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, name);
    gui_set_text("player_name", name);
    // Without a name neither game can be started. The buttons are only disabled here, so whatever
    // accepts a name has to enable them again.
    if (name[0] == '\0') {
        disable("arcade_game");
        disable("sim_game");
    }
    arcade_set_mode(OPTION_SET_ARCADE);
}

void options_screen()
{
    switch_on(control_device == CONTROL_JOYSTICK ? "Joystick_controls" : "Mouse_controls");
    constexpr const char* midi_buttons[] = {"fm_midi_button", "awe_midi_button", "synth_midi_button", "gm_midi_button"};
    // The table has four buttons, matching the formats 0 to 3 that the player configuration
    // accepts. The test keeps any other value from reading past it.
    if (midi_format >= 0 && midi_format < 4)
        switch_on(midi_buttons[midi_format]);
    // Each helper's ON and OFF buttons. The OFF starts on; a helper that holds lights its ON and puts its
    // OFF out by name, for the tab's choice group learns of the OFF's first state only once the tab is
    // shown, and would then put the ON out in its turn.
    const struct {
        const char* name;
        const char* off;
        uint32_t flag;
    } selects[] = {{"auto_ship", "auto_ship_off", SHIP_SELECT},
                   {"auto_weapon", "auto_weapon_off", WEAPON_SELECT},
                   {"auto_hud", "auto_hud_off", HUD_SELECT}},
      autos[] = {{"auto_damage", "auto_damage_off", AUTO_DAMAGE_CONTROL},
                 {"auto_shields", "auto_shields_off", AUTO_SHIELDS},
                 {"auto_power", "auto_power_off", AUTO_POWER}};
    for (const auto& select : selects) {
        // In the campaign the three automatic choices are greyed and their flags not shown, as
        // they belong to the arcade game. The damage, shield and power helpers below are shown in
        // both modes.
        if (campaign_mode()) {
            gui_send2(select.name, "GUI_grayed", 1);
        } else if (flag_on(select.flag)) {
            switch_on(select.name);
            switch_off(select.off);
        }
    }
    for (const auto& item : autos) {
        if (flag_on(item.flag)) {
            switch_on(item.name);
            switch_off(item.off);
        }
    }
    // Brings up the sound page and makes the other four tabs selectable. A greyed tab is the one
    // being shown, in the same way as enter_tab marks it.
    enable("sound_tab_group");
    gui_send2("sound_tab", "GUI_grayed", 1);
    constexpr const char* tab_groups[] = {"controls_tab_group", "advanced_controls_tab_group", "graphics_tab_group",
                                          "game_tab_group"};
    constexpr const char* tabs[] = {"controls_tab", "advanced_controls_tab", "graphics_tab", "game_tab"};
    for (const char* group : tab_groups)
        disable(group);
    for (const char* tab : tabs)
        gui_send2(tab, "GUI_grayed", 0);
    // Drops a tab change that was still waiting for an answer when the screen was last left, so
    // that options_tab_change_pending starts out as 0.
    options_requested_tab = options_current_tab;
}

bool briefing_on_first_video(int slot)
{
    // Only the six current offers can qualify; -1 and SLOT_SINGLE fail here before a record is
    // read. A convoy defended against attacker 102 gives false and plays on the second object,
    // while a mine defended against the same attacker gives true.
    if (slot < 0 || slot >= OFFER_LIMIT)
        return false;
    const size_t record = mission_record_offset(CS_CURRENT_OFFERS, slot);
    const int16_t type = record_i16(record, MR_TYPE);
    const int16_t attacker = record_i16(record, MR_ATTACKER);
    return (type == MISSION_DEFEND_MINE && attacker != ATTACKER_ALIENS) || type == MISSION_CAPTURE_MINE ||
           (type == MISSION_DEFEND_CONVOY && attacker != ATTACKER_ALIENS && attacker != ATTACKER_PIRATES);
}

void briefing_video()
{
    if (campaign_mode()) {
        // The dome leaves -1 when no filled mission was selected. The briefing then falls back on
        // the first current offer.
        if (briefing_slot == -1)
            briefing_slot = 0;
        gui_send2(briefing_on_first_video(briefing_slot) ? "video_object1" : "video2_object1", "mission_pointer",
                  briefing_slot);
        return;
    }
    // The arcade game keeps its mission in the single record, so the one for this turn is selected
    // before the video object is pointed at that slot.
    arcade_mission_select(campaign_turn());
    briefing_slot = SLOT_SINGLE;
    // With all three choices automatic there is nothing to set on the load-out pages, so their
    // button is greyed. exit_screen 11 follows the same flags and goes straight to the flight in
    // that case.
    const bool all_auto = flag_on(SHIP_SELECT) && flag_on(WEAPON_SELECT) && flag_on(HUD_SELECT);
    gui_send2("arcadbrf_loadout_button", "GUI_grayed", all_auto ? 1 : 0);
    gui_send2("arcade_video_object1", "mission_pointer", SLOT_SINGLE);
}

// The load-out screen's objects: the campaign's names, or the arcade game's with "arcade_" before them.
void loadout_name(const char* base, char* out, size_t size)
{
    std::snprintf(out, size, "%s%s", campaign_mode() ? "" : "arcade_", base);
}

void loadout_send(const char* base, const char* selector)
{
    char name[NAME_SIZE];
    loadout_name(base, name, sizeof name);
    gui_send(name, selector);
}

// The ship list shows the player's ship type: every ship button is switched on once, then the group steps
// on until its first on button is the type's (dummy type + 1).
void loadout_ships()
{
    char group[NAME_SIZE];
    loadout_name("shipload_ship_group", group, sizeof group);
    // A group that has no button switched on is left alone, and the stepping below is skipped.
    if (!gui_send_pointer(group, "GUI_get_on"))
        return;
    for (const char* ship :
         {"scout_on_load", "gsr72_on_load", "aldous_on_load", "cyclone_on_load", "sb68_on_load", "scout_on_load"})
        loadout_send(ship, "GUI_on");
    const int16_t ship_type = campaign_read_i16(CS_PLAYER_SHIP_TYPE);
    if (ship_type == SHIP_TYPE_NONE)
        return;
    // For ship type 2 the search stops at the button whose dummy is 3. The limit of five steps
    // takes the group round once, so a type that no button carries ends the loop instead of
    // turning for ever.
    for (int step = 0; step < SHIP_BUTTON_COUNT; ++step) {
        const char* const first = gui_name_of(gui_first_on(group));
        if (first && gui_get_dummy(first) == ship_type + 1)
            break;
        gui_send(group, "GUI_next_on");
    }
}

// With auto ship the ship is not chosen here: its choosers are disabled and its gauges off.
void loadout_ship_choice()
{
    constexpr const char* choosers[] = {"ship_hit_area", "shipload_ship_stats_grp", "larrow_select_ship",
                                        "rarrow_select_ship"};
    constexpr const char* campaign_gauges[] = {"ship_shields_1", "ship_agility_1", "ship_stealth_1", "ship_sensors_1",
                                               "ship_speed_1"};
    constexpr const char* arcade_gauges[] = {"arcade_ship_shields_6", "arcade_ship_agility_4", "arcade_hull_5_bit",
                                             "arcade_energy_6_bit", "arcade_ship_speed_7"};
    const bool automatic = flag_on(SHIP_SELECT);
    // The choosers are set on every visit and in both directions, because the flag can change in
    // the options between two visits. The gauges are only switched off here, never back on.
    for (const char* chooser : choosers)
        loadout_send(chooser, automatic ? "GUI_disable" : "GUI_enable");
    if (!automatic)
        return;
    // The two gauge lists must keep the same length. The conditional expression yields an array
    // only when both sides have the same type, and with different lengths this loop would not
    // compile.
    for (const char* gauge : campaign_mode() ? campaign_gauges : arcade_gauges)
        gui_send(gauge, "GUI_off");
}

// With auto weapon the weapons are not chosen here: the list and its buttons are disabled.
void loadout_weapon_choice()
{
    constexpr const char* choosers[] = {"weapon_list_group", "larrow_select_shipload", "rarrow_select_shipload",
                                        "clear_weapons_button"};
    const bool automatic = flag_on(WEAPON_SELECT);
    if (automatic) {
        loadout_send("weapons_hit_area", "GUI_disable");
        if (campaign_mode())
            enable("weapons_hit_area");
    }
    for (const char* chooser : choosers)
        loadout_send(chooser, automatic ? "GUI_disable" : "GUI_enable");
}

void loadout_screen()
{
    loadout_ships();
    loadout_ship_choice();
    loadout_weapon_choice();
}

// The briefing's movies: the pictures behind the arcade movies (0), or the briefing movie played again
// with, for the offers that have one, the second movie in place of its picture (1).
void briefing_replay(int32_t argument)
{
    if (argument == 0) {
        reload("arcade_upn_video1", "upn.sur");
        reload("arcade_upn_video2", "upn.sur");
        return;
    }
    if (argument != 1)
        return;
    const char* const first = campaign_mode() ? "video_object1" : "arcade_video_object1";
    enable(first);
    gui_send(first, "GUI_video_replay");
    // Ends the replay for missions with a single movie. The arcade game stops here as well, since
    // its briefing_slot is SLOT_SINGLE and lies outside the offers.
    if (!briefing_on_first_video(briefing_slot))
        return;
    enable("arcade_video_object2");
    gui_send("arcade_video_object2", "GUI_video_replay");
    disable("arcade_upn_video_obj1");
}

void crew_score_screen()
{
    char text[NAME_SIZE];
    std::snprintf(text, sizeof text, "%7d", campaign_read_i32(CS_SCORE_TOTAL));
    gui_set_text("player_score", text);
    const int16_t wso = campaign_read_i16(CS_WSO_INDEX);
    // An index outside the table gives an empty name instead of a read past its end.
    const bool known = wso >= 0 && wso < WSO_COUNT;
    // The table's name field may be filled to its last character without a terminator. The
    // precision in the format stops the read at the field's size, and the buffer has one byte more
    // for the end mark.
    char name[sizeof wso_table[0].name + 1] = "";
    if (known)
        std::snprintf(name, sizeof name, "%.*s", static_cast<int>(sizeof wso_table[0].name), wso_table[wso].name);
    gui_set_text("wso_name", name);
    std::snprintf(text, sizeof text, "wso%d.sur", wso + 1);
    reload("wso_bit", text);
}

void history_chapter(int32_t chapter)
{
    constexpr int32_t chapter_count = 13;
    char file[NAME_SIZE];
    std::snprintf(file, sizeof file, "chap%d.txt", chapter);
    // The text object is told its file and section before it is told to load. The same buffer then
    // takes the picture's name, so the load message has to be sent before that. Chapter 3 uses
    // "chap3.txt" and "chap3.sur" and shows the numbers 3 and 13.
    gui_send3("history_text", "set_text_file", reinterpret_cast<intptr_t>(file), reinterpret_cast<intptr_t>("history"));
    gui_send("history_text", "load_text_file");
    std::snprintf(file, sizeof file, "chap%d.sur", chapter);
    reload("history_image_bit", file);
    show_counter("history_x_of_y", GUI_TEXT_X_OF_Y, chapter, chapter_count);
}

// An entry of an intelligence list that research or the turn makes known, and whether it is known now.
struct GatedEntry {
    const char* button;
    bool known;
};
// The size of the working arrays. Entries past it would be neither moved nor shown nor hidden, so
// a longer list needs a larger limit.
constexpr int GATED_ENTRY_LIMIT = 8;

// Shows the known entries and hides the others, at every visit, so that the list grows as they become
// known. The entries' places (their areas, column by column and top down) go to the known ones first,
// in the order given, so that no empty place stands above an entry whatever order they come in.
void show_known_entries(const GatedEntry* entries, int count)
{
    struct Place {
        int32_t area[4];
    };
    Place places[GATED_ENTRY_LIMIT] = {};
    bool placed[GATED_ENTRY_LIMIT] = {};
    int found = 0;
    for (int i = 0; i < count && i < GATED_ENTRY_LIMIT; ++i) {
        // The area is written to the next free place, and the count moves on only when the object
        // answered. After a failure the following entry overwrites that place, so the array holds
        // no gaps.
        placed[i] = gui_send2(entries[i].button, "GUI_get_area", reinterpret_cast<intptr_t>(places[found].area)) != 0;
        found += placed[i] ? 1 : 0;
    }
    // At most eight places: sorted by insertion.
    const auto before = [](const Place& a, const Place& b) {
        // Left edge first, then top edge. Places at (100,20), (10,60) and (10,20) are sorted to
        // (10,20), (10,60), (100,20), which reads down the first column before the second.
        return a.area[0] != b.area[0] ? a.area[0] < b.area[0] : a.area[1] < b.area[1];
    };
    for (int i = 1; i < found; ++i)
        for (int j = i; j > 0 && before(places[j], places[j - 1]); --j)
            std::swap(places[j], places[j - 1]);
    int next = 0;
    // Two passes over the same list, known entries first. Each entry with an area takes one place,
    // so the places run out exactly with the entries and next stays below found. The places are
    // only handed round among the entries, so the next visit reads back the same set.
    for (const bool known : {true, false}) {
        for (int i = 0; i < count && i < GATED_ENTRY_LIMIT; ++i) {
            if (entries[i].known != known)
                continue;
            if (placed[i])
                gui_send2(entries[i].button, "GUI_move", reinterpret_cast<intptr_t>(places[next++].area));
            known ? enable(entries[i].button) : disable(entries[i].button);
        }
    }
}

// The inner-planet ships that research brings in from a turn on: unless every item is available, each
// is hidden before its turn (the last one up to its turn).
void inner_planet_screen()
{
    gui_send("inner_text", "load_data_structures");
    const int16_t turn = campaign_turn();
    const bool all = research_all_complete != 0;
    // On turn 7 the first two ships are shown and the others hidden. The last test is strict, so
    // that ship appears on turn 11.
    GatedEntry entries[] = {{"superdelta_onoff", all || turn >= 5},
                            {"supercat_onoff", all || turn >= 7},
                            {"superastro_onoff", all || turn >= 9},
                            {"superflat_onoff", all || turn > 10}};
    show_known_entries(entries, static_cast<int>(std::size(entries)));
}

// The weapons that research makes known, in the order of the weapons' list.
void weapon_screen()
{
    const struct {
        int item;
        const char* button;
    } weapons[] = {{1, "le800_onoff"},   {2, "glq414_onoff"},   {4, "pw220_onoff"},  {8, "torva_onoff"},
                   {11, "captor_onoff"}, {10, "harpoon_onoff"}, {14, "cloak_onoff"}, {9, "vip_onoff"}};
    static_assert(std::size(weapons) <= GATED_ENTRY_LIMIT);
    // Filled in the order of the table above, which is therefore also the order on the screen. The
    // item numbers are there only for the research query and need not ascend.
    GatedEntry entries[std::size(weapons)];
    for (size_t i = 0; i < std::size(weapons); ++i)
        entries[i] = {weapons[i].button, research_all_complete != 0 || research_allows(weapons[i].item) != 0};
    show_known_entries(entries, static_cast<int>(std::size(weapons)));
}

void political_debrief()
{
    gui_send2("stability_graph_graph", "stabgraph_flash_change", 1);
    gui_send2("stability_graph_graph", "stabgraph_scroll", 2);
    // Goes back to the first page and then shows it, using the same two codes that the screen's
    // own buttons can send. The order matters, as the second call would otherwise continue from
    // the page reached last turn.
    update_screen(17, 0);
    update_screen(17, 1);
    // Indexed by the planet number that planet_seceded takes, so the names have to stay in that
    // numbering.
    constexpr const char* succeeded[INNER_PLANET_COUNT] = {"politdeb_mercury_suceed", "politdeb_venus_suceed",
                                                           "politdeb_earth_suceed", "politdeb_mars_suceed"};
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
        if (planet_seceded(planet))
            enable(succeeded[planet]);
}

void secession_video()
{
    const bool mercury = planet_seceded(PLANET_MERCURY);
    const bool venus = planet_seceded(PLANET_VENUS);
    const bool earth = planet_seceded(PLANET_EARTH);
    const bool mars = planet_seceded(PLANET_MARS);
    const char* file = nullptr;
    // Each movie covers a pair of planets and the first matching pair wins. If Earth, Venus and
    // Mercury have all seceded, the Earth and Venus movie plays. With fewer than two seceded
    // planets no file is chosen and the video object keeps the one it has.
    if (earth && mars)
        file = "fmv156.smk";
    else if (earth && venus)
        file = "fmv157.smk";
    else if (earth && mercury)
        file = "fmv155.smk";
    else if (mars && venus)
        file = "fmv159.smk";
    else if (mars && mercury)
        file = "fmv158.smk";
    else if (mercury && venus)
        file = "fmv160.smk";
    if (file)
        reload("end_video", file);
}

void hud_config_button()
{
    char name[NAME_SIZE];
    std::snprintf(name, sizeof name, "hud_config_%d_button", campaign_read_i16(CS_HUD_LAYOUT_INDEX) + 1);
    switch_on(name);
}

void debrief_screen()
{
    // One flight gives one set of statistics: coming back to this screen later does nothing until
    // screenflow_debrief_ready raises the flag again.
    if (!flow.debrief_pending)
        return;
    flow.debrief_pending = false;
    debrief_statistics();
}

void set_flag(int32_t argument)
{
    constexpr uint32_t flags[] = {AUTO_DAMAGE_CONTROL, AUTO_SHIELDS,  AUTO_POWER,
                                  SHIP_SELECT,         WEAPON_SELECT, HUD_SELECT};
    constexpr int32_t flag_count = sizeof flags / sizeof flags[0];
    if (argument < 0 || argument >= 2 * flag_count)
        return;
    // Arguments come in pairs, even to set a flag and odd to clear it. Argument 7 gives 7 / 2 = 3,
    // which is SHIP_SELECT, and as 7 is odd the flag is cleared. The order of the table is thus
    // part of the codes that the screens send.
    const uint32_t flag = flags[argument / 2];
    uint32_t word = static_cast<uint32_t>(option_flags);
    word = argument % 2 == 0 ? word | flag : word & ~flag;
    option_flags = static_cast<int32_t>(word);
}

void news_counter(int32_t argument)
{
    const int32_t count = list_count(news_queue_list());
    // An empty queue is handled apart because step_counter needs at least one entry. The counter
    // shows 0 and 0, and both arrows are disabled.
    if (count == 0) {
        disable("larrow_select_news");
        disable("rarrow_select_news");
        show_counter("news_x_of_y", GUI_TEXT_X_OF_Y, 0, 0);
        return;
    }
    const int32_t shown = step_counter(gui_get_dummy("news_x_of_y"), argument, count);
    gui_send2("news_x_of_y", "GUI_set_dummy", shown);
    show_counter("news_x_of_y", GUI_TEXT_X_OF_Y, shown, count);
}

// The mission information box for the icon object given: its dummy is its icon index.
void mission_info(int32_t icon)
{
    // Everything is cleared before the icon is looked at, so the early returns below leave an
    // empty box without buttons and not the previous mission's details.
    gui_set_text("mission_info_text_box", "");
    disable("mission_info_text_box");
    disable("preempt_mission_button");
    disable("accept_mission_button");
    disable("video_briefing_button");
    const char* icon_name_text = gui_name_of(icon);
    if (!icon_name_text)
        return;
    const int32_t index = gui_get_dummy(icon_name_text);
    // The dummy value comes from the screen's data and is used as an index into two arrays, so it
    // is checked against their size first.
    if (index < 0 || index >= SITUATION_ICON_COUNT)
        return;
    const int32_t state = situation_icon_state[index];
    // A threat can only be pre-empted, as it belongs to next turn. A current offer can be accepted
    // or have its briefing played. State 0 is an icon that was not placed this turn, and it shows
    // nothing.
    if (state == ICON_THREAT)
        enable("preempt_mission_button");
    if (state == ICON_OFFER) {
        enable("accept_mission_button");
        enable("video_briefing_button");
    }
    if (state == 0)
        return;
    const int16_t slot = situation_icon_slot[index];
    const size_t record = record_of_slot(slot);
    char speaker[MR_SPEAKER_SIZE + 1];
    char message[MR_MESSAGE_SIZE + 1];
    campaign_read_text(record + MR_SPEAKER, MR_SPEAKER_SIZE, speaker);
    campaign_read_text(record + MR_MESSAGE, MR_MESSAGE_SIZE, message);
    // The 8 extra bytes cover the two line ends, which take 4 characters, and the terminator, so a
    // speaker and a message of full length both fit.
    char text[MR_SPEAKER_SIZE + MR_MESSAGE_SIZE + 8];
    std::snprintf(text, sizeof text, "%s\r\n%s\r\n", speaker, message);
    enable("mission_info_text_box");
    gui_set_text("mission_info_text_box", text);
    gui_send("mission_info_text_box", "load_text_file");
    // Remembered so that situation_screen can light this mission again on the next visit. It is
    // set only once a mission has really been shown, so a click on an empty icon keeps the earlier
    // choice.
    highlight_slot = slot;
}

void video_browser(int32_t code, int32_t argument)
{
    constexpr const char* groups[] = {"inner_video_group", "weapon_video_group", "alien_video_group",
                                      "pirate_video_group", "upn_video_group"};
    constexpr const char* counters[] = {"inner_x_of_y", "weapon_x_of_y", "alien_x_of_y", "pirate_x_of_y", "upn_x_of_y"};
    const int which = code - 11;
    // The group's on and off buttons together make up the number of videos, which therefore
    // follows the screen's data. Code 13 gives index 2, the alien group.
    const int32_t total = gui_num_on(groups[which]) + gui_send(groups[which], "GUI_num_off");
    if (total <= 0)
        return;
    const int32_t shown = step_counter(gui_get_dummy(counters[which]), argument, total);
    gui_send2(counters[which], "GUI_set_dummy", shown);
    show_counter(counters[which], GUI_TEXT_X_OF_Y, shown, total);
}

void politdeb_end()
{
    disable("politdeb_title_text");
    disable("consequence_text");
    disable("politdeb_next_mission_button");
    disable("politdeb_end_button");
    enable("politdeb_news_button");
    gui_send2("stability_graph_graph", "stabgraph_flash_change", 0);
}

// The record's consequence text: its result template expanded, or an error line naming the mission when
// the template file has none.
void show_consequence(size_t record, const char* speaker)
{
    // The substitutions are loaded before the template is expanded, so that the text is filled
    // from the current state.
    genstr_load_substitutions();
    if (!genstr_has_template(mission_result_template(record))) {
        const std::string error = std::string("Error - No consequence text: mission title = ") + speaker;
        gui_set_text("consequence_text", error.c_str());
        return;
    }
    // The expanded text is handed over to this function, which frees it after the box has been
    // set. A null result is shown as an empty box.
    char* consequence = nullptr;
    mission_result_name(record, &consequence);
    gui_set_text("consequence_text", consequence ? consequence : "");
    genstr_text_free(consequence);
}

// One page of the political debrief: the next flown record of last turn's list, empty records skipped.
void politdeb_next()
{
    // Covers the six records 0 to 5. The page is moved past a record once it has been shown, and
    // the end state is reached only by the call after the last record, so that its text stays on
    // view until the player goes on.
    while (politdeb_page <= POLITDEB_LAST_PAGE - 1) {
        const size_t record = mission_record_offset(CS_LAST_OFFERS, politdeb_page);
        if (record_i16(record, MR_TYPE) == MISSION_EMPTY) {
            ++politdeb_page;
            continue;
        }
        char speaker[MR_SPEAKER_SIZE + 1];
        campaign_read_text(record + MR_SPEAKER, MR_SPEAKER_SIZE, speaker);
        show_consequence(record, speaker);
        gui_set_text("politdeb_title_text", speaker);
        gui_send3("stability_graph_graph", "stabgraph_change", record_i16(record, MR_SPONSOR),
                  record_i16(record, MR_STABILITY_EFFECT));
        ++politdeb_page;
        return;
    }
    politdeb_end();
}

void political_debrief_page(int32_t argument)
{
    if (argument == 0) {
        politdeb_page = 0;
    } else if (argument == 1) {
        politdeb_next();
    } else if (argument == 2 && politdeb_page <= POLITDEB_LAST_PAGE) {
        // Skipping still runs through each remaining record, so the stability graph receives every
        // change. From page 2 there are 7 - 2 = 5 calls: records 2 to 5 and then the end. Empty
        // records bring the end sooner, and the calls left over only repeat politdeb_end.
        const int32_t steps = POLITDEB_PAGES - politdeb_page;
        for (int32_t i = 0; i < steps; ++i)
            politdeb_next();
    }
}

void planet_status(int32_t argument)
{
    constexpr const char* status[] = {"earth_status_ST",   "earth_status_EV",   "mars_status_ST",  "mars_status_EV",
                                      "mercury_status_ST", "mercury_status_EV", "venus_status_ST", "venus_status_EV"};
    constexpr const char* graphs[] = {
        "earth_ST_graph_bground",   "earth_EV_graph_bground",   "venus_ST_graph_bground", "venus_EV_graph_bground",
        "mercury_ST_graph_bground", "mercury_EV_graph_bground", "mars_ST_graph_bground",  "mars_EV_graph_bground",
        "earth_ST_graph",           "earth_EV_graph",           "venus_ST_graph",         "venus_EV_graph",
        "mercury_ST_graph",         "mercury_EV_graph",         "mars_ST_graph",          "mars_EV_graph"};
    constexpr const char* succeeded[INNER_PLANET_COUNT] = {"status_mercury_suceed", "status_venus_suceed",
                                                           "status_earth_suceed", "status_mars_suceed"};
    if (argument == 0) {
        for (const char* name : status)
            gui_send2(name, "set_inner_state", 0);
        for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
            if (planet_seceded(planet))
                enable(succeeded[planet]);
    } else if (argument == 1 || argument == 2) {
        // Arguments 1 and 2 turn the page between the status figures and the graphs, and each
        // enables one set and disables the other. Argument 0 puts the figures back to their first
        // state and marks the seceded planets.
        for (const char* name : status)
            argument == 1 ? enable(name) : disable(name);
        for (const char* name : graphs)
            argument == 1 ? disable(name) : enable(name);
        // The graphs draw from the second turn on: on the first the history page says so.
        constexpr const char* no_history = "status_history_none";
        // The condition groups as argument 2 and turn 0 or 1 together. In every other case the
        // notice is disabled, so it goes away when the player turns back to the status page.
        argument == 2 && campaign_turn() <= 1 ? enable(no_history) : disable(no_history);
    }
}

void moon_info_counter(int32_t code, int32_t argument)
{
    constexpr const char* counters[] = {"info_jupiter_x_of_y", "info_saturn_x_of_y", "info_neptune_x_of_y",
                                        "info_uranus_x_of_y"};
    constexpr int32_t totals[] = {16, 18, 8, 15};
    // Code 33 gives index 2, which is Neptune, and 34 is Uranus; names and totals follow the order
    // of the codes, not that of the planets. The argument is shown as it comes, without stepping.
    const int which = code - 31;
    show_counter(counters[which], GUI_TEXT_INFO_X_OF_Y, argument, totals[which]);
}
}  // namespace

void init_screen(int32_t code)
{
    switch (code) {
    case 0: start_screen(); break;
    case 1: options_screen(); break;
    case 2: loadout_screen(); break;
    case 3: dome_buttons(); break;
    case 4: briefing_video(); break;
    case 10: crew_score_screen(); break;
    case 6:
    case 7: news_filler_movie(code); break;
    case 9: situation_screen(); break;
    case 11: inner_planet_screen(); break;
    case 12: weapon_screen(); break;
    case 13: gui_send("alien_text", "load_data_structures"); break;
    case 15: gui_send("pirate_text", "load_data_structures"); break;
    case 16: campaign_read_i32(CS_ALIEN_STATE) != 0 ? enable("Alien_select") : disable("Alien_select"); break;
    case 17: political_debrief(); break;
    case 18: hud_config_button(); break;
    case 19: crew_texts_load(); break;
    case 20: secession_video(); break;
    case 21: debrief_screen(); break;
    case 28: highlight_slot = -1; break;
    default:
        // Accepts only the codes that have an entry in the table. Code 31 plays movie 2 and then
        // enters the third screen listed. Other unlisted codes do nothing, so a screen may send
        // one without effect.
        if (code >= first_intro_code && code < first_intro_code + intro_movie_count) {
            play_intro_movie(code - first_intro_code, 1);
            enter(after_intro_movie[code - first_intro_code]);
        }
        break;
    }
}

void update_screen(int32_t code, int32_t argument)
{
    switch (code) {
    case 1: set_flag(argument); break;
    case 2:
        if (argument == 0)
            loadout_clear();
        break;
    case 4: briefing_replay(argument); break;
    case 6: news_counter(argument); break;
    case 7:
        if (argument == 0)
            show_counter("news_archive_x_of_y", GUI_TEXT_ARCHIVE_COUNT, list_count(news_archive_list()), 0);
        break;
    case 8: history_chapter(argument); break;
    case 9: mission_info(argument); break;
    case 11:
    case 12:
    case 13:
    case 14:
    // Codes 11 to 15 share one handler, which takes its group and counter from the code.
    case 15: video_browser(code, argument); break;
    case 17: political_debrief_page(argument); break;
    case 21: gfxcfg_command(argument); break;
    case 26: planet_status(argument); break;
    case 29: enter(campaign_mode() ? "in_game_start" : "arcade_game_options"); break;
    case 31:
    case 32:
    case 33:
    case 34: moon_info_counter(code, argument); break;
    case 35:
        // Argument 0 disables the mouse and 1 enables it. The test keeps other arguments from
        // counting as an enable.
        if (argument == 0 || argument == 1)
            gui_send_mouse(argument == 0 ? "GUI_disable" : "GUI_enable");
        break;
    default: break;
    }
}

void exit_screen(int32_t code)
{
    const bool campaign = campaign_mode();
    switch (code) {
    case 0: new_game(); break;
    case 1:
        if (!campaign)
            start_arcade_flight();
        break;
    case 2: leave_arcade_debrief(); break;
    case 3:
        // Clears the slot of an earlier briefing and selects this turn's mission before the
        // briefing screen is entered. init_screen 4 then sets the slot to SLOT_SINGLE.
        briefing_slot = -1;
        arcade_mission_select(campaign_turn());
        gui_send2(controller_name, "pick_mission", SLOT_SINGLE);
        enter("arcade_brief");
        break;
    case 4: leave_campaign_debrief(); break;
    case 5: gui_start("in_game_start"); break;
    // The code that options_finish_exit sends to the controller, leading back to the main screen
    // of the game being played.
    case 6: enter(campaign ? "in_game_start" : "arcade_game_options"); break;
    // Codes 7, 8 and 9 release the text data that init_screen 11, 13 and 15 load, so each of these
    // screens has to send its own exit code.
    case 7: gui_send("inner_text", "unload_data_structures"); break;
    case 8: gui_send("alien_text", "unload_data_structures"); break;
    case 9: gui_send("pirate_text", "unload_data_structures"); break;
    case 10: gui_cheats_free_work_buffers(); break;
    case 11:
        if (campaign)
            break;
        // Skips the pages that the automatic choices make needless. The load-out page opens unless
        // both ship and weapons are automatic, then the HUD page unless that is automatic too, and
        // otherwise the flight starts. Code 12 leaves the load-out page and makes only the HUD
        // decision.
        if (!(flag_on(SHIP_SELECT) && flag_on(WEAPON_SELECT)))
            enter("arcade_loadout");
        else if (flag_on(HUD_SELECT))
            start_arcade_flight();
        else
            enter("arcade_hud_screen");
        break;
    case 12:
        if (campaign)
            break;
        if (flag_on(HUD_SELECT))
            start_arcade_flight();
        else
            enter("arcade_hud_screen");
        break;
    default: break;
    }
}

void screenflow_debrief_ready() { flow.debrief_pending = true; }

// Puts back the state kept here, with the debrief flag raised again as at program start.
// briefing_slot, highlight_slot and the situation icon arrays are not reset by it.
void screenflow_reset()
{
    politdeb_page = 0;
    news_movie_last = 0;
    current_game_id = 0;
    flow = FlowState{};
}
