// Objects data files ("%s.sav" snapshots) and replay streams ("%s.rep" recorded takes).
#include "engine/objects/objfile.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/base/stop.h"
#include "engine/files/stream.h"
#include "engine/base/symbol.h"
#include "engine/world/world.h"
#include "engine/world/worldfile.h"

// Writes and reads object state as text in two layouts. A snapshot is a capacity line and then one
// bracketed record per id, in id order, with NIL for an empty id; a replay is a run of bracketed
// frames holding records of objects moved, created or killed. The file functions handle the
// framing and send save_state, load_state, video_record and video_replay to the objects, whose
// handlers write or read the fields in between. A reader that meets bad text sets a shared error
// flag, which load_object clears before each load and checks after it.
bool replay_playing = false;

namespace {
constexpr size_t word_size = 33;        // class and object names: up to 32 characters
constexpr size_t number_size = 24;      // one decimal number
constexpr size_t shape_name_size = 33;  // quoted shape names: up to 32 characters

struct ObjFileState {
    fileio_file* replay = nullptr;  // the one replay stream, written or read
    bool bad_record = false;        // a state reader found no number
    bool replay_recording = false;  // a take is being written
};
ObjFileState objfile;

bool is_white(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The C library promises room for just one returned character, so each reader gives back only the
// one that ended its token.
void push_back(int c, fileio_file* file)
{
    if (c != EOF)
        std::ungetc(c, file->stream);
}

// A run of characters up to white space, "(" or ")" (left in the stream); 0 when it is empty or
// longer than size - 1 characters.
bool read_word(fileio_file* file, char* buffer, size_t size)
{
    int c = next_nonblank_char(file);
    size_t length = 0;
    while (c != EOF && !is_white(c) && c != '(' && c != ')') {
        // One byte is kept for the terminator: a 33-byte buffer takes 32 characters. The 33rd has
        // already been consumed when the read fails, and the rest of the word stays in the stream.
        if (length + 1 >= size) {
            buffer[0] = '\0';
            return false;
        }
        buffer[length++] = static_cast<char>(c);
        c = sfgetc(file);
    }
    push_back(c, file);
    buffer[length] = '\0';
    return length > 0;
}

// A decimal integer: an optional sign and 1 to 10 digits that fit 32 bits.
bool read_integer(fileio_file* file, int32_t* out)
{
    char text[number_size];
    int c = next_nonblank_char(file);
    size_t length = 0;
    if (c == '-' || c == '+') {
        text[length++] = static_cast<char>(c);
        c = sfgetc(file);
    }
    // Collecting stops when the buffer is full. Digits left in the stream then do not matter,
    // since more than 10 digits fail below anyway, leading zeros counted.
    while (c >= '0' && c <= '9' && length + 1 < sizeof text) {
        text[length++] = static_cast<char>(c);
        c = sfgetc(file);
    }
    push_back(c, file);
    text[length] = '\0';
    const char* digits = text[0] == '-' || text[0] == '+' ? text + 1 : text;
    if (!*digits || std::strlen(digits) > 10)
        return false;
    // Ten digits always fit a long long, so the conversion cannot overflow and the range test
    // decides: 2147483647 passes, 2147483648 fails.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    *out = static_cast<int32_t>(value);
    return true;
}

bool read_integers(fileio_file* file, int32_t* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!state_read_int(file, &values[i]))
            return false;
    return true;
}

void read_vector(fileio_file* file, Vector3* v)
{
    int32_t values[3] = {};
    // The numbers are gathered first, so a short or bad record leaves the vector as it was. The
    // caller learns of the failure only through the error flag that state_read_int sets.
    if (read_integers(file, values, 3))
        *v = {values[0], values[1], values[2]};
}

void read_matrix(fileio_file* file, Matrix* matrix)
{
    int32_t values[9] = {};
    if (!read_integers(file, values, 9))
        return;
    // Row by row, in the order write_matrix prints: i = 5 goes to m[1][2].
    for (int i = 0; i < 9; ++i)
        matrix->m[i / 3][i % 3] = values[i];
}

void write_matrix(fileio_file* file, const Matrix* m)
{
    state_write(file, "%d %d %d %d %d %d %d %d %d\n", m->m[0][0], m->m[0][1], m->m[0][2], m->m[1][0], m->m[1][1],
                m->m[1][2], m->m[2][0], m->m[2][1], m->m[2][2]);
}

fileio_file* open_replay(const char* name, const char* mode)
{
    // Ends an earlier take in either direction and clears both mode flags, so the new stream
    // starts with recording and playing off.
    close_replay();
    objfile.replay = sfopen(current_path, name, mode);
    return objfile.replay;
}

bool is_live(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle && handle->klass;
}

// The "(id " already written: the object's state text, or NIL for an id without an object.
void write_record_body(int32_t id, fileio_file* file)
{
    // An empty id still gets a record, because read_objects_file expects record k for every k in
    // turn.
    if (is_live(id))
        send_message1(id, getsym("save_state"), reinterpret_cast<intptr_t>(file));
    else
        state_write(file, "NIL ");
    state_write(file, ")\n");
}

// pre_load, load_state and post_load to an object just made; false when its state text was bad.
bool load_object(int32_t id, fileio_file* file)
{
    // Cleared first so that an error left by an earlier object is not charged to this one. All
    // three messages are sent even when load_state fails; the flag is judged at the end.
    state_clear_error();
    send_message0(id, getsym("pre_load"));
    send_message1(id, getsym("load_state"), reinterpret_cast<intptr_t>(file));
    send_message0(id, getsym("post_load"));
    return !state_had_error();
}

[[noreturn]] void objects_file_error(fileio_file* file, const char* word)
{
    // The file is closed first because stop does not return.
    sfclose(file);
    if (word)
        stop("Error reading objects data file after %s\n", word);
    stop("Error reading objects data file\n");
}

// One record of a replay frame after its "(": false when the frame fails.
bool read_frame_record(fileio_file* file)
{
    int32_t id = 0;
    // The id's sign and liveness choose the kind of record: -7 kills object 7, while 7 moves
    // object 7 if it is live and creates it if not.
    if (!read_integer(file, &id))
        return false;
    if (id < 0) {
        // INT32_MIN is ruled out before negating, since its negation does not fit 32 bits. A kill
        // for an id that is not live is passed over without failing the frame.
        if (id != INT32_MIN && -id < object_table_capacity() && is_live(-id))
            send_message0(-id, getsym("video_kill"));
        next_nonblank_char(file);  // the ")" is expected; reading goes on either way
        return true;
    }
    if (id > 0 && id < object_table_capacity() && is_live(id)) {
        // The handler must read exactly its own fields and leave the closing bracket, or the test
        // on the next line fails the frame.
        send_message1(id, getsym("video_replay"), reinterpret_cast<intptr_t>(file));
        return next_nonblank_char(file) == ')';
    }
    // A creation record. Its id must be one the table can hold.
    if (id <= 0 || id >= OBJECT_ID_LIMIT)
        return false;
    char class_name[word_size];
    if (!read_word(file, class_name, sizeof class_name))
        return false;
    // replay_record_create writes NIL when the id had no live object at that moment; nothing is
    // made for it.
    if (std::strcmp(class_name, "NIL") == 0)
        return next_nonblank_char(file) == ')';
    class_record* const klass = find_class(class_name);
    if (!klass) {
        // stop does not return to replay_read_frame, which closes the stream for the other
        // failures, so it is closed here.
        close_replay();
        stop("Failed to create %d (%s)\n", id, class_name);
    }
    if (!new_object_at(id, klass) || !load_object(id, file))
        return false;
    return next_nonblank_char(file) == ')';
}
}  // namespace

