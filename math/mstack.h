// The matrix stack: 10 levels whose top is the current transformation of the view and its callers.
#pragma once

#include "math/fixmath.h"

constexpr int mstack_levels = 10;

// The current matrix (the top level) and the nesting depth count.
Matrix* mstack_top();
int mstack_depth();

void mstack_reset();
void mstack_push(const Matrix* matrix);
void mstack_pop();
void mstack_translate(int32_t x, int32_t y, int32_t z);
void mstack_rotate_x(int32_t angle);
void mstack_rotate_y(int32_t angle);
void mstack_rotate_z(int32_t angle);
void mstack_multiply(const Matrix* matrix);
// Rotated by the top and shifted right by 12.
void mstack_transform_vector(const Vector3* source, Vector3* destination);
void mstack_untransform_vector(const Vector3* source, Vector3* destination);
// Rotated by the top plus the top's translation, not shifted: view coordinates times 4096.
void mstack_transform_point(const Vector3* source, Vector3* destination);
