// The widget classes: their declaration, in order, after the engine's GUI classes.
#include "gui/widgets/widgets.h"

#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "gui/core/guibase.h"
#include "gui/graphic/graphic.h"
#include "gui/media/sound.h"
#include "gui/region/region.h"
#include "gui/widgets/button.h"
#include "gui/widgets/cursor.h"
#include "gui/widgets/group.h"
#include "gui/widgets/onoff.h"
#include "gui/widgets/screen.h"
#include "gui/widgets/state3.h"

namespace {
// A class whose own selectors are declared by its module; until then it stands with its parent's.
class_record* declare_plain_class(const char* name, uint32_t instance_size, class_record* parent)
{
    class_record* const klass = new_class(sizeof(class_record), name, instance_size, parent);
    if (!klass)
        STOP_HERE();
    return klass;
}
}  // namespace

int32_t widgets_register()
{
    declare_plain_class("Bitmap", sizeof(graphic_instance), graphic_class);     // declared by its module
    declare_plain_class("Animation", sizeof(graphic_instance), graphic_class);  // declared by its module
    group_declare_class();
    declare_plain_class("Scroller", sizeof(region_instance), region_class);  // declared by its module
    cursor_declare_class();
    screen_declare_class();
    class_record* const button = button_declare_class();
    onoff_declare_class();
    state3_declare_class();
    declare_plain_class("TextEntry", sizeof(button_instance), button);            // declared by its module
    declare_plain_class("GUI_video", sizeof(graphic_instance), graphic_class);   // declared by its module
    declare_plain_class("sListBox", sizeof(button_instance), button);             // declared by its module
    declare_plain_class("Sim_config", sizeof(gui_base_instance), gui_base_class);  // declared by its module
    popup_declare_class();
    declare_plain_class("Video_player", sizeof(region_instance), region_class);  // declared by its module
    declare_plain_class("PSound", sizeof(sound_instance), sound_class);          // declared by its module
    return 1;
}
