// Stream readers and writers: the token readers on loose files and archive entries, the writers' text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/symbol.h"
#include "engine/files/fileio_fixture.h"

namespace fs = std::filesystem;

namespace {
// Adds the symbol table to the clean file layer, since some of the readers turn words into
// symbols.
class Streams : public FileLayer {
protected:
    void SetUp() override
    {
        // Memory is set up in the base SetUp, so it runs before the symbols are created. TearDown
        // goes the opposite way and frees the symbols first.
        FileLayer::SetUp();
        setup_symbols();
        setup_symbol_constants();
        path = fileio_define_path(vfs_windows_path(temp.c_str()).c_str(), nullptr);
        ASSERT_NE(path, nullptr);
    }
    void TearDown() override
    {
        free_symbols();
        FileLayer::TearDown();
    }
    // A loose file holding the text, open for reading.
    fileio_file* open_text(const std::string& text, const char* mode = "rb")
    {
        write_host_file(temp / "in.txt", text);
        return sfopen(path, "in.txt", mode);
    }
    // The same text as an archive entry (followed by 0x1A and a further entry).
    fileio_file* open_entry(const std::string& text)
    {
        // The old archive is removed and the cached directories are dropped before a new one is
        // written. Otherwise the layer could go on using the directory of the previous case, with
        // its sizes and offsets.
        fs::remove(temp / "FASTFILE.DAT");
        fastfile_reset_for_tests();
        // The second entry is there to catch a reader that runs past the end of its own: it would
        // meet the 0x1A byte and then "next 99".
        write_host_file(temp / "FASTFILE.DAT", build_fastfile({{"IN.TXT", text}, {"NEXT.TXT", "next 99"}}));
        // sffopen looks only in archives, so an "in.txt" left by the loose-file round cannot be
        // picked up by mistake.
        return sffopen(path, "in.txt", "rb");
    }
    fileio_path* path = nullptr;
};

// One reader call: its result, what it read, and the rest of the file after it.
using Reader = std::function<std::string(fileio_file*)>;

std::string show(int result, const std::string& value) { return std::to_string(result) + ":" + value; }

// Starts at -7 to show whether the reader writes to its output. A failed sfread_int does: the
// expected text is "0:0", not "0:-7".
const Reader read_int = [](fileio_file* f) {
    int32_t v = -7;
    const int r = sfread_int(f, &v);
    return show(r, std::to_string(v));
};
// Unlike the signed reader, a failed sfread_uint leaves the variable alone, so the 7 shows up in
// the expected "0:7".
const Reader read_uint = [](fileio_file* f) {
    uint32_t v = 7;
    const int r = sfread_uint(f, &v);
    return show(r, std::to_string(v));
};
const Reader read_hex = [](fileio_file* f) {
    uint32_t v = 7;
    const int r = sfread_hex(f, &v);
    return show(r, std::to_string(v));
};
// After a failure the buffer is not shown, so the table makes no demand on what a failed string
// read leaves there.
Reader read_string(size_t size)
{
    return [size](fileio_file* f) {
        char buffer[64] = "unset";
        const int r = sfread_string(f, buffer, size);
        return show(r, r ? buffer : "");
    };
}
// The buffer is shown even after a failure. The expected "0:" therefore means that the reader
// emptied it, since untouched it would show "unset".
Reader read_token(size_t size)
{
    return [size](fileio_file* f) {
        char buffer[64] = "unset";
        const int r = sfread_token(f, buffer, size);
        return show(r, buffer);
    };
}
Reader read_word(size_t size)
{
    return [size](fileio_file* f) {
        char buffer[64] = "unset";
        const int r = sfread_word(f, buffer, size);
        return show(r, r ? buffer : "");
    };
}
// Tells two kinds of failure apart. "-" means the pointer was left null, as for a digit or a
// quote; "nil" means the reader stored the symbol of that name, as for an opening parenthesis or
// an overlong word.
const Reader read_symbol = [](fileio_file* f) {
    Symbol* s = nullptr;
    const int r = sfread_symbol(f, &s);
    return show(r, s ? s->name : "-");
};
const Reader read_block = [](fileio_file* f) {
    char buffer[64] = "unset";
    const int r = sfread_block(f, '(', ')', buffer, sizeof buffer);
    return show(r, r ? buffer : "");
};
// The flag becomes 1 for the first word, 0 for the second, in any mix of case. With neither it
// keeps the -1, and the word stays unread for another reader.
const Reader read_keyword = [](fileio_file* f) {
    int flag = -1;
    const int r = sfread_keyword(f, &flag, "TRUE", "FALSE");
    return show(r, std::to_string(flag));
};
// The size includes the terminator: 4 keeps "abc" of "#abcdef", and the rest of that line is
// skipped. A comment that meets the end of the file before a line end counts as a failure.
Reader read_comment(size_t size)
{
    return [size](fileio_file* f) {
        char buffer[64] = "unset";
        const int r = sfread_comment(f, buffer, size);
        return show(r, r ? buffer : "");
    };
}
// The second argument sets the direction: 1 reads and 0 writes, as the writer tests use it.
const Reader read_vector = [](fileio_file* f) {
    int32_t v[3] = {0, 0, 0};
    const int r = sfio_vector(f, 1, v);
    return show(r, std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]));
};

