// Start-up front end sessions on the headless backend: clicks by command id, the buttons' states, what is started with which arguments, and when it quits.
#include "launch/startup/startup.h"

#include <sys/wait.h>
#include <unistd.h>

#include "launch/startup/frontend.h"
#include "launch/startup/startup_resources.h"
#include "launch_fixture.h"
#include "platform/core/clock.h"
#include "platform/dialog/controls.h"
#include "platform/dialog/dialogdriver.h"
#include "platform/win32/instance.h"
#include "held_class.h"

namespace {
using Step = std::function<void(HWND main_window)>;
using StartupArguments = std::vector<std::string>;
// The exit code of a session that was still open when its steps had run out. A session the front
// end ends itself gives 0, so the two tell whether it quit.
constexpr int STILL_RUNNING = HEADLESS_STARVED_QUIT_CODE;
// Step i runs (i + 1) * 100 ms after the start: the first at 100 ms, the second at 200 ms.
constexpr int STARTUP_STEP_MS = 100;
// Opens the boxes about the installation; the tests expect an empty line and a detail after it.
const char* const INSTALL_TEXT =
    "Failed to locate a required file in your installation. You may need to re-install Drovanthe.";
// This box is expected to consist of the text alone, with no detail after it.
const char* const CD_TEXT =
    "Failed to locate a required file on the CD-ROM. Please make sure the CD is in the correct drive.";

// The command is captured by value, because the step runs long after this function has returned.
Step click(int command)
{
    return [command](HWND window) { dialog_driver_click(window, command); };
}

// Runs whole sessions of the front end in the test's own thread. SetUp() prepares a working
// installation, with a registry value for the folder and a choice file for the software renderer,
// and tests take parts of it away. run() schedules the steps and enters the front end, which
// returns when it quits or has nothing left to wait for. Afterwards the exit code,
// process_started() and the message boxes tell what happened.
class StartupTest : public LaunchTest {
protected:
    void SetUp() override
    {
        LaunchTest::SetUp();
        // Scheduled calls hold the addresses of elements of steps_. With room for 32, assigning
        // another list in run() needs no new storage.
        steps_.reserve(32);
        set_app_path(folder_);
        write("drovexe.dat", "PENTIUM_RENDERER\r\ndrovsw.exe -arp\r\n");
        // Boxes of earlier tests are in the count too, so boxes() gives the difference from here.
        // Tests that compare several sessions move this mark themselves.
        boxes_before_ = headless_msgbox_last().count;
    }

    // The scheduler takes a plain function and a pointer, so the step arrives as the address of an
    // element of steps_.
    static void run_step(void* data)
    {
        const Step& step = *static_cast<Step*>(data);
        // Without a main window the step is skipped. That happens when the front end ended before
        // opening one, as with a game already running.
        if (startup_main_window())
            step(startup_main_window());
    }

    // Runs the front end with the steps, one per scripted time; its exit code.
    int run(const std::vector<Step>& steps)
    {
        // The list is copied before any address is taken, since the calls point into the member
        // and not into the caller's temporary list.
        steps_ = steps;
        // One reading of the clock serves all steps, so their distances stay exact however long
        // the scheduling takes.
        const DWORD now = GetTickCount();
        for (size_t i = 0; i < steps_.size(); ++i)
            headless_script_call(now + static_cast<DWORD>((i + 1) * STARTUP_STEP_MS), run_step, &steps_[i]);
        return startup_win_main(nullptr, "", SW_SHOWNORMAL);
    }

    int boxes() const { return headless_msgbox_last().count - boxes_before_; }

    // The enabled state of the eight buttons, in the window's order, as 1 and 0.
    static std::string enabled_buttons(HWND window)
    {
        std::string states;
        // The list fixes the place of each digit. "00011011" means that only Install, Install
        // DirectX, Troubleshooting and Exit can be used; "11101111" means that all but Install
        // can.
        for (const int id : {COMMAND_CHANGE_DRIVER, COMMAND_PLAY, COMMAND_NETWORK, COMMAND_INSTALL,
                             COMMAND_INSTALL_DIRECTX, COMMAND_UNINSTALL, COMMAND_TROUBLESHOOTING, COMMAND_EXIT}) {
            ControlState state = {};
            control_state(window, id, &state);
            states += state.enabled ? '1' : '0';
        }
        return states;
    }

