// TextWin: the word-wrap table (breaks, hyphens, tabs below and beyond the tab stop, line ends, a word
// wider than the area, a run longer than the line buffer), text files (CR LF, NUL, a missing file, a
// window without a file), the scroll table and the scroll buttons, the lines drawn in a real frame,
// and the keys' stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/list.h"
#include "game/screens/textwin.h"
#include "gui/bench/probe.h"
#include "screens/screen_bench.h"

namespace {
// A copy of one wrapped line, text and number together, so whole tables compare with a single
// EXPECT_EQ and a missing, extra or misnumbered line fails as surely as a wrong text.
struct Line {
    std::string text;
    int32_t number;
    bool operator==(const Line&) const = default;
};
// GoogleTest finds this operator through the argument's namespace and prints failed rows with it
// as 0:"one two "; without it a Line would be shown as raw bytes. The quotes make trailing blanks
// visible.
std::ostream& operator<<(std::ostream& out, const Line& line)
{
    return out << line.number << ":\"" << line.text << "\"";
}

class TextWinTest : public ScreenBench {
protected:
    void SetUp() override
    {
        // The base fixture comes up first, then the class is declared, because the scripts that
        // the tests load create TextWin objects by that class name.
        ScreenBench::SetUp();
        textwin_declare_class();
        use_language_folder();
    }

    // A text window "w" at (10, 10) on the screen "s"; the area of 62 by 92 gives a text area of 60 by
    // 90: ten characters of the fake font a line and ten lines (a line step of 9).
    void make(const std::string& keys, const std::string& area = "10 10 62 92")
    {
        // The font and the screen stand before the window because it refers to both by name. The
        // extra keys go inside the window's own parentheses, after the common ones, so a test can
        // add any key without repeating the rest.
        load("Fake_Font f ( ) Screen s ( :area 0 0 320 240 ) TextWin w ( :area " + area + " :parent s :font f " + keys +
             " )");
    }

    // Fills a buffered window and wraps it.
    void wrap(const std::string& text, const std::string& keys = "")
    {
        make(":use_text_buffer " + keys);
        // The message argument is an integer, so the text travels as a pointer. The string has to
        // stay alive at least until send returns.
        send("w", "GUI_set_text", reinterpret_cast<intptr_t>(text.c_str()));
    }

    static textwin_instance* window() { return textwin_of(named("w")); }

