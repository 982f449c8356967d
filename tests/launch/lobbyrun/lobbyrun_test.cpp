// Session launcher sessions on the headless backend over the scripted DirectPlay fake: the browser's connection rules, sessions and players, and the Host and Join dialogs with the argument lists they start.
#include "launch/lobbyrun/lobbyrun.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "launch/lobbyrun/lobbyrun_resources.h"
#include "launch/lobbyrun/lobbysettings.h"
#include "launch/lobbyrun/netbrowse.h"
#include "platform/core/clock.h"
#include "platform/dialog/controls.h"
#include "platform/dialog/dialogbox.h"
#include "platform/dialog/dialogdriver.h"
#include "platform/dialog/resources.h"
#include "platform/net/dplay_fake.h"
#include "platform/net/dplay_udp.h"
#include "platform/win32/instance.h"
#include "platform/win32/msgbox.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/process.h"
#include "platform/win32/window.h"
#include "test_support.h"
#include "held_class.h"

namespace {
using Arguments = std::vector<std::string>;
// The application id carried by the scripted sessions. The session tests hand it to the browser,
// and one compares the bytes that arrive at the fake with it.
const GUID APP = {0x498CB684, 0xEA8A, 0x11D1, {0x83, 0x89, 0x00, 0x60, 0x08, 0x2C, 0x6A, 0xA2}};
// Spacing of the scripted clicks: the first falls due 100 ms after the start of a run, the second
// at 200 ms and so on.
constexpr int STEP_MS = 100;

// A session instance id made from one byte. Equal numbers give equal ids, which is how a test
// announces the same session twice.
GUID instance(uint8_t n) { return {n, 0, 0, {0, 0, 0, 0, 0, 0, 0, n}}; }

// What the launcher tried to start, and the result it is told. A test that needs a failing start
// changes the result before the run.
struct Starts {
    std::vector<Arguments> list;
    UINT result = PROCESS_STARTED;
};

// Stands in for the process start: keeps the argument list, program name first, and launches
// nothing. The data pointer is the fixture's starts_, so the hook has to be taken out before the
// fixture goes.
UINT record_start(const std::vector<std::string>& arguments, void* data)
{
    auto* const starts = static_cast<Starts*>(data);
    starts->list.push_back(arguments);
    return starts->result;
}

// Runs the real launcher on the headless backend, with the DirectPlay fake answering its browser
// and record_start answering its process starts. A test sets up script_, describes the clicks and
// dialog scripts for run(), then checks starts_, the message boxes and the calls the fake
// recorded.
class LobbyTest : public testing::Test {
protected:
    void SetUp() override
    {
        reset_headless();
        setup_memory();
        script_ = &dplay_fake_install();
        // The order matters to the tests that check which connection was initialised: the first
        // byte of the data handed to the fake is the connection's place in this list, counted from
        // 1, so IPX gives 1 and TCP/IP gives 2.
        script_->connections = {{"IPX Connection", {}}, {"Internet TCP/IP Connection", {}}, {"Serial Connection", {}}};
        headless_process_set_hook(record_start, &starts_);
        // The count of message boxes runs on from whatever came before, so boxes() works from this
        // starting value.
        boxes_before_ = headless_msgbox_last().count;
    }
    // The browser is tidied first, while the fake it works with is still installed; the fake
    // itself goes last.
    void TearDown() override
    {
        lobby::netbrowse_tidy();
        lobby_settings_reset();
        reset_headless();
        headless_process_set_hook(nullptr, nullptr);
        headless_msgbox_forget();
        stop_reset_for_tests();
        dplay_fake_remove();
    }
    // Clears the dialogs, windows, queue and recorded processes. Tests that run the launcher once
    // per case call it before each run. It leaves starts_, the remembered dialog settings and
    // boxes_before_ alone, so those tests renew them themselves where they matter.
    static void reset_headless()
    {
        headless_dialog_reset();
        headless_windows_reset();
        headless_queue_reset();
        headless_msgbox_set_answer(0);
        process_forget_started();
        resources_forget();
    }

    // The data is a pointer to a command number, read when the call falls due and not when it is
    // scheduled, so the number must stay in place until then. Without a main window the click is
    // dropped.
    static void click_step(void* data)
    {
        if (launcher_main_window())
            dialog_driver_click(launcher_main_window(), *static_cast<int*>(data));
    }

