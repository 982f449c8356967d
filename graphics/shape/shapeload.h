// Shared steps of shape loading: the formatted scans of the text files, the names the loaders report,
// the shape cache, and the texture definitions and references of the level being read.
#pragma once

#include <cstddef>
#include <cstdint>

struct ListNode;
struct fileio_file;
struct shape;
struct texture_def;

// Formatted scans as the C library's "%d", "%x" and "%s" take them (white space first, no comments);
// false when nothing was converted. Words longer than the buffer are cut and the rest skipped.
bool shape_scan_int(fileio_file* file, int32_t* out);
bool shape_scan_hex(fileio_file* file, uint32_t* out);
bool shape_scan_word(fileio_file* file, char* buffer, size_t size);

// The files being read (the shape file and its ".FTI" file); a fatal stop of the loaders closes them
// first, so that nothing is left open behind it.
enum class ShapeFileSlot { shape, definitions };
void shape_track_file(ShapeFileSlot slot, fileio_file* file);
[[noreturn]] void shape_stop(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The name last given to get_shape or tried by load_shape_file, for messages and ".FTI" names.
const char* shape_message_name();
void shape_set_message_name(const char* name);

// Puts a newly loaded shape at the front of the cache.
void shape_cache_push(shape* s);

// The texture list of the level being read: load_shape_texture adds its references to it.
void shape_begin_level_textures(ListNode* textures);
// The definition of the texture id for the shape being read; reads its ".FTI" when the shape changed.
// Fatal when the file or the id is missing.
const texture_def* shape_texture_definition(int32_t id, const char** fti_path);
// Forgets which shape the definitions were read for, so the next load reads its own ".FTI".
void shape_forget_texture_defs();
// Gives back one reference of each entry of a level's texture list and destroys the list.
void shape_release_textures(ListNode* textures);
// Tests: forget the texture cache after the screen's surfaces were all freed with it.
void shape_textures_reset_for_tests();
