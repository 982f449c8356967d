// The renderer choice: crafted profiles, the listed order and preselection, the dialog, the choice file and the profiler stand-in.
#include "launch/startup/renderer.h"

#include "launch/startup/startup_resources.h"
#include "launch_fixture.h"
#include "platform/dialog/controls.h"
#include "platform/dialog/dialogdriver.h"

namespace {
// Checks the path from a driver profile to the stored renderer choice. Profiles are either read
// directly, with states_after() turning the driver table into digits, or written by the process
// hook while choose_render_driver() runs. Dialog scripts have to be queued before that call,
// because the dialog opens and closes inside it. The outcome is read from drovexe.dat, whose two
// lines are the renderer's key and the game's command, and from the last message box.
class RendererTest : public LaunchTest {
protected:
    void SetUp() override
    {
        LaunchTest::SetUp();
        fileio_setup();
        startup_add_resources();
    }
    void TearDown() override
    {
        fileio_tidyup();
        LaunchTest::TearDown();
    }

    // The states of the seven rows after reading a profile, as digits in table order.
    std::string states_after(const std::string& profile)
    {
        // Goes through a real file because read_driver_profile() takes a file-layer handle. The
        // table is shared by successive calls, so a case also shows that states from the case
        // before do not linger.
        write("mdrivers.dat", profile);
        fileio_path* const path = fileio_define_path(folder_.c_str(), nullptr);
        fileio_file* const file = sfopen(path, "mdrivers.dat", "rb");
        EXPECT_NE(file, nullptr);
        read_driver_profile(file);
        sfclose(file);
        fileio_free_path(path);
        std::string states;
        for (int i = 0; i < RENDER_DRIVER_COUNT; ++i)
            states += static_cast<char>('0' + render_driver_table()[i].state);
        return states;
    }

    // RAMP and PENTIUM_RENDERER are present and GLIDE only may be, which gives the states 2000120:
    // 2 for PRESENT, 1 for MAYBEPRESENT, 0 for absent. The order differs from both the table's and
    // the dialog's.
    static constexpr const char* THREE_ROWS =
        "CPU_ID \"Test\" PROC_SPEED 500\r\nNUM_DRIVERS 3\r\n"
        "RAMP PRESENT 0\r\nPENTIUM_RENDERER PRESENT 0\r\nGLIDE MAYBEPRESENT 0\r\n";
};
}  // namespace

