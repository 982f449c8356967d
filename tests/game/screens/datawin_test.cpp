// The type database window: the statistics of each category, the statistic keys' texts, and the
// layout of a type file into lines with the fake font.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/files/fileio.h"
#include "game/screens/datawin.h"
#include "game/screens/textwin.h"
#include "game/screens/unittypes.h"
#include "game/shell/guiport.h"
#include "game/texts/guitext.h"
#include "game/utils/objdesc.h"
#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"
#include "screen_bench.h"

namespace {
// A unit table file of count blocks; block i is named prefix + i with the strength given (or 100 i).
std::string unit_file(const char* prefix, int count, const std::vector<std::string>& blocks = {})
{
    std::string out = "# unit types\n";
    // Blocks passed in take the first places and the rest are generated. With two fighter blocks
    // given, number 2 reads OBJECT "F2" STRENGTH 200 END.
    for (int i = 0; i < count; ++i)
        out += i < static_cast<int>(blocks.size()) ? blocks[static_cast<size_t>(i)] + "\n"
                                                   : "OBJECT \"" + std::string(prefix) + std::to_string(i) +
                                                         "\" STRENGTH " + std::to_string(100 * i) + " END\n";
    return out;
}

// One quoted text a line, GUI_TEXT_COUNT in all. Entry i is "t" + i, except that 26 to 34 carry
// readable names (26 is "low", 32 "crystal", 34 "ordinary"), so that the checks on levels and
// materials can name the text they expect.
std::string gui_texts_file()
{
    const char* const named[] = {"low",    "low_f",   "medium", "medium_f", "high",
                                 "high_f", "crystal", "flesh",  "ordinary"};
    std::string out;
    for (int i = 0; i < GUI_TEXT_COUNT; ++i)
        out += "\"" + (i >= 26 && i <= 34 ? std::string(named[i - 26]) : "t" + std::to_string(i)) + "\"\n";
    return out;
}

// Tests either call datawin_type_stats and datawin_key_text directly or go through make, which
// builds a real window over a type file. The unit tables and the GUI texts are written in SetUp
// because creating a DataWin already reads the tables.
class DataWinTest : public ScreenBench {
protected:
    void SetUp() override
    {
        ScreenBench::SetUp();
        textwin_declare_class();
        datawin_declare_class();
        use_language_folder();
        language_path = fileio_define_path("", language_root);
        write_language_file("", "destroyr.dat", unit_file("D", DESTROYER_TYPE_COUNT));
        write_language_file(
            "", "fighter.dat",
            unit_file(
                "F", FIGHTER_TYPE_COUNT,
                {"OBJECT \"Delta Mercury\" STRENGTH 3899 END",
                 "OBJECT \"Delta Venus\" STRENGTH 1000 DAMAGE_INDEX 7 MATERIAL CRYSTAL SPEED 55 AGILITY 15 END"}));
        write_language_file("", "sstation.dat", unit_file("S", STATION_TYPE_COUNT));
        write_language_file("", "transpor.dat", unit_file("T", TRANSPORT_TYPE_COUNT));
        write_language_file("", "aliens.dat", unit_file("A", ALIEN_TYPE_COUNT));
        write_language_file("", "guitext.txt", gui_texts_file());
        // A tab character itself adds nothing to a line's measured width; where the text after it
        // starts is set by the window's :tab key.
        fake_font_set_width('\t', 0);
    }
    void TearDown() override
    {
        // The unit tables, the GUI texts, the ships and the weapons are globals that outlive a
        // test. Without this clearing, a name such as "Cyclone" or "Recon pod" would still be
        // found by the next test, and tables that are read only once would not be read from its
        // files.
        unittypes_tidyup();
        guitext_free();
        for (player_ship_record& ship : player_ships)
            ship = player_ship_record{};
        for (weapon_record& weapon : weapon_table)
            weapon = weapon_record{};
        ScreenBench::TearDown();
    }

    // A window "w" with a text area 60 wide (ten characters of the fake font) showing the file.
    void make(const std::string& text, const std::string& keys = ":tab 60", const std::string& area = "0 0 62 92")
    {
        // The file has to exist before load_text_file is sent, and the font, screen and title
        // region come before the window in the script because its keys refer to them by name. A
        // test may call this again to replace both the file and the window.
        write_language_file("intel", "type.txt", text);
        load(
            "Fake_Font f ( ) Screen s ( :area 0 0 320 240 ) sRegion title ( :area 0 0 80 10 :parent s :text_buf 64 ) "
            "DataWin w ( :area " +
            area + " :parent s :font f :textfile intel type.txt :titlebox title " + keys + " )");
        send("w", "load_text_file");
    }

