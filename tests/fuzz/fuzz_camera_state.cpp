// Fuzz target: arbitrary bytes as the saved state and take records of a camera and of the viewer
// object. Reading must stay in bounds and make blocks only for what it read.
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "fuzz_support.h"
#include "math/fixmath.h"
#include "simclass/base/owmobile.h"
#include "simclass/camera/camera.h"
#include "simclass/camera/viewobj.h"

namespace {
fuzz_support::Workspace space("camera_state");

// Sends the selector with the file opened on the input.
void read_with(int32_t id, const char* selector)
{
    fileio_file* const file = sfopen(current_path, "camera.sav", "r");
    if (!file)
        return;
    state_clear_error();
    send_message1(id, getsym(selector), reinterpret_cast<intptr_t>(file));
    sfclose(file);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    setup_symbols();
    setup_symbol_constants();
    reset_object_system();
    build_trig_tables();
    setup_world();
    owmobile_declare_class();
    camera_declare_class();
    viewobj_declare_class();
    space.set_up_file_layer_here();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    space.write("camera.sav", data, size);
    fuzz_support::run([] {
        const int32_t offset[3] = {1, 2, 3};
        const int32_t angles[3] = {0, 0, 0};
        const int32_t camera = new_camera("Fuzz", 0, 0, CAMERA_RIDING, offset, angles);
        const int32_t viewer = new_viewobj(camera);
        read_with(camera, "load_state");
        read_with(viewer, "load_state");
        read_with(viewer, "video_replay");
        const camera_instance* const c = camera_of(camera);
        if (c && c->camera_type > CAMERA_BOARDING_RUN)
            __builtin_trap();
        delete_object(viewer);
        delete_object(camera);
    });
    clear_world();
    reset_objects_to_mark();
    return 0;
}
