// TextWin: a region that shows a long text, read from a text file below the language folder or from
// its own text buffer, word-wrapped to its text area in its font and scrolled by four script buttons.
#include "game/screens/textwin.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "game/utils/gamecheck.h"
#include "game/utils/setpaths.h"
#include "graphics/core/gfx.h"
#include "gui/core/guiblock.h"
#include "gui/core/guisel.h"

class_record* textwin_class = nullptr;

namespace {
constexpr int32_t DEFAULT_TAB = 100;       // in 640-wide units
constexpr int32_t TAB_UNITS = 640;         // the width the tab unit is measured against
constexpr int32_t TEXT_AREA_MARGIN = 2;    // the default text area is this much narrower and lower
constexpr uint8_t TEXT_COLOUR_BYTE = 255;  // white, opaque
constexpr const char* LINE_HEIGHT_TEXT = "0";

struct TextWinModuleState {
    Symbol* load_text_file = nullptr;
    Symbol* unload_text = nullptr;
    Symbol* enable_scroll = nullptr;
    Symbol* disable_scroll = nullptr;
};
TextWinModuleState textwins;

struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding textwin_bindings[] = {
    {"create", 1, textwin_create},
    {"reset", 1, textwin_reset},
    {"destroy", 1, textwin_destroy},
    {"fd_read", 2, textwin_fd_read},
    {"set_text_file", 3, textwin_set_text_file},
    {"load_text_file", 1, textwin_load_text_file},
    {"unload_text", 1, textwin_unload_text},
    {"text_but", 2, textwin_text_but},
    {"disable_scroll", 1, textwin_disable_scroll},
    {"enable_scroll", 1, textwin_enable_scroll},
    {"update", 1, textwin_update},
    {"GUI_enable", 1, textwin_enable},
    {"GUI_disable", 1, textwin_disable},
    {"GUI_draw_gui", 3, textwin_draw_gui},
    {"GUI_set_text", 2, textwin_set_text},
};

// The width of a text in the window's font (the third value GUI_get_size gives), 0 without a font.
int32_t text_width(const textwin_instance* w, const char* text)
{
    int32_t size[4] = {0, 0, 0, 0};
    send_message2(gui_ref_id(w->font), gui_sel.GUI_get_size, reinterpret_cast<intptr_t>(text),
                  reinterpret_cast<intptr_t>(size));
    return size[2];
}

void free_line(text_line* line)
{
    if (line->text)
        block_free(line->text, std::strlen(line->text) + 1);
    block_free(line, sizeof(text_line));
}

void append_line(textwin_instance* w, const char* text)
{
    auto* const line = static_cast<text_line*>(block_alloc_zeroed(sizeof(text_line)));
    const size_t size = std::strlen(text) + 1;
    char* const copy = line ? static_cast<char*>(block_alloc(size)) : nullptr;
    if (!copy)
        GAME_CHECK_FAILED();
    std::memcpy(copy, text, size);
    line->text = copy;
    line->number = w->line_count;
    list_push_back(line, w->lines);
}

void send_to_buttons(const textwin_instance* w, const Symbol* selector)
{
    gui_ref buttons[TEXTWIN_SCROLL_BUTTONS];
    std::copy(w->scroll_buttons, w->scroll_buttons + TEXTWIN_SCROLL_BUTTONS, buttons);
    for (const gui_ref button : buttons)
        if (const int32_t id = gui_ref_id(button))
            send_message0(id, selector);
}

bool is_break(int c, bool file_mode) { return c == ' ' || c == '-' || c == '\r' || (file_mode && c == '\0'); }

// Lays a text out into lines as it arrives character by character. b is where the next character
// goes, k the last break point of the line (has_break: the line has one), t the pending width of a tab.
class LineWrapper {
public:
    LineWrapper(textwin_instance* w, bool file_mode) : w(w), file_mode(file_mode) {}

    void put(int c)
    {
        // A run that fills the buffer without a break ends its line here.
        if (b >= TEXTWIN_LINE_BUFFER - 2)
            end_line_at(b);
        line[b] = static_cast<char>(c);
        if (is_break(c, file_mode))
            put_break(c);
        else if (c == '\t')
            put_tab();
        else if (c == '\n')
            end_paragraph();
        else
            ++b;
    }

