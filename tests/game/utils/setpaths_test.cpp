// The game's folders: "drov.ini" texts against the roots and language they give or the stop they end in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/files/fileio.h"
#include "game/utils/setpaths.h"
#include "game_folders.h"

namespace {
namespace fs = std::filesystem;

// Expected folders: "P" stands for the program folder, "A" for another folder with a full layout.
struct IniCase {
    const char* name;
    const char* text;  // none: no "drov.ini"; "{A}" is replaced by the other folder's Windows name
    const char* stop;  // the start of the stop message, or none
    const char* main = "P";
    const char* gui = "P/gui_data";
    const char* data = "P/data";
    const char* ground = "P/data/moons";
    const char* video = "P/gui_data/video";
    const char* language = "P/data/language/english";
};

class GameIni : public testing::Test {
protected:
    void SetUp() override
    {
        GameFolders::make_default_layout(folders.program());
        GameFolders::make_default_layout(other());
        GameFolders::make_folders(other(), {"gui/video"});
    }
    fs::path other() const { return folders.work() / "other"; }

    std::string expected_folder(const char* spec) const
    {
        const std::string text = spec;
        const fs::path base = text[0] == 'P' ? folders.program() : other();
        const fs::path full = text.size() > 2 ? base / text.substr(2) : base;
        return GameFolders::windows(full) + "\\";
    }
    std::string with_other(const char* text) const
    {
        std::string out = text;
        for (size_t at = out.find("{A}"); at != std::string::npos; at = out.find("{A}"))
            out.replace(at, 3, GameFolders::windows(other()));
        return out;
    }

