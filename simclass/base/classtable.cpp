// The sim classes' declarations in the mission start's order, and the link that hands the flight
// the classes' entry points.
#include "simclass/base/classtable.h"

#include <string_view>
#include <utility>

#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "sim/frame/simclasslink.h"
#include "simclass/appendage/appendage.h"
#include "simclass/appendage/appsound.h"
#include "simclass/appendage/flare.h"
#include "simclass/appendage/lights.h"
#include "simclass/appendage/shadow.h"
#include "simclass/appendage/strobe.h"
#include "simclass/base/active.h"
#include "simclass/base/owmobile.h"
#include "simclass/base/owobject.h"
#include "simclass/camera/camera.h"
#include "simclass/camera/chasecam.h"
#include "simclass/camera/viewobj.h"
#include "simclass/control/gamecon.h"
#include "simclass/munitions/gate.h"
#include "simclass/player/upnship.h"
#include "simclass/sound/owsound.h"

namespace {
template <int Index>
void declare_entry()
{
    declare_plain_class(Index);
}

template <int... Index>
void fill_declarations(std::integer_sequence<int, Index...>)
{
    ((sim_class_link.declare[Index] = declare_entry<Index>), ...);
}

// The classes that have their own declaration routine, in place of the plain declaration.
struct OwnDeclaration {
    const char* name;
    void (*declare)();
};
constexpr OwnDeclaration own_declarations[] = {
    {"owmobile", owmobile_declare_class},     {"owobject", owobject_declare_class},
    {"active", active_declare_class},         {"gamecon", declare_gamecon_class},
    {"upnship", upnship_declare_class},       {"appendage", declare_appendage_class},
    {"app_light", declare_app_light_class},   {"app_strobe", declare_app_strobe_class},
    {"app_shadow", declare_app_shadow_class}, {"app_sound", declare_app_sound_class},
    {"app_flare", declare_app_flare_class},
};

void fill_own_declarations()
{
    for (const OwnDeclaration& own : own_declarations)
        for (int i = 0; i < SIM_CLASS_COUNT; ++i)
            if (std::string_view(sim_class_order[i].name) == own.name)
                sim_class_link.declare[i] = own.declare;
}
}  // namespace

void declare_plain_class(int index)
{
    const SimClassEntry& entry = sim_class_order[index];
    class_record* const parent = find_class(entry.parent);
    if (!parent || !new_class(sizeof(class_record), entry.name, parent->instance_size, parent))
        stop("%s %d", __FILE__, __LINE__);
}

void simclass_link_install()
{
    fill_declarations(std::make_integer_sequence<int, SIM_CLASS_COUNT>());
    fill_own_declarations();
    sim_class_link.ow_sound_init = ow_sound_init;
    sim_class_link.named_effect = ow_sound_named_effect;
    sim_class_link.update_lights = update_lights;
    sim_class_link.silence_app_sounds = silence_app_sounds;
    sim_class_link.new_player_ship = new_player_ship;
    sim_class_link.ship_shake = player_ship_shake;
    sim_class_link.new_gamecon = new_gamecon;
    sim_class_link.new_camera = new_camera;
    sim_class_link.get_chasecam = get_chasecam;
    sim_class_link.new_viewobj = new_viewobj;
    sim_class_link.new_gate = new_gate;
}
