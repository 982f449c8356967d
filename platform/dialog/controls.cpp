// Dialog controls: push buttons, check boxes, radio buttons, edits, drop-down lists, list boxes and statics on a host window.
#include "platform/dialog/controls.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/dialog/font.h"
#include "platform/dialog/resources.h"
#include "platform/win32/window.h"
#include "platform/win32/window_backend.h"
#include "platform/win32/windowrecord.h"

namespace {
// One record per control. The control's window supplies the handle, the visible flag and message
// delivery; the text, list and check state live here, and the picture is drawn into the host's
// pixels. Hosts keep raw pointers to these records, so a destroyed control is marked dead and not
// erased at once.
struct Control {
    HWND window = nullptr;
    HWND host = nullptr;
    int id = 0;
    ControlKind kind = ControlKind::static_text;
    DWORD style = 0;
    // In the host's client coordinates, with right and bottom exclusive. Mouse tests and drawing
    // both use it directly, without converting through the child window.
    RECT rect = {};
    std::string text;
    // Set to false when the window is destroyed or could not be made. The lookups skip dead
    // records, so a handle held across a handler has to be looked up again before use.
    bool alive = true;
    bool enabled = true;
    int check = 0;
    std::vector<std::string> items;
    // Either -1 for none or a valid index into items. set_selection and the reset messages keep
    // this true, and drawing indexes items relying on it.
    int selection = -1;
    int top = 0;           // first row shown (list box)
    size_t limit = 0;      // edit: most characters typed
    bool dropped = false;  // combo box: list open
    // Resource number of the picture, looked up again at each drawing; an unknown number draws
    // nothing.
    int bitmap_id = 0;
};

// One record per window that carries controls. The host's own procedure is replaced by host_proc,
// which handles input for the controls and hands the other messages on to next.
struct Host {
    HWND window = nullptr;
    WNDPROC next = nullptr;
    bool alive = true;
    // Window of the focused control, or null. It is a handle and not a record pointer, so that
    // find_control can tell whether the control still lives.
    HWND focus = nullptr;
    // Button, check box or radio button that took the last mouse press; the click happens in
    // mouse_up if the release falls on the same control.
    HWND pressed = nullptr;
    std::vector<Control*> controls;  // creation order is tab order
    bool list_drawn = false;         // the last drawing showed an open drop-down list
};

// Records of a host that was destroyed (and of its controls) stay until the next host is attached, when
// none of its handlers can still be running; a reset drops every record.
struct ControlsState {
    std::vector<std::unique_ptr<Control>> controls;
    std::vector<std::unique_ptr<Host>> hosts;
    // Windows other than controls that EnableWindow turned off; a window missing from the list
    // counts as enabled. Controls carry their own enabled flag instead.
    std::vector<HWND> disabled_windows;
};
ControlsState controls_state;

constexpr char CONTROL_CLASS[] = "DrovControl";
// In force from creation, and again after EM_LIMITTEXT with 0.
constexpr size_t EDIT_DEFAULT_LIMIT = 30000;
// Pitch of text lines and list rows. Drawing, scrolling and mouse hit tests all divide or step by
// it, so they must go on sharing this one value.
constexpr int ROW_HEIGHT = 12;
// Most rows an open drop-down list shows; the list is drawn from item 0.
constexpr int DROP_ROWS = 8;
constexpr int TEXT_INSET = 3;
constexpr int CHECK_BOX_SIZE = 11;
constexpr int ARROW_WIDTH = 14;
constexpr uint32_t FACE = 0xC0C0C0;
constexpr uint32_t SHADOW = 0x808080;
constexpr uint32_t HIGHLIGHT = 0xFFFFFF;
constexpr uint32_t DARK = 0x000000;
constexpr uint32_t WINDOW_BACK = 0xFFFFFF;
constexpr uint32_t TEXT = 0x000000;
constexpr uint32_t GREY_TEXT = 0x808080;
constexpr uint32_t SELECTED_BACK = 0x000080;
constexpr uint32_t SELECTED_TEXT = 0xFFFFFF;

LRESULT control_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT host_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

Host* find_host(HWND window)
{
    for (const auto& host : controls_state.hosts)
        if (host->alive && host->window == window)
            return host.get();
    return nullptr;
}

Control* find_control(HWND window)
{
    if (!window)
        return nullptr;
    for (const auto& control : controls_state.controls)
        if (control->alive && control->window == window)
            return control.get();
    return nullptr;
}

// Ids may repeat in a host: the live control created first wins.
Control* find_by_id(HWND host, int id)
{
    Host* const record = find_host(host);
    if (!record)
        return nullptr;
    for (Control* const control : record->controls)
        if (control->alive && control->id == id)
            return control;
    return nullptr;
}

bool visible(const Control* control) { return control->window->visible; }

// The shared test for mouse, Tab and keyboard input. Texts, pictures and group boxes fail it, so a
// click on a group box frame reaches the control lying inside it.
bool takes_input(const Control* control)
{
    return control->alive && control->enabled && visible(control) && control->kind != ControlKind::static_text &&
           control->kind != ControlKind::static_bitmap && control->kind != ControlKind::group_box;
}

// Class names match without regard to case. For buttons the low type bits of the style decide, and
// types not listed become push buttons; a class name that matches none of the four becomes a
// static.
ControlKind kind_of(const char* class_name, DWORD style)
{
    if (strcasecmp(class_name, "Button") == 0) {
        switch (style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX: return ControlKind::check_box;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return ControlKind::radio_button;
        case BS_GROUPBOX: return ControlKind::group_box;
        default: return ControlKind::push_button;
        }
    }
    if (strcasecmp(class_name, "Edit") == 0)
        return ControlKind::edit;
    if (strcasecmp(class_name, "ComboBox") == 0)
        return ControlKind::combo_box;
    if (strcasecmp(class_name, "ListBox") == 0)
        return ControlKind::list_box;
    return (style & SS_TYPEMASK) == SS_BITMAP ? ControlKind::static_bitmap : ControlKind::static_text;
}

void register_control_class()
{
    WNDCLASSEXA window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = control_proc;
    window_class.lpszClassName = CONTROL_CLASS;
    RegisterClassExA(&window_class);  // 0 when it is already there
}

// ---- notifications ----

void notify(const Control* control, WORD code)
{
    SendMessageA(control->host, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control->id), code),
                 reinterpret_cast<LPARAM>(control->window));
}

