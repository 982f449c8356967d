// The session launcher's Host Game and Join Game dialogs: their fields, the GO rules and the argument lists they start the network build with.
#include "launch/lobbyrun/lobbydialogs.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "launch/lobbyrun/lobbyrun_resources.h"
#include "launch/lobbyrun/lobbysettings.h"
#include "launch/lobbyrun/netbrowse.h"
#include "launch/startup/frontend.h"
#include "platform/dialog/controls.h"
#include "platform/dialog/dialogbox.h"
#include "platform/win32/window.h"

namespace {
// Runs the two dialogs that gather a session's settings and start the network build with them.
// Each dialog procedure passes its opening and its control notifications to handlers, which keep
// the typed text in the shared lobby settings and grey GO until the needed fields are filled. On
// GO, settings and list rows become one argument list, which is handed to the build and then
// freed. Joining first fills a sessions list by browsing, during which the dialog still takes
// input, so its handlers can be entered again.
constexpr int PROTOCOL_TEXTS[] = {TEXT_IPX, TEXT_TCPIP, TEXT_SERIAL};
constexpr int GAME_TYPE_TEXTS[] = {TEXT_DEATHMATCH, TEXT_TEAM_PLAY, TEXT_BASE_DEFENCE};
// Ship list order: the ship index passed on is the row.
constexpr int SHIP_TEXTS[] = {TEXT_SCOUT, TEXT_MISTRAL, TEXT_ALDOUS, TEXT_CYCLONE, TEXT_POCKETBOMBER};
// Same order as GAME_TYPE_TEXTS, since the selected row indexes this table: row 1, Team Play,
// gives "-qt".
constexpr const char* GAME_TYPE_OPTIONS[] = {"-qd", "-qt", "-qb"};
constexpr int DEATHMATCH = 0;
constexpr int NO_TEAM = -1;
constexpr int RED_TEAM = 0;
constexpr int BLUE_TEAM = 1;
constexpr size_t OPTION_SIZE = 64;

struct JoinState {
    bool rescan_queued = false;  // a Rescan clicked while a browse ran: one more browse follows it
};
JoinState join_state;

void fill_list(HWND dialog, int id, const int* texts, size_t count)
{
    // The row numbers are later passed on as values, so the table order matters. Selecting row 0
    // by message sends no CBN_SELCHANGE, so an opening must set the controls that depend on it
    // itself.
    for (size_t i = 0; i < count; ++i)
        SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(startup_text(texts[i])));
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, 0, 0);
}

int selection(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0)); }

// Reads an edit into a field: at most the typed maximum of characters.
void read_edit(HWND dialog, int id, char* field) { GetDlgItemTextA(dialog, id, field, LOBBY_TYPED_MAX + 1); }

void enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }

int team(HWND dialog)
{
    // A greyed button still counts while it is checked, so a deathmatch host who never touched the
    // teams passes 0, red.
    if (IsDlgButtonChecked(dialog, CONTROL_RED) == BST_CHECKED)
        return RED_TEAM;
    return IsDlgButtonChecked(dialog, CONTROL_BLUE) == BST_CHECKED ? BLUE_TEAM : NO_TEAM;
}

void append_option(const char* prefix, const char* value, char** list)
{
    // Prefix and value form one argument with no space between them: "-an" and "Ann" give
    // "-anAnn".
    const std::string option = std::string(prefix) + value;
    argv_append(option.c_str(), list);
}

void append_number(const char* prefix, int value, char** list)
{
    char option[OPTION_SIZE];
    std::snprintf(option, sizeof option, "%s%d", prefix, value);
    argv_append(option, list);
}

void append_build(char** list)
{
    const LobbySettings& s = lobby_settings();
    argv_append(network_build_program(s.renderer), list);
    argv_append(network_build_option(s.renderer), list);
}

// ---- Host ----

void host_go_rule(HWND dialog)
{
    const LobbySettings& s = lobby_settings();
    // The time limit counts by its typed text, so 0 minutes is allowed but an empty field is not.
    enable(dialog, CONTROL_GO, s.player_name[0] && s.session_name[0] && s.time_text[0]);
}

void show_minutes(HWND dialog)
{
    char text[LOBBY_FIELD_SIZE];
    std::snprintf(text, sizeof text, "%d", lobby_settings().minutes);
    // Setting the text makes the edit send EN_CHANGE, so time_changed runs inside this call and
    // brings time_text and GO up to date.
    SetDlgItemTextA(dialog, CONTROL_TIME_LIMIT, text);
}

