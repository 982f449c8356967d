// The debrief screen's statistics of the flight just flown.
#include "game/shell/debriefstats.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/arcade/optionset.h"
#include "game/screens/halloffame.h"
#include "game/shell/guiport.h"
#include "game/strategy/offers.h"
#include "game/texts/guitext.h"
#include "game/utils/campstate.h"
#include "game/utils/simresult.h"

namespace {
// sim_result fields the debrief reads, by byte offset.
constexpr size_t sr_mission_time = 0;  // i32, milliseconds
constexpr size_t sr_laser_shots = 76;  // the i16 counters from here on
constexpr size_t sr_laser_hits = 78;
constexpr size_t sr_rocket_shots = 80;
constexpr size_t sr_rocket_hits = 82;
constexpr size_t sr_missile_shots = 84;
constexpr size_t sr_missile_hits = 86;
constexpr size_t sr_player_enemy_kills = 88;
constexpr size_t sr_player_friendly_kills = 90;
constexpr size_t sr_friendlies = 92;
constexpr size_t sr_enemies = 94;
constexpr size_t sr_friendlies_left = 96;
constexpr size_t sr_enemies_left = 98;
constexpr size_t sr_primaries = 100;
constexpr size_t sr_primaries_destroyed = 102;
constexpr size_t sr_primaries_escaped = 104;
constexpr size_t sr_primaries_captured = 106;
constexpr size_t sr_result_text = 110;
constexpr size_t sr_result_text_size = 50;
constexpr size_t sr_detection_count = 162;  // the i32 sums and counts
constexpr size_t sr_detection_sum = 166;
constexpr size_t sr_lock_on_count = 170;
constexpr size_t sr_lock_on_sum = 174;

constexpr int32_t full_percent = 100;
constexpr int32_t ms_per_minute = 60000;
constexpr int32_t ms_per_second = 1000;
constexpr int32_t seconds_per_minute = 60;
constexpr int32_t ms_per_tenth = 100;
constexpr int detection_to_metres = 10;  // world units shifted right

// GUI texts of the crew lines.
constexpr int text_none = 19;
constexpr int text_fit = 20;
constexpr int text_killed = 21;
constexpr int text_injured = 22;
constexpr int16_t status_killed = -1;

constexpr const char* arcade_prefix = "arc_deb_";

// The debrief last entered into the hall of fame: the game, turn and score with the flight's whole
// result, and the place it was given.
struct DebriefState {
    bool submitted = false;
    int32_t game = 0;
    int32_t turn = 0;
    int32_t score = 0;
    std::array<uint8_t, SIM_RESULT_SIZE> result{};
    int place = -1;
};
DebriefState debrief;

// The screen's name for an object: the campaign's, or with the arcade prefix.
std::string object_name(const char* name)
{
    return option_set == OPTION_SET_CAMPAIGN ? std::string(name) : std::string(arcade_prefix) + name;
}

// The primary-target labels, named apart in the arcade debrief.
std::string label_name(const char* suffix)
{
    return (option_set == OPTION_SET_CAMPAIGN ? std::string("debrief_pri_") : std::string("arc_deb_pri_")) + suffix;
}

int32_t counter(size_t offset) { return sim_result_read_i16(offset); }

// part × 100 / whole, with a whole of 1 where it is 0.
int32_t percent_of(int32_t part, int32_t whole) { return part * full_percent / (whole ? whole : 1); }

void set_text(const char* name, const char* text) { gui_set_text(object_name(name).c_str(), text); }

void set_number(const char* name, const char* format, int32_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    set_text(name, text);
}

// Bars hold 0 to 100: counts of units that joined during the flight can push a share outside.
void set_bar(const char* name, int32_t percentage)
{
    gui_send2(object_name(name).c_str(), "set_barchart_percentage", std::clamp(percentage, 0, full_percent));
}

void enable(const std::string& name) { gui_send(name.c_str(), "GUI_enable"); }

const char* gui_text(int number)
{
    const char* const text = gui_texts.loaded ? gui_texts.text[number] : nullptr;
    return text ? text : "";
}

const char* status_text(int16_t status)
{
    if (status == status_killed)
        return gui_text(text_killed);
    return gui_text(status ? text_injured : text_fit);
}

// The flown record: the current offer of a slot 0 to 5, else the slot-18 record.
size_t flown_record(int16_t slot)
{
    if (slot >= SLOT_CURRENT_FIRST && slot < SLOT_CURRENT_FIRST + OFFER_LIST_LENGTH)
        return mission_record_offset(CS_CURRENT_OFFERS, slot - SLOT_CURRENT_FIRST);
    return CS_SINGLE_MISSION;
}

bool flown_succeeded()
{
    const int16_t slot = campaign_read_i16(CS_SELECTED_MISSION_SLOT);
    const bool reported =
        (slot >= SLOT_CURRENT_FIRST && slot < SLOT_CURRENT_FIRST + OFFER_LIST_LENGTH) || slot == SLOT_SINGLE;
    return reported && campaign_read_i32(flown_record(slot) + MR_RESULT) == RESULT_SUCCESS;
}

// The units of a side lost in the flight: those counted less those left, none when more are left than
// were counted (units that joined a side without being counted on it, as a captured one does).
int32_t lost_of(size_t counted, size_t left) { return std::max(counter(counted) - counter(left), 0); }

void show_kills()
{
    const int32_t enemies = counter(sr_enemies);
    const int32_t enemies_lost = lost_of(sr_enemies, sr_enemies_left);
    const int32_t friendlies = counter(sr_friendlies);
    const int32_t friendlies_lost = lost_of(sr_friendlies, sr_friendlies_left);
    set_bar("enemy_kills_bar", percent_of(enemies_lost, enemies));
    set_bar("enemy_kills_own_bar", percent_of(counter(sr_player_enemy_kills), enemies));
    set_bar("friendly_kills_bar", percent_of(friendlies_lost, friendlies));
    set_bar("friendly_kills_own_bar", percent_of(counter(sr_player_friendly_kills), friendlies));
    set_number("enemy_kills_totals", "%d", enemies_lost);
    set_number("friendly_kills_totals", "%d", friendlies_lost);
}

void show_hits()
{
    struct WeaponClass {
        const char* bar;
        const char* totals;
        size_t shots;
        size_t hits;
    };
    static constexpr WeaponClass classes[] = {
        {"laser_hits_bar", "laser_hits_totals", sr_laser_shots, sr_laser_hits},
        {"missile_hits_bar", "missile_hits_totals", sr_missile_shots, sr_missile_hits},
        {"rocket_hits_bar", "rocket_hits_totals", sr_rocket_shots, sr_rocket_hits},
    };
    for (const WeaponClass& weapon : classes) {
        const int32_t percentage = percent_of(counter(weapon.hits), counter(weapon.shots));
        set_bar(weapon.bar, percentage);
        set_number(weapon.totals, "%d%%", percentage);
    }
}

void show_primary_count(int32_t done, int32_t of)
{
    set_bar("primary_targets_bar", percent_of(done, of));
    char text[32];
    std::snprintf(text, sizeof text, "%2d/%2d", done, of);
    set_text("primary_targets_totals", text);
}

// The one target of a recon or the final encounter: "1/1" when the mission succeeded, else "0/1".
void show_single_target(bool succeeded)
{
    set_bar("primary_targets_bar", succeeded ? full_percent : 0);
    set_text("primary_targets_totals", succeeded ? "1/1" : "0/1");
}

// A count of the primaries with the word that says what became of them (lost, kept, escaped or
// destroyed), written into the first primary-target label.
void show_primary_fate(int fate_text, int32_t count, int32_t of)
{
    const std::string label = label_name("lost");
    gui_set_text(label.c_str(), gui_text(fate_text));
    enable(label);
    show_primary_count(count, of);
}

// Targets to destroy: those destroyed, or, when more of them got away, those that escaped.
void show_targets(int32_t destroyed, int32_t escaped, int32_t of)
{
    if (escaped > destroyed)
        show_primary_fate(GUI_TEXT_PRIMARIES_ESCAPED, escaped, of);
    else
        show_primary_fate(GUI_TEXT_PRIMARIES_DESTROYED, destroyed, of);
}

void show_primaries()
{
    const int16_t slot = campaign_read_i16(CS_SELECTED_MISSION_SLOT);
    const int16_t type = campaign_read_i16(flown_record(slot) + MR_TYPE);
    const int32_t primaries = counter(sr_primaries);
    const int32_t destroyed = counter(sr_primaries_destroyed);
    const int32_t captured = counter(sr_primaries_captured);
    const int32_t escaped = counter(sr_primaries_escaped);
    const bool succeeded = flown_succeeded();
    const bool intercept =
        type == MISSION_INTERCEPT_CONVOY || type == MISSION_INTERCEPT_MINE || type == MISSION_INTERCEPT_INFESTATION;
    // An intercept without primaries is judged by the opposing units: those stopped (destroyed or
    // captured) of those that came.
    if (intercept && primaries == 0) {
        show_primary_fate(GUI_TEXT_PRIMARIES_DESTROYED, lost_of(sr_enemies, sr_enemies_left), counter(sr_enemies));
        return;
    }
    switch (type) {
    case MISSION_DEFEND_MINE:
    case MISSION_DEFEND_CONVOY:
        // A defence counts what it lost; one that lost none, what it kept.
        if (destroyed + captured > 0)
            show_primary_fate(GUI_TEXT_PRIMARIES_LOST, destroyed + captured, primaries);
        else
            show_primary_fate(GUI_TEXT_PRIMARIES_KEPT, primaries, primaries);
        return;
    case MISSION_CAPTURE_MINE:
    case MISSION_ATTACK_INFESTATION:
    case MISSION_INTERCEPT_INFESTATION:
        enable(label_name("capt"));
        show_primary_count(captured, primaries);
        return;
    case MISSION_RECON:
        enable(label_name("scan"));
        show_single_target(succeeded);
        return;
    case MISSION_R_AND_D_RECON:
        enable(label_name("capt"));
        show_single_target(succeeded);
        return;
    case MISSION_FINAL_ENCOUNTER: show_single_target(succeeded); return;
    default: show_targets(destroyed, escaped, primaries); return;
    }
}

void show_time()
{
    const int32_t ms = sim_result_read_i32(sr_mission_time);
    set_number("mission_time_min", "%3d", ms / ms_per_minute);
    set_number("mission_time_sec", "%02d", (ms / ms_per_second) % seconds_per_minute);
}

void show_crew()
{
    const int32_t lock_ons = sim_result_read_i32(sr_lock_on_count);
    if (lock_ons) {
        const int32_t mean = sim_result_read_i32(sr_lock_on_sum) / lock_ons;
        char text[32];
        std::snprintf(text, sizeof text, "%1d.%1d", mean / ms_per_second, (mean % ms_per_second) / ms_per_tenth);
        set_text("wso_lock_on_time", text);
    } else {
        set_text("wso_lock_on_time", gui_text(text_none));
    }
    const int32_t detections = sim_result_read_i32(sr_detection_count);
    if (detections)
        set_number("wso_detection_range", "%d",
                   (sim_result_read_i32(sr_detection_sum) / detections) >> detection_to_metres);
    else
        set_text("wso_detection_range", gui_text(text_none));
    set_text("wso_status", status_text(sim_result_read_i16(SR_WSO_STATUS)));
    const bool wingman_flew = campaign_read_i32(CS_WINGMAN_FLAG) != 0;
    set_text("wingman_status",
             wingman_flew ? status_text(sim_result_read_i16(SR_WINGMAN_STATUS)) : gui_text(text_none));
}

void show_scores()
{
    const int32_t mission_score = sim_result_read_i32(SR_MISSION_SCORE);
    set_number("mision_score", "%7d", mission_score);
    set_number("game_score", "%7d", campaign_read_i32(CS_SCORE_TOTAL) + mission_score);
    char result[sr_result_text_size + 1] = {};
    std::memcpy(result, sim_result + sr_result_text, sr_result_text_size);
    set_text("mission_result", result);
}

bool same_debrief(int32_t game, int32_t turn, int32_t score)
{
    return debrief.submitted && debrief.game == game && debrief.turn == turn && debrief.score == score &&
           std::memcmp(debrief.result.data(), sim_result, SIM_RESULT_SIZE) == 0;
}

// The hall-of-fame place of this debrief: entered the first time the screen shows it.
int fame_place()
{
    const int32_t game = campaign_read_i32(CS_GAME_ID);
    const int32_t turn = campaign_read_i16(CS_CAMPAIGN_TURN);
    const int32_t score = campaign_read_i32(CS_SCORE_TOTAL) + sim_result_read_i32(SR_MISSION_SCORE);
    if (same_debrief(game, turn, score))
        return debrief.place;
    char name[CS_PLAYER_NAME_SIZE];
    campaign_read_text(CS_PLAYER_NAME, sizeof name, name);
    debrief.place = fame_submit(name, score, turn);
    debrief.submitted = true;
    debrief.game = game;
    debrief.turn = turn;
    debrief.score = score;
    std::memcpy(debrief.result.data(), sim_result, SIM_RESULT_SIZE);
    return debrief.place;
}
}  // namespace

void debrief_statistics()
{
    show_kills();
    show_primaries();
    show_hits();
    show_time();
    show_crew();
    show_scores();
    enable(object_name(flown_succeeded() ? "success" : "failed"));
    // The total is entered in the hall of fame whatever the flight scored; "NEW BEST SCORE" is shown only
    // for a flight that scored and so raised the total to the top place. A flight of no score or of a loss
    // can leave a total at the top that points won between flights put there, and that is not its best.
    const bool first = fame_place() == 0;
    if (first && sim_result_read_i32(SR_MISSION_SCORE) > 0)
        enable(object_name("first_place"));
}

void debrief_statistics_reset() { debrief = DebriefState{}; }