    std::vector<Step> steps_;
    int boxes_before_ = 0;
};
}  // namespace

TEST_F(StartupTest, TheWindowShowsEightButtonsEnabledByTheInstallation)
{
    struct Case {
        const char* name;
        bool set;
        std::string value;
        const char* enabled;
    };
    // What counts is that the registry value exists, not what it holds: a blank or an empty value
    // enables the same buttons as a real folder.
    const Case cases[] = {
        {"installed", true, "", "11101111"},
        {"a single blank still counts as installed", true, " ", "11101111"},
        {"an empty value counts as installed", true, "", "11101111"},
        {"not installed", false, "", "00011011"},
    };
    for (const Case& c : cases) {
        reset_headless();
        // Removes the value set by SetUp() or by the case before, so that the last case really
        // finds none.
        std::filesystem::remove(root_ + "/registry.ini");
        // The first case stands for the real folder, which is not a constant; its empty value is
        // replaced by folder_. The third case has the same value under another name and stores it
        // empty.
        if (c.set)
            set_app_path(c.value.empty() && std::string(c.name) == "installed" ? folder_ : c.value);
        // These are filled inside the step, while the window exists; after run() there is no
        // window to ask.
        std::string enabled;
        RECT rect = {};
        std::vector<int> ids;
        EXPECT_EQ(run({[&](HWND window) {
                      enabled = enabled_buttons(window);
                      GetWindowRect(window, &rect);
                      ids = control_ids(window);
                  }}),
                  STILL_RUNNING)
            << c.name;
        EXPECT_EQ(enabled, c.enabled) << c.name;
        EXPECT_EQ(rect.right - rect.left, STARTUP_WIDTH);
        // The window is centred on a screen 1024 wide, and the division rounds down.
        EXPECT_EQ(rect.left, (1024 - STARTUP_WIDTH - 1) / 2);
        // The ids come in the window's own order, which is not that of their numbers.
        EXPECT_EQ(ids, (std::vector<int>{8009, 8002, 8008, 8001, 8004, 8006, 8010, 8005}));
    }
}

TEST_F(StartupTest, PlayAndPlayNetworkGameStartTheirProgramsAsArgumentLists)
{
    struct Case {
        const char* name;
        std::string choice;
        bool no_fog;
        int command;
        StartupArguments started;
    };
    const std::string f = folder_;
    // Play takes the second line of the choice file, puts the folder in front of the program and
    // splits the rest at blanks, so "bin\drovsw.exe -arp -x" becomes three arguments. Play Network
    // Game looks only at the key: GLIDE gives -ar3, a key beginning with PENTIUM_RENDERER gives
    // -arp, K6_RENDERER gives -ark. The key in lower case gives no option, although the renderer
    // dialog accepts such a spelling.
    const Case cases[] = {
        {"Play", "PENTIUM_RENDERER\r\ndrovsw.exe -arp\r\n", false, COMMAND_PLAY, {f + "\\drovsw.exe", "-arp"}},
        {"Play without fog",
         "PENTIUM_RENDERER\r\ndrovsw.exe -arp\r\n",
         true,
         COMMAND_PLAY,
         {f + "\\drovsw.exe", "-arp", "-anf"}},
        {"a game command with words",
         "X\nbin\\drovsw.exe -arp -x\n",
         false,
         COMMAND_PLAY,
         {f + "\\bin\\drovsw.exe", "-arp", "-x"}},
        {"network: the key picks the option",
         "GLIDE\r\ndrov3dfx.exe -ar3\r\n",
         false,
         COMMAND_NETWORK,
         {f + "\\lobbyrun.exe", "-ar3"}},
        {"network: a key that goes on after PENTIUM_RENDERER",
         "PENTIUM_RENDERER_2\r\nx\r\n",
         false,
         COMMAND_NETWORK,
         {f + "\\lobbyrun.exe", "-arp"}},
        {"network: the keys compare with case",
         "pentium_renderer\r\nx\r\n",
         false,
         COMMAND_NETWORK,
         {f + "\\lobbyrun.exe"}},
        {"network: never without fog", "K6_RENDERER\r\nx\r\n", true, COMMAND_NETWORK, {f + "\\lobbyrun.exe", "-ark"}},
    };
    for (const Case& c : cases) {
        reset_headless();
        write("drovexe.dat", c.choice);
        std::vector<Step> steps;
        // Set by a step of its own, so the flag changes in the running session, 100 ms before the
        // click.
        if (c.no_fog)
            steps.push_back([](HWND) { startup_set_no_fog(1); });
        steps.push_back(click(c.command));
        // Exit code 0 shows that the front end quits once the program has started.
        EXPECT_EQ(run(steps), 0) << c.name;
        ASSERT_EQ(process_started().size(), 1u) << c.name;
        EXPECT_EQ(process_started()[0], c.started) << c.name;
        // After a successful start the current folder stays the installation folder; the next line
        // takes it back so that each case begins from the same place.
        EXPECT_EQ(vfs_current_folder(), folder_) << c.name;
        vfs_set_current_folder(previous_folder_.c_str());
    }
}

