// The sim object base: class owmobile and the handlers that many sim classes share.
#include "simclass/base/owmobile.h"

#include <cstdlib>

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/files/stream.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "graphics/core/gfx.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "simclass/base/owshape.h"

namespace {
// The relative position is worked out in 64ths of a unit's distance so that the rotation stays small.
constexpr int RELATIVE_SHIFT = 6;
// In view_axis a matrix entry carries 12 fraction bits, so 4096 stands for 1.
constexpr int MATRIX_SHIFT = 12;
// The class name read back from a take record, the terminator included.
constexpr size_t CLASS_WORD_SIZE = 64;

// Empty until owmobile_declare_class fills it. owmobile_video_record sends a symbol from here, so
// the declaration has to come first.
struct OwmobileState {
    class_record* klass = nullptr;
    Symbol* video_record_data = nullptr;
    // Interned once at the declaration for the classes' later sends.
    Symbol* owner = nullptr;
    Symbol* get_speed = nullptr;
    Symbol* get_radius = nullptr;
};
OwmobileState owmobile;

// d x column i of the view matrix (a row of its transpose), in 64 bits, then back to units.
int32_t view_axis(const Vector3& d, int row)
{
    const Matrix& m = view_viewer_matrix;
    // Example: d.x = 100 against an entry of 4096 sums to 409600, shifts down to 100 and comes
    // back as 6400 units. The low 6 bits are gone, so results are multiples of 64.
    const int64_t sum = static_cast<int64_t>(d.x) * m.m[row][0] + static_cast<int64_t>(d.y) * m.m[row][1] +
                        static_cast<int64_t>(d.z) * m.m[row][2];
    // Multiplied rather than shifted left, because the sum may be negative.
    return static_cast<int32_t>((sum >> MATRIX_SHIFT) * (int64_t{1} << RELATIVE_SHIFT));
}

// (value + h / 2) / h, truncating toward zero.
int32_t screen_offset(int32_t value, int32_t h)
{
    // With h = 100, a value of 250 gives 3 and -250 gives -2. h must not be 0;
    // owmobile_relative_update keeps it at 1 or more.
    return static_cast<int32_t>((static_cast<int64_t>(value) + h / 2) / h);
}

int32_t answer_speed(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const mobile_instance* const m = mobile_of(id);
    return m ? m->speed : 0;
}

int32_t answer_radius(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const world_instance* const w = world_of(id);
    return w ? w->radius : 0;
}

const char* class_name_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    // The fallback keeps a word on the class line of a take record, since the replay reads one
    // word there before the numbers.
    return handle && handle->klass ? handle->klass->name : "Nothing";
}
}  // namespace

owmobile_instance* owmobile_of(int32_t id) { return static_cast<owmobile_instance*>(object_instance(id)); }

class_record* owmobile_class() { return owmobile.klass; }

int32_t owmobile_relative_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    owmobile_instance* const o = owmobile_of(id);
    if (!o)
        return 0;
    // The differences are taken in 64 bits because two far positions can be more than 32 bits
    // apart; after the shift by 6 they fit again.
    const Vector3 d{
        static_cast<int32_t>((static_cast<int64_t>(o->position.x) - view_viewer_position.x) >> RELATIVE_SHIFT),
        static_cast<int32_t>((static_cast<int64_t>(o->position.y) - view_viewer_position.y) >> RELATIVE_SHIFT),
        static_cast<int32_t>((static_cast<int64_t>(o->position.z) - view_viewer_position.z) >> RELATIVE_SHIFT)};
    o->view_position = {view_axis(d, 0), view_axis(d, 1), view_axis(d, 2)};
    // A zoom of 0 or less would break the division below.
    const int32_t focal = view_zoom_256 > 0 ? view_zoom_256 : 1;
    // The depth loses its sign, so an object behind the viewer gets a screen place too. Whether it
    // is in front shows in view_position.z, which sim_draw_test reads.
    const int64_t depth = std::llabs(static_cast<int64_t>(o->view_position.z));
    // h is the number of view units to one pixel at this depth, rounded. Depth 6400 at zoom 256
    // gives 6528 / 256 = 25, and a view x of 1000 then lies 1012 / 25 = 40 pixels right of the
    // centre.
    int32_t h = static_cast<int32_t>((depth + focal / 2) / focal);
    if (h < 1)
        h = 1;
    o->screen_x = view_centre.x + screen_offset(o->view_position.x, h);
    // Subtracted, because view y grows upwards and screen y downwards.
    o->screen_y = view_centre.y - screen_offset(o->view_position.y, h);
    return id;
}

int32_t owmobile_draw(int32_t id, intptr_t, intptr_t, intptr_t)
{
    owmobile_instance* const o = owmobile_of(id);
    if (!o)
        return 0;
    if (!o->shape)
        return id;
    // The test uses view_position, so relative_update has to run before the draw in a frame.
    if (!sim_draw_test(id, o)) {
        if (o->draw_state)
            view_remove(o->draw_state);
        // Cleared so that a later draw hands attach_shape no element that has left the view.
        o->draw_state = nullptr;
        return id;
    }
    // The old draw state goes in and the answer replaces it. The answer may be none, hence the
    // check before the owner and flags are set.
    o->draw_state = attach_shape(id, o->shape, o, o->matrix, o->draw_state);
    if (o->draw_state) {
        o->draw_state->owner[0] = id;
        o->draw_state->flags |= o->draw_flags;
    }
    return id;
}