void host_opening(HWND dialog)
{
    LobbySettings& s = lobby_settings();
    center_window(dialog);
    fill_list(dialog, CONTROL_PROTOCOL, PROTOCOL_TEXTS, std::size(PROTOCOL_TEXTS));
    fill_list(dialog, CONTROL_GAME_TYPE, GAME_TYPE_TEXTS, std::size(GAME_TYPE_TEXTS));
    fill_list(dialog, CONTROL_SHIP, SHIP_TEXTS, std::size(SHIP_TEXTS));
    CheckDlgButton(dialog, CONTROL_RED, BST_CHECKED);
    // Row 0, Deathmatch, is selected at opening and has no teams, so both buttons start grey.
    enable(dialog, CONTROL_RED, false);
    enable(dialog, CONTROL_BLUE, false);
    // A name left in the settings by an earlier Host or Join dialog is kept; the default only
    // fills an empty one.
    if (!s.session_name[0])
        std::snprintf(s.session_name, LOBBY_TYPED_MAX + 1, "%s", startup_text(TEXT_DEFAULT_SESSION));
    // Copies are needed because setting an edit's text raises EN_CHANGE, and host_command then
    // writes the edit back into the very field the text would come from.
    const std::string player = s.player_name;
    const std::string session = s.session_name;
    show_minutes(dialog);
    SetDlgItemTextA(dialog, CONTROL_PLAYER_NAME, player.c_str());
    SetDlgItemTextA(dialog, CONTROL_SESSION_NAME, session.c_str());
    host_go_rule(dialog);
}

void time_changed(HWND dialog)
{
    LobbySettings& s = lobby_settings();
    read_edit(dialog, CONTROL_TIME_LIMIT, s.time_text);
    int minutes = 0;
    // An empty field converts nothing and leaves the last minutes standing. The range is enforced
    // only in time_left, when the field loses the focus.
    if (std::sscanf(s.time_text, "%d", &minutes) == 1)
        s.minutes = minutes;
    host_go_rule(dialog);
}

void time_left(HWND dialog)
{
    LobbySettings& s = lobby_settings();
    // An empty field becomes 0. show_minutes then writes "0" back, and the EN_CHANGE from that
    // refills time_text, so GO comes on again if both names are there.
    if (!s.time_text[0] || s.minutes < 0)
        s.minutes = 0;
    else if (s.minutes > LOBBY_TIME_LIMIT_MAX)
        s.minutes = LOBBY_TIME_LIMIT_MAX;
    show_minutes(dialog);
}

void host_go(HWND dialog)
{
    const LobbySettings& s = lobby_settings();
    char* list[ARGUMENT_LIST_SIZE] = {};
    // The program and its option go in first, on the zero-filled list. Ann hosting DefaultSession
    // over TCP/IP in a Scout for 10 minutes, red checked, deathmatch, then adds -kns
    // -knnDefaultSession -knt1 -anAnn -as0 -at10 -am0 -qd.
    append_build(list);
    argv_append("-kns", list);
    append_option("-knn", s.session_name, list);
    append_number("-knt", selection(dialog, CONTROL_PROTOCOL), list);
    append_option("-an", s.player_name, list);
    append_number("-as", selection(dialog, CONTROL_SHIP), list);
    append_number("-at", s.minutes, list);
    append_number("-am", team(dialog), list);
    const int game_type = selection(dialog, CONTROL_GAME_TYPE);
    // With no row selected the index is -1, and no game type option is added.
    if (game_type >= 0 && game_type < static_cast<int>(std::size(GAME_TYPE_OPTIONS)))
        argv_append(GAME_TYPE_OPTIONS[game_type], list);
    run_network_build(dialog, list);
    argv_free(list);
}

INT_PTR host_command(HWND dialog, int id, WORD code)
{
    LobbySettings& s = lobby_settings();
    switch (id) {
    case CONTROL_PLAYER_NAME:
    case CONTROL_SESSION_NAME:
        if (code == EN_CHANGE) {
            read_edit(dialog, id, id == CONTROL_PLAYER_NAME ? s.player_name : s.session_name);
            host_go_rule(dialog);
        }
        return TRUE;
    case CONTROL_TIME_LIMIT:
        if (code == EN_CHANGE)
            time_changed(dialog);
        else if (code == EN_KILLFOCUS)
            time_left(dialog);
        return TRUE;
    case CONTROL_GAME_TYPE:
        if (code == CBN_SELCHANGE) {
            const bool teams = selection(dialog, CONTROL_GAME_TYPE) != DEATHMATCH;
            enable(dialog, CONTROL_RED, teams);
            enable(dialog, CONTROL_BLUE, teams);
        }
        return TRUE;
    case CONTROL_GO:
        if (code == BN_CLICKED)
            host_go(dialog);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, -1); return TRUE;
    case IDOK: EndDialog(dialog, 1); return TRUE;
    default: return FALSE;
    }
}

// ---- Join ----

int selected_session(HWND dialog)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, CONTROL_SESSIONS, LB_GETCURSEL, 0, 0));
}

void join_go_rule(HWND dialog)
{
    enable(dialog, CONTROL_GO, selected_session(dialog) >= 0 && lobby_settings().player_name[0]);
}