// The focus notification of a control, or -1 when it sends none.
int focus_code(const Control* control, bool gained)
{
    switch (control->kind) {
    case ControlKind::push_button:
    case ControlKind::check_box:
    case ControlKind::radio_button: return (control->style & BS_NOTIFY) ? (gained ? BN_SETFOCUS : BN_KILLFOCUS) : -1;
    case ControlKind::edit: return gained ? EN_SETFOCUS : EN_KILLFOCUS;
    case ControlKind::combo_box: return gained ? CBN_SETFOCUS : CBN_KILLFOCUS;
    case ControlKind::list_box: return (control->style & LBS_NOTIFY) ? (gained ? LBN_SETFOCUS : LBN_KILLFOCUS) : -1;
    default: return -1;
    }
}

// Changes the focus first and then tells the old and the new control, so a handler that asks for
// the focus already sees the new one. A null control takes the focus away. Nothing is redrawn
// here; the callers do that once the move is over.
void move_focus(Host* host, Control* control)
{
    HWND const host_window = host->window;
    HWND const old_window = host->focus;
    HWND const new_window = control ? control->window : nullptr;
    if (old_window == new_window)
        return;
    host->focus = new_window;
    if (Control* const old = find_control(old_window)) {
        // An open list closes when its combo box loses the focus, which helps keep at most one
        // list open in a host.
        old->dropped = false;
        const int code = focus_code(old, false);
        if (code >= 0)
            notify(old, static_cast<WORD>(code));
    }
    // The handler of the lost focus may have closed the dialog. The handle was copied before the
    // call so that this test does not depend on the record.
    if (!find_host(host_window))
        return;
    // The same handler may also have destroyed the new control or moved the focus elsewhere; in
    // both cases the gain is not announced.
    if (Control* const now = find_control(new_window); now && host->focus == new_window) {
        const int code = focus_code(now, true);
        if (code >= 0)
            notify(now, static_cast<WORD>(code));
    }
}

// A click as the user makes it: auto check boxes and radio buttons change first, then BN_CLICKED.
void click(Control* control)
{
    const DWORD type = control->style & BS_TYPEMASK;
    if (control->kind == ControlKind::check_box && type == BS_AUTOCHECKBOX)
        control->check = control->check ? 0 : 1;
    if (control->kind == ControlKind::radio_button && type == BS_AUTORADIOBUTTON) {
        Host* const host = find_host(control->host);
        const auto& all = host->controls;
        const auto at = std::find(all.begin(), all.end(), control);
        // A radio group runs from the nearest control at or before this one with WS_GROUP up to
        // the next one with WS_GROUP. With A (WS_GROUP), B, C and then D (WS_GROUP), a click on C
        // walks back to A, clears A, B and C, stops at D and checks C.
        auto first = at;
        while (first != all.begin() && !((*first)->style & WS_GROUP))
            --first;
        for (auto it = first; it != all.end(); ++it) {
            if (it != first && ((*it)->style & WS_GROUP))
                break;
            if ((*it)->kind == ControlKind::radio_button)
                (*it)->check = 0;
        }
        control->check = 1;
    }
    controls_redraw(control->host);
    // Comes last, after the new state is stored and drawn: the handler can read the check at once,
    // and may destroy the control without harm to the lines above.
    notify(control, BN_CLICKED);
}

// An index outside the list means no selection. Only a change made by the user is announced;
// CB_SETCURSEL and LB_SETCURSEL pass by_user as false, so a handler that sets the selection does
// not call itself.
void set_selection(Control* control, int index, bool by_user)
{
    const int count = static_cast<int>(control->items.size());
    const int chosen = index >= 0 && index < count ? index : -1;
    const bool changed = chosen != control->selection;
    control->selection = chosen;
    if (control->kind == ControlKind::list_box && chosen >= 0) {
        // Whole rows between the two border lines. A box 62 high holds (62 - 2) / 12 = 5 rows;
        // with top at 0, choosing item 7 moves top to 7 - 5 + 1 = 3, so items 3 to 7 show and the
        // chosen one is last.
        const int rows = std::max(1, (control->rect.bottom - control->rect.top - 2) / ROW_HEIGHT);
        if (chosen < control->top)
            control->top = chosen;
        else if (chosen >= control->top + rows)
            control->top = chosen - rows + 1;
    }
    controls_redraw(control->host);
    if (!by_user || !changed)
        return;
    if (control->kind == ControlKind::combo_box)
        notify(control, CBN_SELCHANGE);
    else if (control->kind == ControlKind::list_box && (control->style & LBS_NOTIFY))
        notify(control, LBN_SELCHANGE);
}

// ---- geometry ----

