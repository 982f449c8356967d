// Arcade missions: the ready-made mission records of "missions.dat" that the arcade game flies in turn.
#pragma once

#include <cstddef>

// The fresh campaign state the arcade missions are read into (planets, mines and lists reset). The
// campaign engine's new-campaign step belongs here; until it is set, the planets are read again and the
// mines dealt.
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
