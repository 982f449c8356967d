// moons: a moon of the outer-planet screens as an on/off button coloured by the inner planet that owns
// its mine, with markers for infestation and for the offers that concern it; switched on it shows its
// owner, mine, texts and buttons, and it picks, briefs or pre-empts the mission of its offer.
#include "game/screens/moons.h"

#include <cstdio>
#include <vector>

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "game/shell/controller.h"
#include "game/screens/screenlink.h"
#include "game/strategy/offers.h"
#include "game/strategy/planets.h"
#include "game/utils/campstate.h"
#include "graphics/surface/surface.h"
#include "gui/core/guiblock.h"
#include "gui/core/guirects.h"
#include "gui/core/guisel.h"
#include "gui/region/region.h"

// Links a moon's button to the campaign's mines and mission offers. Entering the screen reads the
// mine's state, picks pictures to match, loads the markers and looks for one offer at the mine;
// the slot found then decides what switching on shows, which marker is drawn and what the mission
// commands do. The commands work on that stored slot, so they depend on the entry having run.
// Handlers look the instance up again after sending messages, because a message can run code that
// removes the object.
class_record* moons_class = nullptr;

namespace {
constexpr const char* infested_text = "Moon infested by aliens";
// Holds a mission record's speaker and message together, with eight bytes to spare.
constexpr int TEXT_SIZE = MR_SPEAKER_SIZE + MR_MESSAGE_SIZE + 8;
constexpr int PICTURE_NAME_SIZE = 40;

bool is_mine(int slot) { return slot >= 0 && slot < MINE_COUNT; }
// Slots form adjacent half-open ranges: current offers, last ones, next-turn ones, then
// SLOT_SINGLE, which belongs to none of the three. The value -1 for no offer fails every one of
// these tests.
bool is_current(int slot) { return slot >= SLOT_CURRENT_FIRST && slot < SLOT_LAST_FIRST; }
bool is_last(int slot) { return slot >= SLOT_LAST_FIRST && slot < SLOT_NEXT_FIRST; }
bool is_next(int slot) { return slot >= SLOT_NEXT_FIRST && slot < SLOT_SINGLE; }

// The word becomes the start of the picture names built in choose_pictures; an owner of -1 falls
// to the default.
const char* colour_word(int owner)
{
    switch (owner) {
    case PLANET_MERCURY: return "yellow";
    case PLANET_VENUS: return "green";
    case PLANET_EARTH: return "blue";
    case PLANET_MARS: return "red";
    case MOON_MINE_DESTROYED: return "black";
    default: return "white";
    }
}

// The button's pictures by owner and site size; a name that no object holds leaves the picture be.
void choose_pictures(moons_instance* m, int site_kind)
{
    char name[PICTURE_NAME_SIZE];
    // A minor site owned by Mars gives "red_moon_small" here and "red_moon_small_anim" for the
    // switched-on picture below.
    std::snprintf(name, sizeof name, "%s_moon_%s", colour_word(m->owner), site_kind == MINE_MINOR ? "small" : "large");
    if (const int32_t off = screen_find_object(name))
        m->off_graphic = gui_ref_of(off);
    std::snprintf(name, sizeof name, "%s_moon_%s_anim", colour_word(m->owner),
                  site_kind == MINE_MINOR ? "small" : "large");
    // The two pictures are looked up separately, so one can change while the other keeps its
    // earlier graphic.
    if (const int32_t on = screen_find_object(name))
        m->on_graphic = gui_ref_of(on);
}

// Sends the selector to the three markers with the moon's own id as argument. Entry uses it to
// load their graphics and exit to free them.
void to_markers(int32_t id, const Symbol* selector)
{
    const moons_instance* const m = moons_of(id);
    if (!m)
        return;
    // The ids are collected before the first send, because the instance may be gone once a message
    // has run.
    const int32_t markers[] = {gui_ref_id(m->infested_marker), gui_ref_id(m->event_marker),
                               gui_ref_id(m->warning_marker)};
    for (const int32_t marker : markers)
        send_message1(marker, selector, id);
}

// A record of a list whose location is this moon's mine.
bool concerns(size_t record, int moon)
{
    const int16_t location = campaign_read_i16(record + MR_LOCATION);
    // The location is checked first, since only a valid mine slot may be passed to mine_moon.
    return is_mine(location) && mine_moon(location) == moon;
}

// The first current offer at this moon's mine, else the first next-turn offer there (passing over a
// position whose current offer is an infestation attack, and alien raids while no aliens are here).
void find_offer(moons_instance* m)
{
    // Clearing all three fields first means a moon whose offer has lapsed shows none, and that at
    // most one of the two flags is set afterwards.
    m->offer_slot = -1;
    m->current_offer = m->next_offer = 0;
    const int moon = m->moon;
    const int current = list_find(CS_CURRENT_OFFERS, [moon](size_t record) { return concerns(record, moon); });
    if (current >= 0) {
        m->current_offer = 1;
        // The list position is turned into a slot by adding the start of its range. With the
        // current range starting at 0 and the next-turn range at 12, position 3 gives slot 3 or
        // slot 15.
        m->offer_slot = static_cast<int16_t>(SLOT_CURRENT_FIRST + current);
        return;
    }
    int position = 0;
    const bool no_aliens = campaign_read_i32(CS_ALIEN_STATE) == 0;
    const int next = list_find(CS_NEXT_OFFERS, [&position, moon, no_aliens](size_t record) {
        // The count advances for every record, including those passed over, because it must name
        // the same position in the list of current offers.
        const int at = position++;
        const bool skipped =
            campaign_read_i16(mission_record_offset(CS_CURRENT_OFFERS, at) + MR_TYPE) == MISSION_ATTACK_INFESTATION ||
            (no_aliens && campaign_read_i16(record + MR_ATTACKER) == SIDE_ALIENS);
        return !skipped && concerns(record, moon);
    });
    if (next >= 0) {
        m->next_offer = 1;
        m->offer_slot = static_cast<int16_t>(SLOT_NEXT_FIRST + next);
    }
}

// The value -1 marks moon, mine, owner and offer as unknown, as 0 would be a valid index for each
// of them.
int32_t moons_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(onoff_class, id);
    moons_instance* const m = moons_of(id);
    if (!m)
        return 0;
    m->moon = m->mine_slot = m->owner = m->offer_slot = -1;
    m->infested = m->next_offer = m->current_offer = 0;
    for (gui_ref* const field :
         {&m->infested_picture, &m->mercury, &m->venus, &m->earth, &m->mars, &m->mine, &m->moon_text, &m->data_text,
          &m->infested_marker, &m->event_marker, &m->warning_marker, &m->accept_button, &m->vmail_button,
          &m->preempt_button, &m->alien_symbol})
        *field = {0, 0};
    return id;
}

