// Test fixture for the world and its files: fresh symbols, object table, engine classes and file
// layer per test, the current folder in a temporary folder, and a Mobile test class that logs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/files/fileio.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/world/world.h"
#include "engine/world/worldfile.h"
#include "math/fixmath.h"
#include "platform/core/vfs.h"
#include "test_support.h"

// What reached the test class, in order: "selector id" or "selector id argument".
inline std::vector<std::string> world_log;
// Per-object behaviour of the test class's update handler.
inline std::map<int32_t, std::function<void(int32_t)>> on_update;
// What the test class's fd_read found in its block.
struct ProbeBlock {
    // The -1 defaults mark what was not read. last_found keeps the result of param_read_int, so it
    // stays at -1 when the keyword itself is missing and differs from that when the read was tried
    // and gave 0 or 1.
    int32_t level = -1;
    int32_t last = -1;
    int32_t last_found = -1;
    std::string text;
};
inline std::map<int32_t, ProbeBlock> probe_blocks;

// Tests build the same string to look an entry up, so the single spaces and the order of the parts
// are a fixed format: "detaching 3 5" means object 3 was told that 5 leaves.
inline void log_world(const std::string& what, int32_t id, const std::string& extra = "")
{
    world_log.push_back(what + " " + std::to_string(id) + (extra.empty() ? "" : " " + extra));
}

inline int32_t probe_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    log_world("update", id);
    // The log entry is written first, so it precedes whatever the handler causes. Using find
    // instead of the index operator avoids inserting an empty function, which would throw when
    // called.
    if (const auto found = on_update.find(id); found != on_update.end())
        found->second(id);
    return 1;
}

inline int32_t probe_detaching(int32_t id, intptr_t leaving, intptr_t, intptr_t)
{
    // The first argument is the id of the object that leaves. It equals the receiver's own id when
    // the object hears of its own departure.
    log_world("detaching", id, std::to_string(leaving));
    return id;
}

inline int32_t probe_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    log_world("destroy", id);
    return base_destroy(id, 0, 0, 0);
}

inline int32_t probe_draw(int32_t id, intptr_t, intptr_t, intptr_t)
{
    log_world("draw", id);
    return call_inherited0(mobile_class, id);
}

inline int32_t probe_silent(int32_t id, intptr_t, intptr_t, intptr_t)
{
    log_world("video_silent", id);
    return 1;
}

inline int32_t probe_video_kill(int32_t id, intptr_t, intptr_t, intptr_t)
{
    log_world("video_kill", id);
    return world_kill(id, 0, 0, 0);
}

// fd_read: the integers after ":level" and ":last", the block's text; then World's (attach).
inline int32_t probe_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    // Message arguments are plain integer words, so the block arrives as a pointer cast to
    // intptr_t and is passed on to the inherited handler in the same form.
    auto* const block = reinterpret_cast<param_block*>(block_word);
    ProbeBlock found;
    found.text = block->text;
    if (param_find_keyword(block, ":level"))
        param_read_int(block, &found.level);
    if (param_find_keyword(block, ":last"))
        found.last_found = param_read_int(block, &found.last);
    // The result is stored before the inherited call, so anything that call triggers already finds
    // the entry for this object.
    probe_blocks[id] = found;
    return call_inherited1(mobile_class, id, block_word);
}

// A stand-in shape and view element (the shape module's own records are not needed here).
struct StubShape {
    std::string name;
};
struct StubElement {
    int32_t owner = 0;
    // The upper bits start out non-zero on purpose: a setter that overwrote the whole word instead
    // of its low byte would be noticed.
    uint32_t flags = 0xABCDEF12;
    Vector3 position{};
    int32_t moves = 0;
    bool removed = false;
};
// Shape pointers handed out by stub_get_shape point into this map. A std::map keeps its elements
// in place while others are added, so they stay valid until the map is cleared.
inline std::map<std::string, StubShape> stub_shapes;
// This list owns the elements. They are deleted in TearDown and not on removal, so a test can
// still inspect one after the view has dropped it.
inline std::vector<StubElement*> stub_elements;

