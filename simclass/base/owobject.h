// World objects: class owobject, the sim objects that exist in the world as bodies, with their
// turning ability and the appendages that ride on them.
#pragma once

#include <cstdint>

#include "simclass/base/owmobile.h"

struct ListNode;

// The live object's owobject record, or none (the caller knows the object's class).
owobject_instance* owobject_of(int32_t id);

// Declares class owobject (parent owmobile) with its handlers.
void owobject_declare_class();
class_record* owobject_class();

// Handlers that other classes bind or extend.
int32_t owobject_kill(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t owobject_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t owobject_lose_appendage(int32_t id, intptr_t appendage, intptr_t, intptr_t);