TEST_F(RendererTest, ProfilesSetTheRowStates)
{
    // Rows: RAMP, MMX, PRIMARY_HAL, SECONDARY_HAL, GLIDE, PENTIUM_RENDERER, K6_RENDERER.
    struct Case {
        const char* name;
        std::string profile;
        const char* states;
    };
    // Names match by prefix and without regard to case: glide2 sets the GLIDE row, k6_renderer_x
    // the K6_RENDERER row, and FLAXEN9 matches none, so the states are 0000201. The list ends
    // early at a line without three fields, which is why the K6 line behind "MMX PRESENT" has no
    // effect. Of two lines for one row the later counts, even when its word is unknown: RAMP goes
    // from 2 back to 0.
    const Case cases[] = {
        {"the three-row example", THREE_ROWS, "2000120"},
        {"count on the first line", "NUM_DRIVERS 1\nMMX PRESENT 3\n", "0200000"},
        {"a blank line before the count leaves no count", "CPU_ID x\n\nNUM_DRIVERS 1\nMMX PRESENT 0\n", "0000000"},
        {"no count at all", "RAMP PRESENT 0\n", "0000000"},
        {"fewer lines than announced", "NUM_DRIVERS 5\nRAMP PRESENT 0\nMMX MAYBEPRESENT 0\n", "2100000"},
        {"a line without three fields ends the list", "NUM_DRIVERS 3\nRAMP PRESENT 0\nMMX PRESENT\nK6 PRESENT 0\n",
         "2000000"},
        {"prefixes and case", "NUM_DRIVERS 3\nglide2 present 1\nk6_renderer_x MaybePresent 1\nFLAXEN9 PRESENT 1\n",
         "0000201"},
        {"a later line overwrites, unknown words are absent",
         "NUM_DRIVERS 3\nRAMP PRESENT 0\nRAMP GONE 0\nMMX PRESENT 0\n", "0200000"},
        {"a negative count reads nothing", "NUM_DRIVERS -2\nRAMP PRESENT 0\n", "0000000"},
        {"a long token still matches its prefix",
         "NUM_DRIVERS 1\nPENTIUM_RENDERER" + std::string(400, 'x') + " PRESENT 0\n", "0000020"},
        {"a line longer than the reader's buffer is cut and gives no three fields",
         "NUM_DRIVERS 1\nPENTIUM_RENDERER" + std::string(600, 'x') + " PRESENT 0\n", "0000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(states_after(c.profile), c.states) << c.name;
}

TEST_F(RendererTest, TheAutomaticChoiceTakesTheBestPresentRendererAndRunsTheProfilerWithWholeArguments)
{
    profile_ = THREE_ROWS;
    // The second argument 1 asks for the automatic choice, which needs no dialog. PENTIUM_RENDERER
    // wins over RAMP, and GLIDE is passed over because it is only MAYBEPRESENT.
    EXPECT_EQ(choose_render_driver(folder_.c_str(), 1), 1);
    EXPECT_EQ(read("drovexe.dat"), "PENTIUM_RENDERER\r\ndrovsw.exe -arp\r\n");
    ASSERT_EQ(process_started().size(), 1u);
    // The folder has a blank in its name, so this also shows that each path arrives as one
    // argument and is not split.
    EXPECT_EQ(process_started()[0], (std::vector<std::string>{folder_ + "\\mprofile.exe", folder_ + "\\mdrivers.dat"}));
    EXPECT_EQ(headless_dialog_scripts_left(), 0);
}

TEST_F(RendererTest, TheDialogListsByPriorityAndPreselectsTheBestPresentOrTheStoredChoice)
{
    profile_ = THREE_ROWS;
    std::vector<std::string> items;
    // A value no selection takes, so the check below fails if the script never ran.
    int preselected = -2;
    headless_dialog_script([&](HWND dialog) {
        ControlState combo = {};
        ASSERT_TRUE(control_state(dialog, DRIVER_COMBO, &combo));
        items = combo.items;
        preselected = combo.selection;
        dialog_driver_click(dialog, IDOK);
    });
    EXPECT_EQ(choose_render_driver(folder_.c_str(), 0), 1);
    // The order is that of priority, not of the profile, where RAMP came first. Absent rows are
    // left out, while GLIDE is listed although it only may be present.
    EXPECT_EQ(items, (std::vector<std::string>{"Native 3Dfx", "Talvo Software Renderer", "Direct3D Ramp"}));
    // Index 1 is the software renderer: the first entry, GLIDE, is not surely present, so the
    // preselection skips it.
    EXPECT_EQ(preselected, 1);
    EXPECT_EQ(read("drovexe.dat"), "PENTIUM_RENDERER\r\ndrovsw.exe -arp\r\n");

    // A stored choice of a listed row is preselected whatever its state.
    write("drovexe.dat", "glide\r\nanything\r\n");
    // The stored key is in lower case and still finds the GLIDE row, at index 0, although its
    // state is only MAYBEPRESENT.
    headless_dialog_script([&](HWND dialog) {
        ControlState combo = {};
        control_state(dialog, DRIVER_COMBO, &combo);
        preselected = combo.selection;
        dialog_driver_key(dialog, VK_RETURN);
    });
    EXPECT_EQ(choose_render_driver(folder_.c_str(), 0), 1);
    EXPECT_EQ(preselected, 0);
    // The command comes from the driver table; the stored word "anything" is not carried over.
    EXPECT_EQ(read("drovexe.dat"), "GLIDE\r\ndrov3dfx.exe -ar3\r\n");

    // The player's pick wins.
    headless_dialog_script([&](HWND dialog) {
        // The file now stores GLIDE, so index 0 would be preselected; entry 2 is RAMP.
        dialog_driver_select(dialog, DRIVER_COMBO, 2);
        dialog_driver_click(dialog, IDOK);
    });
    EXPECT_EQ(choose_render_driver(folder_.c_str(), 0), 1);
    EXPECT_EQ(read("drovexe.dat"), "RAMP\r\ndrov.exe -arr\r\n");
}

TEST_F(RendererTest, NothingIsChosenWithoutAPresentDriverOnCancelOrWithoutAProfile)
{
    const std::string install_text =
        "Failed to locate a required file in your installation. You may need to re-install Drovanthe.\n\n";
    const std::string profile = folder_ + "\\mdrivers.dat (" + host_folder_ + "/mdrivers.dat)";
    // Contents that no renderer would produce, so the check at the end of the test shows that none
    // of the failed or cancelled choices wrote the file.
    write("drovexe.dat", "KEEP\r\nme\r\n");
    // The count runs on across tests, so only its changes are compared; each expected box raises
    // this number by one.
    int boxes = headless_msgbox_last().count;
    // Both drivers only may be present, which is not enough for a choice.
    profile_ = "NUM_DRIVERS 2\r\nGLIDE MAYBEPRESENT 0\r\nMMX MAYBEPRESENT 0\r\n";
    headless_dialog_script([](HWND dialog) { dialog_driver_click(dialog, IDOK); });
    EXPECT_EQ(choose_render_driver(folder_.c_str(), 0), 0);
    EXPECT_EQ(headless_dialog_scripts_left(), 1);  // no dialog was shown
    // Drops the unused script, or the next dialog would take it in place of its own.
    headless_dialog_reset();
    // The profile names the file and what it lacks.
    EXPECT_EQ(headless_msgbox_last().count, ++boxes);
    EXPECT_EQ(headless_msgbox_last().text,
              install_text + profile +
                  " names no renderer this program knows as PRESENT (after a line NUM_DRIVERS <count>, one line "
                  "\"<renderer> PRESENT <number>\" each).");

    // The player's cancel is no failure: nothing is said.
    profile_ = THREE_ROWS;
    headless_dialog_script([](HWND dialog) { dialog_driver_click(dialog, IDCANCEL); });
    EXPECT_EQ(choose_render_driver(folder_.c_str(), 0), 0);
    EXPECT_EQ(headless_msgbox_last().count, boxes);

    profile_.clear();  // the profiler starts and writes nothing
    // The calls above left a profile behind, which would be read as if the profiler had just
    // written it.
    std::filesystem::remove(host_folder_ + "/mdrivers.dat");
    EXPECT_EQ(choose_render_driver(folder_.c_str(), 1), 0);
    EXPECT_EQ(read("drovexe.dat"), "KEEP\r\nme\r\n");
    EXPECT_EQ(headless_msgbox_last().count, ++boxes);
    EXPECT_EQ(headless_msgbox_last().text,
              install_text + profile + " cannot be read: the driver profiler mprofile.exe did not write it.");

    // A null folder and one that does not exist both give 0.
    EXPECT_EQ(choose_render_driver(nullptr, 1), 0);
    EXPECT_EQ(choose_render_driver((folder_ + "\\absent").c_str(), 1), 0);
}

TEST_F(RendererTest, AProfilerThatCannotStartIsReported)
{
    // profile_ is empty here, so the hook gives this answer for the profiler too and writes no
    // file.
    starts_result_ = PROCESS_FILE_NOT_FOUND;
    const int boxes = headless_msgbox_last().count;
    EXPECT_EQ(choose_render_driver(folder_.c_str(), 1), 0);
    EXPECT_EQ(headless_msgbox_last().count, boxes + 1);
    // The box names the program twice, in its Windows spelling and as the host path.
    EXPECT_EQ(headless_msgbox_last().text,
              "Failed to locate a required file in your installation. You may need to re-install Drovanthe.\n\nThe "
              "driver profiler " +
                  folder_ + "\\mprofile.exe (" + host_folder_ +
                  "/mprofile.exe) could not be started: there is no such program.");
    EXPECT_EQ(headless_msgbox_last().caption, "Drovanthe");
    EXPECT_EQ(headless_msgbox_last().flags, MB_ICONHAND);
}

TEST_F(RendererTest, OurProfilerWritesAProfileThatTheFrontEndAndTheGameAccept)
{
    // Without the hook the profiler is really started as a process.
    headless_process_set_hook(nullptr, nullptr);
    // The copy has no extension: a start of mprofile.exe finds the host program mprofile.
    std::filesystem::copy_file(DROV_MPROFILE_PROGRAM, host_folder_ + "/mprofile");
    EXPECT_EQ(choose_render_driver(folder_.c_str(), 1), 1);
    EXPECT_EQ(read("drovexe.dat"), "PENTIUM_RENDERER\r\ndrovsw.exe -arp\r\n");
    // The game reads the words CPU_ID, a quoted text, PROC_SPEED and a number first.
    std::istringstream profile(read("mdrivers.dat"));
    std::string word;
    profile >> word;
    EXPECT_EQ(word, "CPU_ID");
    std::string rest;
    // The rest of the line keeps the blank after CPU_ID, so the quoted text begins at index 1.
    std::getline(profile, rest);
    EXPECT_EQ(rest.front(), ' ');
    // The last quote of the line is taken, so quotes inside the processor's name would not disturb
    // the search.
    const size_t close = rest.rfind('"');
    ASSERT_NE(close, std::string::npos);
    EXPECT_EQ(rest[1], '"');
    std::istringstream speed(rest.substr(close + 1));
    unsigned number = 0;
    speed >> word >> number;
    EXPECT_EQ(word, "PROC_SPEED");
    // The number either ends the line or is followed by further characters such as the CR that
    // getline leaves in place. A failed conversion in the middle of the line would leave the
    // stream neither at its end nor good.
    EXPECT_TRUE(speed.eof() || speed.good());
}