// One browse while the dialog keeps answering its input, its Sessions list greyed meanwhile to show
// that it runs; false when the dialog ended during it (it then lists nothing).
bool browse_once(HWND dialog)
{
    LobbySettings& s = lobby_settings();
    lobby::select_protocol(selection(dialog, CONTROL_PROTOCOL));
    // The new names gather in a list of their own, so the old one stays whole until the browse has
    // succeeded.
    ListNode* const names = list_create();
    enable(dialog, CONTROL_SESSIONS, false);
    if (!lobby::refresh_sessions_pumping(names, [dialog] { return dialog_pump(dialog); })) {
        lobby::free_session_names(names);
        return false;
    }
    enable(dialog, CONTROL_SESSIONS, true);
    // The settings own the list on show: the old one is freed before its pointer is replaced by
    // the new one.
    lobby::free_session_names(s.session_names);
    s.session_names = names;
    // Clearing the rows also clears the selection, so join_go_rule below greys GO until a session
    // is picked again.
    SendDlgItemMessageA(dialog, CONTROL_SESSIONS, LB_RESETCONTENT, 0, 0);
    for (void* item = list_first(s.session_names); item; item = list_next(item, s.session_names)) {
        const auto* const entry = static_cast<lobby::session_name_entry*>(item);
        SendDlgItemMessageA(dialog, CONTROL_SESSIONS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry->name));
    }
    join_go_rule(dialog);
    return true;
}

// Browses; a Rescan while a browse runs is kept and browses again once it ends (with the protocol then
// chosen), so that a click is never lost.
void browse(HWND dialog)
{
    // The pump in browse_once can deliver a Rescan click inside the running browse. That inner
    // call only leaves the flag, and the outer loop acts on it.
    if (lobby::browse_running()) {
        join_state.rescan_queued = true;
        return;
    }
    join_state.rescan_queued = false;
    // Three clicks during one browse lead to a single further browse: the flag is cleared before
    // it starts, and only a click during that one sets it again. A false result ends the loop
    // without touching the closed dialog.
    while (browse_once(dialog) && join_state.rescan_queued)
        join_state.rescan_queued = false;
    // The flag outlives the dialog, so it is dropped here for the next one.
    join_state.rescan_queued = false;
}

void join_opening(HWND dialog)
{
    center_window(dialog);
    fill_list(dialog, CONTROL_PROTOCOL, PROTOCOL_TEXTS, std::size(PROTOCOL_TEXTS));
    fill_list(dialog, CONTROL_SHIP, SHIP_TEXTS, std::size(SHIP_TEXTS));
    CheckDlgButton(dialog, CONTROL_RED, BST_CHECKED);
    enable(dialog, CONTROL_RED, true);
    enable(dialog, CONTROL_BLUE, true);
    const std::string player = lobby_settings().player_name;
    SetDlgItemTextA(dialog, CONTROL_PLAYER_NAME, player.c_str());
    enable(dialog, CONTROL_GO, false);
    ShowWindow(dialog, SW_SHOW);  // shown before its first browse, which it answers input during
    browse(dialog);
}

// The selected session's name into the session-name field, cut to the field.
void take_selected_session(HWND dialog)
{
    LobbySettings& s = lobby_settings();
    const int row = selected_session(dialog);
    // With no row selected, or an error for a length, the session name is left as it was.
    const LRESULT length = SendDlgItemMessageA(dialog, CONTROL_SESSIONS, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (row < 0 || length < 0)
        return;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendDlgItemMessageA(dialog, CONTROL_SESSIONS, LB_GETTEXT, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(text.data()));
    std::snprintf(s.session_name, LOBBY_FIELD_SIZE, "%s", text.c_str());
}

void join_go(HWND dialog)
{
    // This must come first, as the list below takes the session's name from the settings. Ann
    // joining DefaultSession as blue in a Mistral adds -knnDefaultSession -anAnn -as1 -am1 after
    // the build's own two arguments.
    take_selected_session(dialog);
    const LobbySettings& s = lobby_settings();
    char* list[ARGUMENT_LIST_SIZE] = {};
    append_build(list);
    append_option("-knn", s.session_name, list);
    append_option("-an", s.player_name, list);
    append_number("-as", selection(dialog, CONTROL_SHIP), list);
    append_number("-am", team(dialog), list);
    run_network_build(dialog, list);
    argv_free(list);
}

INT_PTR join_command(HWND dialog, int id, WORD code)
{
    switch (id) {
    case CONTROL_SESSIONS:
        if (code == LBN_SELCHANGE)
            join_go_rule(dialog);
        return TRUE;
    case CONTROL_PLAYER_NAME:
        if (code == EN_CHANGE) {
            read_edit(dialog, id, lobby_settings().player_name);
            join_go_rule(dialog);
        }
        return TRUE;
    case CONTROL_RESCAN:
        if (code == BN_CLICKED)
            browse(dialog);
        return TRUE;
    case CONTROL_GO:
        if (code == BN_CLICKED)
            join_go(dialog);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, -1); return TRUE;
    default: return FALSE;
    }
}
}  // namespace

INT_PTR host_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: host_opening(dialog); return TRUE;
    case WM_COMMAND: return host_command(dialog, LOWORD(wparam), HIWORD(wparam));
    default: return FALSE;
    }
}

INT_PTR join_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    // The opening includes a whole browse, so the dialog may already have been ended when it
    // returns.
    case WM_INITDIALOG: join_opening(dialog); return TRUE;
    case WM_COMMAND: return join_command(dialog, LOWORD(wparam), HIWORD(wparam));
    default: return FALSE;
    }
}
