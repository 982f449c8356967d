// GUI test bench: the Probe class, whose selectors log every call (receiver, selector, arguments,
// game ticks) and answer what the test sets, and a probe manager that logs what regions report.
#include "gui/bench/probe.h"

#include <algorithm>
#include <sstream>

#include "engine/base/frameclock.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/world/worldfile.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/surface.h"
#include "gui/core/database.h"
#include "gui/core/guibase.h"
#include "gui/core/guievent.h"
#include "gui/core/guirects.h"
#include "gui/core/guisel.h"
#include "gui/region/region.h"

// Records the messages that test objects receive and plays back what a test has set for them.
// probe_declare_classes binds selectors to the handlers here; a typical handler turns its raw
// argument words into text, passes them to record, which logs the call and runs any hook, and then
// returns a looked-up answer, a fixed value or the parent class's result. Answers, hooks, paints,
// block texts and hot spots sit in one shared state keyed by object id, which lasts until
// probe_reset even when the objects are gone. The parent classes must exist before the
// declarations, and the declarations must come before a probe is made.
class_record* probe_class = nullptr;
class_record* probe_manager_class = nullptr;
class_record* probe_region_class = nullptr;

namespace {
// The maps are keyed by object id, not tied to an object's life: an object that takes over a freed
// id also takes over the answers and hooks set for it.
struct ProbeState {
    std::vector<ProbeCall> log;
    std::map<std::pair<int32_t, std::string>, int32_t> answers;
    std::map<std::pair<int32_t, std::string>, std::function<void()>> hooks;
    std::map<int32_t, uint16_t> paints;
    std::map<int32_t, std::string> blocks;
    std::map<int32_t, std::pair<int32_t, int32_t>> hot_spots;
};
ProbeState& state()
{
    static ProbeState probes;
    return probes;
}

// Used when the test has set no answer of its own. A region's load, free, hit test and text calls
// thus succeed without preparation in each test.
const std::map<std::string, int32_t> default_answers = {
    {"GUI_graphic_load", 1}, {"GUI_graphic_free", 1}, {"GUI_hit_test", 1}, {"GUI_draw_text", 1}};

const char* selector_name()
{
    static const char* none = "?";
    // The selector being handled is the one whose number current_selector holds; its name is found
    // through the symbol of each known selector.
    struct Finder {
        int32_t number;
        const char* name;
    } finder{current_selector, none};
    // The callback keeps its result in finder, reached through the void pointer. The test for '?'
    // makes the first matching symbol win; with no match the name stays "?".
    walk_symbols(
        [](Symbol* symbol, void* argument) {
            auto* const f = static_cast<Finder*>(argument);
            if (selector_number(symbol) == f->number && f->name[0] == '?')
                f->name = symbol->name;
        },
        &finder);
    return finder.name;
}

// An answer set by the test wins, then the default table, then the caller's fallback. With nothing
// set, GUI_hit_test gives 1 although its handler passes 0 as the fallback, while GUI_set_cursor
// gives that 0.
int32_t answer_for(int32_t id, const std::string& selector, int32_t fallback)
{
    const auto found = state().answers.find({id, selector});
    if (found != state().answers.end())
        return found->second;
    const auto preset = default_answers.find(selector);
    return preset != default_answers.end() ? preset->second : fallback;
}

// Logs the call and runs its hook; returns the selector's name.
std::string record(int32_t id, std::vector<intptr_t> args, std::string detail = "")
{
    // Taken before the hook runs, because a hook may send messages itself. Handlers use the
    // returned name for their answer lookup instead of asking for the current selector again.
    std::string selector = selector_name();
    const std::string name = gui_object_name(id);
    // The entry goes in before the hook runs, so calls that the hook causes appear after the call
    // that caused them. An object whose name comes back as "Nothing" is logged under its id in
    // decimal.
    state().log.push_back(
        {id, name == "Nothing" ? std::to_string(id) : name, selector, std::move(args), game_ticks, std::move(detail)});
    const auto hook = state().hooks.find({id, selector});
    if (hook != state().hooks.end()) {
        const std::function<void()> run = hook->second;  // the hook may replace itself
        run();
    }
    return selector;
}

std::string rect_text(int32_t x, int32_t y, int32_t w, int32_t h)
{
    std::ostringstream out;
    out << x << "," << y << " " << w << "x" << h;
    return out.str();
}

// The arguments that the selector being handled takes.
std::vector<intptr_t> arguments(intptr_t a1, intptr_t a2, intptr_t a3)
{
    // The arity counts the receiver, so note2, declared with 3, yields a1 and a2, and an arity of
    // 1 yields an empty list. Only three values are at hand, so the arity must not exceed 4.
    const int32_t arity = selector_arity[current_selector];
    const intptr_t values[] = {a1, a2, a3};
    return std::vector<intptr_t>(values, values + (arity > 1 ? arity - 1 : 0));
}

// Answers with the receiver's own id, so probe_answer has no effect on note0 to note3.
int32_t note(int32_t id, intptr_t a1, intptr_t a2, intptr_t a3)
{
    record(id, arguments(a1, a2, a3));
    return id;
}

int32_t probe_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t)
{
    // The text is copied by its stated length, so it needs no terminator. A null block is kept as
    // an empty text, and a second read replaces the first. The copy is stored before record runs,
    // so a hook on fd_read can already look it up.
    const auto* const b = reinterpret_cast<const param_block*>(block);
    state().blocks[id] = b ? std::string(b->text, static_cast<size_t>(b->length)) : std::string();
    record(id, {}, state().blocks[id]);
    return id;
}