int32_t state_read_int(fileio_file* file, int32_t* out)
{
    int32_t value = 0;
    if (!file || !read_integer(file, &value)) {
        // The flag stays set through later good reads, so a load handler can read all its fields
        // in a row and be judged once at the end.
        objfile.bad_record = true;
        return 0;
    }
    // Without an out pointer the number is still consumed, which lets a caller skip a field.
    if (out)
        *out = value;
    return 1;
}

void state_write(fileio_file* file, const char* format, ...)
{
    if (!file)
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Text beyond 511 characters is cut. vsnprintf returns the length the uncut text would have
    // had, say 600, so the buffer is measured again rather than trusting that value as the number
    // of bytes to write.
    if (length > 0)
        sfwrite(file, text, 1, std::strlen(text));
}

void state_clear_error() { objfile.bad_record = false; }

bool state_had_error() { return objfile.bad_record; }

int32_t write_objects_file(const char* name)
{
    fileio_file* const file = sfopen(current_path, name, "w");
    if (!file)
        return 0;
    const int32_t capacity = object_table_capacity();
    // The reader reserves its table from this number and then expects capacity - 1 records: 5 is
    // followed by records 1 to 4.
    state_write(file, "%d\n", capacity);
    for (int32_t id = 1; id < capacity; ++id) {
        state_write(file, "(%d ", id);
        write_record_body(id, file);
    }
    sfclose(file);
    return 1;
}

