// The viewer object, which looks through a camera.
#include "simclass/camera/viewobj.h"

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "graphics/view/render.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "simclass/base/owmobile.h"
#include "simclass/munitions/stardust.h"

namespace {
// One set of values shared by the handlers below, not kept per viewer object.
// viewobj_declare_class fills it; while klass is null, viewer_of finds nothing and the handlers do
// no work.
struct ViewerState {
    class_record* klass = nullptr;
    int32_t previous_camera = 0;
    Symbol* is_camera = nullptr;
    Symbol* update = nullptr;
};
ViewerState viewer;

// The class must match exactly: an object of a class derived from viewobj gives null here, as does
// an id without a handle.
viewobj_instance* viewer_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle && viewer.klass && handle->klass == viewer.klass ? static_cast<viewobj_instance*>(handle->instance)
                                                                   : nullptr;
}

// The space dust streams past the cockpit only.
void show_dust_for(int32_t camera) { stardust_set_visible(camera == cockpit_camera_id ? 1 : 0); }

// Answers the previous camera whether or not the request is taken. A camera of 0, or one without
// an instance, changes nothing.
int32_t set_viewer(int32_t id, intptr_t camera_word, intptr_t, intptr_t)
{
    viewobj_instance* const v = viewer_of(id);
    const auto camera = static_cast<int32_t>(camera_word);
    if (!v || camera == 0 || !object_instance(camera))
        return viewer.previous_camera;
    // Taken from the camera in use, not from a pending one. With 5 in use, requests for 7 and then
    // 9 before an update leave 5 as previous and 9 as pending.
    viewer.previous_camera = v->current_camera;
    v->pending_camera = camera;
    show_dust_for(camera);
    // The camera places itself while it passes for the viewer; the switch waits for the next update.
    viewer_id = camera;
    // An object that answers 0 to is_camera gets no early update, yet it stays pending.
    if (send_message0(camera, viewer.is_camera))
        send_message0(camera, viewer.update);
    viewer_id = viewer.previous_camera;
    return viewer.previous_camera;
}

int32_t update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    viewobj_instance* const v = viewer_of(id);
    if (!v)
        return 0;
    if (v->pending_camera) {
        v->current_camera = v->pending_camera;
        v->pending_camera = 0;
    }
    // Written at each update, even without a switch, so another value put into viewer_id lasts
    // only until then.
    viewer_id = v->current_camera;
    return id;
}

int32_t reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    viewobj_instance* const v = viewer_of(id);
    if (!v)
        return 0;
    owmobile_reset(id, 0, 0, 0);
    v->current_camera = viewer_id;
    return id;
}

int32_t restore_previous(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!viewer_of(id))
        return 0;
    // The argument is read before set_viewer overwrites previous_camera, so repeated restores
    // alternate. With 7 in use and 5 previous, this makes 5 pending and 7 previous; after the next
    // update a second restore goes back to 7.
    send_message1(id, sim_selector(SEL_SET_VIEWER), viewer.previous_camera);
    return id;
}

void write_camera(intptr_t file_word, const viewobj_instance* v)
{
    state_write(reinterpret_cast<fileio_file*>(file_word), "%ld\n", static_cast<long>(v->current_camera));
}

// The camera read back from a record, or none when the record holds no number.
bool read_camera(intptr_t file_word, viewobj_instance* v)
{
    // Read into a local so that a failed read leaves current_camera as it was.
    int32_t camera = 0;
    if (!state_read_int(reinterpret_cast<fileio_file*>(file_word), &camera))
        return false;
    v->current_camera = camera;
    return true;
}

int32_t save_state(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    const viewobj_instance* const v = viewer_of(id);
    if (!v)
        return 0;
    // The parent's part comes first, then the camera line; load_state has to read in this same
    // order.
    call_inherited1(viewer.klass->parent, id, file_word);
    write_camera(file_word, v);
    return id;
}

int32_t load_state(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    viewobj_instance* const v = viewer_of(id);
    if (!v)
        return 0;
    call_inherited1(viewer.klass->parent, id, file_word);
    // Without a number in the record, both globals keep their values.
    if (read_camera(file_word, v)) {
        viewer_id = v->current_camera;
        viewer_object_id = id;
    }
    return id;
}

int32_t video_record_data(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    const viewobj_instance* const v = viewer_of(id);
    if (!v)
        return 0;
    owmobile_video_record_data(id, file_word, 0, 0);
    write_camera(file_word, v);
    return id;
}

int32_t video_replay(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    viewobj_instance* const v = viewer_of(id);
    if (!v)
        return 0;
    owmobile_video_replay(id, file_word, 0, 0);
    if (read_camera(file_word, v))
        viewer_id = v->current_camera;
    return id;
}
}  // namespace

void viewobj_declare_class()
{
    class_record* const parent = owmobile_class();
    // Also forgets the previous camera left by an earlier declaration.
    viewer = ViewerState{};
    viewer.klass = parent ? new_class(sizeof(class_record), "viewobj", sizeof(viewobj_instance), parent) : nullptr;
    if (!viewer.klass)
        stop("%s %d", __FILE__, __LINE__);
    // The number counts the id with the arguments used: 2 for set_viewer (id and camera), 1 for
    // update.
    declare_method(viewer.klass, "set_viewer", 2, set_viewer);
    declare_method(viewer.klass, "update", 1, update);
    declare_method(viewer.klass, "reset", 1, reset);
    declare_method(viewer.klass, "restore_previous", 1, restore_previous);
    declare_method(viewer.klass, "save_state", 2, save_state);
    declare_method(viewer.klass, "load_state", 2, load_state);
    declare_method(viewer.klass, "video_record_data", 2, video_record_data);
    declare_method(viewer.klass, "video_replay", 2, video_replay);
    viewer.is_camera = getsym("is_camera");
    viewer.update = getsym("update");
}

class_record* viewobj_class() { return viewer.klass; }

int32_t viewobj_previous_camera() { return viewer.previous_camera; }

int32_t new_viewobj(int32_t camera)
{
    const int32_t id = viewer.klass ? new_object(viewer.klass) : 0;
    viewobj_instance* const v = viewer_of(id);
    if (!v)
        return 0;
    // The first camera becomes current at once, without passing through pending_camera.
    v->current_camera = camera;
    v->pending_camera = 0;
    show_dust_for(camera);
    attach_object(id);
    replay_record_create(id);
    // Sent before the position and matrix are read below, so that the view starts from what the
    // camera has just worked out.
    send_message0(camera, viewer.update);
    viewer_id = camera;
    // A camera without a world instance leaves the view unmoved, but the new viewer's id is still
    // returned.
    if (world_instance* const w = world_of(camera))
        move_viewer(&w->position, w->matrix);
    return id;
}