    static std::vector<std::string> lines()
    {
        // The texts are copied out, so the result stays valid when the window loads another file.
        std::vector<std::string> out;
        const textwin_instance* const w = textwin_of(named("w"));
        for (void* item = list_first(w->lines); item; item = list_next(item, w->lines))
            out.push_back(static_cast<const text_line*>(item)->text);
        return out;
    }
    // The lines of a text after a fighter's header.
    std::vector<std::string> laid_out(const std::string& text, const std::string& keys = ":tab 60",
                                      const std::string& area = "0 0 62 92")
    {
        // The first line of the file only names the type and gives no line of output. It also
        // fixes the numbers that keys in the text show: Delta Venus has strength 1000.
        make("fighter Delta_Venus\n" + text, keys, area);
        return lines();
    }
    static std::string title() { return gui_get_text("title"); }
};

TEST_F(DataWinTest, ClassTypesGiveTheirDescriptionsStatistics)
{
    // No window is made in this test, so the tables it needs are loaded by hand.
    load_fighter_data();
    load_alien_data();
    // Names are matched without regard to case, and an underscore stands for a blank; the title
    // comes back in the table's own spelling.
    const datawin_stats stats = datawin_type_stats("FIGHTER", "delta_venus");
    EXPECT_EQ(stats.title, "Delta Venus");
    EXPECT_EQ(stats.strength, 1000);
    EXPECT_EQ(stats.shield, 156);  // 1000 * 5 / 32
    EXPECT_EQ(stats.damage_index, 7);
    EXPECT_EQ(stats.material, 1);
    EXPECT_EQ(stats.speed, 55);
    EXPECT_EQ(stats.agility, 15);
    EXPECT_EQ(stats.hardpoints + stats.rof + stats.range, 0u);
    // No block in "aliens.dat" is called Mother. The name leads to the type at place 15, and the
    // title is the generated name of that block.
    EXPECT_EQ(datawin_type_stats("alien", "Mother").title, "A15");
}

TEST_F(DataWinTest, ShipsAndWeaponsGiveTheirRecordsNumbers)
{
    std::strcpy(player_ships[3].name, "Cyclone");
    // Parameter n holds 10 * (n + 1), so each expected number shows its source: speed is parameter
    // 0, agility 1, strength 3. The shield is parameter 4 scaled as for the fighters, 50 * 5 / 32
    // = 7.
    for (int n = 0; n < SHIP_PARAMETER_COUNT; ++n)
        player_ships[3].param[n] = static_cast<uint32_t>(10 * (n + 1));
    const datawin_stats ship = datawin_type_stats("upnship", "CYCLONE");
    EXPECT_EQ(ship.title, "Cyclone");
    EXPECT_EQ(ship.speed, 10);
    EXPECT_EQ(ship.agility, 20);
    EXPECT_EQ(ship.strength, 40);
    EXPECT_EQ(ship.shield, 50 * 5 / 32);

    std::strcpy(weapon_table[13].name, "Recon pod");
    // Hardpoints, ammo and energy are values 1, 3 and 6 unchanged. The others are derived: value
    // 2, 300, gives a rof of 200 (60000 / 300), and value 5, 1250, gives a damage of 12 with the
    // fraction dropped.
    const uint32_t w[WEAPON_VALUE_COUNT] = {1, 2, 300, 4, 5, 1250, 7, 450, 2000, 10, 11};
    std::memcpy(weapon_table[13].value, w, sizeof w);
    const datawin_stats weapon = datawin_type_stats("weapon", "Recon_Pod");
    EXPECT_EQ(weapon.title, "Recon pod");
    EXPECT_EQ(weapon.hardpoints, 2u);
    EXPECT_EQ(weapon.rof, 200u);
    EXPECT_EQ(weapon.ammo, 4u);
    EXPECT_EQ(weapon.damage, 12u);
    EXPECT_EQ(weapon.energy, 7u);
    EXPECT_EQ(weapon.range, 900u);  // (2000 * 450 / 1000 + 50) / 100 * 100
    EXPECT_EQ(weapon.strength + weapon.speed, 0);
    // A zero in value 2 must give a rof of 0 instead of a division by zero.
    weapon_table[13].value[2] = 0;
    EXPECT_EQ(datawin_type_stats("weapon", "recon_pod").rof, 0u);

    // The "null" category looks nothing up: the name itself becomes the title and the statistics
    // stay zero. The strength text ends in a blank, the range text does not.
    const datawin_stats none = datawin_type_stats("null", "Control tower");
    EXPECT_EQ(none.title, "Control tower");
    EXPECT_EQ(datawin_key_text(none, "strength"), "0 ");
    EXPECT_EQ(datawin_key_text(none, "range"), "0");
}

// The low_detail rows sit on both sides of a limit: strength turns from low to medium at 3900,
// shield at 860, speed at 55, agility at 4. A med_detail range is the value less and plus a fifth.
// Strength and speed round it to tens (1234 gives 987 and 1480, shown as 990 - 1480), while
// agility drops the fraction (17 gives 13.6 and 20.4, shown as 13 - 20).
TEST_F(DataWinTest, KeysGiveNumbersRangesAndLevels)
{
    datawin_stats s{};
    const struct {
        uint16_t datawin_stats::*stat;
        uint16_t value;
        const char* key;
        const char* text;
    } cases[] = {
        {&datawin_stats::strength, 3899, "strength_low_detail", "low"},
        {&datawin_stats::strength, 3900, "strength_low_detail", "medium"},
        {&datawin_stats::strength, 20000, "STRENGTH_LOW_DETAIL_FEM", "high_f"},
        {&datawin_stats::strength, 1000, "strength_med_detail", "800 - 1200 "},
        {&datawin_stats::strength, 1234, "strength_med_detail", "990 - 1480 "},
        {&datawin_stats::strength, 1234, "strength", "1234 "},
        {&datawin_stats::shield, 859, "shield_low_detail", "low"},
        {&datawin_stats::shield, 860, "shield_low_detail_fem", "medium_f"},
        {&datawin_stats::shield, 2500, "shield_low_detail", "high"},
        {&datawin_stats::shield, 77, "shield", "77"},
        {&datawin_stats::speed, 54, "speed_low_detail", "low"},
        {&datawin_stats::speed, 55, "speed_low_detail", "medium"},
        {&datawin_stats::speed, 85, "speed_low_detail_fem", "high_f"},
        {&datawin_stats::speed, 96, "speed_med_detail", "80 - 120 "},
        {&datawin_stats::agility, 3, "agility_low_detail", "low"},
        {&datawin_stats::agility, 4, "agility_low_detail", "medium"},
        {&datawin_stats::agility, 15, "agility_low_detail", "high"},
        {&datawin_stats::agility, 17, "agility_med_detail", "13 - 20 "},
        {&datawin_stats::damage_index, 9, "damage_index", "9"},
        {&datawin_stats::material, 1, "material", "crystal"},
        {&datawin_stats::material, 2, "material", "flesh"},
        {&datawin_stats::material, 0, "material", "ordinary"},
    };
    for (const auto& c : cases) {
        // Starting from zero each time keeps a value set by an earlier row out of this one.
        s = datawin_stats{};
        s.*c.stat = c.value;
        EXPECT_EQ(datawin_key_text(s, c.key), c.text) << c.key << " " << c.value;
    }
    s = datawin_stats{};
    s.rof = 120;
    EXPECT_EQ(datawin_key_text(s, "rof"), "120");
    // A position of 0 means that the message begins with the module's name. An unknown key stops
    // the game.
    EXPECT_EQ(expect_game_stop([&] { datawin_key_text(s, "weight"); }).rfind("screens\\datawin ", 0), 0u);
}

TEST_F(DataWinTest, TheFileNamesItsTypeAndTheTitleBoxShowsIt)
{
    // The key's text is read again when the line is cut before it.
    make("fighter DELTA_VENUS\nSpeed \\%speed, \\%speed_low_detail. ");
    // The title is the table's spelling, not the file's DELTA_VENUS. A key ends at the punctuation
    // after it, which stays in the text. "Speed 55," takes nine of the ten places, so "medium."
    // goes to the next line.
    EXPECT_EQ(title(), "Delta Venus");
    EXPECT_EQ(lines(), (std::vector<std::string>{"Speed 55,", "medium. "}));
    const textwin_instance* const w = textwin_of(named("w"));
    EXPECT_EQ(w->line_count, 2);
    EXPECT_EQ(w->loaded, 1);
    // A quoted name may hold blanks and escaped quotes. The blank before the full stop in "S0 ."
    // belongs to the strength text.
    make("NULL \"Control \\\"A\\\" tower\"\nS\\%strength.");
    EXPECT_EQ(title(), "Control \"A\" tower");
    EXPECT_EQ(lines(), (std::vector<std::string>{"S0 ."}));
}

// In text, "\\n" is the two-character escape that the window interprets, while "\n" is a real line
// feed in the file.
struct LayoutCase {
    const char* name;
    const char* text;
    std::vector<std::string> lines;
};

TEST_F(DataWinTest, LayoutCutsAtBreaksTabsAndLineEscapes)
{
    // Ten characters fit on a line, as "bbbbbb-cc " shows. The blank at a cut is dropped, but a
    // hyphen is kept. Line feeds and carriage returns vanish without leaving a blank. An unknown
    // escape such as \q gives a backslash and loses its letter. After \i each line starts with a
    // tab until a line escape. In "S 1000  x" one blank comes from the strength text and one from
    // the file.
    const LayoutCase cases[] = {
        {"a blank cut", "aaa bbb ccc ", {"aaa bbb", "ccc "}},
        {"a last word past the edge moves to a line of its own", "aaa bbb ccc", {"aaa bbb", "ccc"}},
        {"a hyphen stays on its line", "aaaa-bbbbbb-cc ", {"aaaa-", "bbbbbb-cc "}},
        {"line feeds join", "ab\ncd\r\nef", {"abcdef"}},
        {"a line escape", "ab\\ncd", {"ab", "cd"}},
        {"backslashes", "a\\\\b\\qc", {"a\\b\\c"}},
        {"a tab below the stop", "ab\\tcd", {"ab\tcd"}},
        {"a tab beyond the stop", "abcdef\\tgh", {"abcdef", "\tgh"}},
        {"a cut at a tab starts the next line at the stop", "ab\\tcdefgh ij ", {"ab", "\tcdefgh", "ij "}},
        {"a hanging indent", "\\iab cd ef gh ", {"\tab", "\tcd", "\tef", "\tgh "}},
        {"a line escape ends the indent", "\\iab\\ncd ", {"\tab", "cd "}},
        {"a word wider than the line", "abcdefghijkl mn ", {"abcdefghijkl", "mn "}},
        {"a statistic in the text", "S \\%strength x", {"S 1000  x"}},
        {"the end of the file", "", {""}},
    };
    for (const LayoutCase& c : cases)
        EXPECT_EQ(laid_out(c.text), c.lines) << c.name;
    // The twelve-letter word above stays whole, so width alone does not split a word. A run of 300
    // is split by its length, and no character may be lost at the split.
    const std::vector<std::string> run = laid_out(std::string(300, 'x'));
    ASSERT_EQ(run.size(), 2u);
    EXPECT_EQ(run[0].size() + run[1].size(), 300u);
}

TEST_F(DataWinTest, VisibleLinesAndScrolling)
{
    // A text area 90 high: ten lines of the fake font's step of 9.
    make("fighter Delta_Venus\n" + std::string("a\\n").append("b\\nc\\nd\\ne\\nf\\ng\\nh\\ni\\nj\\nk\\nl"));
    const textwin_instance* const w = textwin_of(named("w"));
    ASSERT_EQ(w->visible_lines, 10);
    EXPECT_EQ(w->line_count, 12);
    int visible = 0;
    for (void* item = list_first(w->lines); item; item = list_next(item, w->lines))
        visible += static_cast<const text_line*>(item)->visible;
    // The lines past the tenth stay in the list, only not marked visible.
    EXPECT_EQ(visible, 10);
    send("w", "load_text_file");  // loading again replaces the lines
    EXPECT_EQ(textwin_of(named("w"))->line_count, 12);
}

TEST_F(DataWinTest, UnknownNamesCategoriesAndKeysStop)
{
    // In turn: an unknown fighter, a weapon while the weapon table is empty, an unknown category,
    // and a text with the key "weight".
    for (const char* text :
         {"fighter Delta_Jupiter\nx", "weapon Laser\nx", "starship Scout\nx", "fighter Gamma\n\\%weight"}) {
        const std::string message = expect_game_stop([&] { make(text); });
        EXPECT_EQ(message.rfind("screens\\datawin ", 0), 0u) << text << ": " << message;
    }
}

TEST_F(DataWinTest, TheTablesAreReadWhenTheWindowIsMade)
{
    // The window has no text file and gets no message, so the tables can only have been read by
    // its creation. The last alien shows that the table was read to its end.
    load("Fake_Font f ( ) DataWin w ( :area 0 0 62 92 :font f )");
    ASSERT_NE(unit_type(UNIT_ALIENS, ALIEN_TYPE_COUNT - 1), nullptr);
    EXPECT_STREQ(unit_type(UNIT_FIGHTERS, 0)->name, "Delta Mercury");
    // The file is now one block short, so a second reading would meet a different table from the
    // one in memory.
    write_language_file("", "transpor.dat", unit_file("T", TRANSPORT_TYPE_COUNT - 1));
    send("w", "load_data_structures");  // each table is read once
    EXPECT_NE(unit_type(UNIT_TRANSPORTS, 2), nullptr);
}
}  // namespace