    // The text's last line, which does not count in the line count. A last word that runs past the
    // edge moves onto a line of its own (a last line that ends exactly at the edge stays).
    void finish()
    {
        wrap_last_word();
        line[b] = '\0';
        append_line(w, line);
    }

private:
    int32_t width_so_far()
    {
        const char kept = line[b];
        line[b] = '\0';
        const int32_t width = text_width(w, line) + t;
        line[b] = kept;
        return width;
    }

    void put_break(int c)
    {
        if (width_so_far() < w->text_area.w) {
            line[b] = c == '-' ? '-' : ' ';
            mark_break();
        } else if (!has_break) {
            keep_word_whole(c);
        } else {
            cut(c == '-' ? '-' : ' ');
        }
    }

    void put_tab()
    {
        const int32_t width = width_so_far();
        if (width < w->text_area.w && width < w->tab_stop) {
            t = w->tab_stop - width;
            mark_break();
        } else if (!has_break) {
            keep_word_whole('\t');
        } else {
            cut('\t');
        }
    }

    void mark_break()
    {
        k = b;
        has_break = true;
        ++b;
    }

    // The line up to here (not including position end) is complete; the next starts empty.
    void end_line_at(int32_t end)
    {
        line[end] = '\0';
        append_line(w, line);
        ++w->line_count;
        b = k = t = 0;
        has_break = false;
    }

    // A word that is wider than the text area with no break before it goes whole onto a line of its
    // own, a hyphen staying with it.
    void keep_word_whole(int c) { end_line_at(c == '-' ? b + 1 : b); }

    // Appends the line up to its last break point and moves what came after the break to the front of
    // the buffer; the count of characters moved.
    int32_t end_line_after_break()
    {
        const char saved = line[k + 1];
        line[k + 1] = '\0';
        append_line(w, line);
        line[k + 1] = saved;
        ++w->line_count;
        const int32_t moved = b - 1 - k;
        std::memmove(line, line + k + 1, static_cast<size_t>(moved));
        return moved;
    }

    // The line ends after its last break point (the blank, hyphen or tab stays at its end); what came
    // after the break moves to the front of the next line, followed by the break character that made
    // the cut (a blank, a hyphen or a tab).
    void cut(char follow)
    {
        const int32_t moved = end_line_after_break();
        line[moved] = follow;
        b = moved;
        t = 0;
        if (follow == '\t') {
            // The text after the tab is drawn at the tab stop: the tab's advance counts in the widths.
            line[moved] = '\0';
            t = std::max(0, w->tab_stop - text_width(w, line));
            line[moved] = follow;
        }
        mark_break();
    }

    // A line feed ends the line; the word before it is wrapped as at the end of the text.
    void end_paragraph()
    {
        wrap_last_word();
        end_line_at(b);
    }

    void wrap_last_word()
    {
        if (b > 0 && has_break && width_so_far() > w->text_area.w)
            cut_at_end();
    }

    // The line ends after its last break point; the last word moves to the front of the next line.
    void cut_at_end()
    {
        b = end_line_after_break();
        k = t = 0;
        has_break = false;
    }

