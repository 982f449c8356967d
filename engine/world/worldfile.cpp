// World files: the "QXTPC" loader, World's record reader and writer, and parameter-block readers.
#include "engine/world/worldfile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/files/fileio.h"
#include "engine/files/filenote.h"
#include "engine/base/list.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/base/stop.h"
#include "engine/files/stream.h"
#include "engine/base/symbol.h"
#include "engine/world/world.h"

// Loads text world files into live objects and writes single object records back as text. The
// loader checks the header, then for each record resolves the class and name to an object id and
// sends that object file_read with the open file. A record reader such as world_file_read parses
// the fixed fields, fills the shared parameter block and sends fd_read, whose handlers can take
// the block apart with the param functions. The version set by the loader decides how coordinates
// are both read and written. The selectors must be looked up before a record is read or written.
param_block world_param_block = {};
// Holds the version of the last file whose header was accepted; until a load sets it, records are
// written in the version 5 form.
int32_t worldfile_version = 5;

namespace {
constexpr size_t head_token_size = 81;  // the magic: up to 80 characters
constexpr size_t class_name_size = 33;  // class names and the "Objects" token: up to 32
constexpr size_t field_size = 64;       // one number or shape name of a record
constexpr int32_t angle_units_per_degree = 182;

// The selectors stay null until worldfile_lookup_selectors runs, and a null file_read is what
// tells read_worldfile to run it.
struct WorldFileState {
    const char* loading = "";  // the file being loaded, for messages
    Symbol* file_read = nullptr;
    Symbol* fd_read = nullptr;
    Symbol* fd_write = nullptr;
    Symbol* pre_load = nullptr;
    Symbol* post_load = nullptr;
    param_block fd_write_buffer = {};  // what an object's fd_write handler writes
};
WorldFileState loader;

bool is_line_white(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool is_c_white(int c) { return is_line_white(c) || c == '\v' || c == '\f'; }

// The C library guarantees only one character of push-back, so a caller must read again before it
// pushes back another.
void push_back(int c, fileio_file* file)
{
    if (c != EOF)
        std::ungetc(c, file->stream);
}

// A run of characters up to white space, as the C library's "%s" reads it, but bounded: 0 when it
// is empty or longer than size - 1 characters.
bool read_field(fileio_file* file, char* buffer, size_t size)
{
    // Only white space ends a field, so a shape name must be separated by white space from the "("
    // of the block after it, or the parenthesis becomes part of the name.
    int c = sfgetc(file);
    while (is_c_white(c))
        c = sfgetc(file);
    size_t length = 0;
    while (c != EOF && !is_c_white(c)) {
        // One byte is kept for the terminator: a 64-byte buffer takes 63 characters, and the 64th
        // makes the read fail.
        if (length + 1 >= size)
            return false;
        buffer[length++] = static_cast<char>(c);
        c = sfgetc(file);
    }
    push_back(c, file);
    buffer[length] = '\0';
    return length > 0;
}

bool parse_int(const char* text, int32_t* out)
{
    // from_chars accepts a minus sign but not a plus sign, so a plus is stepped over first.
    if (*text == '+')
        ++text;
    const char* const end = text + std::strlen(text);
    const auto [stop_at, error] = std::from_chars(text, end, *out);
    // The whole field must be used up: "12.5" fails here because parsing ends at the point. A
    // value outside 32 bits fails through the error code.
    return error == std::errc() && stop_at == end;
}

bool read_int_field(fileio_file* file, int32_t* out)
{
    char field[field_size];
    return read_field(file, field, sizeof field) && parse_int(field, out);
}

// A decimal number times scale (world units per metre, angle units per degree), truncated toward zero.
bool read_scaled_field(fileio_file* file, double scale, int32_t* out)
{
    char field[field_size];
    if (!read_field(file, field, sizeof field))
        return false;
    const char* text = field[0] == '+' ? field + 1 : field;
    const char* const end = field + std::strlen(field);
    double value = 0;
    const auto [stop_at, error] = std::from_chars(text, end, value);
    // from_chars also accepts spellings of infinity and not-a-number, which must not reach the
    // conversion below.
    if (error != std::errc() || stop_at != end || !std::isfinite(value))
        return false;
    // With scale 1024, "1.5" gives 1536, while "-0.0005" gives -0.512 and so 0.
    const double scaled = std::trunc(value * scale);
    // Converting a double outside the int32_t range is undefined behaviour, so the range is tested
    // before the cast.
    if (scaled < INT32_MIN || scaled > INT32_MAX)
        return false;
    *out = static_cast<int32_t>(scaled);
    return true;
}

// The file is closed first because stop does not come back. The name in the message is empty when
// the record is read outside a load.
[[noreturn]] void bad_record(fileio_file* file, int32_t id)
{
    sfclose(file);
    stop("World file %s - bad object record (object id = %d)", loader.loading, id);
}

// The parameter block: everything before "(" is skipped; then the text up to the matching ")",
// nested parentheses counted, at most 1023 characters. End of file before "(" gives an empty block.
bool read_param_block(fileio_file* file, param_block* block)
{
    block->length = 0;
    block->position = 0;
    block->text[0] = '\0';
    int c = sfgetc(file);
    while (c != EOF && c != '(')
        c = sfgetc(file);
    if (c == EOF)
        return true;
    int depth = 1;
    // One read more than the text can hold is allowed, so a block of the greatest length still
    // gets its closing parenthesis read.
    for (int taken = 0; taken < PARAM_BLOCK_SIZE; ++taken) {
        c = sfgetc(file);
        if (c == EOF)
            return false;
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0) {
            // The outer parentheses are not stored but nested ones are: "(a (b) c)" goes through
            // depths 1, 2, 1, 0 and leaves "a (b) c".
            block->text[block->length] = '\0';
            return true;
        }
        if (block->length >= PARAM_BLOCK_SIZE - 1)
            return false;
        block->text[block->length++] = static_cast<char>(c);
    }
    return false;
}

// Half away from zero of value / divisor.
int64_t divide_rounded(int64_t value, int64_t divisor)
{
    // Half the divisor is added to the magnitude before dividing: 1536 / 1024 becomes 2048 / 1024
    // = 2, -1536 gives -2, and 1535 gives 1. The 64-bit type lets the lowest 32-bit value be
    // negated without overflow.
    const int64_t magnitude = (value < 0 ? -value : value) + divisor / 2;
    return value < 0 ? -(magnitude / divisor) : magnitude / divisor;
}

void write_text(fileio_file* file, const char* text) { sfwrite(file, text, 1, std::strlen(text)); }

// "%0.2f " of the coordinate in metres, independent of the locale.
void write_metres(fileio_file* file, int32_t units)
{
    char text[48];
    // Two bytes are held back for the blank and the terminator added below. 1536 units come out as
    // "1.50 "; a failed conversion leaves only the blank.
    const auto [end, error] = std::to_chars(text, text + sizeof text - 2, units / 1024.0, std::chars_format::fixed, 2);
    char* out = error == std::errc() ? end : text;
    *out++ = ' ';
    *out = '\0';
    write_text(file, text);
}

void write_number(fileio_file* file, int64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld ", static_cast<long long>(value));
    write_text(file, text);
}

// Reads one plain or quoted token of the block from its position (see param_next_token).
void take_token(param_block* block, char* token, size_t size)
{
    const char* const text = block->text;
    // A reference to the block's own position, so whatever is consumed here stays consumed for the
    // next call.
    int32_t& at = block->position;
    size_t length = 0;
    // Characters that do not fit are dropped while the scan goes on, so an overlong token is cut
    // short but its rest does not turn up as the next token.
    const auto store = [&](char c) {
        if (length + 1 < size)
            token[length++] = c;
    };
    // Only blanks and tabs separate tokens; a line break inside the block counts as part of a
    // token.
    while (at < block->length && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    if (at < block->length) {
        const char first = text[at];
        // A parenthesis is a token by itself and also ends a plain one: "size(3)" yields "size",
        // "(", "3" and ")".
        if (first == '(' || first == ')') {
            store(first);
            ++at;
        } else if (first == '"') {
            ++at;
            // Blanks are kept inside quotes, but a tab or parenthesis ends the token even without
            // a closing quote.
            while (at < block->length && text[at] != '"' && text[at] != '\t' && text[at] != '(' && text[at] != ')')
                store(text[at++]);
            // A closing quote that is the block's last character is left unread. The position then
            // stays below the length, and param_next_token still reports the quoted token with 1.
            if (at < block->length && text[at] == '"' && at + 1 < block->length)
                ++at;
        } else {
            while (at < block->length && text[at] != ' ' && text[at] != '\t' && text[at] != '(' && text[at] != ')')
                store(text[at++]);
        }
    }
    if (size > 0)
        token[length] = '\0';
}
}  // namespace

// Must run before world_file_read or world_file_write sends its messages; a load does this itself
// on first use, a write does not.
void worldfile_lookup_selectors()
{
    loader.file_read = getsym("file_read");
    loader.fd_read = getsym("fd_read");
    loader.fd_write = getsym("fd_write");
    loader.pre_load = getsym("pre_load");
    loader.post_load = getsym("post_load");
}

namespace {
int32_t read_worldfile(const fileio_path* path, const char* name, ListNode* list, worldfile_keep_fn keep)
{
    if (!loader.file_read)
        worldfile_lookup_selectors();
    fileio_file* const file = sfopen(path, name, "rb");
    if (!file)
        stop("World file %s not found", name);
    char token[head_token_size];
    int32_t version = 0;
    if (!sfread_token(file, token, sizeof token) || !sfread_int(file, &version)) {
        sfclose(file);
        stop("load_worldfile - first line");
    }
    if (std::strcmp(token, "QXTPC") != 0) {
        sfclose(file);
        stop("load_worldfile - first token %s", token);
    }
    if (version < 1 || version > 5) {
        sfclose(file);
        stop("load_worldfile - wrong version %d", version);
    }
    // Set before the first record because the record reader chooses its coordinate format by it.
    // It keeps this value after the load, so later writes follow the format of the last file
    // loaded.
    worldfile_version = version;
    int32_t count = 0;
    if (version < 5) {
        char objects[class_name_size];
        if (!sfread_token(file, objects, sizeof objects) || std::strcmp(objects, "Objects") != 0 ||
            !sfread_int(file, &count)) {
            sfclose(file);
            stop("Error during load %s", name);
        }
    }
    loader.loading = name;
    // Before version 5 the header's count bounds the loop. Version 5 has no count and ends only at
    // "Paths"; running out of file earlier is an error.
    for (int32_t done = 0; version == 5 || done < count; ++done) {
        char class_name[class_name_size];
        if (!sfread_token(file, class_name, sizeof class_name)) {
            sfclose(file);
            stop("failed to read classname");
        }
        if (std::strcmp(class_name, "Paths") == 0)
            break;
        class_record* const klass = find_class(class_name);
        if (!klass) {
            sfclose(file);
            stop("Loader does not recognise class %s", class_name);
        }
        Symbol* symbol = nullptr;
        if (!sfread_symbol(file, &symbol)) {
            sfclose(file);
            stop("load_objects reached EOF while reading name");
        }
        // The name "nil" marks an unnamed object: its symbol is never bound, so many records may
        // use it.
        const bool named = symbol != nil_symbol;
        int32_t id = 0;
        // The name already stands for an object id, so the record takes over that id and earlier
        // references to it stay valid.
        if (named && symbol->value.tag == CELL_OBJECT && symbol->value.datum != 0) {
            id = static_cast<int32_t>(symbol->value.datum);
            // keep is asked only about an id that has a live instance. When it accepts, it must
            // have read the rest of the record, because the loop goes straight on to the next
            // class name.
            if (keep && object_instance(id) && keep(id, klass, file))
                continue;
            const object_handle* const handle = object_handle_of(id);
            if (!handle || handle->klass || handle->instance)
                sfclose(file);  // reuse_reserved_id stops: the file is not left open
            id = reuse_reserved_id(id, klass, symbol->name);
        } else {
            id = new_object(klass);
            if (!id) {
                sfclose(file);
                stop("load_objects : new_object returned NULL\n");
            }
        }
        // Bound before file_read is sent, so that the record's handlers can already find the
        // object by its name.
        if (named)
            symbol->value = cell_object(id);
        if (base_instance* const b = base_of(id))
            b->name = symbol;
        const int32_t read = send_message1(id, loader.file_read, reinterpret_cast<intptr_t>(file));
        // The list holds ids stored as pointers, not addresses. An object whose file_read returns
        // 0 is created but not listed.
        if (read && list)
            list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(read)), list);
    }
    loader.loading = "";
    sfclose(file);
    return 1;
}
}  // namespace

