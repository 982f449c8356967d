// Lights and the light manager: class app_light and the per-frame choice of the lit set.
#include "simclass/appendage/lights.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "graphics/view/light.h"
#include "sim/frame/simglobals.h"
#include "sim/hud/hudcore.h"

namespace {
constexpr int COLOUR_BLUE = 0;
constexpr int COLOUR_GREEN = 1;
constexpr int COLOUR_RED = 2;
constexpr int STATE_VALUES = 4;
// The interval clock stops here instead of wrapping: a long stretch without lights must not put
// off the next periodic choice.
constexpr int16_t INTERVAL_CLOCK_LIMIT = INT16_MAX;

// State of the light manager. The list is circular with a head node that holds no light, so loops
// begin at next and end on returning to the head. Handlers set relight when the lit set may have
// to change; update_lights acts on it once per call and clears it, so several changes in a frame
// cost one choice.
struct LightState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    ListNode* lights = nullptr;  // every light's id, newest first
    bool relight = false;
    int16_t interval_clock = 0;  // milliseconds since the last choice
    int32_t last_viewer = 0;
    Symbol* on = nullptr;
    Symbol* off = nullptr;
    Symbol* set_distance = nullptr;
    Symbol* light_activate = nullptr;
    Symbol* light_deactivate = nullptr;
    Symbol* new_appendage = nullptr;
    std::vector<std::pair<int32_t, void*>> order;  // the sort's distances and items, kept between sorts
};
LightState lights;

// List items are pointers, so ids are stored as integers in pointer form. They must never be
// dereferenced, only turned back with item_id.
void* id_item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }
int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

// The loop reads next after the handler returns, so a selector sent this way must not take lights
// out of the list.
void send_to_lights(const Symbol* selector, intptr_t argument)
{
    for (const ListNode* node = lights.lights->next; node != lights.lights; node = node->next)
        send_message1(item_id(node->item), selector, argument);
}

// Sends the selector to the first count lights of the list, or to those after them.
void send_to_first(const Symbol* selector, int32_t count, bool after)
{
    int32_t index = 0;
    // The flag picks the side of the split. With count 4 and six lights, false reaches indexes 0
    // to 3 and true reaches 4 and 5.
    for (const ListNode* node = lights.lights->next; node != lights.lights; node = node->next, ++index)
        if ((index >= count) == after)
            send_message0(item_id(node->item), selector);
}

int32_t sort_distance(const void* item)
{
    const app_light_instance* const light = app_light_of(item_id(item));
    // An id whose light no longer exists gets the largest distance, so it sorts behind the usable
    // lights.
    if (!light)
        return INT32_MAX;
    return light->active ? light->distance : LIGHT_INACTIVE_DISTANCE;
}

// Nearest first, inactive lights last, lights at one distance in their order: each light's distance
// is read once, and the list laid out again in the new order.
void sort_by_distance_to(int32_t object)
{
    // The distances must be refreshed before they are read, as each light stores a single
    // distance, measured to whichever object was asked about last.
    send_to_lights(lights.set_distance, object);
    std::vector<std::pair<int32_t, void*>>& order = lights.order;
    order.clear();
    for (const ListNode* node = lights.lights->next; node != lights.lights; node = node->next)
        order.emplace_back(sort_distance(node->item), node->item);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The list is emptied only after its items are held in the vector; clearing it earlier would
    // lose the ids.
    list_clear(lights.lights);
    for (const auto& [distance, item] : order)
        list_push_back(item, lights.lights);
}

// If the lights fit in the view, they are all asked to go on. Otherwise the nearest to the viewer
// are lit, and with a target part of the capacity goes to the lights nearest to that. If the
// capacity were 8 and the viewer's share 5, the target would get 3. A light in both groups is lit
// once, so the total may be lower.
void choose_lit_set()
{
    if (list_count_to(lights.lights, LIGHT_VIEW_CAPACITY) <= LIGHT_VIEW_CAPACITY) {
        send_to_first(lights.on, LIGHT_VIEW_CAPACITY, false);
        return;
    }
    const int32_t target = player_target_id;
    const int32_t viewer_share = target ? LIGHT_VIEWER_SHARE : LIGHT_VIEW_CAPACITY;
    sort_by_distance_to(viewer_id);
    // Lights beyond the viewer's share go off before others go on, so that their places in the
    // view are free when light_on asks for them.
    send_to_first(lights.off, viewer_share, true);
    send_to_first(lights.on, viewer_share, false);
    if (!target)
        return;
    sort_by_distance_to(target);
    send_to_first(lights.on, LIGHT_VIEW_CAPACITY - viewer_share, false);
}

