// Object system: classes of handler slots, selectors numbered by name, and message sends to object ids.
#include "engine/objects/object.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/base/memory.h"
#include "engine/objects/objtable.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"

// Turns a selector symbol into a small number and uses it as an index into a class's array of
// handlers. declare_method gives out the numbers, keeping each in the symbol's selector cell and
// its arity in selector_arity; the sends resolve the symbol, compare the arity and reach the
// handler through dispatch. While a handler runs, current_selector holds its number, which lets
// the call_inherited functions find the same slot in another class. A class starts as a copy of
// its parent's record, so a send never walks up the parent chain.
int32_t current_selector = 0;
int32_t selector_arity[METHOD_SLOTS] = {};

namespace {
struct ObjectSystemState {
    int32_t next_selector = 1;  // global numbering, never reset while the program runs
};
ObjectSystemState object_system;

// Sets current_selector for the length of one handler call and puts the caller's back afterwards,
// also when the handler ends in a fatal stop that a test catches.
class SelectorScope {
public:
    // The initialiser reads the caller's number before the body overwrites it, so nested sends
    // unwind like a stack: a handler of selector 5 that sends selector 9 finds 5 again afterwards.
    explicit SelectorScope(int32_t number) : saved_(current_selector) { current_selector = number; }
    ~SelectorScope() { current_selector = saved_; }
    SelectorScope(const SelectorScope&) = delete;
    SelectorScope& operator=(const SelectorScope&) = delete;

private:
    int32_t saved_;
};

// The last step of every send: the class's handler for the selector, 0 when there is none.
int32_t dispatch(const class_record* klass, int32_t id, int32_t number, intptr_t a1, intptr_t a2, intptr_t a3)
{
    // The number indexes the slots unchecked from here on; both callers pass a nonzero result of
    // selector_of_arity, which lies in 1..599.
    const SelectorScope scope(number);
    if (!klass || !klass->methods[number])
        return 0;
    return klass->methods[number](id, a1, a2, a3);
}

// The selector's number when it is declared with the given arity, else 0.
int32_t selector_of_arity(const Symbol* selector, int32_t arity)
{
    const int32_t number = selector_number(selector);
    if (number == 0 || selector_arity[number] != arity)
        return 0;
    return number;
}

int32_t send(int32_t id, const Symbol* selector, int32_t arity, intptr_t a1, intptr_t a2, intptr_t a3)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle)
        return 0;
    const int32_t number = selector_of_arity(selector, arity);
    if (number == 0)
        return 0;
    return dispatch(handle->klass, id, number, a1, a2, a3);
}

int32_t send_class(const class_record* klass, int32_t id, const Symbol* selector, int32_t arity, intptr_t a1,
                   intptr_t a2, intptr_t a3)
{
    // Only liveness is checked, not that the object belongs to klass. The caller must pass the
    // object's own class or an ancestor, because the handler takes the instance to have that
    // class's fields.
    if (!klass || !object_handle_of(id))
        return 0;
    const int32_t number = selector_of_arity(selector, arity);
    if (number == 0)
        return 0;
    return dispatch(klass, id, number, a1, a2, a3);
}

int32_t call_inherited(const class_record* klass, int32_t id, intptr_t a1, intptr_t a2)
{
    if (!klass || !object_handle_of(id))
        return 0;
    if (current_selector <= 0 || current_selector >= METHOD_SLOTS)
        return 0;
    // Called directly and not through dispatch, so the inherited handler sees the same selector
    // and can call its own parent's version in turn.
    const MethodHandler handler = klass->methods[current_selector];
    return handler ? handler(id, a1, a2, 0) : 0;
}

void store_name(class_record* record, const char* name)
{
    std::memset(record->name, 0, sizeof record->name);
    // At most 15 characters are copied, so the last byte stays 0; a name of 20 characters keeps
    // its first 15.
    std::strncpy(record->name, name, sizeof record->name - 1);
}
}  // namespace

class_record* new_class(uint32_t record_size, const char* name, uint32_t instance_size, class_record* parent)
{
    // Copying the parent's whole record into a smaller one would overrun it, so a child's record is
    // never smaller than its parent's.
    uint32_t size = std::max<uint32_t>(record_size, sizeof(class_record));
    if (parent)
        size = std::max(size, parent->record_size);
    auto* const record = static_cast<class_record*>(block_alloc_zeroed(size));
    if (!record)
        return nullptr;
    // The copy stops at the parent's record_size; anything a larger child record adds after that
    // stays as it was allocated. It also brings the parent's name, sizes and parent link, so the
    // fields below must be set after it.
    if (parent)
        std::memcpy(record, parent, parent->record_size);
    if (!name)
        name = "";
    store_name(record, name);
    record->record_size = size;
    record->instance_size = instance_size;
    record->parent = parent;
    // A later class of the same name takes over the symbol, and find_class then returns the newer
    // one.
    if (Symbol* const symbol = getsym(name))
        symbol->klass = cell_class(record);
    return record;
}

