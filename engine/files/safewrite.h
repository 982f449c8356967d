// Whole-file writes: a file is written to a temporary file beside it and renamed over it, so a
// failed write leaves the earlier file as it was.
#pragma once

#include <cstddef>

struct fileio_file;
struct fileio_path;

// Writes name under path through write (false when it could not write everything). The temporary
// file is name with ".tmp" added; it is removed when anything fails, and a line on the error output
// names the file that was not written. Nothing is written over a folder, a special file or a link that
// leads nowhere (a line says which stands there). 1 when the file was replaced.
int sfwrite_whole(const fileio_path* path, const char* name, bool (*write)(fileio_file* file, const void* context),
                  const void* context);
// Removes the temporary files that writes of these names under path left when the program was ended
// in the middle of one (the file itself is the earlier one, whole), each with a line on the error output.
void sfwrite_remove_leftovers(const fileio_path* path, const char* const* names, size_t count);
// Writes size bytes as the whole file name under path, as sfwrite_whole does.
int sfwrite_whole_bytes(const fileio_path* path, const char* name, const void* bytes, size_t size);