bool inside(const RECT& rect, int x, int y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// The open list hangs directly below the combo box with its width. Its height is one to eight rows
// plus 2 for the border: three items give 3 * 12 + 2 = 38, and an empty list still shows one blank
// row.
RECT drop_rect(const Control* control)
{
    const int rows = std::clamp(static_cast<int>(control->items.size()), 1, DROP_ROWS);
    return {control->rect.left, control->rect.bottom, control->rect.right,
            control->rect.bottom + rows * ROW_HEIGHT + 2};
}

Control* dropped_control(const Host* host)
{
    for (Control* const control : host->controls)
        if (control->alive && control->dropped)
            return control;
    return nullptr;
}

Control* control_at(const Host* host, int x, int y)
{
    // Searches in reverse creation order because drawing goes forward: where two controls overlap,
    // the one drawn last gets the click.
    for (auto it = host->controls.rbegin(); it != host->controls.rend(); ++it)
        if (takes_input(*it) && inside((*it)->rect, x, y))
            return *it;
    return nullptr;
}

// ---- input ----

void mouse_down(Host* host, int x, int y)
{
    // While a list is open it takes the press wherever it falls: on a row it selects, elsewhere it
    // just closes the list. The press does not reach the control underneath.
    if (Control* const open = dropped_control(host)) {
        open->dropped = false;
        const RECT list = drop_rect(open);
        // Leaves out the top border line. With list.top at 100, a press at y = 126 gives (126 -
        // 100 - 1) / 12 = 2, the third row. The size test that follows rejects the blank row of an
        // empty list.
        const int row = (y - list.top - 1) / ROW_HEIGHT;
        if (inside(list, x, y) && row < static_cast<int>(open->items.size()))
            set_selection(open, row, true);
        else
            controls_redraw(host->window);
        return;
    }
    Control* const control = control_at(host, x, y);
    if (!control)
        return;
    HWND const window = control->window;
    move_focus(host, control);
    // The focus handlers have run by now. If the control or host is gone, or the focus went
    // elsewhere, the press is dropped before the control is touched.
    if (!find_control(window) || !find_host(host->window) || host->focus != window)
        return;
    switch (control->kind) {
    case ControlKind::combo_box:
        control->dropped = true;
        controls_redraw(host->window);
        break;
    case ControlKind::list_box:
        // Adds the scroll position to the visible row. A press below the last item yields an index
        // past the end, which set_selection turns into no selection.
        set_selection(control, control->top + (y - control->rect.top - 1) / ROW_HEIGHT, true);
        break;
    case ControlKind::edit: controls_redraw(host->window); break;
    default:
        host->pressed = window;
        controls_redraw(host->window);
        break;
    }
}

void mouse_up(Host* host, int x, int y)
{
    Control* const control = find_control(host->pressed);
    // Cleared before the click, so the redraw inside it shows the button released, and a handler
    // that opens another dialog leaves no stale press behind. A release outside the control, or
    // after it was disabled, makes no click.
    host->pressed = nullptr;
    if (control && takes_input(control) && inside(control->rect, x, y))
        click(control);
}

// Stops are the controls that take input and have WS_TABSTOP, in creation order. The move wraps at
// both ends: with four stops, going back from stop 0 gives (0 + 4 - 1) % 4 = 3.
void tab(Host* host, bool backwards)
{
    std::vector<Control*> stops;
    for (Control* const control : host->controls)
        if (takes_input(control) && (control->style & WS_TABSTOP))
            stops.push_back(control);
    if (stops.empty())
        return;
    const auto at = std::find_if(stops.begin(), stops.end(), [&](Control* c) { return c->window == host->focus; });
    size_t index = 0;
    if (at != stops.end()) {
        const size_t here = static_cast<size_t>(at - stops.begin());
        index = backwards ? (here + stops.size() - 1) % stops.size() : (here + 1) % stops.size();
    } else if (backwards) {
        index = stops.size() - 1;
    }
    move_focus(host, stops[index]);
    if (find_host(host->window))
        controls_redraw(host->window);
}

bool shift_down()
{
    // GetKeyboardState sets the high bit of a key's byte while the key is down; the low bit is the
    // toggle state and must not count.
    BYTE keys[256] = {};
    return GetKeyboardState(keys) && (keys[VK_SHIFT] & 0x80);
}

// True when the key was the controls' business.
bool key_down(Host* host, WPARAM key)
{
    if (key == VK_TAB) {
        tab(host, shift_down());
        return true;
    }
    // Without a live, usable control in focus the key goes on to the host's former procedure, as
    // does each key for which this function returns false.
    Control* const control = find_control(host->focus);
    if (!control || !takes_input(control))
        return false;
    const int count = static_cast<int>(control->items.size());
    switch (control->kind) {
    case ControlKind::push_button:
    case ControlKind::check_box:
    case ControlKind::radio_button:
        if (key == VK_SPACE || (key == VK_RETURN && control->kind == ControlKind::push_button)) {
            click(control);
            return true;
        }
        return false;
    case ControlKind::combo_box:
    case ControlKind::list_box:
        // Escape and Enter belong to the list only while it is open. When it is closed they fall
        // through to false and reach the host's former procedure.
        if (key == VK_ESCAPE && control->dropped) {
            control->dropped = false;
            controls_redraw(host->window);
            return true;
        }
        if (key == VK_RETURN && control->dropped) {
            control->dropped = false;
            controls_redraw(host->window);
            return true;
        }
        // Arrows, Home and End move the selection whether or not the list is open, and stop at the
        // ends. From no selection (-1), Up gives max(-2, 0) = 0 and Down gives min(0, count - 1) =
        // 0, so both choose the first item.
        if (key == VK_UP || key == VK_DOWN || key == VK_HOME || key == VK_END) {
            int index = control->selection;
            if (key == VK_UP)
                index = std::max(index - 1, 0);
            else if (key == VK_DOWN)
                index = std::min(index + 1, count - 1);
            else
                index = key == VK_HOME ? 0 : count - 1;
            // With no items the index may be -1 here; the key is still taken, but nothing changes
            // and nothing is announced.
            if (count > 0)
                set_selection(control, index, true);
            return true;
        }
        return false;
    default: return false;
    }
}

// Typing changes the end of the text only: a character is appended, Backspace removes the last
// one. True means the character was used up, which includes those refused for a full edit or for a
// non-digit under ES_NUMBER.
bool character(Host* host, WPARAM code)
{
    Control* const control = find_control(host->focus);
    if (!control || control->kind != ControlKind::edit || !takes_input(control))
        return false;
    const char c = static_cast<char>(code);
    if (code == VK_BACK) {
        if (control->text.empty())
            return true;
        control->text.pop_back();
    } else if (code >= 0x20 && code < 0x7F) {
        if (control->text.size() >= control->limit)
            return true;
        if ((control->style & ES_NUMBER) && (c < '0' || c > '9'))
            return true;
        control->text += c;
    } else {
        // Other control codes and characters outside plain ASCII are swallowed, while Enter,
        // Escape and Tab are left for the host's former procedure.
        return code != VK_RETURN && code != VK_ESCAPE && code != VK_TAB;
    }
    controls_redraw(host->window);
    notify(control, EN_CHANGE);
    return true;
}

// ---- drawing ----

struct Canvas {
    uint32_t* pixels;
    int width;
    int height;
};

// Takes the rectangle by value and clips that copy to the canvas, so the other drawing functions
// may pass rectangles that hang over an edge. One with no width or height left paints nothing.
void fill(const Canvas& canvas, RECT rect, uint32_t colour)
{
    rect.left = std::max<LONG>(rect.left, 0);
    rect.top = std::max<LONG>(rect.top, 0);
    rect.right = std::min<LONG>(rect.right, canvas.width);
    rect.bottom = std::min<LONG>(rect.bottom, canvas.height);
    for (int y = rect.top; y < rect.bottom; ++y)
        std::fill_n(canvas.pixels + static_cast<size_t>(y) * canvas.width + rect.left,
                    std::max<LONG>(rect.right - rect.left, 0), colour);
}

void frame(const Canvas& canvas, const RECT& rect, uint32_t top_left, uint32_t bottom_right)
{
    fill(canvas, {rect.left, rect.top, rect.right, rect.top + 1}, top_left);
    fill(canvas, {rect.left, rect.top, rect.left + 1, rect.bottom}, top_left);
    // Drawn after the top and left lines, so the bottom_right colour wins the two corners that the
    // lines share.
    fill(canvas, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottom_right);
    fill(canvas, {rect.right - 1, rect.top, rect.right, rect.bottom}, bottom_right);
}

void text_at(const Canvas& canvas, const RECT& clip, int x, int y, const std::string& text, uint32_t colour)
{
    font_draw_text({canvas.pixels, canvas.width, canvas.height}, x, y, text, colour, clip.left, clip.top, clip.right,
                   clip.bottom);
}

int centred_y(const RECT& rect) { return rect.top + (rect.bottom - rect.top - (FONT_CELL_HEIGHT - 1)) / 2; }

// Breaks one paragraph (a text without line breaks) into lines at blanks so that each fits the width.
void wrap_paragraph(const std::string& text, size_t per_line, std::vector<std::string>* lines)
{
    std::string line;
    size_t start = 0;
    // The comparison includes the end so that an empty paragraph still makes one pass and leaves
    // one empty line.
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        std::string word = text.substr(start, end - start);
        if (!line.empty() && line.size() + 1 + word.size() > per_line) {
            lines->push_back(line);
            line.clear();
        }
        // A word longer than a line (a long path) is cut at the line's end rather than cut off.
        while (line.empty() && word.size() > per_line) {
            lines->push_back(word.substr(0, per_line));
            word.erase(0, per_line);
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    lines->push_back(line);
}

// Breaks a text into lines at its own line breaks (LF, or CR LF), then at blanks so that each fits the
// width; an empty line stays empty.
std::vector<std::string> wrap(const std::string& text, int width)
{
    // The font has a fixed cell width, so a pixel width turns into a count of characters. At least
    // 1 is kept for very narrow controls, as wrap_paragraph needs it.
    const size_t per_line = static_cast<size_t>(std::max(width / FONT_CELL_WIDTH, 1));
    std::vector<std::string> lines;
    size_t start = 0;
    // Runs once more after a final line break: "A\r\nB\n" gives "A", "B" and an empty last line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.pop_back();
        wrap_paragraph(paragraph, per_line, &lines);
        start = end + 1;
    }
    return lines;
}

// A pressed button swaps the light outer edge for a dark one and shades the inner edge; the
// caption keeps its place. The focus mark is a thin frame three pixels inside.
void draw_button(const Canvas& canvas, const Control* control, bool focused, bool pressed)
{
    const RECT& rect = control->rect;
    fill(canvas, rect, FACE);
    frame(canvas, rect, pressed ? DARK : HIGHLIGHT, DARK);
    frame(canvas, {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, pressed ? SHADOW : FACE, SHADOW);
    const int x = rect.left + (rect.right - rect.left - font_text_width(control->text)) / 2;
    text_at(canvas, rect, x, centred_y(rect), control->text, control->enabled ? TEXT : GREY_TEXT);
    if (focused)
        frame(canvas, {rect.left + 3, rect.top + 3, rect.right - 3, rect.bottom - 3}, SHADOW, SHADOW);
}

void draw_check(const Canvas& canvas, const Control* control, bool focused)
{
    const RECT& rect = control->rect;
    fill(canvas, rect, FACE);
    // Centres the box in the control's height: in a control 20 high it starts (20 - 11) / 2 = 4
    // pixels down.
    const int top = rect.top + (rect.bottom - rect.top - CHECK_BOX_SIZE) / 2;
    const RECT box = {rect.left, top, rect.left + CHECK_BOX_SIZE, top + CHECK_BOX_SIZE};
    fill(canvas, box, control->enabled ? WINDOW_BACK : FACE);
    frame(canvas, box, SHADOW, DARK);
    if (control->check) {
        const bool radio = control->kind == ControlKind::radio_button;
        if (radio) {
            fill(canvas, {box.left + 3, box.top + 3, box.right - 3, box.bottom - 3}, DARK);
        } else {
            // Draws a cross, one pixel of each diagonal per row, for i from 2 to 8, which keeps
            // two pixels clear of the box's outer edges.
            for (int i = 2; i < CHECK_BOX_SIZE - 2; ++i) {
                fill(canvas, {box.left + i, box.top + i, box.left + i + 1, box.top + i + 1}, DARK);
                fill(canvas, {box.right - 1 - i, box.top + i, box.right - i, box.top + i + 1}, DARK);
            }
        }
    }
    const RECT label = {box.right + 4, rect.top, rect.right, rect.bottom};
    const std::vector<std::string> lines = wrap(control->text, label.right - label.left);
    // Centres the block of wrapped lines as a whole and sets the text 2 pixels down in its row.
    // One line in a control 20 high starts at (20 - 12) / 2 + 2 = 6.
    int y = rect.top + (rect.bottom - rect.top - static_cast<int>(lines.size()) * ROW_HEIGHT) / 2 + 2;
    for (const std::string& line : lines) {
        text_at(canvas, label, label.left, y, line, control->enabled ? TEXT : GREY_TEXT);
        y += ROW_HEIGHT;
    }
    if (focused)
        frame(canvas, {label.left - 2, rect.top, rect.right, rect.bottom}, SHADOW, SHADOW);
}

// Shared by edits and combo boxes; the text comes from the caller because a combo box shows its
// selected item and not its own text.
void draw_field(const Canvas& canvas, const Control* control, const std::string& text, bool focused)
{
    const RECT& rect = control->rect;
    fill(canvas, rect, control->enabled ? WINDOW_BACK : FACE);
    frame(canvas, rect, SHADOW, HIGHLIGHT);
    frame(canvas, {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, DARK, FACE);
    RECT inner = {rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
    if (control->kind == ControlKind::combo_box) {
        const RECT arrow = {inner.right - ARROW_WIDTH, inner.top, inner.right, inner.bottom};
        fill(canvas, arrow, FACE);
        frame(canvas, arrow, HIGHLIGHT, DARK);
        const int cx = (arrow.left + arrow.right) / 2;
        const int cy = (arrow.top + arrow.bottom) / 2 - 1;
        // Four rows, 7, 5, 3 and 1 pixels wide, make the downward triangle.
        for (int i = 0; i < 4; ++i)
            fill(canvas, {cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1}, control->enabled ? DARK : SHADOW);
        inner.right = arrow.left;
        // A focused combo box shows its item highlighted while closed. Once open, the highlight is
        // on the list's row instead and the field is drawn plain.
        if (focused && !control->dropped && control->selection >= 0) {
            fill(canvas, {inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1}, SELECTED_BACK);
            text_at(canvas, inner, inner.left + TEXT_INSET, centred_y(inner), text, SELECTED_TEXT);
            return;
        }
    }
    text_at(canvas, inner, inner.left + TEXT_INSET, centred_y(inner), text, control->enabled ? TEXT : GREY_TEXT);
    if (focused && control->kind == ControlKind::edit) {
        // The caret stands after the last character, the one place where character() edits.
        const int x = inner.left + TEXT_INSET + font_text_width(text);
        fill(canvas, {x, inner.top + 2, x + 1, inner.bottom - 2}, DARK);
    }
}

// Draws both a list box, from its scroll position, and an open drop-down list, from item 0. The
// last row may be cut short by the border.
void draw_rows(const Canvas& canvas, const RECT& area, const std::vector<std::string>& items, int top, int selection,
               bool enabled)
{
    fill(canvas, area, enabled ? WINDOW_BACK : FACE);
    frame(canvas, area, DARK, DARK);
    const RECT inner = {area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
    for (int index = std::max(top, 0), y = inner.top; index < static_cast<int>(items.size()) && y < inner.bottom;
         ++index, y += ROW_HEIGHT) {
        const RECT row = {inner.left, y, inner.right, std::min<LONG>(y + ROW_HEIGHT, inner.bottom)};
        const bool chosen = index == selection;
        if (chosen)
            fill(canvas, row, SELECTED_BACK);
        text_at(canvas, row, row.left + TEXT_INSET, y + 2, items[index],
                chosen ? SELECTED_TEXT : (enabled ? TEXT : GREY_TEXT));
    }
}

// Copies pixel for pixel from the control's top left corner, without scaling. It is clipped to the
// canvas and not to the control, so a picture larger than its control runs over the edge.
void draw_bitmap(const Canvas& canvas, const Control* control)
{
    const BitmapResource* const bitmap = resources_find_bitmap(control->bitmap_id);
    if (!bitmap)
        return;
    for (int y = 0; y < bitmap->height; ++y) {
        const int ty = control->rect.top + y;
        if (ty < 0 || ty >= canvas.height)
            continue;
        for (int x = 0; x < bitmap->width; ++x) {
            const int tx = control->rect.left + x;
            if (tx >= 0 && tx < canvas.width)
                canvas.pixels[static_cast<size_t>(ty) * canvas.width + tx] =
                    bitmap->pixels[static_cast<size_t>(y) * bitmap->width + x];
        }
    }
}

void draw_control(const Canvas& canvas, const Host* host, const Control* control)
{
    const bool focused = host->focus == control->window;
    switch (control->kind) {
    case ControlKind::push_button: draw_button(canvas, control, focused, host->pressed == control->window); break;
    case ControlKind::check_box:
    case ControlKind::radio_button: draw_check(canvas, control, focused); break;
    case ControlKind::group_box:
        // The frame starts 4 pixels down so that the caption sits on its top line, and the fill
        // below clears the line behind the caption. The inside is not painted.
        frame(canvas, {control->rect.left, control->rect.top + 4, control->rect.right, control->rect.bottom}, SHADOW,
              SHADOW);
        fill(canvas,
             {control->rect.left + 6, control->rect.top, control->rect.left + 8 + font_text_width(control->text),
              control->rect.top + FONT_CELL_HEIGHT},
             FACE);
        text_at(canvas, control->rect, control->rect.left + 7, control->rect.top, control->text, TEXT);
        break;
    case ControlKind::edit: draw_field(canvas, control, control->text, focused); break;
    case ControlKind::combo_box:
        draw_field(canvas, control, control->selection >= 0 ? control->items[control->selection] : std::string(),
                   focused);
        break;
    case ControlKind::list_box:
        draw_rows(canvas, control->rect, control->items, control->top, control->selection, control->enabled);
        if (focused)
            frame(canvas, control->rect, SHADOW, SHADOW);
        break;
    case ControlKind::static_text: {
        fill(canvas, control->rect, FACE);
        int y = control->rect.top;
        for (const std::string& line : wrap(control->text, control->rect.right - control->rect.left)) {
            const int x =
                (control->style & SS_TYPEMASK) == SS_CENTER
                    ? control->rect.left + (control->rect.right - control->rect.left - font_text_width(line)) / 2
                    : control->rect.left;
            text_at(canvas, control->rect, x, y, line, control->enabled ? TEXT : GREY_TEXT);
            y += ROW_HEIGHT;
        }
        break;
    }
    case ControlKind::static_bitmap: draw_bitmap(canvas, control); break;
    }
}

// ---- procedures ----

LRESULT copy_text(const std::string& text, WPARAM size, LPARAM buffer)
{
    char* const out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0)
        return 0;
    const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return static_cast<LRESULT>(length);
}

// These messages carry no buffer size, so the caller must provide the length from CB_GETLBTEXTLEN
// or LB_GETTEXTLEN plus one byte for the closing zero.
LRESULT item_text(const Control* control, WPARAM index, LPARAM buffer)
{
    if (index >= control->items.size())
        return CB_ERR;
    char* const out = reinterpret_cast<char*>(buffer);
    if (!out)
        return CB_ERR;
    const std::string& item = control->items[index];
    std::memcpy(out, item.c_str(), item.size() + 1);
    return static_cast<LRESULT>(item.size());
}

LRESULT add_item(Control* control, LPARAM text)
{
    control->items.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    controls_redraw(control->host);
    return static_cast<LRESULT>(control->items.size() - 1);
}

// Answers messages sent to a control's own window. While CreateWindowExA still runs, and once the
// record is dead, find_control finds nothing and the default procedure answers.
LRESULT control_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    Control* const control = find_control(window);
    if (!control)
        return DefWindowProcA(window, message, wparam, lparam);
    const bool list = control->kind == ControlKind::combo_box || control->kind == ControlKind::list_box;
    switch (message) {
    // The child window has no picture of its own, so its paint marks are cleared by hand and the
    // host redraws its controls into its own pixels.
    case WM_PAINT:
        window->invalid = false;
        window->erase_pending = false;
        controls_redraw(control->host);
        return 0;
    case WM_SETTEXT:
        control->text = lparam ? reinterpret_cast<const char*>(lparam) : "";
        controls_redraw(control->host);
        // Setting an edit's text from code also sends EN_CHANGE, so a handler that sets the same
        // edit again must stop by itself. Neither the length limit nor ES_NUMBER applies on this
        // path.
        if (control->kind == ControlKind::edit)
            notify(control, EN_CHANGE);
        return TRUE;
    case WM_GETTEXT: return copy_text(control->text, wparam, lparam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(control->text.size());
    case BM_GETCHECK: return control->check;
    case BM_SETCHECK:
        control->check = static_cast<int>(wparam);
        controls_redraw(control->host);
        return 0;
    case EM_LIMITTEXT: control->limit = wparam ? static_cast<size_t>(wparam) : EDIT_DEFAULT_LIMIT; return 0;
    case CB_ADDSTRING:
    case LB_ADDSTRING: return list ? add_item(control, lparam) : CB_ERR;
    case CB_RESETCONTENT:
    case LB_RESETCONTENT:
        control->items.clear();
        control->selection = -1;
        control->top = 0;
        controls_redraw(control->host);
        return 0;
    case CB_GETCOUNT:
    case LB_GETCOUNT: return static_cast<LRESULT>(control->items.size());
    case CB_GETCURSEL:
    case LB_GETCURSEL: return control->selection;
    case CB_SETCURSEL:
    case LB_SETCURSEL:
        // A wparam of -1 clears the selection. As an unsigned value it is larger than any list, so
        // the size test returns CB_ERR, just as for index 5 in a list of 3.
        set_selection(control, static_cast<int>(static_cast<intptr_t>(wparam)), false);
        return wparam < control->items.size() ? static_cast<LRESULT>(wparam) : CB_ERR;
    case CB_GETLBTEXT:
    case LB_GETTEXT: return item_text(control, wparam, lparam);
    case CB_GETLBTEXTLEN:
    case LB_GETTEXTLEN:
        return wparam < control->items.size() ? static_cast<LRESULT>(control->items[wparam].size()) : CB_ERR;
    case STM_SETIMAGE:
        // lparam is taken as a resource number, not as an image handle, and the earlier image is
        // not returned.
        control->bitmap_id = static_cast<int>(lparam);
        controls_redraw(control->host);
        return 0;
    case WM_DESTROY:
        // The record stays in its host's list because code further up the call chain may still
        // hold it. The focus is dropped without a notification.
        control->alive = false;
        if (Host* const host = find_host(control->host); host && host->focus == window)
            host->focus = nullptr;
        return 0;
    default: return DefWindowProcA(window, message, wparam, lparam);
    }
}

bool window_disabled(HWND window)
{
    const auto& disabled = controls_state.disabled_windows;
    return std::find(disabled.begin(), disabled.end(), window) != disabled.end();
}

// Sits in front of the host's former procedure. Mouse presses and releases stop here; keys and
// characters go on when no control used them. For a disabled host these four kinds of input are
// swallowed.
LRESULT host_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    Host* const host = find_host(window);
    if (!host)
        return DefWindowProcA(window, message, wparam, lparam);
    const WNDPROC next = host->next;
    const bool disabled = window_disabled(window);
    // The cast to a signed 16-bit value keeps positions left of or above the client area negative:
    // 0xFFFB becomes -5 and not 65531.
    const int x = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lparam)));
    const int y = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lparam)));
    switch (message) {
    case WM_LBUTTONDOWN:
        if (!disabled)
            mouse_down(host, x, y);
        return 0;
    case WM_LBUTTONUP:
        if (!disabled)
            mouse_up(host, x, y);
        return 0;
    case WM_KEYDOWN:
        if (disabled || key_down(host, wparam))
            return 0;
        break;
    case WM_CHAR:
        if (disabled || character(host, wparam))
            return 0;
        break;
    case WM_ACTIVATE:
        // A click on another window or the desktop makes the host inactive: an open list closes.
        if (LOWORD(wparam) == WA_INACTIVE)
            controls_close_lists(window);
        break;
    case WM_PAINT: {
        // The former procedure paints first and the controls are drawn afterwards, otherwise the
        // host's background would cover them.
        const LRESULT result = CallWindowProcA(next, window, message, wparam, lparam);
        controls_redraw(window);
        return result;
    }
    case WM_DESTROY: {
        // The former procedure runs first, so its WM_DESTROY handler can still read the controls;
        // their contents are released afterwards.
        const LRESULT result = CallWindowProcA(next, window, message, wparam, lparam);
        controls_forget_host(window);
        return result;
    }
    default: break;
    }
    return CallWindowProcA(next, window, message, wparam, lparam);
}
}  // namespace

