// Sim_config: ties a renderer list, a display-mode list and a window button of a graphics-options
// screen to two screen configurations it owns, the one of the GUI screens and the one of the flight;
// it applies them, switches between them and writes and reads them as text.
#include "gui/widgets/simconfig.h"

#include <cstdio>
#include <cstring>

#include "engine/app/screenconfig.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/files/stream.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "graphics/core/gfx.h"
#include "gui/core/guievent.h"
#include "gui/core/guisel.h"
#include "gui/region/region.h"

// Turns the choices made in three widgets into two screen configurations and puts one of them on
// the screen. sim_config_add_config attaches the widgets, and sim_config_update polls the renderer
// list, refreshing the other two when its row changes. sim_config_store_settings reads the rows
// back, rebuilds the flight's configuration, adapts the GUI's and applies the latter. Rows are
// tied to renderers and modes by index alone, so the widgets must keep the order in which they
// were filled. sim_config_declare_class has to run before the handlers, since it looks up the
// selectors they send.
class_record* sim_config_class = nullptr;

namespace {
// Capability bits of a renderer as the configuration reads them.
constexpr uint32_t CAN_FLAG_4 = 0x2;    // adds flag 4
// Without this bit the renderer's own feature mask is replaced by SOFTWARE_FEATURE_MASK.
constexpr uint32_t HAS_HARDWARE = 0x4;  // adds flags 8 and 0x80, and keeps the renderer's features
constexpr uint32_t CAN_RUN_IN_WINDOW = 0x40;
constexpr uint32_t HAS_FLAG_0X10 = 0x80;  // adds flag 0x10
// Flags of the flight's configuration built from a renderer.
constexpr uint32_t SIM_BASE_FLAGS = 0x3;
constexpr uint32_t SIM_FLAG_4 = 0x4;
constexpr uint32_t SIM_HARDWARE_FLAGS = 0x8 | 0x80;
constexpr uint32_t SIM_FLAG_0X10 = 0x10;
// The feature mask of a renderer without hardware.
constexpr uint32_t SOFTWARE_FEATURE_MASK = 1136;
// The mode bits that the two mode words keep.
constexpr uint32_t MODE_WORD_A_BIT = 2;
constexpr uint32_t MODE_WORD_B_BIT = 8;
// The width of the written comment lines.
constexpr size_t COMMENT_WIDTH = 80;
constexpr size_t MODE_TEXT_SIZE = 64;
// The number of plain words in a configuration; in the text the bytes of driver_name follow them.
constexpr size_t CONFIG_WORDS = 8;
constexpr uint32_t BYTE_LIMIT = 255;

// Selectors sent to the attached widgets, looked up once in sim_config_declare_class.
struct SimConfigModuleState {
    Symbol* add_item = nullptr;
    Symbol* flush = nullptr;
    Symbol* get_pos = nullptr;
    Symbol* set_pos = nullptr;
    Symbol* on = nullptr;
    Symbol* off = nullptr;
    Symbol* is_on = nullptr;
};
SimConfigModuleState sim_configs;

// As with the handlers' parameters, the arity includes the object: GUI_add_config has 3, the id,
// the kind and the widget.
struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding sim_config_bindings[] = {
    {"create", 1, sim_config_create},
    {"destroy", 1, sim_config_destroy},
    {"GUI_manager", 2, sim_config_manager},
    {"GUI_add_config", 3, sim_config_add_config},
    {"update", 1, sim_config_update},
    {"GUI_store_settings", 1, sim_config_store_settings},
    {"GUI_switch_to_sim", 2, sim_config_switch_to_sim},
    {"save_configs", 2, sim_config_save_configs},
    {"load_configs", 2, sim_config_load_configs},
};

// The words of a configuration in their written order.
void config_words(ScreenConfig* c, uint32_t* (&words)[CONFIG_WORDS])
{
    // write_config and read_config both go through this table, so they agree on the order.
    // Changing it changes the meaning of text already saved.
    uint32_t* const all[CONFIG_WORDS] = {&c->screen_type, &c->width,        &c->height,      &c->bits_per_pixel,
                                         &c->flags,       &c->feature_mask, &c->mode_word_a, &c->mode_word_b};
    std::memcpy(words, all, sizeof all);
}

ScreenConfig* new_config()
{
    // Zeroed first because screen_configs_equal compares every byte, including those that a later
    // fill might leave alone.
    auto* const config = static_cast<ScreenConfig*>(block_alloc_zeroed(sizeof(ScreenConfig)));
    if (!config)
        stop("%s - can't block_alloc struct at line %d", "sim_config", __LINE__);
    // A new configuration starts as a description of the current screen, so it can be applied
    // before any setting is stored.
    gfx_get_screen_config(config);
    return config;
}

// Counts from 0 in the order in which fill_renderer_list adds its rows. A negative index, one past
// the end or a missing list gives null.
RendererInfo* renderer_at(int32_t index)
{
    if (index < 0 || !renderer_list)
        return nullptr;
    int32_t at = 0;
    for (void* item = list_first(renderer_list); item; item = list_next(item, renderer_list), ++at)
        if (at == index)
            return static_cast<RendererInfo*>(item);
    return nullptr;
}

int32_t index_of_renderer(const RendererInfo* renderer)
{
    int32_t at = 0;
    if (renderer_list)
        for (void* item = list_first(renderer_list); item; item = list_next(item, renderer_list), ++at)
            if (item == renderer)
                return at;
    // An unknown renderer selects the first row, so this 0 does not prove that it was found.
    return 0;
}

// Counts the modes in the order of fill_mode_list, which leaves none out, so a row number can be
// used directly as the index.
const ScreenMode* mode_at(const RendererInfo* renderer, int32_t index)
{
    if (index < 0 || !renderer->modes)
        return nullptr;
    int32_t at = 0;
    for (void* item = list_first(renderer->modes); item; item = list_next(item, renderer->modes), ++at)
        if (at == index)
            return static_cast<const ScreenMode*>(item);
    return nullptr;
}

bool same_mode(const ScreenMode* mode, const ScreenConfig* config)
{
    return mode->width == config->width && mode->height == config->height &&
           mode->bits_per_pixel == config->bits_per_pixel;
}

// The index of the renderer's last mode that matches the configuration's size and depth, or -1.
int32_t last_matching_mode(const RendererInfo* renderer, const ScreenConfig* config)
{
    int32_t found = -1;
    int32_t at = 0;
    if (renderer->modes)
        for (void* item = list_first(renderer->modes); item; item = list_next(item, renderer->modes), ++at)
            if (same_mode(static_cast<const ScreenMode*>(item), config))
                found = at;
    return found;
}

void fill_renderer_list(int32_t list)
{
    // Emptied first, so filling the list again does not double its rows.
    send_message0(list, sim_configs.flush);
    if (renderer_list)
        for (void* item = list_first(renderer_list); item; item = list_next(item, renderer_list))
            send_message1(list, sim_configs.add_item,
                          reinterpret_cast<intptr_t>(static_cast<RendererInfo*>(item)->name));
    send_message1(list, sim_configs.set_pos, index_of_renderer(gfx_screen.renderer));
}

void fill_mode_list(int32_t list, const RendererInfo* renderer, const ScreenConfig* sim)
{
    send_message0(list, sim_configs.flush);
    if (renderer->modes)
        for (void* item = list_first(renderer->modes); item; item = list_next(item, renderer->modes)) {
            const auto* const mode = static_cast<const ScreenMode*>(item);
            char text[MODE_TEXT_SIZE];
            // A mode of 640 by 480 with 16 bits becomes " 640 x  480   16 bits"; the fixed widths
            // give each number the same room.
            std::snprintf(text, sizeof text, "%4d x %4d   %2d bits", static_cast<int>(mode->width),
                          static_cast<int>(mode->height), static_cast<int>(mode->bits_per_pixel));
            send_message1(list, sim_configs.add_item, reinterpret_cast<intptr_t>(text));
        }
    // Preselects the mode that the flight's configuration uses, or the first row when this
    // renderer does not offer it.
    const int32_t match = last_matching_mode(renderer, sim);
    send_message1(list, sim_configs.set_pos, match < 0 ? 0 : match);
}

void show_window_choice(int32_t button, const RendererInfo* renderer, const ScreenConfig* gui)
{
    // The button shows the GUI configuration's present state. A renderer that cannot run in a
    // window gets the button switched off and grayed, so the choice cannot suggest otherwise.
    if (renderer->caps & CAN_RUN_IN_WINDOW) {
        send_message0(button, (gui->flags & SCREEN_FULL_SCREEN) ? sim_configs.off : sim_configs.on);
        send_message1(button, gui_sel.GUI_grayed, 0);
    } else {
        send_message0(button, sim_configs.off);
        send_message1(button, gui_sel.GUI_grayed, 1);
    }
}

// The flight's configuration for the renderer (its size and depth are set apart).
void build_sim_config(ScreenConfig* sim, const RendererInfo* renderer)
{
    sim->screen_type = renderer->type;
    // Starts afresh, so nothing of the previous renderer's flags remains. The parts added below
    // share no bits, so adding works like or-ing: with capabilities 0x6 the sum is 0x3 + 0x4 +
    // 0x88 = 0x8F.
    sim->flags = SIM_BASE_FLAGS;
    sim->feature_mask = renderer->features;
    if (renderer->caps & CAN_FLAG_4)
        sim->flags += SIM_FLAG_4;
    if (renderer->caps & HAS_HARDWARE)
        sim->flags += SIM_HARDWARE_FLAGS;
    else
        sim->feature_mask = SOFTWARE_FEATURE_MASK;
    if (renderer->caps & HAS_FLAG_0X10)
        sim->flags += SIM_FLAG_0X10;
    // Each word holds its bit's value or 0, not 1 or 0: a mode mask of 10 gives 2 and 8, a mask of
    // 8 gives 0 and 8.
    sim->mode_word_a = (renderer->mode_mask & MODE_WORD_A_BIT) ? MODE_WORD_A_BIT : 0;
    sim->mode_word_b = (renderer->mode_mask & MODE_WORD_B_BIT) ? MODE_WORD_B_BIT : 0;
    // Copies the whole array and not just up to a terminator, so bytes of an earlier name cannot
    // remain and upset the comparison in screen_configs_equal.
    std::memcpy(sim->driver_name, renderer->driver_name, sizeof sim->driver_name);
}

// Puts the screen into the configuration when it is not already in it; the manager repaints.
void apply_config(int32_t id, ScreenConfig* config)
{
    ScreenConfig current{};
    gfx_get_screen_config(&current);
    // An equal configuration causes neither a mode change nor a repaint.
    if (screen_configs_equal(config, &current))
        return;
    if (!gfx_change_screen(config))
        STOP_HERE();
    if (const gui_base_instance* const g = gui_base_of(id))
        send_message0(g->manager, gui_sel.GUI_redraw);
}

int write_config(fileio_file* stream, ScreenConfig* config)
{
    uint32_t* words[CONFIG_WORDS];
    config_words(config, words);
    // Becomes 0 with the first failed write and stays 0, though the remaining numbers are still
    // attempted.
    int ok = 1;
    for (const uint32_t* const word : words)
        ok &= sfwrite_uint(stream, *word);
    for (const char byte : config->driver_name)
        ok &= sfwrite_uint(stream, static_cast<uint8_t>(byte));
    return ok;
}

// Reads 72 numbers into the configuration; 0, leaving it unfinished, when a number is missing or a
// byte of renderer data is out of range.
int read_config(fileio_file* stream, ScreenConfig* config)
{
    uint32_t* words[CONFIG_WORDS];
    // The pointers lead into the configuration, so each number read lands there at once;
    // sim_config_read_configs therefore passes copies.
    config_words(config, words);
    for (uint32_t* const word : words)
        if (!sfread_uint(stream, word))
            return 0;
    for (char& byte : config->driver_name) {
        uint32_t value = 0;
        if (!sfread_uint(stream, &value) || value > BYTE_LIMIT)
            return 0;
        byte = static_cast<char>(value);
    }
    return 1;
}
}  // namespace