// A stop while the file is read names it first: several of the messages do not.
int32_t load_worldfile(const fileio_path* path, const char* name, ListNode* list)
{
    return load_worldfile_keeping(path, name, list, nullptr);
}

int32_t load_worldfile_keeping(const fileio_path* path, const char* name, ListNode* list, worldfile_keep_fn keep)
{
    file_reading_begin(name);
    const int32_t result = read_worldfile(path, name, list, keep);
    // Reached only after a successful read, since the failures in read_worldfile end in stop.
    file_reading_end();
    return result;
}

// Reads three coordinates, three angles, the shape name and the parameter block, in that order.
// pre_load goes out before any field is read, post_load after fd_read has handled the block. For
// an id without a world instance the fields are still consumed, which keeps the file in step, but
// their values are dropped.
int32_t world_file_read(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    auto* const file = reinterpret_cast<fileio_file*>(file_word);
    if (!file)
        return 0;
    send_message0(id, loader.pre_load);
    int32_t position[3] = {};
    int32_t angles[3] = {};
    char shape_name[field_size];
    for (int32_t& coordinate : position) {
        const bool read =
            worldfile_version < 5 ? read_int_field(file, &coordinate) : read_scaled_field(file, 1024.0, &coordinate);
        if (!read)
            bad_record(file, id);
        // Older files hold whole metres: 12 becomes 12288 units. The unsigned product avoids
        // signed overflow, which would be undefined; beyond 2097151 metres the result wraps.
        if (worldfile_version < 5)
            coordinate = static_cast<int32_t>(static_cast<uint32_t>(coordinate) * 1024u);
    }
    // Angles are decimal degrees in every version.
    for (int32_t& angle : angles)
        if (!read_scaled_field(file, angle_units_per_degree, &angle))
            bad_record(file, id);
    if (!read_field(file, shape_name, sizeof shape_name))
        bad_record(file, id);
    if (world_instance* const w = world_of(id)) {
        // Goes through the setter so that the place listener hears of the move.
        world_set_position(w, {position[0], position[1], position[2]});
        w->matrix = &w->orientation;
        matrix_set_angles(&w->orientation, angles);
        w->shape = nullptr;
        if (std::strcmp(shape_name, "nil") != 0 && world_shapes.get_shape)
            w->shape = world_shapes.get_shape(shape_name);
        w->draw_state = nullptr;
        // Has to follow the shape assignment, because the radius, centre height and half extent
        // are derived from it.
        set_radius_from_shape(id);
    }
    if (!read_param_block(file, &world_param_block)) {
        sfclose(file);
        stop("Error during World file read (object id = %d)", id);
    }
    // The block is shared and the next record overwrites it, so a handler must copy any text it
    // wants to keep.
    send_message1(id, loader.fd_read, reinterpret_cast<intptr_t>(&world_param_block));
    send_message0(id, loader.post_load);
    return id;
}

