// Overlay tests: probe objects that answer the selectors the overlays send.
#include "overlayprobe.h"

#include <cstdio>
#include <map>

#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"

namespace {
// Keyed by object id. The handlers read it with operator[], so an id without an entry gets the
// default answers, zeros and the name "Probe", instead of failing.
std::map<int32_t, OverlayProbeAnswers> answers;
std::vector<std::string> log_lines;
class_record* overlay_probe_class = nullptr;

// Returns the id it was given, so a handler can log and answer with its own id in one return.
int32_t overlay_logged(int32_t id, const std::string& what)
{
    log_lines.push_back(std::to_string(id) + " " + what);
    return id;
}

int32_t get_type(int32_t id, intptr_t, intptr_t, intptr_t) { return answers[id].type; }
int32_t get_team(int32_t id, intptr_t, intptr_t, intptr_t) { return answers[id].team; }
int32_t get_damage(int32_t id, intptr_t, intptr_t, intptr_t) { return answers[id].damage; }
int32_t get_weapon(int32_t id, intptr_t, intptr_t, intptr_t) { return answers[id].weapon; }
int32_t is_on_map(int32_t id, intptr_t, intptr_t, intptr_t) { return answers[id].on_map; }
int32_t get_orders(int32_t id, intptr_t, intptr_t, intptr_t) { return answers[id].order; }
int32_t get_class_name(int32_t id, intptr_t buffer, intptr_t, intptr_t)
{
    // A null buffer is skipped and the id still returned. The 64 counts the terminator, so a name
    // is cut to 63 characters.
    if (buffer)
        std::snprintf(reinterpret_cast<char*>(buffer), 64, "%s", answers[id].name.c_str());
    return id;
}
int32_t new_orders(int32_t id, intptr_t order, intptr_t target, intptr_t)
{
    // The order is stored as well as logged, so a later get_orders answers the new one; a caller
    // that wants the order held before must ask first.
    answers[id].order = static_cast<int32_t>(order);
    return overlay_logged(id, "new_orders " + std::to_string(order) + " " + std::to_string(target));
}
int32_t priority_repair(int32_t id, intptr_t item, intptr_t, intptr_t)
{
    return overlay_logged(id, "priority_repair " + std::to_string(item));
}
int32_t init_map(int32_t id, intptr_t, intptr_t, intptr_t) { return overlay_logged(id, "init_map"); }
int32_t draw_map(int32_t id, intptr_t, intptr_t, intptr_t) { return overlay_logged(id, "draw_map"); }
int32_t map_marker(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // Logged before the on_map test, so a probe that is off the map and answers 0 still leaves its
    // line.
    overlay_logged(id, "map_marker");
    return answers[id].on_map ? id : 0;
}
}  // namespace

void overlay_probe_declare()
{
    // Has to come first: the reset also nulls the class pointer, which the lines below set anew.
    overlay_probe_reset();
    class_record* const parent = find_class("Mobile");
    // The parent's instance size is enough, as a probe's own data lives in the answers table, not
    // in the object.
    overlay_probe_class =
        parent ? new_class(sizeof(class_record), "overlay_probe", parent->instance_size, parent) : nullptr;
    // Reached when "Mobile" is not found as well as when new_class gives nothing.
    if (!overlay_probe_class)
        STOP_HERE();
    declare_method(overlay_probe_class, "get_type", 1, get_type);
    declare_method(overlay_probe_class, "get_team", 1, get_team);
    declare_method(overlay_probe_class, "get_damage", 1, get_damage);
    declare_method(overlay_probe_class, "get_weapon", 1, get_weapon);
    declare_method(overlay_probe_class, "is_on_map", 1, is_on_map);
    declare_method(overlay_probe_class, "get_orders", 2, get_orders);
    declare_method(overlay_probe_class, "get_class_name", 2, get_class_name);
    declare_method(overlay_probe_class, "new_orders", 3, new_orders);
    declare_method(overlay_probe_class, "priority_repair", 2, priority_repair);
    declare_method(overlay_probe_class, "init_map", 1, init_map);
    declare_method(overlay_probe_class, "draw_map", 1, draw_map);
    declare_method(overlay_probe_class, "map_marker", 1, map_marker);
}

int32_t overlay_probe_new(const OverlayProbeAnswers& a, bool attach)
{
    const int32_t id = overlay_probe_class ? new_object(overlay_probe_class) : 0;
    if (!id)
        return 0;
    // Stored before attaching, so a selector sent during the attach already finds these answers.
    answers[id] = a;
    if (attach)
        attach_object(id);
    return id;
}

// The reference lets a test change an answer midway; it is good until overlay_probe_reset clears
// the map.
OverlayProbeAnswers& overlay_probe_answers(int32_t id) { return answers[id]; }
std::vector<std::string>& overlay_probe_log() { return log_lines; }

void overlay_probe_reset()
{
    answers.clear();
    log_lines.clear();
    overlay_probe_class = nullptr;
}
