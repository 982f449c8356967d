// Tidying what a flight of the game's own missions leaves behind (see mission_world.h).
#include "mission_world.h"

#include "engine/base/random.h"
#include "engine/files/fileio.h"
#include "game/screens/unittypes.h"
#include "game/utils/setpaths.h"
#include "graphics/terrain/terrain.h"
#include "sim/backdrop/sky.h"
#include "sim/ground/owground.h"
#include "simclass/alien/alien.h"
#include "simclass/base/active.h"
#include "simclass/camera/camera.h"
#include "simclass/station/piratebase.h"

void mission_world_tidy()
{
    random_set_range_source(nullptr);
    alien_tidyup();
    active_reset_for_tests();
    camera_reset_for_tests();
    unittypes_tidyup();
    pirate_base_reset_for_tests();
    // As the mission's end does: the ground released and the clouds of a moon that has them freed; then
    // the cloud layers' heights as at program start, which a moon without clouds would keep.
    owground_end();
    sky_reset();
    owground_reset_for_tests();
    ground_set_rings(12, 12, 12, 12, 0);
    fileio_free_root(ground_root);
    ground_root = nullptr;
}
