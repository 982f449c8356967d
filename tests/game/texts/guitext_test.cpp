// GUI texts: loading once, the short-file rule, the format checks; and the briefing templates by type.
#include "game/texts/guitext.h"

#include <gtest/gtest.h>

#include <string>

#include "game/texts/briefing.h"
#include "game/texts/genstr.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"
#include "game_folders.h"

namespace {
// Checks how the GUI texts are loaded, kept and freed, and which printf conversions each text may
// hold. The texts live in the global gui_texts: a load fills it once, further loads change
// nothing, and guitext_free empties it, which TearDown does after each test so that the next one
// reads its own file. SetUp writes no guitext.txt, so a test supplies one before it loads, usually
// through strings. The derived fixture further down reuses the folders to check which brief and
// objective template each mission type expands.
class GuiTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameFolders::make_default_layout(folders.program());
        setpaths_read_ini();
    }
    void TearDown() override { guitext_free(); }

    void write(const char* name, const std::string& bytes) const
    {
        GameFolders::write(folders.program() / "data/language/english" / name, bytes);
    }

    // count strings "t0", "t1", ... with the x-of-y formats where they belong.
    static std::string strings(int count)
    {
        // The comment line at the top and those after the strings go through the loader too, and
        // must not count as texts. The x-of-y format stands only at its own index, since a
        // conversion elsewhere would stop the load.
        std::string out = "# GUI texts\n";
        for (int i = 0; i < count; ++i)
            out += i == GUI_TEXT_X_OF_Y ? "\"%d of %d\"\n" : "\"t" + std::to_string(i) + "\"  # index\n";
        return out;
    }

    GameFolders folders;
};

TEST_F(GuiTexts, LoadedOnceUntilFreed)
{
    write("guitext.txt", strings(GUI_TEXT_COUNT));
    guitext_load();
    EXPECT_EQ(gui_texts.loaded, 1);
    EXPECT_STREQ(gui_texts.text[0], "t0");
    EXPECT_STREQ(gui_texts.text[GUI_TEXT_X_OF_Y], "%d of %d");
    EXPECT_STREQ(gui_texts.text[52], "t52");
    // One string only. It stays unseen while the first texts are loaded; after the free it fills
    // index 0 and, as the last string of a short file, index 52 as well.
    write("guitext.txt", "\"again\"\n");
    guitext_load();
    EXPECT_STREQ(gui_texts.text[0], "t0");
    guitext_free();
    EXPECT_EQ(gui_texts.loaded, 0);
    EXPECT_EQ(gui_texts.text[0], nullptr);
    guitext_load();
    EXPECT_STREQ(gui_texts.text[0], "again");
    EXPECT_STREQ(gui_texts.text[52], "again");
}

TEST_F(GuiTexts, AShortFileRepeatsItsLastString)
{
    // Thirty strings fill indexes 0 to 29, so 30 is the first to repeat t29.
    write("guitext.txt", strings(30));
    testing::internal::CaptureStderr();
    guitext_load();
    // A cut file is named on the error output.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "drov: guitext.txt: holds 30 of its 57 texts (cut short?): the last one stands for the rest\n");
    EXPECT_STREQ(gui_texts.text[29], "t29");
    EXPECT_STREQ(gui_texts.text[30], "t29");
    EXPECT_STREQ(gui_texts.text[52], "t29");
}