TEST_F(StartupTest, AGameThatCannotStartIsReportedAndTheFolderRestored)
{
    starts_result_ = PROCESS_FILE_NOT_FOUND;
    std::string folder_after;
    // The second step still finds a window, since a failed start does not end the session, and
    // notes the folder while the front end is running.
    EXPECT_EQ(run({click(COMMAND_PLAY), [&](HWND) { folder_after = vfs_current_folder(); }}), STILL_RUNNING);
    EXPECT_EQ(folder_after, previous_folder_);
    EXPECT_EQ(boxes(), 1);
    // The box names the program and why it did not start.
    EXPECT_EQ(headless_msgbox_last().text, std::string(INSTALL_TEXT) + "\n\n" + folder_ + "\\drovsw.exe (" +
                                               host_folder_ +
                                               "/drovsw.exe) could not be started: there is no such program.");
}

TEST_F(StartupTest, PlayWithoutAUsableFolderOrAReadableChoiceSaysWhichAndWhy)
{
    struct Case {
        const char* name;
        std::string path;
        std::string choice;  // written into the installation folder ("<folder>": made a folder)
        std::string detail;  // under the installation text, for Play and again for Play Network Game
    };
    // The way the boxes name a file: the Windows spelling, then the host path in brackets.
    const std::string choice = folder_ + "\\drovexe.dat (" + host_folder_ + "/drovexe.dat)";
    const std::string registry = root_ + "/registry.ini";
    // The first three cases spoil the folder, the others the choice file. The single blank passes
    // for an installation when the buttons are enabled, and only Play finds that it names no
    // folder.
    const Case cases[] = {
        {"a single blank", " ", "PENTIUM_RENDERER\r\ndrovsw.exe -arp\r\n",
         "The installation folder the registry names (the value Path of App Paths\\drov.exe in " + registry +
             ") is empty."},
        {"a folder that does not exist", folder_ + "\\gone", "PENTIUM_RENDERER\r\ndrovsw.exe -arp\r\n",
         "The installation folder " + folder_ + "\\gone (" + host_folder_ +
             "/gone), named by the registry, does not exist."},
        {"a file in place of the folder", folder_ + "\\drovexe.dat", "PENTIUM_RENDERER\r\ndrovsw.exe -arp\r\n",
         "The installation folder " + choice + ", named by the registry, is not a folder."},
        {"a choice file of one line", folder_, "PENTIUM_RENDERER\r\n",
         choice + " holds one line, where it needs two: the renderer's key, then the game's command."},
        {"an empty choice file", folder_, "",
         choice + " is empty, where it needs two: the renderer's key, then the game's command."},
        {"a folder in place of the choice file", folder_, "<folder>", choice + ": a folder, not a file."},
    };
    for (const Case& c : cases) {
        reset_headless();
        // The entry may be a file or, after a "<folder>" case, a folder, hence remove_all and not
        // a plain remove.
        std::filesystem::remove_all(host_folder_ + "/drovexe.dat");
        set_app_path(c.path);
        if (c.choice == "<folder>")
            std::filesystem::create_directory(host_folder_ + "/drovexe.dat");
        else
            write("drovexe.dat", c.choice);
        std::vector<std::string> texts;
        // Keeps the text after each click, because only the last box can be asked for and the
        // second click replaces the first box.
        const Step record = [&](HWND) { texts.push_back(headless_msgbox_last().text); };
        // Both buttons are tried in one session, and the same fault must give the same box for
        // each.
        EXPECT_EQ(run({click(COMMAND_PLAY), record, click(COMMAND_NETWORK), record}), STILL_RUNNING) << c.name;
        // The faults are found before anything is started.
        EXPECT_TRUE(process_started().empty()) << c.name;
        EXPECT_EQ(boxes(), 2) << c.name;
        const std::string expected = std::string(INSTALL_TEXT) + "\n\n" + c.detail;
        EXPECT_EQ(texts, (std::vector<std::string>{expected, expected})) << c.name;
        // Moves the mark, so that the next case counts its own two boxes only.
        boxes_before_ = headless_msgbox_last().count;
    }
    std::filesystem::remove_all(host_folder_ + "/drovexe.dat");
}