int32_t owmobile_draw_and_stamp(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t answer = owmobile_draw(id, 0, 0, 0);
    // The stamp moves on even when the id is dead and the answer is 0.
    ++gfx_frame_counter;
    return answer;
}

int32_t owmobile_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    owmobile_instance* const o = owmobile_of(id);
    if (!o)
        return 0;
    o->orientation = identity_matrix;
    o->orientation.tx = o->orientation.ty = o->orientation.tz = 0;
    // The object turns by its own orientation again; a matrix set from elsewhere is let go, not
    // freed.
    o->matrix = &o->orientation;
    return id;
}

int32_t owmobile_video_record(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    auto* const file = reinterpret_cast<fileio_file*>(file_word);
    if (!object_instance(id))
        return 0;
    state_write(file, "(%d\n", id);
    // The contents go through a message, so a class can bind its own video_record_data and keep
    // the brackets and the id written here.
    const int32_t answer = send_message1(id, owmobile.video_record_data, file_word);
    state_write(file, ")\n");
    return answer;
}

int32_t owmobile_video_record_data(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    auto* const file = reinterpret_cast<fileio_file*>(file_word);
    const owmobile_instance* const o = owmobile_of(id);
    if (!o)
        return 0;
    // owmobile_video_replay makes the same choice, so the numbers return to the matrix they came
    // from.
    const Matrix& m = o->matrix ? *o->matrix : o->orientation;
    // The order is a format shared with owmobile_video_replay: the class word, three position
    // values, then the nine matrix entries row by row.
    state_write(file, "%s\n", class_name_of(id));
    state_write(file, "%ld %ld %ld\n", static_cast<long>(o->position.x), static_cast<long>(o->position.y),
                static_cast<long>(o->position.z));
    state_write(file, "%d %d %d %d %d %d %d %d %d\n", m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2],
                m.m[2][0], m.m[2][1], m.m[2][2]);
    return id;
}

int32_t owmobile_video_replay(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    auto* const file = reinterpret_cast<fileio_file*>(file_word);
    owmobile_instance* const o = owmobile_of(id);
    if (!o || !file)
        return 0;
    char class_word[CLASS_WORD_SIZE];
    // Read to get past the class name; the word is not compared with the object's class.
    sfread_word(file, class_word, sizeof class_word);
    int32_t values[12] = {};
    bool complete = true;
    for (int32_t& value : values)
        complete = complete && state_read_int(file, &value);
    if (complete) {
        // Position and matrix change together or not at all: a record short of twelve numbers
        // leaves both as they were.
        world_set_position(o, {values[0], values[1], values[2]});
        Matrix& m = o->matrix ? *o->matrix : o->orientation;
        // Example: i = 5 puts values[8] into row 1, column 2.
        for (int i = 0; i < 9; ++i)
            m.m[i / 3][i % 3] = values[3 + i];
    }
    o->flags &= ~BASE_REPLAY_UNSEEN;
    if (o->draw_state)
        view_move_element(o->draw_state, &o->position, o->matrix);
    return id;
}

// These shared answers do not look at the receiver, so a dead id gets the same answer as a live
// one.
int32_t answer_one(int32_t, intptr_t, intptr_t, intptr_t) { return 1; }
int32_t answer_zero(int32_t, intptr_t, intptr_t, intptr_t) { return 0; }
int32_t record_nothing(int32_t id, intptr_t, intptr_t, intptr_t) { return id; }

void owmobile_declare_class()
{
    // Mobile must be declared already; without it the program stops below.
    class_record* const parent = find_class("Mobile");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "owmobile", sizeof(owmobile_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    owmobile.klass = klass;
    // The number counts the receiver too: video_record has 2, for the id and the file.
    declare_method(klass, "relative_update", 1, owmobile_relative_update);
    declare_method(klass, "draw", 1, owmobile_draw);
    declare_method(klass, "reset", 1, owmobile_reset);
    declare_method(klass, "video_record", 2, owmobile_video_record);
    declare_method(klass, "video_record_data", 2, owmobile_video_record_data);
    declare_method(klass, "video_replay", 2, owmobile_video_replay);
    // Plain defaults that a subclass replaces by declaring the same name, as owobject does with
    // owner.
    declare_method(klass, "owner", 2, answer_zero);
    declare_method(klass, "capture", 2, answer_zero);
    declare_method(klass, "get_speed", 1, answer_speed);
    declare_method(klass, "get_radius", 1, answer_radius);
    declare_method(klass, "is_ground_target", 1, answer_zero);
    declare_method(klass, "is_primary", 1, answer_zero);
    owmobile.video_record_data = getsym("video_record_data");
    owmobile.owner = getsym("owner");
    owmobile.get_speed = getsym("get_speed");
    owmobile.get_radius = getsym("get_radius");
}
