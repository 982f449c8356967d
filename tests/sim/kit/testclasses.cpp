// Sim test kit: test classes in place of the sim classes.
#include "kit/testclasses.h"

#include <utility>

#include "engine/base/frameclock.h"
#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/strategy/offers.h"
#include "game/utils/simresult.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simglobals.h"

namespace {
// All the state of the test classes in one object. Linking and unlinking each replace it whole, so
// answers must be set after kit_link_test_classes, which SimTest::SetUp calls, or they are lost.
struct Kit {
    std::vector<std::string> log;
    KitCounts counts;
    KitAnswers answers;
};
Kit kit;

// Passes the id through, so that a handler or constructor can log and answer in one expression.
int32_t logged(int32_t id, const std::string& line)
{
    kit.log.push_back(line);
    return id;
}

// Gives "?" for an id without a handle or a class, so logging works for a missing object too.
std::string class_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle && handle->klass ? handle->klass->name : "?";
}

// Adds the frame's milliseconds, so the log shows which clock the object was updated with:
// "upnship.update 20" when frame_ms is 20.
int32_t log_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return logged(id, class_of(id) + ".update " + std::to_string(frame_ms));
}
int32_t log_relative_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return logged(id, class_of(id) + ".relative_update");
}
// Answers without logging, so camera queries do not fill the log.
int32_t answer_is_camera(int32_t id, intptr_t, intptr_t, intptr_t) { return 1; }
int32_t log_draw_hud(int32_t id, intptr_t, intptr_t, intptr_t) { return logged(id, class_of(id) + ".draw_hud"); }
int32_t log_set_mission(int32_t id, intptr_t, intptr_t, intptr_t) { return logged(id, "gamecon.set_mission"); }
// The recording mission controller's results: an outcome of 3 (success) marks that it was asked.
int32_t store_data(int32_t id, intptr_t, intptr_t, intptr_t)
{
    sim_result_write_i16(SR_OUTCOME, RESULT_SUCCESS);
    return logged(id, "gamecon.store_data");
}

// Names are compared exactly, capitals included. A class not named here gets no handlers of its
// own.
void bind_handlers(class_record* klass, const std::string& name)
{
    if (name == "camera" || name == "Chasecam") {
        declare_method(klass, "is_camera", 1, answer_is_camera);
        declare_method(klass, "update", 1, log_update);
        declare_method(klass, "draw_hud", 1, log_draw_hud);
    } else if (name == "gamecon") {
        declare_method(klass, "set_mission", 2, log_set_mission);
        declare_method(klass, "store_data", 1, store_data);
        declare_method(klass, "update", 1, log_update);
    } else if (name == "upnship") {
        declare_method(klass, "update", 1, log_update);
        declare_method(klass, "relative_update", 1, log_relative_update);
    }
}