    static std::vector<Line> lines()
    {
        std::vector<Line> out;
        const textwin_instance* const w = window();
        for (void* item = list_first(w->lines); item; item = list_next(item, w->lines)) {
            const auto* const line = static_cast<const text_line*>(item);
            // The text is copied into a std::string, so the result stays usable after the window
            // is wrapped again, unloaded or killed.
            out.push_back({line->text, line->number});
        }
        return out;
    }
};

// One row of the wrap table. line_count is the number of the last line and not how many lines
// there are: "a\nb\n" gives three lines, 0 to 2, and a count of 2, and an empty text gives one
// empty line and a count of 0.
struct WrapCase {
    const char* name;
    std::string text;
    std::string keys;
    std::vector<Line> lines;
    int32_t line_count;
};

TEST_F(TextWinTest, WrapTable)
{
    // A character is 6 wide, so ten of them measure 60 and just fit. "one two three" measures 78
    // and is cut after its last blank, which leaves "one two " with the blank kept. "three four"
    // is exactly ten characters and stays on one line. The run of 300 is split as 254 + 46, so no
    // character is lost at the buffer's end.
    const std::vector<WrapCase> cases = {
        {"empty text", "", "", {{"", 0}}, 0},
        {"a last word past the edge moves to a line of its own",
         "one two three",
         "",
         {{"one two ", 0}, {"three", 1}},
         1},
        {"a last word that fits stays", "one two th", "", {{"one two th", 0}}, 0},
        {"a word past the edge before a line feed moves to a line of its own",
         "one two three\nx",
         "",
         {{"one two ", 0}, {"three", 1}, {"x", 2}},
         2},
        {"a blank at a break stays at the line's end",
         "one two three four",
         "",
         {{"one two ", 0}, {"three four", 1}},
         1},
        {"hyphen breaks after the hyphen", "well-known fact", "", {{"well-", 0}, {"known fact", 1}}, 1},
        {"a hyphen that makes the cut stays", "a bbbbbbbb-c", "", {{"a ", 0}, {"bbbbbbbb-c", 1}}, 1},
        {"line ends", "a\nb\n", "", {{"a", 0}, {"b", 1}, {"", 2}}, 2},
        {"CR is a break", "ab\rcd", "", {{"ab cd", 0}}, 0},
        {"a first word wider than the area stays whole", "abcdefghijkl mn", "", {{"abcdefghijkl", 0}, {"mn", 1}}, 1},
        {"a wide word with a hyphen keeps it", "abcdefghijkl-mn", "", {{"abcdefghijkl-", 0}, {"mn", 1}}, 1},
        {"a run longer than the line buffer",
         std::string(300, 'x'),
         "",
         {{std::string(254, 'x'), 0}, {std::string(46, 'x'), 1}},
         1},
        // :tab 100 on a 320-wide screen: the tab stop is 50; the text after the tab measures with the tab's
        // advance (50 - 12) and the tab's own glyph, 68 in all, so the text area is made 90 wide.
        {"a tab below the tab stop", "ab\tcd", ":text_area 0 0 90 90", {{"ab\tcd", 0}}, 0},
        // :tab 60: the tab stop is 30.
        {"a tab beyond the tab stop with no break", "abcdef\tij", ":tab 60", {{"abcdef", 0}, {"ij", 1}}, 1},
        {"a tab beyond the tab stop cuts at the break", "ab cdef\tgh", ":tab 60", {{"ab ", 0}, {"cdef\tgh", 1}}, 1},
        // After the cut the tab's advance (30 - 24) counts: "cdef\tghij" measures 54 + 6.
        {"the moved tab keeps its advance",
         "ab cdef\tghij kl",
         ":tab 60",
         {{"ab ", 0}, {"cdef\t", 1}, {"ghij kl", 2}},
         2},
    };
    for (const WrapCase& c : cases) {
        // Names the row in each failure message, since the expectations below are the same source
        // lines for every row.
        SCOPED_TRACE(c.name);
        wrap(c.text, c.keys);
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(window()->line_count, c.line_count);
        EXPECT_EQ(window()->loaded, 1);
        // The next row makes a new window under the same name, so this one is killed and a frame
        // is run before the name is used again.
        send("w", "kill");
        frame();
    }
}

TEST_F(TextWinTest, KeysAndDefaults)
{
    make(":text_area 2 3 40 50 :tab 200", "0 0 100 100");
    const textwin_instance* const w = window();
    EXPECT_EQ(w->text_area.x, 2);
    EXPECT_EQ(w->text_area.w, 40);
    // 320 is the screen width and :tab counts in 640ths of it; adding half of 640 before the
    // division rounds to the nearest pixel. Here (64000 + 320) / 640 gives 100, and the :tab 60 of
    // other tests gives 30.
    EXPECT_EQ(w->tab_stop, (200 * 320 + 320) / 640);
    EXPECT_EQ(w->line_step, FAKE_FONT_HEIGHT + 1);
    // Only whole lines count: 50 / 9 is 5, and the 5 pixels left over at the bottom hold no line.
    EXPECT_EQ(w->visible_lines, 50 / (FAKE_FONT_HEIGHT + 1));
    EXPECT_EQ(w->use_text_buffer, 0);
}

TEST_F(TextWinTest, AWindowWithoutAFontStops)
{
    // The stop comes while the script is being read, so the load itself has to be inside the
    // lambda.
    const std::string message = expect_game_stop([&] { load("TextWin w ( :area 0 0 10 10 )"); });
    EXPECT_NE(message.find("screens\\textwin"), std::string::npos) << message;
}

TEST_F(TextWinTest, TextFilesAreReadInTextModeBelowTheLanguageFolder)
{
    // The NUL is added as a single character, because a string literal with a NUL inside would end
    // there when converted. The window shows it as a blank, "nul sep", and each CR LF counts as
    // one line end. A CR that got through would show up as a blank, as in the wrap table's CR row.
    write_language_file("intel", "notes.txt", std::string("first line\r\nsecond\r\nnul") + '\0' + "sep");
    make(":textfile intel notes.txt");
    send("w", "load_text_file");
    EXPECT_EQ(lines(), (std::vector<Line>{{"first line", 0}, {"second", 1}, {"nul sep", 2}}));
    EXPECT_EQ(window()->line_count, 2);
}

TEST_F(TextWinTest, SetTextFileChangesTheFileAndCutsLongNames)
{
    write_language_file("moons", "io.txt", "Io");
    make("");
    // The message takes the file name first and the folder second, the reverse of the :textfile
    // key, which names the folder first.
    send("w", "set_text_file", reinterpret_cast<intptr_t>("io.txt"), reinterpret_cast<intptr_t>("moons"));
    send("w", "load_text_file");
    EXPECT_EQ(lines(), (std::vector<Line>{{"Io", 0}}));
    // The name must be longer than the field for the cut to show. The field keeps one character
    // less than its size, which leaves room for the closing NUL that the std::string below relies
    // on. The file is never loaded, so it need not exist.
    const std::string long_name(40, 'n');
    send("w", "set_text_file", reinterpret_cast<intptr_t>(long_name.c_str()), reinterpret_cast<intptr_t>("moons"));
    EXPECT_EQ(std::string(window()->file_name), std::string(TEXTWIN_FILE_NAME_SIZE - 1, 'n'));
}

TEST_F(TextWinTest, AMissingFileStops)
{
    make(":textfile intel none.txt");
    // Nothing writes none.txt, and making the window with that name passes; only the request to
    // load it stops the game.
    const std::string message = expect_game_stop([&] { send("w", "load_text_file"); });
    EXPECT_NE(message.find("screens\\textwin"), std::string::npos) << message;
}

TEST_F(TextWinTest, AnUnbufferedWindowGivenATextStopsNamingIt)
{
    make("");
    // Handing the text over does not stop by itself, which is why this send is outside the lambda.
    // The stop comes with the load that follows, and its message has to name both the window and
    // the key that would have made it buffered.
    send("w", "GUI_set_text", reinterpret_cast<intptr_t>("a mission text"));
    const std::string message = expect_game_stop([&] { send("w", "load_text_file"); });
    EXPECT_NE(message.find("TextWin w has no text file"), std::string::npos) << message;
    EXPECT_NE(message.find(":use_text_buffer"), std::string::npos) << message;
}

TEST_F(TextWinTest, ABufferedWindowWrapsEachNewText)
{
    wrap("old");
    // The same window gets a second text with no unload between, so the old lines must be gone and
    // the numbering must start at 0 again.
    send("w", "GUI_set_text", reinterpret_cast<intptr_t>("new\ntext"));
    EXPECT_EQ(lines(), (std::vector<Line>{{"new", 0}, {"text", 1}}));
    // Unloading empties the list and clears the loaded flag, the same flag that the wrap table
    // expects to be 1 after each text.
    send("w", "unload_text");
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(window()->loaded, 0);
}

// Ten visible lines; the text has lines 0 to count.
std::string numbered_lines(int count)
{
    // The last number gets no line feed, so the window's line count equals the argument: 2 gives
    // "0\n1\n2", three lines with a count of 2. A feed at the end would add an empty line and
    // raise the count by one.
    std::string text;
    for (int i = 0; i <= count; ++i)
        text += std::to_string(i) + (i < count ? "\n" : "");
    return text;
}

TEST_F(TextWinTest, ScrollTable)
{
    // Half a page is 5 of the ten visible lines. Going up is clamped, so 1 becomes 0. Going down
    // is refused as a whole when it would reach the line count: 18 + 5 is 23 and is taken, 19 + 5
    // is 24 and leaves 19 as it was. A single step down likewise ends at 23.
    struct Row {
        int32_t step, top, expected;
    };
    // Line count 24, ten visible lines.
    const Row rows[] = {
        {TEXTWIN_LINE_UP, 0, 0},         {TEXTWIN_LINE_UP, 3, 2},          {TEXTWIN_LINE_DOWN, 23, 23},
        {TEXTWIN_LINE_DOWN, 5, 6},       {TEXTWIN_HALF_PAGE_UP, 1, 0},     {TEXTWIN_HALF_PAGE_UP, 7, 2},
        {TEXTWIN_HALF_PAGE_DOWN, 5, 10}, {TEXTWIN_HALF_PAGE_DOWN, 19, 19}, {TEXTWIN_HALF_PAGE_DOWN, 18, 23},
    };
    wrap(numbered_lines(24));
    ASSERT_EQ(window()->line_count, 24);
    ASSERT_EQ(window()->visible_lines, 10);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "step " << row.step << " from " << row.top);
        window()->top_line = row.top;
        // The flag is cleared so that the check below sees only what this step sets. It is
        // expected even in the rows where the top line does not move.
        window()->gui_flags &= ~GF_REDRAW;
        send("w", "text_but", row.step);
        EXPECT_EQ(window()->top_line, row.expected);
        EXPECT_TRUE(window()->gui_flags & GF_REDRAW);
    }
}