// Writes the fields in the order world_file_read takes them. The class and object name that a load
// expects in front are left to the caller.
int32_t world_file_write(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    auto* const file = reinterpret_cast<fileio_file*>(file_word);
    const world_instance* const w = world_of(id);
    if (!file || !w)
        return id;
    const int32_t coordinates[3] = {w->position.x, w->position.y, w->position.z};
    for (const int32_t coordinate : coordinates) {
        // Versions below 5 store whole metres, so 1536 units are written as 2 and the fraction is
        // lost; version 5 writes 1.50.
        if (worldfile_version < 5)
            write_number(file, divide_rounded(coordinate, 1024));
        else
            write_metres(file, coordinate);
    }
    int32_t angles[3] = {};
    matrix_to_angles(w->matrix ? w->matrix : &w->orientation, angles);
    // Angles are rounded to whole degrees: 16380 units give 90, and 8200 units give 45.
    for (const int32_t angle : angles)
        write_number(file, divide_rounded(angle, angle_units_per_degree));
    const char* const shape_name = w->shape && world_shapes.shape_name ? world_shapes.shape_name(w->shape) : nullptr;
    write_text(file, shape_name ? shape_name : "nil");
    write_text(file, " ");
    // The buffer is reused for every object, so it is emptied in case the handler writes nothing.
    loader.fd_write_buffer.length = 0;
    loader.fd_write_buffer.position = 0;
    loader.fd_write_buffer.text[0] = '\0';
    send_message1(id, loader.fd_write, reinterpret_cast<intptr_t>(&loader.fd_write_buffer));
    // Forces an end to the text, so that write_text cannot run past the block whatever the handler
    // stored.
    loader.fd_write_buffer.text[PARAM_BLOCK_SIZE - 1] = '\0';
    write_text(file, "( ");
    write_text(file, loader.fd_write_buffer.text);
    // The blank before ")" matters on reading: it leaves a character after the last token, which
    // param_next_token needs in order to return 1.
    write_text(file, " )\n");
    return id;
}

