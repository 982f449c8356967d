// Pointer results of GUI selectors: a handler's result is 32 bits wide, so a handler that answers with
// a pointer (a text, a list) leaves the pointer here and answers 1, or 0 for none.
#include "gui/core/guiresult.h"

#include "engine/objects/object.h"

namespace {
struct GuiResultState {
    const void* pointer = nullptr;
};
GuiResultState result;
}  // namespace

int32_t gui_return_pointer(const void* pointer)
{
    result.pointer = pointer;
    return pointer ? 1 : 0;
}

void* gui_send_for_pointer(int32_t id, const Symbol* selector)
{
    result.pointer = nullptr;
    send_message0(id, selector);
    void* const pointer = const_cast<void*>(result.pointer);
    result.pointer = nullptr;
    return pointer;
}
