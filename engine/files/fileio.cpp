// File layer: search roots, paths and the opening of data files as loose files or archive entries.
#include "engine/files/fileio.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/fastfile.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "platform/core/streams.h"
#include "platform/core/vfs.h"

// Turns a path and a file name into an open stream, taking the path's roots in list order and
// trying each candidate as a loose file and as an archive entry. Three registries hold the roots,
// paths and open handles; a path's own list merely points at roots that the root registry owns.
// Roots are defined first, paths on top of them, and sfopen then works from a path. fileio_setup
// defines the four shared globals, and fileio_tidyup frees what the registries hold and clears
// those globals again.
fileio_root* program_root = nullptr;
fileio_root* current_root = nullptr;
fileio_path* program_path = nullptr;
fileio_path* current_path = nullptr;
// The starting value 4 has bit 0 clear, so loose files are tried before archive entries until
// read_wfm_mode changes it.
uint16_t wfm_mode = 4;

namespace {
// These lists own their items, and a null list means nothing has been registered since the start
// or the last fileio_tidyup.
struct FileioState {
    ListNode* roots = nullptr;
    ListNode* paths = nullptr;
    ListNode* files = nullptr;
    std::vector<void (*)()> tidyup_notices;  // the forget functions of modules holding roots or paths
};
FileioState fileio;

// Debug print of the layer (category "FIOWARN"); prints nothing in this program.
void fileio_debug(const char*, ...) {}

// Takes the pointer by reference so that the list made on first use is stored in the state. Roots,
// paths and files can thus be registered before fileio_setup, or again after fileio_tidyup has set
// the lists to null.
ListNode* registry(ListNode*& list)
{
    if (!list)
        list = list_create();
    return list;
}

bool ends_with_backslash(const std::string& text) { return !text.empty() && text.back() == '\\'; }

// Whether a folder exists; the current folder is left as it was.
bool folder_exists(const std::string& folder) { return vfs_folder_exists(folder.c_str()) != 0; }

// The zeroed memory matters: a path whose roots field stays null counts as absolute. Callers test
// the result for null.
template <typename T>
T* alloc_cleared()
{
    return static_cast<T*>(block_alloc_zeroed(sizeof(T)));
}

// Leaves the stream alone, so whoever calls this decides about closing it and must take the stream
// pointer out of the handle first if it is still needed.
void free_handle(fileio_file* file)
{
    block_free_sized(file->name);
    block_free(file, sizeof(fileio_file));
}

// Opens a candidate as a loose file and gives its registered handle; none when it does not open.
fileio_file* try_loose(const std::string& candidate, const char* mode)
{
    // The full name is what the handle keeps; sfwrite_whole later derives the temporary file's
    // folder and the rename target from it.
    const std::string full = vfs_full_path(candidate.c_str());
    if (full.empty())
        return nullptr;
    FILE* const stream = vfs_fopen(full.c_str(), mode);
    if (!stream)
        return nullptr;
    // Zeroing leaves the entry field null, which marks the handle as a loose file.
    auto* const file = static_cast<fileio_file*>(block_alloc_zeroed(sizeof(fileio_file)));
    if (!file) {
        platform_fclose(stream);
        stop("sfopen(): out of memory");
    }
    file->stream = stream;
    file->binary = vfs_mode_is_binary(mode);
    file->line_start = std::ftell(stream);
    file->name = block_copy_text(full.c_str());
    if (!file->name) {
        // The handle is not registered yet at this point, so the stream and the record are
        // released by hand.
        platform_fclose(stream);
        block_free(file, sizeof(fileio_file));
        return nullptr;
    }
    fileio_register_file(file);
    return file;
}

// The two tries for one candidate, in the order the mode word sets; the handle, or none.
fileio_file* try_candidate(const fileio_path* path, const char* name, const std::string& candidate, const char* mode)
{
    // With mode word 5 bit 0 is set and the archive goes first; with 4 the loose file does. The
    // second try runs just when the first gives none.
    if (wfm_mode & 1) {
        if (fileio_file* const entry = sffopen(path, name, mode))
            return entry;
        return try_loose(candidate, mode);
    }
    if (fileio_file* const loose = try_loose(candidate, mode))
        return loose;
    return sffopen(path, name, mode);
}

void free_root_record(fileio_root* root)
{
    block_free_sized(root->folder);
    block_free(root, sizeof(fileio_root));
}

// The list goes, but the root records it points at stay, since the root registry owns them and
// other paths may share them.
void free_path_record(fileio_path* path)
{
    if (path->roots)
        list_destroy(path->roots);
    block_free_sized(path->name);
    block_free(path, sizeof(fileio_path));
}
}  // namespace