// Returns 1 only while text remains after the token. A token that ends exactly at the block's end
// is still stored, but the result is 0.
int32_t param_next_token(param_block* block, char* token, size_t size)
{
    if (!block || !token || size == 0)
        return 0;
    // Bad bounds are repaired first, since take_token indexes the text by them: a bad length
    // empties the block, a bad position moves to its end.
    if (block->length < 0 || block->length >= PARAM_BLOCK_CAPACITY)
        block->length = 0;
    if (block->position < 0 || block->position > block->length)
        block->position = block->length;
    take_token(block, token, size);
    return block->position < block->length ? 1 : 0;
}

int32_t param_read_token(param_block* block, char* token, size_t size) { return param_next_token(block, token, size); }

int32_t param_read_int(param_block* block, int32_t* out)
{
    char token[PARAM_BLOCK_SIZE];
    if (!param_next_token(block, token, sizeof token))
        return 0;
    int32_t value = 0;
    // Only the first letter is tested, so a word starting with t or T reads as 1 and one starting
    // with f or F as 0.
    if (token[0] == 't' || token[0] == 'T') {
        value = 1;
    } else if (token[0] != 'f' && token[0] != 'F') {
        const char* c = token;
        while (is_c_white(*c))
            ++c;
        const bool negative = *c == '-';
        if (*c == '-' || *c == '+')
            ++c;
        uint32_t magnitude = 0;
        // Stops at the first character that is not a digit, so "12abc" gives 12 and a word without
        // leading digits gives 0. Unsigned arithmetic lets "-2147483648" through without signed
        // overflow.
        for (; *c >= '0' && *c <= '9'; ++c)
            magnitude = magnitude * 10u + static_cast<uint32_t>(*c - '0');
        value = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    }
    if (out)
        *out = value;
    return 1;
}

