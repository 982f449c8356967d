// GUI test bench: fresh engine state and GUI classes per test, a probe manager, a settable frame
// clock, GUI scripts written inline and loaded from a temporary folder, and (in GuiScreenTest) a
// headless software screen with 16-bit memory surfaces.
#include "gui/bench/gui_bench.h"

#include <fstream>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "engine/world/worldfile.h"
#include "graphics/draw2d/bfont.h"
#include "graphics/software/swscreen.h"
#include "graphics/surface/surface.h"
#include "gui/core/database.h"
#include "gui/core/guibase.h"
#include "gui/core/guiblock.h"
#include "gui/core/guievent.h"
#include "gui/core/guisel.h"
#include "gui/manager/guiinit.h"
#include "gui/manager/manager.h"
#include "gui/manager/repaint.h"
#include "gui/media/font.h"
#include "gui/graphic/graphic.h"
#include "gui/region/region.h"
#include "platform/core/vfs.h"
#include "test_support.h"

// Builds the state in dependency order: memory, symbols, objects and the world come first, then
// the GUI classes, and last the manager, which is an instance of one of those classes. The order
// of these calls matters.
void GuiBench::bench_set_up()
{
    setup_memory();
    stop_reset_for_tests();
    setup_symbols();
    setup_symbol_constants();
    object_system_reset_for_tests();
    reset_object_system();
    world_reset_for_tests();
    setup_world();
    reset_frame_clock();
    set_ticks(0);
    gui_reset_pointer_selectors();
    gui_end_load({0, nullptr});
    // Read before the current folder moves to temp, because bench_tear_down puts this value back.
    saved_folder = vfs_current_folder();
    saved_flips = screen_flips;
    temp = make_temp_dir();
    vfs_set_current_folder(vfs_windows_path(temp.c_str()).c_str());
    fileio_tidyup();
    fileio_setup();
    // real_manager has to be set before this call and left alone during it: it is read here to
    // choose the classes and again below to choose the manager's class.
    if (real_manager) {
        gui_init();
    } else {
        database_declare_class();
        gui_database_declare_class();
        gui_base_declare_class();
        region_declare_class();
    }
    probe_reset();
    probe_declare_classes();
    manager = new_object(real_manager ? gui_manager_class : probe_manager_class);
}

// The manager is deleted while symbols and file state still exist; free_symbols comes near the end
// for that reason. The current folder is restored before temp is deleted, so it never names a
// removed folder.
void GuiBench::bench_tear_down()
{
    gui_end_load({0, nullptr});
    delete_object(manager);
    manager = 0;
    probe_reset();
    ufont_reset_for_tests();
    font_reset_for_tests();
    graphic_reset_for_tests();
    repaint_reset_surface_fill();
    screen_flips = saved_flips;
    fileio_tidyup();
    vfs_set_current_folder(saved_folder.c_str());
    // Runs before the removal, the last moment at which the test's files can still be looked at or
    // copied.
    if (keep_temp)
        keep_temp(temp);
    std::filesystem::remove_all(temp);
    free_symbols();
    stop_reset_for_tests();
}

// Sends the manager the six steps of one frame in table order. The static table outlives a test
// but the symbols do not, so it holds names and each call looks them up again.
void GuiBench::frame() const
{
    static const char* const steps[] = {"lock", "update", "GUI_construction", "draw", "GUI_tidy", "unlock"};
    for (const char* const step : steps)
        send_message0(manager, getsym(step));
}

void GuiBench::set_ticks(uint32_t ticks) { game_ticks = ticks; }

// Unlike set_ticks, this also records the step: from 100, a step of 20 leaves game_ticks at 120
// and tick_step at 20.
void GuiBench::advance_ticks(uint32_t step)
{
    tick_step = step;
    game_ticks += step;
}

// The newline after the records is added here, so the caller's last record needs none.
std::string GuiBench::script(const std::string& records) { return "QXTPC 5\n" + records + "\nPaths\n"; }

