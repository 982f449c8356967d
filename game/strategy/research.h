// Research: the projects' progress each turn from the planets' contribution and recon bonuses, their
// completion and chaining, and the funding pool.
#pragma once

#include <cstdint>

// 100, 110 or 115: the percentage of a project's cost needed this turn (not saved; recomputed each turn).
extern int16_t research_cost_percent;

// With reset nonzero: every project's allocation, progress and remaining are reset. Otherwise every project
// in development advances for the turn index (campaign_turn - 1 of the turn just flown, kept to 0 to 29)
// and projects that reach their cost complete. Both end by recomputing the research pool.
void rd_update_progress(int reset, int turn_index);
// The index of the n-th project in development (n from 1, in index order); -1 when there are fewer.
int rd_nth_active(int n);

// Puts the cost percentage back to 100 (between tests).
void research_tidyup();
