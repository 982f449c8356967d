// Matrix records: a free list of 4.12 matrices fed from block memory, each handed out as the identity.
#pragma once

#include "math/fixmath.h"

Matrix* matrix_new();
void matrix_free(Matrix* matrix);