// The inherited reader goes first here, and its failure ends the reading with its own result.
int32_t moons_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    const int32_t result = call_inherited1(onoff_class, id, block_word);
    auto* const block = reinterpret_cast<param_block*>(block_word);
    if (!result || !block || !moons_of(id))
        return result;
    if (param_find_keyword(block, ":name")) {
        char name[GUI_NAME_SIZE] = {};
        gui_read_name(block, name);
        const int moon = moon_find(name);
        moons_of(id)->moon = static_cast<int16_t>(moon);
    }
    // Pairs a keyword with the field it fills, so a further linked object needs only a field, a
    // reset and a table row.
    struct Key {
        const char* keyword;
        gui_ref moons_instance::*field;
    };
    static constexpr Key object_keys[] = {
        {":infested", &moons_instance::infested_picture},
        {":mercury", &moons_instance::mercury},
        {":venus", &moons_instance::venus},
        {":earth", &moons_instance::earth},
        {":mars", &moons_instance::mars},
        {":mine", &moons_instance::mine},
        {":moon_text", &moons_instance::moon_text},
        {":data_text", &moons_instance::data_text},
        {":accept_button", &moons_instance::accept_button},
        {":vmail_button", &moons_instance::vmail_button},
        {":preempt_button", &moons_instance::preempt_button},
        {":alien_sym", &moons_instance::alien_symbol},
    };
    for (const Key& key : object_keys) {
        // The object is read before the instance is looked up, so the field's address is not held
        // across the call. The result is stored whether or not it names an object.
        const gui_ref object = screen_read_object(block, key.keyword);
        moons_of(id)->*key.field = object;
    }
    static constexpr Key marker_keys[] = {
        {":infested_marker", &moons_instance::infested_marker},
        {":event_marker", &moons_instance::event_marker},
        {":warning_marker", &moons_instance::warning_marker},
    };
    for (const Key& key : marker_keys) {
        // Markers are read on behalf of this moon, so its id goes along. The instance is checked
        // after each read.
        const gui_ref marker = screen_read_internal(id, block, key.keyword);
        if (moons_instance* const m = moons_of(id))
            m->*key.field = marker;
    }
    // Success is reported only if the object is still there after all the reading.
    return moons_of(id) ? id : 0;
}