// The rest matters as much as the value: callers run one reader after another, so a reader that
// takes one character too many would break the next.
struct ReaderCase {
    const char* label;
    std::string text;
    Reader reader;
    const char* expected;  // "result:value"
    const char* rest;      // what the file holds after the call
};

// With size 4 the readers differ. The token "abcdefgh" gives "abc" and leaves "defgh" for the next
// call. The word "abcdef" fails after taking its fourth letter, leaving "ef", and a quoted
// "abcdef" fails in the same way. Numbers wrap instead of failing: 4294967297 is 2^32 + 1 and
// reads as 1.
const std::vector<ReaderCase>& reader_cases()
{
    static const std::vector<ReaderCase> cases = {
        // Comments and white space before numbers.
        {"comment line then 42", "# note\n  42", read_int, "1:42", ""},
        {"42 then comment line", "42\n# note\n", read_int, "1:42", "\n# note\n"},
        {"comment with CR LF", "# a\r\n#b\n\r\t-17 x", read_int, "1:-17", " x"},
        {"comment to end of file", "  # only a comment", read_int, "0:0", ""},
        {"hash inside a token", "ab#c d", read_token(64), "1:ab#c", " d"},
        // Integers.
        {"digits then letters", "12abc", read_int, "1:12", "abc"},
        {"minus plus five", "-+5", read_int, "0:0", "+5"},
        {"lone minus", "- 3", read_int, "0:0", " 3"},
        {"plus sign", "+8;", read_int, "1:8", ";"},
        {"wraps at 32 bits", "4294967297", read_int, "1:1", ""},
        {"unsigned", " 4000000000 ", read_uint, "1:4000000000", " "},
        {"unsigned negative wraps", "-1", read_uint, "1:4294967295", ""},
        {"unsigned without digits", "x", read_uint, "0:7", "x"},
        {"hex ff", "ff", read_hex, "1:255", ""},
        {"hex 0x1F stops at x", "0x1F", read_hex, "1:0", "x1F"},
        {"hex none", "g", read_hex, "0:0", "g"},
        {"vector", "# v\n 1 -2\n+3 rest", read_vector, "1:1,-2,3", " rest"},
        {"vector short", "1 2", read_vector, "0:1,2,0", ""},
        // Quoted strings.
        {"string escapes", "\"a\\\"b\\\\c\\n\" x", read_string(64), "1:a\"b\\cn", " x"},
        {"string not quoted", "abc", read_string(64), "0:", "abc"},
        {"string unterminated", "\"abc", read_string(64), "0:", ""},
        {"string ends in backslash", "\"ab\\", read_string(64), "0:", ""},
        {"string too long", "\"abcdef\"", read_string(4), "0:", "ef\""},
        {"string just fits", "\"abc\"", read_string(4), "1:abc", ""},
        // Tokens.
        {"quoted token escaped quote", "\"a\\\"b\"", read_token(64), "1:a\"b", ""},
        {"quoted token escaped backslash", "\"a\\\\b\"", read_token(64), "1:a\\b", ""},
        {"quoted token ending in backslash", "\"ab\\\\\" next", read_token(64), "1:ab\\", " next"},
        {"quoted token other backslash", "\"a\\nb\"", read_token(64), "1:a\\nb", ""},
        {"quoted token with blanks", "\"a b\" c", read_token(64), "1:a b", " c"},
        {"quoted token stops at a control", "\"ab\ncd\"", read_token(64), "1:ab", "\ncd\""},
        {"word token keeps parentheses", "(foo) bar", read_token(64), "1:(foo)", " bar"},
        {"token cut at size", "abcdefgh", read_token(4), "1:abc", "defgh"},
        {"token at a control character",
         "\x01"
         "abc",
         read_token(64), "0:",
         "\x01"
         "abc"},
        {"token high characters", "\xe9t\xe9 x", read_token(64), "1:\xe9t\xe9", " x"},
        {"token at end of file", "   ", read_token(64), "0:", ""},
        // Words.
        {"word eats its blank", "abc def", read_word(64), "1:abc", "def"},
        {"word with quotes", "\"a\" b", read_word(64), "1:\"a\"", "b"},
        {"word too long", "abcdef", read_word(4), "0:", "ef"},
        {"word empty", "", read_word(64), "0:", ""},
        // Symbols.
        {"symbol before paren", "foo)", read_symbol, "1:foo", ")"},
        {"symbol open paren", "(foo", read_symbol, "0:nil", "foo"},
        {"symbol digit", "12", read_symbol, "0:-", "12"},
        {"symbol quote", "\"x\"", read_symbol, "0:-", "\"x\""},
        {"symbol too long", std::string(256, 's') + " x", read_symbol, "0:nil", " x"},
        // Blocks.
        {"nested block", "(a (b) c) tail", read_block, "1:a (b) c", " tail"},
        {"block not open", "a)", read_block, "0:", "a)"},
        {"block unclosed", "(a (b)", read_block, "0:", ""},
        // Keywords.
        {"keyword yes", "true x", read_keyword, "1:1", "x"},
        {"keyword no", "# c\nFaLsE", read_keyword, "1:0", ""},
        {"keyword other stays", "maybe x", read_keyword, "0:-1", "maybe x"},
        // Comments.
        {"comment text", "  # hello\r\nx", read_comment(64), "1: hello", "\nx"},
        {"comment cut", "#abcdef\nx", read_comment(4), "1:abc", "x"},
        {"comment missing", "x", read_comment(64), "0:", "x"},
        {"comment at end of file", "#abc", read_comment(64), "0:", ""},
    };
    return cases;
}

