// Shape helpers of the sim objects: loading their shapes, making and scaling their draw states, and
// the test that decides whether an object is put into the 3D view.
#pragma once

#include <cstdint>

struct Matrix;
struct ViewElement;
struct anim_node;
struct shape;

// Flag of a draw state that uses its shape's points in place (shared between objects).
constexpr uint32_t DRAW_STATE_SHARED = 0x1000000;
// Scale factors are in 1/1024.
constexpr int32_t SHAPE_SCALE_ONE = 1024;

// The object's new draw state for its shape (shared or private by the object's sharing word), or
// none beyond the shape's range, in which case the current one is released. Stops for a dead id.
ViewElement* attach_shape(int32_t id, shape* s, void* instance, Matrix* matrix, ViewElement* current);
// The shape of that name; the live object's sharing word becomes the sharing argument first.
shape* load_object_shape(int32_t id, const char* name, uint16_t sharing, int32_t option);
// Scales a private draw state of a live object in place by factor / 1024.
void scale_draw_state(int32_t id, ViewElement* draw_state, int32_t factor);
// The shape of that name, and in *animation the keyframes of the same stem ending in "fkf".
shape* load_shape_with_keyframes(const char* name, anim_node** animation);
// The shape of a name of at most 15 characters when its file exists in the shape folder, else its
// binary form (last character "b") when that exists, else none.
shape* find_object_shape(const char* name);
// 1 when the object is to be put into the view this frame.
int32_t sim_draw_test(int32_t id, const void* instance);
// An expanding shock-wave shape (kind 0 yellow, 1 purple). No detail setting draws it: nothing is
// made and the answer is 0.
int32_t new_shockwave(int32_t kind, int32_t source, const Matrix* matrix, int32_t growth, int32_t with_sound,
                      const uint8_t* light_colour);