void read_wfm_mode()
{
    const std::string folder = vfs_current_folder();
    if (folder.empty() || folder.size() > VFS_MAX_PATH)
        return;
    const std::string name = folder + "\\wfm";
    FILE* const stream = vfs_fopen(name.c_str(), "rt");
    if (!stream)
        return;
    // One character is read and taken as a digit: '5' gives 5, which sets bit 0 and puts archive
    // entries first.
    wfm_mode = static_cast<uint16_t>(std::fgetc(stream) - '0');
    platform_fclose(stream);
}

// Nothing is prepared here; the registries and the shared roots and paths come from fileio_setup.
int fileio_init() { return 1; }

int fileio_setup()
{
    registry(fileio.roots);
    registry(fileio.paths);
    registry(fileio.files);
    char drive[FILEIO_MAX_DRIVE];
    char folder[FILEIO_MAX_DIR];
    char joined[FILEIO_MAX_PATH];
    // Splitting off the name and extension and joining the rest leaves the program's folder:
    // "C:\GAME\run.exe" becomes "C:\GAME\".
    fileio_split_path(vfs_program_file().c_str(), drive, folder, nullptr, nullptr);
    fileio_make_path(joined, drive, folder, nullptr, nullptr);
    program_root = fileio_define_root(joined, nullptr);
    current_root = fileio_define_root((vfs_current_folder() + "\\").c_str(), nullptr);
    // An empty path name stands for the root folder itself.
    program_path = fileio_define_path("", program_root);
    current_path = fileio_define_path("", current_root);
    return 1;
}

// A null function is ignored, and one already waiting is not added again, so repeated calls from a
// module are harmless.
void fileio_notify_tidyup(void (*forget)())
{
    if (forget &&
        std::find(fileio.tidyup_notices.begin(), fileio.tidyup_notices.end(), forget) == fileio.tidyup_notices.end())
        fileio.tidyup_notices.push_back(forget);
}

void fileio_tidyup()
{
    std::vector<void (*)()> notices;
    // The list is emptied before the calls, so a function that registers itself again while
    // running lands in the fresh list for the next tidyup and does not disturb this loop.
    notices.swap(fileio.tidyup_notices);
    for (void (*const forget)() : notices)
        forget();
    if (fileio.roots) {
        // The list is a ring: it starts after the head node and ends on meeting the head again, so
        // an empty list runs no round. The items are freed here, the list itself afterwards.
        for (ListNode* node = fileio.roots->next; node != fileio.roots; node = node->next)
            free_root_record(static_cast<fileio_root*>(node->item));
        list_destroy(fileio.roots);
        fileio.roots = nullptr;
    }
    if (fileio.paths) {
        for (ListNode* node = fileio.paths->next; node != fileio.paths; node = node->next)
            free_path_record(static_cast<fileio_path*>(node->item));
        list_destroy(fileio.paths);
        fileio.paths = nullptr;
    }
    if (fileio.files) {
        // Each handle is popped before it is freed, so the registry holds no freed handle during
        // the loop.
        while (auto* const file = static_cast<fileio_file*>(list_pop_front(fileio.files))) {
            fileio_debug("fileio notice: file, %s, still open at fileio_tidyup", file->name ? file->name : "");
            platform_fclose(file->stream);
            free_handle(file);
        }
        list_destroy(fileio.files);
        fileio.files = nullptr;
    }
    program_root = current_root = nullptr;
    program_path = current_path = nullptr;
}

// Each successful call makes a new record, even for a folder already defined. The parent's folder
// ends with a backslash, so the names are simply put together: "C:\GAME\" and "DATA" give
// "C:\GAME\DATA", and the closing backslash is added below.
fileio_root* fileio_define_root(const char* folder, const fileio_root* parent)
{
    if (!folder)
        return nullptr;
    auto* const root = alloc_cleared<fileio_root>();
    if (!root)
        return nullptr;
    std::string full = vfs_full_path(((parent ? std::string(parent->folder) : std::string()) + folder).c_str());
    if (full.empty()) {
        block_free(root, sizeof(fileio_root));
        return nullptr;
    }
    if (!ends_with_backslash(full))
        full += '\\';
    root->folder = block_copy_text(full.c_str());
    // A root must exist on the disk when it is defined; otherwise the record is dropped before it
    // reaches the registry.
    if (!root->folder || !folder_exists(full)) {
        free_root_record(root);
        return nullptr;
    }
    list_push_back(root, registry(fileio.roots));
    return root;
}

