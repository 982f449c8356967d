// Symbol table and cells: every run-time name interned case-blind, each carrying four tagged values.
#include "engine/base/symbol.h"

#include <cstring>

#include "engine/base/memory.h"
#include "engine/base/stop.h"

// Interns names in a chained hash table, so that spellings differing only in the case of A to Z
// lead to one Symbol and symbols can be compared by address. setup_symbols must come first: it
// makes the table and the nil cell that getsym fills new symbols with, and setup_symbol_constants
// then uses getsym. The table entry and the symbol each own a copy of the name, and free_symbols
// gives back both. A counter raised at setup and at release tells symbol_kept when its pointer
// belongs to an earlier table.
Symbol* nil_symbol = nullptr;
Cell nil_cell = {CELL_NIL, 0};
Symbol* t_symbol = nullptr;
Symbol* close_paren_symbol = nullptr;
Cell close_paren_cell = {CELL_SYMBOL, 0};

namespace {
constexpr int bucket_count = 503;

struct SymbolEntry {
    SymbolEntry* next;
    char* name;
    Symbol* symbol;
};

struct SymbolState {
    SymbolEntry** buckets = nullptr;
    uint64_t table = 0;  // counts the tables set up, so that kept symbols can tell theirs
};
SymbolState symbols;

// Folds only A to Z. Other bytes go through signed char, so those above 127 come out negative
// whether or not plain char is signed.
int lower(char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : static_cast<signed char>(c); }

int bucket_of(const char* name)
{
    int sum = 0;
    for (const char* c = name; *c; ++c)
        sum += lower(*c);
    const int bucket = sum % bucket_count;
    // Bytes above 127 can make the sum negative, and % keeps that sign: a sum of -5 leaves -5,
    // which becomes bucket 498. "nil" sums to 323 and stays there.
    return bucket < 0 ? bucket + bucket_count : bucket;
}

// Names compare without regard to case. The whole name is compared, so a name longer than 32
// characters finds its own symbol again instead of making a new one on every lookup.
bool same_name(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (lower(*a) != lower(*b))
            return false;
    // At least one name has ended here, so they match only if both have: "ab" against "abc"
    // compares the terminator with 'c'.
    return *a == *b;
}

char* copy_name(const char* name)
{
    // Counts the terminator; free_symbols works out the same size from the text when it gives the
    // copy back.
    const size_t length = std::strlen(name) + 1;
    char* const copy = static_cast<char*>(block_alloc(length));
    if (!copy)
        stop("Failed to block_alloc string size %s\n", name);
    std::memcpy(copy, name, length);
    return copy;
}

SymbolEntry* find_entry(const char* name)
{
    for (SymbolEntry* entry = symbols.buckets[bucket_of(name)]; entry; entry = entry->next)
        if (same_name(entry->name, name))
            return entry;
    return nullptr;
}

void add_symbol_entry(const char* name, Symbol* symbol)
{
    // The first symbol entered under a name stays; a later one is not recorded.
    if (find_entry(name))
        return;
    SymbolEntry* const entry = static_cast<SymbolEntry*>(block_alloc(sizeof(SymbolEntry)));
    if (!entry)
        stop("Failed to block_alloc hash entry\n");
    entry->name = copy_name(name);
    entry->symbol = symbol;
    // A reference to the chain's head, so the last assignment puts the new entry in front.
    SymbolEntry*& bucket = symbols.buckets[bucket_of(name)];
    entry->next = bucket;
    bucket = entry;
}

Symbol* new_symbol(const char* name)
{
    Symbol* const symbol = static_cast<Symbol*>(block_alloc(sizeof(Symbol)));
    if (!symbol)
        stop("%s %d", __FILE__, __LINE__);
    symbol->value = nil_cell;
    symbol->klass = nil_cell;
    symbol->spare = nil_cell;
    symbol->selector = {CELL_INT, 0};
    symbol->name = copy_name(name);
    return symbol;
}
}  // namespace

