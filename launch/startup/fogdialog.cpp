// The Graphics Troubleshooting dialog: the no-fog choice, kept in "frontend.dat".
#include "launch/startup/fogdialog.h"

#include <strings.h>

#include "engine/files/fileio.h"
#include "launch/startup/frontend.h"
#include "launch/startup/install.h"
#include "launch/startup/lineio.h"
#include "launch/startup/startup_resources.h"
#include "platform/dialog/controls.h"
#include "platform/dialog/dialogbox.h"

namespace {
// Keeps the no-fog flag in memory and ties it to a check box and a one-line file in the install
// folder. Opening the dialog loads the file before the box is drawn, a click changes the flag at
// once, and OK writes it back. Code that asks for the flag sees the memory value, whether or not
// it was saved.
struct FogState {
    int no_fog = 0;
};
FogState fog_state;

constexpr char FOG_FILE[] = "frontend.dat";
constexpr char NO_FOG_WORD[] = "NOFOG";
constexpr char FOG_WORD[] = "FOG";
constexpr size_t FOG_LINE_SIZE = 256;

void load_choice()
{
    const InstallFolder install = install_folder();
    if (!install.usable)
        return;
    fileio_path* const path = fileio_define_path(install.folder.c_str(), nullptr);
    if (!path)
        return;
    if (fileio_file* const file = sfopen(path, FOG_FILE, "rb")) {
        char line[FOG_LINE_SIZE];
        // The line reader drops the line end, so the whole line can be compared; case does not
        // matter.
        if (fileio_read_line(file, line, sizeof line) && strcasecmp(line, NO_FOG_WORD) == 0)
            fog_state.no_fog = 1;
        sfclose(file);
    }
    fileio_free_path(path);
}

void save_choice()
{
    const InstallFolder install = install_folder();
    if (!install.usable)
        return;
    fileio_path* const path = fileio_define_path(install.folder.c_str(), nullptr);
    if (!path)
        return;
    // The result is not passed on: a failed write still lets the dialog close, and the flag keeps
    // its value for this run.
    startup_write_lines(path, FOG_FILE, {fog_state.no_fog == 1 ? NO_FOG_WORD : FOG_WORD});
    fileio_free_path(path);
}
}  // namespace

int startup_no_fog() { return fog_state.no_fog; }

void startup_set_no_fog(int flag) { fog_state.no_fog = flag; }

INT_PTR fog_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // Must come before CheckDlgButton, or the box would show the flag as it was before the
        // file was read.
        load_choice();
        center_window(dialog);
        CheckDlgButton(dialog, FOG_CHECK_BOX, fog_state.no_fog ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case FOG_CHECK_BOX:
            if (HIWORD(wparam) == BN_CLICKED)
                fog_state.no_fog = IsDlgButtonChecked(dialog, FOG_CHECK_BOX) == BST_CHECKED ? 1 : 0;
            return TRUE;
        case IDOK:
            save_choice();
            EndDialog(dialog, 0);
            return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}