int32_t read_objects_file(const char* name)
{
    fileio_file* const file = sfopen(current_path, name, "r");
    if (!file)
        return 0;
    int32_t capacity = 0;
    // A file that does not open is an ordinary 0, but from here on bad content ends in a fatal
    // stop. A capacity below 2 would leave no usable id, as ids start at 1.
    if (!read_integer(file, &capacity) || capacity < 2 || !object_table_reserve(capacity))
        objects_file_error(file, nullptr);
    // Ids that live objects hold stay theirs: the free list is rebuilt from the empty entries.
    object_table_rebuild_free_list();
    for (int32_t k = 1; k < capacity; ++k) {
        if (!skip_to_char(file, '('))
            objects_file_error(file, nullptr);
        int32_t id = 0;
        // Starts empty because read_word is not reached when the id cannot be read; the error is
        // then reported without a word.
        char word[word_size] = "";
        const bool read = read_integer(file, &id) && read_word(file, word, sizeof word);
        if (!read || id != k)
            objects_file_error(file, word[0] ? word : nullptr);
        // A word bound to no class, as NIL is expected to be, changes nothing at this id: an
        // object living there stays, and the rest of the record is skipped.
        if (class_record* const klass = find_class(word)) {
            // The snapshot's object takes the id; one living there now is deleted first.
            delete_object(k);
            if (!new_object_at(k, klass) || !load_object(k, file))
                objects_file_error(file, word);
        }
        // Searches for the bracket instead of demanding it next, so text that the load handlers
        // did not read is tolerated here, unlike in a replay record.
        if (!skip_to_char(file, ')'))
            objects_file_error(file, word);
    }
    sfclose(file);
    return 1;
}

fileio_file* open_replay_record(const char* name)
{
    fileio_file* const file = open_replay(name, "w");
    // Must follow open_replay, whose close clears this flag; a failed open leaves it false.
    objfile.replay_recording = file != nullptr;
    return file;
}

fileio_file* open_replay_play(const char* name)
{
    fileio_file* const file = open_replay(name, "r");
    replay_playing = file != nullptr;
    return file;
}

int32_t close_replay()
{
    // Both flags go down even when no stream is open; the result only tells whether one was
    // closed.
    objfile.replay_recording = replay_playing = false;
    if (!objfile.replay)
        return 0;
    sfclose(objfile.replay);
    objfile.replay = nullptr;
    return 1;
}

int32_t replay_write_frame(int32_t frame)
{
    if (!objfile.replay || !objfile.replay_recording)
        return 0;
    // Opens the frame's bracket, which replay_record_objects closes. For each frame the calls must
    // therefore run in this order: replay_write_frame, then creations and kills, then
    // replay_record_objects.
    state_write(objfile.replay, "\n(%d\n", frame);
    return 1;
}

void replay_record_create(int32_t id)
{
    if (!objfile.replay || !objfile.replay_recording)
        return;
    state_write(objfile.replay, "(%d ", id);
    write_record_body(id, objfile.replay);
}

void replay_record_kill(int32_t id)
{
    // A kill is a record with the negated id and no fields: object 5 gives (-5).
    if (objfile.replay && objfile.replay_recording)
        state_write(objfile.replay, "(%d)\n", -id);
}

int32_t replay_record_objects()
{
    if (!objfile.replay || !objfile.replay_recording)
        return 0;
    // An object whose class binds no video_record handler adds nothing to the frame.
    Symbol* const video_record = getsym("video_record");
    const int32_t capacity = object_table_capacity();
    for (int32_t id = 1; id < capacity; ++id)
        if (is_live(id))
            send_message1(id, video_record, reinterpret_cast<intptr_t>(objfile.replay));
    state_write(objfile.replay, ")\n");
    return 1;
}