    textwin_instance* const w;
    const bool file_mode;
    char line[TEXTWIN_LINE_BUFFER] = {};
    int32_t b = 0, k = 0, t = 0;
    bool has_break = false;
};

void wrap_file(int32_t id, textwin_instance* w)
{
    if (w->file_name[0] == '\0')
        stop("TextWin %s has no text file: a text box given its text by GUI_set_text needs ':use_text_buffer'",
             gui_object_name(id));
    fileio_file* const file = w->text_path ? sfopen(w->text_path, w->file_name, "rt") : nullptr;
    if (!file)
        GAME_CHECK_FAILED_ON(w->file_name, "missing or unreadable in the folder of the text files");
    LineWrapper wrapper(w, true);
    for (int c = sfgetc(file); c != EOF; c = sfgetc(file))
        wrapper.put(c);
    wrapper.finish();
    sfclose(file);
}

void wrap_buffer(textwin_instance* w)
{
    LineWrapper wrapper(w, false);
    // The buffer is copied first: the lines are made while it is read.
    const std::string text = w->text_buf ? w->text_buf : "";
    for (const char c : text)
        wrapper.put(static_cast<unsigned char>(c));
    wrapper.finish();
}

void refresh_visible(textwin_instance* w)
{
    for (void* item = list_first(w->lines); item; item = list_next(item, w->lines)) {
        auto* const line = static_cast<text_line*>(item);
        line->visible = line->number >= w->top_line && line->number < w->top_line + w->visible_lines ? 1 : 0;
    }
}

void read_buttons(textwin_instance* w, param_block* block)
{
    for (gui_ref& button : w->scroll_buttons) {
        char name[GUI_NAME_SIZE];
        gui_read_name(block, name);
        button = gui_ref_of(gui_named_object(name));
    }
}

void read_keywords(int32_t id, textwin_instance* w, param_block* block)
{
    if (param_find_keyword(block, ":buttons"))
        read_buttons(w, block);
    if (param_find_keyword(block, ":textfile")) {
        char folder[GUI_NAME_SIZE];
        char file[GUI_NAME_SIZE];
        gui_read_name(block, folder);
        gui_read_name(block, file);
        textwin_set_text_file(id, reinterpret_cast<intptr_t>(file), reinterpret_cast<intptr_t>(folder), 0);
    }
    int32_t tab = DEFAULT_TAB;
    if (param_find_keyword(block, ":tab"))
        param_read_int(block, &tab);
    const auto screen_width = static_cast<int32_t>(gfx_screen.width);
    w->tab_stop = (tab * screen_width + TAB_UNITS / 2) / TAB_UNITS;
    w->use_text_buffer = param_find_keyword(block, ":use_text_buffer") ? 1 : 0;
    w->text_area = {0, 0, w->area.w - TEXT_AREA_MARGIN, w->area.h - TEXT_AREA_MARGIN};
    if (param_find_keyword(block, ":text_area")) {
        param_read_int(block, &w->text_area.x);
        param_read_int(block, &w->text_area.y);
        param_read_int(block, &w->text_area.w);
        param_read_int(block, &w->text_area.h);
    }
}

// The lines' pieces between tabs: the first at the text area's left, each after a tab at the tab stop;
// region-relative (x, y) placed in the drawing surface.
void draw_line_text(const textwin_instance* w, const gui_draw_part* part, const char* text, int32_t y)
{
    const int32_t font = gui_ref_id(w->font);
    int32_t x = w->text_area.x;
    for (const char* piece = text;;) {
        const char* const tab = std::strchr(piece, '\t');
        std::string words = tab ? std::string(piece, tab) : std::string(piece);
        if (!words.empty()) {
            gui_rect room = {w->area.x + x, w->area.y + y, std::max(0, w->text_area.x + w->text_area.w - x),
                             w->text_area.h};
            gui_text_record request{};
            request.text = words.data();
            request.area = &room;
            request.x = x - part->x + part->surface_x;
            request.y = y - part->y + part->surface_y;
            std::memset(request.colour, TEXT_COLOUR_BYTE, sizeof request.colour);
            send_message1(font, gui_sel.GUI_draw_text, reinterpret_cast<intptr_t>(&request));
        }
        if (!tab)
            return;
        piece = tab + 1;
        x = w->tab_stop;
    }
}

// The visible lines, one line step apart from the text area's top, clipped to the text area.
void draw_lines(const textwin_instance* w, const gui_draw_part* part)
{
    const ClipWindow saved = clip_window;
    const int32_t left = w->text_area.x - part->x + part->surface_x;
    const int32_t top = w->text_area.y - part->y + part->surface_y;
    const int32_t x0 = std::max(saved.x0, left);
    const int32_t x1 = std::min(saved.x1, left + w->text_area.w - 1);
    const int32_t y0 = std::max(saved.y0, top);
    const int32_t y1 = std::min(saved.y1, top + w->text_area.h - 1);
    if (x0 > x1 || y0 > y1)
        return;
    gfx_set_clip(x0, x1, y0, y1);
    int32_t shown = 0;
    for (void* item = list_first(w->lines); item; item = list_next(item, w->lines)) {
        const auto* const line = static_cast<const text_line*>(item);
        if (!line->visible)
            continue;
        draw_line_text(w, part, line->text, w->text_area.y + shown * w->line_step);
        ++shown;
    }
    gfx_set_clip(saved.x0, saved.x1, saved.y0, saved.y1);
}
}  // namespace