// Where the light belongs on its owner now; false when the owner is gone.
bool place_on_owner(app_light_instance* light)
{
    Vector3 position{};
    Matrix orientation{};
    if (!appendage_owner_frame(light, &position, &orientation))
        return false;
    world_set_position(light, position);
    return true;
}

// Keeps the light at its place on the owner, and moves the view's light along if this one is lit.
// Returns 0 when the owner is gone.
int32_t light_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    app_light_instance* const light = app_light_of(id);
    if (!light || !place_on_owner(light))
        return 0;
    if (light->view_light)
        light_move(light->view_light, &light->position);
    return id;
}

int32_t light_on(int32_t id, intptr_t, intptr_t, intptr_t)
{
    app_light_instance* const light = app_light_of(id);
    if (!light)
        return 0;
    // A view_light of 0 means not lit. The test makes repeated requests harmless, which
    // choose_lit_set relies on for lights near both viewer and target, and it keeps inactive
    // lights dark even when they fall within the chosen count.
    if (!light->view_light && light->active)
        light->view_light = light_add(&light->position, light->colour, light->range, nullptr);
    return id;
}

int32_t light_off(int32_t id, intptr_t, intptr_t, intptr_t)
{
    app_light_instance* const light = app_light_of(id);
    if (!light)
        return 0;
    if (light->view_light) {
        light_remove(light->view_light);
        // Cleared so that a second off does not remove the same handle again and a later on can
        // add the light anew.
        light->view_light = 0;
    }
    return id;
}

// Only marks the light as usable. It is lit by the next choice in update_lights, which relight
// brings on without waiting for the interval.
int32_t light_activate(int32_t id, intptr_t, intptr_t, intptr_t)
{
    app_light_instance* const light = app_light_of(id);
    if (!light)
        return 0;
    light->active = 1;
    lights.relight = true;
    return id;
}

int32_t light_deactivate(int32_t id, intptr_t, intptr_t, intptr_t)
{
    app_light_instance* const light = app_light_of(id);
    if (!light)
        return 0;
    // Goes dark at once instead of waiting for the choice; relight then lets another light take
    // the freed place.
    light->active = 0;
    send_message0(id, lights.off);
    lights.relight = true;
    return id;
}

int32_t light_set_colour_handler(int32_t id, intptr_t colour_word, intptr_t, intptr_t)
{
    app_light_instance* const light = app_light_of(id);
    const auto* const colour = reinterpret_cast<const uint8_t*>(colour_word);
    // A missing colour leaves the light unchanged and still answers with its id; 0 is kept for an
    // id that is no light.
    if (!light || !colour)
        return light ? id : 0;
    std::memcpy(light->colour, colour, sizeof light->colour);
    if (light->view_light)
        light_set_colour(light->view_light, light->colour);
    return id;
}

int32_t light_set_distance(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    app_light_instance* const light = app_light_of(id);
    if (!light)
        return 0;
    const base_instance* const other = base_of(static_cast<int32_t>(object));
    // If the object does not exist, the light keeps its earlier distance and sorts by that.
    if (other) {
        Vector3 between{};
        light->distance = octagonal_distance_coarse(&light->position, &other->position, &between);
    }
    return id;
}

int32_t light_video_silent(int32_t id, intptr_t, intptr_t, intptr_t)
{
    app_light_instance* const light = app_light_of(id);
    if (!light)
        return 0;
    if (light->view_light)
        light_move(light->view_light, &light->position);
    return id;
}

// The view's light goes first, while the record still holds its handle, then the list entry, so
// that later loops do not meet a dead id. The inherited destroy comes last.
int32_t light_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!app_light_of(id))
        return 0;
    send_message0(id, lights.off);
    if (lights.lights)
        list_remove(id_item(id), lights.lights);
    return appendage_destroy(id, 0, 0, 0);
}

// The order red, green, blue, range is the file format, and light_load_state must read in the same
// order. The colour's fourth byte is not written.
int32_t light_save_state(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    auto* const file = reinterpret_cast<fileio_file*>(file_word);
    const app_light_instance* const light = app_light_of(id);
    if (!light)
        return 0;
    state_write(file, "%ld\n", static_cast<long>(light->colour[COLOUR_RED]));
    state_write(file, "%ld\n", static_cast<long>(light->colour[COLOUR_GREEN]));
    state_write(file, "%ld\n", static_cast<long>(light->colour[COLOUR_BLUE]));
    state_write(file, "%ld\n", static_cast<long>(light->range));
    return id;
}

int32_t light_load_state(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    auto* const file = reinterpret_cast<fileio_file*>(file_word);
    app_light_instance* const light = app_light_of(id);
    if (!light)
        return 0;
    int32_t values[STATE_VALUES] = {};
    for (int32_t& value : values)
        state_read_int(file, &value);
    // Narrowed to a byte, so a value outside 0 to 255 wraps: 300 would become 44.
    light->colour[COLOUR_RED] = static_cast<uint8_t>(values[0]);
    light->colour[COLOUR_GREEN] = static_cast<uint8_t>(values[1]);
    light->colour[COLOUR_BLUE] = static_cast<uint8_t>(values[2]);
    light->range = values[3];
    return id;
}

