// Flight takes: a snapshot and a replay stream recorded while the player flies.
#include "sim/input/takes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/stop.h"
#include "engine/files/fileio.h"
#include "engine/input/iomap.h"
#include "engine/objects/objfile.h"
#include "engine/objects/objtable.h"
#include "game/shell/gamehooks.h"
#include "platform/core/vfs.h"

const char* const take_name = "quelmvid";
int32_t take_recording = 0;

namespace {
constexpr int32_t first_take_frame = 1;
constexpr int32_t id_file_step = 100;
constexpr size_t take_file_size = 64;
constexpr const char* temporary_suffix = ".tmp";
// The source line the id file's fatal message names.
constexpr int32_t id_file_line = 75;

std::string take_file(const char* name, const char* extension)
{
    char file[take_file_size];
    std::snprintf(file, sizeof file, "%s.%s", name, extension);
    return file;
}

void start_record_action(intptr_t data, int) { start_record(reinterpret_cast<const char*>(data)); }
void stop_record_action(intptr_t, int) { stop_record(); }

// The id file's number: the highest id in use, rounded up to the next multiple of 100.
uint32_t id_file_mark() { return static_cast<uint32_t>((highest_object_id() / id_file_step + 1) * id_file_step); }

// Writes the id file through a temporary file renamed over it: 1 when the file was replaced.
int write_id_file(const std::string& name, uint32_t mark)
{
    const std::string temporary = name + temporary_suffix;
    fileio_file* const file = sfopen(current_path, temporary.c_str(), "w");
    if (!file)
        return 0;
    const std::string written = file->name;
    bool ok = std::fprintf(file->stream, "%u\n", mark) > 0;
    ok = vfs_sync_stream(file->stream) == 1 && ok;  // on the disk before the rename
    ok = sfclose(file) == 1 && ok;
    const std::string target = written.substr(0, written.size() - std::strlen(temporary_suffix));
    ok = ok && vfs_replace_file(written.c_str(), target.c_str());
    if (!ok)
        vfs_remove_file(written.c_str());
    return ok ? 1 : 0;
}
}  // namespace

int32_t register_record_keys()
{
    map_button(VBUTTON_PRESS, "start_record", start_record_action, reinterpret_cast<intptr_t>(take_name));
    map_button(VBUTTON_PRESS, "stop_record", stop_record_action, 0);
    return 1;
}

void start_record(const char* name)
{
    // A second start would rewrite the snapshot under the running stream and reopen the stream.
    if (take_recording || !name)
        return;
    take_frame_number = first_take_frame;
    if (!write_objects_file(take_file(name, "sav").c_str()))
        return;
    if (!open_replay_record(take_file(name, "rep").c_str()))
        return;
    const int32_t written = replay_write_frame(take_frame_number);
    ++take_frame_number;
    take_recording = written;
}

void stop_record()
{
    const std::string name = take_file(take_name, "hwm");
    if (!write_id_file(name, id_file_mark()))
        stop("Can't open file %s in %s at %d", name.c_str(), "takes.cpp", id_file_line);
    take_recording = 0;
}