class_record* sim_config_declare_class()
{
    // Fills gui_sel, which the handlers below use for their messages.
    gui_selectors_lookup();
    sim_configs.add_item = getsym("GUI_add_item");
    sim_configs.flush = getsym("GUI_flush");
    sim_configs.get_pos = getsym("GUI_get_pos");
    sim_configs.set_pos = getsym("GUI_set_pos");
    sim_configs.on = getsym("GUI_on");
    sim_configs.off = getsym("GUI_off");
    sim_configs.is_on = getsym("GUI_is_on");
    gui_register_pointer_selector("load_configs");
    sim_config_class = new_class(sizeof(class_record), "Sim_config", sizeof(sim_config_instance), gui_base_class);
    if (!sim_config_class)
        STOP_HERE();
    for (const Binding& binding : sim_config_bindings)
        declare_method(sim_config_class, binding.selector, binding.arity, binding.handler);
    return sim_config_class;
}

// Handlers fetch the record again after sending messages, because the object may be gone by the
// time a message returns.
sim_config_instance* sim_config_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, sim_config_class))
        return nullptr;
    return static_cast<sim_config_instance*>(handle->instance);
}

int32_t screen_configs_equal(const ScreenConfig* a, const ScreenConfig* b)
{
    // A comparison of raw bytes: two configurations whose driver names differ merely after the
    // terminator count as different.
    return std::memcmp(a, b, sizeof(ScreenConfig)) == 0 ? 1 : 0;
}