int32_t replay_read_frame()
{
    fileio_file* const file = objfile.replay;
    if (!file || !replay_playing)
        return 0;
    // Each object with a base instance is marked before the frame is read, and mobile_video_replay
    // takes the mark off. Those still marked afterwards had no movement record and are sent
    // video_silent.
    const int32_t highest = highest_object_id();
    for (int32_t id = 1; id <= highest; ++id)
        if (base_instance* const b = base_of(id))
            b->flags |= BASE_REPLAY_UNSEEN;
    int32_t frame = 0;
    bool good = next_nonblank_char(file) == '(' && read_integer(file, &frame);
    int c = good ? next_nonblank_char(file) : EOF;
    // Each record consumes its own closing bracket, so the next character is either "(" for
    // another record or ")" for the end of the frame.
    while (good && c == '(') {
        good = read_frame_record(file);
        if (good)
            c = next_nonblank_char(file);
    }
    good = good && c == ')';
    // Anything but a complete frame ends the playback, the plain end of the stream included, since
    // no "(" follows there. Later calls then return 0 at the top.
    if (!good)
        close_replay();
    Symbol* const video_silent = getsym("video_silent");
    // Asked for again because creation records may have raised the highest id.
    const int32_t last = highest_object_id();
    for (int32_t id = 1; id <= last; ++id) {
        const base_instance* const b = base_of(id);
        if (b && (b->flags & BASE_REPLAY_UNSEEN))
            send_message0(id, video_silent);
    }
    // A frame numbered 0 returns the same value as a failure; replay_playing, which a failure
    // clears, tells them apart.
    return good ? frame : 0;
}

int32_t base_save_state(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    auto* const file = reinterpret_cast<fileio_file*>(file_word);
    const object_handle* const handle = object_handle_of(id);
    const base_instance* const b = base_of(id);
    if (!file || !handle || !b)
        return 1;
    const char* const name = b->name && b->name->name ? b->name->name : "nil";
    // The class name is consumed by read_objects_file or read_frame_record, which need it to make
    // the object, so base_load_state starts at the second word.
    state_write(file, "%s %s\n", handle->klass->name, name);
    state_write(file, "%ld %ld %ld\n", static_cast<long>(b->position.x), static_cast<long>(b->position.y),
                static_cast<long>(b->position.z));
    // Written as a signed number because read_integer takes nothing above INT32_MAX: a word with
    // all bits set goes out as -1, and the cast on loading restores it.
    state_write(file, "%ld\n", static_cast<long>(static_cast<int32_t>(b->flags)));
    return 1;
}

int32_t base_load_state(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    auto* const file = reinterpret_cast<fileio_file*>(file_word);
    base_instance* const b = base_of(id);
    if (!file || !b)
        return 1;
    char name[word_size];
    if (!read_word(file, name, sizeof name)) {
        objfile.bad_record = true;
        return 1;
    }
    Symbol* const symbol = getsym(name);
    b->name = symbol;
    // Many objects may be nameless, so the nil symbol's value is left alone; any other name is
    // bound to the loaded object.
    if (symbol != nil_symbol)
        symbol->value = cell_object(id);
    read_vector(file, world_position_edit(b));
    int32_t flags = 0;
    if (state_read_int(file, &flags))
        b->flags = static_cast<uint32_t>(flags);
    return 1;
}

int32_t world_save_state(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    // Sent through base_class, because a send to the object itself would reach its own class's
    // handler and recurse. The base fields come first, as world_load_state reads them.
    send_class_message1(base_class, id, getsym("save_state"), file_word);
    auto* const file = reinterpret_cast<fileio_file*>(file_word);
    const world_instance* const w = world_of(id);
    if (!file || !w)
        return 1;
    // The matrix in use is saved, which may be another than the object's own orientation. Loading
    // puts it into orientation and points matrix there.
    write_matrix(file, w->matrix ? w->matrix : &w->orientation);
    state_write(file, "%ld\n%ld\n%ld\n", static_cast<long>(w->radius), static_cast<long>(w->centre_height),
                static_cast<long>(w->value));
    // The shape functions may be unset. Without a shape or a name function an empty string is
    // written, and loading then leaves the shape as it is.
    const char* const shape_name = w->shape && world_shapes.shape_name ? world_shapes.shape_name(w->shape) : nullptr;
    write_quoted_string(shape_name ? shape_name : "", file);
    return 1;
}