TEST_F(TextWinTest, AnEmptyWindowDoesNotScrollDown)
{
    // The window has a buffer but was given no text, so there is no line below the top one to move
    // to.
    make(":use_text_buffer");
    for (int i = 0; i < 3; ++i)
        send("w", "text_but", TEXTWIN_LINE_DOWN);
    EXPECT_EQ(window()->top_line, 0);
}

TEST_F(TextWinTest, AnUnknownScrollStepStops)
{
    wrap("text");
    // 4 is none of the four steps in the scroll table. The window holds a text, so the stop can
    // only be due to the step.
    const std::string message = expect_game_stop([&] { send("w", "text_but", 4); });
    EXPECT_NE(message.find("screens\\textwin"), std::string::npos) << message;
}

TEST_F(TextWinTest, ScrollButtonsFollowTheLineCount)
{
    struct Row {
        int lines;
        bool enabled;
    };
    // Exactly ten completed lines and a last one: line count 10 is not above ten visible lines.
    const Row rows[] = {{0, false}, {10, false}, {11, true}};
    const char* const buttons[] = {"up", "down", "pgup"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lines);
        for (const char* const name : buttons)
            load(std::string("sRegion ") + name + " ( :area 0 0 1 1 )", std::string(name) + ".scr");
        // The last name in the list, nobody, belongs to no object: a button that does not exist
        // must be passed over without a stop. The buttons are loaded before the window that names
        // them.
        make(":use_text_buffer :buttons up down pgup nobody");
        // The string is a temporary that lives until the end of this full statement, so the
        // pointer is good for the whole send, but not after it.
        send("w", "GUI_set_text", reinterpret_cast<intptr_t>(numbered_lines(row.lines).c_str()));
        for (const char* const name : buttons)
            EXPECT_EQ((send(name, "GUI_state") & GF_ENABLED) != 0, row.enabled) << name;
        send("w", "GUI_disable");
        for (const char* const name : buttons)
            EXPECT_FALSE(send(name, "GUI_state") & GF_ENABLED) << name;
        // Enabling the window must not simply switch its buttons on: with a count of 0 or 10 they
        // stay disabled, and only 11 brings them back.
        send("w", "GUI_enable");
        for (const char* const name : buttons)
            EXPECT_EQ((send(name, "GUI_state") & GF_ENABLED) != 0, row.enabled) << name;
        // The next row loads objects with the same names, so all four are killed and a frame is
        // run first.
        for (const char* const name : {"w", "up", "down", "pgup"})
            send(name, "kill");
        frame();
    }
}