    // Runs the launcher: each command clicked in turn (its dialog runs the next script), then Exit Game.
    int run(const char* command_line, std::vector<int> commands, std::vector<std::function<void(HWND)>> scripts)
    {
        // The commands are kept in the fixture because the scheduled clicks point at its elements.
        // The list must be complete before the first pointer is taken: a later push_back could
        // move the elements.
        commands_ = std::move(commands);
        // Exit Game ends the launcher's message loop; without it launcher_win_main would not
        // return.
        commands_.push_back(COMMAND_EXIT_GAME);
        // Scripts are queued in the order of the commands, one for each dialog that will open. A
        // command that opens a dialog therefore needs a script, and that script has to close the
        // dialog.
        for (auto& script : scripts)
            headless_dialog_script(std::move(script));
        const DWORD now = GetTickCount();
        // With two commands the clicks are due at 100 and 200 ms, and Exit Game at 300 ms.
        for (size_t i = 0; i < commands_.size(); ++i)
            headless_script_call(now + static_cast<DWORD>((i + 1) * STEP_MS), click_step, &commands_[i]);
        return launcher_win_main(nullptr, command_line, SW_SHOWNORMAL);
    }

    // Also false when control_state gives no answer for the id, so a true result means the control
    // was found and is enabled.
    static bool enabled(HWND dialog, int id)
    {
        ControlState state = {};
        return control_state(dialog, id, &state) && state.enabled;
    }

    // Message boxes shown since SetUp, or since a test last renewed boxes_before_.
    int boxes() const { return headless_msgbox_last().count - boxes_before_; }

    // Belongs to the installed fake; not to be used after dplay_fake_remove.
    DplayFakeScript* script_ = nullptr;
    Starts starts_;
    std::vector<int> commands_;
    int boxes_before_ = 0;
};

// The names in the browser's own list, in list order. A browser without a list gives an empty
// result, the same as an empty list.
std::vector<std::string> session_names()
{
    std::vector<std::string> names;
    const ListNode* const list = lobby::sessions();
    for (void* item = list ? list_first(list) : nullptr; item; item = list_next(item, list))
        names.emplace_back(static_cast<lobby::session_record*>(item)->description.lpszSessionNameA);
    return names;
}
}  // namespace

// The names are searched for "IPX", "TCP/IP" and "Serial" with case, anywhere in the text. One
// name can serve several protocols, and of two that fit the same protocol the later one is chosen.
// "Serial" counts only with something after it, so "Serial!" fits and "Modem to Serial" does not.
TEST_F(LobbyTest, ConnectionsAreClassifiedByTheirNames)
{
    struct Case {
        std::vector<std::string> names;
        const char* ipx;
        const char* tcpip;
        const char* serial;
    };
    const Case cases[] = {
        {{"IPX Connection For DirectPlay", "Internet TCP/IP Connection For DirectPlay", "Serial Connection"},
         "IPX Connection For DirectPlay",
         "Internet TCP/IP Connection For DirectPlay",
         "Serial Connection"},
        {{"Modem to Serial"}, nullptr, nullptr, nullptr},  // "Serial" at the very end
        {{"Serial!"}, nullptr, nullptr, "Serial!"},
        {{"TCP/I", "TCP/IP"}, nullptr, "TCP/IP", nullptr},
        {{"IPX one", "IPX two"}, "IPX two", nullptr, nullptr},
        {{"ipx", "tcp/ip", "serial link"}, nullptr, nullptr, nullptr},
        {{"IPX TCP/IP Serial link"}, "IPX TCP/IP Serial link", "IPX TCP/IP Serial link", "IPX TCP/IP Serial link"},
        {{DPLAY_IPX_CONNECTION_NAME, DPLAY_TCPIP_CONNECTION_NAME, DPLAY_SERIAL_CONNECTION_NAME},
         DPLAY_IPX_CONNECTION_NAME,
         DPLAY_TCPIP_CONNECTION_NAME,
         DPLAY_SERIAL_CONNECTION_NAME},
    };
    for (const Case& c : cases) {
        script_->connections.clear();
        for (const std::string& name : c.names)
            script_->connections.push_back({name, {}});
        // Starting reads the connection list again, so the case's names must be in the script by
        // now, and the tidy at the end of the loop must have dropped the previous case's choice.
        ASSERT_EQ(lobby::netplay_start(), 1);
        const char* const expected[] = {c.ipx, c.tcpip, c.serial};
        // Protocol numbers: 0 is IPX, 1 is TCP/IP and 2 is serial, in the order of the expected
        // array.
        for (int protocol = 0; protocol < 3; ++protocol) {
            const lobby::connection_record* const chosen = lobby::chosen_connection(protocol);
            // A protocol without a connection is compared as "(none)", which avoids building a
            // string from a null pointer.
            const std::string got = chosen ? chosen->name : "(none)";
            EXPECT_EQ(got, expected[protocol] ? expected[protocol] : "(none)")
                << c.names[0] << " protocol " << protocol;
        }
        lobby::netbrowse_tidy();
    }
}

