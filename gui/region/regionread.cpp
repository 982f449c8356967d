// The script keywords of regions: sRegion's fd_read.
#include "gui/region/regionread.h"

#include <cstring>

#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "engine/world/worldfile.h"
#include "gui/core/guiblock.h"
#include "gui/core/guisel.h"
#include "gui/region/region.h"
#include "gui/region/regiondraw.h"

namespace {
// Event keywords with action lists, in the order they are looked up.
constexpr int32_t event_order[] = {
    GUI_EV_ENTER,
    GUI_EV_EXIT,
    GUI_EV_ENABLE,
    GUI_EV_DISABLE,
    GUI_EV_SOUND_END,
    GUI_EV_FOCUS,
    GUI_EV_UNFOCUS,
    GUI_EV_MESSAGE,
    GUI_EV_LOAD,
    GUI_EV_MLBUTTONUP,
    GUI_EV_MLBUTTONDOWN,
    GUI_EV_MLBUTTONDOWN_REPEAT,
    GUI_EV_MLBUTTONCLK,
    GUI_EV_MLBUTTONDBLCLK,
    GUI_EV_MRBUTTONUP,
    GUI_EV_MRBUTTONDOWN,
    GUI_EV_MRBUTTONDOWN_REPEAT,
    GUI_EV_MRBUTTONCLK,
    GUI_EV_MRBUTTONDBLCLK,
    GUI_EV_MMBUTTONUP,
    GUI_EV_MMBUTTONDOWN,
    GUI_EV_MMBUTTONDOWN_REPEAT,
    GUI_EV_MMBUTTONCLK,
    GUI_EV_MMBUTTONDBLCLK,
};
// The object named after a keyword that must name one; stops when the name holds none.
gui_ref named_or_stop(int32_t id, param_block* block, const char* keyword)
{
    // Holds the word read after the keyword, which the stop message also prints so that the
    // script's author can find the bad name.
    char name[GUI_NAME_SIZE];
    gui_read_name(block, name);
    const int32_t object = gui_named_object(name);
    if (object == 0)
        stop("No '%s' %s for sregion %s", keyword, name, gui_object_name(id));
    // The link is kept as a gui_ref rather than a bare id; read_links turns it back with
    // gui_ref_id before it sends to the parent.
    return gui_ref_of(object);
}

// The one keyword a region cannot do without. The four numbers are taken in the order x, y, width,
// height.
void read_area(int32_t id, region_instance* r, param_block* block)
{
    if (!param_find_keyword(block, ":area"))
        stop("sRegion %s MUST have ':area'", gui_object_name(id));
    param_read_int(block, &r->area.x);
    param_read_int(block, &r->area.y);
    param_read_int(block, &r->area.w);
    param_read_int(block, &r->area.h);
}

// Can only set a flag: when the keyword is missing, the flag stays as it was before the read. A
// keyword that clears a flag, such as :disabled, needs its own code.
void read_flag(param_block* block, const char* keyword, region_instance* r, uint32_t flag)
{
    if (param_find_keyword(block, keyword))
        r->gui_flags |= flag;
}

void read_links(int32_t id, region_instance* r, param_block* block)
{
    if (param_find_keyword(block, ":parent")) {
        r->parent = named_or_stop(id, block, ":parent");
        // The parent's handler runs with the child's own link already stored, so both ends of the
        // tree agree from then on.
        send_message1(gui_ref_id(r->parent), gui_sel.GUI_add_child, id);
    }
    if (param_find_keyword(block, ":cursor"))
        r->cursor = named_or_stop(id, block, ":cursor");
    if (param_find_keyword(block, ":font"))
        r->font = named_or_stop(id, block, ":font");
}

// The buffer is replaced before :text is read. In the other order the new zeroed buffer would take
// the place of the text just set.
void read_text(int32_t id, region_instance* r, param_block* block)
{
    if (param_find_keyword(block, ":text_buf")) {
        int32_t size = 0;
        param_read_int(block, &size);
        // Sizes below 0 count as 0, which still gives one byte for the terminator. text_buf_size
        // leaves the terminator out: ":text_buf 20" allocates 21 bytes and records 20.
        if (size < 0)
            size = 0;
        // The size handed back must be the allocated one, so text_buf_size has to hold the old
        // value until this is done.
        if (r->text_buf)
            block_free(r->text_buf, static_cast<size_t>(r->text_buf_size) + 1);
        r->text_buf = static_cast<char*>(block_alloc_zeroed(static_cast<size_t>(size) + 1));
        if (!r->text_buf)
            stop("%s - can't block_alloc string at line %d", "sregion", __LINE__);
        r->text_buf_size = size;
        // The text record holds its own pointer to the buffer and would otherwise go on pointing
        // at the freed one.
        region_text_record(r)->text = r->text_buf;
    }
    if (param_find_keyword(block, ":text")) {
        gui_text_record* const record = region_text_record(r);
        param_read_int(block, &record->x);
        param_read_int(block, &record->y);
        // Points at the region's own rectangle and is no copy, so later changes of the area reach
        // the text as well.
        record->area = &r->area;
        char text[GUI_NAME_SIZE];
        gui_read_name(block, text);
        gui_underscores_to_blanks(text);
        // sRegion's own handler: a subclass's GUI_set_text is not meant for the script's text.
        if (text[0])
            region_set_text(id, reinterpret_cast<intptr_t>(text), 0, 0);
    }
    if (param_find_keyword(block, ":text_colour")) {
        gui_text_record* const record = region_text_record(r);
        // The script gives alpha first, while the bytes are stored at their BGRA places: "255 10
        // 20 30" means alpha 255, red 10, green 20, blue 30.
        constexpr int order[] = {BGRA_ALPHA, BGRA_RED, BGRA_GREEN, BGRA_BLUE};
        for (const int byte : order) {
            // Starts from the present component, so a read that stores nothing leaves the colour
            // unchanged.
            int32_t value = record->colour[byte];
            param_read_int(block, &value);
            // Only the low eight bits are kept: 256 becomes 0 and -1 becomes 255.
            record->colour[byte] = static_cast<uint8_t>(value);
        }
    }
}

// Sent as a message instead of called directly, so a subclass can load its actions in its own way.
// The block must already stand behind the event's keyword.
void load_actions(int32_t id, region_instance* r, param_block* block, int32_t code)
{
    gui_event_entry* const entry = gui_event_entry_for(&r->events, code);
    send_message2(id, gui_sel.GUI_load_event, reinterpret_cast<intptr_t>(block), reinterpret_cast<intptr_t>(entry));
}

void read_events(int32_t id, region_instance* r, param_block* block)
{
    if (param_find_keyword(block, ":Timeout")) {
        // The number comes before the actions under the same keyword, so it has to be read before
        // the block is handed on.
        param_read_int(block, &r->timeout);
        load_actions(id, r, block, GUI_EV_TIMEOUT);
    }
    for (const int32_t code : event_order)
        if (param_find_keyword(block, gui_event_keyword(code)))
            load_actions(id, r, block, code);
}

void read_graphics(int32_t id, region_instance* r, param_block* block)
{
    if (param_find_keyword(block, ":graphic")) {
        // The object itself works out which graphic the block means and answers with its id; 0
        // means there is none, and the read stops.
        const int32_t graphic = send_message1(id, gui_sel.GUI_internal_object, reinterpret_cast<intptr_t>(block));
        if (graphic == 0)
            stop_titled("GUI_ERROR", "Could not create or find graphic for sregion '%s'", gui_object_name(id));
        r->graphic = gui_ref_of(graphic);
    }
    if (param_find_keyword(block, ":graphic_grayed"))
        r->gray_graphic = gui_ref_of(send_message1(id, gui_sel.GUI_internal_object, reinterpret_cast<intptr_t>(block)));
}

// Takes the name of the object that shows the tip, then the text. With an empty text the tip
// object is still linked and any earlier tip text stays.
void read_tip(int32_t id, region_instance* r, param_block* block)
{
    if (!param_find_keyword(block, ":tip"))
        return;
    r->tip = named_or_stop(id, block, ":tip");
    char text[GUI_NAME_SIZE];
    gui_read_name(block, text);
    gui_underscores_to_blanks(text);
    if (!text[0])
        return;
    // No size is stored for this string, so it is worked out from its length. Code that changes
    // the text in place must keep the length, or the wrong size is freed.
    if (r->tip_text)
        block_free(r->tip_text, std::strlen(r->tip_text) + 1);
    const size_t size = std::strlen(text) + 1;
    r->tip_text = static_cast<char*>(block_alloc_zeroed(size));
    if (!r->tip_text)
        stop("%s - can't block_alloc string at line %d", "sregion", __LINE__);
    std::memcpy(r->tip_text, text, size);
}
}  // namespace