int32_t probe_plain(int32_t id, intptr_t a1, intptr_t a2, intptr_t a3)
{
    const std::string selector = record(id, arguments(a1, a2, a3));
    return answer_for(id, selector, 0);
}

// Logs first, so that the name is read and the hook runs while the object still exists, and then
// lets Gui_Base do the real work. The result is the parent's; probe_answer does not change it.
int32_t probe_inherited(int32_t id, intptr_t, intptr_t, intptr_t)
{
    record(id, {});
    return call_inherited0(gui_base_class, id);
}

// The event pointer is logged as its position, such as "3,4", because an address would differ from
// run to run.
int32_t probe_hit_test(int32_t id, intptr_t event, intptr_t, intptr_t)
{
    const auto* const e = reinterpret_cast<const gui_event*>(event);
    const std::string selector = record(id, {}, e ? std::to_string(e->x) + "," + std::to_string(e->y) : "none");
    return answer_for(id, selector, 0);
}

int32_t probe_set_surface(int32_t id, intptr_t surface, intptr_t part_word, intptr_t)
{
    const auto* const part = reinterpret_cast<const gui_draw_part*>(part_word);
    auto* const target = reinterpret_cast<sSurface*>(surface);
    // Tells whether the region draws straight to the render target or to some other surface,
    // without putting an address into the log.
    std::string detail = target == render_target ? "render target" : "other surface";
    if (part)
        detail += " part " + rect_text(part->x, part->y, part->w, part->h) + " at " + std::to_string(part->surface_x) +
                  "," + std::to_string(part->surface_y);
    const std::string selector = record(id, {}, detail);
    // Painting needs a colour set through probe_paint, a surface and a part. If one is missing or
    // the lock fails, the call is still logged and answered as usual.
    if (const auto paint = state().paints.find(id); paint != state().paints.end() && target && part) {
        LockDescriptor lock;
        lock.flags = LOCK_WHOLE_SURFACE | LOCK_WRITE;
        if (lock_surface(target, &lock)) {
            // The part's size is laid out from its place in the surface and cut at the right and
            // bottom edges: with surface_x 62, w 4 and a surface 64 wide, columns 62 and 63 are
            // filled.
            for (int32_t y = part->surface_y; y < part->surface_y + part->h && y < lock.height; ++y)
                for (int32_t x = part->surface_x; x < part->surface_x + part->w && x < lock.width; ++x)
                    reinterpret_cast<uint16_t*>(lock.base + static_cast<intptr_t>(y) * lock.pitch)[x] = paint->second;
            unlock_surface(&lock);
        }
    }
    return answer_for(id, selector, 0);
}