// The order matters: the mine's state feeds the pictures and the offer, and both are in place
// before the inherited entry and before the button may switch itself on.
int32_t moons_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    moons_instance* m = moons_of(id);
    if (!m)
        return 0;
    m->mine_slot = static_cast<int16_t>(moon_mine_slot(m->moon));
    const int site_kind = moon_site_kind(m->moon);
    if (is_mine(m->mine_slot)) {
        m->infested = mine_is_infested(m->mine_slot) ? 1 : 0;
        m->owner = static_cast<int16_t>(mine_owner(m->mine_slot));
    } else {
        m->infested = 0;
        // With no standing mine the owner is 101 or -1. The first makes the pictures black and
        // keeps moons_on from switching on; the second makes them white.
        m->owner = m->mine_slot == MOON_MINE_DESTROYED ? MOON_MINE_DESTROYED : -1;
    }
    choose_pictures(m, site_kind);
    to_markers(id, gui_sel.GUI_graphic_load);
    if (!(m = moons_of(id)))
        return 0;
    find_offer(m);
    const int32_t result = call_inherited0(onoff_class, id);
    if (!(m = moons_of(id)))
        return result;
    const int slot = briefing_slot;
    // The moon that was last briefed is switched on again. A current or next-turn slot is matched
    // by its location; SLOT_SINGLE holds a specially built mission, so there the moon's offer is
    // compared with the recorded pre-empted slot.
    const bool briefed =
        ((is_current(slot) || is_next(slot)) && is_mine(m->mine_slot) && slot_location(slot) == m->mine_slot) ||
        (slot == SLOT_SINGLE && m->offer_slot == campaign_read_i16(CS_PREEMPTED_SLOT));
    if (briefed)
        send_message0(id, getsym("GUI_on"));
    return result;
}

// The button goes off while the marker graphics are still loaded; freeing them pairs with the load
// in moons_enter.
int32_t moons_exit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    send_message0(id, getsym("GUI_off"));
    to_markers(id, gui_sel.GUI_graphic_free);
    return call_inherited0(onoff_class, id);
}

void set_buttons(const moons_instance* m, bool accept, bool vmail, bool preempt)
{
    // All ids are taken from the instance before the first button is changed, so m is not read
    // again after a message.
    const int32_t accept_id = gui_ref_id(m->accept_button);
    const int32_t vmail_id = gui_ref_id(m->vmail_button);
    const int32_t preempt_id = gui_ref_id(m->preempt_button);
    screen_set_enabled(accept_id, accept);
    screen_set_enabled(vmail_id, vmail);
    screen_set_enabled(preempt_id, preempt);
}

