// Input scripts of headless runs: parsing, and queueing each frame's events.
#include "engine/input/inputscript.h"

#include <sstream>

#include "engine/input/iomap.h"
#include "engine/input/vbutton.h"
#include "platform/core/clock.h"
#include "platform/win32/input.h"
#include "platform/win32/msgqueue.h"

namespace {
// A line without its comment.
std::string strip_comment(const std::string& line)
{
    const size_t hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

// A whole decimal word, no sign needed beyond '-'; false when the word holds anything else.
bool parse_int(const std::string& word, int32_t* out)
{
    if (word.empty() || word.size() > 9)
        return false;
    size_t at = word[0] == '-' ? 1 : 0;
    if (at == word.size())
        return false;
    int32_t value = 0;
    for (; at < word.size(); ++at) {
        if (word[at] < '0' || word[at] > '9')
            return false;
        value = value * 10 + (word[at] - '0');
    }
    *out = word[0] == '-' ? -value : value;
    return true;
}

bool parse_key(std::istringstream& words, InputScriptEvent* event)
{
    std::string name, state, extra;
    if (!(words >> name >> state) || words >> extra)
        return false;
    const int button = map_button_number(name.c_str());
    // Keys only: not the mouse buttons (1, 2, 4), the lock lights or the joystick buttons. Of the
    // buttons past the key codes only the two Enters are keys a keyboard sends (as Enter with its scan
    // code, see queue_key).
    const bool enter = button == VBUTTON_MAIN_ENTER || button == VBUTTON_PAD_ENTER;
    if (button < 3 || button == 4 || (button >= 256 && !enter))
        return false;
    event->key = button;
    if (state == "down")
        event->kind = InputEventKind::key_down;
    else if (state == "up")
        event->kind = InputEventKind::key_up;
    else
        return false;
    return true;
}

bool parse_mouse(std::istringstream& words, InputScriptEvent* event)
{
    std::string action, x, y, extra;
    if (!(words >> action >> x >> y) || words >> extra)
        return false;
    if (action == "move")
        event->kind = InputEventKind::mouse_move;
    else if (action == "press")
        event->kind = InputEventKind::mouse_press;
    else if (action == "release")
        event->kind = InputEventKind::mouse_release;
    else
        return false;
    return parse_int(x, &event->x) && parse_int(y, &event->y) && event->x >= 0 && event->y >= 0 && event->x < 65536 &&
           event->y < 65536;
}

// A typed word: one character event a character, all at the line's frame.
bool parse_text(std::istringstream& words, const InputScriptEvent& first, std::vector<InputScriptEvent>* out)
{
    std::string text, extra;
    if (!(words >> text) || words >> extra)
        return false;
    for (const char c : text) {
        InputScriptEvent event = first;
        event.kind = InputEventKind::character;
        event.key = static_cast<unsigned char>(c);
        out->push_back(event);
    }
    return true;
}

// The events of one line (one, or one a character of a typed word).
bool parse_line(const std::string& line, std::vector<InputScriptEvent>* out)
{
    std::istringstream words(line);
    std::string frame, device;
    InputScriptEvent event{};
    if (!(words >> frame >> device) || !parse_int(frame, &event.frame) || event.frame < 1)
        return false;
    if (device == "text")
        return parse_text(words, event, out);
    const bool parsed =
        (device == "key" && parse_key(words, &event)) || (device == "mouse" && parse_mouse(words, &event));
    if (parsed)
        out->push_back(event);
    return parsed;
}

UINT mouse_message(InputEventKind kind)
{
    switch (kind) {
    case InputEventKind::mouse_press: return WM_LBUTTONDOWN;
    case InputEventKind::mouse_release: return WM_LBUTTONUP;
    default: return WM_MOUSEMOVE;
    }
}
// A key named by its side (LeftShift ... RightAlt) reaches the program as the keyboard sends it: the
// generic key (Shift, Control, Alt) with that side's scan code, so that the generic button and the
// modifier state follow it as they do for a real keypress. Enter likewise: the main Enter ("Enter",
// "Return") carries its own scan code and the keypad's ("PadEnter") the extended one, so that only
// the button of the key pressed goes down beside the generic one, as on a real keyboard (without a
// scan code the main Enter would also press the keypad's button, and a screen that binds both would
// take one press as two).
struct SideKey {
    int32_t side, generic;
    uint8_t scan;
    bool extended;
};
constexpr SideKey side_keys[] = {{160, 16, 0x2a, false},
                                 {161, 16, 0x36, false},
                                 {162, 17, 0x1d, false},
                                 {163, 17, 0x1d, true},
                                 {164, 18, 0x38, false},
                                 {165, 18, 0x38, true},
                                 {13, 13, 0x1c, false},
                                 {VBUTTON_MAIN_ENTER, 13, 0x1c, false},
                                 {VBUTTON_PAD_ENTER, 13, 0x1c, true}};

void queue_key(DWORD now, int32_t key, bool down)
{
    for (const SideKey& side : side_keys)
        if (side.side == key) {
            headless_script_key(now, side.generic, side.scan, side.extended, down);
            return;
        }
    headless_script_key(now, key, 0, false, down);
}
}  // namespace

bool input_script_parse(const std::string& text, std::vector<InputScriptEvent>* events, std::string* error)
{
    events->clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    int32_t last_frame = 1;
    while (std::getline(lines, line)) {
        ++number;
        const std::string content = strip_comment(line);
        if (content.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        std::vector<InputScriptEvent> line_events;
        if (!parse_line(content, &line_events) || line_events.empty() || line_events.front().frame < last_frame) {
            *error = "Input script line " + std::to_string(number) + " not understood: " + content;
            events->clear();
            return false;
        }
        last_frame = line_events.front().frame;
        events->insert(events->end(), line_events.begin(), line_events.end());
    }
    return true;
}

void input_script_queue_frame(const std::vector<InputScriptEvent>& events, int32_t frame)
{
    const DWORD now = GetTickCount();
    for (const InputScriptEvent& event : events) {
        if (event.frame != frame)
            continue;
        if (event.kind == InputEventKind::character)
            headless_script_char(now, static_cast<BYTE>(event.key));
        else if (event.kind == InputEventKind::key_down || event.kind == InputEventKind::key_up)
            queue_key(now, event.key, event.kind == InputEventKind::key_down);
        else
            headless_script_mouse(now, mouse_message(event.kind), event.x, event.y);
    }
}