// A painting font: a text is a bar of TEXT_ADVANCE pixels per character and TEXT_HEIGHT rows at its
// place, in the font's colour mixed with its first character, clipped to the clip window as the
// real fonts are.
constexpr int32_t TEXT_ADVANCE = 4;
constexpr int32_t TEXT_HEIGHT = 5;

// For "OK" at 10,20 the bar covers columns 10 to 17 and rows 20 to 24. The text must not be null,
// which the caller checks; an empty text gives a bar of no width.
void paint_text(const gui_text_record& t, uint16_t pixel)
{
    const auto length = static_cast<int32_t>(std::string(t.text).size());
    // Mixing in the first character lets a test tell texts apart by their pixels: 'O' is 0x4F, so
    // pixel 0 becomes 0x004F. The cast to an unsigned byte keeps characters above 127 from
    // spreading into the high byte.
    const uint16_t colour = static_cast<uint16_t>(pixel ^ static_cast<uint8_t>(t.text[0]));
    LockDescriptor lock;
    lock.flags = LOCK_WHOLE_SURFACE | LOCK_WRITE;
    if (!render_target || !lock_surface(render_target, &lock))
        return;
    // The clip window includes its last column and row, hence <= here but < for the text's and
    // surface's ends. With x1 at 12, a bar starting at 10 keeps columns 10, 11 and 12. The inner
    // check for x and y covers a text and clip window that both begin left of or above the
    // surface.
    for (int32_t y = std::max(t.y, clip_window.y0); y < t.y + TEXT_HEIGHT && y <= clip_window.y1 && y < lock.height;
         ++y)
        for (int32_t x = std::max(t.x, clip_window.x0);
             x < t.x + TEXT_ADVANCE * length && x <= clip_window.x1 && x < lock.width; ++x)
            if (x >= 0 && y >= 0)
                reinterpret_cast<uint16_t*>(lock.base + static_cast<intptr_t>(y) * lock.pitch)[x] = colour;
    unlock_surface(&lock);
}

int32_t probe_draw_text(int32_t id, intptr_t request, intptr_t, intptr_t)
{
    const auto* const t = reinterpret_cast<const gui_text_record*>(request);
    std::string detail = "none";
    // A record with a null text is logged as '' but not painted. The colour parts are widened to
    // int so that they print as numbers and not as characters.
    if (t) {
        std::ostringstream out;
        out << "'" << (t->text ? t->text : "") << "' at " << t->x << "," << t->y;
        if (t->area)
            out << " in " << rect_text(t->area->x, t->area->y, t->area->w, t->area->h);
        out << " colour " << int{t->colour[0]} << "," << int{t->colour[1]} << "," << int{t->colour[2]} << ","
            << int{t->colour[3]};
        detail = out.str();
    }
    const std::string selector = record(id, {}, detail);
    if (const auto paint = state().paints.find(id); paint != state().paints.end() && t && t->text)
        paint_text(*t, paint->second);
    return answer_for(id, selector, 0);
}

// The region id stays a plain argument, while the text goes into the detail in quotes, which keeps
// an empty text ('') distinct from a null one ("no text").
int32_t probe_tip(int32_t id, intptr_t text, intptr_t region, intptr_t)
{
    const auto* const t = reinterpret_cast<const char*>(text);
    const std::string selector = record(id, {region}, t ? std::string("'") + t + "'" : "no text");
    return answer_for(id, selector, 0);
}

std::string clip_text()
{
    return "clip " + std::to_string(clip_window.x0) + ".." + std::to_string(clip_window.x1) + "," +
           std::to_string(clip_window.y0) + ".." + std::to_string(clip_window.y1);
}

// The clip window is logged as it stands on entry, before sRegion's own drawing runs. The part and
// pass are handed on unchanged and sRegion's result is returned, so a ProbeRegion draws as its
// parent does.
int32_t region_probe_draw_gui(int32_t id, intptr_t part_word, intptr_t pass, intptr_t)
{
    const auto* const part = reinterpret_cast<const gui_draw_part*>(part_word);
    std::string detail = "none";
    if (part)
        detail = rect_text(part->x, part->y, part->w, part->h) + " at " + std::to_string(part->surface_x) + "," +
                 std::to_string(part->surface_y) + " layer " + std::to_string(part->layer) + " " + clip_text();
    record(id, {pass}, detail);
    return call_inherited2(region_class, id, part_word, pass);
}