int32_t sim_config_create(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(gui_base_class, id);
    sim_config_instance* const s = sim_config_of(id);
    if (!s)
        return 0;
    // An existing configuration is kept, so a repeated create neither leaks it nor loses its
    // settings.
    if (!s->sim)
        s->sim = new_config();
    if (!s->gui)
        s->gui = new_config();
    return id;
}

int32_t sim_config_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (sim_config_instance* const s = sim_config_of(id)) {
        block_free(s->sim, sizeof(ScreenConfig));
        block_free(s->gui, sizeof(ScreenConfig));
        // Cleared before the inherited destroy runs, so the record no longer points to freed
        // memory.
        s->sim = s->gui = nullptr;
    }
    return call_inherited0(gui_base_class, id);
}

int32_t sim_config_manager(int32_t id, intptr_t manager, intptr_t, intptr_t)
{
    call_inherited1(gui_base_class, id, manager);
    if (!sim_config_of(id))
        return 0;
    send_message1(static_cast<int32_t>(manager), gui_sel.activate, id);
    return id;
}

int32_t sim_config_add_config(int32_t id, intptr_t kind, intptr_t object, intptr_t)
{
    sim_config_instance* const s = sim_config_of(id);
    if (!s || object == 0)
        return 0;
    const gui_ref widget = gui_ref_of(static_cast<int32_t>(object));
    switch (kind) {
    case SIM_CONFIG_RENDERER_LIST:
        s->renderer_list = widget;
        // No row has this number, so the next update treats the current row as new and fills the
        // mode list and sets the window button.
        s->last_renderer = -1;
        fill_renderer_list(gui_ref_id(widget));
        break;
    // Just the reference is stored; the list is filled by the next update that finds the
    // renderer's row changed. The same holds for the window button.
    case SIM_CONFIG_MODE_LIST: s->mode_list = widget; break;
    case SIM_CONFIG_WINDOW_BUTTON: s->window_button = widget; break;
    default: break;
    }
    return id;
}

