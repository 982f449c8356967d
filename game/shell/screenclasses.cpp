// The screen classes the game adds to the GUI's own, declared in their fixed order.
#include "game/shell/screenclasses.h"

#include "engine/base/stop.h"
#include "game/screens/memcard.h"
#include "game/screens/cheats.h"
#include "game/screens/datawin.h"
#include "game/screens/alishow.h"
#include "game/screens/barchart.h"
#include "game/screens/beltinfo.h"
#include "game/screens/cshrink.h"
#include "game/screens/deepinfo.h"
#include "game/screens/drag.h"
#include "game/screens/drop.h"
#include "game/screens/gui_inn.h"
#include "game/screens/guiflc.h"
#include "game/screens/huddrag.h"
#include "game/screens/missiongrp.h"
#include "game/screens/mooninfo.h"
#include "game/screens/moons.h"
#include "game/screens/newslist.h"
#include "game/screens/newsplay.h"
#include "game/screens/owfont.h"
#include "game/screens/rdalloc.h"
#include "game/screens/stabgraph.h"
#include "game/screens/textwin.h"
#include "game/screens/vidreg.h"
#include "game/screens/weapdrp.h"
#include "game/screens/weapgrp.h"
#include "game/screens/wsoonoff.h"
#include "game/utils/gamecheck.h"

// Registers the game's screen classes with the GUI by running one declaration routine per table
// row, from the first row to the last. The order matters because some parents are rows themselves:
// "DataWin" comes after "TextWin" and "Hud_Drag" after "Drag", so a new row must stand below its
// parent. The array's size is fixed by SCREEN_CLASS_COUNT, which has to be raised along with a new
// row; a count larger than the number of rows would leave entries with a null routine that the
// loop would call.
const ScreenClassEntry screen_classes[SCREEN_CLASS_COUNT] = {
    {"Drag", "OnOff", drag_declare_class},
    {"drop", "sRegion", drop_declare_class},
    {"gui_inn", "sRegion", gui_inn_declare_class},
    {"moons", "OnOff", moons_declare_class},
    {"moon_grp", "Group", moon_grp_declare_class},
    {"weap_drp", "OnOff", weap_drp_declare_class},
    {"C_shrink", "sCursor", c_shrink_declare_class},
    {"weap_grp", "Group", weap_grp_declare_class},
    {"ali_show", "OnOff", ali_show_declare_class},
    {"vid_reg", "Video_player", vid_reg_declare_class},
    {"r_d_group", "Group", r_d_group_declare_class},
    {"r_d_onoff", "OnOff", r_d_onoff_declare_class},
    {"Hist_list", "sListBox", hist_list_declare_class},
    {"News_list", "sRegion", news_list_declare_class},
    {"News_player", "sRegion", news_player_declare_class},
    {"TextWin", "sRegion", textwin_declare_class},
    {"BarChart", "sRegion", barchart_declare_class},
    {"PSXMemCard", "sRegion", psxmemcard_declare_class},
    {"StabGraph", "Graphic", stabgraph_declare_class},
    {"DataWin", "TextWin", datawin_declare_class},
    {"MoonInfo", "OnOff", mooninfo_declare_class},
    {"WSOOnOff", "OnOff", wsoonoff_declare_class},
    {"GUI_Cheats", "Gui_Base", gui_cheats_declare_class},
    {"Hud_Drag", "Drag", hud_drag_declare_class},
    {"BeltInfo", "OnOff", beltinfo_declare_class},
    {"BeltGrp", "Group", beltgrp_declare_class},
    {"owFont", "Font", owfont_declare_class},
    {"gui_flc", "Graphic", gui_flc_declare_class},
    {"DeepInfo", "OnOff", deepinfo_declare_class},
    {"DeepGrp", "Group", deepgrp_declare_class},
};

void screen_classes_declare()
{
    // Just the routine's result is tested here. The name and parent strings are not passed to it,
    // so changing them in a row does not change what the routine declares.
    for (const ScreenClassEntry& entry : screen_classes)
        if (!entry.declare())
            GAME_CHECK_FAILED();
}
