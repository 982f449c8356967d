// Script blocks: the object block reader (blanks around parentheses, line ends, the length limit, the
// end of the file) and the copy of an inner object's block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/files/fileio.h"
#include "gui/bench/gui_bench.h"
#include "gui/core/guiblock.h"
#include "test_support.h"

namespace {
// Blocks come in two ways: from a real file for the object block reader, and built in memory for
// the functions that work on a block already read.
class GuiBlock : public GuiTest {
protected:
    // Reads the block from a file holding the bytes; the result and the block's text.
    std::pair<int32_t, std::string> read(const std::string& bytes)
    {
        write_file("block.txt", bytes);
        // Binary mode hands carriage returns and line feeds to the reader unchanged, which the
        // case with line ends depends on.
        fileio_file* const file = sfopen(current_path, "block.txt", "rb");
        EXPECT_NE(file, nullptr);
        param_block block{};
        const int32_t result = gui_read_object_block(file, &block);
        sfclose(file);
        // Holds after failed reads too: the text stays terminated at its length and has no zero
        // byte inside.
        EXPECT_EQ(block.length, static_cast<int32_t>(std::strlen(block.text)));
        return {result, std::string(block.text, static_cast<size_t>(block.length))};
    }

    // The position is where reading starts. The text must fit the block's buffer, as the copy is
    // not limited here.
    static param_block block_of(const std::string& text, int32_t position = 0)
    {
        param_block block{};
        text.copy(block.text, text.size());
        block.length = static_cast<int32_t>(text.size());
        block.position = position;
        return block;
    }
};

struct BlockCase {
    std::string source;
    int32_t result;
    std::string text;
};

TEST_F(GuiBlock, ReadsTheBlockAfterTheNameWithBlanksAroundParentheses)
{
    // An inner parenthesis gains a blank in front and the closing one leaves only that blank, so
    // (a(b)c) becomes "a (b )c ". Each line end character turns into one blank. A file that ends
    // before any block succeeds with empty text, while one that ends inside a block fails but
    // keeps what was read.
    const BlockCase cases[] = {
        {" name ( :area 1 2 3 4 )", 1, " :area 1 2 3 4  "},
        {"(a(b)c)", 1, "a (b )c "},
        {"skipped words ( x\r\ny\n) tail", 1, " x  y  "},
        {"((()))", 1, " ( ( ) ) "},
        {"()", 1, " "},
        {"no block at all", 1, ""},
        {"( unclosed", 0, " unclosed"},
        {"( (nested ) ", 0, "  (nested  ) "},
    };
    for (const BlockCase& c : cases) {
        const auto [result, text] = read(c.source);
        EXPECT_EQ(result, c.result) << c.source;
        EXPECT_EQ(text, c.text) << c.source;
    }
}

TEST_F(GuiBlock, TakesExactly1024CharactersWithTheClosingParenthesis)
{
    // The limit counts the closing parenthesis but not the opening one: 1023 letters and the
    // parenthesis make 1024, and one more letter is refused.
    const std::string fits = "(" + std::string(1023, 'a') + ")";
    const auto [result, text] = read(fits);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(text, std::string(1023, 'a') + " ");
    EXPECT_EQ(read("(" + std::string(1024, 'a') + ")").first, 0);
}

TEST_F(GuiBlock, ParenthesesDoubleTheTextWithinTheLimit)
{
    std::string source = "(";
    for (int i = 0; i < 511; ++i)
        source += "()";
    source += "x)";  // 1024 characters after the opening one
    const auto [result, text] = read(source);
    EXPECT_EQ(result, 1);
    // The limit applies to characters read, not to those stored. Each of the 511 pairs grows from
    // two characters to four, and x with the final blank adds two, 2046 in all, so the buffer has
    // to hold about twice the limit.
    EXPECT_EQ(text.size(), 511u * 4 + 2);
}

TEST_F(GuiBlock, CopiesTheInnerBlockFromThePositionUpToItsMatchingParenthesis)
{
    // Position 17 lies just behind "g ", on the second blank. The copy leaves out the outer
    // parentheses, keeps the nested pair, and moves the outer position past the matching one.
    param_block outer = block_of(":graphic Probe g  ( :a  (b ) c  ) :after ", 17);
    param_block inner{};
    EXPECT_EQ(gui_copy_inner_block(&outer, &inner), 1);
    EXPECT_EQ(std::string(inner.text), " :a  (b ) c  ");
    EXPECT_EQ(std::string(outer.text + outer.position), " :after ");

    // Here position 17 is the end of the text. A missing block is no error, but the length left in
    // inner by the previous copy must be reset to 0.
    param_block none = block_of(":graphic Probe g ", 17);
    EXPECT_EQ(gui_copy_inner_block(&none, &inner), 1);
    EXPECT_EQ(inner.length, 0);
}

TEST_F(GuiBlock, AnInnerBlockOfMoreThan1023CharactersIsRefused)
{
    param_block fits = block_of("(" + std::string(1023, 'x') + ")");
    param_block inner{};
    EXPECT_EQ(gui_copy_inner_block(&fits, &inner), 1);
    // Unlike the file reader's limit, this one leaves out both parentheses.
    EXPECT_EQ(inner.length, 1023);
    param_block longer = block_of("(" + std::string(1024, 'x') + ")");
    EXPECT_EQ(gui_copy_inner_block(&longer, &inner), 0);
    EXPECT_LE(inner.length, 1023);
}

TEST_F(GuiBlock, NamesAreCutAt63Characters)
{
    param_block block = block_of(std::string(80, 'n') + " next ");
    char name[GUI_NAME_SIZE];
    EXPECT_EQ(gui_read_name(&block, name), 1);
    EXPECT_EQ(std::string(name), std::string(63, 'n'));
    // Reading goes on at the next word, so the 17 characters cut from the long name were consumed
    // and not left to be taken for a name.
    gui_read_name(&block, name);
    EXPECT_EQ(std::string(name), "next");
}
}  // namespace