int32_t sim_config_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(gui_base_class, id);
    sim_config_instance* s = sim_config_of(id);
    const int32_t renderers = s ? gui_ref_id(s->renderer_list) : 0;
    if (!renderers)
        return s ? id : 0;
    const int32_t position = send_message0(renderers, sim_configs.get_pos);
    // Most of the work is skipped while the row stays the same; refilling the mode list each time
    // would throw away the user's choice in it.
    if (!(s = sim_config_of(id)) || position == s->last_renderer)
        return s ? id : 0;
    // Noted before the lookup, so a row without a renderer is not looked up again at each update.
    s->last_renderer = position;
    const RendererInfo* const renderer = renderer_at(position);
    if (!renderer)
        return id;
    if (const int32_t modes = gui_ref_id(s->mode_list))
        fill_mode_list(modes, renderer, s->sim);
    // Filling the list has sent messages, so the record is fetched again before the button is set.
    if (!(s = sim_config_of(id)))
        return 0;
    if (const int32_t button = gui_ref_id(s->window_button))
        show_window_choice(button, renderer, s->gui);
    return id;
}

int32_t sim_config_store_settings(int32_t id, intptr_t, intptr_t, intptr_t)
{
    sim_config_instance* s = sim_config_of(id);
    const int32_t renderers = s ? gui_ref_id(s->renderer_list) : 0;
    if (!renderers)
        return s ? id : 0;
    // Both rows are read before any configuration is touched.
    const int32_t position = send_message0(renderers, sim_configs.get_pos);
    const int32_t mode_index = send_message0(gui_ref_id(s->mode_list), sim_configs.get_pos);
    if (!(s = sim_config_of(id)))
        return 0;
    // Marks this row as handled, so the next update does not refill the mode list and replace the
    // chosen mode.
    s->last_renderer = position;
    const RendererInfo* const renderer = renderer_at(position);
    if (!renderer)
        return id;
    build_sim_config(s->sim, renderer);
    // build_sim_config leaves size and depth alone, so without a mode list or a valid row the
    // previous ones stay.
    if (gui_ref_id(s->mode_list))
        if (const ScreenMode* const mode = mode_at(renderer, mode_index)) {
            s->sim->width = mode->width;
            s->sim->height = mode->height;
            s->sim->bits_per_pixel = mode->bits_per_pixel;
        }
    const int32_t button = gui_ref_id(s->window_button);
    // Needs all three: an attached button, a renderer able to run in a window, and the button
    // switched on.
    const bool windowed =
        button && (renderer->caps & CAN_RUN_IN_WINDOW) && send_message0(button, sim_configs.is_on) != 0;
    if (!(s = sim_config_of(id)))
        return 0;
    if (windowed)
        s->sim->flags &= ~SCREEN_FULL_SCREEN;
    // If the new renderer offers the GUI's size and depth, the GUI takes over everything else from
    // the flight: with the flight at 1024 by 768 and the GUI at 640 by 480, the GUI gets the new
    // renderer but stays at 640 by 480. Otherwise it keeps its own renderer, and just the
    // full-screen flag follows the button.
    if (last_matching_mode(renderer, s->gui) >= 0) {
        const uint32_t width = s->gui->width;
        const uint32_t height = s->gui->height;
        const uint32_t bits = s->gui->bits_per_pixel;
        *s->gui = *s->sim;
        s->gui->width = width;
        s->gui->height = height;
        s->gui->bits_per_pixel = bits;
    } else if (windowed) {
        s->gui->flags &= ~SCREEN_FULL_SCREEN;
    } else {
        s->gui->flags |= SCREEN_FULL_SCREEN;
    }
    // Only the GUI's configuration is applied here; the flight's waits for GUI_switch_to_sim.
    apply_config(id, s->gui);
    return id;
}

