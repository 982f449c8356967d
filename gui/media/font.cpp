// Font: a GUI object that draws and measures texts with a ".ufn" bitmap font, optionally through a
// glyph cache and with word wrap inside the text's rectangle.
#include "gui/media/font.h"

#include <cstring>
#include <map>

#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "graphics/draw2d/bfont.h"
#include "graphics/surface/surface.h"
#include "gui/core/guiblock.h"
#include "gui/core/guisel.h"
#include "gui/manager/guiinit.h"
#include "gui/region/region.h"

// Null until font_declare_class has run; until then font_of finds no match and returns null for
// any object.
class_record* font_class = nullptr;

namespace {
constexpr int32_t CACHE_CELLS_MAX = 256;  // also the count when ":cache" has no number
constexpr int32_t CACHE_ROWS = 1;
constexpr size_t WORD_LIMIT = 256;         // a word this long ends the layout
constexpr size_t MESSAGE_TEXT_LIMIT = 63;  // characters of a text quoted in a stop message

struct FontModuleState {
    std::map<const ufont*, int32_t> owners;  // Font objects per loaded engine font
};
FontModuleState fonts;

struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
// The arity includes the object's own id: create takes nothing else and has 1, while GUI_get_size
// takes a text and an output array and has 3.
constexpr Binding font_bindings[] = {
    {"create", 1, font_create},           {"destroy", 1, font_destroy},       {"fd_read", 2, font_fd_read},
    {"GUI_draw_text", 2, font_draw_text}, {"GUI_get_size", 3, font_get_size},
};

struct Size {
    int32_t w = 0, h = 0;
};
// Measures with the engine's currently selected font, so ufont_select must have succeeded first.
// font_draw_text and font_get_size do that before they get here.
Size measure(const char* text)
{
    Size size;
    ufont_measure_current(text, &size.w, &size.h);
    return size;
}

// Lays a text out word by word; see font_wrap_layout.
class WrapLayout {
public:
    WrapLayout(int32_t x, int32_t y, int32_t width) : start_x(x), x(x), y(y), width(width), right(x + width) {}

    std::vector<font_run> lay_out(const char* text)
    {
        std::string word;
        for (const char* p = text;; ++p) {
            const char c = *p;
            const bool ends_word = c == ' ' || c == '\r' || c == '\n' || c == '\0';
            // The space that ends a word is pushed as the first character of the next one, so "ab
            // cd" is placed as "ab" and " cd". That lets place_word drop the space when the word
            // moves to a new line.
            if (ends_word && !word.empty()) {
                place_word(word);
                word.clear();
            }
            if (c == '\0')
                break;
            // A carriage return breaks the line, while a line feed merely ends the word, so the
            // pair of both gives one break. The height comes from a sample letter, as there may be
            // no word to measure.
            if (c == '\r') {
                new_line(measure("W").h);
            } else if (c != '\n') {
                word.push_back(c);
                if (word.size() >= WORD_LIMIT)
                    break;
            }
        }
        return std::move(runs);
    }

private:
    void new_line(int32_t height)
    {
        x = start_x;
        y += height;
    }

    // An empty text, left when a lone space is dropped at a line end, adds no run.
    void put(const std::string& text, int32_t width_of_text)
    {
        if (!text.empty())
            runs.push_back({text, x, y});
        x += width_of_text;
    }

    void place_word(std::string word)
    {
        Size size = measure(word.c_str());
        // The comparison is strict: at x 0 with width 100, a word 99 wide fits and one 100 wide
        // does not.
        if (x + size.w < right) {
            put(word, size.w);
            return;
        }
        if (word[0] == ' ')
            word.erase(0, 1);
        // Measured again because the word may just have lost its leading space. With width 100 and
        // x at 80, a word 30 wide moves to a new line, while one 120 wide is split into characters
        // starting at the current x.
        size = measure(word.c_str());
        if (size.w < width) {
            new_line(size.h);
            put(word, size.w);
            return;
        }
        place_characters(word);
    }

    // A word wider than the whole width. A character never breaks a line that is still empty, so a
    // width narrower than one character still ends.
    void place_characters(const std::string& word)
    {
        for (const char c : word) {
            const char one[2] = {c, '\0'};
            const Size size = measure(one);
            // With width 5 and characters 8 wide, the first is put at start_x although it is too
            // wide; the second finds x moved on and breaks, which gives one character per line.
            if (x + size.w >= right && x != start_x)
                new_line(size.h);
            put(one, size.w);
        }
    }