// Both failures end the program through the fatal stop, whose text expect_exit returns.
TEST_F(LobbyTest, SetUpFailureAndSelectionFailureAreFatal)
{
    script_->enum_connections = DPERR_UNAVAILABLE;
    EXPECT_EQ(expect_exit([] { lobby::netplay_start(); }), "failed setup");
    // Drops what the failed start left behind, so that the second start begins afresh.
    lobby::netbrowse_tidy();
    script_->enum_connections = DP_OK;
    ASSERT_EQ(lobby::netplay_start(), 1);
    // Set only after a successful start, so that the failure comes from selecting and not from
    // setting up.
    script_->initialize_connection = DPERR_UNAVAILABLE;
    EXPECT_EQ(expect_exit([] { lobby::select_protocol(0); }), "failed select_connection");
}

TEST_F(LobbyTest, SelectingTheSameProtocolTwiceInitialisesOnceAndSwitchingRecreatesTheObject)
{
    script_->connections = {{"IPX", {}}, {"TCP/IP", {}}};
    ASSERT_EQ(lobby::netplay_start(), 1);
    lobby::select_protocol(0);
    lobby::select_protocol(0);
    EXPECT_EQ(dplay_count_calls("InitializeConnection"), 1);
    // Two is what one change of connection makes in the call list further down, so the repeated
    // selection added none.
    EXPECT_EQ(dplay_count_calls("GetCaps"), 2);
    lobby::select_protocol(2);  // no serial connection: IPX stays selected
    EXPECT_STREQ(lobby::selected_connection()->name, "IPX");
    EXPECT_EQ(dplay_count_calls("InitializeConnection"), 1);
    // Empties the record so that the list compared next holds the calls of the switch alone.
    dplay_forget_calls();
    lobby::select_protocol(1);
    // The order is part of the check: the old object is closed and released before the new one is
    // created and initialised.
    EXPECT_EQ(dplay_calls(), (std::vector<std::string>{"Close", "Release", "CoCreateInstance", "InitializeConnection",
                                                       "GetCaps", "GetCaps"}));
    EXPECT_STREQ(lobby::selected_connection()->name, "TCP/IP");
    ASSERT_EQ(script_->initialized.size(), 2u);
    EXPECT_EQ(script_->initialized[1][0], 2);  // the second connection's data
}