void fileio_free_root(fileio_root* root)
{
    if (!root)
        return;
    if (fileio.roots)
        list_remove(root, fileio.roots);
    // A path still searching the root would read its freed folder at the next open: the root leaves
    // every path's search list first.
    if (fileio.paths)
        for (ListNode* node = fileio.paths->next; node != fileio.paths; node = node->next) {
            const auto* const path = static_cast<const fileio_path*>(node->item);
            // A path that loses its last root keeps an empty list, not a null one, so sfopen finds
            // nothing under it instead of taking its name as absolute.
            if (path && path->roots)
                list_remove(root, path->roots);
        }
    free_root_record(root);
}

fileio_path* fileio_define_path(const char* name, fileio_root* root)
{
    if (!name)
        return nullptr;
    auto* const path = alloc_cleared<fileio_path>();
    if (!path)
        return nullptr;
    const bool absolute = fileio_is_absolute(name);
    std::string stored = name;
    // A name under a root must be relative and a name without one absolute: "DATA" with no root is
    // refused, and so is "C:\DATA" with a root.
    if (root ? absolute : !absolute) {
        block_free(path, sizeof(fileio_path));
        return nullptr;
    }
    const std::string tested = root ? std::string(root->folder) + name : stored;
    if (!folder_exists(tested)) {
        block_free(path, sizeof(fileio_path));
        return nullptr;
    }
    // An empty name stays empty, because the root's folder already ends with a backslash and the
    // file name can follow it directly.
    if (!stored.empty() && !ends_with_backslash(stored))
        stored += '\\';
    path->name = block_copy_text(stored.c_str());
    if (!path->name) {
        block_free(path, sizeof(fileio_path));
        return nullptr;
    }
    if (root) {
        // The path gets a list of its own, to which fileio_add_root can append; without a root the
        // field stays null and marks an absolute path.
        path->roots = list_create();
        list_push_back(root, path->roots);
    }
    list_push_back(path, registry(fileio.paths));
    return path;
}

void fileio_free_path(fileio_path* path)
{
    if (!path)
        return;
    if (fileio.paths)
        list_remove(path, fileio.paths);
    free_path_record(path);
}

// The new root goes to the end and is searched last. An absolute path has no list and gives 0. The
// folder test comes before the duplicate test, so even a root already listed gives 0 once the
// path's folder under it is gone.
int fileio_add_root(fileio_path* path, fileio_root* root)
{
    if (!path || !root || !path->roots)
        return 0;
    if (!folder_exists(std::string(root->folder) + path->name))
        return 0;
    if (list_contains(root, path->roots))
        return 1;
    list_push_back(root, path->roots);
    return 1;
}

int fileio_is_absolute(const char* name)
{
    if (!name || !name[0])
        return 0;
    // A drive colon or two leading backslashes make a name absolute; "\DATA" with a single one
    // does not. Reading the second character is in bounds because the first is not the terminator.
    return name[1] == ':' || (name[0] == '\\' && name[1] == '\\');
}

void fileio_split_path(const char* path, char* drive, char* folder, char* name, char* extension)
{
    const std::string text = path ? path : "";
    size_t at = 0;
    std::string drive_part;
    if (text.size() >= 2 && text[1] == ':') {
        drive_part = text.substr(0, 2);
        at = 2;
    }
    const size_t last_separator = text.find_last_of("\\/");
    // Without a separator after the drive the folder part is empty: "C:run.exe" splits into "C:",
    // "", "run" and ".exe".
    const size_t folder_end = (last_separator == std::string::npos || last_separator < at) ? at : last_separator + 1;
    const std::string folder_part = text.substr(at, folder_end - at);
    const std::string rest = text.substr(folder_end);
    // The dot is sought after the last separator, so "C:\V1.2\READ" has no extension, while ".cfg"
    // has an empty base name.
    const size_t dot = rest.find_last_of('.');
    const std::string name_part = dot == std::string::npos ? rest : rest.substr(0, dot);
    const std::string extension_part = dot == std::string::npos ? std::string() : rest.substr(dot);
    const auto put = [](char* out, const std::string& part, size_t size) {
        if (!out)
            return;
        // A part that is too long is cut to leave room for the terminator: a folder keeps at most
        // 255 characters.
        const size_t length = part.size() < size - 1 ? part.size() : size - 1;
        std::memcpy(out, part.data(), length);
        out[length] = '\0';
    };
    put(drive, drive_part, FILEIO_MAX_DRIVE);
    put(folder, folder_part, FILEIO_MAX_DIR);
    put(name, name_part, FILEIO_MAX_FNAME);
    put(extension, extension_part, FILEIO_MAX_EXT);
}