inline shape* stub_get_shape(const char* name)
{
    auto found = stub_shapes.find(name);
    return found == stub_shapes.end() ? nullptr : reinterpret_cast<shape*>(&found->second);
}
inline const char* stub_shape_name(const shape* s) { return reinterpret_cast<const StubShape*>(s)->name.c_str(); }
inline int stub_shape_bounds(const shape*, int32_t* radius, int32_t box[6], int32_t* shift)
{
    // The values are unequal on every side, so mixing up two of them changes the result. The shift
    // of 1 means that users have to double them: the radius of 40 counts as 80.
    const int32_t values[6] = {-30, -7, -10, 20, 2, 25};
    for (int i = 0; i < 6; ++i)
        box[i] = values[i];
    *radius = 40;
    *shift = 1;
    return 1;
}
inline ViewElement* stub_draw_state(shape*, const Vector3* position, Matrix*, ViewElement* old)
{
    auto* element = reinterpret_cast<StubElement*>(old);
    // A null old element asks for a new one; otherwise the same element is updated and returned,
    // so repeated draws of one object do not pile up elements.
    if (!element) {
        element = new StubElement;
        stub_elements.push_back(element);
    }
    element->position = *position;
    return reinterpret_cast<ViewElement*>(element);
}
inline void stub_set_owner(ViewElement* element, int32_t id, uint32_t draw_flags)
{
    auto* const e = reinterpret_cast<StubElement*>(element);
    e->owner = id;
    // Only the low byte is replaced: 0xABCDEF12 with draw flags 0x42 becomes 0xABCDEF42.
    e->flags = (e->flags & ~0xFFu) | draw_flags;
}
inline int stub_view_remove(ViewElement* element)
{
    reinterpret_cast<StubElement*>(element)->removed = true;
    return 1;
}
inline int stub_view_move(ViewElement* element, const Vector3* position, Matrix*)
{
    auto* const e = reinterpret_cast<StubElement*>(element);
    e->position = *position;
    ++e->moves;
    return 1;
}

class WorldTest : public testing::Test {
protected:
    // The order matters: memory and symbols come before the object system, and setup_world before
    // the Probe class, which names mobile_class as its parent and inherits what it does not
    // declare.
    void SetUp() override
    {
        setup_memory();
        stop_reset_for_tests();
        setup_symbols();
        setup_symbol_constants();
        object_system_reset_for_tests();
        reset_object_system();
        world_reset_for_tests();
        replay_reset_for_tests();
        build_trig_tables();
        setup_world();
        world_log.clear();
        on_update.clear();
        probe_blocks.clear();
        stub_shapes.clear();
        stub_shapes["ship.fsd"] = {"ship.fsd"};
        // World reaches shapes through this table of functions, so filling it with the stubs keeps
        // the real shape module out of these tests.
        world_shapes = {stub_get_shape, stub_shape_name,  stub_shape_bounds, stub_draw_state,
                        stub_set_owner, stub_view_remove, stub_view_move};
        worldfile_version = 5;
        probe = new_class(sizeof(class_record), "Probe", sizeof(mobile_instance), mobile_class);
        declare_method(probe, "update", 1, probe_update);
        declare_method(probe, "detaching", 2, probe_detaching);
        declare_method(probe, "destroy", 1, probe_destroy);
        declare_method(probe, "draw", 1, probe_draw);
        declare_method(probe, "fd_read", 2, probe_fd_read);
        declare_method(probe, "video_silent", 1, probe_silent);
        declare_method(probe, "video_kill", 1, probe_video_kill);
        saved_folder = vfs_current_folder();
        temp = make_temp_dir();
        vfs_set_current_folder(vfs_windows_path(temp.c_str()).c_str());
        // The file layer is restarted after the current folder has changed, so it begins each test
        // in the new temporary folder with nothing left from the one before.
        fileio_tidyup();
        fileio_setup();
    }
    void TearDown() override
    {
        close_replay();
        fileio_tidyup();
        // The file layer is shut down and the old folder restored before the temporary folder is
        // deleted, so the process is not left standing in a folder that is gone.
        vfs_set_current_folder(saved_folder.c_str());
        std::filesystem::remove_all(temp);
        for (StubElement* element : stub_elements)
            delete element;
        stub_elements.clear();
        world_shapes = {};
        free_symbols();
        stop_reset_for_tests();
    }

    // A new attached Probe object.
    int32_t make_probe(bool attach = true)
    {
        const int32_t id = new_object(probe);
        if (attach)
            attach_object(id);
        return id;
    }

    std::vector<int32_t> world_ids() const
    {
        std::vector<int32_t> ids;
        // The list is a ring whose head node carries no object, so the walk ends on returning to
        // it. Each item is an id stored in a pointer. The result is a copy, which callers may loop
        // over while changing the world.
        for (ListNode* node = world_list->next; node != world_list; node = node->next)
            ids.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)));
        return ids;
    }

    void write_file(const std::string& name, const std::string& text) const
    {
        // Binary mode keeps line ends as given. The unnamed stream closes at the end of the
        // statement, so the file is complete when the function returns.
        std::ofstream(temp / name, std::ios::binary) << text;
    }

    std::string read_file(const std::string& name) const
    {
        std::ifstream in(temp / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    class_record* probe = nullptr;
    std::string saved_folder;
    std::filesystem::path temp;
};