TEST_F(StartupTest, ARegistryFileThatCannotBeReadIsNamedAtTheStart)
{
    const std::string registry = root_ + "/registry.ini";
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string fault;  // empty: no box
    };
    const auto write_registry = [registry](const std::string& text) {
        // The case before may have left a folder under this name, which could not be opened for
        // writing.
        std::filesystem::remove_all(registry);
        std::ofstream(registry, std::ios::binary) << text;
    };
    const Case cases[] = {
        {"a folder",
         [&] {
             std::filesystem::remove_all(registry);
             std::filesystem::create_directory(registry);
         },
         "it is a folder, not a file"},
        {"random bytes", [&] { write_registry(std::string("\x9c\x01\xfe\nq\xff\x7f\x03\n", 9)); },
         "line 1 is neither a [key], a name=value line nor a ; comment"},
        {"a line of 100,000 characters", [&] { write_registry(std::string(100000, 'x') + "\n"); },
         "line 1 is longer than 4096 characters"},
        {"a value before any key", [&] { write_registry("; drov registry\nPath=C:\\x\n"); },
         "line 2 is a name=value line before any [key]"},
        {"an installation folder too long to be read",
         [&] {
             write_registry("[HKEY_LOCAL_MACHINE\\" + std::string(APP_KEY) + "]\nPath=C:\\" + std::string(200, 'd') +
                            "\n");
         },
         "its installation folder (the value Path of App Paths\\drov.exe) is 203 characters long, longer than the "
         "127 the front end reads"},
        {"no file: not installed, nothing to say", [&] { std::filesystem::remove_all(registry); }, ""},
    };
    for (const Case& c : cases) {
        reset_headless();
        // Runs after reset_headless() and replaces whatever the case before made of the registry
        // file.
        c.make();
        std::string enabled;
        EXPECT_EQ(run({[&](HWND window) { enabled = enabled_buttons(window); }}), STILL_RUNNING) << c.name;
        // Each case ends as not installed, whether or not a box was shown.
        EXPECT_EQ(enabled, "00011011") << c.name;
        if (c.fault.empty()) {
            EXPECT_EQ(boxes(), 0) << c.name;
        } else {
            // The box belongs to the start of the session; the only step reads the buttons and
            // clicks nothing.
            EXPECT_EQ(boxes(), 1) << c.name;
            EXPECT_EQ(headless_msgbox_last().text, "The registry file " + registry + " cannot be read whole: " +
                                                       c.fault + ". Drovanthe counts as not installed.")
                << c.name;
            EXPECT_EQ(headless_msgbox_last().flags, MB_ICONHAND) << c.name;
        }
        boxes_before_ = headless_msgbox_last().count;
    }
    std::filesystem::remove_all(registry);
}

