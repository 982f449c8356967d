// Every simclass test ends with the effect sounds forgotten: the samples' folder lies in the test's
// own data folder, which goes with the test.
#include "kit/simkit.h"
#include "simclass/sound/owsound.h"

namespace {
const bool installed = (kit_tear_down_hook = ow_sound_reset_for_tests, true);
}  // namespace
