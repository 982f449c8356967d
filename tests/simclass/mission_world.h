// Test seam: what a flight of the game's own missions leaves behind after a test (the random source,
// the aliens, the units' last call of a primary under fire, cameras, unit types, pirate base, the
// moon's ground, clouds and root folder) put away, so that the next flight in the same process starts
// clean.
#pragma once

// Tidies the mission's world; the ground root folder is freed and cleared.
void mission_world_tidy();
