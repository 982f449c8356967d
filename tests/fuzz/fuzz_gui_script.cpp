// Fuzz target: GUI scripts through the world-file loader into the GUI classes and the widget classes
// (object blocks, keywords, action lists, inner objects, regions, buttons, screens, groups), loaded
// twice as a screen's widgets file is (the second load keeps what the first made and is still there),
// then a few frames of entering, events and updates. Bad input must end in a fatal stop (caught here
// through the exit seam), never a crash.
#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "engine/world/worldfile.h"
#include "fuzz_support.h"
#include "gui/core/database.h"
#include "gui/core/guibase.h"
#include "gui/core/guievent.h"
#include "gui/core/guisel.h"
#include "gui/manager/guiinit.h"
#include "gui/region/region.h"
#include "gui/widgets/widgets.h"

namespace {
fuzz_support::Workspace space("gui_script");

struct FuzzState {
    int32_t manager = 0;
    std::vector<int32_t> loaded;
};
FuzzState fuzz;

void unbind_name(Symbol* symbol, void*)
{
    if (symbol->value.tag == CELL_OBJECT)
        symbol->value = nil_cell;
}

void load_script()
{
    ListNode* const list = list_create();
    const gui_load_context previous = gui_begin_load(fuzz.manager, "fuzz.scr");
    load_worldfile_keeping(current_path, "fuzz.scr", list, gui_keep_loaded_object);
    gui_end_load(previous);
    for (ListNode* node = list->next; node != list; node = node->next)
        fuzz.loaded.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)));
    list_destroy(list);
    for (const int32_t id : fuzz.loaded)
        send_message1(fuzz.manager, gui_sel.dbattach, id);
}

// Enters every loaded object, offers it events at a few points, moves the clock and updates.
void run_frames()
{
    for (const int32_t id : fuzz.loaded)
        send_message0(id, gui_sel.GUI_enter);
    const gui_event events[] = {
        {GUI_EV_NONE, 5, 5, 0}, {GUI_EV_MLBUTTONCLK, 20, 20, 0}, {GUI_EV_MLBUTTONUP, 100, 60, 0}};
    for (int frame = 0; frame < 3; ++frame) {
        game_ticks += 50;
        for (const int32_t id : fuzz.loaded) {
            send_message1(id, gui_sel.GUI_handle_event, reinterpret_cast<intptr_t>(&events[frame]));
            send_message0(id, gui_sel.GUI_focus);
            send_message0(id, gui_sel.update);
            int32_t counter = 0;
            send_message1(id, gui_sel.GUI_make_layers, reinterpret_cast<intptr_t>(&counter));
            send_message0(id, gui_sel.GUI_unfocus);
        }
        send_message0(fuzz.manager, gui_sel.update);
    }
    for (const int32_t id : fuzz.loaded)
        send_message0(id, gui_sel.GUI_exit);
}

// Every object goes, every name is free again, ids start at 1.
void tidy_up()
{
    gui_end_load({0, nullptr});
    delete_object(fuzz.manager);
    reset_objects_to_mark();
    walk_symbols(unbind_name, nullptr);
    fuzz.loaded.clear();
    fuzz.manager = new_object(gui_database_class);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    setup_symbols();
    setup_symbol_constants();
    reset_object_system();
    setup_world();
    reset_frame_clock();
    space.set_up_file_layer_here();
    gui_init();
    widgets_register();
    fuzz.manager = new_object(gui_database_class);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    space.write("fuzz.scr", data, size);
    fuzz_support::run([] {
        load_script();
        run_frames();
        load_script();
        run_frames();
    });
    tidy_up();
    return 0;
}
