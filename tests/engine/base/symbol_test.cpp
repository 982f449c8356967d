// Symbol table: case-blind interning, constants, long names, walking and the cells.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/memory.h"
#include "engine/base/symbol.h"

namespace {
class Symbols : public testing::Test {
protected:
    void SetUp() override
    {
        setup_symbols();
        setup_symbol_constants();
    }
    void TearDown() override { free_symbols(); }
};

TEST_F(Symbols, CaseBlindWithTheFirstSpellingKept)
{
    Symbol* const upper = getsym("Update");
    EXPECT_EQ(getsym("update"), upper);
    EXPECT_EQ(getsym("UPDATE"), upper);
    EXPECT_STREQ(upper->name, "Update");
    EXPECT_NE(getsym("Updates"), upper);
}

TEST_F(Symbols, ConstantsExistFromTheStart)
{
    EXPECT_EQ(getsym("NIL"), nil_symbol);
    EXPECT_EQ(nil_symbol->value.tag, CELL_NIL);
    EXPECT_EQ(reinterpret_cast<Symbol*>(nil_cell.datum), nil_symbol);
    EXPECT_EQ(getsym("T"), t_symbol);
    EXPECT_EQ(t_symbol->value.tag, CELL_SYMBOL);
    EXPECT_EQ(reinterpret_cast<Symbol*>(t_symbol->value.datum), t_symbol);
    EXPECT_EQ(getsym(")"), close_paren_symbol);
    EXPECT_EQ(close_paren_symbol->value.datum, close_paren_cell.datum);
}

TEST_F(Symbols, NewSymbolsStartNil)
{
    Symbol* const s = getsym("fresh_name");
    EXPECT_EQ(s->value.tag, CELL_NIL);
    EXPECT_EQ(s->klass.tag, CELL_NIL);
    EXPECT_EQ(s->spare.tag, CELL_NIL);
    EXPECT_EQ(s->selector.tag, CELL_INT);
    EXPECT_EQ(s->selector.datum, 0);
}

TEST_F(Symbols, LongNamesFindThemselvesAndStayDistinct)
{
    const std::string base(32, 'a');
    Symbol* const long_a = getsym((base + "long_one").c_str());
    EXPECT_EQ(getsym((base + "LONG_ONE").c_str()), long_a);
    EXPECT_NE(getsym((base + "long_two").c_str()), long_a);
    EXPECT_NE(getsym(base.c_str()), long_a);
}

TEST_F(Symbols, NamesWithHighCharactersHash)
{
    Symbol* const s = getsym("\xe9t\xe9");
    EXPECT_EQ(getsym("\xe9T\xe9"), s);
}

void reset_values(Symbol* symbol, void* count)
{
    if (symbol->value.tag == CELL_OBJECT) {
        symbol->value = nil_cell;
        ++*static_cast<int*>(count);
    }
}

TEST_F(Symbols, WalkResetsValuesAndKeepsOtherCells)
{
    Symbol* const s = getsym("ship1");
    s->value = cell_object(42);
    s->selector = cell_int(7);
    int count = 0;
    walk_symbols(reset_values, &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(getsym("SHIP1"), s);
    EXPECT_EQ(s->value.tag, CELL_NIL);
    EXPECT_EQ(cell_datum(s->selector), 7);
}

// A kept symbol is the one getsym gives, in each table: after the table is made anew the keep looks
// the name up again (the old symbol is gone), and a name never asked before is made as getsym makes it.
TEST_F(Symbols, AKeptSymbolFollowsTheTableItWasLookedUpIn)
{
    SymbolKeep keep{"Kept_Name"};
    Symbol* const first = symbol_kept(&keep);
    EXPECT_EQ(first, getsym("kept_name"));
    EXPECT_STREQ(first->name, "Kept_Name");
    EXPECT_EQ(symbol_kept(&keep), first);
    free_symbols();
    setup_symbols();
    setup_symbol_constants();
    Symbol* const other = getsym("another");  // the new table may reuse the old blocks
    Symbol* const again = symbol_kept(&keep);
    EXPECT_EQ(again, getsym("KEPT_NAME"));
    EXPECT_NE(again, other);
    EXPECT_EQ(symbol_kept(&keep), again);
}

TEST(Cells, Constructors)
{
    EXPECT_EQ(cell_int(5).tag, CELL_INT);
    EXPECT_EQ(cell_object(9).tag, CELL_OBJECT);
    EXPECT_EQ(cell_datum(cell_object(9)), 9);
    EXPECT_EQ(cell_class(nullptr).tag, CELL_CLASS);
}
}  // namespace
