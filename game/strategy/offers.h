// Mission offers and mission records: the three lists of six offers and the slot-18 record, the slots
// that name them, pre-emption, and the end-of-turn generation of next turn's offers from "missions.dat".
#pragma once

#include <cstddef>
#include <cstdint>

// Mission types.
enum MissionType : int16_t {
    MISSION_EMPTY = 0,
    MISSION_DEFEND_MINE = 1,
    MISSION_CAPTURE_MINE = 2,
    MISSION_ATTACK_CONVOY = 3,
    MISSION_DEFEND_CONVOY = 4,
    MISSION_ATTACK_INFESTATION = 5,
    MISSION_ATTACK_PIRATE_BASE = 6,
    MISSION_INTERCEPT_CONVOY = 7,
    MISSION_INTERCEPT_MINE = 8,
    MISSION_INTERCEPT_INFESTATION = 9,
    MISSION_RECON = 10,
    MISSION_R_AND_D_RECON = 11,
    MISSION_FINAL_ENCOUNTER = 12,
};
constexpr int16_t MISSION_TYPE_LAST = MISSION_FINAL_ENCOUNTER;

// Locations that are no mine slot; 100 + a mine slot is an intercept aimed at that mine.
constexpr int16_t LOCATION_DEEP_SPACE = 98;
constexpr int16_t LOCATION_ASTEROID_BELT = 99;
constexpr int16_t LOCATION_INTERCEPT = 100;

// Results of a record.
constexpr int32_t RESULT_FAILED = 0;
constexpr int32_t RESULT_OFFERED = 1;
constexpr int32_t RESULT_SUCCESS = 3;

// Slots: 0 to 5 the current list, 6 to 11 the last list, 12 to 17 the next list, 18 the single record.
constexpr int16_t SLOT_CURRENT_FIRST = 0;
constexpr int16_t SLOT_LAST_FIRST = 6;
constexpr int16_t SLOT_NEXT_FIRST = 12;
constexpr int16_t SLOT_SINGLE = 18;

// The weights: index 0 unused (always 0), 1 to 12 the mission types, 13 a Defend_Convoy against pirates.
constexpr int MISSION_WEIGHT_COUNT = 14;
constexpr int WEIGHT_PIRATE_CONVOY = 13;
extern int32_t mission_weights[MISSION_WEIGHT_COUNT];

// Rebuilt every turn: the inner planets already given an offer in this cycle, their count, the working
// copy of the weights and whether a Recon may still be offered.
struct offer_working_state {
    int16_t planet_used[4];
    int16_t used_count;
    int32_t weights[MISSION_WEIGHT_COUNT];
    int16_t recon_available;
};
extern offer_working_state offer_working;
extern int16_t offers_planned;
extern int16_t offer_tries;

// The block offset of the record a slot names; any slot outside 0 to 17 names the slot-18 record.
size_t mission_slot_record(int slot);
// Empties a record: type 0, sides and location -1, texts empty, result 1, stability effect 0.
void mission_record_clear(size_t record);

// Fills the first empty record of the next list and asks for its prologue texts; gives its index 0 to 5,
// or -1 for a type outside 0 to 12 or a full next list.
int mission_add_offer(int type, int sponsor, int attacker, int defender, int location);
// Rotates the lists and fills the next list with next turn's offers (reads "missions.dat" on first use).
void mission_generate_offers();
// One weighted draw of an offer, up to 21 tries of a type that can be offered.
void offer_draw();
// Turns the next-turn threat of a slot 12 to 17 (a Defend_Mine or a Defend_Convoy) into the slot-18
// intercept that pre-empts it; 1 when it did, 0 for any other slot or type.
int mission_preempt(int slot);

// Reads the weights of "missions.dat" (strategy folder): 13 integers, each 0 or more, the types made only
// by the rules 0, and their sum below the limit that leaves room for the pirates' bonus; any other file
// stops the program naming the file and the weight.
void mission_weights_read();
constexpr int32_t MISSION_WEIGHT_SUM_LIMIT = 30000;

// The pickers of the offers. Each candidate loop gives up after a fixed number of tries and then gives -1.
// A planet not seceded, by a uniform draw of 0 to 3.
int pick_live_planet();
// Planets weighted by strength (strength - least live strength + 1) or by weakness (greatest live strength
// - strength + 1); planets without strength weigh nothing; planet 3 when none weighs anything.
int pick_strength_weighted();
int pick_weakness_weighted();
// A mine owned by a live planet, working (not infested) and no offer's location; -1 when none.
int pick_attack_mine();
// An owned infested mine that is no offer's location; -1 when none.
int pick_infested_mine();

// The generated texts an offer asks for, through offer_text_request: offer_generate_text, the one place
// where the record's message and speaker are asked of the text generator; tests put their own request in
// to see which texts are asked for and when.
enum OfferText : int { OFFER_TEXT_PROLOGUE, OFFER_TEXT_STORY, OFFER_TEXT_EPILOGUE };
using OfferTextRequest = void (*)(size_t record, OfferText text);
extern OfferTextRequest offer_text_request;
void offer_generate_text(size_t record, OfferText text);

// Forgets the weights read in this run, clears the working state and puts the text request back (at
// shut-down and between tests).
void offers_tidyup();
