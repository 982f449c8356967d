// Test seam: the campaigns the campaign flights fly, as the game deals them. Turn 1 of each is a new
// campaign of the game program itself, started headless from a clock start of its own (the game seeds
// its random generator from the clock); each later turn is the strategy engine's next turn after the
// turn's priority offer (else its first) was flown and won, as the debrief leaves it. The campaigns are
// dealt once into a folder, one saved campaign a turn, and the flights of every turn read them there.
#pragma once

#include <filesystem>
#include <string>

// The campaigns dealt (one under the sanitizers, which look at what a flight does, not at how many are
// won) and the turns flown of each.
int dealt_campaign_count();
constexpr int dealt_campaigns_at_most = 10;
constexpr int dealt_turn_count = 6;

// Deals the campaigns into the folder: "campaign<k>_turn<t>.sav" for every turn a campaign reaches
// (none after it ended), then the file "dealt". What the folder held before goes.
void deal_campaigns(const std::filesystem::path& folder);

// The folder of the dealt campaigns: DROV_FLIGHT_CAMPAIGNS when it is set (a test run deals it once,
// before the flights that share it); else a folder of this process's own, dealt on first use by a run of
// the test program's dealing test.
std::filesystem::path dealt_campaigns_folder();
// Whether the folder is the shared one named by DROV_FLIGHT_CAMPAIGNS.
bool dealt_campaigns_shared();

// The saved campaign of a turn; empty when the campaign ended before that turn.
std::string dealt_campaign(int campaign, int turn);
