// Bench of the tests of the mission, moon and news screens: the GUI bench with a real manager and the
// widget classes, the game's screen classes, recording objects under the names that the screens
// address, the GUI port on the manager, and a campaign state that each test fills.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/screens/alishow.h"
#include "game/screens/beltinfo.h"
#include "game/shell/controller.h"
#include "game/screens/deepinfo.h"
#include "game/screens/gui_inn.h"
#include "game/screens/guiflc.h"
#include "game/screens/missiongrp.h"
#include "game/screens/mooninfo.h"
#include "game/screens/moons.h"
#include "game/screens/newslist.h"
#include "game/screens/newsplay.h"
#include "game/screens/owfont.h"
#include "game/screens/vidreg.h"
#include "game/shell/guiport.h"
#include "game/utils/campstate.h"
#include "gui/bench/gui_bench.h"
#include "gui/bench/probe.h"
#include "gui/core/guibase.h"
#include "gui/core/guisel.h"
#include "gui/region/region.h"
#include "gui/widgets/widgets.h"

namespace recorder {
// What the recording objects received, as "name.selector argument ...".
inline std::vector<std::string>& calls()
{
    // A static inside an inline function is one object for the whole program, so files that
    // include this header share the log. It outlives a test, which is why the fixture clears it.
    static std::vector<std::string> log;
    return log;
}

// One handler serves several selectors, so the name has to be found from current_selector. The
// symbols are searched for that number, and "?" is returned if none has it.
inline const char* selector_name()
{
    struct Finder {
        int32_t number;
        const char* name;
    } finder{current_selector, "?"};
    // The lambda captures nothing and gets its state through the argument pointer. The walk is not
    // cut short; the test for '?' keeps the first match.
    walk_symbols(
        [](Symbol* symbol, void* argument) {
            auto* const f = static_cast<Finder*>(argument);
            if (selector_number(symbol) == f->number && f->name[0] == '?')
                f->name = symbol->name;
        },
        &finder);
    return finder.name;
}

// Call it from the handler itself, while current_selector still belongs to the message. Without
// arguments no space is added: a Rec named "news" that gets GUI_on logs "news.GUI_on", and
// pick_mission with 3 logs "news.pick_mission 3".
inline void note(int32_t id, const std::string& arguments)
{
    calls().push_back(std::string(gui_object_name(id)) + "." + selector_name() + (arguments.empty() ? "" : " ") +
                      arguments);
}

inline int32_t plain(int32_t id, intptr_t, intptr_t, intptr_t)
{
    note(id, "");
    return id;
}
inline int32_t number(int32_t id, intptr_t value, intptr_t, intptr_t)
{
    note(id, std::to_string(value));
    return id;
}
// A null pointer gives none without quotes, which keeps it apart from an empty text, logged as a
// pair of quotes. Any other word must point to a terminated string.
inline std::string text_of(intptr_t word)
{
    const auto* const text = reinterpret_cast<const char*>(word);
    return text ? std::string("\"") + text + "\"" : "none";
}
inline int32_t text(int32_t id, intptr_t value, intptr_t, intptr_t)
{
    note(id, text_of(value));
    return id;
}
inline int32_t two_texts(int32_t id, intptr_t first, intptr_t second, intptr_t)
{
    note(id, text_of(first) + " " + text_of(second));
    return id;
}
// GUI_graphic_reload_file: the path and the file.
inline int32_t reload(int32_t id, intptr_t path, intptr_t file, intptr_t)
{
    // The path is noted by its presence alone, so expectations do not depend on where the files
    // lie. The result is 1, for a reload that worked, where the other handlers return the object's
    // id.
    note(id, (path ? "path " : "") + text_of(file));
    return 1;
}

// Rec: a Probe that also records the selectors the game's screens send to the objects they name.
inline class_record* declare_rec()
{
    // Rec adds no fields of its own, so its instances have the size of the base instance.
    // probe_class must already be declared.
    class_record* const rec = new_class(sizeof(class_record), "Rec", sizeof(gui_base_instance), probe_class);
    // The number in declare_method counts the receiver too: 1 for no argument, 2 for one, 3 for
    // two. These handlers write the log and pass nothing on to Probe's methods, so GUI_enable or
    // GUI_on sent to a Rec is seen in the log and not in its state.
    for (const char* const selector :
         {"GUI_enable", "GUI_disable", "load_text_file", "GUI_enter", "GUI_exit", "GUI_on", "GUI_off", "GUI_flush"})
        declare_method(rec, selector, 1, plain);
    for (const char* const selector : {"pick_mission", "play_news", "GUI_grayed", "GUI_graphic_loop"})
        declare_method(rec, selector, 2, number);
    for (const char* const selector : {"GUI_set_text", "GUI_add_item"})
        declare_method(rec, selector, 2, text);
    declare_method(rec, "set_text_file", 3, two_texts);
    declare_method(rec, "GUI_graphic_reload_file", 3, reload);
    return rec;
}
}  // namespace recorder

