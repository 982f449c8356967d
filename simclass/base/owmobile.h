// The sim object base: class owmobile, the parent of every object of a flown mission but the mission
// controller, with its place relative to the viewer, its drawing, its take records and the handlers
// that many sim classes share.
#pragma once

#include <cstdint>

#include "engine/world/world.h"
#include "sim/ai/unitrecords.h"

struct class_record;

// The live object's owmobile record, or none.
owmobile_instance* owmobile_of(int32_t id);

// Declares class owmobile (parent Mobile) with its handlers.
void owmobile_declare_class();
// The class record, none before the declaration.
class_record* owmobile_class();

// Handlers of owmobile that other classes bind or call.
int32_t owmobile_relative_update(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t owmobile_draw(int32_t id, intptr_t, intptr_t, intptr_t);
// The draw of class cage: owmobile's draw, then the frame stamp moves on by one.
int32_t owmobile_draw_and_stamp(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t owmobile_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t owmobile_video_record(int32_t id, intptr_t file, intptr_t, intptr_t);
int32_t owmobile_video_record_data(int32_t id, intptr_t file, intptr_t, intptr_t);
int32_t owmobile_video_replay(int32_t id, intptr_t file, intptr_t, intptr_t);

// Shared handlers bound by several sim classes.
int32_t answer_one(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t answer_zero(int32_t id, intptr_t, intptr_t, intptr_t);
// Leaves no record in a take: answers the receiver's id.
int32_t record_nothing(int32_t id, intptr_t, intptr_t, intptr_t);