    const int32_t start_x;
    int32_t x, y;
    const int32_t width, right;
    std::vector<font_run> runs;
};

// Loads the font of the ":file" name and counts this object as one of its owners.
void load_font(int32_t id, font_instance* f, const char (&name)[GUI_NAME_SIZE])
{
    // The length check keeps the strcpy below within f->name; a name that is too long is reported
    // like a missing file. The code after the stop relies on it not returning.
    ufont_entry* const entry = std::strlen(name) < FONT_NAME_SIZE ? ufont_load(gui_font_path, name) : nullptr;
    if (!entry || !entry->font)
        stop("Font object '%s' could not find font file '%s'", gui_object_name(id), name);
    std::strcpy(f->name, name);
    f->font = entry->font;
    // A font not yet in the map starts from 0, so its first owner makes the count 1.
    ++fonts.owners[f->font];
}

// ":cache n": n glyph cells in one row; no number means the most, 0 none.
void read_cache(int32_t id, font_instance* f, param_block* block)
{
    if (!param_find_keyword(block, ":cache"))
        return;
    int32_t cells = CACHE_CELLS_MAX;
    param_read_int(block, &cells);
    // Both 1000 and -1 become 256 here, while 0 passes through and means no cache.
    if (cells > CACHE_CELLS_MAX || cells < 0)
        cells = CACHE_CELLS_MAX;
    if (cells == 0)
        return;
    const int32_t result = ufont_create_cache(f->font, SURFACE_COLOUR_KEY, cells, CACHE_ROWS);
    // An existing cache is accepted because several Font objects can share one engine font, and an
    // earlier one may have made it.
    if (result < 0 && result != UFONT_CACHE_EXISTS)
        stop("Font object '%s' could not create cache for font file %s", gui_object_name(id), f->name);
}

// A text drawn without a cache must fit, unwrapped, into the surface being drawn.
void check_uncached_fits(const font_instance* f, const char* text)
{
    // The check runs before wrapping is considered, so a wrapping font without a cache is also
    // held to the unwrapped size.
    if (f->font->cache || !render_target)
        return;
    const Size size = measure(text);
    if (size.w > render_target->width || size.h > render_target->height) {
        char quoted[MESSAGE_TEXT_LIMIT + 1] = {};
        // Copies at most 63 characters into a zeroed buffer of 64, so the quoted text stays
        // terminated even when it is cut.
        std::strncpy(quoted, text, MESSAGE_TEXT_LIMIT);
        stop(
            "UI:font_draw_text(), non-cached font: %s: called with string:\n\"%s\"\n,exceeding destination "
            "surface dimensions",
            f->name, quoted);
    }
}
}  // namespace

class_record* font_declare_class()
{
    gui_selectors_lookup();
    font_class = new_class(sizeof(class_record), "Font", sizeof(font_instance), gui_base_class);
    if (!font_class)
        STOP_HERE();
    for (const Binding& binding : font_bindings)
        declare_method(font_class, binding.selector, binding.arity, binding.handler);
    return font_class;
}

// Climbs the parent chain, so objects of classes derived from Font are accepted too. The handlers
// rely on the null result for any other id.
font_instance* font_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance)
        return nullptr;
    for (const class_record* klass = handle->klass; klass; klass = klass->parent)
        if (klass == font_class)
            return static_cast<font_instance*>(handle->instance);
    return nullptr;
}

std::vector<font_run> font_wrap_layout(const char* text, int32_t x, int32_t y, int32_t width)
{
    // A null text is laid out as an empty one and gives no runs.
    return WrapLayout(x, y, width).lay_out(text ? text : "");
}

int32_t font_create(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(gui_base_class, id);
    if (font_instance* const f = font_of(id)) {
        f->font = nullptr;
        f->wrap = 0;
        f->name[0] = '\0';
    }
    return result;
}

int32_t font_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    font_instance* const f = font_of(id);
    if (f && f->font) {
        // The engine's font goes only with its last owner.
        const auto owner = fonts.owners.find(f->font);
        // With two owners the first destroy lowers the count to 1 and leaves the font loaded; the
        // second reaches 0 and unloads it. A font without an entry is treated as having no other
        // owner.
        if (owner == fonts.owners.end() || --owner->second <= 0) {
            if (owner != fonts.owners.end())
                fonts.owners.erase(owner);
            if (ufont_is_loaded(f->name)) {
                // The cache is reached through the font record, so it has to be freed before the
                // font is unloaded.
                if (f->font->cache)
                    ufont_free_cache(f->font);
                ufont_unload(f->name);
            }
        }
        // Cleared so that a repeated destroy cannot take off another owner's count.
        f->font = nullptr;
    }
    return call_inherited0(gui_base_class, id);
}

int32_t font_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    font_instance* const f = font_of(id);
    if (!f || !block)
        return 0;
    // The cache step needs the font pointer that load_font sets, hence the order. Without ":file"
    // an object that has no font yet stays without one, and drawing and measuring return 0.
    if (param_find_keyword(block, ":file")) {
        char name[GUI_NAME_SIZE];
        gui_read_name(block, name);
        load_font(id, f, name);
        read_cache(id, f, block);
    }
    f->wrap = param_find_keyword(block, ":wrap") ? 1 : 0;
    return id;
}

int32_t font_draw_text(int32_t id, intptr_t request_word, intptr_t, intptr_t)
{
    const font_instance* const f = font_of(id);
    const auto* const request = reinterpret_cast<const gui_text_record*>(request_word);
    // ufont_select stands last, so the engine's current font changes only for a complete request;
    // the measuring and drawing below depend on that selection.
    if (!f || !request || !request->text || !request->area || !f->font || !ufont_select(f->name))
        return 0;
    check_uncached_fits(f, request->text);
    if (!f->wrap) {
        ufont_draw_string(request->text, request->x, request->y, request->colour);
        return 1;
    }
    // Lines start at the request's x and wrap at that x plus the area's width; the area's own
    // position is not used.
    for (const font_run& run : font_wrap_layout(request->text, request->x, request->y, request->area->w))
        ufont_draw_string(run.text.c_str(), run.x, run.y, request->colour);
    return 1;
}

// Fills four integers as x, y, width and height, with the position always 0. The size is that of
// the unwrapped text, even for a font with wrapping on.
int32_t font_get_size(int32_t id, intptr_t text_word, intptr_t out_word, intptr_t)
{
    const font_instance* const f = font_of(id);
    auto* const out = reinterpret_cast<int32_t*>(out_word);
    if (!f || !f->font || !out || !ufont_select(f->name))
        return 0;
    const Size size = measure(reinterpret_cast<const char*>(text_word) ? reinterpret_cast<const char*>(text_word) : "");
    out[0] = 0;
    out[1] = 0;
    out[2] = size.w;
    out[3] = size.h;
    return 1;
}

// Drops the counts without unloading any font; a Font object destroyed afterwards finds no entry
// and acts as the last owner.
void font_reset_for_tests() { fonts.owners.clear(); }
