// The campaign turn engine: new campaigns, the reset a load runs, and one turn in its fixed order after each debrief.
#pragma once

#include <cstddef>
#include <cstdint>

// End states of the campaign.
constexpr int32_t END_RUNNING = 0;
constexpr int32_t END_NO_CREW = 1;
constexpr int32_t END_SECESSION = 2;
constexpr int32_t END_VICTORY = 3;
constexpr int32_t END_ALIENS = 4;
constexpr int32_t END_SACKED = 5;

// Alien states.
constexpr int32_t ALIENS_NONE = 0;
constexpr int32_t ALIENS_PRESENT = 1;
constexpr int32_t ALIENS_ARRIVED = 2;

constexpr int CAMPAIGN_TURNS = 30;

// Kinds of update_strat.
constexpr int UPDATE_NEXT_TURN = 1;
constexpr int UPDATE_NEW_CAMPAIGN = 2;

// The controller's turn update: kind 1 plays the next turn, kind 2 sets up a new campaign and plays its
// first turn; the turn's filler news are posted and then the campaign is saved as "autosave.sav". No turn
// is played once the campaign has ended.
void update_strat(int kind);
// True once after a turn whose autosave could not be written (the earlier autosave is kept), so that the
// player is told; false after a written autosave, and after a reset.
bool strat_take_autosave_failure();
// Clears the campaign values, reads the strategy tables, planets and game data tables, resets the event
// deck, empties the moon and mine lists and heals the crew. Also makes the arcade game's fresh campaign
// this engine's new campaign.
void strat_reset();
// strat_reset, then fresh planets, empty offer lists, default load-outs, reset research and dealt mines.
void strat_new_campaign();
// One turn; true when it ran to its end (offers generated, crew recovered), false when it stopped after
// the end check (two planets seceded) or the campaign had already ended.
bool strat_next_turn();

// The rules of a turn.
void strat_apply_results();
void apply_mission_results(int slot, size_t record);
void aliens_check_arrival();
void aliens_plan_attacks();
void aliens_spread();
void strat_check_end();
void crew_recover();
void offers_drop_seceded(size_t list);

// The seceded planets, each tested (a test may secede a planet).
int strat_count_seceded();