// The bench over GuiTest, or over GuiScreenTest for the screens that decode pictures and movies.
template <class Base>
class Recorder : public Base {
protected:
    // Set in the constructor because Base::SetUp runs later and needs the choice by then. The
    // this-> is required: Base is a template parameter, so its members are not found by plain
    // name.
    Recorder() { this->real_manager = true; }

    void SetUp() override
    {
        Base::SetUp();
        // A failed ASSERT leaves SetUp at once, so nothing below runs without the widget classes.
        ASSERT_EQ(widgets_register(), 1);
        // The declare functions share one signature and are called in list order. The first that
        // returns null ends the set-up.
        for (class_record* (*declare)() :
             {gui_inn_declare_class, moons_declare_class, moon_grp_declare_class, ali_show_declare_class,
              vid_reg_declare_class, hist_list_declare_class, news_list_declare_class, news_player_declare_class,
              mooninfo_declare_class, beltinfo_declare_class, beltgrp_declare_class, owfont_declare_class,
              gui_flc_declare_class, deepinfo_declare_class, deepgrp_declare_class})
            ASSERT_NE(declare(), nullptr);
        // Comes after the base set-up because declare_rec derives from probe_class.
        rec_class = recorder::declare_rec();
        guiport_set_manager(this->manager);
        std::fill(std::begin(campaign_state), std::end(campaign_state), 0);
        // The fill leaves 0, which is a usable slot index, so the slots are set to -1 to start a
        // test with none chosen.
        campaign_write_i16(CS_PREEMPTED_SLOT, -1);
        campaign_write_i16(CS_PRIORITY_SLOT, -1);
        // This is a variable outside campaign_state, so the fill does not reach it.
        briefing_slot = -1;
        recorder::calls().clear();
    }

    void TearDown() override
    {
        // The port lets go of the manager before the base takes the bench down, so it keeps no
        // stale id for the next test.
        guiport_set_manager(0);
        briefing_slot = -1;
        std::fill(std::begin(campaign_state), std::end(campaign_state), 0);
        recorder::calls().clear();
        Base::TearDown();
    }

    // A recording object under the name, attached to the manager.
    int32_t make_rec(const char* name)
    {
        const int32_t id = new_object(rec_class);
        Symbol* const symbol = getsym(name);
        // The symbol's value lets scripts and named() find the object, and the base's name is what
        // note() logs. Both are set before the object is attached, so the manager receives it
        // fully named. A second call with the same name rebinds the symbol to the new object.
        symbol->value = cell_object(id);
        base_of(id)->name = symbol;
        send_message1(this->manager, gui_sel.dbattach, id);
        return id;
    }
    void make_recs(std::initializer_list<const char*> names)
    {
        for (const char* const name : names)
            this->make_rec(name);
    }

    static std::vector<std::string>& calls() { return recorder::calls(); }
    // The calls that reached one name (without the name), in order.
    static std::vector<std::string> calls_of(const std::string& name)
    {
        std::vector<std::string> out;
        for (const std::string& call : calls())
            if (call.rfind(name + ".", 0) == 0)
                out.push_back(call.substr(name.size() + 1));
        return out;
    }
    // The last GUI_enable or GUI_disable that reached the name: "enabled", "disabled", or "" for none.
    static std::string enabling(const std::string& name)
    {
        std::string state;
        // Later calls overwrite earlier ones, so GUI_enable followed by GUI_disable gives
        // "disabled". The exact comparison works because plain() logs no arguments.
        for (const std::string& call : calls_of(name))
            if (call == "GUI_enable" || call == "GUI_disable")
                state = call == "GUI_enable" ? "enabled" : "disabled";
        return state;
    }

