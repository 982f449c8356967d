// Arcade missions: the ready-made mission records of "missions.dat" that the arcade game flies in turn.
#pragma once

#include <cstddef>

// The fresh campaign state the arcade missions are read into: the campaign engine's new campaign (every
// campaign value, planets, mines, lists and crew reset). Tests may put a smaller world in its place.
using ArcadeNewCampaign = void (*)();
extern ArcadeNewCampaign arcade_new_campaign;
void arcade_new_campaign_reset();

// Starts a fresh campaign state, then reads "missions.dat" from the arcade folder into the campaign
// state's arcade missions: at most ARCADE_MISSION_LIMIT, however many the file counts.
void load_arcade_missions();

// The number of arcade missions, held to 0 to ARCADE_MISSION_LIMIT (a loaded save is not trusted).
int arcade_mission_count();
// Copies arcade mission number into the record of slot 18: 1, or 0 with nothing copied when there is
// no such mission.
int arcade_mission_select(int number);