int32_t sim_config_switch_to_sim(int32_t id, intptr_t flag, intptr_t, intptr_t)
{
    sim_config_instance* const s = sim_config_of(id);
    if (!s)
        return 0;
    // A flag other than 0 selects the flight's configuration, 0 that of the GUI screens.
    apply_config(id, flag ? s->sim : s->gui);
    return id;
}

int32_t sim_config_save_configs(int32_t id, intptr_t stream_word, intptr_t, intptr_t)
{
    auto* const stream = reinterpret_cast<fileio_file*>(stream_word);
    sim_config_instance* const s = sim_config_of(id);
    if (!s || !stream)
        return 0;
    sfwrite_comment(stream, "GUI graphics config", COMMENT_WIDTH);
    sfwrite_comment(stream, "Version", COMMENT_WIDTH);
    // The order of version, GUI and flight has to match sim_config_read_configs, which tells the
    // numbers apart by their place alone.
    sfwrite_uint(stream, SIM_CONFIG_VERSION);
    sfwrite_newline(stream);
    write_config(stream, s->gui);
    sfwrite_newline(stream);
    sfwrite_comment(stream, "Sim graphics config", COMMENT_WIDTH);
    write_config(stream, s->sim);
    sfwrite_newline(stream);
    return 1;
}

int32_t sim_config_read_configs(fileio_file* stream, ScreenConfig* gui, ScreenConfig* sim)
{
    if (!stream)
        return 0;
    uint32_t version = 0;
    // Checked before anything else, so numbers laid out for a different version are not taken for
    // a configuration.
    if (!sfread_uint(stream, &version) || version != SIM_CONFIG_VERSION)
        return 0;
    // Both are read into copies and stored together at the end. If the text breaks off within the
    // flight's part, the GUI's part, though already read, is dropped too. The two pointers must
    // not be null.
    ScreenConfig read_gui = *gui;
    ScreenConfig read_sim = *sim;
    if (!read_config(stream, &read_gui) || !read_config(stream, &read_sim))
        return 0;
    *gui = read_gui;
    *sim = read_sim;
    return 1;
}

// A stream that ends early or holds a bad number loads nothing and answers 0: the configurations and
// the screen stay as they were.
int32_t sim_config_load_configs(int32_t id, intptr_t stream_word, intptr_t, intptr_t)
{
    auto* const stream = reinterpret_cast<fileio_file*>(stream_word);
    sim_config_instance* const s = sim_config_of(id);
    if (!s || !stream || !sim_config_read_configs(stream, s->gui, s->sim))
        return 0;
    ScreenConfig kept{};
    // Taken before the change, since afterwards the screen no longer tells what it was.
    gfx_get_screen_config(&kept);
    if (!gfx_change_screen(s->gui))
        STOP_HERE();
    // The graphics fell back to another configuration: the old screen comes back, and both
    // configurations describe it.
    if (!config_took) {
        if (!gfx_change_screen(&kept))
            STOP_HERE();
        // The loaded values are given up here, yet the answer is still 1, because the text itself
        // was read in full.
        gfx_get_screen_config(s->gui);
        gfx_get_screen_config(s->sim);
    }
    return 1;
}