// ---- the host ----

// Drops the records of destroyed hosts and of their controls (a control destroyed on its own stays listed
// by its live host, and its record with it).
void drop_dead_records()
{
    auto& controls = controls_state.controls;
    controls.erase(std::remove_if(controls.begin(), controls.end(),
                                  [](const auto& c) { return !c->alive && !find_host(c->host); }),
                   controls.end());
    auto& hosts = controls_state.hosts;
    hosts.erase(std::remove_if(hosts.begin(), hosts.end(), [](const auto& h) { return !h->alive; }), hosts.end());
}

void controls_attach_host(HWND host, WNDPROC next)
{
    if (find_host(host) || !IsWindow(host))
        return;
    // Must come before the new record is added: a dead control is kept while find_host finds its
    // host, and a new host with a reused handle would make old controls look current.
    drop_dead_records();
    auto record = std::make_unique<Host>();
    record->window = host;
    record->next = next;
    controls_state.hosts.push_back(std::move(record));
    // Done after the record is listed, because host_proc finds next through that record. A second
    // call for the same host returns early, so next cannot end up as host_proc itself.
    SetWindowLongA(host, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(host_proc));
}

void controls_close_lists(HWND host)
{
    Host* const record = find_host(host);
    if (!record)
        return;
    if (Control* const open = dropped_control(record)) {
        open->dropped = false;
        controls_redraw(host);
    }
}