class_record* textwin_declare_class()
{
    gui_selectors_lookup();
    textwins.load_text_file = getsym("load_text_file");
    textwins.unload_text = getsym("unload_text");
    textwins.enable_scroll = getsym("enable_scroll");
    textwins.disable_scroll = getsym("disable_scroll");
    getsym("text_scroll");
    textwin_class = new_class(sizeof(class_record), "TextWin", sizeof(textwin_instance), region_class);
    if (!textwin_class)
        GAME_CHECK_FAILED();
    for (const Binding& binding : textwin_bindings)
        declare_method(textwin_class, binding.selector, binding.arity, binding.handler);
    return textwin_class;
}

textwin_instance* textwin_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, textwin_class))
        return nullptr;
    return static_cast<textwin_instance*>(handle->instance);
}

int32_t textwin_create(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(region_class, id);
    textwin_instance* const w = textwin_of(id);
    if (!w)
        return 0;
    w->lines = list_create();
    if (!w->lines)
        GAME_CHECK_FAILED();
    return id;
}

int32_t textwin_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(region_class, id);
    textwin_instance* const w = textwin_of(id);
    if (!w)
        return 0;
    for (gui_ref& button : w->scroll_buttons)
        button = {0, 0};
    w->line_count = w->loaded = w->use_text_buffer = 0;
    w->file_name[0] = '\0';
    fileio_free_path(w->text_path);
    w->text_path = nullptr;
    return id;
}

int32_t textwin_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!textwin_of(id))
        return 0;
    send_message0(id, textwins.unload_text);
    if (textwin_instance* const w = textwin_of(id)) {
        list_destroy(w->lines);
        w->lines = nullptr;
        fileio_free_path(w->text_path);
        w->text_path = nullptr;
    }
    return call_inherited0(region_class, id);
}

int32_t textwin_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    if (!textwin_of(id) || !block)
        return 0;
    call_inherited1(region_class, id, block_word);
    textwin_instance* const w = textwin_of(id);
    if (!w)
        return 0;
    if (!gui_ref_id(w->font))
        GAME_CHECK_FAILED_READING("the TextWin %s names no font object that exists", gui_object_name(id));
    read_keywords(id, w, block);
    int32_t size[4] = {0, 0, 0, 0};
    send_message2(gui_ref_id(w->font), gui_sel.GUI_get_size, reinterpret_cast<intptr_t>(LINE_HEIGHT_TEXT),
                  reinterpret_cast<intptr_t>(size));
    w->line_step = std::max(size[3], 0) + 1;
    w->visible_lines = w->text_area.h / w->line_step;
    return id;
}

int32_t textwin_set_text_file(int32_t id, intptr_t file_word, intptr_t folder_word, intptr_t)
{
    textwin_instance* const w = textwin_of(id);
    if (!w)
        return 0;
    const auto* const file = reinterpret_cast<const char*>(file_word);
    const auto* const folder = reinterpret_cast<const char*>(folder_word);
    fileio_free_path(w->text_path);
    w->text_path = language_root ? fileio_define_path(folder ? folder : "", language_root) : nullptr;
    // The name is cut to the field; a longer one names no file of the game's.
    std::strncpy(w->file_name, file ? file : "", TEXTWIN_FILE_NAME_SIZE - 1);
    w->file_name[TEXTWIN_FILE_NAME_SIZE - 1] = '\0';
    return id;
}

