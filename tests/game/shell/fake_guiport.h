// A scripted GUI port for tests: records every call, answers scripted values, and stops on names
// that were not made known, as the GUI manager does.
#pragma once

#include "engine/base/stop.h"
#include "game/shell/guiport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct FakeGuiCall {
    // "load", "start", "send", "send2", "send3", "pointer", "first_on", "graphic" (a graphic replaced:
    // the selector is the new graphic's name, the value the slot), "mouse" (a send to the mouse object)
    std::string op;
    std::string name;
    std::string selector;  // "" for none
    intptr_t value = 0;
    intptr_t value2 = 0;  // the second argument of a two-argument send
    bool operator==(const FakeGuiCall&) const = default;
};

class FakeGuiPort {
public:
    FakeGuiPort()
    {
        active() = this;
        guiport_use(&ops);
    }
    ~FakeGuiPort()
    {
        guiport_use(nullptr);
        active() = nullptr;
    }
    FakeGuiPort(const FakeGuiPort&) = delete;
    FakeGuiPort& operator=(const FakeGuiPort&) = delete;

    // Makes names known; an object's id is its position in this order, from 1.
    void add(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            if (!ids.count(name))
                ids[name] = static_cast<int32_t>(ids.size()) + 1;
    }
    // The answer to a selector sent to a name (0 when not scripted).
    void answer(const std::string& name, const std::string& selector, int32_t value)
    {
        add({name.c_str()});
        answers[{name, selector}] = value;
    }
    void answer_text(const std::string& name, const std::string& selector, std::string text)
    {
        add({name.c_str()});
        texts[{name, selector}] = std::move(text);
    }
    // GUI_send2 of GUI_set_text keeps the text, so a later GUI_get_text answers it.
    std::string text_of(const std::string& name) const
    {
        const auto found = texts.find({name, "GUI_get_text"});
        return found == texts.end() ? std::string() : found->second;
    }
    // The calls made to one name, or with one selector.
    std::vector<FakeGuiCall> calls_to(const std::string& name) const
    {
        std::vector<FakeGuiCall> found;
        for (const FakeGuiCall& call : calls)
            if (call.name == name)
                found.push_back(call);
        return found;
    }
    bool was_sent(const std::string& name, const std::string& selector) const
    {
        for (const FakeGuiCall& call : calls)
            if (call.name == name && call.selector == selector)
                return true;
        return false;
    }

    // The name of an id made known with add; none for any other id.
    const char* name_for(int32_t id) const
    {
        for (const auto& [name, known_id] : ids)
            if (known_id == id)
                return name.c_str();
        return nullptr;
    }

    std::vector<FakeGuiCall> calls;
    std::map<std::string, int32_t> ids;
    // The first member that is on of a group, by name (none: no member is on).
    std::map<std::string, std::string> first_on_of;
    // The children of a region by class name, in child order.
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> children;
    std::map<std::pair<std::string, std::string>, int32_t> answers;
    std::map<std::pair<std::string, std::string>, std::string> texts;
    // The areas of the objects given one (x, y, w, h): GUI_get_area answers them, GUI_move sets them.
    std::map<std::string, std::array<int32_t, 4>> areas;
    // The graphic objects of regions by slot (GuiGraphicSlot), kept by gui_replace_graphic.
    std::map<std::pair<std::string, int32_t>, std::string> graphics;
    // The screen the manager shows now, by name ("" none).
    std::string current;
    // Whether the manager has a mouse object (sends to it answer 1 then).
    bool has_mouse = true;
    int32_t load_result = 1;

private:
    static FakeGuiPort*& active()
    {
        static FakeGuiPort* port = nullptr;
        return port;
    }
    static FakeGuiPort& self() { return *active(); }

    int32_t known(const char* name)
    {
        const auto found = ids.find(name ? name : "");
        if (found == ids.end())
            stop("A call to an object '%s' was made - this object does not exist", name ? name : "");
        return found->second;
    }
    int32_t answer_of(const char* name, const char* selector)
    {
        const auto found = answers.find({name, selector});
        return found == answers.end() ? 0 : found->second;
    }