// Reads everything it needs into locals first, because the messages that follow may remove the
// instance.
void show_owner(const moons_instance* m)
{
    const int32_t infested_id = gui_ref_id(m->infested_picture);
    const int32_t planets[] = {gui_ref_id(m->mercury), gui_ref_id(m->venus), gui_ref_id(m->earth), gui_ref_id(m->mars)};
    const int32_t mine_id = gui_ref_id(m->mine);
    const int owner = m->owner;
    const bool mined = is_mine(m->mine_slot);
    const bool infested = m->infested != 0;
    screen_set_enabled(infested_id, infested);
    // All four planets are disabled before the owner's is enabled, so at most one shows. Owner 2
    // enables the third, Earth; owner -1 enables none.
    for (const int32_t planet : planets)
        send_message0(planet, gui_sel.GUI_disable);
    if (owner >= 0 && owner < INNER_PLANET_COUNT)
        send_message0(planets[owner], gui_sel.GUI_enable);
    screen_set_enabled(mine_id, mined);
}

// A moon with a destroyed mine refuses to switch on: it returns 0 without reaching the inherited
// method. A zero from that method also stops the display.
int32_t moons_on(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const moons_instance* m = moons_of(id);
    if (!m || m->owner == MOON_MINE_DESTROYED)
        return 0;
    const int32_t result = call_inherited0(onoff_class, id);
    if (!result || !(m = moons_of(id)))
        return result;
    show_owner(m);
    if (!(m = moons_of(id)))
        return result;
    if (m->moon >= 0 && m->moon < MOON_COUNT)
        send_message1(gui_ref_id(m->moon_text), gui_sel.GUI_set_text,
                      reinterpret_cast<intptr_t>(moon_description(m->moon)));
    if (!(m = moons_of(id)))
        return result;
    const int slot = m->offer_slot;
    const int32_t data_text = gui_ref_id(m->data_text);
    if (slot != -1) {
        // A current offer can be accepted or heard but not pre-empted. A next-turn offer can only
        // be pre-empted, and only when it is the defence of a mine.
        if (is_current(slot))
            set_buttons(m, true, true, false);
        else if (is_next(slot))
            set_buttons(m, false, false, slot_type(slot) == MISSION_DEFEND_MINE);
        else if (is_last(slot))
            set_buttons(m, false, false, false);
        char text[TEXT_SIZE] = {};
        slot_mission_text(slot, text, sizeof text);
        screen_show_text(data_text, text);
    } else if (m->infested) {
        // An infested moon without an offer still allows pre-empting, which moons_preempt turns
        // into an intercept mission at its mine.
        screen_show_text(data_text, infested_text);
        set_buttons(m, false, false, true);
    } else {
        // With neither offer nor infestation the text is emptied and disabled, so nothing from an
        // earlier moon stays in the shared field.
        send_message1(data_text, gui_sel.GUI_set_text, reinterpret_cast<intptr_t>(""));
        send_message0(data_text, gui_sel.GUI_disable);
        send_message0(data_text, getsym("load_text_file"));
        if ((m = moons_of(id)))
            set_buttons(m, false, false, false);
    }
    return result;
}

// The inherited drawing runs first and the markers follow, so they lie over the button. Other
// passes than the image pass add nothing.
int32_t moons_draw_gui(int32_t id, intptr_t part, intptr_t pass, intptr_t)
{
    const int32_t result = call_inherited2(onoff_class, id, part, pass);
    const moons_instance* const m = moons_of(id);
    if (!m || pass != GUI_PASS_IMAGES)
        return result;
    // The ids are gathered before anything is sent. An infested moon with a current offer collects
    // three: alien symbol, infested marker and event marker.
    std::vector<int32_t> markers;
    if (m->infested) {
        markers.push_back(gui_ref_id(m->alien_symbol));
        markers.push_back(gui_ref_id(m->infested_marker));
    }
    if (m->current_offer)
        markers.push_back(gui_ref_id(m->event_marker));
    else if (m->next_offer)
        markers.push_back(gui_ref_id(m->warning_marker));
    for (const int32_t marker : markers)
        send_message2(marker, gui_sel.GUI_set_surface, reinterpret_cast<intptr_t>(render_target), part);
    return result;
}