TEST_F(GuiTexts, FormatsHoldOnlyTheConversionsTheirUsersFill)
{
    struct Case {
        const char* text;
        int allowed;
        int fits;
    };
    // The second column is the most int arguments the screen passes. A doubled percent takes none.
    // Width and the h modifier are accepted, but %*d would take a second argument, %ld a wider
    // one, %s a pointer, and %n would write through one. "100%" ends in an unfinished conversion,
    // and %x is refused although it takes an int.
    const Case cases[] = {
        {"plain", 0, 1},    {"50%% done", 0, 1},    {"%d", 0, 0},    {"%d of %d", 2, 1}, {"%d of %d of %d", 2, 0},
        {"%s of %d", 2, 0}, {"%5d of %-3hd", 2, 1}, {"%*d", 1, 0},   {"%ld", 1, 0},      {"%d reports", 1, 1},
        {"%n", 1, 0},       {"100%", 0, 0},         {"%u %i", 2, 1}, {"%x", 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(guitext_format_fits(c.text, c.allowed), c.fits) << c.text;
    // The limit belongs to the index of a text, not to its wording: two for the x-of-y texts, one
    // for the archive count and none for ordinary ones such as 19 and 45.
    EXPECT_EQ(guitext_conversions_allowed(GUI_TEXT_X_OF_Y), 2);
    EXPECT_EQ(guitext_conversions_allowed(GUI_TEXT_INFO_X_OF_Y), 2);
    EXPECT_EQ(guitext_conversions_allowed(GUI_TEXT_ARCHIVE_COUNT), 1);
    EXPECT_EQ(guitext_conversions_allowed(19), 0);
    EXPECT_EQ(guitext_conversions_allowed(45), 0);
}

TEST_F(GuiTexts, BadFilesStop)
{
    // This has to come first, while the folder still has no guitext.txt. Only the start is
    // compared, because the message goes on after "at".
    EXPECT_EQ(expect_game_stop(guitext_load).rfind("Can't open file guitext.txt in texts\\guitext at ", 0), 0u);
    // Only quoted strings count as texts, so a bare word leaves the file without any.
    write("guitext.txt", "# nothing but a comment\nword\n");
    EXPECT_EQ(expect_game_stop(guitext_load), "No text in guitext.txt");
    std::string text = strings(GUI_TEXT_COUNT);
    // The five characters replaced include both quotes, so just text 19 changes. Its screen fills
    // nothing, and %s there would read an argument that was never passed.
    text.replace(text.find("\"t19\""), 5, "\"%s\"");
    write("guitext.txt", text);
    EXPECT_EQ(expect_game_stop(guitext_load), "Text 19 of guitext.txt holds a conversion its screen does not fill");
    // The file ends with the x-of-y format, so the short-file rule copies it onto the later texts.
    // The format check therefore has to cover the repeated texts as well as those read from the
    // file.
    write("guitext.txt", strings(GUI_TEXT_X_OF_Y + 1));
    EXPECT_EQ(expect_game_stop(guitext_load), "Text 25 of guitext.txt holds a conversion its screen does not fill")
        << "a copied format lands where its users fill it differently";
}

// Each template's text is its own name, so an expanded brief or objective tells which template was
// chosen. Fallback stands last: a wrong name would expand to "Fallback" instead of passing for
// another template.
class BriefingTexts : public GuiTexts {
protected:
    void SetUp() override
    {
        // This override hides the base version, so the folders and paths have to be set up by an
        // explicit call before anything is written.
        GuiTexts::SetUp();
        // An empty table is enough, because none of the templates has a field.
        write("sub_str.dat", "");
        std::string templates;
        for (const char* name : {"Defend_Mine_Brief",
                                 "Defend_Mine_Obj",
                                 "Capture_Mine_Brief",
                                 "Capture_Mine_Obj",
                                 "Attack_Convoy_Brief",
                                 "Attack_Convoy_Obj",
                                 "Defend_Convoy_Brief",
                                 "Defend_Convoy_Obj",
                                 "Attack_Infestation_Brief",
                                 "Attack_Infestation_Obj",
                                 "Attack_Pirate_Base_Brief",
                                 "Attack_Pirate_Base_Obj",
                                 "Intercept_Convoy_Brief",
                                 "Intercept_Convoy_Obj",
                                 "Intercept_Mine_Brief",
                                 "Intercept_Infestation_Brief",
                                 "Recon_Brief",
                                 "Recon_Obj",
                                 "R_and_D_Recon_Brief",
                                 "R_and_D_Recon_Obj",
                                 "Final_Encounter_Brief",
                                 "Final_Encounter_Obj",
                                 "Fallback"})
            templates += std::string(":strname ") + name + " \"" + name + "\"\n";
        write("genstr.dat", templates);
    }
};

TEST_F(BriefingTexts, EachTypeHasItsTemplates)
{
    struct Case {
        int type;
        const char* brief;
        const char* objective;
    };
    // Types 8 and 9 have briefs of their own but share the objectives of types 1 and 5.
    const Case cases[] = {
        {1, "Defend_Mine_Brief", "Defend_Mine_Obj"},
        {2, "Capture_Mine_Brief", "Capture_Mine_Obj"},
        {3, "Attack_Convoy_Brief", "Attack_Convoy_Obj"},
        {4, "Defend_Convoy_Brief", "Defend_Convoy_Obj"},
        {5, "Attack_Infestation_Brief", "Attack_Infestation_Obj"},
        {6, "Attack_Pirate_Base_Brief", "Attack_Pirate_Base_Obj"},
        {7, "Intercept_Convoy_Brief", "Intercept_Convoy_Obj"},
        {8, "Intercept_Mine_Brief", "Defend_Mine_Obj"},
        {9, "Intercept_Infestation_Brief", "Attack_Infestation_Obj"},
        {10, "Recon_Brief", "Recon_Obj"},
        {11, "R_and_D_Recon_Brief", "R_and_D_Recon_Obj"},
        {12, "Final_Encounter_Brief", "Final_Encounter_Obj"},
    };
    const size_t record = CS_SINGLE_MISSION;
    for (const Case& c : cases) {
        campaign_write_i16(record + MR_TYPE, static_cast<int16_t>(c.type));
        char* brief = nullptr;
        char* objective = nullptr;
        // The objective comes before the brief in the arguments, and both are char**, so the
        // compiler would not notice a swap. Both results are blocks the caller frees.
        ASSERT_EQ(mission_brief_strings(record, &objective, &brief), 1) << c.type;
        EXPECT_STREQ(brief, c.brief);
        EXPECT_STREQ(objective, c.objective);
        genstr_text_free(brief);
        genstr_text_free(objective);
    }
    // These lie just outside the types 1 to 12, plus a negative one. The call must return 0 and
    // leave both pointers alone; the values 1 and 2 are markers that are compared but never
    // followed or freed.
    for (const int type : {0, 13, -1}) {
        campaign_write_i16(record + MR_TYPE, static_cast<int16_t>(type));
        char* brief = reinterpret_cast<char*>(1);
        char* objective = reinterpret_cast<char*>(2);
        EXPECT_EQ(mission_brief_strings(record, &objective, &brief), 0);
        EXPECT_EQ(brief, reinterpret_cast<char*>(1));
        EXPECT_EQ(objective, reinterpret_cast<char*>(2));
    }
}
}  // namespace
