// The renderer choice: the driver profile, the present renderers by priority, the Select Driver dialog and the choice file.
#include "launch/startup/renderer.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/files/fileio.h"
#include "launch/startup/frontend.h"
#include "launch/startup/lineio.h"
#include "launch/startup/startup_resources.h"
#include "platform/dialog/controls.h"
#include "platform/dialog/dialogbox.h"
#include "platform/win32/process.h"

namespace {
// Picks the renderer the game is to start with and records its key and command line in the choice
// file. choose_render_driver runs the profiler, reads its profile into the state fields of this
// table, and lists the usable rows by priority. The choice is then made by the dialog or, in
// automatic mode, without asking. The row lists hold pointers into this static table, so reading a
// profile again changes the states seen through lists made earlier. The profile must be read
// before listed_drivers is called.
render_driver driver_table[RENDER_DRIVER_COUNT] = {
    {TEXT_RAMP, TEXT_NOTE_RAMP, "RAMP", "drov.exe -arr", 0, 0},
    {TEXT_MMX, TEXT_NOTE_MMX, "MMX", "drov.exe -arm", 5, 0},
    {TEXT_PRIMARY_HAL, TEXT_NOTE_PRIMARY_HAL, "PRIMARY_HAL", "drov.exe -ar1", 10, 0},
    {TEXT_SECONDARY_HAL, TEXT_NOTE_SECONDARY_HAL, "SECONDARY_HAL", "drov.exe -ar2", 20, 0},
    {TEXT_GLIDE, TEXT_NOTE_GLIDE, "GLIDE", "drov3dfx.exe -ar3", 25, 0},
    {TEXT_PENTIUM, TEXT_NOTE_PENTIUM, "PENTIUM_RENDERER", "drovsw.exe -arp", 7, 0},
    {TEXT_K6, TEXT_NOTE_K6, "K6_RENDERER", "drovk6.exe -ark", 8, 0},
};

constexpr char PROFILER[] = "mprofile.exe";
constexpr char PROFILE_FILE[] = "mdrivers.dat";
constexpr char CHOICE_FILE[] = "drovexe.dat";
// One more than the 518 characters the sscanf fields allow, so a token that fills a whole line
// still fits with its terminator.
constexpr size_t PROFILE_LINE_SIZE = 519;
constexpr size_t CHOICE_LINE_SIZE = 128;

int state_of(const char* word)
{
    if (strcasecmp(word, "PRESENT") == 0)
        return DRIVER_PRESENT;
    if (strcasecmp(word, "MAYBEPRESENT") == 0)
        return DRIVER_MAYBE_PRESENT;
    return DRIVER_ABSENT;
}

render_driver* row_for_token(const char* token)
{
    // Compares just the key's length, so a token with something after the key still matches. The
    // first matching row wins; a new key that begins with an existing one would have to stand
    // before it.
    for (render_driver& row : driver_table)
        if (strncasecmp(token, row.key, std::strlen(row.key)) == 0)
            return &row;
    return nullptr;
}

// The index of the listed row whose key the choice file's first line names, or -1.
int choice_in_file(const fileio_path* path, const std::vector<render_driver*>& rows)
{
    fileio_file* const file = sfopen(path, CHOICE_FILE, "rb");
    if (!file)
        return -1;
    char line[CHOICE_LINE_SIZE];
    const int read = fileio_read_line(file, line, sizeof line);
    sfclose(file);
    if (!read)
        return -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (strcasecmp(line, rows[i]->key) == 0)
            return static_cast<int>(i);
    return -1;
}

// Rows come sorted, so this is the present renderer of highest priority. Rows that are merely
// MAYBEPRESENT are passed over: they can be picked in the dialog but are not a default.
int first_present(const std::vector<render_driver*>& rows)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->state == DRIVER_PRESENT)
            return static_cast<int>(i);
    return -1;
}

// Runs the profiler and waits for it (at most PROFILER_TIMEOUT_MS) so that the profile is complete.
// *ended tells how it ended, for the message of a profile that is not there.
bool run_profiler(const std::string& folder, std::string* ended)
{
    bool finished = false;
    int exit_code = 0;
    const std::string program = folder + "\\" + PROFILER;
    const UINT result =
        process_run_and_wait({program, folder + "\\" + PROFILE_FILE}, PROFILER_TIMEOUT_MS, &finished, &exit_code);
    // Results below 32 mean the program did not start. A timeout or a nonzero exit code is not a
    // failure here: the caller still tries the profile and uses the text in *ended only if it
    // cannot be opened.
    if (result < 32) {
        startup_error_box(ERROR_BOX_INSTALLATION, "The driver profiler " + startup_shown_name(program) +
                                                      " could not be started: " + startup_start_failure(result) + ".");
        return false;
    }
    *ended = !finished        ? " (it had not ended after " + std::to_string(PROFILER_TIMEOUT_MS / 1000) + " s)"
             : exit_code != 0 ? " (it ended with exit code " + std::to_string(exit_code) + ")"
                              : std::string();
    return true;
}

// The message of a renderer choice that cannot go on: the file and what is wrong with it.
void report_profile_fault(const std::string& folder, const char* file, const std::string& fault)
{
    startup_error_box(ERROR_BOX_INSTALLATION, startup_shown_name(folder + "\\" + file) + " " + fault);
}

