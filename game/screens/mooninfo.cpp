// MoonInfo: the moon button of the outer planets' screens that, switched on, shows the moon's
// picture (with or without a mine), a line on the state of its mine and its description text.
#include "game/screens/mooninfo.h"

#include <cstdio>
#include <string>

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "game/screens/screenlink.h"
#include "game/strategy/planets.h"
#include "game/texts/guitext.h"
#include "game/utils/campstate.h"
#include "gui/core/guiblock.h"
#include "gui/core/guisel.h"
#include "gui/region/region.h"

// Keeps one moon's mine state and presents it when the button is switched on. Reading the
// parameter block fixes the moon and the three objects to write to; each entry of the screen then
// refreshes mine, owner and infestation from the campaign, and switching on turns them into a mine
// line, a picture name and a description file sent to those objects. The switch-on step relies on
// the values stored at entry, so entry has to come first. Leaving the screen switches the button
// off again.
class_record* moon_info_class = nullptr;

namespace {
constexpr const char* DESCRIPTION_FOLDER = "informat";
// With the one-letter prefix of the picture this gives a base name of at most eight characters,
// the same limit as the description's name.
constexpr size_t PICTURE_NAME_CHARS = 7;
constexpr size_t DESCRIPTION_NAME_CHARS = 8;

// GUI texts of the mine line.
constexpr int TEXT_MINE_DESTROYED = 0;
constexpr int TEXT_OWNER_FIRST = 1;  // 1 to 4: Mercury to Mars
constexpr int TEXT_NO_OWNER = 6;

// Both special slot values, -1 for no mine and MOON_MINE_DESTROYED, fail this test, so a slot that
// passes can be used to ask for a mine's owner.
bool is_mine(int slot) { return slot >= 0 && slot < MINE_COUNT; }

// Gives an index into gui_texts. The destroyed mine is tested first because its owner value lies
// outside the planets and would otherwise end in the no-owner text. A valid mine with owner 2
// gives 1 + 2 = 3.
int mine_line(const moon_info_instance* info)
{
    if (info->owner == MOON_MINE_DESTROYED)
        return TEXT_MINE_DESTROYED;
    if (is_mine(info->mine) && info->owner >= 0 && info->owner < INNER_PLANET_COUNT)
        return TEXT_OWNER_FIRST + info->owner;
    return TEXT_NO_OWNER;
}

// A GUI text used as a format without arguments: the loaded texts hold no conversion but "%%", which
// prints as one "%".
std::string formatted(const char* text)
{
    std::string out;
    // A null text counts as empty.
    for (const char* c = text ? text : ""; *c; ++c) {
        out += *c;
        // The first percent sign is already copied, so only its twin is stepped over: "50%% ore"
        // becomes "50% ore".
        if (c[0] == '%' && c[1] == '%')
            ++c;
    }
    return out;
}

// An index outside the moon table leaves the zeroed buffer untouched and gives an empty name.
std::string moon_name(int moon)
{
    char name[MN_NAME_SIZE] = {};
    if (moon >= 0 && moon < MOON_COUNT)
        campaign_read_text(moon_offset(moon) + MN_NAME, MN_NAME_SIZE, name);
    return name;
}

// A keyword missing from the block leaves the field as reset set it.
void read_object(param_block* block, const char* keyword, gui_ref& field)
{
    if (param_find_keyword(block, keyword))
        field = screen_read_object(block, keyword);
}

// The zeros in owner and mine are only placeholders until GUI_enter replaces them. The moon index
// stays 0 when the block has no :name.
int32_t info_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(onoff_class, id);
    moon_info_instance* const info = moon_info_of(id);
    if (!info)
        return 0;
    info->infested = 0;
    info->moon = info->owner = info->mine = 0;
    info->text_window = info->image = info->mine_text = {0, 0};
    return id;
}

// The class's own keywords are taken before the inherited reader gets the same block, and that
// reader's result is what the caller sees.
int32_t info_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    moon_info_instance* const info = moon_info_of(id);
    if (!info || !block)
        return 0;
    if (param_find_keyword(block, ":name")) {
        char name[GUI_NAME_SIZE] = {};
        gui_read_name(block, name);
        info->moon = static_cast<int16_t>(moon_find(name));
    }
    read_object(block, ":textwin", info->text_window);
    read_object(block, ":image", info->image);
    read_object(block, ":minetext", info->mine_text);
    return call_inherited1(onoff_class, id, block_word);
}