    static int32_t send(const char* name, const char* selector)
    {
        // The name must already be bound to an object, by a loaded script or by make_rec.
        return send_message0(Base::named(name), getsym(selector));
    }
    static int32_t send(const char* name, const char* selector, intptr_t value)
    {
        return send_message1(Base::named(name), getsym(selector), value);
    }
    static uint32_t flags(const char* name) { return static_cast<uint32_t>(send(name, "GUI_state")); }
    // Meant for real widgets, whose flags change. For a Rec use enabling(), since its GUI_enable
    // is merely logged.
    static bool is_enabled(const char* name) { return (flags(name) & GF_ENABLED) != 0; }
    static bool is_on(const char* name) { return send(name, "GUI_is_on") != 0; }
    // The object must be a region, because the field is read from its region data.
    static int32_t dummy_of(const char* name) { return region_of(Base::named(name))->dummy; }

    // A mission record in a list (CS_CURRENT_OFFERS, CS_LAST_OFFERS, CS_NEXT_OFFERS) or slot 18.
    struct Record {
        // The defaults describe a record with no parties and no place, so a test names just the
        // fields it cares about.
        int type = 0, attacker = -1, defender = -1, sponsor = -1, location = -1, result = 1;
        const char* speaker = "";
        const char* message = "";
    };
    // Fields other than the result are stored in 16 bits, which keeps -1 intact; the result takes
    // 32. Each text is written with the size of its field.
    static void put(size_t record, const Record& r)
    {
        campaign_write_i16(record + MR_TYPE, static_cast<int16_t>(r.type));
        campaign_write_i16(record + MR_ATTACKER, static_cast<int16_t>(r.attacker));
        campaign_write_i16(record + MR_DEFENDER, static_cast<int16_t>(r.defender));
        campaign_write_i16(record + MR_SPONSOR, static_cast<int16_t>(r.sponsor));
        campaign_write_i16(record + MR_LOCATION, static_cast<int16_t>(r.location));
        campaign_write_i32(record + MR_RESULT, r.result);
        campaign_write_text(record + MR_SPEAKER, MR_SPEAKER_SIZE, r.speaker);
        campaign_write_text(record + MR_MESSAGE, MR_MESSAGE_SIZE, r.message);
    }
    static void put(size_t list, int index, const Record& r) { put(mission_record_offset(list, index), r); }
    // Reads back the numbers of the single mission record. Speaker and message are not read and
    // stay empty in the result.
    static Record single()
    {
        Record r;
        r.type = campaign_read_i16(CS_SINGLE_MISSION + MR_TYPE);
        r.attacker = campaign_read_i16(CS_SINGLE_MISSION + MR_ATTACKER);
        r.defender = campaign_read_i16(CS_SINGLE_MISSION + MR_DEFENDER);
        r.sponsor = campaign_read_i16(CS_SINGLE_MISSION + MR_SPONSOR);
        r.location = campaign_read_i16(CS_SINGLE_MISSION + MR_LOCATION);
        r.result = campaign_read_i32(CS_SINGLE_MISSION + MR_RESULT);
        return r;
    }
    static std::string single_text()
    {
        // One string lets a test compare six fields at once, in the order type, attacker,
        // defender, sponsor, location, result. An untouched default Record would read "0 -1 -1 -1
        // -1 1".
        const Record r = single();
        return std::to_string(r.type) + " " + std::to_string(r.attacker) + " " + std::to_string(r.defender) + " " +
               std::to_string(r.sponsor) + " " + std::to_string(r.location) + " " + std::to_string(r.result);
    }
    // -1 after SetUp, until a screen or the test writes a slot.
    static int16_t preempted() { return campaign_read_i16(CS_PREEMPTED_SLOT); }

    // Set during SetUp, so make_rec cannot be used before that.
    class_record* rec_class = nullptr;
};

using RecorderTest = Recorder<GuiTest>;
using RecorderScreenTest = Recorder<GuiScreenTest>;