TEST_F(StartupTest, PlayWithoutAChoiceFileChoosesTheRendererFirst)
{
    std::filesystem::remove(host_folder_ + "/drovexe.dat");
    profile_ = "CPU_ID \"x\" PROC_SPEED 1\r\nNUM_DRIVERS 1\r\nPENTIUM_RENDERER PRESENT 0\r\n";
    // One click leads to two starts: first the profiler, whose profile makes PENTIUM_RENDERER the
    // choice, then the game with that renderer's command.
    EXPECT_EQ(run({click(COMMAND_PLAY)}), 0);
    ASSERT_EQ(process_started().size(), 2u);
    EXPECT_EQ(process_started()[0][0], folder_ + "\\mprofile.exe");
    EXPECT_EQ(process_started()[1], (StartupArguments{folder_ + "\\drovsw.exe", "-arp"}));
}

TEST_F(StartupTest, TheFogChoiceIsLoadedOnlyByItsDialogAndStoredByOk)
{
    // Stored in lower case, so the capitals found afterwards prove that OK wrote the file again.
    write("frontend.dat", "nofog\r\n");
    int checked_on_opening = -1;
    headless_dialog_script([&](HWND dialog) {
        checked_on_opening = static_cast<int>(IsDlgButtonChecked(dialog, FOG_CHECK_BOX));
        // Two clicks leave the box as it was on opening, so the flag stays on and the stored word
        // keeps its meaning.
        dialog_driver_click(dialog, FOG_CHECK_BOX);  // off
        dialog_driver_click(dialog, FOG_CHECK_BOX);  // on again
        dialog_driver_click(dialog, IDOK);
    });
    int flag_before = -1;
    // The first step reads the flag before the dialog has been opened. It is 0 although the file
    // says nofog, so the file alone has no effect on the start of the game.
    EXPECT_EQ(run({[&](HWND) { flag_before = startup_no_fog(); }, click(COMMAND_TROUBLESHOOTING), click(COMMAND_PLAY)}),
              0);
    EXPECT_EQ(flag_before, 0);
    EXPECT_EQ(checked_on_opening, 1);
    EXPECT_EQ(read("frontend.dat"), "NOFOG\r\n");
    // Play in the same session now adds -anf after the renderer's own option.
    EXPECT_EQ(process_started().back(), (StartupArguments{folder_ + "\\drovsw.exe", "-arp", "-anf"}));

    // Clears the flag and the list of started programs but keeps frontend.dat, which holds NOFOG.
    // The dialog therefore opens checked again, and a single click turns it off.
    reset_headless();
    headless_dialog_script([](HWND dialog) {
        dialog_driver_click(dialog, FOG_CHECK_BOX);
        dialog_driver_key(dialog, VK_RETURN);
    });
    EXPECT_EQ(run({click(COMMAND_TROUBLESHOOTING), click(COMMAND_PLAY)}), 0);
    EXPECT_EQ(read("frontend.dat"), "FOG\r\n");
    EXPECT_EQ(process_started().back(), (StartupArguments{folder_ + "\\drovsw.exe", "-arp"}));
}

TEST_F(StartupTest, ChangeVideoDriverRunsTheSelectDriverDialog)
{
    profile_ = "NUM_DRIVERS 2\r\nRAMP PRESENT 0\r\nPENTIUM_RENDERER PRESENT 0\r\n";
    headless_dialog_script([](HWND dialog) {
        // By priority PENTIUM_RENDERER stands at index 0 and RAMP at index 1, although the profile
        // names RAMP first.
        dialog_driver_select(dialog, DRIVER_COMBO, 1);
        dialog_driver_click(dialog, IDOK);
    });
    // Choosing a driver does not end the session.
    EXPECT_EQ(run({click(COMMAND_CHANGE_DRIVER)}), STILL_RUNNING);
    EXPECT_EQ(read("drovexe.dat"), "RAMP\r\ndrov.exe -arr\r\n");
}

