// Effect classes' test fixture.
#include "effects_fixture.h"

#include <fstream>
#include <sstream>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "game/shell/flightlink.h"
#include "sim/ai/colldetc.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/billboard.h"
#include "simclass/munitions/explode.h"
#include "simclass/munitions/gate.h"
#include "simclass/munitions/stardust.h"
#include "simclass/munitions/wreckage.h"

namespace {
const char* const effect_shapes[] = {"bangnorm.fsd", "bangyell.fsd", "bangreen.fsd", "bangpurp.fsd", "banggrey.fsd",
                                     "photfizz.fsd", "bangpgnd.fsd", "smoke.fsd",    "st_line.fsd",  "gate.fsd"};
}  // namespace

// Globals are saved before they are replaced, and TearDown puts them back. A new global changed
// here needs the same pair, or it leaks into later tests.
void EffectsTest::SetUp()
{
    AppendageTest::SetUp();
    // An ofstream creates no folders, so the shapes folder must exist by now, which is why the
    // base SetUp runs first.
    for (const char* name : effect_shapes)
        write_square(name);
    saved_colliders = collider_list;
    collider_list = list_create();
    saved_detail = detail_flags;
    saved_viewer = viewer_id;
    // With no detail flags a new flash has no light; tests that want one set the flag themselves.
    detail_flags = 0;
    declare_bang_class();
    declare_anim_billboard_class();
    declare_gate_class();
    declare_explode_class();
    declare_wreckage_class();
    declare_stardust_class();
    saved_step = billboard_step;
    saved_level = wreckage_level;
    saved_count = stardust_count;
    ship = carrier_at(0, 0, 0);
    player_ship_id = ship;
    viewer = carrier_at(0, 0, 0);
    viewer_id = viewer;
    set_frame(100);
}

void EffectsTest::TearDown()
{
    // The test's own list is destroyed while collider_list still points at it; restoring first
    // would destroy the saved list instead.
    list_destroy(collider_list);
    collider_list = saved_colliders;
    detail_flags = saved_detail;
    viewer_id = saved_viewer;
    billboard_step = saved_step;
    wreckage_level = saved_level;
    stardust_count = saved_count;
    stardust_set_visible(1);
    AppendageTest::TearDown();
}

void EffectsTest::write_faces(const std::string& name, int count) const
{
    std::ostringstream text;
    text << "1 QXTShape 1\n10000 " << 3 * count << "\n";
    // Shape files give points in half units.
    for (int k = 0; k < count; ++k) {
        // In half units 2048 is one metre, so triangle 0 is centred at x = 1 metre and triangle 1
        // at 2 metres.
        const int x = (k + 1) * 2048;
        const int y = k % 2 == 0 ? 1024 : -1024;
        text << x - 512 << " " << y - 512 << " 0\n"
             << x + 512 << " " << y - 512 << " 0\n"
             << x << " " << y + 512 << " 0\n";
    }
    text << count << "\n";
    // No points are shared: triangle 1 uses points 3, 4 and 5.
    for (int k = 0; k < count; ++k)
        text << "7 3 " << 3 * k << " " << 3 * k + 1 << " " << 3 * k + 2 << "\n";
    std::ofstream(temp / "data" / "shapes" / name, std::ios::binary) << text.str();
}

void EffectsTest::write_square(const std::string& name) const
{
    // A corner at 1448 half units is 724 units along each axis, and 724 times the square root of 2
    // is about 1024, one metre. The second face lists the points in reverse to be seen from
    // behind.
    std::ofstream(temp / "data" / "shapes" / name, std::ios::binary)
        << "1 QXTShape 1\n10000 4\n-1448 -1448 0\n1448 -1448 0\n1448 1448 0\n-1448 1448 0\n2\n7 4 0 1 2 3\n7 4 3 2 1 "
           "0\n";
}

int32_t EffectsTest::update(int32_t id) { return send_message0(id, getsym("update")); }

// An id without an instance counts as killed, so loops also end once the object is gone.
bool EffectsTest::killed(int32_t id)
{
    const base_instance* const b = base_of(id);
    return !b || (b->flags & BASE_KILL_PENDING) != 0;
}

// This only sets the clock and runs no update. The second value is rounded down: 83 ms gives 8.
void EffectsTest::set_frame(uint32_t ms) { kit_set_clock(ms, ms / 10, 0); }