void controls_forget_host(HWND host)
{
    Host* const record = find_host(host);
    if (!record)
        return;
    // The records stay (a handler may still hold one), but what they hold goes: each control's window
    // with its image, its text and its list, so that a dialog opened and closed holds no memory for good.
    for (Control* const control : record->controls) {
        // Marked dead before the window goes, so the WM_DESTROY sent by DestroyWindow finds no
        // record and falls to the default procedure.
        control->alive = false;
        if (control->window)
            DestroyWindow(control->window);
        // Swapping with an empty string gives the memory back; clear() could keep the capacity
        // allocated.
        std::string().swap(control->text);
        std::vector<std::string>().swap(control->items);
    }
    std::vector<Control*>().swap(record->controls);
    record->alive = false;
    auto& disabled = controls_state.disabled_windows;
    disabled.erase(std::remove(disabled.begin(), disabled.end(), host), disabled.end());
}

// Draws all visible controls in creation order, then an open list above them, and presents the
// host. Changes of state call it freely; it does nothing for an unknown host or one without pixels
// yet.
void controls_redraw(HWND host)
{
    Host* const record = find_host(host);
    if (!record || !IsWindow(host) || host->pixels.empty())
        return;
    const Control* const open = dropped_control(record);
    if (record->list_drawn && !open) {
        // A list closed: the host paints anew (its background, its own drawing, then the controls
        // through its WM_PAINT), so that no row of the list stays over what it covered.
        record->list_drawn = false;
        InvalidateRect(host, nullptr, TRUE);
        UpdateWindow(host);
        // A host no longer invalid has been painted, and the nested call has drawn the controls.
        // If its procedure left it invalid, the drawing goes on here.
        if (!host->invalid)
            return;
    }
    const Canvas canvas = {host->pixels.data(), window_width(host), window_height(host)};
    for (const Control* const control : record->controls)
        if (control->alive && visible(control))
            draw_control(canvas, record, control);
    if (open)
        draw_rows(canvas, drop_rect(open), open->items, 0, open->selection, true);
    record->list_drawn = open != nullptr;
    window_present_on_screen(host);
}

