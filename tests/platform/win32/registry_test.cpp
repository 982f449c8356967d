// The registry file: values set and read back through the key calls, case-blind paths, sizes, damage and the rename rule.
#include "platform/win32/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_support.h"

namespace {
// Writes values with registry_set_value or as raw file text, then reads them back through the
// Windows key calls to check lookup, buffer sizes, refusals and recovery from damage. The registry
// is pointed at a file in a fresh temporary folder for each test and detached again before that
// folder is removed. The read helper turns the outcome of a lookup into one string, so that a
// value, a missing entry and a buffer that is too small can be compared alike.
class RegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = make_temp_dir();
        // The folders config and drov do not exist yet, so the first successful write has to
        // create them.
        file_ = folder_ + "/config/drov/registry.ini";
        registry_set_file(file_.c_str());
    }
    void TearDown() override
    {
        registry_set_file(nullptr);
        std::filesystem::remove_all(folder_);
    }

    // Opens the path one key at a time, as the launchers do; the value or "<none>".
    static std::string read(const std::vector<const char*>& keys, const char* name, DWORD size = 128)
    {
        HKEY key = HKEY_LOCAL_MACHINE;
        for (const char* const part : keys) {
            HKEY next = nullptr;
            if (RegOpenKeyExA(key, part, 0, KEY_READ, &next) != ERROR_SUCCESS) {
                // On the first round this closes the predefined root key, which was never opened;
                // the last test checks that this is allowed.
                RegCloseKey(key);
                return "<none>";
            }
            // The parent can be closed as soon as the child is open, since the child handle does
            // not depend on it.
            RegCloseKey(key);
            key = next;
        }
        // The filler is not zero, so the end of the string has to come from the call itself. The
        // extra byte lies beyond the size that the call is told.
        std::vector<char> data(size + 1, '#');
        DWORD length = size;
        const LONG result =
            RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &length);
        RegCloseKey(key);
        // The length then holds the size the value needs, terminator included, and goes into the
        // result so that tests can check it.
        if (result == ERROR_MORE_DATA)
            return "<more:" + std::to_string(length) + ">";
        return result == ERROR_SUCCESS ? std::string(data.data()) : "<none>";
    }

    void write_file(const std::string& text)
    {
        // Writing the file directly skips the registry's own creation of the folders.
        std::filesystem::create_directories(std::filesystem::path(file_).parent_path());
        // Binary mode keeps carriage returns and zero bytes exactly as the test gives them.
        std::ofstream(file_, std::ios::binary) << text;
    }

    std::string folder_;
    std::string file_;
};

// MICROSOFT is in capitals here while the first test stores the value under Microsoft, so reading
// with this path also tests that case is ignored.
const std::vector<const char*> APP_KEY = {"SOFTWARE",       "MICROSOFT", "Windows",
                                          "CurrentVersion", "App Paths", "drov.exe"};
}  // namespace

