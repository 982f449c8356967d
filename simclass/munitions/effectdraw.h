// Drawing helpers shared by the effect classes: the private-draw-state test, the 4 x 4 texture
// atlas cells of animated faces, and the rebuild of a rescaled draw state.
#pragma once

#include <cstdint>

struct GPolygon;
struct class_record;
struct ViewElement;
struct owmobile_instance;

// Frames of an animated effect: a 4 x 4 grid of texture cells.
constexpr int32_t EFFECT_FRAME_COUNT = 16;

// 1 when the draw state has its own copy of the shape's points (it may be scaled and re-textured).
bool draw_state_is_private(const ViewElement* draw_state);
// The face's corners get the texture cell of the frame in the 4 x 4 grid, corner by corner:
// (u, v), (u + cell - 1, v), (u + cell - 1, v + cell - 1), (u, v + cell - 1).
void face_set_cell(GPolygon* face, int32_t frame);
// The first face of a private draw state gets the frame's cell; every face when all_faces is set.
void draw_state_set_cell(ViewElement* draw_state, int32_t frame, bool all_faces);
// Drops the live object's draw state and gives it a fresh private one of its shape scaled by
// factor / 1024 (none when the shape is out of range); the element is then moved to the object.
void rebuild_scaled_draw_state(int32_t id, int32_t factor);
// Moves the live object's element to its position and orientation, or without one normalises the
// orientation.
void move_effect_element(int32_t id);
// Turns the object to face the viewer: its orientation becomes the viewer's matrix.
void effect_face_viewer(owmobile_instance* o);
// The realign handler of the effects that always face the viewer.
int32_t effect_realign(int32_t id, intptr_t, intptr_t, intptr_t);
// Sends update to every appendage of the live object, through a copy of its list (an appendage
// that dies edits the list).
void update_effect_appendages(int32_t id);
// 1 when the class record is the one now bound to the name (a class of an earlier world, whose
// declaration has been forgotten, is not).
bool effect_class_current(const class_record* klass, const char* name);