    GameFolders folders;
};

const IniCase ini_cases[] = {
    {"no file", nullptr, nullptr},
    {"only the header, any case", "[drovanthe]\r\n", nullptr},
    {"a wrong header", "[Drovanth]\r\nData=\"{A}\\data\"\r\n", "utils\\setpaths "},
    {"an empty file", "", "utils\\setpaths "},
    {"Data and a German language", "[Drovanthe]\r\nData=\"{A}\\data\"\r\nLanguage=\"german\"\r\n", nullptr, "P",
     "P/gui_data", "A/data", "A/data/moons", "P/gui_data/video", "A/data/language/german"},
    {"keys and language names in any case", "[DROVANTHE]\r\ndata=\"{A}\\data\"\r\nlanguage=\"GERMAN\"\r\n", nullptr,
     "P", "P/gui_data", "A/data", "A/data/moons", "P/gui_data/video", "A/data/language/german"},
    {"a language outside the list", "[Drovanthe]\r\nData=\"{A}\\data\"\r\nLanguage=\"Deutsch\"\r\n",
     "utils\\setpaths "},
    {"a language before any Data key", "[Drovanthe]\r\nLanguage=\"french\"\r\nData=\"{A}\\data\"\r\n",
     "utils\\setpaths "},
    {"a language without a Data key", "[Drovanthe]\r\nLanguage=\"english\"\r\n", "utils\\setpaths "},
    {"blanks stay in the key", "[Drovanthe]\r\n  Data =\"{A}\\data\"\r\n", nullptr},
    {"control characters leave the key", "[Drovanthe]\r\nDa\tta=\"{A}\\data\"\r\n", nullptr, "P", "P/gui_data",
     "A/data", "A/data/moons", "P/gui_data/video", "A/data/language/english"},
    {"a GUI folder without a Video key", "[Drovanthe]\r\nGUI=\"{A}\\gui\"\r\n", nullptr, "P", "A/gui", "P/data",
     "P/data/moons", "A/gui/video"},
    {"Main moves every default", "[Drovanthe]\r\nMain=\"{A}\"\r\n", nullptr, "A", "A/gui_data", "A/data",
     "A/data/moons", "A/gui_data/video", "A/data/language/english"},
    {"the later of two keys wins", "[Drovanthe]\r\nData=\"{A}\"\r\nData=\"{A}\\data\"\r\n", nullptr, "P", "P/gui_data",
     "A/data", "A/data/moons", "P/gui_data/video", "A/data/language/english"},
    {"other keys are ignored", "[Drovanthe]\r\nColour=\"blue\"\r\nGround=\"{A}\\data\\moons\"\r\n", nullptr, "P",
     "P/gui_data", "P/data", "A/data/moons"},
    {"a folder that does not exist", "[Drovanthe]\r\nData=\"{A}\\nowhere\"\r\n", "utils\\setpaths "},
    {"a last key without a value defines nothing from the value before",
     "[Drovanthe]\r\nData=\"{A}\\data\"\r\nGUI=", "utils\\setpaths "},
};

TEST_F(GameIni, TextsGiveTheirRootsAndLanguageOrStop)
{
    for (const IniCase& c : ini_cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove(folders.work() / "drov.ini", ignored);
        if (c.text)
            folders.write_ini(with_other(c.text));
        setpaths_tidyup();
        if (c.stop) {
            const std::string message = expect_game_stop([] { setpaths_read_ini(); });
            EXPECT_EQ(message.rfind(c.stop, 0), 0u) << message;
            // The box names the file and what is wrong with it, not only where the program stopped.
            EXPECT_NE(message.find("\ndrov.ini: "), std::string::npos) << message;
            continue;
        }
        setpaths_read_ini();
        ASSERT_NE(language_root, nullptr);
        EXPECT_EQ(std::string(main_root->folder), expected_folder(c.main));
        EXPECT_EQ(std::string(gui_root->folder), expected_folder(c.gui));
        EXPECT_EQ(std::string(data_root->folder), expected_folder(c.data));
        EXPECT_EQ(std::string(ground_root->folder), expected_folder(c.ground));
        EXPECT_EQ(std::string(video_root->folder), expected_folder(c.video));
        EXPECT_EQ(std::string(aux_video_root->folder), expected_folder(c.video));
        EXPECT_EQ(std::string(language_root->folder), expected_folder(c.language));
    }
}

TEST_F(GameIni, AMissingDefaultFolderStops)
{
    fs::remove_all(folders.program() / "data" / "moons");
    const std::string message = expect_game_stop([] { setpaths_read_ini(); });
    EXPECT_EQ(message.rfind("utils\\setpaths ", 0), 0u) << message;
    EXPECT_NE(message.find("moons: missing"), std::string::npos) << message;
    // The folder as the player finds it on the disk, not the game's drive-letter name for it.
    EXPECT_NE(message.find("\n" + (folders.program() / "data" / "moons").string() + ": missing"), std::string::npos)
        << message;
    EXPECT_EQ(message.find("C:\\"), std::string::npos) << message;
}

// A setting that cannot be used is named in the box with its value and the folder it stands for; a file
// that ends inside a setting is told as cut short.
TEST_F(GameIni, UnusableSettingsAreNamedWithTheirFolder)
{
    const struct {
        const char* name;
        const char* text;
        std::string said;  // under the check's own line; "{W}" is the working folder's real name
    } cases[] = {
        {"Data names no folder", "[Drovanthe]\r\nData=\"nowhere\"\r\n",
         "drov.ini: the setting Data=\"nowhere\" names no folder that exists ({W}/nowhere)"},
        {"Main names no folder", "[Drovanthe]\r\nMain=\"nowhere\"\r\n",
         "drov.ini: the setting Main=\"nowhere\" names no folder that exists ({W}/nowhere)"},
        {"an empty folder", "[Drovanthe]\r\nGUI=\"\"\r\n",
         "drov.ini: the setting GUI names no folder (its value is empty)"},
        {"cut inside a value", "[Drovanthe]\r\nData=\"{A}\\da",
         "drov.ini: cut short: the value of the setting Data is missing or has no closing quote"},
        {"cut inside a key", "[Drovanthe]\r\nData=\"{A}\\data\"\r\nLang",
         "drov.ini: cut short: it ends inside the setting \"Lang\""},
        {"a last key without a value",
         "[Drovanthe]\r\nGUI=", "drov.ini: cut short: the value of the setting GUI is missing or has no closing quote"},
        {"a wrong header", "[Drovanth]\r\n", "drov.ini: damaged: it begins with \"[Drovanth]\", not with its header"},
        {"an empty file", "", "drov.ini: empty: it does not begin with its header [Drovanthe]"},
        {"a language outside the list", "[Drovanthe]\r\nData=\"{A}\\data\"\r\nLanguage=\"Deutsch\"\r\n",
         "drov.ini: the setting Language=\"Deutsch\" names no language the game knows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folders.write_ini(with_other(c.text));
        setpaths_tidyup();
        const std::string message = expect_game_stop([] { setpaths_read_ini(); });
        std::string said = c.said;
        if (const size_t at = said.find("{W}"); at != std::string::npos)
            said.replace(at, 3, folders.work().string());
        EXPECT_EQ(message.rfind("utils\\setpaths ", 0), 0u) << message;
        EXPECT_NE(message.find("\n" + said), std::string::npos) << message;
    }
}

// A key is read to its "=" or to 150 characters: a longer key is an unknown one, told in one line, and the
// rest of its line (its value, or what looks like another setting) belongs to it and is ignored; the
// settings on the lines after it hold, and it is never taken for the file's end.
TEST_F(GameIni, ALongKeyIsAnUnknownSettingIgnoredToItsLineEnd)
{
    const std::string data_line = "Data=\"{A}\\data\"\r\n";
    const struct {
        std::string name;
        std::string line;  // the line after the header, before the Data line
    } cases[] = {
        {"148 characters", std::string(148, 'K') + "=\"{A}\\gui\"\r\n"},
        {"149 characters", std::string(149, 'K') + "=\"{A}\\gui\"\r\n"},
        {"150 characters", std::string(150, 'K') + "=\"{A}\\gui\"\r\n"},
        {"151 characters", std::string(151, 'K') + "=\"{A}\\gui\"\r\n"},
        {"400 characters", std::string(400, 'K') + "=\"{A}\\gui\"\r\n"},
        {"5000 characters", std::string(5000, 'K') + "=\"{A}\\gui\"\r\n"},
        {"a long key and a setting on its line", std::string(149, 'K') + "Language=\"Klingon\"\r\n"},
        {"a long key and a folder on its line", std::string(149, 'K') + " GUI=\"{A}\\gui\"\r\n"},
        {"a long key ending the file", std::string(149, 'K') + "Language=\"Klingon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool last = c.line.back() != '\n';
        folders.write_ini(with_other(("[Drovanthe]\r\n" + (last ? data_line + c.line : c.line + data_line)).c_str()));
        setpaths_tidyup();
        testing::internal::CaptureStderr();
        setpaths_read_ini();
        const std::string output = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::string(data_root->folder), expected_folder("A/data"));
        EXPECT_EQ(std::string(gui_root->folder), expected_folder("P/gui_data")) << "the long key's line is not used";
        EXPECT_EQ(std::string(language_root->folder), expected_folder("A/data/language/english"));
        EXPECT_EQ(output.rfind("drov: drov.ini: unknown setting \"KKK", 0), 0u) << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    }
}

// A first word that cannot be read (a long run of zero bytes, say) is a damaged file, not an empty one.
TEST_F(GameIni, AFileOfZeroBytesIsDamagedNotEmpty)
{
    folders.write_ini(std::string(1 << 20, '\0'));
    const std::string message = expect_game_stop([] { setpaths_read_ini(); });
    EXPECT_EQ(message.rfind("utils\\setpaths ", 0), 0u) << message;
    EXPECT_NE(message.find("\ndrov.ini: damaged: it does not begin with its header [Drovanthe]"), std::string::npos)
        << message;
}

TEST_F(GameIni, TheLanguagePathOpensTheLanguagesTables)
{
    GameFolders::write(folders.program() / "data/language/italian/upnships.dat", "x");
    setpaths_read_ini();
    EXPECT_EQ(file_exists_in(language_path, "UPNSHIPS.DAT"), 0);
    set_language(LANGUAGE_ITALIAN);
    EXPECT_EQ(file_exists_in(language_path, "UPNSHIPS.DAT"), 1);
    EXPECT_STREQ(language_path->name, "italian\\");
    set_language(LANGUAGE_ENGLISH);
    EXPECT_EQ(file_exists_in(language_path, "upnships.dat"), 0);
}

TEST_F(GameIni, SetLanguageStopsOutsideTheListOrBeforeTheDataRoot)
{
    EXPECT_EQ(expect_game_stop([] { set_language(LANGUAGE_ENGLISH); }).rfind("utils\\setpaths ", 0), 0u);
    setpaths_read_ini();
    EXPECT_EQ(expect_game_stop([] { set_language(LANGUAGE_COUNT); }).rfind("utils\\setpaths ", 0), 0u);
    EXPECT_EQ(expect_game_stop([] { set_language(-1); }).rfind("utils\\setpaths ", 0), 0u);
}
}  // namespace