// Runs the whole table against both kinds of source, because a caller cannot tell whether sfopen
// gave it a loose file or an archive entry, and the readers must behave alike.
TEST_F(Streams, ReaderTableOnLooseFilesAndArchiveEntries)
{
    const struct {
        const char* source;
        std::function<fileio_file*(const std::string&)> open;
        bool ends_at_eof;  // an archive entry reports its end once the rest is read
    } sources[] = {
        {"loose file", [this](const std::string& text) { return open_text(text); }, false},
        {"archive entry", [this](const std::string& text) { return open_entry(text); }, true},
    };
    for (const auto& source : sources)
        for (const ReaderCase& c : reader_cases()) {
            // Opened afresh for each row, so the position left by one reader cannot affect
            // another.
            fileio_file* const file = source.open(c.text);
            ASSERT_NE(file, nullptr) << source.source;
            EXPECT_EQ(c.reader(file), c.expected) << source.source << ": " << c.label;
            // This must come before the end-of-file check, since it is what reads up to the end.
            EXPECT_EQ(read_rest(file), c.rest) << source.source << ": " << c.label;
            if (source.ends_at_eof) {
                EXPECT_TRUE(sfeof(file)) << source.source << ": " << c.label;
            }
            sfclose(file);
        }
}

// 255 letters is the limit; the table holds the failing case with 256.
TEST_F(Streams, LongestSymbolIsInterned)
{
    fileio_file* const file = open_text(std::string(255, 's'));
    Symbol* s = nullptr;
    EXPECT_EQ(sfread_symbol(file, &s), 1);
    // Compares pointers, not text: the reader must return the same symbol object that a lookup by
    // name finds.
    EXPECT_EQ(s, getsym(std::string(255, 's').c_str()));
    sfclose(file);
}