// Reads the base class's keywords first, then the region's own. Returns the id, or 0 with nothing
// read when the object is no region or there is no block; sToolTip's fd_read gives up on that 0.
int32_t region_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    if (!region_of(id) || !block)
        return 0;
    call_inherited1(gui_base_class, id, block_word);
    // Looked up after the inherited read, not kept from the check above it.
    region_instance* const r = region_of(id);
    read_area(id, r, block);
    read_flag(block, ":active_area", r, GF_ACTIVE_AREA);
    read_flag(block, ":inactive_area", r, GF_INACTIVE);
    // Comes after the area and its flags, so the parent is told of a child whose place is already
    // known.
    read_links(id, r, block);
    read_text(id, r, block);
    read_flag(block, ":trans", r, GF_TRANS);
    if (param_find_keyword(block, ":disabled"))
        r->gui_flags &= ~GF_ENABLED;
    read_events(id, r, block);
    read_graphics(id, r, block);
    read_flag(block, ":grayed", r, GF_GRAYED);
    if (param_find_keyword(block, ":dummy"))
        param_read_int(block, &r->dummy);
    read_tip(id, r, block);
    // The flag records that a layer was given at all, which keeps ":layer 0" apart from a script
    // without the keyword.
    if (param_find_keyword(block, ":layer")) {
        r->gui_flags |= GF_OWN_LAYER;
        param_read_int(block, &r->layer);
    }
    return id;
}
