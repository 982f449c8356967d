// The widget classes: their declaration, in order, after the engine's GUI classes.
#include "gui/widgets/widgets.h"

#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "gui/core/guibase.h"
#include "gui/widgets/animation.h"
#include "gui/widgets/bitmap.h"
#include "gui/widgets/button.h"
#include "gui/widgets/cursor.h"
#include "gui/widgets/group.h"
#include "gui/widgets/onoff.h"
#include "gui/widgets/psound.h"
#include "gui/widgets/screen.h"
#include "gui/widgets/scroller.h"
#include "gui/widgets/state3.h"
#include "gui/widgets/video.h"
#include "gui/widgets/videoplayer.h"

namespace {
// A class whose behaviour is not built yet; until then it stands with its parent's.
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
    bitmap_declare_class();
    animation_declare_class();
    group_declare_class();
    scroller_declare_class();
    cursor_declare_class();
    screen_declare_class();
    class_record* const button = button_declare_class();
    onoff_declare_class();
    state3_declare_class();
    declare_plain_class("TextEntry", sizeof(button_instance), button);  // behaviour still to come
    gui_video_declare_class();
    declare_plain_class("sListBox", sizeof(button_instance), button);              // behaviour still to come
    declare_plain_class("Sim_config", sizeof(gui_base_instance), gui_base_class);  // behaviour still to come
    popup_declare_class();
    video_player_declare_class();
    psound_declare_class();
    return 1;
}