TEST_F(TextWinTest, UpdateShowsTheLinesFromTheTopLine)
{
    wrap(numbered_lines(24));
    send("w", "text_but", TEXTWIN_HALF_PAGE_DOWN);
    // The message is sent directly, with no frame drawn. It marks the lines that fit from the top
    // line on: the half page moved the top from 0 to 5, so ten lines give 5 to 14.
    send("w", "update");
    std::vector<int32_t> shown;
    for (void* item = list_first(window()->lines); item; item = list_next(item, window()->lines))
        if (static_cast<text_line*>(item)->visible)
            shown.push_back(static_cast<text_line*>(item)->number);
    EXPECT_EQ(shown, (std::vector<int32_t>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

TEST_F(TextWinTest, VisibleLinesAreDrawnPieceByPieceInTheTextArea)
{
    // Text area at (4, 6) of the region at (10, 10), 56 by 18: two lines; the tab stop is 30.
    make(":use_text_buffer :tab 60 :text_area 4 6 56 18");
    send("s", "GUI_enter");
    send("w", "GUI_set_text", reinterpret_cast<intptr_t>("ab\tcd\nsecond\nthird"));
    fake_font_calls().clear();
    frame();
    std::vector<std::string> drawn;
    for (const FakeFontCall& call : fake_font_calls()) {
        drawn.push_back(call.text + "@" + std::to_string(call.x) + "," + std::to_string(call.y));
        // The clip rectangle is the text area in screen coordinates with inclusive ends: 10 + 4 =
        // 14 on the left and 14 + 56 - 1 = 69 on the right, 10 + 6 = 16 at the top and 33 at the
        // bottom.
        EXPECT_EQ(call.clip_x0, 14);
        EXPECT_EQ(call.clip_x1, 14 + 56 - 1);
        EXPECT_EQ(call.clip_y0, 16);
        EXPECT_EQ(call.clip_y1, 16 + 18 - 1);
        EXPECT_EQ(call.colour[0], 255);
        EXPECT_EQ(call.colour[3], 255);
    }
    // A tab splits a line into pieces drawn separately. "cd" starts at 40, the window's left edge
    // 10 plus the tab stop 30, and not at 44 as it would if counted from the text area. "second"
    // is one line step lower, 16 + 9, and "third" does not fit in two lines.
    EXPECT_EQ(drawn, (std::vector<std::string>{"ab@14,16", "cd@40,16", "second@14,25"}));

    send("w", "text_but", TEXTWIN_LINE_DOWN);
    fake_font_calls().clear();
    frame();
    drawn.clear();
    for (const FakeFontCall& call : fake_font_calls())
        drawn.push_back(call.text + "@" + std::to_string(call.x) + "," + std::to_string(call.y));
    // Only the window's own rectangle is drawn now, through a surface of its size.
    EXPECT_EQ(drawn, (std::vector<std::string>{"second@4,6", "third@4,15"}));
}

TEST_F(TextWinTest, AGreyedWindowDrawsNothing)
{
    make(":use_text_buffer");
    send("s", "GUI_enter");
    send("w", "GUI_set_text", reinterpret_cast<intptr_t>("text"));
    send("w", "GUI_grayed", 1);
    // The calls recorded so far are dropped, so an empty record means that the frame below drew no
    // text, although the window holds some and its screen has been entered.
    fake_font_calls().clear();
    frame();
    EXPECT_TRUE(fake_font_calls().empty());
}
}  // namespace
