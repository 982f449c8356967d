// Matrix records: a free list of 4.12 matrices fed from block memory 64 at a time.
#include "engine/base/matrixpool.h"

#include <cstring>

#include "engine/base/memory.h"
#include "engine/base/stop.h"

namespace {

constexpr int matrices_per_block = 64;

struct MatrixPoolState {
    // Free matrix records; a free record holds the link to the next one in its first bytes.
    Matrix* free_matrices = nullptr;
};
MatrixPoolState state;

Matrix* free_link(const Matrix* record)
{
    Matrix* next;
    std::memcpy(&next, record, sizeof next);
    return next;
}

void set_free_link(Matrix* record, Matrix* next) { std::memcpy(static_cast<void*>(record), &next, sizeof next); }

void refill_matrices()
{
    auto* block = static_cast<Matrix*>(block_alloc(matrices_per_block * sizeof(Matrix)));
    if (!block)
        stop("No memory for new matrices");
    for (int i = 0; i < matrices_per_block; ++i)
        set_free_link(&block[i], i + 1 < matrices_per_block ? &block[i + 1] : nullptr);
    state.free_matrices = block;
}

}  // namespace

Matrix* matrix_new()
{
    if (!state.free_matrices)
        refill_matrices();
    Matrix* const matrix = state.free_matrices;
    state.free_matrices = free_link(matrix);
    *matrix = identity_matrix;
    return matrix;
}

void matrix_free(Matrix* matrix)
{
    if (!matrix)
        return;
    set_free_link(matrix, state.free_matrices);
    state.free_matrices = matrix;
}