// Hosts point into the control records, so both lists are emptied together. No window is destroyed
// and no message is sent.
void headless_controls_reset()
{
    controls_state.controls.clear();
    controls_state.hosts.clear();
    controls_state.disabled_windows.clear();
}

// ---- making controls ----

HWND control_create(HWND host, const char* class_name, const char* text, DWORD style, int x, int y, int width,
                    int height, int id)
{
    if (!class_name || !IsWindow(host))
        return nullptr;
    register_control_class();
    // The first control turns the window into a host, with its present procedure as next; later
    // controls find the record in place.
    if (!find_host(host))
        controls_attach_host(host, reinterpret_cast<WNDPROC>(GetWindowLongA(host, GWL_WNDPROC)));
    auto record = std::make_unique<Control>();
    Control* const control = record.get();
    control->host = host;
    control->id = id;
    control->kind = kind_of(class_name, style);
    control->style = style;
    control->rect = {x, y, x + width, y + height};
    control->enabled = !(style & WS_DISABLED);
    control->limit = EDIT_DEFAULT_LIMIT;
    const std::string caption = text ? text : "";
    // A picture control names its resource in the caption: "#105" gives bitmap_id 105. A lone "#"
    // is kept as text.
    if (control->kind == ControlKind::static_bitmap && caption.size() > 1 && caption[0] == '#')
        control->bitmap_id = std::atoi(caption.c_str() + 1);
    else
        control->text = caption;
    controls_state.controls.push_back(std::move(record));
    // Created hidden whatever the style says, and shown further down once the record has its
    // window and is in the host's list, so that messages from showing it reach a control that can
    // be found.
    HWND const window = CreateWindowExA(0, CONTROL_CLASS, caption.c_str(), (style | WS_CHILD) & ~WS_VISIBLE, x, y,
                                        width, height, host, nullptr, nullptr, nullptr);
    if (!window) {
        // The record was never added to the host's list; it stays dead until drop_dead_records
        // removes it after the host is gone.
        control->alive = false;
        return nullptr;
    }
    control->window = window;
    find_host(host)->controls.push_back(control);
    if (style & WS_VISIBLE)
        ShowWindow(window, SW_SHOWNA);
    controls_redraw(host);
    return window;
}

