// Class membership of live objects: walks an object's class chain up to the root.
#include "engine/objects/objkind.h"

#include "engine/objects/object.h"
#include "engine/objects/objtable.h"

void* object_instance_of_kind(int32_t id, const class_record* klass)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !klass)
        return nullptr;
    for (const class_record* chain = handle->klass; chain; chain = chain->parent)
        if (chain == klass)
            return handle->instance;
    return nullptr;
}
