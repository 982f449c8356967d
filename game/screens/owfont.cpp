// owFont: a font that draws a region's text word-wrapped, each line centred in the text's rectangle.
#include "game/screens/owfont.h"

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "graphics/draw2d/bfont.h"
#include "gui/core/guisel.h"
#include "gui/region/region.h"

// Draws a text as word-wrapped, centred lines. The "GUI_draw_text" handler measures through the
// font's own GUI_get_size, passes the box and that measure to owfont_layout(), and draws the runs
// it gets back. The layout itself touches no font or screen, so it works with whatever measure the
// caller supplies. A CentredLayout serves for one text: its y moves down as lines are made and its
// runs are moved out at the end.
class_record* ow_font_class = nullptr;

namespace {
constexpr const char* LINE_HEIGHT_TEXT = "W";
// GUI_get_size fills x, y, width, height.
constexpr size_t MEASURED_WIDTH = 2;
constexpr size_t MEASURED_HEIGHT = 3;

// The text laid out line by line: a line breaks at its last blank that still fits the width; a
// carriage return ends a line (an empty one gives no line), line feeds are ignored, and the blanks
// that would start a line are dropped.
class CentredLayout {
public:
    CentredLayout(const owfont_box& box, const owfont_measure& measure)
        : box(box), measure(measure), y(box.y), limit(box.y + box.h - box.line_height)
    {
    }

    std::vector<font_run> run(const char* text)
    {
        const size_t length = std::strlen(text);
        at = 0;
        while (y < limit) {
            if (at >= length) {
                // The last line; a break in it reads on after the break point.
                if (line.empty())
                    break;
                // finish() either clears the line, which ends the loop on the next pass, or sets
                // the reading position back behind the break point, so the rest is read again.
                finish(false);
                continue;
            }
            const char c = text[at];
            if (c == '\r') {
                if (line.empty())
                    ++at;
                else
                    finish(true);
            } else if (c == '\n' || (c == ' ' && line.empty())) {
                ++at;
            } else if (c == ' ') {
                blank();
            } else {
                line += c;
                ++at;
            }
        }
        return std::move(runs);
    }

private:
    // A text of width 80 in a box of width 100 starts 10 to the right of the box's left edge.
    void draw(const std::string& text) { runs.push_back({text, box.x + (box.w - measure(text)) / 2, y}); }

    // Draws the part before the break point and goes on reading after it.
    void break_line()
    {
        draw(line.substr(0, break_length));
        y += box.line_height;
        at = break_at;
        clear();
    }

    // Called at a blank with a line already begun. If the line fits, this blank becomes the latest
    // break point. With a width of 100 and 10 for each letter, "research report" notes a break at
    // length 8 and reading position 9; the whole measures 150, so "research" is drawn and reading
    // goes on at "report". A line too wide without a break point drops the blank and grows on.
    void blank()
    {
        if (measure(line) <= box.w) {
            break_length = line.size();
            break_at = at + 1;
            has_break = true;
            line += ' ';
            ++at;
        } else if (has_break) {
            break_line();
        } else {
            ++at;
        }
    }

    void finish(bool by_return)
    {
        if (measure(line) <= box.w) {
            draw(line);
        } else if (has_break) {
            // The carriage return is not consumed here: the words after the break are read again
            // first, and then the return is met a second time.
            break_line();
            return;
        }
        if (by_return) {
            y += box.line_height;
            ++at;
        }
        clear();
    }

    void clear()
    {
        line.clear();
        has_break = false;
        break_length = 0;
        break_at = 0;
    }

    // Both are references, so the layout must not outlive the caller's box and measure.
    const owfont_box& box;
    const owfont_measure& measure;
    int32_t y;
    int32_t limit;
    size_t at = 0;
    std::string line;
    bool has_break = false;
    size_t break_length = 0;
    size_t break_at = 0;
    std::vector<font_run> runs;
};

int32_t ow_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(font_class, id);
    ow_font_instance* const f = ow_font_of(id);
    if (!f)
        return 0;
    f->centre = 1;
    return id;
}

int32_t ow_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    const int32_t result = call_inherited1(font_class, id, block_word);
    auto* const block = reinterpret_cast<param_block*>(block_word);
    ow_font_instance* const f = ow_font_of(id);
    if (f && block && param_find_keyword(block, ":centre"))
        f->centre = 1;
    return result;
}

int32_t ow_draw_text(int32_t id, intptr_t request_word, intptr_t, intptr_t)
{
    const ow_font_instance* const f = ow_font_of(id);
    const auto* const request = reinterpret_cast<const gui_text_record*>(request_word);
    if (!f || !request || !request->text || !request->area || !f->font || !ufont_select(f->name))
        return 0;
    const auto size_of = [id](const char* text) {
        std::array<int32_t, 4> size = {};
        send_message2(id, gui_sel.GUI_get_size, reinterpret_cast<intptr_t>(text),
                      reinterpret_cast<intptr_t>(size.data()));
        return size;
    };
    // The position comes from the request and the size from its area; the height of "W" stands for
    // that of all lines.
    const owfont_box box = {request->x, request->y, request->area->w, request->area->h,
                            size_of(LINE_HEIGHT_TEXT)[MEASURED_HEIGHT]};
    const owfont_measure measure = [&size_of](const std::string& text) {
        return size_of(text.c_str())[MEASURED_WIDTH];
    };
    for (const font_run& run : owfont_layout(request->text, box, measure))
        ufont_draw_string(run.text.c_str(), run.x, run.y, request->colour);
    return 1;
}
}  // namespace

class_record* owfont_declare_class()
{
    gui_selectors_lookup();
    ow_font_class = new_class(sizeof(class_record), "owFont", sizeof(ow_font_instance), font_class);
    if (!ow_font_class)
        STOP_HERE();
    declare_method(ow_font_class, "reset", 1, ow_reset);
    declare_method(ow_font_class, "fd_read", 2, ow_fd_read);
    declare_method(ow_font_class, "GUI_draw_text", 2, ow_draw_text);
    return ow_font_class;
}

std::vector<font_run> owfont_layout(const char* text, const owfont_box& box, const owfont_measure& measure)
{
    return CentredLayout(box, measure).run(text ? text : "");
}

ow_font_instance* ow_font_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !ow_font_class || !class_derives_from(handle->klass, ow_font_class))
        return nullptr;
    return static_cast<ow_font_instance*>(handle->instance);
}
