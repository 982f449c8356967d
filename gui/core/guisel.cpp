// The selectors that the GUI classes send, looked up once per start of the GUI.
#include "gui/core/guisel.h"

#include "engine/base/symbol.h"

GuiSelectors gui_sel;

void gui_selectors_lookup()
{
#define GUI_SELECTOR_LOOKUP(name) gui_sel.name = getsym(#name);
    GUI_SELECTORS(GUI_SELECTOR_LOOKUP)
#undef GUI_SELECTOR_LOOKUP
}