int32_t moons_accept(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const moons_instance* const m = moons_of(id);
    if (!m)
        return 0;
    // The slot was stored at entry, so the record's type is read afresh in case it has been
    // emptied since. Next-turn offers are not accepted here, yet the id is returned all the same.
    if (is_current(m->offer_slot) && slot_type(m->offer_slot) != MISSION_EMPTY)
        screen_pick_mission(m->offer_slot);
    return id;
}

// A next-turn threat is briefed as the intercept that pre-empting it flies; a current offer as itself.
int32_t moons_choose(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const moons_instance* const m = moons_of(id);
    if (!m)
        return 0;
    const int slot = m->offer_slot;
    // The call in the condition builds the intercept as a side effect. If it returns 0, the threat
    // falls to the other branch and is briefed under its own slot.
    if (is_next(slot) && mission_preempt(slot)) {
        briefing_slot = SLOT_SINGLE;
    } else {
        // A moon without an offer leaves the briefing slot as it was.
        if (slot != -1)
            briefing_slot = static_cast<int16_t>(slot);
        campaign_write_i16(CS_PREEMPTED_SLOT, static_cast<int16_t>(slot));
    }
    screen_start_briefing();
    return id;
}

// A next-turn threat is pre-empted by the shared intercept builder (an Intercept_Mine aimed at the
// mine, sponsored by the player's side); a moon without one gets an Intercept_Infestation at its mine.
int32_t moons_preempt(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const moons_instance* const m = moons_of(id);
    if (!m)
        return 0;
    const int slot = m->offer_slot;
    bool built = false;
    if (is_next(slot) && slot_type(slot) != MISSION_EMPTY) {
        built = mission_preempt(slot) != 0;
    } else if (is_mine(m->mine_slot)) {
        // Any slot outside the next-turn range comes here, a current offer included, though
        // moons_on keeps the pre-empt button disabled for that one.
        single_mission_build(MISSION_INTERCEPT_INFESTATION, SIDE_UPN, SIDE_ALIENS, SIDE_UPN, m->mine_slot);
        built = true;
    }
    // Without this return the pick below would take whatever SLOT_SINGLE held before.
    if (!built)
        return id;
    // Recording the offer's slot lets moons_enter recognise this moon later, because SLOT_SINGLE
    // alone does not tell which offer was pre-empted.
    campaign_write_i16(CS_PREEMPTED_SLOT, static_cast<int16_t>(slot));
    screen_pick_mission(SLOT_SINGLE);
    return id;
}

// The arity is one more than the message's own arguments: GUI_draw_gui passes part and pass and is
// declared with 3.
struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding bindings[] = {
    {"reset", 1, moons_reset},
    {"fd_read", 2, moons_fd_read},
    {"GUI_enter", 1, moons_enter},
    {"GUI_exit", 1, moons_exit},
    {"GUI_on", 1, moons_on},
    {"GUI_draw_gui", 3, moons_draw_gui},
    {"accept_mission", 1, moons_accept},
    {"choose_mission", 1, moons_choose},
    {"preempt_mission", 1, moons_preempt},
};
}  // namespace

// Until this has run moons_of gives null for every id, and the handlers do nothing of their own. A
// class that cannot be created stops the program.
class_record* moons_declare_class()
{
    gui_selectors_lookup();
    moons_class = new_class(sizeof(class_record), "moons", sizeof(moons_instance), onoff_class);
    if (!moons_class)
        STOP_HERE();
    for (const Binding& binding : bindings)
        declare_method(moons_class, binding.selector, binding.arity, binding.handler);
    return moons_class;
}

// Checks the class as well as the instance, so an id of another kind of object gives null instead
// of a wrong cast. Derived classes pass.
moons_instance* moons_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !moons_class || !class_derives_from(handle->klass, moons_class))
        return nullptr;
    return static_cast<moons_instance*>(handle->instance);
}
