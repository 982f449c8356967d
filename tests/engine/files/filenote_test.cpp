// Notes about data files: a fatal stop met while files are read names them, with what is wrong, on the
// lines under its own message.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/stop.h"
#include "engine/files/filenote.h"
#include "test_support.h"

namespace {
// The stop state is shared by the whole process, so it is reset both before a test and after it; a
// stop met here must not affect tests that run later.
class FileNotes : public testing::Test {
protected:
    void SetUp() override { stop_reset_for_tests(); }
    void TearDown() override { stop_reset_for_tests(); }
};

TEST_F(FileNotes, AStopWhileFilesAreReadNamesThemUnderItsMessage)
{
    // Each row holds code that ends in a stop and the full text expected from it. The functions
    // are plain pointers, so their lambdas can capture nothing and must make their own FileReading
    // objects.
    const struct {
        const char* name;
        void (*read)();
        const char* box;
    } cases[] = {
        {"no file being read", [] { stop("utils\\campsave %d", 481); }, "utils\\campsave 481"},
        {"the reader says what is wrong",
         [] {
             // The file counts as being read for as long as this object lives. A fault text given
             // meanwhile is kept for the stop and not shown at once.
             const FileReading reading("PC_HUD.DAT");
             file_reading_fault("the word \"%s\" where CONFIG was expected", "LAYOUT");
             stop("utils\\campsave %d", 481);
         },
         "utils\\campsave 481\nPC_HUD.DAT: the word \"LAYOUT\" where CONFIG was expected"},
        {"the reader does not say",
         [] {
             const FileReading reading("genstr.dat");
             stop("texts\\genstr %d", 275);
         },
         "texts\\genstr 275\ngenstr.dat: not as the program expects it (it was being read when the program "
         "stopped)"},
        {"nested reads, the innermost first",
         [] {
             const FileReading script("screens.dat");
             // Two reads are open here. The fault belongs to the inner one, ship.fsd, so the outer
             // file gets the general wording.
             const FileReading shape("ship.fsd");
             file_reading_fault("a face with %d corners", 1);
             stop("check %d", 1);
         },
         "check 1\nship.fsd: a face with 1 corners\nscreens.dat: being read when the program stopped"},
        {"a message that names the file says it once",
         [] {
             const FileReading reading("drov.ini");
             stop("utils\\setpaths 120\ndrov.ini: %s", "the Language setting names no language");
         },
         "utils\\setpaths 120\ndrov.ini: the Language setting names no language"},
        {"a read that ended is not named",
         [] {
             {
                 // The inner block ends the object's life before the stop, which takes the file
                 // off the list.
                 const FileReading reading("weapons.dat");
             }
             stop("check %d", 2);
         },
         "check 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expect_exit(c.read), c.box);
        // The row has just caused a stop, so the state is cleared before the next one runs.
        stop_reset_for_tests();
    }
}

// A fault said outside any read is dropped: it cannot name a file.
TEST_F(FileNotes, AFaultOutsideAReadIsDropped)
{
    // The text is not saved for a later stop either: the message below stands alone.
    file_reading_fault("nothing is being read");
    EXPECT_EQ(expect_exit([] { stop("check %d", 3); }), "check 3");
}
}  // namespace
