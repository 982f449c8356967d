// Matrix pool: identities handed out, records reused after matrix_free.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "engine/base/matrixpool.h"

namespace {

// Takes 130 matrices from the pool, checks that each is a distinct identity, then frees one and
// expects the next request to return that record with its tx back at zero.
TEST(MatrixPool, HandsOutIdentitiesAndReusesFreedRecords)
{
    std::set<Matrix*> taken;
    for (int i = 0; i < 130; ++i) {
        Matrix* const m = matrix_new();
        EXPECT_EQ(std::memcmp(m, &identity_matrix, sizeof *m), 0);
        m->tx = i;
        EXPECT_TRUE(taken.insert(m).second);
    }
    Matrix* const last = *taken.begin();
    matrix_free(last);
    matrix_free(nullptr);
    Matrix* const again = matrix_new();
    EXPECT_EQ(again, last);
    EXPECT_EQ(again->tx, 0);
    // The set still holds the reused pointer, so each record goes back once.
    for (Matrix* m : taken)
        matrix_free(m);
}

}  // namespace