void fileio_make_path(char* out, const char* drive, const char* folder, const char* name, const char* extension)
{
    std::string text;
    if (drive && *drive) {
        // Just the first character of the drive is used, so "C" and "C:" both give "C:".
        text += drive[0];
        text += ':';
    }
    if (folder && *folder) {
        text += folder;
        if (text.back() != '\\' && text.back() != '/')
            text += '\\';
    }
    if (name)
        text += name;
    if (extension && *extension) {
        if (extension[0] != '.')
            text += '.';
        text += extension;
    }
    // A longer result is cut to 260 characters without any sign to the caller.
    const size_t length = text.size() < FILEIO_MAX_PATH - 1 ? text.size() : FILEIO_MAX_PATH - 1;
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

char* fileio_upper_extension(const char* name, char* out)
{
    const size_t length = std::strlen(name);
    // The dot is not looked for: "ship.3do" gives "3DO", but "ab.c" gives "B.C". A name shorter
    // than three characters is taken whole.
    const char* const tail = name + (length < 3 ? 0 : length - 3);
    size_t i = 0;
    for (; tail[i]; ++i)
        out[i] = (tail[i] >= 'a' && tail[i] <= 'z') ? static_cast<char>(tail[i] - 'a' + 'A') : tail[i];
    out[i] = '\0';
    return out;
}

fileio_file* sfopen(const fileio_path* path, const char* name, const char* mode)
{
    if (!path || !name || !mode)
        return nullptr;
    vfs_set_default_binary(1);
    if (!path->roots)
        return try_candidate(path, name, std::string(path->name) + name, mode);
    // The first root whose candidate opens wins, so root order decides which of several files with
    // the same name is used.
    for (const ListNode* node = path->roots->next; node != path->roots; node = node->next) {
        const auto* const root = static_cast<const fileio_root*>(node->item);
        if (!root)
            stop("Path: %s, corrupt", path->name);
        if (fileio_file* const file = try_candidate(path, name, std::string(root->folder) + path->name + name, mode))
            return file;
    }
    return nullptr;
}

std::string fileio_entry_in(const fileio_path* path, const char* name, int* what)
{
    *what = 0;
    if (!path || !name)
        return {};
    // Sets what as it tests, and its result ends the search. A folder in an earlier root therefore
    // gives 2 even when a later root holds a regular file of that name. Archive entries are not
    // looked at, as sffopen is not called.
    const auto found = [what](const std::string& candidate) {
        if (vfs_file_exists(candidate.c_str()))
            *what = vfs_unreadable_exists(candidate.c_str()) ? 2 : 1;
        else if (vfs_folder_exists(candidate.c_str()) || vfs_special_exists(candidate.c_str()))
            *what = 2;
        return *what != 0;
    };
    if (!path->roots) {
        const std::string candidate = std::string(path->name) + name;
        return found(candidate) ? candidate : std::string();
    }
    for (const ListNode* node = path->roots->next; node != path->roots; node = node->next) {
        const auto* const root = static_cast<const fileio_root*>(node->item);
        const std::string candidate = std::string(root ? root->folder : "") + path->name + name;
        if (found(candidate))
            return candidate;
    }
    return {};
}

// Gives 1 just when the stream closes without error, which sfwrite_whole relies on before it
// renames; a null handle gives 0.
int sfclose(fileio_file* file)
{
    if (!file)
        return 0;
    if (fileio.files)
        list_remove(file, fileio.files);
    // The stream is copied out because the handle is freed before the close.
    FILE* const stream = file->stream;
    free_handle(file);
    return platform_fclose(stream) == 0;
}

void fileio_register_file(fileio_file* file) { list_push_back(file, registry(fileio.files)); }

int fileio_open_file_count() { return fileio.files ? list_count(fileio.files) : 0; }

void fileio_forget_files_for_tests()
{
    if (!fileio.files)
        return;
    while (auto* const file = static_cast<fileio_file*>(list_pop_front(fileio.files)))
        free_handle(file);
}
