// Whole-file writes: a file is written to a temporary file beside it and renamed over it.
#include "engine/files/safewrite.h"

#include <cstdio>
#include <string>

#include "engine/files/filenote.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "platform/core/vfs.h"

namespace {
constexpr const char* temporary_suffix = ".tmp";

// The name of the file beside the written one: its folder with the final name.
std::string beside(const std::string& written, const char* name)
{
    const size_t separator = written.find_last_of("/\\");
    return separator == std::string::npos ? std::string(name) : written.substr(0, separator + 1) + name;
}
}  // namespace

int sfwrite_whole(const fileio_path* path, const char* name, bool (*write)(fileio_file* file, const void* context),
                  const void* context)
{
    const std::string temporary = std::string(name) + temporary_suffix;
    int earlier = 0;
    const std::string in_place = fileio_entry_in(path, name, &earlier);
    // Something that is not a file in the name's place cannot be renamed over: nothing is written, and
    // that is the one cause told.
    if (earlier == 2) {
        file_note(name, "not written: its place is taken (%s)", vfs_not_a_file_why(in_place.c_str()));
        return 0;
    }
    // What stays of the file after a failure: the earlier one, when there is one to keep.
    const char* const kept = earlier == 1 ? ": the earlier file is kept" : ": there was no earlier file";
    fileio_file* const file = path ? sfopen(path, temporary.c_str(), "wb") : nullptr;
    if (!file) {
        file_note(name, "could not be written (the temporary file does not open)%s", kept);
        return 0;
    }
    const std::string written = file->name;
    bool ok = write(file, context);
    // On the disk before the rename: after a power loss the name never points at an empty file.
    ok = vfs_sync_stream(file->stream) == 1 && ok;
    ok = sferror(file) == 0 && ok;
    ok = sfclose(file) == 1 && ok;
    ok = ok && vfs_replace_file(written.c_str(), beside(written, name).c_str());
    if (!ok) {
        vfs_remove_file(written.c_str());
        file_note(name, "could not be written (a full disk or a failed write)%s", kept);
    }
    return ok ? 1 : 0;
}

void sfwrite_remove_leftovers(const fileio_path* path, const char* const* names, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const std::string temporary = std::string(names[i]) + temporary_suffix;
        int what = 0;
        const std::string left = fileio_entry_in(path, temporary.c_str(), &what);
        if (what == 1 && vfs_remove_file(left.c_str()))
            file_note(temporary.c_str(), "left by a write that did not finish: removed (%s is as it was before)",
                      names[i]);
    }
}

int sfwrite_whole_bytes(const fileio_path* path, const char* name, const void* bytes, size_t size)
{
    struct Bytes {
        const void* data;
        size_t size;
    };
    const Bytes whole{bytes, size};
    const auto write = [](fileio_file* file, const void* context) {
        const auto* const from = static_cast<const Bytes*>(context);
        return std::fwrite(from->data, 1, from->size, file->stream) == from->size;
    };
    return sfwrite_whole(path, name, write, &whole);
}