// Mixes the readers on one open file. Each must skip the blanks and comments before its item and
// stop right behind it, or the next one starts in the wrong place.
TEST_F(Streams, TokensInSequence)
{
    fileio_file* const file = open_text("# header\r\nname \"A \\\"quoted\\\" text\" 12 ff\r\n(x (y)) end");
    char buffer[64];
    int32_t number = 0;
    uint32_t hex = 0;
    ASSERT_EQ(sfread_token(file, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "name");
    ASSERT_EQ(sfread_string(file, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "A \"quoted\" text");
    ASSERT_EQ(sfread_int(file, &number), 1);
    EXPECT_EQ(number, 12);
    ASSERT_EQ(sfread_hex(file, &hex), 1);
    EXPECT_EQ(hex, 0xFFu);
    ASSERT_EQ(sfread_block(file, '(', ')', buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "x (y)");
    ASSERT_EQ(sfread_token(file, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "end");
    // With nothing left, the token reader gives 0, and by then the end of the file has been
    // noticed.
    EXPECT_EQ(sfread_token(file, buffer, sizeof buffer), 0);
    EXPECT_TRUE(sfeof(file));
    sfclose(file);
}

class Writers : public Streams {
protected:
    // Runs the writes on a new file opened with the mode and gives the file's bytes.
    std::string written(const std::function<void(fileio_file*)>& writes, const char* mode = "wb")
    {
        fileio_file* const file = sfopen(path, "out.txt", mode);
        // A fatal assertion cannot be used in a function that returns a value, so the null check
        // is followed by an explicit return.
        EXPECT_NE(file, nullptr);
        if (!file)
            return {};
        writes(file);
        // Closing comes before reading back, because bytes still in the stream's buffer would be
        // missing from the result.
        sfclose(file);
        return read_host_file(temp / "out.txt");
    }
};

// Numbers are followed by one blank, and floats have six decimals. The width given to sfwrite_word
// includes its trailing blank: "ab" in 5 columns becomes two blanks, "ab" and one blank. A word
// wider than its column, "abcdef" in 3, is written whole.
TEST_F(Writers, NumbersWordsAndLines)
{
    EXPECT_EQ(written([](fileio_file* f) {
                  sfwrite_int(f, -42);
                  sfwrite_uint(f, 4000000000u);
                  sfwrite_float(f, 1.5);
                  sfwrite_float(f, -0.25);
                  sfwrite_newline(f);
                  sfwrite_word(f, "ab", 5);
                  sfwrite_word(f, "abcdef", 3);
                  sfwrite_newline(f);
              }),
              "-42 4000000000 1.500000 -0.250000 \r\n  ab abcdef \r\n");
}

// The files must have the same bytes whichever mode they were opened in. Both sfwrite_newline and
// sfwrite_comment end a line, so both are tried.
TEST_F(Writers, LineEndsAreCrLfInBinaryAndTextModes)
{
    const auto lines = [](fileio_file* f) {
        sfwrite_int(f, 1);
        sfwrite_newline(f);
        sfwrite_comment(f, "note", 64);
        sfwrite_int(f, 2);
    };
    EXPECT_EQ(written(lines, "wb"), "1 \r\n#note\r\n2 ");
    EXPECT_EQ(written(lines, "w"), "1 \r\n#note\r\n2 ");   // binary by default once sfopen ran
    EXPECT_EQ(written(lines, "wt"), "1 \r\n#note\r\n2 ");  // the text stream adds the CR
    // The size again counts a terminator, so 4 lets three characters through; the "#" and the line
    // end are extra.
    EXPECT_EQ(written([](fileio_file* f) { sfwrite_comment(f, "abcdef", 4); }), "#abc\r\n");
}

// Columns are counted from line_start, which sfwrite_newline moves to the new line; without that,
// the second line would count the first one's characters too.
TEST_F(Writers, PadToColumnsFromTheLineStart)
{
    EXPECT_EQ(written([](fileio_file* f) {
                  sfwrite_int(f, 7);
                  // "7 " takes two columns, so four blanks are added to reach column 6.
                  EXPECT_EQ(sfpad_to(f, 6), 1);
                  sfwrite_int(f, 8);
                  sfwrite_newline(f);
                  sfwrite_int(f, 12345);
                  EXPECT_EQ(sfpad_to(f, 4), 1);  // already past: nothing
                  sfwrite_newline(f);
                  // A negative line start means that the column cannot be worked out, and the
                  // padding reports 0 without writing.
                  f->line_start = -1;
                  EXPECT_EQ(sfpad_to(f, 10), 0);
              }),
              "7     8 \r\n12345 \r\n");
}

// Quotes and backslashes must be escaped on writing. Without that, a text ending in a backslash
// would turn its closing quote into an escaped one, and the reader would run on.
TEST_F(Writers, StringsRoundTripThroughBothReaders)
{
    const std::vector<std::string> texts = {"plain", "with \"quotes\"", "ends in backslash\\", "\\\\", "", "a\\\"b"};
    for (const std::string& text : texts) {
        const std::string bytes = written([&](fileio_file* f) {
            sfwrite_string(f, text.c_str(), 64);
            // The number follows the closing quote directly. Reading 5 back proves that the string
            // reader consumed the quote and nothing beyond it.
            sfwrite_int(f, 5);
        });
        char buffer[64];
        int32_t after = 0;
        fileio_file* file = open_text(bytes);
        ASSERT_EQ(sfread_string(file, buffer, sizeof buffer), 1) << bytes;
        EXPECT_EQ(buffer, text) << bytes;
        EXPECT_EQ(sfread_int(file, &after), 1) << bytes;
        EXPECT_EQ(after, 5) << bytes;
        sfclose(file);
        if (text.empty())
            continue;  // an empty quoted token reads as no token
        file = open_text(bytes);
        ASSERT_EQ(sfread_token(file, buffer, sizeof buffer), 1) << bytes;
        EXPECT_EQ(buffer, text) << bytes;
        EXPECT_EQ(sfread_int(file, &after), 1) << bytes;
        EXPECT_EQ(after, 5) << bytes;
        sfclose(file);
    }
    // The limit applies to the text inside the quotes: 4 leaves "abc", and the closing quote is
    // still written.
    EXPECT_EQ(written([](fileio_file* f) { sfwrite_string(f, "abcdef", 4); }), "\"abc\"");
}

TEST_F(Writers, VectorsBothWays)
{
    int32_t v[3] = {1, -20, 300};
    // Direction 0 writes the three numbers, each with its trailing blank; the same function reads
    // that layout back below.
    EXPECT_EQ(written([&](fileio_file* f) { EXPECT_EQ(sfio_vector(f, 0, v), 1); }), "1 -20 300 ");
    fileio_file* const file = open_text("1 -20 300 ");
    int32_t back[3] = {};
    EXPECT_EQ(sfio_vector(file, 1, back), 1);
    // The last number comes out right only if the two before it were read in step.
    EXPECT_EQ(back[2], 300);
    sfclose(file);
}

// In text mode a carriage return is dropped only in front of a line feed; the lone one between "b"
// and "c" stays. The 0x1A byte ends the file, so "hidden" is never delivered.
TEST_F(Streams, TextModeReadsDropCarriageReturnsAndEndAtCtrlZ)
{
    fileio_file* const file = open_text(
        "a\r\nb\rc\x1a"
        "hidden",
        "rt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->binary, 0);
    EXPECT_EQ(read_rest(file), "a\nb\rc");
    sfclose(file);
    // In binary mode the same bytes come through unchanged, 0x1A included. The literal is split
    // because "c" is a hexadecimal digit and would otherwise become part of the escape before it.
    fileio_file* const binary = open_text(
        "a\r\nb\x1a"
        "c",
        "r");
    EXPECT_EQ(read_rest(binary),
              "a\r\nb\x1a"
              "c");
    sfclose(binary);
}
}  // namespace
