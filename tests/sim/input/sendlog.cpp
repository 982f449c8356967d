// Test objects that log the sends they get.
#include "input/sendlog.h"

#include <map>

#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"

namespace {
// Everything the helpers share. klass is null until sendlog_declare runs, so that call must come
// before sendlog_new.
struct SendLog {
    std::vector<std::string> lines;
    std::map<int32_t, std::string> roles;
    std::map<int32_t, SentSelector> selectors;  // by selector number
    int32_t preset_answer = 0;
    class_record* klass = nullptr;
};
SendLog sends;

// One handler serves all declared selectors and tells them apart by current_selector. With arity 3
// and id_args 2, set_preset sent with 0 and the target's id logs "ship.set_preset 0 target".
int32_t log_send(int32_t id, intptr_t a1, intptr_t a2, intptr_t a3)
{
    const auto found = sends.selectors.find(current_selector);
    if (found == sends.selectors.end())
        return id;
    const SentSelector& selector = found->second;
    std::string line = sendlog_role(id) + "." + selector.name;
    const intptr_t args[3] = {a1, a2, a3};
    // The arity counts the receiver, so the three argument slots cover arities up to 4.
    for (int32_t i = 0; i + 1 < selector.arity; ++i) {
        const bool is_id = (selector.id_args >> i) & 1u;
        line += " " + (is_id ? sendlog_role(static_cast<int32_t>(args[i])) : std::to_string(args[i]));
    }
    sends.lines.push_back(line);
    return std::string(selector.name) == "get_preset" ? sends.preset_answer : id;
}
}  // namespace

void sendlog_declare(const std::vector<SentSelector>& selectors)
{
    // Makes a new class and selector map, but keeps the roles and the lines logged so far.
    sends.klass = new_class(sizeof(class_record), "sendlog", sizeof(mobile_instance), mobile_class);
    sends.selectors.clear();
    for (const SentSelector& selector : selectors)
        sends.selectors[declare_method(sends.klass, selector.name, selector.arity, log_send)] = selector;
}

int32_t sendlog_new(const std::string& role)
{
    const int32_t id = new_object(sends.klass);
    if (world_instance* const w = world_of(id))
        w->strength = 1;
    sends.roles[id] = role;
    return id;
}

std::string sendlog_role(int32_t id)
{
    // An id without a role, such as 0, comes out as its number.
    const auto found = sends.roles.find(id);
    return found != sends.roles.end() ? found->second : std::to_string(id);
}

std::vector<std::string>& sendlog() { return sends.lines; }

void sendlog_set_preset_answer(int32_t id) { sends.preset_answer = id; }

// Also drops the class, so sendlog_declare is needed again.
void sendlog_reset() { sends = SendLog{}; }
