// Object system: classes of handler slots, selectors numbered by name, and message sends to object ids.
#pragma once

#include <cstdint>

struct Symbol;

// Selector numbers run 1..599; slot 0 is never used.
constexpr int METHOD_SLOTS = 600;
constexpr int CLASS_NAME_SIZE = 16;

// A handler gets the receiving object's id and up to three word-sized arguments (integers, or
// pointers passed as such); arguments beyond the selector's arity are 0. It returns a 32-bit result.
using MethodHandler = int32_t (*)(int32_t id, intptr_t a1, intptr_t a2, intptr_t a3);

// One per class, made by new_class and never freed. A class may keep class-level data of its own
// after the common part; record_size covers it.
struct class_record {
    char name[CLASS_NAME_SIZE];  // at most 15 characters and the terminator
    uint32_t record_size;
    uint32_t instance_size;  // parent's fields first, then the class's own
    class_record* parent;    // none for the root class
    MethodHandler methods[METHOD_SLOTS];
};

// The number of the selector whose handler is running (0 outside any send).
extern int32_t current_selector;
// Arity of each selector: the values its handlers receive, counting the receiver.
extern int32_t selector_arity[METHOD_SLOTS];

// A new class as a copy of its parent's record, method slots included (single inheritance by copy:
// later bindings on the parent do not reach it), bound to the name's symbol. The record is made at
// least as large as the common part and as the parent's record, so the copy always fits. None when
// memory runs out.
class_record* new_class(uint32_t record_size, const char* name, uint32_t instance_size, class_record* parent);
// The class bound to the name, or none.
class_record* find_class(const char* name);
// Binds the handler to the selector in the class, numbering the selector on its first declaration.
// Returns the selector number. Stops on a 600th selector or an arity that differs from the first.
int32_t declare_method(class_record* klass, const char* selector_name, int32_t arity, MethodHandler handler);
// The selector's number, 0 when the symbol is none or no selector.
int32_t selector_number(const Symbol* selector);
// Forgets the arity of every selector (numbers already given stay with their symbols).
void clear_selector_arities();

// Sends to an object's own class. Each returns the handler's result, or 0 without calling anything
// when the id is not live, the selector is none, undeclared or of another arity (1 to 4: the
// receiver and the arguments given), or the class binds no handler to it.
int32_t send_message0(int32_t id, const Symbol* selector);
int32_t send_message1(int32_t id, const Symbol* selector, intptr_t a1);
int32_t send_message2(int32_t id, const Symbol* selector, intptr_t a1, intptr_t a2);
int32_t send_message3(int32_t id, const Symbol* selector, intptr_t a1, intptr_t a2, intptr_t a3);

// The same sends through the given class's slots instead of the object's class (to run an
// ancestor's handler for a named selector). send_class_message takes the selector's own arity and
// passes that many of the arguments.
int32_t send_class_message0(const class_record* klass, int32_t id, const Symbol* selector);
int32_t send_class_message1(const class_record* klass, int32_t id, const Symbol* selector, intptr_t a1);
int32_t send_class_message(const class_record* klass, int32_t id, const Symbol* selector, intptr_t a1 = 0,
                           intptr_t a2 = 0, intptr_t a3 = 0);

// Runs the given class's handler for the selector being handled (a handler extending its parent's
// behaviour); no arity check, current_selector unchanged. 0 when there is none or the id is not live.
int32_t call_inherited0(const class_record* klass, int32_t id);
int32_t call_inherited1(const class_record* klass, int32_t id, intptr_t a1);
int32_t call_inherited2(const class_record* klass, int32_t id, intptr_t a1, intptr_t a2);

// 1 when the live object's class binds a handler to the selector, else 0.
int32_t responds_to(int32_t id, const Symbol* selector);

// Tests only: numbering starts again at 1 (symbols declared before keep their old numbers).
void object_system_reset_for_tests();
