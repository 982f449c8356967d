// The CD search: CD-ROM drives holding the game's marker file, and asking the player to insert the CD.
#include "launch/startup/cdsearch.h"

#include <string>

#include "engine/files/fileio.h"
#include "launch/startup/frontend.h"
#include "launch/startup/lineio.h"
#include "launch/startup/startup_resources.h"
#include "platform/win32/drives.h"
#include "platform/win32/msgbox.h"

namespace {
// Finds the CD by testing the CD-ROM drives for a marker file, and alternates that search with a
// Retry/Cancel box until one of them ends the loop. The search, the box and the loop share one
// static state, which owns the current path. A new search or a reset frees that path, so a pointer
// from cd_path must not be held across either.
struct CdSearchState {
    fileio_path* path = nullptr;
    bool found = false;
    bool cancelled = false;
};
CdSearchState cd_state;

constexpr char CD_MARKER[] = "drov\\drov.exe";
constexpr DWORD DRIVE_STRINGS_SIZE = 256;
constexpr int DRIVE_STRING_STEP = 4;  // "X:\" and its terminator

void keep_path(fileio_path* path)
{
    if (cd_state.path)
        fileio_free_path(cd_state.path);
    cd_state.path = path;
}
}  // namespace

int find_cd_drive(const char* marker)
{
    char drives[DRIVE_STRINGS_SIZE] = {};
    const DWORD length = GetLogicalDriveStringsA(DRIVE_STRINGS_SIZE, drives);
    keep_path(nullptr);
    if (length == 0 || length >= DRIVE_STRINGS_SIZE)
        return 0;
    // The list is packed as "A:\", NUL, "D:\", NUL: length 8 gives roots at 0 and 4, and at 8 the
    // bound ends the walk.
    for (DWORD at = 0; at + 3 <= length && drives[at]; at += DRIVE_STRING_STEP) {
        const char* const root = drives + at;
        if (GetDriveTypeA(root) != DRIVE_CDROM)
            continue;
        keep_path(fileio_define_path(root, nullptr));
        if (cd_state.path && startup_file_exists_in(cd_state.path, marker))
            return 1;
    }
    // Without this the path of the last CD-ROM drive tried would remain, though it lacks the
    // marker.
    keep_path(nullptr);
    return 0;
}

void prompt_insert_cd()
{
    const std::string text = startup_text(TEXT_INSERT_CD);
    const std::string caption = startup_text(TEXT_CAPTION);
    if (MessageBoxA(startup_main_window(), text.c_str(), caption.c_str(), MB_RETRYCANCEL) == IDCANCEL)
        cd_state.cancelled = true;
}

int locate_cd()
{
    cd_state.found = find_cd_drive(CD_MARKER) != 0;
    while (!cd_state.found && !cd_state.cancelled) {
        prompt_insert_cd();
        if (!cd_state.cancelled)
            cd_state.found = find_cd_drive(CD_MARKER) != 0;
    }
    const bool found = cd_state.found;
    // Cleared so that a later call can ask the player again.
    cd_state.cancelled = false;
    return found ? 1 : 0;
}

const fileio_path* cd_path() { return cd_state.path; }

void cd_search_reset()
{
    keep_path(nullptr);
    cd_state.found = false;
    cd_state.cancelled = false;
}
