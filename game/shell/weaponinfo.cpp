// The weapon information texts of the load-out screens, in the order of the weapon buttons' dummies.
#include "game/shell/weaponinfo.h"

// Holds constant display text looked up by two indices: the weapon, then one of its three lines,
// which run name, kind and short remark. Inserting or moving a row shifts the text found under the
// later indices, and a count raised without a matching row would leave null pointers at the end.
const char* const weapon_info_text[WEAPON_INFO_COUNT][WEAPON_INFO_LINES] = {
    {"ARMAC", "Rotary cannon", "Fast fire, short range"},
    {"LE-550", "Laser", "Steady beam, low drain"},
    {"LE-800", "Heavy laser", "Long reach, high drain"},
    {"GLQ-414", "Scatter gun", "Wide spread at close range"},
    {"PW-220", "Plasma gun", "Heavy bolts, slow to cool"},
    {"TORVA", "Rocket pod", "Unguided, high damage"},
    {"MANTIS", "Missile", "Heat seeking"},
    {"CAPTOR", "Capture missile", "Disables without a kill"},
    {"HARPOON", "Harpoon", "Tows a disabled craft"},
    {"POWER", "Power cell", "More energy for shields and guns"},
    {"CLOAK", "Cloak", "Hides the ship from sensors"},
    {"RECON", "Recon pod", "Scans targets from afar"},
    {"SKYBOLT", "Long-range missile", "Radar guided"},
    {"VIP", "Smart missile", "Picks its own target"},
    {"DECOY", "Decoy", "Draws missiles away"},
    {"FOOTFALL", "Ground bomb", "For surface targets"},
};
