// The widget classes: their declaration, in order, after the engine's GUI classes.
#include "gui/widgets/widgets.h"

#include "gui/widgets/animation.h"
#include "gui/widgets/bitmap.h"
#include "gui/widgets/button.h"
#include "gui/widgets/cursor.h"
#include "gui/widgets/group.h"
#include "gui/widgets/listbox.h"
#include "gui/widgets/onoff.h"
#include "gui/widgets/psound.h"
#include "gui/widgets/screen.h"
#include "gui/widgets/scroller.h"
#include "gui/widgets/simconfig.h"
#include "gui/widgets/state3.h"
#include "gui/widgets/textentry.h"
#include "gui/widgets/video.h"
#include "gui/widgets/videoplayer.h"

// Creates the widget classes one after another by calling their declare functions. The order
// matters: a class is created from its parent's class record, so moving one above its parent would
// hand it a record that does not exist yet. A new widget class therefore goes below its parent's
// line.
int32_t widgets_register()
{
    bitmap_declare_class();
    animation_declare_class();
    group_declare_class();
    scroller_declare_class();
    cursor_declare_class();
    screen_declare_class();
    button_declare_class();
    onoff_declare_class();
    state3_declare_class();
    text_entry_declare_class();
    gui_video_declare_class();
    listbox_declare_class();
    sim_config_declare_class();
    popup_declare_class();
    video_player_declare_class();
    psound_declare_class();
    return 1;
}
