// The launcher line reader and writer on file-layer handles, and files replaced through a temporary file.
#include "launch/startup/lineio.h"

#include "launch_fixture.h"

namespace {
// Runs the line reader and writer on real files in the installation folder, through a search path
// defined for that folder. The file layer is set up after the base fixture, which supplies
// folder_, and is tidied up before the base removes the folder. Tests hand a text to lines() and
// compare the list it returns, or write through a handle and compare the raw bytes with read().
class LineIoTest : public LaunchTest {
protected:
    void SetUp() override
    {
        LaunchTest::SetUp();
        fileio_setup();
        path_ = fileio_define_path(folder_.c_str(), nullptr);
        ASSERT_NE(path_, nullptr);
    }
    void TearDown() override
    {
        fileio_tidyup();
        LaunchTest::TearDown();
    }

    // Every line the reader gives for a file, then "<eof>".
    std::vector<std::string> lines(const std::string& text, size_t size = 128)
    {
        write("lines.txt", text);
        fileio_file* const file = sfopen(path_, "lines.txt", "rb");
        EXPECT_NE(file, nullptr);
        std::vector<std::string> out;
        std::vector<char> buffer(size);
        // The bound of 20 reads stops a reader that never reports the end; the list then lacks
        // "<eof>" and the comparison fails.
        for (int i = 0; i < 20 && file; ++i) {
            if (!fileio_read_line(file, buffer.data(), size)) {
                out.emplace_back("<eof>");
                break;
            }
            out.emplace_back(buffer.data());
        }
        sfclose(file);
        return out;
    }

    fileio_path* path_ = nullptr;
};

using Lines = std::vector<std::string>;
}  // namespace

TEST_F(LineIoTest, EachLineEndEndsOneLine)
{
    struct Case {
        std::string text;
        Lines expected;
    };
    // CR LF and LF CR each count as one line end, but two equal characters count as two. In
    // "A\r\rB" the second CR therefore ends an empty line between A and B. A last line without an
    // end is still given, and an empty file gives no line.
    const Case cases[] = {
        {"FOG\r\n", {"FOG", "<eof>"}},
        {"FOG\n\r", {"FOG", "<eof>"}},
        {"FOG\r", {"FOG", "<eof>"}},
        {"FOG\n", {"FOG", "<eof>"}},
        {"FOG", {"FOG", "<eof>"}},
        {"A\n\nB", {"A", "", "B", "<eof>"}},
        {"A\r\rB\r\n\r\nC", {"A", "", "B", "", "C", "<eof>"}},
        {"", {"<eof>"}},
        {"\n", {"", "<eof>"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lines(c.text), c.expected) << testing::PrintToString(c.text);
}

TEST_F(LineIoTest, ALineLongerThanTheBufferGoesOnInTheNextRead)
{
    // A buffer of 4 holds three characters and the terminator, so seven letters come out as ABC,
    // DEF and G.
    EXPECT_EQ(lines("ABCDEFG\r\nH", 4), (Lines{"ABC", "DEF", "G", "H", "<eof>"}));
    // Here the text fills the buffer exactly. The line end must be consumed with it, or an empty
    // line would follow ABC.
    EXPECT_EQ(lines("ABC\r\nD", 4), (Lines{"ABC", "D", "<eof>"}));
}

TEST_F(LineIoTest, TheWriterEndsLinesWithCrLfOnBinaryHandlesAndFilesAreReplacedWhole)
{
    fileio_file* const file = sfopen(path_, "out.txt", "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fileio_write_line(file, "NOFOG"), 1);
    EXPECT_EQ(fileio_write_line(file, ""), 1);
    sfclose(file);
    EXPECT_EQ(read("out.txt"), "NOFOG\r\n\r\n");
    EXPECT_EQ(fileio_write_line(nullptr, "x"), 0);

    // The old contents are 30 bytes and the new ones 26, so bytes left over from the old file
    // would show.
    write("drovexe.dat", "old contents that are longer\r\n");
    // The name differs in case from the file on disk; the folder count below shows that no second
    // file appears beside it.
    EXPECT_EQ(startup_write_lines(path_, "DROVEXE.DAT", {"GLIDE", "drov3dfx.exe -ar3"}), 1);
    EXPECT_EQ(read("drovexe.dat"), "GLIDE\r\ndrov3dfx.exe -ar3\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(host_folder_), std::filesystem::directory_iterator()),
              2);  // lines.txt is not there yet: out.txt and drovexe.dat, no temporary file
    EXPECT_EQ(startup_file_exists_in(path_, "DrovExe.dat"), 1);
    EXPECT_EQ(startup_file_exists_in(path_, "absent.dat"), 0);
}