// A hook on this selector runs before sRegion sees the event, so it can change state that the
// parent's handler then works with.
int32_t region_probe_handle_event(int32_t id, intptr_t event_word, intptr_t, intptr_t)
{
    const auto* const e = reinterpret_cast<const gui_event*>(event_word);
    record(id, {}, e ? std::to_string(e->code) + " at " + std::to_string(e->x) + "," + std::to_string(e->y) : "none");
    return call_inherited1(region_class, id, event_word);
}

// Leaves no trace in the log and does not use probe_answer. The caller's buffer must hold four
// values: x, y and two zeros. Without a hot spot the buffer is left untouched and the answer is 0.
int32_t region_probe_hot_area(int32_t id, intptr_t out, intptr_t, intptr_t)
{
    auto* const values = reinterpret_cast<int32_t*>(out);
    const auto hot = state().hot_spots.find(id);
    if (!values || hot == state().hot_spots.end())
        return 0;
    values[0] = hot->second.first;
    values[1] = hot->second.second;
    values[2] = values[3] = 0;
    return id;
}

int32_t manager_dbattach(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    // The object is attached before it is sent GUI_manager, so it is already a member when it
    // learns its manager. The caller gets the result of the attaching; the answer to GUI_manager
    // is dropped.
    record(id, {object});
    const int32_t result = database_dbattach(id, object, 0, 0);
    send_message1(static_cast<int32_t>(object), gui_sel.GUI_manager, id);
    return result;
}

int32_t manager_dbdetach(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    record(id, {object});
    return database_dbdetach(id, object, 0, 0);
}

// The rectangle is kept only as text in the log and the answer is a fixed 1, so nothing is queued
// for drawing and probe_answer has no effect.
int32_t manager_attach_rect(int32_t id, intptr_t rect_word, intptr_t, intptr_t)
{
    const auto* const r = reinterpret_cast<const gui_update_rect*>(rect_word);
    std::string detail = "none";
    if (r) {
        std::ostringstream out;
        out << rect_text(r->x, r->y, r->w, r->h) << " see " << r->see_through << " layer " << r->layer << " owner "
            << r->owner_region;
        detail = out.str();
    }
    record(id, {}, detail);
    return 1;
}

// Unlike probe_plain, this falls back to the manager's own id, so the answer is nonzero unless a
// test sets 0 through probe_answer.
int32_t manager_plain(int32_t id, intptr_t a1, intptr_t a2, intptr_t a3)
{
    const std::string selector = record(id, arguments(a1, a2, a3));
    return answer_for(id, selector, id);
}

// Falls back to 0 instead of the manager's id, so a test that needs a mouse must set its id
// through probe_answer.
int32_t manager_get_mouse(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const std::string selector = record(id, {});
    return answer_for(id, selector, 0);
}
}  // namespace

std::vector<ProbeCall>& probe_log() { return state().log; }

// Keeps the order of the calls and matches selectors by their exact name. A note1 call to a with
// the value 5 becomes "a.note1 5"; a hit test at 3,4 becomes "a.GUI_hit_test | 3,4".
std::vector<std::string> probe_lines(const std::vector<std::string>& selectors)
{
    std::vector<std::string> lines;
    for (const ProbeCall& call : state().log) {
        bool wanted = selectors.empty();
        for (const std::string& s : selectors)
            wanted = wanted || s == call.selector;
        if (!wanted)
            continue;
        std::string line = call.name + "." + call.selector;
        for (const intptr_t arg : call.args)
            line += " " + std::to_string(arg);
        if (!call.detail.empty())
            line += " | " + call.detail;
        lines.push_back(line);
    }
    return lines;
}

// Empties the log alone; answers, hooks and paints stay in force, so a test can prepare its
// probes, clear and then look at one step.
void probe_clear() { state().log.clear(); }

void probe_answer(int32_t probe, const std::string& selector, int32_t answer)
{
    state().answers[{probe, selector}] = answer;
}

