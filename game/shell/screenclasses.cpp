// The screen classes the game adds to the GUI's own, declared in their fixed order.
#include "game/shell/screenclasses.h"

#include "engine/base/stop.h"
#include "engine/objects/object.h"

const ScreenClassEntry screen_classes[SCREEN_CLASS_COUNT] = {
    {"Drag", "OnOff", nullptr},           {"drop", "sRegion", nullptr},        {"gui_inn", "sRegion", nullptr},
    {"moons", "OnOff", nullptr},          {"moon_grp", "Group", nullptr},      {"weap_drp", "OnOff", nullptr},
    {"C_shrink", "sCursor", nullptr},     {"weap_grp", "Group", nullptr},      {"ali_show", "OnOff", nullptr},
    {"vid_reg", "Video_player", nullptr}, {"r_d_group", "Group", nullptr},     {"r_d_onoff", "OnOff", nullptr},
    {"Hist_list", "sListBox", nullptr},   {"News_list", "sRegion", nullptr},   {"News_player", "sRegion", nullptr},
    {"TextWin", "sRegion", nullptr},      {"BarChart", "sRegion", nullptr},    {"PSXMemCard", "sRegion", nullptr},
    {"StabGraph", "Graphic", nullptr},    {"DataWin", "TextWin", nullptr},     {"MoonInfo", "OnOff", nullptr},
    {"WSOOnOff", "OnOff", nullptr},       {"GUI_Cheats", "Gui_Base", nullptr}, {"Hud_Drag", "Drag", nullptr},
    {"BeltInfo", "OnOff", nullptr},       {"BeltGrp", "Group", nullptr},       {"owFont", "Font", nullptr},
    {"gui_flc", "Graphic", nullptr},      {"DeepInfo", "OnOff", nullptr},      {"DeepGrp", "Group", nullptr},
};

namespace {
// A class of the entry's name that is its parent in all but name.
class_record* declare_plain(const ScreenClassEntry& entry)
{
    class_record* const parent = find_class(entry.parent);
    if (!parent)
        STOP_HERE();
    class_record* const klass = new_class(sizeof(class_record), entry.name, parent->instance_size, parent);
    if (!klass)
        STOP_HERE();
    return klass;
}
}  // namespace

void screen_classes_declare()
{
    for (const ScreenClassEntry& entry : screen_classes) {
        if (entry.declare)
            entry.declare();
        else
            declare_plain(entry);
    }
}