// The fields are filled before the inherited entry runs, so whatever that entry sets off already
// finds the current state.
int32_t info_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    moon_info_instance* const info = moon_info_of(id);
    if (!info)
        return 0;
    info->mine = static_cast<int16_t>(moon_mine_slot(info->moon));
    info->site_kind = static_cast<int16_t>(moon_site_kind(info->moon));
    if (is_mine(info->mine)) {
        info->infested = mine_is_infested(info->mine) ? 1 : 0;
        info->owner = static_cast<int16_t>(mine_owner(info->mine));
    } else {
        info->infested = 0;
        // Without a standing mine there is no owner to ask for, so the owner repeats the slot's
        // special value: slot 101 gives owner 101 and text 0, slot -1 gives owner -1 and text 6.
        info->owner = info->mine == MOON_MINE_DESTROYED ? MOON_MINE_DESTROYED : -1;
    }
    return call_inherited0(onoff_class, id);
}

// The button is switched off by message, ahead of the inherited exit, so that it does not stay on
// into the next visit.
int32_t info_exit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    send_message0(id, getsym("GUI_off"));
    return call_inherited0(onoff_class, id);
}

// A zero from the inherited method means the switch-on failed, and nothing is shown. The instance
// is looked up again after messages, since their handlers may have removed the object.
int32_t info_on(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(onoff_class, id);
    const moon_info_instance* info = moon_info_of(id);
    if (!result || !info)
        return result;
    const std::string line = formatted(gui_texts.text[mine_line(info)]);
    send_message1(gui_ref_id(info->mine_text), gui_sel.GUI_set_text, reinterpret_cast<intptr_t>(line.c_str()));
    if (!(info = moon_info_of(id)))
        return result;
    const std::string name = moon_name(info->moon);
    // A moon named "Ganymede" with a standing mine gives "mGanymed.sur", without one
    // "nGanymed.sur"; its description file is "Ganymede.txt".
    const std::string picture = (is_mine(info->mine) ? "m" : "n") + name.substr(0, PICTURE_NAME_CHARS) + ".sur";
    send_message2(gui_ref_id(info->image), getsym("GUI_graphic_reload_file"), 0,
                  reinterpret_cast<intptr_t>(picture.c_str()));
    if (!(info = moon_info_of(id)))
        return result;
    const std::string description = name.substr(0, DESCRIPTION_NAME_CHARS) + ".txt";
    const int32_t window = gui_ref_id(info->text_window);
    // The file and folder must be set before load_text_file is sent, as that message carries no
    // name of its own.
    send_message2(window, getsym("set_text_file"), reinterpret_cast<intptr_t>(description.c_str()),
                  reinterpret_cast<intptr_t>(DESCRIPTION_FOLDER));
    send_message0(window, getsym("load_text_file"));
    send_message0(window, gui_sel.GUI_enable);
    return result;
}
}  // namespace

// Must run before any object of the class is looked up. The number given with each selector is one
// more than the message's own arguments: fd_read takes the block and is declared with 2.
class_record* mooninfo_declare_class()
{
    gui_selectors_lookup();
    moon_info_class = new_class(sizeof(class_record), "MoonInfo", sizeof(moon_info_instance), onoff_class);
    if (!moon_info_class)
        STOP_HERE();
    declare_method(moon_info_class, "reset", 1, info_reset);
    declare_method(moon_info_class, "fd_read", 2, info_fd_read);
    declare_method(moon_info_class, "GUI_enter", 1, info_enter);
    declare_method(moon_info_class, "GUI_exit", 1, info_exit);
    declare_method(moon_info_class, "GUI_on", 1, info_on);
    return moon_info_class;
}

// Gives null for an id without a live instance, for an object of an unrelated class, and for any
// id while the class is not yet declared. Objects of derived classes are accepted.
moon_info_instance* moon_info_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !moon_info_class || !class_derives_from(handle->klass, moon_info_class))
        return nullptr;
    return static_cast<moon_info_instance*>(handle->instance);
}
