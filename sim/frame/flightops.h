// The flight's entries of the game shell's flight table.
#pragma once

// Fills the game shell's flight table with the flight's frame, exit toggle, fonts and end.
void sim_link_game();