int32_t world_load_state(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    send_class_message1(base_class, id, getsym("load_state"), file_word);
    auto* const file = reinterpret_cast<fileio_file*>(file_word);
    world_instance* const w = world_of(id);
    // After an error in the base part the stream position is unknown, so no world field is read.
    if (!file || !w || state_had_error())
        return 1;
    read_matrix(file, &w->orientation);
    w->matrix = &w->orientation;
    state_read_int(file, world_radius_edit(w));
    state_read_int(file, &w->centre_height);
    state_read_int(file, &w->value);
    // Comes after the base part has restored the saved flags and before attach is sent, so the
    // attach handler finds both bits clear.
    w->flags &= ~(BASE_KILL_PENDING | BASE_ATTACHED);
    char shape_name[shape_name_size];
    if (read_quoted_string(shape_name, sizeof shape_name, file) < 0) {
        objfile.bad_record = true;
        return 1;
    }
    if (shape_name[0] && world_shapes.get_shape)
        w->shape = world_shapes.get_shape(shape_name);
    // Sent last, when orientation, radius and shape are in place.
    send_message0(id, getsym("attach"));
    return 1;
}

int32_t mobile_save_state(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    send_class_message1(world_class, id, getsym("save_state"), file_word);
    auto* const file = reinterpret_cast<fileio_file*>(file_word);
    const mobile_instance* const m = mobile_of(id);
    if (!file || !m)
        return 1;
    state_write(file, "%ld %ld %ld\n", static_cast<long>(m->previous_position.x),
                static_cast<long>(m->previous_position.y), static_cast<long>(m->previous_position.z));
    state_write(file, "%d %d %d\n", m->rotation_rates.x, m->rotation_rates.y, m->rotation_rates.z);
    state_write(file, "%ld %ld %ld\n", static_cast<long>(m->velocity.x), static_cast<long>(m->velocity.y),
                static_cast<long>(m->velocity.z));
    state_write(file, "%ld\n", static_cast<long>(m->speed));
    return 1;
}

int32_t mobile_load_state(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    // The world part sends attach before it returns, so an attach handler runs before the mobile
    // fields below are loaded.
    send_class_message1(world_class, id, getsym("load_state"), file_word);
    auto* const file = reinterpret_cast<fileio_file*>(file_word);
    mobile_instance* const m = mobile_of(id);
    if (!file || !m || state_had_error())
        return 1;
    read_vector(file, &m->previous_position);
    read_vector(file, &m->rotation_rates);
    read_vector(file, &m->velocity);
    state_read_int(file, &m->speed);
    return 1;
}

int32_t mobile_video_record(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    auto* const file = reinterpret_cast<fileio_file*>(file_word);
    const mobile_instance* const m = mobile_of(id);
    if (!file || !m)
        return 1;
    // Writes the whole record, brackets and id included, whereas save_state leaves those to its
    // caller. read_frame_record takes them off again, so mobile_video_replay reads only 12
    // numbers: 3 for the position and 9 for the matrix.
    state_write(file, "(%d\n", id);
    state_write(file, "%ld %ld %ld\n", static_cast<long>(m->position.x), static_cast<long>(m->position.y),
                static_cast<long>(m->position.z));
    write_matrix(file, m->matrix ? m->matrix : &m->orientation);
    state_write(file, ")\n");
    return 1;
}

int32_t mobile_video_replay(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    auto* const file = reinterpret_cast<fileio_file*>(file_word);
    mobile_instance* const m = mobile_of(id);
    if (!file || !m)
        return 1;
    read_vector(file, world_position_edit(m));
    read_matrix(file, m->matrix ? m->matrix : &m->orientation);
    // Without this replay_read_frame would send video_silent to an object that the frame has just
    // moved.
    m->flags &= ~BASE_REPLAY_UNSEEN;
    if (m->draw_state && world_shapes.view_move_element)
        world_shapes.view_move_element(m->draw_state, &m->position, m->matrix);
    return 1;
}

void replay_reset_for_tests()
{
    objfile = ObjFileState{};
    // replay_playing lives outside the state struct, so replacing the struct does not reset it.
    objfile.replay_recording = replay_playing = false;
}