// Loaded lights do not pass through new_app_light, so they enter the list here. It has to run once
// per light, as a second call would list the id twice.
int32_t light_post_load(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!app_light_of(id) || !lights.lights)
        return 0;
    list_push_front(id_item(id), lights.lights);
    return id;
}
}  // namespace

class_record* app_light_class() { return lights.klass; }

app_light_instance* app_light_of(int32_t id)
{
    return static_cast<app_light_instance*>(instance_of_class(id, lights.klass));
}

// Gives out the head node itself, or null before the class is declared. The order of the list
// changes whenever the lit set is sorted.
const ListNode* app_light_list() { return lights.lights; }

int32_t new_app_light(int32_t owner, const int32_t offset[3], const uint8_t colour[4], int32_t range)
{
    const base_instance* const carrier = base_of(owner);
    if (!carrier || !lights.klass || !offset || !colour)
        return 0;
    const int32_t id = new_object(lights.klass);
    app_light_instance* const light = app_light_of(id);
    if (!light)
        return 0;
    // Starts at the owner's own position; the offset takes effect with the first light_update.
    world_set_position(light, carrier->position);
    light->offset = {offset[0], offset[1], offset[2]};
    light->owner = owner;
    std::memcpy(light->colour, colour, sizeof light->colour);
    light->range = range;
    light->follows = 1;
    // Has to be set before the on message below, since light_on ignores an inactive light.
    light->active = 1;
    // Counts the lights already listed, before this one is added. With room left it is lit at
    // once; with a full view the next update decides which lights stay lit.
    if (list_count_to(lights.lights, LIGHT_VIEW_CAPACITY) >= LIGHT_VIEW_CAPACITY)
        lights.relight = true;
    else
        send_message0(id, lights.on);
    list_push_front(id_item(id), lights.lights);
    send_message1(owner, lights.new_appendage, id);
    return id;
}

// Chooses the lit set again when the interval has passed, the viewer has changed or a handler
// asked for it; in other frames the lit set stays as it is.
void update_lights()
{
    if (!lights.lights)
        return;
    // Added in 32 bits and then capped: 32760 + 33 gives 32793, stored as 32767. The clock also
    // runs while the list is empty, so a first light after a long gap can bring a choice straight
    // away.
    const int32_t clock = int32_t{lights.interval_clock} + static_cast<int32_t>(frame_ms);
    lights.interval_clock = static_cast<int16_t>(clock < INTERVAL_CLOCK_LIMIT ? clock : INTERVAL_CLOCK_LIMIT);
    if (lights.lights->next == lights.lights)
        return;
    const bool due = lights.interval_clock > LIGHT_CHOICE_INTERVAL || viewer_id != lights.last_viewer || lights.relight;
    if (due) {
        choose_lit_set();
        lights.interval_clock = 0;
        lights.relight = false;
    }
    lights.last_viewer = viewer_id;
}

void declare_app_light_class()
{
    class_record* const parent = find_class("appendage");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "app_light", sizeof(app_light_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    // Declaring the class again discards the old list and resets the whole state, so lights listed
    // before are forgotten by the manager. The list must be destroyed before the reset, which
    // drops the pointer to it.
    if (lights.lights)
        list_destroy(lights.lights);
    lights = LightState{};
    lights.klass = klass;
    lights.parent = parent;
    lights.lights = list_create();
    if (!lights.lights)
        stop("%s %d", __FILE__, __LINE__);
    declare_method(klass, "update", 1, light_update);
    declare_method(klass, "destroy", 1, light_destroy);
    declare_method(klass, "on", 1, light_on);
    declare_method(klass, "off", 1, light_off);
    declare_method(klass, "light_activate", 1, light_activate);
    declare_method(klass, "light_deactivate", 1, light_deactivate);
    declare_method(klass, "set_colour", 2, light_set_colour_handler);
    declare_method(klass, "set_distance", 2, light_set_distance);
    declare_method(klass, "video_replay", 2, owmobile_video_replay);
    declare_method(klass, "video_silent", 1, light_video_silent);
    declare_method(klass, "save_state", 2, light_save_state);
    declare_method(klass, "load_state", 2, light_load_state);
    declare_method(klass, "post_load", 1, light_post_load);
    lights.on = getsym("on");
    lights.off = getsym("off");
    lights.set_distance = getsym("set_distance");
    lights.light_activate = getsym("light_activate");
    lights.light_deactivate = getsym("light_deactivate");
    lights.new_appendage = getsym("new_appendage");
}
