// The player's ship's weapons and equipment.
#include "simclass/player/upnweapons.h"

// The ship carries no weapons or equipment yet: nothing to bind and nothing to run.
void upnweapons_declare(class_record*) {}
void upnweapons_update(int32_t, upnship_instance*) {}