// ---- Win32 calls ----

HWND GetDlgItem(HWND host, int id)
{
    Control* const control = find_by_id(host, id);
    return control ? control->window : nullptr;
}

int GetDlgCtrlID(HWND control)
{
    const Control* const record = find_control(control);
    return record ? record->id : 0;
}

LRESULT SendDlgItemMessageA(HWND host, int id, UINT message, WPARAM wparam, LPARAM lparam)
{
    HWND const control = GetDlgItem(host, id);
    return control ? SendMessageA(control, message, wparam, lparam) : 0;
}

// For a control the text goes through WM_SETTEXT, which redraws and, for an edit, notifies. Other
// windows just get a new title, where null counts as empty.
BOOL SetWindowTextA(HWND control, const char* text)
{
    if (find_control(control))
        return SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
    if (!IsWindow(control))
        return FALSE;
    control->title = text ? text : "";
    return TRUE;
}

int GetWindowTextA(HWND control, char* buffer, int size)
{
    if (find_control(control))
        return static_cast<int>(SendMessageA(control, WM_GETTEXT, static_cast<WPARAM>(std::max(size, 0)),
                                             reinterpret_cast<LPARAM>(buffer)));
    if (!IsWindow(control))
        return 0;
    return static_cast<int>(
        copy_text(control->title, static_cast<WPARAM>(std::max(size, 0)), reinterpret_cast<LPARAM>(buffer)));
}