TEST_F(RegistryTest, ValuesComeBackThroughKeysOpenedOneLevelAtATime)
{
    ASSERT_EQ(registry_set_value(HKEY_LOCAL_MACHINE,
                                 "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\drov.exe", "Path",
                                 "C:\\Games\\My Drov"),
              ERROR_SUCCESS);
    ASSERT_EQ(registry_set_value(HKEY_LOCAL_MACHINE,
                                 "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Drovanthe",
                                 "UninstallString", "C:\\uninst.exe -y"),
              ERROR_SUCCESS);
    EXPECT_EQ(read(APP_KEY, "Path"), "C:\\Games\\My Drov");
    EXPECT_EQ(read(APP_KEY, "path"), "C:\\Games\\My Drov");  // names and keys are case-blind
    EXPECT_EQ(read({"software", "MICROSOFT", "windows", "CurrentVersion", "Uninstall", "DROVANTHE"}, "UninstallString"),
              "C:\\uninst.exe -y");
    EXPECT_EQ(read(APP_KEY, "Other"), "<none>");
    EXPECT_EQ(read({"SOFTWARE", "Nobody"}, "Path"), "<none>");
    // Replacing and removing go to the file at once; nothing temporary is left beside it.
    ASSERT_EQ(registry_set_value(HKEY_LOCAL_MACHINE,
                                 "SOFTWARE\\MICROSOFT\\Windows\\CurrentVersion\\App Paths\\drov.exe", "PATH",
                                 "D:\\Drov"),
              ERROR_SUCCESS);
    // The value was replaced under the name PATH, so finding the new text under Path shows that
    // one entry was changed and no second one added.
    EXPECT_EQ(read(APP_KEY, "Path"), "D:\\Drov");
    ASSERT_EQ(registry_delete_value(HKEY_LOCAL_MACHINE,
                                    "SOFTWARE\\MICROSOFT\\Windows\\CurrentVersion\\App Paths\\drov.exe", "Path"),
              ERROR_SUCCESS);
    EXPECT_EQ(read(APP_KEY, "Path"), "<none>");
    // Counts the entries in the registry's folder: just the registry file itself may be there,
    // with no temporary file from the rewriting.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(file_).parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(RegistryTest, AValueThatDoesNotFitIsRefusedAndAlwaysTerminatedWhenItDoes)
{
    // With its terminator the value takes 141 bytes, more than the helper's usual 128. A buffer of
    // exactly 141 is enough, which fixes the limit from both sides.
    const std::string long_value(140, 'x');
    ASSERT_EQ(registry_set_value(HKEY_LOCAL_MACHINE,
                                 "SOFTWARE\\MICROSOFT\\Windows\\CurrentVersion\\App Paths\\drov.exe", "Path",
                                 long_value.c_str()),
              ERROR_SUCCESS);
    EXPECT_EQ(read(APP_KEY, "Path"), "<more:141>");
    EXPECT_EQ(read(APP_KEY, "Path", 141), long_value);
    ASSERT_EQ(registry_set_value(HKEY_LOCAL_MACHINE,
                                 "SOFTWARE\\MICROSOFT\\Windows\\CurrentVersion\\App Paths\\drov.exe", "Path", ""),
              ERROR_SUCCESS);
    EXPECT_EQ(read(APP_KEY, "Path"), "");
}

TEST_F(RegistryTest, ValuesThatWouldBreakTheFileAreRefused)
{
    const char* const key = "SOFTWARE\\MICROSOFT";
    // Each of these would be read back as something else: a line break would start a new line, an
    // equals sign would end the name early, and a leading bracket would look like a key header.
    // The fourth call has no root key to store under.
    EXPECT_EQ(registry_set_value(HKEY_LOCAL_MACHINE, key, "Path", "two\nlines"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(registry_set_value(HKEY_LOCAL_MACHINE, key, "a=b", "x"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(registry_set_value(HKEY_LOCAL_MACHINE, key, "[x", "x"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(registry_set_value(nullptr, key, "Path", "x"), ERROR_INVALID_PARAMETER);
    // The refusals come before anything is written, so not even an empty file appears.
    EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(RegistryTest, DamagedLinesAreSkippedAndTheRestIsRead)
{
    // The header without its closing bracket opens no key, so "Path=lost" belongs nowhere. "[]"
    // likewise ends the key before it, which leaves Orphan without one. The explicit length of 10
    // is needed because the text holds a zero byte, at which a plain C string would end. The last
    // line has no line break and must still count.
    write_file(
        "garbage before any key\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\Windows\\CurrentVersion\\App Paths\\drov.exe\r\n"
        "Path=lost\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\Windows\\CurrentVersion\\App Paths\\drov.exe]\r\n"
        "no equals sign\r\n"
        "=no name\r\n"
        "Path=C:\\Drov\r\n" +
        std::string("Bad=\0zero\n", 10) + "[]\nOrphan=1\n[HKEY_LOCAL_MACHINE\\X]\nTail=kept");
    // The carriage return at the end of the line is not part of the value.
    EXPECT_EQ(read(APP_KEY, "Path"), "C:\\Drov");
    EXPECT_EQ(read(APP_KEY, "Bad"), "<none>");
    EXPECT_EQ(read({"X"}, "Tail"), "kept");
    // Writing again keeps what was readable and drops the damage.
    ASSERT_EQ(registry_set_value(HKEY_LOCAL_MACHINE, "X", "New", "1"), ERROR_SUCCESS);
    std::ifstream file(file_, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // The rewritten file has plain line feeds and a comment line at its top, whatever the input
    // looked like. Bad and Orphan are gone, and the new value joins the existing key X after Tail
    // instead of opening a second section.
    EXPECT_EQ(text.str(),
              "; drov registry\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\Windows\\CurrentVersion\\App Paths\\drov.exe]\n"
              "Path=C:\\Drov\n"
              "[HKEY_LOCAL_MACHINE\\X]\nTail=kept\nNew=1\n");
}

TEST_F(RegistryTest, AMissingFileHoldsNoKeys)
{
    HKEY key = nullptr;
    // No file was written in this test, so a missing file acts as an empty registry, and the
    // handle stays null.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}
