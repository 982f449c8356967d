// Every simclass test ends with the effect sounds forgotten: the samples' folder lies in the test's
// own data folder, which goes with the test. The ground units' classes and type table, which a flight
// declares and reads from that folder, are forgotten too.
#include "kit/simkit.h"
#include "simclass/ground/tank.h"
#include "simclass/ground/turret.h"
#include "simclass/ground/vehicle.h"
#include "simclass/sound/owsound.h"

namespace {
void forget_module_state()
{
    ow_sound_reset_for_tests();
    tank_reset_for_tests();
    turret_reset_for_tests();
    vehicle_reset_for_tests();
}

const bool installed = (kit_tear_down_hook = forget_module_state, true);
}  // namespace
