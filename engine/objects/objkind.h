// Class membership of live objects: whether an object is of a class or of one derived from it.
#pragma once

#include <cstdint>

struct class_record;

// The live object's instance when its class is `klass` or derives from it; none otherwise, and none
// when `klass` is none.
void* object_instance_of_kind(int32_t id, const class_record* klass);