BOOL SetDlgItemTextA(HWND host, int id, const char* text)
{
    HWND const control = GetDlgItem(host, id);
    return control ? SetWindowTextA(control, text) : FALSE;
}

UINT GetDlgItemTextA(HWND host, int id, char* buffer, int size)
{
    HWND const control = GetDlgItem(host, id);
    if (!control) {
        // A missing control leaves an empty string, so the caller does not read an unset buffer.
        if (buffer && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(control, buffer, size));
}

// Accepts leading blanks, a minus sign if is_signed, then digits to the end. "  -42" gives the
// bits of -42 with translated set to TRUE, while "12 " and "4x" give 0 with FALSE. translated is
// what tells a real 0 from a failure.
UINT GetDlgItemInt(HWND host, int id, BOOL* translated, BOOL is_signed)
{
    if (translated)
        *translated = FALSE;
    const Control* const control = find_by_id(host, id);
    if (!control)
        return 0;
    const std::string& text = control->text;
    size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    bool negative = false;
    if (is_signed && at < text.size() && text[at] == '-') {
        negative = true;
        ++at;
    }
    if (at == text.size())
        return 0;
    long long value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return 0;
        value = value * 10 + (text[at] - '0');
        // Tested after each digit, so value cannot overflow however long the text is.
        if (value > 0xFFFFFFFFLL)
            return 0;
    }
    // The negative side reaches one further: -2147483648 passes, 2147483648 does not.
    if (is_signed && value > (negative ? 0x80000000LL : 0x7FFFFFFFLL))
        return 0;
    if (translated)
        *translated = TRUE;
    return static_cast<UINT>(negative ? -value : value);
}

BOOL SetDlgItemInt(HWND host, int id, UINT value, BOOL is_signed)
{
    // The same bits read two ways: 0xFFFFFFFF is written as "-1" when signed and as "4294967295"
    // when not.
    const std::string text = is_signed ? std::to_string(static_cast<int32_t>(value)) : std::to_string(value);
    return SetDlgItemTextA(host, id, text.c_str());
}

BOOL CheckDlgButton(HWND host, int id, UINT check)
{
    HWND const control = GetDlgItem(host, id);
    if (!control)
        return FALSE;
    // Sets the state without BN_CLICKED, and leaves the other radio buttons of a group as they
    // are.
    SendMessageA(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND host, int id)
{
    HWND const control = GetDlgItem(host, id);
    return control ? static_cast<UINT>(SendMessageA(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND host, int first_id, int last_id, int checked_id)
{
    const Host* const record = find_host(host);
    if (!record)
        return FALSE;
    // Goes by the id range alone, not by WS_GROUP or kind. A checked_id outside the range leaves
    // the whole range unchecked. No notification is sent.
    for (Control* const control : record->controls)
        if (control->alive && control->id >= first_id && control->id <= last_id)
            control->check = control->id == checked_id ? 1 : 0;
    controls_redraw(host);
    return TRUE;
}

// Returns whether the window was disabled before the call, not whether the call worked, as in
// Win32.
BOOL EnableWindow(HWND window, BOOL enable)
{
    if (Control* const control = find_control(window)) {
        const BOOL was_disabled = control->enabled ? FALSE : TRUE;
        control->enabled = enable != FALSE;
        if (!control->enabled) {
            // A disabled control must not keep an open list, the focus or a pending press, or it
            // would go on taking keys or be drawn as active. The focus goes without a
            // notification.
            control->dropped = false;
            Host* const host = find_host(control->host);
            if (host && host->focus == window)
                host->focus = nullptr;
            if (host && host->pressed == window)
                host->pressed = nullptr;
        }
        controls_redraw(control->host);
        return was_disabled;
    }
    if (!IsWindow(window))
        return FALSE;
    auto& disabled = controls_state.disabled_windows;
    const bool was_disabled = window_disabled(window);
    // Removed first in both cases, so disabling a window twice still leaves one entry and enabling
    // it once is enough.
    disabled.erase(std::remove(disabled.begin(), disabled.end(), window), disabled.end());
    if (!enable)
        disabled.push_back(window);
    return was_disabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window)
{
    if (const Control* const control = find_control(window))
        return control->enabled ? TRUE : FALSE;
    return IsWindow(window) && !window_disabled(window) ? TRUE : FALSE;
}

HWND control_focus(HWND host)
{
    const Host* const record = find_host(host);
    // Checks that the focused control still lives before giving its handle out.
    return record && find_control(record->focus) ? record->focus : nullptr;
}

void control_set_focus(HWND control)
{
    Control* const record = find_control(control);
    if (!record || !takes_input(record))
        return;
    Host* const host = find_host(record->host);
    if (!host)
        return;
    // Sends the same focus notifications as a click or Tab. Disabled, hidden and static controls
    // were turned away above.
    move_focus(host, record);
    controls_redraw(record->host);
}

// Copies a control's state for the caller without changing anything. out is left untouched when
// the id is unknown.
bool control_state(HWND host, int id, ControlState* out)
{
    const Control* const control = find_by_id(host, id);
    if (!control || !out)
        return false;
    const Host* const record = find_host(host);
    out->kind = control->kind;
    out->id = control->id;
    const bool list = control->kind == ControlKind::combo_box || control->kind == ControlKind::list_box;
    // Lists report the chosen item, or an empty string for none; the other kinds report their own
    // text.
    out->text = list ? (control->selection >= 0 ? control->items[control->selection] : std::string()) : control->text;
    out->enabled = control->enabled;
    out->visible = visible(control);
    out->focused = record->focus == control->window;
    out->check = control->check;
    out->items = control->items;
    out->selection = control->selection;
    out->top = control->top;
    out->rect = control->rect;
    out->dropped = control->dropped;
    // Wrapped by the same function and width as the drawing, so these are the lines as they appear
    // on screen.
    out->lines = control->kind == ControlKind::static_text
                     ? wrap(control->text, control->rect.right - control->rect.left)
                     : std::vector<std::string>();
    return true;
}

// Gives the ids of live controls in creation order, which is also the tab order; hidden and
// disabled ones are included, and repeated ids appear repeatedly.
std::vector<int> control_ids(HWND host)
{
    std::vector<int> ids;
    if (const Host* const record = find_host(host))
        for (const Control* const control : record->controls)
            if (control->alive)
                ids.push_back(control->id);
    return ids;
}