// Searches from the start of the block whatever the position was. On success the position is just
// after the keyword, ready for its value to be read; otherwise it is back at 0.
int32_t param_find_keyword(param_block* block, const char* keyword)
{
    if (!block || !keyword)
        return 0;
    block->position = 0;
    // A token equal to the keyword is the keyword's characters in a row in the text: where they are
    // not, no token is (most searches of a block ask for keywords it does not hold).
    const bool sane = block->length >= 0 && block->length < PARAM_BLOCK_CAPACITY;
    if (sane &&
        std::string_view(block->text, static_cast<size_t>(block->length)).find(keyword) == std::string_view::npos)
        return 0;
    char token[PARAM_BLOCK_SIZE];
    for (;;) {
        const int32_t more = param_next_token(block, token, sizeof token);
        // The keyword must be a whole token with text after it, so "radius" does not match
        // "radius2", and a keyword ending the block counts as not found.
        if (std::strcmp(token, keyword) == 0 && more)
            return 1;
        if (!more)
            break;
    }
    block->position = 0;
    return 0;
}

int next_nonblank_char(fileio_file* file)
{
    int c = sfgetc(file);
    while (is_line_white(c))
        c = sfgetc(file);
    return c;
}

// The character found is consumed too, so the next read starts after it; 0 means the file ended
// first.
int32_t skip_to_char(fileio_file* file, int c)
{
    for (int read = sfgetc(file); read != EOF; read = sfgetc(file))
        if (read == c)
            return 1;
    return 0;
}

// Returns the length, so an empty string gives 0 and is distinct from the -1 of a failure.
int32_t read_quoted_string(char* buffer, size_t size, fileio_file* file)
{
    if (!buffer || size == 0)
        return -1;
    buffer[0] = '\0';
    if (next_nonblank_char(file) != '"')
        return -1;
    size_t length = 0;
    for (;;) {
        const int c = sfgetc(file);
        if (c == '"')
            break;
        // The string must close on its own line and fit with its terminator. On failure the buffer
        // keeps the part read so far, terminated.
        if (c == EOF || c == '\r' || c == '\n' || c == 0 || length + 1 >= size) {
            buffer[length] = '\0';
            return -1;
        }
        buffer[length++] = static_cast<char>(c);
    }
    buffer[length] = '\0';
    return static_cast<int32_t>(length);
}

// Nothing is escaped, so text holding a quote or a line break does not come back whole through
// read_quoted_string. A null text is written as an empty string.
int32_t write_quoted_string(const char* text, fileio_file* file)
{
    write_text(file, "\"");
    write_text(file, text ? text : "");
    write_text(file, "\"\n");
    return 1;
}