void setup_symbols()
{
    const size_t size = sizeof(SymbolEntry*) * bucket_count;
    symbols.buckets = static_cast<SymbolEntry**>(block_alloc_zeroed(size));
    ++symbols.table;
    if (!symbols.buckets)
        stop("Failed to alloc nil symbol");
    nil_symbol = static_cast<Symbol*>(block_alloc(sizeof(Symbol)));
    if (!nil_symbol)
        stop("Failed to alloc nil symbol");
    // Set before the fields below copy it. new_symbol cannot make this symbol, since it would copy
    // nil_cell before the cell points here.
    nil_cell = {CELL_NIL, reinterpret_cast<intptr_t>(nil_symbol)};
    nil_symbol->value = nil_cell;
    nil_symbol->klass = nil_cell;
    nil_symbol->spare = nil_cell;
    nil_symbol->selector = {CELL_INT, 0};
    nil_symbol->name = copy_name("nil");
    add_symbol_entry("nil", nil_symbol);
}

void setup_symbol_constants()
{
    t_symbol = getsym("t");
    t_symbol->value = Cell{CELL_SYMBOL, reinterpret_cast<intptr_t>(t_symbol)};  // T's value is T
    close_paren_symbol = getsym(")");
    close_paren_cell = {CELL_SYMBOL, reinterpret_cast<intptr_t>(close_paren_symbol)};
    close_paren_symbol->value = close_paren_cell;
}

Symbol* getsym(const char* name)
{
    if (const SymbolEntry* const entry = find_entry(name))
        return entry->symbol;
    Symbol* const symbol = new_symbol(name);
    add_symbol_entry(name, symbol);
    lisp_trace("getsym  %s\n", name);
    return symbol;
}

Symbol* symbol_kept(SymbolKeep* keep)
{
    // A symbol kept under table 1 is looked up again after a release and a new setup, which bring
    // the counter to 3.
    if (!keep->symbol || keep->table != symbols.table || !symbols.buckets) {
        keep->symbol = getsym(keep->name);
        keep->table = symbols.table;
    }
    return keep->symbol;
}

void walk_symbols(void (*function)(Symbol* symbol, void* argument), void* argument)
{
    // The entry's next pointer is read after the callback returns, so the callback must not free
    // the table.
    for (int bucket = 0; bucket < bucket_count; ++bucket)
        for (SymbolEntry* entry = symbols.buckets[bucket]; entry; entry = entry->next)
            function(entry->symbol, argument);
}

void free_symbols()
{
    if (!symbols.buckets)
        return;
    for (int bucket = 0; bucket < bucket_count; ++bucket) {
        SymbolEntry* entry = symbols.buckets[bucket];
        while (entry) {
            // Read before the entry is given back, as the block may not be touched afterwards.
            SymbolEntry* const next = entry->next;
            Symbol* const symbol = entry->symbol;
            lisp_trace("freesym %s\n", symbol->name ? symbol->name : "---");
            if (symbol->name)
                block_free(symbol->name, std::strlen(symbol->name) + 1);
            block_free(symbol, sizeof(Symbol));
            block_free(entry->name, std::strlen(entry->name) + 1);
            block_free(entry, sizeof(SymbolEntry));
            entry = next;
        }
    }
    block_free(symbols.buckets, sizeof(SymbolEntry*) * bucket_count);
    symbols.buckets = nullptr;
    ++symbols.table;
    nil_symbol = t_symbol = close_paren_symbol = nullptr;
}

Cell cell_int(intptr_t n) { return {CELL_INT, n}; }

Cell cell_object(int32_t id) { return {CELL_OBJECT, id}; }

Cell cell_class(class_record* record) { return {CELL_CLASS, reinterpret_cast<intptr_t>(record)}; }

// The tag is not checked, so the caller must know what kind of datum the cell holds.
intptr_t cell_datum(Cell cell) { return cell.datum; }

// The trace to "\lisp.txt" is switched off in this program and nothing switches it on.
void lisp_trace(const char*, ...) {}