int32_t textwin_load_text_file(int32_t id, intptr_t, intptr_t, intptr_t)
{
    textwin_instance* w = textwin_of(id);
    if (!w)
        return 0;
    w->gui_flags |= GF_REDRAW;
    if (w->loaded)
        send_message0(id, textwins.unload_text);
    if (!(w = textwin_of(id)))
        return 0;
    if (w->use_text_buffer)
        wrap_buffer(w);
    else
        wrap_file(id, w);
    w->loaded = 1;
    for (void* item = list_first(w->lines); item; item = list_next(item, w->lines)) {
        auto* const line = static_cast<text_line*>(item);
        if (line->number < w->visible_lines)
            line->visible = 1;
    }
    send_message0(id, w->line_count > w->visible_lines ? textwins.enable_scroll : textwins.disable_scroll);
    return id;
}

int32_t textwin_unload_text(int32_t id, intptr_t, intptr_t, intptr_t)
{
    textwin_instance* const w = textwin_of(id);
    if (!w)
        return 0;
    // Lines made by a wrap that never finished go as well.
    if (w->lines)
        while (auto* const line = static_cast<text_line*>(list_pop_front(w->lines)))
            free_line(line);
    w->line_count = w->top_line = w->loaded = 0;
    w->gui_flags |= GF_REDRAW;
    return 1;
}

int32_t textwin_text_but(int32_t id, intptr_t step, intptr_t, intptr_t)
{
    textwin_instance* const w = textwin_of(id);
    if (!w)
        return 0;
    const int32_t half_page = w->visible_lines / 2;
    switch (step) {
    case TEXTWIN_LINE_UP:
        if (w->top_line > 0)
            --w->top_line;
        break;
    case TEXTWIN_LINE_DOWN:
        // Never past the last line, also while nothing is loaded.
        if (w->top_line + 1 < w->line_count)
            ++w->top_line;
        break;
    case TEXTWIN_HALF_PAGE_UP: w->top_line = std::max(0, w->top_line - half_page); break;
    case TEXTWIN_HALF_PAGE_DOWN:
        if (w->top_line + half_page < w->line_count)
            w->top_line += half_page;
        break;
    default: GAME_CHECK_FAILED();
    }
    w->gui_flags |= GF_REDRAW;
    return id;
}

int32_t textwin_disable_scroll(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const textwin_instance* const w = textwin_of(id);
    if (!w)
        return 0;
    send_to_buttons(w, gui_sel.GUI_disable);
    return id;
}

int32_t textwin_enable_scroll(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const textwin_instance* const w = textwin_of(id);
    if (!w)
        return 0;
    send_to_buttons(w, gui_sel.GUI_enable);
    return id;
}

int32_t textwin_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!textwin_of(id))
        return 0;
    call_inherited0(region_class, id);
    if (textwin_instance* const w = textwin_of(id))
        refresh_visible(w);
    return id;
}

int32_t textwin_enable(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!textwin_of(id))
        return 0;
    call_inherited0(region_class, id);
    const textwin_instance* const w = textwin_of(id);
    if (w && w->visible_lines < w->line_count)
        send_message0(id, textwins.enable_scroll);
    return id;
}

int32_t textwin_disable(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!textwin_of(id))
        return 0;
    call_inherited0(region_class, id);
    if (const textwin_instance* const w = textwin_of(id))
        send_to_buttons(w, gui_sel.GUI_disable);
    return id;
}

int32_t textwin_draw_gui(int32_t id, intptr_t part_word, intptr_t pass, intptr_t)
{
    const textwin_instance* const w = textwin_of(id);
    const auto* const part = reinterpret_cast<const gui_draw_part*>(part_word);
    if (!w || !part)
        return 0;
    if (pass != GUI_PASS_TEXTS)
        return call_inherited2(region_class, id, part_word, pass);
    if (!(w->gui_flags & GF_GRAYED) && gui_ref_id(w->font) && w->lines)
        draw_lines(w, part);
    return id;
}

int32_t textwin_set_text(int32_t id, intptr_t text_word, intptr_t, intptr_t)
{
    if (!textwin_of(id))
        return 0;
    call_inherited1(region_class, id, text_word);
    const textwin_instance* const w = textwin_of(id);
    if (w && w->use_text_buffer)
        send_message0(id, textwins.load_text_file);
    return id;
}
