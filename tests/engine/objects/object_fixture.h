// Test fixture for the object system: fresh symbols, selector numbering and object table per test,
// and a root class that allocates and frees instance records the way the engine's root class does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/memory.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"

// Every create, reset, destroy and remove that reaches a test class, as "selector id".
inline std::vector<std::string> life_log;

inline void log_life(const char* what, int32_t id) { life_log.push_back(std::string(what) + " " + std::to_string(id)); }

inline int32_t root_create(int32_t id, intptr_t, intptr_t, intptr_t)
{
    log_life("create", id);
    object_handle* const handle = object_handle_of(id);
    handle->instance = block_alloc_zeroed(handle->klass->instance_size);
    return 1;
}

inline int32_t root_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    log_life("reset", id);
    return 1;
}

inline int32_t root_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    log_life("destroy", id);
    object_handle* const handle = object_handle_of(id);
    if (!handle->instance)
        return 0;
    block_free(handle->instance, handle->klass->instance_size);
    handle->instance = nullptr;
    return 1;
}

inline int32_t root_base_remove(int32_t id, intptr_t a1, intptr_t a2, intptr_t a3)
{
    log_life("remove", id);
    return base_remove(id, a1, a2, a3);
}

inline int32_t root_remove_object_id(int32_t id, intptr_t a1, intptr_t a2, intptr_t a3)
{
    log_life("remove", id);
    return remove_object_id(id, a1, a2, a3);
}

class ObjectSystemTest : public testing::Test {
protected:
    void SetUp() override
    {
        stop_reset_for_tests();
        setup_symbols();
        setup_symbol_constants();
        object_system_reset_for_tests();
        reset_object_system();
        life_log.clear();
    }
    void TearDown() override
    {
        free_symbols();
        stop_reset_for_tests();
    }

    // A root class whose remove keeps ids off the free list (base_remove) or gives them back
    // at once (remove_object_id).
    static class_record* make_root(const char* name, bool reuse_ids = false, uint32_t instance_size = 16)
    {
        class_record* const root = new_class(sizeof(class_record), name, instance_size, nullptr);
        declare_method(root, "create", 1, root_create);
        declare_method(root, "reset", 1, root_reset);
        declare_method(root, "destroy", 1, root_destroy);
        declare_method(root, "remove", 1, reuse_ids ? root_remove_object_id : root_base_remove);
        return root;
    }
};
