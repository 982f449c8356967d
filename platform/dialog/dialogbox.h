// Modal dialogs from templates: their window, controls, WM_INITDIALOG, Enter and Escape, and the modal loop.
#pragma once

#include <functional>

#include "platform/dialog/dialogtypes.h"

// Makes the dialog of a template (resources.h), sends WM_INITDIALOG with param to the procedure,
// shows it and runs a message loop of its own, with the owner's input shut off, until EndDialog.
// The procedure answers TRUE for messages it handled. Enter sends WM_COMMAND IDOK (the default push
// button's id when there is one) unless a push button has the focus; Escape and closing send IDCANCEL.
// Answers EndDialog's result; -1 when the template is missing, the window cannot be made or the
// loop sees WM_QUIT (posted again for the caller).
INT_PTR DialogBoxParamA(HINSTANCE instance, const char* template_name, HWND owner, DLGPROC procedure, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
// Handles the messages waiting, as the dialog's modal loop does, without waiting for more: for a
// dialog that runs a long task and still answers its input. False once the dialog has ended or
// WM_QUIT came (posted again for the modal loop).
bool dialog_pump(HWND dialog);
// The innermost open modal dialog, or none.
HWND dialog_active();

// Headless backend: each modal dialog that opens takes the next queued script and runs it, after
// WM_INITDIALOG and the showing, before its loop (the script acts through dialogdriver.h). A dialog
// without a script runs its loop on the scripted message queue.
void headless_dialog_script(std::function<void(HWND dialog)> script);
int headless_dialog_scripts_left();
// Forgets the scripts, open dialogs, hosts and controls (no messages are sent).
void headless_dialog_reset();