TEST_F(StartupTest, InstallersComeFromTheCurrentCdDriveOrTheCdSearch)
{
    const std::string cd = root_ + "/cd";
    std::filesystem::create_directories(cd + "/DROV");
    // The file that marks a folder as the game's CD.
    std::ofstream(cd + "/DROV/drov.exe") << "x";

    // Started from the CD: no search.
    std::filesystem::remove(root_ + "/registry.ini");
    // The drive letter E is mapped to the host folder and then made the current drive, as if the
    // front end had been started from the CD.
    drives_add_cdrom('E', cd.c_str());
    ASSERT_TRUE(vfs_set_current_folder("E:\\"));
    EXPECT_EQ(run({click(COMMAND_INSTALL), click(COMMAND_INSTALL_DIRECTX)}), STILL_RUNNING);
    // From the CD, setup is started by its bare name in the current folder, while the DirectX
    // installer gets its full path on the drive.
    EXPECT_EQ(process_started(), (std::vector<StartupArguments>{{"setup.exe"}, {"E:\\redist\\directx\\dxsetup.exe"}}));
    EXPECT_EQ(boxes(), 0);
    vfs_set_current_folder(previous_folder_.c_str());

    // Elsewhere, the CD is searched for; when the installer has installed the game, the front end quits.
    reset_headless();
    // Drive F comes first but holds no DROV\drov.exe, so the search has to go on to G.
    drives_add_cdrom('F', (root_ + "/empty").c_str());
    drives_add_cdrom('G', cd.c_str());
    std::filesystem::create_directories(root_ + "/empty");
    // The hook only records the start and sets no registry value, so the game still counts as not
    // installed and the front end stays.
    EXPECT_EQ(run({click(COMMAND_INSTALL)}), STILL_RUNNING);
    EXPECT_EQ(process_started(), (std::vector<StartupArguments>{{"G:\\setup.exe"}}));
    reset_headless();
    // reset_headless() has forgotten the drives, so the CD is put in again for each session.
    drives_add_cdrom('G', cd.c_str());
    // Plays the installer: the registry value appears while the program is being started, so the
    // front end finds the game installed afterwards.
    on_start_ = [this](const StartupArguments&) { set_app_path(folder_); };
    EXPECT_EQ(run({click(COMMAND_INSTALL)}), 0);
    on_start_ = nullptr;
    // Back to not installed, since Install is disabled otherwise.
    std::filesystem::remove(root_ + "/registry.ini");

    // A current folder too long to be read is no CD: the CD is searched for.
    reset_headless();
    drives_add_cdrom('G', cd.c_str());
    // Two nested names of 200 and 100 characters make the path longer than 300, while each name
    // stays within what file systems commonly allow.
    const std::string deep = root_ + "/" + std::string(200, 'a') + "/" + std::string(100, 'b');
    std::filesystem::create_directories(deep);
    // Sets the current folder of the process itself, without going through the drive mapping.
    std::filesystem::current_path(deep);
    EXPECT_EQ(run({click(COMMAND_INSTALL), click(COMMAND_INSTALL_DIRECTX)}), STILL_RUNNING);
    vfs_set_current_folder(previous_folder_.c_str());
    EXPECT_EQ(process_started(),
              (std::vector<StartupArguments>{{"G:\\setup.exe"}, {"G:\\redist\\directx\\dxsetup.exe"}}));

    // A failed start gives the CD box.
    reset_headless();
    drives_add_cdrom('G', cd.c_str());
    starts_result_ = PROCESS_FILE_NOT_FOUND;
    EXPECT_EQ(run({click(COMMAND_INSTALL_DIRECTX)}), STILL_RUNNING);
    // A start that failed is in the list as well, so an empty list elsewhere means that no start
    // was even tried.
    EXPECT_EQ(process_started(), (std::vector<StartupArguments>{{"G:\\redist\\directx\\dxsetup.exe"}}));
    EXPECT_EQ(headless_msgbox_last().text, CD_TEXT);
}

namespace {
// The plan of one CD prompt test. cancel_at and insert_at are numbers of a drive query, counted
// from 1, so 0 means that the event does not happen.
struct CdScript {
    int queries = 0;
    int cancel_at = 0;
    int insert_at = 0;
    std::string cd;
};

// Called when the drives are queried. The count rises first, so a value of 2 acts during the
// second query.
void cd_query(void* data)
{
    auto* const script = static_cast<CdScript*>(data);
    ++script->queries;
    // The answer changes during the query, before the box that follows it. With cancel_at 3 the
    // first two boxes are answered with Retry and the third with Cancel, which makes three queries
    // and three boxes.
    if (script->queries == script->cancel_at)
        headless_msgbox_set_answer(IDCANCEL);
    // A drive added here is found by the same query. With insert_at 2 only the first query fails,
    // so one box is shown.
    if (script->queries == script->insert_at)
        drives_add_cdrom('H', script->cd.c_str());
}
}  // namespace