// A session announced again under the same instance keeps its place in the list but takes the
// newer data. Here instance 1 comes first and third, and ends up first with the name "First
// again", 3 players and user value 33.
TEST_F(LobbyTest, SessionsAreKeptOncePerInstanceWithBoundedNamesAndPlayers)
{
    const std::string long_name(70, 'L');
    const std::string long_player(40, 'l');
    // The entries cover the edge cases together: a null session name, a repeated instance, a
    // player id of 0, a group among the players, null player names and names longer than their
    // fields.
    script_->sessions = {
        {instance(1), APP, "First", 1, 8, 11, {{5, DPPLAYERTYPE_PLAYER, "Ann", nullptr}}},
        {instance(2),
         APP,
         nullptr,
         2,
         8,
         22,
         {{0, DPPLAYERTYPE_PLAYER, "ghost", ""}, {6, DPPLAYERTYPE_GROUP, "g", ""}}},
        {instance(1),
         APP,
         "First again",
         3,
         8,
         33,
         {{5, DPPLAYERTYPE_PLAYER, "Ann", nullptr}, {7, DPPLAYERTYPE_PLAYER, nullptr, long_player.c_str()}}},
        {instance(3), APP, long_name.c_str(), 1, 8, 44, {}},
    };
    ASSERT_EQ(lobby::netplay_start(), 1);
    lobby::set_app_guid(&APP);
    lobby::select_protocol(1);
    // The caller supplies the list of names; refresh_sessions fills it beside the browser's own
    // session list.
    ListNode* const names = list_create();
    lobby::refresh_sessions(names);
    // The session records keep the whole 70 characters of the long name; the cut to 49 shows only
    // in the name entries checked below. A null name reads back as an empty string.
    EXPECT_EQ(session_names(), (std::vector<std::string>{"First again", "", long_name}));
    ASSERT_EQ(script_->enum_sessions_timeouts.size(), 1u);
    EXPECT_EQ(script_->enum_sessions_timeouts[0], 3000u);
    EXPECT_EQ(script_->enum_sessions_flags[0], DPENUMSESSIONS_AVAILABLE);
    EXPECT_TRUE(std::memcmp(&script_->enum_sessions_applications[0], &APP, sizeof APP) == 0);

    std::vector<std::string> entries;
    std::vector<int32_t> players;
    std::vector<uint32_t> users;
    for (void* item = list_first(names); item; item = list_next(item, names)) {
        const auto* const entry = static_cast<lobby::session_name_entry*>(item);
        entries.emplace_back(entry->name);
        players.push_back(entry->players);
        users.push_back(entry->user);
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"First again", "", std::string(49, 'L')}));
    // These counts come from the session's announcement, not from the players enumerated: the
    // second session says 2 although its player list ends up empty.
    EXPECT_EQ(players, (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(users, (std::vector<uint32_t>{33, 22, 44}));

    const auto* const first = static_cast<lobby::session_record*>(list_first(lobby::sessions()));
    ASSERT_NE(first->players, nullptr);
    // Ann is announced with both copies of instance 1 but is held once; the other player is number
    // 7.
    ASSERT_EQ(list_count(first->players), 2);
    const auto* const seventh = static_cast<lobby::player_record*>(list_last(first->players));
    EXPECT_EQ(seventh->id, 7u);
    EXPECT_STREQ(seventh->short_name, "");
    // The 40 characters announced are cut to 19, and the null short name above has become an empty
    // string.
    EXPECT_EQ(std::strlen(seventh->long_name), 19u);
    const auto* const second = static_cast<lobby::session_record*>(list_next(first, lobby::sessions()));
    EXPECT_EQ(list_count(second->players), 0);  // id 0 and groups are passed over
    lobby::free_session_names(names);
}

// A browse that finds no sessions still answers 1, as a successful one does; 0 is kept for a
// missing selection or a real failure.
TEST_F(LobbyTest, EnumerationResults)
{
    struct Case {
        const char* name;
        HRESULT result;
        bool select;
        int answer;
        size_t sessions;
    };
    const Case cases[] = {
        {"no connection selected", DP_OK, false, 0, 0},
        {"no sessions", DPERR_NOSESSIONS, true, 1, 0},
        {"another failure", DPERR_UNAVAILABLE, true, 0, 0},
        {"success", DP_OK, true, 1, 1},
    };
    for (const Case& c : cases) {
        script_->enum_sessions = c.result;
        // One session is scripted in every case, so an empty list below comes from the result code
        // or the missing selection and not from a lack of sessions to report.
        script_->sessions = {{instance(1), APP, "One", 1, 8, 0, {}}};
        ASSERT_EQ(lobby::netplay_start(), 1);
        if (c.select)
            lobby::select_protocol(0);
        EXPECT_EQ(lobby::enum_sessions(&APP, DPENUMSESSIONS_AVAILABLE, 3000), c.answer) << c.name;
        EXPECT_EQ(session_names().size(), c.sessions) << c.name;
        lobby::netbrowse_tidy();
    }
}

// Exactly the first four characters decide, and anything unknown falls back to index 0. "-arpXYZ
// more" is read as "-arp" and gives 6, while " -arp" is read as " -ar" and gives 0. Indexes 0 to 3
// share one program, so the option has to be passed on to tell them apart.
TEST_F(LobbyTest, TheRendererComesFromTheFirstFourCharactersWithCase)
{
    struct Case {
        const char* line;
        int index;
        const char* program;
        const char* option;
    };
    const Case cases[] = {
        {"", 0, "Dronetdx.exe", "-arr"},
        {"-arr", 0, "Dronetdx.exe", "-arr"},
        {"-arm", 1, "Dronetdx.exe", "-arm"},
        {"-ar1", 2, "Dronetdx.exe", "-ar1"},
        {"-ar2", 3, "Dronetdx.exe", "-ar2"},
        {"-ar3", 4, "Dronetfx.exe", "-ar3"},
        {"-ark", 5, "Dronetk6.exe", "-ark"},
        {"-arp", 6, "Dronetsw.exe", "-arp"},
        {"-arpXYZ more", 6, "Dronetsw.exe", "-arp"},
        {"-ARP", 0, "Dronetdx.exe", "-arr"},
        {" -arp", 0, "Dronetdx.exe", "-arr"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(renderer_index_of(c.line), c.index) << c.line;
        EXPECT_STREQ(network_build_program(c.index), c.program) << c.line;
        EXPECT_STREQ(network_build_option(c.index), c.option) << c.line;
    }
}

// Checks the whole argument list, order included. The renderer option comes from the launcher's
// command line and the others from the Host dialog: -knt follows the protocol row, -as the ship
// row, -am is 0 for red and 1 for blue, and the last one follows the game type.
TEST_F(LobbyTest, HostGoStartsTheNetworkBuildWithTheHostsOptions)
{
    struct Case {
        const char* name;
        const char* line;
        std::function<void(HWND)> choose;
        Arguments started;
    };
    const Case cases[] = {
        {"defaults: deathmatch, red",
         "-arp",
         [](HWND) {},
         {"Dronetsw.exe", "-arp", "-kns", "-knnDefaultSession", "-knt0", "-anPat", "-as0", "-at5", "-am0", "-qd"}},
        {"team play, blue, ship and protocol, time clamped",
         "-ar3",
         [](HWND d) {
             dialog_driver_select(d, CONTROL_GAME_TYPE, 1);
             dialog_driver_click(d, CONTROL_BLUE);
             dialog_driver_select(d, CONTROL_SHIP, 3);
             dialog_driver_select(d, CONTROL_PROTOCOL, 2);
             // The field opens with 5. The backspace removes it and 35 is typed, which is brought
             // down to 20 in the started list.
             dialog_driver_type(d, CONTROL_TIME_LIMIT, "\b35");
             // "DefaultSession" has 14 characters, so 20 backspaces empty the field with six to
             // spare.
             dialog_driver_type(d, CONTROL_SESSION_NAME, std::string(20, '\b') + "Night");
         },
         {"Dronetfx.exe", "-ar3", "-kns", "-knnNight", "-knt2", "-anPat", "-as3", "-at20", "-am1", "-qt"}},
        {"base defence keeps red",
         "",
         [](HWND d) { dialog_driver_select(d, CONTROL_GAME_TYPE, 2); },
         {"Dronetdx.exe", "-arr", "-kns", "-knnDefaultSession", "-knt0", "-anPat", "-as0", "-at5", "-am0", "-qb"}},
    };
    for (const Case& c : cases) {
        reset_headless();
        starts_.list.clear();
        // Both flags start as true, so the checks for false also show that the dialog script ran.
        bool red_enabled = true;
        bool go_before_name = true;
        run(c.line, {COMMAND_HOST_GAME}, {[&](HWND d) {
                red_enabled = enabled(d, CONTROL_RED);
                // Read before the name is typed: GO stays disabled while the player name is empty.
                go_before_name = enabled(d, CONTROL_GO);
                dialog_driver_type(d, CONTROL_PLAYER_NAME, "Pat");
                c.choose(d);
                dialog_driver_click(d, CONTROL_GO);
                // GO leaves the dialog open, so the script has to close it before the launcher can
                // take the Exit Game click.
                dialog_driver_click(d, IDCANCEL);
            }});
        EXPECT_FALSE(red_enabled) << c.name;
        EXPECT_FALSE(go_before_name) << c.name;
        ASSERT_EQ(starts_.list.size(), 1u) << c.name;
        EXPECT_EQ(starts_.list[0], c.started) << c.name;
        // The launcher remembers the names between openings. Without this the session name "Night"
        // would still be there in the next case, which expects the default.
        lobby_settings_reset();
    }
}

// Both openings happen in one launcher run, and both are cancelled: the names are remembered
// without a GO.
TEST_F(LobbyTest, AnEmptyTimeDisablesGoAndTheNamesAreKeptBetweenOpenings)
{
    bool go_without_time = true;
    std::string player_again;
    std::string session_again;
    run("", {COMMAND_HOST_GAME, COMMAND_HOST_GAME},
        {[&](HWND d) {
             dialog_driver_type(d, CONTROL_PLAYER_NAME, "Quinn");
             // Seven backspaces take "Session" off "DefaultSession" and leave "Default", a value
             // that can be told from both the default and an empty field at the second opening.
             dialog_driver_type(d, CONTROL_SESSION_NAME, "\b\b\b\b\b\b\b");
             dialog_driver_type(d, CONTROL_TIME_LIMIT, "\b");
             // The player name is already typed and the session name is not empty, so the emptied
             // time is what holds GO back.
             go_without_time = enabled(d, CONTROL_GO);
             dialog_driver_click(d, IDCANCEL);
         },
         [&](HWND d) {
             char text[64];
             GetDlgItemTextA(d, CONTROL_PLAYER_NAME, text, sizeof text);
             player_again = text;
             GetDlgItemTextA(d, CONTROL_SESSION_NAME, text, sizeof text);
             session_again = text;
             dialog_driver_click(d, IDCANCEL);
         }});
    EXPECT_FALSE(go_without_time);
    EXPECT_EQ(player_again, "Quinn");
    EXPECT_EQ(session_again, "Default");
    EXPECT_TRUE(starts_.list.empty());
}

// A joiner passes the renderer, session name, player name, ship and team. The hosting options,
// such as the time limit, protocol and game type, are left out because the host decides them.
TEST_F(LobbyTest, JoinListsTheSessionsAndGoPassesOnlyTheJoinersOptions)
{
    const std::string remote(49, 'R');
    script_->sessions = {{instance(1), APP, "Alpha", 1, 8, 0, {}}, {instance(2), APP, remote.c_str(), 1, 8, 0, {}}};
    std::vector<std::string> listed;
    bool go_without_selection = true;
    run("-ar3", {COMMAND_JOIN_GAME}, {[&](HWND d) {
            ControlState list = {};
            control_state(d, CONTROL_SESSIONS, &list);
            listed = list.items;
            dialog_driver_type(d, CONTROL_PLAYER_NAME, "Rae");
            // The name is in place but no session is selected yet, so this reads the effect of the
            // missing selection alone.
            go_without_selection = enabled(d, CONTROL_GO);
            dialog_driver_select(d, CONTROL_SESSIONS, 0);
            dialog_driver_select(d, CONTROL_SHIP, 4);
            dialog_driver_click(d, CONTROL_BLUE);
            dialog_driver_click(d, CONTROL_GO);
            // The dialog is still open after the first GO, so a second session can be started from
            // it with the other choices unchanged.
            dialog_driver_select(d, CONTROL_SESSIONS, 1);
            dialog_driver_click(d, CONTROL_GO);
            dialog_driver_click(d, IDCANCEL);
        }});
    EXPECT_EQ(listed, (std::vector<std::string>{"Alpha", remote}));
    EXPECT_FALSE(go_without_selection);
    ASSERT_EQ(starts_.list.size(), 2u);
    EXPECT_EQ(starts_.list[0], (Arguments{"Dronetfx.exe", "-ar3", "-knnAlpha", "-anRae", "-as4", "-am1"}));
    // A name announced by another host is cut to the launcher's field.
    EXPECT_EQ(starts_.list[1][2], "-knn" + std::string(31, 'R'));
    ASSERT_EQ(script_->initialized.size(), 1u);
    EXPECT_EQ(script_->initialized[0][0], 1);  // the IPX connection, first in the list
}

// Opening the dialog browses once by itself and Rescan makes the second browse. Choosing another
// protocol does not browse at once, which is why the total is two and not three.
TEST_F(LobbyTest, WithoutSessionsGoStaysDisabledAndRescanBrowsesAgain)
{
    bool go = true;
    // A value the list cannot have here, so that the 0 expected below must come from the script.
    size_t rows = 99;
    run("", {COMMAND_JOIN_GAME}, {[&](HWND d) {
            dialog_driver_type(d, CONTROL_PLAYER_NAME, "Sam");
            dialog_driver_select(d, CONTROL_PROTOCOL, 1);
            dialog_driver_click(d, CONTROL_RESCAN);
            ControlState list = {};
            control_state(d, CONTROL_SESSIONS, &list);
            rows = list.items.size();
            go = enabled(d, CONTROL_GO);
            dialog_driver_click(d, IDCANCEL);
        }});
    EXPECT_EQ(rows, 0u);
    EXPECT_FALSE(go);
    EXPECT_EQ(script_->enum_sessions_timeouts.size(), 2u);
    ASSERT_EQ(script_->initialized.size(), 2u);
    EXPECT_EQ(script_->initialized[1][0], 2);  // Rescan took the TCP/IP connection
}

// The start is still attempted and recorded, but its result makes the launcher show one box naming
// the program it could not start.
TEST_F(LobbyTest, ANetworkBuildThatCannotStartIsReported)
{
    starts_.result = PROCESS_FILE_NOT_FOUND;
    run("-arp", {COMMAND_HOST_GAME}, {[&](HWND d) {
            dialog_driver_type(d, CONTROL_PLAYER_NAME, "Tom");
            dialog_driver_click(d, CONTROL_GO);
            dialog_driver_click(d, IDCANCEL);
        }});
    EXPECT_EQ(boxes(), 1);
    EXPECT_EQ(headless_msgbox_last().text, "Unable to start the network game Dronetsw.exe");
}

// The check comes before the process start, from both dialogs: the hook records nothing, and each
// GO shows the same text with the name of the class that is held.
TEST_F(LobbyTest, ANetworkBuildAlreadyRunningOnTheDesktopIsToldAndNothingStarts)
{
    script_->sessions = {{instance(1), APP, "Alpha", 1, 8, 0, {}}};
    for (const char* const held : {"Drov Host", "Drovanthe"}) {
        SCOPED_TRACE(held);
        reset_headless();
        starts_.list.clear();
        boxes_before_ = headless_msgbox_last().count;
        const std::string folder = make_temp_dir();
        // Must come before the holder is made: the child is forked with the folder already set, so
        // that its claim and the launcher's check look in the same place.
        instance_set_folder(folder.c_str());
        // Another process of this desktop holds the class, as a running host program or game does.
        const HeldClass holder(held);
        // The holder's constructor waits for the child's answer, so from here on the class is
        // known to be claimed.
        ASSERT_TRUE(holder.held());
        std::vector<std::string> texts;
        run("-arp", {COMMAND_HOST_GAME, COMMAND_JOIN_GAME},
            {[&](HWND d) {
                 dialog_driver_type(d, CONTROL_PLAYER_NAME, "Tom");
                 dialog_driver_click(d, CONTROL_GO);
                 // Copied at once, because the box from the second dialog replaces the last text.
                 texts.push_back(headless_msgbox_last().text);
                 dialog_driver_click(d, IDCANCEL);
             },
             [&](HWND d) {
                 dialog_driver_select(d, CONTROL_SESSIONS, 0);
                 dialog_driver_click(d, CONTROL_GO);
                 texts.push_back(headless_msgbox_last().text);
                 dialog_driver_click(d, IDCANCEL);
             }});
        instance_set_folder(nullptr);
        std::filesystem::remove_all(folder);
        EXPECT_TRUE(starts_.list.empty());
        EXPECT_EQ(boxes(), 2);
        const std::string told = std::string(held) +
                                 " is already running on this desktop, and a second network game cannot run beside "
                                 "it: it would end at once. To host and join on one machine, start the second launcher "
                                 "on another display (an X server of its own, named by DISPLAY).";
        EXPECT_EQ(texts, (std::vector<std::string>{told, told}));
        EXPECT_EQ(headless_msgbox_last().caption, "Network Game Launcher");
    }
}

TEST_F(LobbyTest, TheWindowHasItsThreeButtonsAndExitEndsWithZero)
{
    std::vector<int> ids;
    RECT rect = {};
    // The scheduled call takes a plain function and a data pointer, so the capturing lambda
    // travels as the data and a lambda without captures calls it. It must live until the run is
    // over.
    auto* const probe = new std::function<void()>([&] {
        ids = control_ids(launcher_main_window());
        GetWindowRect(launcher_main_window(), &rect);
    });
    // Due at 50 ms, before the Exit Game click at 100 ms, so the main window is there to be
    // measured.
    headless_script_call(
        GetTickCount() + STEP_MS / 2, [](void* f) { (*static_cast<std::function<void()>*>(f))(); }, probe);
    EXPECT_EQ(run("", {}, {}), 0);
    delete probe;
    EXPECT_EQ(ids, (std::vector<int>{COMMAND_HOST_GAME, COMMAND_JOIN_GAME, COMMAND_EXIT_GAME}));
    EXPECT_EQ(rect.right - rect.left, LAUNCHER_WIDTH);
    EXPECT_EQ(rect.bottom - rect.top, LAUNCHER_HEIGHT);
    // Leaving the launcher must have released every DirectPlay object it created.
    EXPECT_EQ(dplay_live_objects(), 0);
}

// The browse must not block the dialog: text typed while it runs has to arrive at once and survive
// the end of the browse.
TEST_F(LobbyTest, TheJoinDialogAnswersItsInputWhileItBrowses)
{
    script_->sessions = {{instance(1), APP, "Alpha", 1, 8, 0, {}}};
    script_->enum_sessions_wait_ms = 1500;  // a browse of real time: the scripted input comes during it
    // While the dialog browses, the player types a name into it.
    struct During {
        bool browsing = false;
        bool typed = false;
        std::string name;
    } during;
    auto* const probe = new std::function<void()>([&] {
        // Runs while the Join dialog is open, so the active dialog is the one that browses.
        HWND const d = dialog_active();
        during.browsing = d && lobby::browse_running();
        during.typed = d && dialog_driver_type(d, CONTROL_PLAYER_NAME, "Kim");
        char text[64] = {};
        GetDlgItemTextA(d, CONTROL_PLAYER_NAME, text, sizeof text);
        during.name = text;
    });
    std::vector<std::string> listed;
    std::string name_after;
    // Unlike the probe, this script sees the dialog with the browse finished: the list already
    // holds the session.
    headless_dialog_script([&](HWND d) {
        ControlState list = {};
        control_state(d, CONTROL_SESSIONS, &list);
        listed = list.items;
        char text[64] = {};
        GetDlgItemTextA(d, CONTROL_PLAYER_NAME, text, sizeof text);
        name_after = text;
        dialog_driver_click(d, IDCANCEL);
    });
    // The clicks are scheduled by hand because run() knows only clicks, one per step, and the
    // probe has to share its time with the first.
    commands_ = {COMMAND_JOIN_GAME, COMMAND_EXIT_GAME};
    const DWORD now = GetTickCount();
    headless_script_call(now + STEP_MS, click_step, &commands_[0]);
    // Due with the click: it comes while the dialog, opened by the click, handles its messages.
    headless_script_call(
        now + STEP_MS, [](void* f) { (*static_cast<std::function<void()>*>(f))(); }, probe);
    // Due 100 s after the start, far beyond the 1.5 s browse, so that the exit click does not fall
    // into it.
    headless_script_call(now + STEP_MS * 1000, click_step, &commands_[1]);
    EXPECT_EQ(launcher_win_main(nullptr, "", SW_SHOWNORMAL), 0);
    delete probe;
    EXPECT_TRUE(during.browsing);
    EXPECT_TRUE(during.typed);
    EXPECT_EQ(during.name, "Kim");
    // The browse then ended as one on the dialog's own thread does, the name kept.
    EXPECT_EQ(listed, (std::vector<std::string>{"Alpha"}));
    EXPECT_EQ(name_after, "Kim");
    // A single browse, with its usual timeout: typing did not start another.
    EXPECT_EQ(script_->enum_sessions_timeouts, (std::vector<DWORD>{3000}));
    EXPECT_EQ(dplay_live_objects(), 0);
}

namespace {
// Opening and closing the Host and Join dialogs a hundred times holds no memory for good: between the
// sixth Host dialog and the last the heap in use grows by no more than the records of the closed windows
// (a few hundred bytes each, kept so that a stale handle stays safe to pass), where each opening held
// the images of the dialog and its controls (a third of a megabyte) before.
TEST_F(LobbyTest, DialogsOpenedAndClosedAHundredTimesHoldNoMemory)
{
    // The figure comes from glibc's mallinfo2, which would not reflect allocations made through a
    // sanitizer's allocator.
    if (built_with_sanitizers())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own count";
    constexpr int cycles = 100;
    // Even openings are Host dialogs, so 10 is the sixth of them and 98 the last. Comparing the
    // same kind of dialog keeps differences between Host and Join out of the figure, and the first
    // ten openings leave time for things allocated once.
    constexpr int measured_first = 10;
    constexpr int measured_last = cycles - 2;
    size_t in_use[2] = {};
    std::vector<int> commands;
    std::vector<std::function<void(HWND)>> scripts;
    for (int i = 0; i < cycles; ++i) {
        commands.push_back(i % 2 ? COMMAND_JOIN_GAME : COMMAND_HOST_GAME);
        // The number is captured by value because the script runs long after the loop has moved
        // on; the array is captured by reference and outlives the run.
        scripts.emplace_back([&in_use, i](HWND d) {
            // The comparison below doubles as the index: false stores the first measurement in
            // element 0, true the last in element 1.
            if (i == measured_first || i == measured_last)
                in_use[i == measured_last] = mallinfo2().uordblks;
            dialog_driver_click(d, IDCANCEL);
        });
    }
    EXPECT_EQ(run("", commands, scripts), 0);
    // A zero would mean that a measurement was not taken, and the difference would say nothing.
    ASSERT_GT(in_use[0], 0u);
    ASSERT_GT(in_use[1], 0u);
    // Signed, since the heap may also have shrunk between the two measurements.
    const long long grown = static_cast<long long>(in_use[1]) - static_cast<long long>(in_use[0]);
    RecordProperty("heap_grown_bytes", std::to_string(grown));
    // An allowance of 8 KiB for each of the 88 openings, 720896 bytes in all. Holding a third of a
    // megabyte per opening would pass that within three openings.
    constexpr long long per_opening = 8 * 1024;
    EXPECT_LT(grown, per_opening * (measured_last - measured_first))
        << "over " << measured_last - measured_first << " openings";
}

// A Rescan clicked while a browse runs is kept: a second browse follows the first. While a browse runs
// its Sessions list is greyed, a sign that the list is being made.
TEST_F(LobbyTest, ARescanDuringABrowseIsKeptAndTheListIsGreyedMeanwhile)
{
    script_->sessions = {{instance(1), APP, "Alpha", 1, 8, 0, {}}};
    script_->enum_sessions_wait_ms = 1500;  // a browse of real time: the scripted input comes during it
    struct During {
        bool browsing = false;
        // Starts as true so that the false expected later has to come from the probe. The browsing
        // flag, which needs an active dialog, shows that it was not false merely for want of one.
        bool list_enabled = true;
    } during;
    auto* const probe = new std::function<void()>([&] {
        HWND const d = dialog_active();
        during.browsing = d && lobby::browse_running();
        during.list_enabled = d && enabled(d, CONTROL_SESSIONS);
        // The click comes in the middle of the first browse, so it can be neither run at once nor
        // lost; the count of browses below tells which happened.
        if (d)
            dialog_driver_click(d, CONTROL_RESCAN);
    });
    // Starts as false, so the list must really be found enabled again once the browsing is over.
    bool list_enabled_after = false;
    std::vector<std::string> listed;
    headless_dialog_script([&](HWND d) {
        list_enabled_after = enabled(d, CONTROL_SESSIONS);
        ControlState list = {};
        control_state(d, CONTROL_SESSIONS, &list);
        listed = list.items;
        dialog_driver_click(d, IDCANCEL);
    });
    commands_ = {COMMAND_JOIN_GAME, COMMAND_EXIT_GAME};
    const DWORD now = GetTickCount();
    headless_script_call(now + STEP_MS, click_step, &commands_[0]);
    // Due at the same time as the Join click, so it is handled inside the dialog which that click
    // opens, while the first browse is running.
    headless_script_call(
        now + STEP_MS, [](void* f) { (*static_cast<std::function<void()>*>(f))(); }, probe);
    headless_script_call(now + STEP_MS * 1000, click_step, &commands_[1]);
    EXPECT_EQ(launcher_win_main(nullptr, "", SW_SHOWNORMAL), 0);
    delete probe;
    EXPECT_TRUE(during.browsing);
    EXPECT_FALSE(during.list_enabled);
    EXPECT_EQ(script_->enum_sessions_timeouts.size(), 2u) << "the Rescan browsed once the first browse ended";
    EXPECT_TRUE(list_enabled_after);
    // Two browses found the same session, and it is listed once.
    EXPECT_EQ(listed, (std::vector<std::string>{"Alpha"}));
    EXPECT_EQ(dplay_live_objects(), 0);
}
}  // namespace