    static int32_t load(const char* file)
    {
        self().calls.push_back({"load", file ? file : "", "", 0});
        return self().load_result;
    }
    static int32_t start(const char* name)
    {
        self().calls.push_back({"start", name ? name : "", "", 0});
        self().known(name);
        return 1;
    }
    static int32_t send(const char* name, const char* selector)
    {
        self().calls.push_back({"send", name ? name : "", selector ? selector : "", 0});
        const int32_t id = self().known(name);
        return selector ? self().answer_of(name, selector) : id;
    }
    static int32_t send2(const char* name, const char* selector, intptr_t value)
    {
        self().calls.push_back({"send2", name ? name : "", selector ? selector : "", value});
        self().known(name);
        if (selector && std::string(selector) == "GUI_set_text")
            self().texts[{name, "GUI_get_text"}] = value ? reinterpret_cast<const char*>(value) : "";
        // An object given an area answers it and takes a new one, as a region does.
        const auto area = self().areas.find(name ? name : "");
        if (selector && area != self().areas.end() && value) {
            auto* const values = reinterpret_cast<int32_t*>(value);
            if (std::string(selector) == "GUI_get_area") {
                std::copy(area->second.begin(), area->second.end(), values);
                return self().known(name);
            }
            if (std::string(selector) == "GUI_move") {
                std::copy(values, values + 4, area->second.begin());
                return self().known(name);
            }
        }
        return selector ? self().answer_of(name, selector) : 0;
    }
    static void* send_for_pointer(const char* name, const char* selector)
    {
        self().calls.push_back({"pointer", name ? name : "", selector ? selector : "", 0});
        self().known(name);
        const auto found = self().texts.find({name, selector ? selector : ""});
        return found == self().texts.end() ? nullptr : const_cast<char*>(found->second.c_str());
    }

    static int32_t send3(const char* name, const char* selector, intptr_t first, intptr_t second)
    {
        self().calls.push_back({"send3", name ? name : "", selector ? selector : "", first, second});
        self().known(name);
        return selector ? self().answer_of(name, selector) : 0;
    }
    static int32_t first_on(const char* name)
    {
        self().calls.push_back({"first_on", name ? name : "", "", 0});
        self().known(name);
        const auto found = self().first_on_of.find(name);
        return found == self().first_on_of.end() ? 0 : self().known(found->second.c_str());
    }
    static const char* name_of(int32_t id) { return self().name_for(id); }
    static int32_t find(const char* name)
    {
        const auto found = self().ids.find(name ? name : "");
        return found == self().ids.end() ? 0 : found->second;
    }
    static int32_t children_of_class(const char* name, const char* class_name, int32_t* out, int32_t capacity)
    {
        self().known(name);
        const auto found = self().children.find({name, class_name ? class_name : ""});
        if (found == self().children.end())
            return 0;
        int32_t count = 0;
        for (const std::string& child : found->second) {
            if (count < capacity)
                out[count] = self().known(child.c_str());
            ++count;
        }
        return count;
    }

    static int32_t graphic_of(const char* name, int32_t slot)
    {
        self().known(name);
        const auto found = self().graphics.find({name, slot});
        return found == self().graphics.end() ? 0 : self().known(found->second.c_str());
    }
    static int32_t replace_graphic(const char* name, int32_t slot, const char* graphic)
    {
        self().calls.push_back({"graphic", name ? name : "", graphic ? graphic : "", slot});
        self().known(name);
        self().known(graphic);
        self().graphics[{name, slot}] = graphic;
        return 1;
    }
    static int32_t current_screen()
    {
        const auto found = self().ids.find(self().current);
        return found == self().ids.end() ? 0 : found->second;
    }
    static int32_t send_mouse(const char* selector)
    {
        self().calls.push_back({"mouse", "", selector ? selector : "", 0});
        return self().has_mouse ? 1 : 0;
    }

    const GuiPortOps ops = {
        load,  start,          send,    send2,      send_for_pointer, first_on,  name_of, find, children_of_class,
        send3, current_screen, nullptr, graphic_of, replace_graphic,  send_mouse};
};