int choose_with_path(const fileio_path* path, const std::string& folder, int automatic)
{
    std::string ended;
    if (!run_profiler(folder, &ended))
        return 0;
    fileio_file* const file = sfopen(path, PROFILE_FILE, "rb");
    if (!file) {
        report_profile_fault(folder, PROFILE_FILE,
                             "cannot be read: the driver profiler " + std::string(PROFILER) + " did not write it" +
                                 ended + ".");
        return 0;
    }
    read_driver_profile(file);
    sfclose(file);
    std::vector<render_driver*> rows = listed_drivers();
    // A profile with nothing but MAYBEPRESENT rows stops here too, even though the dialog could
    // list them.
    if (first_present(rows) < 0) {
        report_profile_fault(folder, PROFILE_FILE,
                             "names no renderer this program knows as PRESENT (after a line NUM_DRIVERS <count>, one "
                             "line \"<renderer> PRESENT <number>\" each).");
        return 0;
    }
    driver_list list = {static_cast<int>(rows.size()), rows, -1};
    // Automatic mode ignores the stored choice. Otherwise a missing file, or a key no longer
    // listed, gives -1 and falls back to the first present row.
    list.preselected = automatic ? -1 : choice_in_file(path, rows);
    if (list.preselected < 0)
        list.preselected = first_present(rows);
    int chosen = list.preselected;
    if (!automatic) {
        const INT_PTR result =
            DialogBoxParamA(startup_instance(), MAKEINTRESOURCEA(DIALOG_SELECT_DRIVER), startup_main_window(),
                            driver_dialog_proc, reinterpret_cast<LPARAM>(&list));
        // Cancel ends the dialog with -1. Leaving here keeps the earlier choice file untouched.
        if (result < 0 || result >= list.count)
            return 0;
        chosen = static_cast<int>(result);
    }
    const render_driver* const row = rows[static_cast<size_t>(chosen)];
    // The key goes first because choice_in_file reads back just the first line to preselect this
    // row next time.
    const int written = startup_write_lines(path, CHOICE_FILE, {row->key, row->command});
    if (!written)
        report_profile_fault(folder, CHOICE_FILE, "could not be written.");
    return written;
}
}  // namespace

render_driver* render_driver_table() { return driver_table; }

// Negative when a has the higher priority, so sorting puts high priorities first: 25 against 20
// gives -5.
int compare_driver_priority(const render_driver* a, const render_driver* b) { return b->priority - a->priority; }

void read_driver_profile(fileio_file* file)
{
    // States from an earlier profile are cleared first, since rows the new one does not name are
    // not touched below.
    for (render_driver& row : driver_table)
        row.state = DRIVER_ABSENT;
    char line[PROFILE_LINE_SIZE];
    int count = 0;  // stays 0 when the search ends on a line that gives no count
    while (fileio_read_line(file, line, sizeof line)) {
        // sscanf gives 0 for a line such as CPU_ID, which is skipped, and 1 for "NUM_DRIVERS 1".
        // An empty line gives EOF, which also ends the search, with count still 0.
        if (std::sscanf(line, "NUM_DRIVERS %d", &count) != 0)
            break;
    }
    char token[PROFILE_LINE_SIZE];
    char state[PROFILE_LINE_SIZE];
    for (int i = 0; i < count; ++i) {
        int number = 0;
        // All three fields must be there, though the number is not used. A short or missing line
        // ends the reading and keeps the states set so far.
        if (!fileio_read_line(file, line, sizeof line) ||
            std::sscanf(line, "%518s %518s %d", token, state, &number) != 3)
            break;
        // An unknown renderer is skipped but still uses up one of the counted lines.
        if (render_driver* const row = row_for_token(token))
            row->state = state_of(state);
    }
}

std::vector<render_driver*> listed_drivers()
{
    std::vector<render_driver*> rows;
    for (render_driver& row : driver_table)
        if (row.state == DRIVER_MAYBE_PRESENT || row.state == DRIVER_PRESENT)
            rows.push_back(&row);
    // Stable, so rows of equal priority keep their table order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const render_driver* a, const render_driver* b) { return compare_driver_priority(a, b) < 0; });
    return rows;
}

INT_PTR driver_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const driver_list* const list = reinterpret_cast<const driver_list*>(lparam);
        center_window(dialog);
        // The combo index is later used as an index into rows, so the entries must stay in the
        // order they are added.
        for (const render_driver* const row : list->rows)
            SendDlgItemMessageA(dialog, DRIVER_COMBO, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(startup_text(row->display_text)));
        const bool inside = list->preselected >= 0 && list->preselected < list->count;
        SendDlgItemMessageA(dialog, DRIVER_COMBO, CB_SETCURSEL, inside ? static_cast<WPARAM>(list->preselected) : 0, 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            const LRESULT selection = SendDlgItemMessageA(dialog, DRIVER_COMBO, CB_GETCURSEL, 0, 0);
            // With nothing selected the dialog stays open, as CB_ERR is not a row index.
            if (selection != CB_ERR)
                EndDialog(dialog, selection);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, -1);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

int choose_render_driver(const char* folder, int automatic)
{
    if (!folder)
        return 0;
    fileio_path* const path = fileio_define_path(folder, nullptr);
    if (!path)
        return 0;
    // The path is needed for both the profile and the choice file, so it is freed only after the
    // whole choice, whichever way that ends.
    const int written = choose_with_path(path, folder, automatic);
    fileio_free_path(path);
    return written;
}
