// Graphics configuration: the GUI, space and moon screen configurations, "mdrivers.dat", "gfxcfg.dat",
// the screen switch between them and the graphics tab of the options screen.
#include "game/shell/gfxconfig.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/files/filenote.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "game/shell/cfgfolder.h"
#include "game/shell/gameopts.h"
#include "game/shell/guiport.h"
#include "game/shell/optionstabs.h"
#include "game/texts/guitext.h"
#include "game/utils/gamecheck.h"
#include "game/utils/keptaside.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/surffile.h"
#include "platform/core/vfs.h"
#include "platform/directx/ddraw.h"
#include "platform/win32/window.h"

namespace {
// A configuration of zeros: what the three are until they are built.
constexpr ScreenConfig zero_config() { return ScreenConfig{0, 0, 0, 0, 0, 0, 0, 0, {}}; }
}  // namespace

ScreenConfig game_screen_configs[SCREEN_CONFIG_COUNT] = {zero_config(), zero_config(), zero_config()};
uint32_t space_detail = 0;
uint32_t moon_detail = 0;
uint32_t cpu_speed = 0;
const RendererInfo* selected_renderer = nullptr;
int32_t gfxcfg_visited = 0;

namespace {
constexpr const char* mdrivers_file = "mdrivers.dat";
constexpr const char* mdrivers_first_word = "CPU_ID";
constexpr const char* mdrivers_speed_word = "PROC_SPEED";
constexpr size_t mdrivers_word_size = 32;
constexpr size_t mdrivers_text_size = 256;
constexpr const char* gfxcfg_file = "gfxcfg.dat";
constexpr int gfxcfg_numbers = 11;
// Where the sizes (width, height, bits) and the detail levels stand among the file's eleven numbers.
constexpr int gfxcfg_size_positions[] = {0, 3, 7};
constexpr int gfxcfg_detail_positions[] = {6, 10};
constexpr const char* no_renderer_message =
    "Unable to parse required graphics driver - please try again with another driver";

// The defaults of every configuration.
constexpr uint32_t default_width = 640;
constexpr uint32_t default_height = 480;
constexpr uint32_t default_bits = 16;
constexpr uint32_t flags_full_screen = 3;
constexpr uint32_t flags_windowed = 1;
constexpr uint32_t flag_renderer_3 = 0x2000;
constexpr int32_t renderer_id_flagged = 3;

// Renderer entries are chosen by their capability bits 0x86 (the selection flags).
constexpr uint32_t selection_mask = 0x86;
constexpr uint32_t selection_04 = 0x04;
constexpr uint32_t selection_06 = 0x06;
constexpr uint32_t selection_80 = 0x80;
constexpr const char* mmx_prefix = "MMX";

// The base feature masks and the feature bits that the detail levels take away.
constexpr uint32_t features_with_04 = 0x6CFF;
constexpr uint32_t features_without_04 = 0x6CF7;
constexpr uint32_t feature_04 = 0x04;
constexpr uint32_t feature_08 = 0x08;
constexpr uint32_t features_01_02 = 0x03;
constexpr uint32_t feature_4000 = 0x4000;

// The detail levels at which features and qualities come in.
constexpr uint32_t level_filtered = 3;  // smooth filtering; bits 0x01 and 0x02 from here on
constexpr uint32_t level_above_08 = 3;  // bit 0x08 only above it

// Quality flags (the renderer's mode-word bits) and the detail words made from them.
constexpr uint32_t quality_20 = 0x20;
constexpr uint32_t quality_10 = 0x10;
constexpr uint32_t quality_08 = 0x08;
constexpr uint32_t quality_04 = 0x04;
constexpr uint32_t quality_02 = 0x02;
constexpr uint32_t no_quality = 1;  // either word when the renderer offers nothing better
constexpr uint32_t plain_word_a = 1;
constexpr uint32_t plain_word_b = 4;

// The GUI texts that name the renderers, one per renderer_id from 0.
constexpr int renderer_text_first = 46;
constexpr int32_t renderer_id_count = 7;

// Names of the graphics tab's objects.
constexpr const char* kind_buttons[SCREEN_CONFIG_COUNT] = {"guicfg_tab", "spaccfg_tab", "mooncfg_tab"};
constexpr const char* res_640 = "res640x480";
constexpr const char* res_800 = "res800x600";
constexpr const char* detail_scroller = "detail_scroller";
constexpr const char* detail_controls[] = {detail_scroller, "detail_butleft", "detail_butright"};
// The word "DETAIL" before the slider, where a screen has it: shown and hidden with the slider.
constexpr const char* detail_title = "detail_title";
constexpr const char* driver_label = "driver_label";
constexpr const char* done_prompt = "gfxcfg_done";

// The two resolution buttons and their sizes.
struct ResolutionButton {
    const char* name;
    uint32_t width, height;
};
constexpr ResolutionButton resolution_buttons[] = {{res_640, 640, 480}, {res_800, 800, 600}};

// The tab's codes.
enum GfxcfgCode : int32_t {
    CODE_EDIT_GUI = 0,
    CODE_EDIT_MOON = 2,
    CODE_SIZE_FIRST = 4,
    CODE_SIZE_LAST = 9,
    CODE_DETAIL = 14,
    CODE_APPLY = 15,
    CODE_ANSWER_A = 16,
    CODE_DEFAULTS = 17,
    CODE_ANSWER_B = 18,
};
struct ScreenSize {
    uint32_t width, height;
};
constexpr ScreenSize code_sizes[CODE_SIZE_LAST - CODE_SIZE_FIRST + 1] = {
    {320, 200}, {320, 240}, {400, 300}, {512, 384}, {640, 480}, {800, 600},
};

struct GfxcfgState {
    ScreenConfig edit[SCREEN_CONFIG_COUNT] = {zero_config(), zero_config(), zero_config()};
    uint32_t edit_detail[SCREEN_CONFIG_COUNT] = {};  // the GUI one is unused
    int32_t edited = SCREEN_CONFIG_GUI;
    int32_t refresh_depth = 0;
};
GfxcfgState tab;

bool valid_kind(int32_t kind) { return kind >= SCREEN_CONFIG_GUI && kind <= SCREEN_CONFIG_MOON; }

bool starts_with_blind(const char* text, const char* prefix)
{
    for (; *prefix; ++prefix, ++text)
        if (!*text ||
            std::toupper(static_cast<unsigned char>(*text)) != std::toupper(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

bool renderer_fits(const RendererInfo* renderer, int32_t id)
{
    const uint32_t selection = renderer->caps & selection_mask;
    switch (id) {
    case 0: return selection == selection_04;
    case 1: return selection == selection_06;
    case 2: return selection == 0 && starts_with_blind(renderer->name ? renderer->name : "", mmx_prefix);
    case 3: return selection == selection_80;
    case 4:
    case 5:
    case 6: return true;
    default: return false;
    }
}

// The renderer list's entry of a configuration's type and identity, or none.
const RendererInfo* renderer_of(const ScreenConfig& config)
{
    if (!renderer_list)
        return nullptr;
    for (void* item = list_first(renderer_list); item; item = list_next(item, renderer_list)) {
        const auto* const renderer = static_cast<const RendererInfo*>(item);
        if (renderer->type == config.screen_type &&
            std::memcmp(renderer->driver_name, config.driver_name, sizeof config.driver_name) == 0)
            return renderer;
    }
    return nullptr;
}

bool renderer_has_mode(const RendererInfo* renderer, uint32_t width, uint32_t height, uint32_t bits)
{
    if (!renderer || !renderer->modes)
        return false;
    for (void* item = list_first(renderer->modes); item; item = list_next(item, renderer->modes)) {
        const auto* const mode = static_cast<const ScreenMode*>(item);
        if (mode->width == width && mode->height == height && mode->bits_per_pixel == bits)
            return true;
    }
    return false;
}

uint32_t base_flags() { return gui_windowed ? flags_windowed : flags_full_screen; }

void set_renderer(ScreenConfig* config, const RendererInfo* renderer)
{
    config->screen_type = renderer->type;
    std::memcpy(config->driver_name, renderer->driver_name, sizeof config->driver_name);
}

void set_size(ScreenConfig* config, uint32_t width, uint32_t height, uint32_t bits)
{
    config->width = width;
    config->height = height;
    config->bits_per_pixel = bits;
}

// The second detail word: smooth filtering when the renderer offers it and the level is 3 or more.
uint32_t detail_word_a(uint32_t quality, uint32_t level)
{
    return (quality & quality_02) && level >= level_filtered ? quality_02 : no_quality;
}

// The third detail word: the best quality the renderer offers that the level allows.
uint32_t detail_word_b(uint32_t quality, uint32_t level)
{
    if ((quality & quality_20) && level == DETAIL_LEVEL_MAX)
        return quality_20;
    if ((quality & quality_10) && level > level_above_08)
        return quality_10;
    if ((quality & quality_08) && level >= level_filtered)
        return quality_08;
    if ((quality & quality_04) && level > 1)
        return quality_04;
    if ((quality & quality_02) && level > 0)
        return quality_02;
    return no_quality;
}

bool renderer_id_sets_quality() { return renderer_id == 0 || renderer_id == 1 || renderer_id == 4; }

// Stops on "mdrivers.dat", saying what is wrong with it.
void close_and_fail(fileio_file* file, int line, const char* why)
{
    sfclose(file);
    file_reading_fault("%s", why);
    game_check_failed(__FILE__, line);
}

// The eleven numbers of "gfxcfg.dat" in file order, as fields of the live configurations.
void gfxcfg_fields(uint32_t* fields[gfxcfg_numbers])
{
    ScreenConfig& gui = game_screen_configs[SCREEN_CONFIG_GUI];
    ScreenConfig& space = game_screen_configs[SCREEN_CONFIG_SPACE];
    ScreenConfig& moon = game_screen_configs[SCREEN_CONFIG_MOON];
    uint32_t* const order[gfxcfg_numbers] = {
        &gui.width,    &gui.height, &gui.bits_per_pixel, &space.width,         &space.height, &space.bits_per_pixel,
        &space_detail, &moon.width, &moon.height,        &moon.bits_per_pixel, &moon_detail,
    };
    std::copy(order, order + gfxcfg_numbers, fields);
}

// Every size of the file is one of the renderer's modes and both detail levels are at most 6.
bool gfxcfg_values_fit(const uint32_t* values)
{
    for (const int at : gfxcfg_size_positions)
        if (!renderer_has_mode(selected_renderer, values[at], values[at + 1], values[at + 2]))
            return false;
    for (const int at : gfxcfg_detail_positions)
        if (values[at] > DETAIL_LEVEL_MAX)
            return false;
    return true;
}

// Moves a "gfxcfg.dat" that could not be used out of the way under another name, so that the defaults
// written next do not overwrite it, says so on the error output and has it told on screen.
void keep_gfxcfg_aside(const std::string& file_name, const char* why)
{
    const std::string aside = kept_aside_free_path(file_name);
    const std::string kept_as = std::string(gfxcfg_file) + aside.substr(file_name.size());
    const bool unreadable = vfs_unreadable_exists(file_name.c_str()) != 0;
    if (!file_name.empty() && vfs_replace_file(file_name.c_str(), aside.c_str())) {
        file_note(gfxcfg_file, "%s: kept as %s; the screen settings are the defaults", why, kept_as.c_str());
        kept_aside_note(KEPT_GRAPHICS_CONFIG, kept_as.c_str(), unreadable);
    } else {
        file_note(gfxcfg_file, "%s: the screen settings are the defaults", why);
    }
}

bool write_gfxcfg(fileio_file* file, const void*)
{
    uint32_t* fields[gfxcfg_numbers];
    gfxcfg_fields(fields);
    bool ok = sfwrite_uint(file, static_cast<uint32_t>(renderer_id)) && sfwrite_newline(file);
    for (const uint32_t* const field : fields)
        ok = sfwrite_uint(file, *field) && ok;
    return sfwrite_newline(file) && ok;
}

void desktop_mode(int* bits, int* width, int* height)
{
    *bits = ddraw_desktop_bits();
    *width = GetSystemMetrics(SM_CXSCREEN);
    *height = GetSystemMetrics(SM_CYSCREEN);
}

// A window fits the desktop when it is smaller in both directions, which leaves room for its frame
// (the rule by which the graphics tab offers the sizes of a windowed configuration).
bool window_fits(uint32_t width, uint32_t height, int desktop_width, int desktop_height)
{
    return static_cast<int64_t>(width) < desktop_width && static_cast<int64_t>(height) < desktop_height;
}

// A windowed flight larger than the desktop would open partly off the screen (a 1024 x 768 flight on
// an 800 x 600 desktop loses a third of its HUD): it flies at the largest of the renderer's sizes that
// the desktop holds instead, which is told on the error output. The chosen size stays as it is.
void fit_window_to_desktop(ScreenConfig* config)
{
    if (config->flags & SCREEN_FULL_SCREEN)
        return;
    int bits = 0, width = 0, height = 0;
    desktop_mode(&bits, &width, &height);
    if (width <= 0 || height <= 0 || window_fits(config->width, config->height, width, height))
        return;
    const RendererInfo* const renderer = renderer_of(*config);
    if (!renderer || !renderer->modes)
        return;
    const ScreenMode* best = nullptr;
    for (void* item = list_first(renderer->modes); item; item = list_next(item, renderer->modes)) {
        const auto* const mode = static_cast<const ScreenMode*>(item);
        if (mode->bits_per_pixel != config->bits_per_pixel || !window_fits(mode->width, mode->height, width, height))
            continue;
        if (!best || uint64_t{mode->width} * mode->height > uint64_t{best->width} * best->height)
            best = mode;
    }
    if (!best)
        return;
    std::fprintf(stderr, "drovsw: a %u x %u window does not fit the %d x %d desktop: the flight is shown at %u x %u\n",
                 config->width, config->height, width, height, best->width, best->height);
    set_size(config, best->width, best->height, config->bits_per_pixel);
}

void show_kind_buttons()
{
    for (const char* const button : kind_buttons)
        gui_send2(button, "GUI_grayed", 0);
    gui_send2(kind_buttons[tab.edited], "GUI_grayed", 1);
}

// Greys the resolution buttons that the edited configuration cannot take.
void show_resolution_buttons()
{
    const ScreenConfig& edited = tab.edit[tab.edited];
    const RendererInfo* const renderer = renderer_of(edited);
    for (const ResolutionButton& button : resolution_buttons) {
        gui_send(button.name, "GUI_off");
        gui_send2(button.name, "GUI_grayed", 1);
    }
    if (tab.edited == SCREEN_CONFIG_GUI) {
        gui_send2(res_640, "GUI_grayed", 0);
    } else if (edited.flags & SCREEN_FULL_SCREEN) {
        for (const ResolutionButton& button : resolution_buttons)
            if (renderer_has_mode(renderer, button.width, button.height, edited.bits_per_pixel))
                gui_send2(button.name, "GUI_grayed", 0);
    } else {
        int bits = 0, width = 0, height = 0;
        desktop_mode(&bits, &width, &height);
        if (edited.bits_per_pixel == static_cast<uint32_t>(bits)) {
            gui_send2(res_640, "GUI_grayed", 0);
            const ResolutionButton& large = resolution_buttons[1];
            if (width > static_cast<int>(large.width) && height > static_cast<int>(large.height))
                gui_send2(large.name, "GUI_grayed", 0);
        }
    }
    for (const ResolutionButton& button : resolution_buttons)
        gui_send(button.name, "update");
    for (const ResolutionButton& button : resolution_buttons)
        if (edited.width == button.width)
            gui_send(button.name, "GUI_on");
}

void show_detail_controls()
{
    const char* const shown = tab.edited == SCREEN_CONFIG_GUI ? "GUI_disable" : "GUI_enable";
    for (const char* const control : detail_controls)
        gui_send(control, shown);
    if (gui_find(detail_title))
        gui_send(detail_title, shown);
    if (tab.edited == SCREEN_CONFIG_GUI)
        return;
    gui_send2(detail_scroller, "GUI_set_pos", static_cast<intptr_t>(tab.edit_detail[tab.edited]));
}

// Shows the edited configuration; the events that the tab's own sends cause are ignored meanwhile.
void refresh()
{
    ++tab.refresh_depth;
    show_kind_buttons();
    show_resolution_buttons();
    show_detail_controls();
    --tab.refresh_depth;
}

void copy_live_to_edits()
{
    std::copy(game_screen_configs, game_screen_configs + SCREEN_CONFIG_COUNT, tab.edit);
    tab.edit_detail[SCREEN_CONFIG_GUI] = 0;
    tab.edit_detail[SCREEN_CONFIG_SPACE] = space_detail;
    tab.edit_detail[SCREEN_CONFIG_MOON] = moon_detail;
}

void apply_edits()
{
    std::copy(tab.edit, tab.edit + SCREEN_CONFIG_COUNT, game_screen_configs);
    space_detail = tab.edit_detail[SCREEN_CONFIG_SPACE];
    moon_detail = tab.edit_detail[SCREEN_CONFIG_MOON];
    gfxcfg_write();
    config_set_screen_mode(SCREEN_CONFIG_GUI);
    gui_send(done_prompt, "GUI_enter");
}

void set_edited_size(int32_t code)
{
    if (tab.edited == SCREEN_CONFIG_GUI)
        return;
    const ScreenSize& size = code_sizes[code - CODE_SIZE_FIRST];
    tab.edit[tab.edited].width = size.width;
    tab.edit[tab.edited].height = size.height;
}

// The scroller's position as the edited detail level (kept within 0 to 6), with the words it gives.
void take_detail_level()
{
    if (tab.edited == SCREEN_CONFIG_GUI)
        return;
    const int32_t position = gui_get_pos(detail_scroller);
    const auto level = static_cast<uint32_t>(std::clamp<int32_t>(position, 0, DETAIL_LEVEL_MAX));
    tab.edit_detail[tab.edited] = level;
    if (const RendererInfo* const renderer = renderer_of(tab.edit[tab.edited]))
        config_detail_words(&tab.edit[tab.edited], renderer, level);
}

// An answer to a save-changes prompt: 1 when it left the screen or switched the tab.
bool answer_prompt()
{
    if (options_exit_pending) {
        options_finish_exit();
        return true;
    }
    if (options_tab_change_pending()) {
        options_switch_tab();
        return true;
    }
    return false;
}

bool same_config(const ScreenConfig& a, const ScreenConfig& b, bool with_details)
{
    const bool same = a.screen_type == b.screen_type && a.width == b.width && a.height == b.height &&
                      a.bits_per_pixel == b.bits_per_pixel && a.flags == b.flags &&
                      std::memcmp(a.driver_name, b.driver_name, sizeof a.driver_name) == 0;
    return same && (!with_details || (a.feature_mask == b.feature_mask && a.mode_word_a == b.mode_word_a &&
                                      a.mode_word_b == b.mode_word_b));
}
}  // namespace

void config_read_mdrivers()
{
    fileio_file* const file = GAME_OPEN_OR_STOP(program_path, mdrivers_file, "rb");
    file_reading_begin(mdrivers_file);
    char word[mdrivers_word_size];
    if (!sfread_word(file, word, sizeof word) || std::strcmp(word, mdrivers_first_word) != 0)
        close_and_fail(file, __LINE__, "it does not begin with the word CPU_ID");
    char text[mdrivers_text_size];
    if (!sfread_string(file, text, sizeof text) || !sfread_word(file, word, sizeof word) ||
        std::strcmp(word, mdrivers_speed_word) != 0)
        close_and_fail(file, __LINE__, "the quoted processor name and the word PROC_SPEED do not follow CPU_ID");
    sfread_uint(file, &cpu_speed);
    sfclose(file);
    file_reading_end();
}

const RendererInfo* config_choose_renderer(int32_t id)
{
    if (!renderer_list)
        return nullptr;
    for (void* item = list_first(renderer_list); item; item = list_next(item, renderer_list))
        if (renderer_fits(static_cast<const RendererInfo*>(item), id))
            return static_cast<const RendererInfo*>(item);
    return nullptr;
}

void config_detail_words(ScreenConfig* config, const RendererInfo* renderer, uint32_t level)
{
    uint32_t mask = renderer->features & ((renderer->caps & selection_04) ? features_with_04 : features_without_04);
    if (level < DETAIL_LEVEL_MAX)
        mask &= ~feature_04;
    if (level <= level_above_08)
        mask &= ~feature_08;
    if (level < level_filtered)
        mask &= ~features_01_02;
    if (level == 0)
        mask &= ~feature_4000;
    config->feature_mask = mask;
    if (renderer_id_sets_quality()) {
        config->mode_word_a = detail_word_a(renderer->mode_mask, level);
        config->mode_word_b = detail_word_b(renderer->mode_mask, level);
    } else {
        config->mode_word_a = plain_word_a;
        config->mode_word_b = plain_word_b;
    }
}

void config_build_defaults()
{
    if (keep_framework_screen)
        return;
    config_read_mdrivers();
    if (!renderer_list || !list_first(renderer_list))
        GAME_CHECK_FAILED();
    const RendererInfo* const renderer = config_choose_renderer(renderer_id);
    if (!renderer)
        stop("%s", no_renderer_message);
    selected_renderer = renderer;

    ScreenConfig& space = game_screen_configs[SCREEN_CONFIG_SPACE];
    space = zero_config();
    set_renderer(&space, renderer);
    set_size(&space, default_width, default_height, default_bits);
    space.flags = base_flags() | (renderer_id == renderer_id_flagged ? flag_renderer_3 : 0);
    space_detail = DETAIL_LEVEL_DEFAULT;
    config_detail_words(&space, renderer, DETAIL_LEVEL_DEFAULT);

    game_screen_configs[SCREEN_CONFIG_MOON] = space;
    moon_detail = DETAIL_LEVEL_DEFAULT;

    ScreenConfig& gui = game_screen_configs[SCREEN_CONFIG_GUI];
    gui = zero_config();
    set_renderer(&gui, renderer);
    set_size(&gui, default_width, default_height, default_bits);
    gui.flags = base_flags();
}

int gfxcfg_read()
{
    // A folder, a special file or a link that leads nowhere in its place would keep the settings from being
    // written for good: it is kept aside like a damaged file (and not tried as a file first).
    int what = 0;
    const std::string in_place = fileio_entry_in(config_folder_path(), gfxcfg_file, &what);
    if (what == 2) {
        keep_gfxcfg_aside(in_place, vfs_not_a_file_why(in_place.c_str()));
        return 0;
    }
    fileio_file* const file = sfopen(config_folder_path(), gfxcfg_file, "rb");
    if (!file)
        return 0;
    const std::string file_name = file->name ? file->name : "";
    uint32_t id = 0;
    uint32_t values[gfxcfg_numbers] = {};
    bool complete = sfread_uint(file, &id) == 1;
    for (uint32_t& value : values)
        complete = complete && sfread_uint(file, &value) == 1;
    sfclose(file);
    if (!complete) {
        keep_gfxcfg_aside(file_name, "cut short, or not numbers");
        return 0;
    }
    // A file written for another renderer is no damage: the defaults replace it without a word.
    if (id != static_cast<uint32_t>(renderer_id))
        return 0;
    if (!gfxcfg_values_fit(values)) {
        keep_gfxcfg_aside(file_name, "a screen size the renderer does not offer, or a detail level above 6");
        return 0;
    }
    uint32_t* fields[gfxcfg_numbers];
    gfxcfg_fields(fields);
    for (int i = 0; i < gfxcfg_numbers; ++i)
        *fields[i] = values[i];
    return 1;
}

int gfxcfg_write() { return config_folder_write(gfxcfg_file, write_gfxcfg, nullptr); }

void config_screen_hook(ScreenConfig* config)
{
    config_folder_path();
    if (keep_framework_screen) {
        // The command line's screen serves every part of the game.
        std::fill(game_screen_configs, game_screen_configs + SCREEN_CONFIG_COUNT, *config);
        space_detail = moon_detail = DETAIL_LEVEL_DEFAULT;
        return;
    }
    config_build_defaults();
    gfxcfg_read();
    gfxcfg_write();
    *config = game_screen_configs[SCREEN_CONFIG_GUI];
}

int config_set_screen_mode(int32_t mode)
{
    if (!valid_kind(mode))
        GAME_CHECK_FAILED();
    // A copy: the set-up adjusts the configuration it is given, and the live one stays as chosen.
    ScreenConfig config = game_screen_configs[mode];
    if (mode != SCREEN_CONFIG_GUI)
        fit_window_to_desktop(&config);
    if (!gfx_change_screen(&config))
        GAME_CHECK_FAILED();
    if (renderer_id == renderer_id_flagged)
        set_sur_preference(1);
    return 1;
}

void gfxcfg_enter()
{
    gfxcfg_visited = 1;
    copy_live_to_edits();
    tab.edited = SCREEN_CONFIG_GUI;
    const char* name = "";
    if (gui_texts.loaded && renderer_id >= 0 && renderer_id < renderer_id_count &&
        gui_texts.text[renderer_text_first + renderer_id])
        name = gui_texts.text[renderer_text_first + renderer_id];
    gui_set_text(driver_label, name);
    refresh();
}

void gfxcfg_command(int32_t code)
{
    if (tab.refresh_depth > 0)
        return;
    if (code >= CODE_EDIT_GUI && code <= CODE_EDIT_MOON)
        tab.edited = code;
    else if (code >= CODE_SIZE_FIRST && code <= CODE_SIZE_LAST)
        set_edited_size(code);
    else if (code == CODE_DETAIL)
        take_detail_level();
    else if (code == CODE_APPLY)
        apply_edits();
    else if ((code == CODE_ANSWER_A || code == CODE_ANSWER_B) && answer_prompt())
        return;
    else if (code == CODE_DEFAULTS) {
        config_build_defaults();
        config_set_screen_mode(SCREEN_CONFIG_GUI);
        copy_live_to_edits();
    }
    refresh();
}

int gfxcfg_edits_differ()
{
    if (!gfxcfg_visited)
        return 0;
    for (int32_t kind = SCREEN_CONFIG_GUI; kind < SCREEN_CONFIG_COUNT; ++kind)
        if (!same_config(tab.edit[kind], game_screen_configs[kind], kind != SCREEN_CONFIG_GUI))
            return 1;
    return 0;
}

const ScreenConfig* gfxcfg_edit_config(int32_t kind) { return valid_kind(kind) ? &tab.edit[kind] : nullptr; }

uint32_t gfxcfg_edit_detail(int32_t kind) { return valid_kind(kind) ? tab.edit_detail[kind] : 0; }

int32_t gfxcfg_edited_kind() { return tab.edited; }

void gfxconfig_reset()
{
    std::fill(game_screen_configs, game_screen_configs + SCREEN_CONFIG_COUNT, zero_config());
    space_detail = moon_detail = 0;
    cpu_speed = 0;
    selected_renderer = nullptr;
    gfxcfg_visited = 0;
    tab = GfxcfgState{};
}