TEST_F(StartupTest, TheCdPromptComesBackUntilTheCdIsThereOrThePlayerCancels)
{
    CdScript script;
    script.cd = root_ + "/cd";
    // Spelled in the other case than in the installer test, so the search has to find the file
    // without regard to case.
    std::filesystem::create_directories(script.cd + "/drov");
    std::ofstream(script.cd + "/drov/DROV.EXE") << "x";

    std::filesystem::remove(root_ + "/registry.ini");
    script.cancel_at = 3;
    // With Retry as the standing answer the prompt would come back without end; cancel_at is what
    // stops the loop.
    headless_msgbox_set_answer(IDRETRY);
    headless_drives_set_query_hook(cd_query, &script);
    EXPECT_EQ(run({click(COMMAND_INSTALL)}), STILL_RUNNING);
    EXPECT_EQ(script.queries, 3);
    EXPECT_EQ(boxes(), 3);
    EXPECT_EQ(headless_msgbox_last().flags, MB_RETRYCANCEL);
    EXPECT_EQ(headless_msgbox_last().text,
              "Please insert the Drovanthe CD into your CD-Rom drive and ensure that no "
              "other application is using the CD Player");
    EXPECT_TRUE(process_started().empty());

    reset_headless();
    // Starts the count again, with no cancel and the CD arriving at the second query. The hook and
    // the answer have to be set anew because reset_headless() cleared them.
    script = {0, 0, 2, script.cd};
    headless_msgbox_set_answer(IDRETRY);
    headless_drives_set_query_hook(cd_query, &script);
    boxes_before_ = headless_msgbox_last().count;
    EXPECT_EQ(run({click(COMMAND_INSTALL)}), STILL_RUNNING);  // not installed yet: the front end stays
    EXPECT_EQ(boxes(), 1);
    EXPECT_EQ(process_started(), (std::vector<StartupArguments>{{"H:\\setup.exe"}}));
}

TEST_F(StartupTest, TheUninstallerStartsFromItsCommandLineAndTheFrontEndQuitsOnlyWhenTheGameIsGone)
{
    write("uninst.exe", "#!/bin/sh\n");
    // The file can be executed, but the process hook answers the start, so the script itself does
    // not run.
    std::filesystem::permissions(host_folder_ + "/uninst.exe", std::filesystem::perms::owner_all);
    ASSERT_EQ(registry_set_value(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, "UninstallString",
                                 (folder_ + "\\uninst.exe -f \"My Games\"").c_str()),
              ERROR_SUCCESS);
    // The uninstaller has started, yet the game is still in the registry, so the front end stays
    // open.
    EXPECT_EQ(run({click(COMMAND_UNINSTALL)}), STILL_RUNNING);
    ASSERT_EQ(process_started().size(), 1u);
    // The folder has a blank and is not quoted in the command line, yet the program comes out as
    // one argument. The quoted "My Games" loses its quotes and stays whole.
    EXPECT_EQ(process_started()[0], (StartupArguments{folder_ + "\\uninst.exe", "-f", "My Games"}));

    reset_headless();
    // Plays an uninstaller that has removed the game by the time the start is answered; the
    // session then ends with 0.
    on_start_ = [](const StartupArguments&) { registry_delete_value(HKEY_LOCAL_MACHINE, APP_KEY, "Path"); };
    EXPECT_EQ(run({click(COMMAND_UNINSTALL)}), 0);

    reset_headless();
    on_start_ = nullptr;
    // Brings back the value deleted above, because Uninstall is enabled only for an installed
    // game.
    set_app_path(folder_);
    starts_result_ = PROCESS_FILE_NOT_FOUND;
    EXPECT_EQ(run({click(COMMAND_UNINSTALL)}), STILL_RUNNING);
    // Here the box quotes the command line as it stands in the registry, with options and quotes.
    EXPECT_EQ(headless_msgbox_last().text, std::string(INSTALL_TEXT) + "\n\nThe uninstaller " + folder_ +
                                               "\\uninst.exe -f \"My Games\" could not be started: there is no such "
                                               "program.");

    reset_headless();
    // A blank command line names no program, and the empty list shows that none was tried.
    registry_set_value(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, "UninstallString", " ");
    EXPECT_EQ(run({click(COMMAND_UNINSTALL)}), STILL_RUNNING);
    EXPECT_TRUE(process_started().empty());
}