void GuiBench::write_file(const std::string& name, const std::string& bytes) const
{
    // Binary mode keeps newlines as given, and the temporary stream closes at the end of the
    // statement, so load can read the complete file straight away.
    std::ofstream(temp / name, std::ios::binary) << bytes;
}

// Returns the ids in list order, or an empty vector if the list stays empty. The objects are
// attached only after the whole file is loaded and the previous load context is back.
std::vector<int32_t> GuiBench::load(const std::string& records, const std::string& file)
{
    write_file(file, script(records));
    ListNode* const list = list_create();
    const gui_load_context previous = gui_begin_load(manager, file.c_str());
    load_worldfile_keeping(current_path, file.c_str(), list, gui_keep_loaded_object);
    gui_end_load(previous);
    std::vector<int32_t> ids;
    // The item pointer carries an object id, not an address, so it must not be dereferenced.
    for (ListNode* node = list->next; node != list; node = node->next)
        ids.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)));
    list_destroy(list);
    for (const int32_t id : ids)
        send_message1(manager, gui_sel.dbattach, id);
    return ids;
}

int32_t GuiBench::named(const char* name) { return gui_named_object(name); }

// Links both ways: the symbol's value gives the object, and the object's name gives the symbol.
// Reusing a name points the symbol at the newer probe.
int32_t GuiBench::make_probe(const char* name, bool attach)
{
    const int32_t id = new_object(probe_class);
    Symbol* const symbol = getsym(name);
    symbol->value = cell_object(id);
    base_of(id)->name = symbol;
    if (attach)
        send_message1(manager, gui_sel.dbattach, id);
    return id;
}

void GuiScreenTest::SetUp()
{
    ScreenTest::SetUp();
    bench_set_up();
    ASSERT_TRUE(open_screen(64, 48));
}

// Surfaces go first, while the bench and screen they were created under are still up; the rest
// undoes SetUp in reverse.
void GuiScreenTest::TearDown()
{
    for (sSurface* const surface : surfaces)
        free_surface(surface);
    surfaces.clear();
    bench_tear_down();
    ScreenTest::TearDown();
}

// The fixture keeps the surface and frees it in TearDown, so a test must not free it. Returns null
// if creation fails.
sSurface* GuiScreenTest::memory_surface(int32_t width, int32_t height)
{
    sSurface* const surface = create_surface(0, width, height, 0, 0, 256, nullptr, nullptr);
    if (surface) {
        surfaces.push_back(surface);
        LockDescriptor lock;
        lock.flags = LOCK_WHOLE_SURFACE | LOCK_WRITE;
        if (lock_surface(surface, &lock)) {
            // The pitch is in bytes and may exceed the row's pixels, so it is applied before the
            // cast: with a pitch of 24, row 2 starts at byte 48.
            for (int32_t y = 0; y < lock.height; ++y)
                for (int32_t x = 0; x < lock.width; ++x)
                    reinterpret_cast<uint16_t*>(lock.base + static_cast<intptr_t>(y) * lock.pitch)[x] = 0;
            unlock_surface(&lock);
        }
    }
    return surface;
}

// Rows are packed without padding, so pixel (x, y) is at y * width + x: in a 64-wide surface, (3,
// 2) is element 131. A null surface or failed lock gives an empty vector.
std::vector<uint16_t> GuiScreenTest::pixels_of(sSurface* surface)
{
    std::vector<uint16_t> out;
    LockDescriptor lock;
    lock.flags = LOCK_WHOLE_SURFACE | LOCK_READ;
    if (!surface || !lock_surface(surface, &lock))
        return out;
    for (int32_t y = 0; y < lock.height; ++y) {
        const auto* const row = reinterpret_cast<const uint16_t*>(lock.base + static_cast<intptr_t>(y) * lock.pitch);
        out.insert(out.end(), row, row + lock.width);
    }
    unlock_surface(&lock);
    return out;
}
