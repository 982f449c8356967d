// The groups of mission panels: DeepGrp and BeltGrp (the situation panels) and moon_grp (the moon
// map) pass the mission commands of the scripts on to their member that is on.
#include "game/screens/missiongrp.h"

#include <vector>

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "gui/core/guiref.h"
#include "gui/core/guisel.h"
#include "gui/widgets/group.h"

class_record* deep_grp_class = nullptr;
class_record* belt_grp_class = nullptr;
class_record* moon_grp_class = nullptr;

namespace {
constexpr const char* mission_commands[] = {"accept_mission", "choose_mission", "preempt_mission"};

// The selector being handled, by its number.
const Symbol* command_symbol(const char* name) { return getsym(name); }

// The situation groups: the first of their children (in the order added) that is on.
int32_t first_child_on(int32_t id)
{
    const group_instance* const g = group_of(id);
    if (!g)
        return 0;
    for (const int32_t child : gui_ref_list_ids(g->children))
        if (send_message0(child, getsym("GUI_is_on")))
            return child;
    return 0;
}

// The moon map's group: the first member of its on list.
int32_t first_on_listed(int32_t id)
{
    const group_instance* const g = group_of(id);
    if (!g)
        return 0;
    const std::vector<int32_t> on = gui_ref_list_ids(g->on_list);
    return on.empty() ? 0 : on.front();
}

template <int Command, bool ByChildren>
int32_t forward(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!group_of(id))
        return 0;
    const int32_t member = ByChildren ? first_child_on(id) : first_on_listed(id);
    send_message0(member, command_symbol(mission_commands[Command]));
    return id;
}

int32_t situation_exit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(group_class, id);
    if (const group_instance* const g = group_of(id))
        for (const int32_t child : gui_ref_list_ids(g->children))
            send_message0(child, gui_sel.GUI_enable);
    return result;
}

class_record* declare(const char* name, bool situation)
{
    gui_selectors_lookup();
    class_record* const klass = new_class(sizeof(class_record), name, sizeof(group_instance), group_class);
    if (!klass)
        STOP_HERE();
    if (situation) {
        declare_method(klass, "GUI_exit", 1, situation_exit);
        declare_method(klass, "accept_mission", 1, forward<0, true>);
        declare_method(klass, "choose_mission", 1, forward<1, true>);
        declare_method(klass, "preempt_mission", 1, forward<2, true>);
    } else {
        declare_method(klass, "accept_mission", 1, forward<0, false>);
        declare_method(klass, "choose_mission", 1, forward<1, false>);
        declare_method(klass, "preempt_mission", 1, forward<2, false>);
    }
    return klass;
}
}  // namespace

class_record* deepgrp_declare_class() { return deep_grp_class = declare("DeepGrp", true); }

class_record* beltgrp_declare_class() { return belt_grp_class = declare("BeltGrp", true); }

class_record* moon_grp_declare_class() { return moon_grp_class = declare("moon_grp", false); }
