// Symbol table and cells: every run-time name interned case-blind, each carrying four tagged values.
#pragma once

#include <cstdint>

struct Symbol;
struct class_record;

// Cell tags.
constexpr uint32_t CELL_INT = 1;
constexpr uint32_t CELL_SYMBOL = 4;
constexpr uint32_t CELL_NIL = 8;
constexpr uint32_t CELL_OBJECT = 0x80;
constexpr uint32_t CELL_CLASS = 0x1000;

// A tagged value. The datum is word-sized so a cell can hold a symbol or class record pointer.
struct Cell {
    uint32_t tag;
    intptr_t datum;
};

struct Symbol {
    Cell value;     // {CELL_OBJECT, id} for a named object, else nil
    Cell klass;     // {CELL_CLASS, record} once a class of this name exists, else nil
    Cell spare;     // nil; no meaning
    Cell selector;  // {CELL_INT, selector number}; 0: not a selector
    char* name;
};

extern Symbol* nil_symbol;
extern Cell nil_cell;
extern Symbol* t_symbol;
extern Symbol* close_paren_symbol;
extern Cell close_paren_cell;

void setup_symbols();
void setup_symbol_constants();
Symbol* getsym(const char* name);
void walk_symbols(void (*function)(Symbol* symbol, void* argument), void* argument);
void free_symbols();

// A symbol a hot path names often, looked up once for each symbol table: the table made anew (after
// free_symbols) holds other symbols, so the kept one is looked up again then. Keep one in a static.
struct SymbolKeep {
    const char* name;
    Symbol* symbol = nullptr;
    uint64_t table = 0;  // the table it was looked up in
};
// getsym(keep->name), from the keep while the table it was looked up in stands.
Symbol* symbol_kept(SymbolKeep* keep);

Cell cell_int(intptr_t n);
Cell cell_object(int32_t id);
Cell cell_class(class_record* record);
intptr_t cell_datum(Cell cell);

// Trace to "\lisp.txt"; off in this program.
void lisp_trace(const char* format, ...);