// The hook stays until it is replaced or the state is reset, and it runs on each matching call. It
// must hold a callable, since record runs whatever it finds.
void probe_on(int32_t probe, const std::string& selector, std::function<void()> run)
{
    state().hooks[{probe, selector}] = std::move(run);
}

void probe_paint(int32_t probe, uint16_t pixel) { state().paints[probe] = pixel; }

void probe_hot_spot(int32_t region, int32_t x, int32_t y) { state().hot_spots[region] = {x, y}; }

std::map<int32_t, std::string>& probe_blocks() { return state().blocks; }

void probe_declare_classes()
{
    probe_class = new_class(sizeof(class_record), "Probe", sizeof(gui_base_instance), gui_base_class);
    // The number after each name counts the receiver. The four notes share one handler, which uses
    // this arity to decide how many arguments to log.
    declare_method(probe_class, "note0", 1, note);
    declare_method(probe_class, "note1", 2, note);
    declare_method(probe_class, "note2", 3, note);
    declare_method(probe_class, "note3", 4, note);
    declare_method(probe_class, "fd_read", 2, probe_fd_read);
    declare_method(probe_class, "update", 1, probe_plain);
    declare_method(probe_class, "kill", 1, probe_inherited);
    declare_method(probe_class, "destroy", 1, probe_inherited);
    declare_method(probe_class, "GUI_graphic_load", 2, probe_plain);
    declare_method(probe_class, "GUI_graphic_update", 2, probe_plain);
    declare_method(probe_class, "GUI_graphic_free", 2, probe_plain);
    declare_method(probe_class, "GUI_graphic_direct", 1, probe_plain);
    declare_method(probe_class, "GUI_hit_test", 2, probe_hit_test);
    declare_method(probe_class, "GUI_set_surface", 3, probe_set_surface);
    declare_method(probe_class, "GUI_draw_text", 2, probe_draw_text);
    declare_method(probe_class, "GUI_set_cursor", 2, probe_plain);
    declare_method(probe_class, "GUI_sound_end", 2, probe_plain);
    declare_method(probe_class, "GUI_tip", 3, probe_tip);
    declare_method(probe_class, "GUI_update_event", 1, probe_plain);
    declare_method(probe_class, "GUI_mouse_clean", 1, probe_plain);
    declare_method(probe_class, "GUI_construction", 1, probe_plain);
    declare_method(probe_class, "GUI_make_layers", 2, probe_plain);
    declare_method(probe_class, "GUI_play", 2, probe_plain);
    declare_method(probe_class, "GUI_reset_draw", 2, probe_plain);
    declare_method(probe_class, "GUI_set_def_cursor", 2, probe_plain);
    declare_method(probe_class, "GUI_im_on", 2, probe_plain);
    declare_method(probe_class, "GUI_im_off", 2, probe_plain);

    // The instance is the size of the parent's because a probe adds no fields; what it needs is
    // found in the shared state by id.
    probe_region_class = new_class(sizeof(class_record), "ProbeRegion", sizeof(region_instance), region_class);
    declare_method(probe_region_class, "GUI_draw_gui", 3, region_probe_draw_gui);
    declare_method(probe_region_class, "GUI_handle_event", 2, region_probe_handle_event);
    declare_method(probe_region_class, "GUI_get_hot_area", 2, region_probe_hot_area);

    probe_manager_class =
        new_class(sizeof(class_record), "Probe_Manager", sizeof(database_instance), gui_database_class);
    declare_method(probe_manager_class, "dbattach", 2, manager_dbattach);
    declare_method(probe_manager_class, "dbdetach", 2, manager_dbdetach);
    declare_method(probe_manager_class, "GUI_attach_update_struct", 2, manager_attach_rect);
    declare_method(probe_manager_class, "GUI_register_layer", 3, manager_plain);
    declare_method(probe_manager_class, "GUI_remove_layer", 2, manager_plain);
    declare_method(probe_manager_class, "GUI_check_update", 2, manager_plain);
    declare_method(probe_manager_class, "GUI_get_mouse", 1, manager_get_mouse);
}

// Gives the next test empty tables, so ids handed out again do not pick up old answers or hooks.
// The state object itself stays in place, so references from probe_log and probe_blocks remain
// valid.
void probe_reset() { state() = ProbeState{}; }