// The link's declaration entries take no arguments, so each index needs a function of its own; the
// template parameter carries the index.
template <int Index>
void declare_entry()
{
    const SimClassEntry& entry = sim_class_order[Index];
    // The parent must exist already, so the entries have to run with parents before children. An
    // unknown parent leaves klass null and stops the program below. The class takes its parent's
    // instance size, as it adds no data.
    class_record* const parent = find_class(entry.parent);
    class_record* const klass =
        parent ? new_class(sizeof(class_record), entry.name, parent->instance_size, parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    bind_handlers(klass, entry.name);
    ++kit.counts.declarations;
}

// Stores one function for each index: the sequence 0, 1, 2 would set declare[0], declare[1] and
// declare[2]. No class is made here; that happens when an entry is called.
template <int... Index>
void fill_declarations(std::integer_sequence<int, Index...>)
{
    ((sim_class_link.declare[Index] = declare_entry<Index>), ...);
}

// Returns 0 when the class has not been declared. Ships, the gamecon and viewobj are attached by
// their constructors; the cameras are made unattached.
int32_t make(const char* name, bool attach)
{
    class_record* const klass = find_class(name);
    const int32_t id = klass ? new_object(klass) : 0;
    if (id && attach)
        attach_object(id);
    return id;
}

void sound_init()
{
    ++kit.counts.sound_inits;
    kit.log.push_back("ow_sound_init");
}
int32_t named_effect(const char* name)
{
    kit.log.push_back(std::string("named_effect ") + name);
    return kit.answers.effect_handle;
}
void update_lights() { kit.log.push_back("update_lights"); }
// With make_ship off it logs "new_player_ship none" and returns 0, so a test can follow a start
// without a ship. The list node is ignored.
int32_t new_ship(uint16_t type, ListNode*)
{
    if (!kit.answers.make_ship)
        return logged(0, "new_player_ship none");
    const int32_t id = make("upnship", true);
    if (world_instance* const ship = world_of(id))
        world_set_radius(ship, kit.answers.ship_radius);
    return logged(id, "new_player_ship " + std::to_string(type));
}
int32_t ship_shake(int32_t) { return kit.answers.ship_shake; }
// Unlike the ship's constructor, this one logs nothing when it is told to make none.
int32_t new_gamecon() { return kit.answers.make_gamecon ? logged(make("gamecon", true), "new_gamecon") : 0; }
int32_t new_camera(const char* name, int32_t parent, int32_t target, int32_t type, const int32_t offset[3],
                   const int32_t angles[3])
{
    const int32_t id = make("camera", false);
    // Parent and target are logged as "ship" for any nonzero id, so expected lines do not depend
    // on the ids handed out. An offset of 1, 2, 3 with zero angles ends in "offset=1,2,3
    // angles=0,0,0".
    std::string line = std::string("new_camera ") + name + " parent=" + (parent ? "ship" : "none") +
                       " target=" + (target ? "ship" : "none") + " type=" + std::to_string(type) + " offset=";
    for (int i = 0; i < 3; ++i)
        line += std::to_string(offset[i]) + (i < 2 ? "," : " angles=");
    for (int i = 0; i < 3; ++i)
        line += std::to_string(angles[i]) + (i < 2 ? "," : "");
    return logged(id, line);
}
int32_t get_chasecam() { return logged(make("Chasecam", false), "get_chasecam"); }
int32_t new_viewobj(int32_t camera)
{
    const int32_t id = make("viewobj", true);
    // The viewer becomes the camera passed in, not the viewobj made here.
    viewer_id = camera;
    return logged(id, "new_viewobj");
}
// Makes no object: the request is only logged, and the answer is 0.
int32_t new_gate(int32_t subject, int32_t start, int32_t end)
{
    return logged(0, "new_gate " + std::to_string(subject) + " " + std::to_string(start) + " " + std::to_string(end));
}
}  // namespace

std::vector<std::string>& kit_log() { return kit.log; }

std::vector<std::string> kit_lines(const std::string& prefix)
{
    std::vector<std::string> lines;
    for (const std::string& line : kit.log)
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
    return lines;
}

// Clears the lines only; counts and answers stay.
void kit_log_clear() { kit.log.clear(); }
KitCounts& kit_counts() { return kit.counts; }
KitAnswers& kit_answers() { return kit.answers; }

// Starts from a fresh Kit, then fills the link with declarations and constructors. The classes
// themselves come into being when the link's declarations are run.
void kit_link_test_classes()
{
    kit = Kit{};
    fill_declarations(std::make_integer_sequence<int, SIM_CLASS_COUNT>());
    sim_class_link.ow_sound_init = sound_init;
    sim_class_link.named_effect = named_effect;
    sim_class_link.update_lights = update_lights;
    sim_class_link.new_player_ship = new_ship;
    sim_class_link.ship_shake = ship_shake;
    sim_class_link.new_gamecon = new_gamecon;
    sim_class_link.new_camera = new_camera;
    sim_class_link.get_chasecam = get_chasecam;
    sim_class_link.new_viewobj = new_viewobj;
    sim_class_link.new_gate = new_gate;
}

void kit_unlink_test_classes()
{
    simclasslink_reset();
    kit = Kit{};
}