TEST_F(StartupTest, ExitClosingAndUnknownCommandsEndOrRepaint)
{
    EXPECT_EQ(run({click(COMMAND_EXIT)}), 0);
    reset_headless();
    // Closing the window ends the session in the same way as the Exit button.
    EXPECT_EQ(run({[](HWND window) { SendMessageA(window, WM_CLOSE, 0, 0); }}), 0);
    reset_headless();
    std::string enabled;
    // The first step removes the installation behind the window's back and then sends 8003, which
    // is none of the window's button ids. The second step shows that the buttons were worked out
    // again from the registry.
    EXPECT_EQ(run({[](HWND window) {
                       registry_delete_value(HKEY_LOCAL_MACHINE, APP_KEY, "Path");
                       SendMessageA(window, WM_COMMAND, 8003, 0);
                   },
                   [&](HWND window) { enabled = enabled_buttons(window); }}),
              STILL_RUNNING);
    EXPECT_EQ(enabled, "00011011");
    EXPECT_TRUE(process_started().empty());
}

TEST_F(StartupTest, ARunningGameOrFrontEndEndsTheProgramAtOnce)
{
    // Either name is enough: the first is held for a running game, the second for another front
    // end.
    for (const char* const held : {"Drovanthe", "Drovanthe Startup"}) {
        reset_headless();
        // Keeps the instance marks in the test's own folder, so that a game really running on the
        // machine does not matter.
        instance_set_folder(root_.c_str());
        const HeldClass holder(held);
        ASSERT_TRUE(holder.held());
        // The result is 0 and not STILL_RUNNING, because the front end leaves before it opens a
        // window; run_step() finds none and drops the click.
        EXPECT_EQ(run({click(COMMAND_PLAY)}), 0) << held;
        EXPECT_EQ(startup_main_window(), nullptr);
        EXPECT_TRUE(process_started().empty());
        instance_set_folder(nullptr);
    }
}

TEST_F(StartupTest, PlayStartsTheRealProgramWithItsArgumentsInTheInstallationFolder)
{
    // Without the hook Play starts a real process. The program used here records its arguments and
    // its current folder.
    headless_process_set_hook(nullptr, nullptr);
    // Copied without an extension, since a start of drovsw.exe finds the host program drovsw.
    std::filesystem::copy_file(DROV_RECORD_ARGS_PROGRAM, host_folder_ + "/drovsw");
    const std::string log = root_ + "/args.txt";
    ::setenv("DROV_RECORD_ARGS", log.c_str(), 1);
    EXPECT_EQ(run({[](HWND) { startup_set_no_fog(1); }, click(COMMAND_PLAY)}), 0);
    // The front end does not wait; the program's record is looked for until it is complete.
    std::string text;
    // Waits at most 2000 times 5 ms, about 10 seconds. The record closes with "end", so a file
    // that is only half written is read again.
    for (int i = 0; i < 2000 && text.find("end\n") == std::string::npos; ++i) {
        ::usleep(5000);
        // Opened anew in each round, because the program may not have created the file yet.
        std::ifstream file(log);
        std::stringstream read_back;
        read_back << file.rdbuf();
        text = read_back.str();
    }
    ::unsetenv("DROV_RECORD_ARGS");
    // Each option stands on a line of its own, so they arrived as separate arguments, and the
    // program ran with the installation folder as its current folder.
    EXPECT_EQ(text, "run\narg -arp\narg -anf\ncwd " + host_folder_ + "\nend\n");
}