class_record* find_class(const char* name)
{
    const Symbol* const symbol = getsym(name);
    // The datum is a class pointer only under this tag, so the tag is tested before the cast.
    if (!symbol || symbol->klass.tag != CELL_CLASS)
        return nullptr;
    return reinterpret_cast<class_record*>(symbol->klass.datum);
}

int32_t declare_method(class_record* klass, const char* selector_name, int32_t arity, MethodHandler handler)
{
    if (!klass || !selector_name)
        STOP_HERE();
    Symbol* const symbol = getsym(selector_name);
    // A selector that another class has declared keeps its number, so one slot index means the
    // same selector in all classes.
    int32_t number = selector_number(symbol);
    if (number == 0) {
        // The last number given out is 599; 600 would index past the end of both methods and
        // selector_arity.
        if (object_system.next_selector >= METHOD_SLOTS)
            stop("Too many methods declared");
        number = object_system.next_selector++;
        symbol->selector = cell_int(number);
        selector_arity[number] = arity;
    } else if (selector_arity[number] != arity) {
        stop("Inconsistent method declaration %s %s arity=%d, was %d", klass->name, selector_name, arity,
             selector_arity[number]);
    }
    // Replaces what the slot holds, a handler copied from the parent included, in this class's
    // record only.
    klass->methods[number] = handler;
    return number;
}

int32_t selector_number(const Symbol* selector)
{
    if (!selector || selector->selector.tag != CELL_INT)
        return 0;
    const intptr_t number = selector->selector.datum;
    // The range is tested before narrowing: with 64-bit words a datum of 4294967301 gives 0, not
    // 5.
    return (number > 0 && number < METHOD_SLOTS) ? static_cast<int32_t>(number) : 0;
}

void clear_selector_arities() { std::fill(std::begin(selector_arity), std::end(selector_arity), 0); }

int32_t send_message0(int32_t id, const Symbol* selector) { return send(id, selector, 1, 0, 0, 0); }

int32_t send_message1(int32_t id, const Symbol* selector, intptr_t a1) { return send(id, selector, 2, a1, 0, 0); }

int32_t send_message2(int32_t id, const Symbol* selector, intptr_t a1, intptr_t a2)
{
    return send(id, selector, 3, a1, a2, 0);
}

int32_t send_message3(int32_t id, const Symbol* selector, intptr_t a1, intptr_t a2, intptr_t a3)
{
    return send(id, selector, 4, a1, a2, a3);
}

int32_t send_class_message0(const class_record* klass, int32_t id, const Symbol* selector)
{
    return send_class(klass, id, selector, 1, 0, 0, 0);
}

int32_t send_class_message1(const class_record* klass, int32_t id, const Symbol* selector, intptr_t a1)
{
    return send_class(klass, id, selector, 2, a1, 0, 0);
}

int32_t send_class_message(const class_record* klass, int32_t id, const Symbol* selector, intptr_t a1, intptr_t a2,
                           intptr_t a3)
{
    const int32_t number = selector_number(selector);
    if (number == 0)
        return 0;
    // Taking the arity from the table makes the arity test in send_class pass and drops surplus
    // arguments: a selector of arity 2 sent 7, 8, 9 gets 7, 0, 0.
    switch (selector_arity[number]) {
    case 1: return send_class(klass, id, selector, 1, 0, 0, 0);
    case 2: return send_class(klass, id, selector, 2, a1, 0, 0);
    case 3: return send_class(klass, id, selector, 3, a1, a2, 0);
    case 4: return send_class(klass, id, selector, 4, a1, a2, a3);
    // declare_method accepts any arity, but a send carries three arguments at most, so other
    // values call nothing.
    default: return 0;
    }
}

int32_t call_inherited0(const class_record* klass, int32_t id) { return call_inherited(klass, id, 0, 0); }

int32_t call_inherited1(const class_record* klass, int32_t id, intptr_t a1) { return call_inherited(klass, id, a1, 0); }

int32_t call_inherited2(const class_record* klass, int32_t id, intptr_t a1, intptr_t a2)
{
    return call_inherited(klass, id, a1, a2);
}

int32_t responds_to(int32_t id, const Symbol* selector)
{
    const object_handle* const handle = object_handle_of(id);
    const int32_t number = selector_number(selector);
    // The arity is not looked at, so a 1 here does not promise that a send with a given number of
    // arguments gets through.
    if (!handle || number == 0 || !handle->klass)
        return 0;
    return handle->klass->methods[number] ? 1 : 0;
}

void object_system_reset_for_tests()
{
    object_system = ObjectSystemState{};
    current_selector = 0;
    clear_selector_arities();
}
