// Fixed-point 3D mathematics: 4.12 vectors and matrices, 16-bit binary angles and their tables.
#include "math/fixmath.h"

#include <cmath>
#include <cstring>

// Does 3D vector, matrix and angle arithmetic in integers, where 4096 stands for 1.0 and 65536 for
// a full turn. build_trig_tables must fill the shared tables before angles are converted in either
// direction. Products are widened to 64 bits and scaled back by a shift, which rounds down, or by
// a division, which rounds toward zero, so two routes to the same matrix can differ in the last
// bit. Angle triples hold pitch, heading and roll in that order. Lengths are mostly estimates, and
// separate correction steps pull vectors and matrices back toward unit length.
const Matrix identity_matrix = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, 0, 0, 0};

// 16384 entries make a full turn; the other 4096 repeat the first quarter, so entry i + 4096 is
// the cosine of entry i without wrapping the index.
int32_t sine_table[20480];
// Indexed by a ratio in 256ths; a ratio of 1 has no entry and is handled by first_quadrant_angle.
int32_t arctan_table[256];
// One entry per 4 angle units, covering a quarter turn.
int32_t tangent_table[4096];
// Indexed by a cosine from 0 to 4096, both included, hence the odd size; the angles fall from
// 16384 to 0.
int32_t arccos_table[4097];

namespace {

// The value of pi every table is built with.
constexpr double table_pi = 3.141593;

// The wrapping negation of a 32-bit value (the most negative value stays as it is).
int32_t negate_wrapped(int32_t value) { return static_cast<int32_t>(0u - static_cast<uint32_t>(value)); }

// 64 bits wide, so the most negative 32-bit value has a magnitude too.
int64_t absolute(int64_t value) { return value < 0 ? -value : value; }

// Converting an out-of-range double to an integer is undefined, so the range is tested first. The
// lower bound is -2147483647, which can still be negated.
int32_t clamp_to_int32(double value)
{
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483647.0)
        return -2147483647;
    return static_cast<int32_t>(value);
}

// The angle of (x, y) with both magnitudes at or above 0, in 0..16384.
int32_t first_quadrant_angle(int64_t x, int64_t y)
{
    // Testing y first makes (0, 0) give 0 and keeps a zero divisor from the quotient below.
    if (y == 0)
        return 0;
    if (x == 0)
        return 16384;
    if (x == y)
        return 8192;
    // The table covers only the first eighth of a turn, so the smaller magnitude is divided by the
    // larger: (1000, 500) gives k = 128 and angle 4836.
    const int64_t larger = x > y ? x : y;
    const int64_t smaller = x > y ? y : x;
    // Below 65536 both terms of the first quotient fit 32 bits, whose division is the quicker.
    const int64_t k = larger < 65536 ? static_cast<uint32_t>(smaller << 15) / static_cast<uint32_t>(larger << 7)
                                     : smaller / (larger >> 8);
    // With the coarse divisor nearly equal magnitudes can give 256, a ratio of 1.
    const int32_t angle = k >= 256 ? 8192 : arctan_table[k];
    // When y is the larger the angle is the complement: (500, 1000) gives 16384 - 4836 = 11548.
    return x > y ? angle : 16384 - angle;
}

Vector3 difference(const Vector3& from, const Vector3& to)
{
    // The result is to minus from; subtracting in 64 bits avoids signed overflow before the cut to
    // 32.
    return {static_cast<int32_t>(static_cast<int64_t>(to.x) - from.x),
            static_cast<int32_t>(static_cast<int64_t>(to.y) - from.y),
            static_cast<int32_t>(static_cast<int64_t>(to.z) - from.z)};
}

// Cross product u x w of two 4.12 vectors, each component shifted right by shift.
Vector3 cross(const Vector3& u, const Vector3& w, int shift)
{
    return {static_cast<int32_t>((static_cast<int64_t>(u.y) * w.z - static_cast<int64_t>(u.z) * w.y) >> shift),
            static_cast<int32_t>((static_cast<int64_t>(u.z) * w.x - static_cast<int64_t>(u.x) * w.z) >> shift),
            static_cast<int32_t>((static_cast<int64_t>(u.x) * w.y - static_cast<int64_t>(u.y) * w.x) >> shift)};
}

// Sum of two products divided by 4096 with truncation toward zero.
int32_t product_sum(int32_t a, int32_t b, int32_t c, int32_t d)
{
    return static_cast<int32_t>((static_cast<int64_t>(a) * b + static_cast<int64_t>(c) * d) / 4096);
}

// Scales three values toward Euclidean length 4096 by one correction step.
void renormalise_three(int32_t* x, int32_t* y, int32_t* z)
{
    // One Newton-like step without a square root: s is 4096 * (1 + length squared) / 2, with
    // length in units of 1.0. A lone 4300 gives s = 4305 and becomes 4091. It suits only lengths
    // already near 4096. The added 2048 keeps the divisor above zero for a zero vector, which
    // stays zero.
    const int64_t sum = static_cast<int64_t>(*x) * *x + static_cast<int64_t>(*y) * *y + static_cast<int64_t>(*z) * *z;
    const int64_t s = (sum >> 13) + 2048;
    // A divisor of 4096 leaves each value as it is (value * 4096 / 4096 is exact): most of the rows and
    // columns of a matrix normalised before.
    if (s == 4096)
        return;
    *x = static_cast<int32_t>(static_cast<int64_t>(*x) * 4096 / s);
    *y = static_cast<int32_t>(static_cast<int64_t>(*y) * 4096 / s);
    *z = static_cast<int32_t>(static_cast<int64_t>(*z) * 4096 / s);
}

// The crossing of a segment with a plane through the origin; clamp selects the clipping form.
int32_t segment_plane(const Vector3* normal, const Vector3* point, const Vector3* direction, Vector3* out, bool clamp)
{
    // The speed along the normal, in the units of direction. The shift rounds down, so a slight
    // positive slope becomes 0 and counts as parallel.
    const int64_t d = (static_cast<int64_t>(normal->x) * direction->x + static_cast<int64_t>(normal->y) * direction->y +
                       static_cast<int64_t>(normal->z) * direction->z) >>
                      12;
    // The output carries 12 more fraction bits than point, so coordinates must stay below 524288
    // in magnitude to fit 32 bits.
    const int64_t px = static_cast<int64_t>(point->x) * 4096;
    const int64_t py = static_cast<int64_t>(point->y) * 4096;
    const int64_t pz = static_cast<int64_t>(point->z) * 4096;
    // The clipping form gives up only on a parallel direction; the other form also rejects a
    // direction that runs along the normal. Both then return the start point and 0, and d is never
    // 0 at the division.
    if (clamp ? d == 0 : d >= 0) {
        *out = {static_cast<int32_t>(px), static_cast<int32_t>(py), static_cast<int32_t>(pz)};
        return 0;
    }
    int64_t n = static_cast<int64_t>(normal->x) * point->x + static_cast<int64_t>(normal->y) * point->y +
                static_cast<int64_t>(normal->z) * point->z;
    // A quarter unit is added away from zero so that a crossing lies slightly past the plane. With
    // normal z 4096, point z 10 and direction z -20, n is 41984 and t is 2099, giving an output z
    // of -1020, about a quarter unit beyond.
    if (n > 0)
        n += 1024;
    else if (n < 0)
        n -= 1024;
    int64_t t = -(n / d);
    // Clipping holds t to the segment, 0 to 4096; without it t can be negative or pass the end.
    if (clamp)
        t = t < 0 ? 0 : (t > 4096 ? 4096 : t);
    *out = {static_cast<int32_t>(px + t * direction->x), static_cast<int32_t>(py + t * direction->y),
            static_cast<int32_t>(pz + t * direction->z)};
    return static_cast<int32_t>(t);
}

// The last matrix normalised and what came of it: the result depends on the nine terms alone, and
// many callers normalise the same terms a frame (every strobe turned to face the viewer).
struct NormaliseMemo {
    // Only the nine rotation terms are kept; the translation plays no part in the match.
    int32_t input[3][3] = {};
    int32_t output[3][3] = {};
    bool valid = false;
};
// One memo per thread, so normalising needs no lock.
thread_local NormaliseMemo normalise_memo;

}  // namespace

Vector3 vector_cross(const Vector3& u, const Vector3& w, int shift) { return cross(u, w, shift); }

// Estimates length as the largest magnitude plus a quarter of each other one: (3000, 4000, 0)
// gives 4750, where the true length is 5000.
int64_t octagonal_length(int64_t x, int64_t y, int64_t z)
{
    const int64_t a = absolute(x), b = absolute(y), c = absolute(z);
    if (a >= b && a >= c)
        return a + (b >> 2) + (c >> 2);
    if (b >= c)
        return b + (a >> 2) + (c >> 2);
    return c + (a >> 2) + (b >> 2);
}

void build_trig_tables()
{
    for (int i = 0; i < 20480; ++i) {
        const double v = 4096.0 * std::sin(i * table_pi / 8192);
        // Adding 0.9 rounds away from zero once the fraction passes 0.1: entry 2 is 3.14 and is
        // stored as 4. The peak of 4096 is not exceeded.
        sine_table[i] = static_cast<int32_t>(v >= 0 ? v + 0.9 : v - 0.9);
    }
    for (int i = 0; i < 4096; ++i)
        arccos_table[i] = static_cast<int32_t>(std::acos(i / 4096.0) * 32768 / table_pi + 0.5);
    arccos_table[4096] = 0;
    for (int i = 0; i < 4096; ++i)
        tangent_table[i] = static_cast<int32_t>(std::tan(i * table_pi / 8192) * 4096 + 0.5);
    for (int i = 0; i < 256; ++i)
        arctan_table[i] = static_cast<int32_t>(std::atan(i / 256.0) * 32768 / table_pi + 0.5);
}

// Takes y first and gives -32768 to 32768, with 0 for (0, 0). Each quadrant is mirrored from the
// first: y 1000, x -1000 gives 32768 - 8192 = 24576.
int32_t angle_atan2(int32_t y, int32_t x)
{
    const int64_t ax = absolute(x), ay = absolute(y);
    if (x >= 0)
        return y >= 0 ? first_quadrant_angle(ax, ay) : -first_quadrant_angle(ax, ay);
    return y >= 0 ? 32768 - first_quadrant_angle(ax, ay) : first_quadrant_angle(ax, ay) - 32768;
}

int32_t angle_tangent(int32_t angle)
{
    const int64_t magnitude = absolute(angle);
    // Near a quarter turn the tangent climbs too steeply for the table, so it is computed directly
    // and clamped. Angles past a quarter turn also go this way.
    if (magnitude > 16016)
        return clamp_to_int32(std::tan(angle * table_pi / 32768) * 4096);
    const int32_t a = static_cast<int32_t>(magnitude);
    int32_t result;
    // Here the curve is flat enough to drop the two low bits of the angle.
    if (a <= 9100) {
        result = tangent_table[a >> 2];
    } else {
        // Blends two neighbours by quarters: 10001 takes entry 2500 plus a quarter of the step to
        // 2501. The limit of 16016 keeps i + 1 at 4005 or less, inside the table.
        const int32_t i = a >> 2, f = a & 3;
        const int32_t t0 = tangent_table[i], t1 = tangent_table[i + 1];
        result = f == 0 ? t0 : t0 + (t1 - t0) * f / 4;
    }
    return angle < 0 ? -result : result;
}

void direction_to_angles(const Vector3* direction, int32_t out[3])
{
    out[2] = 0;
    out[1] = angle_atan2(negate_wrapped(direction->x), direction->z);
    // A direction with negative z gives more than a quarter turn; folding brings it back to
    // -16384..16384, so 24576 becomes 8192.
    int32_t pitch = angle_atan2(direction->y, direction->z);
    if (pitch > 16384)
        pitch = 32768 - pitch;
    else if (pitch < -16384)
        pitch = -32768 - pitch;
    out[0] = pitch;
}

// Undoes matrix_from_angles. Returns 0 for a null matrix, leaving out untouched, and also for a
// vertical pitch, where out is still filled in.
int matrix_to_angles(const Matrix* matrix, int32_t out[3])
{
    if (!matrix)
        return 0;
    // Entries beyond 1.0 are outside the contract; they are held to the table's range.
    const auto clamp_unit = [](int64_t value) { return value < -4096 ? -4096 : (value > 4096 ? 4096 : value); };
    // The table holds no negative cosines; they use acos(-c) = half a turn - acos(c).
    const auto arccos_signed = [](int64_t c) { return c >= 0 ? arccos_table[c] : 32768 - arccos_table[-c]; };
    const int64_t m21 = clamp_unit(matrix->m[2][1]);
    const int32_t pitch = m21 >= 0 ? 16384 - arccos_table[m21] : arccos_table[-m21] - 16384;
    const int64_t cp = angle_cosine(pitch);
    out[0] = pitch;
    // Looking straight up or down, heading and roll turn about the same axis and cannot be told
    // apart; both are set to 0, which also avoids dividing by zero.
    if (cp == 0) {
        out[1] = 0;
        out[2] = 0;
        return 0;
    }
    // Dividing by the pitch cosine leaves the heading's sine and cosine. The arc cosine covers
    // only half a turn, so the sine's sign picks the half: cosine 0 with a negative sine gives
    // 65536 - 16384 = 49152.
    const int64_t hs = -(static_cast<int64_t>(matrix->m[2][0]) * 4096) / cp;
    const int64_t hc = clamp_unit(static_cast<int64_t>(matrix->m[2][2]) * 4096 / cp);
    int32_t heading = arccos_signed(hc);
    if (hs < 0)
        heading = 65536 - heading;
    // Roll is found the same way from the second column, whose upper two terms are the roll's sine
    // and cosine times the pitch cosine.
    const int64_t rs = -(static_cast<int64_t>(matrix->m[0][1]) * 4096) / cp;
    const int64_t rc = clamp_unit(static_cast<int64_t>(matrix->m[1][1]) * 4096 / cp);
    int32_t roll = arccos_signed(rc);
    if (rs < 0)
        roll = 65536 - roll;
    out[1] = heading;
    out[2] = roll;
    return 1;
}

void vector_rotate_2d(const int32_t source[2], int32_t destination[2], int32_t angle)
{
    const int32_t s = angle_sine(angle), c = angle_cosine(angle);
    // Both inputs are read before either output is written, so source and destination may be the
    // same array.
    const int32_t x = source[0], y = source[1];
    destination[0] = product_sum(c, x, -s, y);
    destination[1] = product_sum(s, x, c, y);
}

int32_t vector_fast_length(const Vector3* v) { return static_cast<int32_t>(octagonal_length(v->x, v->y, v->z)); }

// Also leaves b minus a in out.
int32_t octagonal_distance(const Vector3* a, const Vector3* b, Vector3* out)
{
    *out = difference(*a, *b);
    return vector_fast_length(out);
}

// Both out and the returned length are in steps of 128, rounded down per axis: an offset of 12800
// gives 100.
int32_t octagonal_distance_coarse(const Vector3* a, const Vector3* b, Vector3* out)
{
    *out = {static_cast<int32_t>((static_cast<int64_t>(b->x) - a->x) >> 7),
            static_cast<int32_t>((static_cast<int64_t>(b->y) - a->y) >> 7),
            static_cast<int32_t>((static_cast<int64_t>(b->z) - a->z) >> 7)};
    return vector_fast_length(out);
}

// Divides by the estimated length, so the result is only near 4096: (3000, 4000, 0) becomes (2586,
// 3449, 0), about 4311 long. vector_renormalise can then tighten it. A zero vector is left alone.
void vector_normalise(Vector3* v)
{
    const int64_t length = octagonal_length(v->x, v->y, v->z);
    if (length <= 0)
        return;
    if (length > 262144) {
        // The divisor is at least 64 here, which limits the error from dropping its low bits.
        const int64_t d = length >> 12;
        v->x = static_cast<int32_t>(v->x / d);
        v->y = static_cast<int32_t>(v->y / d);
        v->z = static_cast<int32_t>(v->z / d);
        return;
    }
    v->x = static_cast<int32_t>(static_cast<int64_t>(v->x) * 4096 / length);
    v->y = static_cast<int32_t>(static_cast<int64_t>(v->y) * 4096 / length);
    v->z = static_cast<int32_t>(static_cast<int64_t>(v->z) * 4096 / length);
}

void vector_renormalise(Vector3* v) { renormalise_three(&v->x, &v->y, &v->z); }

// The normal is (c - a) x (b - a), so swapping b and c turns it round. Scaling the edges first
// keeps the cross product in 4.12 range; if b or c equals a, the result is zero.
void plane_normal(const Vector3* a, const Vector3* b, const Vector3* c, Vector3* out)
{
    Vector3 u = difference(*a, *c);
    Vector3 w = difference(*a, *b);
    vector_normalise(&u);
    vector_normalise(&w);
    *out = cross(u, w, 12);
    vector_normalise(out);
}

// Returns the clamped position along direction, 0 to 4096; out is in 4096ths of the point's unit.
int32_t segment_plane_clip(const Vector3* normal, const Vector3* point, const Vector3* direction, Vector3* out)
{
    return segment_plane(normal, point, direction, out, true);
}

// Finds a crossing only for a direction facing against the normal, and does not limit it to the
// segment.
int32_t segment_plane_intersect(const Vector3* normal, const Vector3* point, const Vector3* direction, Vector3* out)
{
    return segment_plane(normal, point, direction, out, false);
}

// Gives the first power strictly above value, so 256 yields 512 if limit allows. Growth stops at
// the first power that reaches limit: value 1000 with limit 256 yields 256. Zero or less yields 1.
int32_t next_power_of_two(int32_t limit, int32_t value)
{
    int64_t power = 1;
    while (power <= value && power < limit && power < (int64_t{1} << 30))
        power *= 2;
    return static_cast<int32_t>(power);
}

// 1000 gives 9; values below 2, negatives included, give 0. The 64-bit power can pass the largest
// 32-bit value without overflow.
int32_t log2_floor(int32_t value)
{
    int32_t count = 0;
    for (int64_t power = 2; value >= power; power *= 2)
        ++count;
    return count;
}

void matrix_from_angles(Matrix* out, const int32_t angles[3])
{
    if (!out)
        return;
    const int32_t sa = angle_sine(angles[0]), ca = angle_cosine(angles[0]);
    const int32_t sb = angle_sine(angles[1]), cb = angle_cosine(angles[1]);
    auto& m = out->m;
    // Zero roll gives the same terms as the general form with fewer products.
    if (angles[2] == 0) {
        m[0][0] = cb;
        m[0][1] = 0;
        m[0][2] = sb;
        m[1][0] = (sb * sa) >> 12;
        m[1][1] = ca;
        m[1][2] = -((sa * cb) >> 12);
    } else {
        const int32_t sc = angle_sine(angles[2]), cc = angle_cosine(angles[2]);
        // Scaled back to 4.12 before further use, so the later sums of two products fit 32 bits.
        const int32_t p = (sa * sb) >> 12;
        const int32_t q = (sa * cb) >> 12;
        m[0][0] = (cc * cb - sc * p) >> 12;
        m[0][1] = (-(ca * sc)) >> 12;
        m[0][2] = (sc * q + sb * cc) >> 12;
        m[1][0] = (p * cc + sc * cb) >> 12;
        m[1][1] = (ca * cc) >> 12;
        m[1][2] = (sc * sb - q * cc) >> 12;
    }
    // Roll never enters this row, which is why matrix_to_angles can read pitch and heading from it
    // alone. The translation is not written.
    m[2][0] = (-(ca * sb)) >> 12;
    m[2][1] = sa;
    m[2][2] = (ca * cb) >> 12;
}

void matrix_set_angles(Matrix* matrix, const int32_t angles[3])
{
    if (!matrix)
        return;
    *matrix = identity_matrix;
    // Each rotation multiplies on the left, so heading applies first, then pitch, then roll;
    // another order gives another orientation.
    matrix_rotate_y(matrix, angles[1]);
    matrix_rotate_x(matrix, angles[0]);
    matrix_rotate_z(matrix, angles[2]);
}

// Each rotation is R(a) x matrix on two rows; s' is the table sine of the angle negated in 16 bits.
void matrix_rotate_x(Matrix* matrix, int32_t angle)
{
    if (!matrix || angle == 0)
        return;
    const int32_t c = angle_cosine(angle), s = angle_sine(negate_wrapped(angle));
    auto& m = matrix->m;
    for (int j = 0; j < 3; ++j) {
        // Both old values are saved because each new row needs them.
        const int32_t r1 = m[1][j], r2 = m[2][j];
        m[1][j] = product_sum(c, r1, s, r2);
        m[2][j] = product_sum(c, r2, -s, r1);
    }
}

void matrix_rotate_y(Matrix* matrix, int32_t angle)
{
    if (!matrix || angle == 0)
        return;
    const int32_t c = angle_cosine(angle), s = angle_sine(negate_wrapped(angle));
    auto& m = matrix->m;
    for (int j = 0; j < 3; ++j) {
        const int32_t r0 = m[0][j], r2 = m[2][j];
        // The signs of s are swapped compared with the x and z rotations, as the y axis turns z
        // toward x.
        m[0][j] = product_sum(c, r0, -s, r2);
        m[2][j] = product_sum(s, r0, c, r2);
    }
}

void matrix_rotate_z(Matrix* matrix, int32_t angle)
{
    if (!matrix || angle == 0)
        return;
    const int32_t c = angle_cosine(angle), s = angle_sine(negate_wrapped(angle));
    auto& m = matrix->m;
    for (int j = 0; j < 3; ++j) {
        const int32_t r0 = m[0][j], r1 = m[1][j];
        m[0][j] = product_sum(c, r0, s, r1);
        m[1][j] = product_sum(c, r1, -s, r0);
    }
}

// Adds the turn after the one the matrix already holds, keeping its translation.
void matrix_rotate_angles(Matrix* matrix, const int32_t angles[3])
{
    if (!matrix)
        return;
    matrix_rotate_y(matrix, angles[1]);
    matrix_rotate_x(matrix, angles[0]);
    matrix_rotate_z(matrix, angles[2]);
}

void matrix_multiply(const Matrix* a, const Matrix* b, Matrix* out)
{
    // Writing into an input would spoil terms still to be read, so a shared matrix is refused
    // silently. The translation of out is not set.
    if (!a || !b || !out || out == a || out == b)
        return;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out->m[i][j] = static_cast<int32_t>((static_cast<int64_t>(a->m[i][0]) * b->m[0][j] +
                                                 static_cast<int64_t>(a->m[i][1]) * b->m[1][j] +
                                                 static_cast<int64_t>(a->m[i][2]) * b->m[2][j]) /
                                                4096);
}

void matrix_transpose(const Matrix* source, Matrix* destination)
{
    // In place, the first writes would destroy terms needed later.
    if (!source || !destination || source == destination)
        return;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            destination->m[i][j] = source->m[j][i];
}

void matrix_normalise(Matrix* matrix)
{
    if (!matrix)
        return;
    auto& m = matrix->m;
    NormaliseMemo& memo = normalise_memo;
    if (memo.valid && std::memcmp(memo.input, m, sizeof m) == 0) {
        std::memcpy(m, memo.output, sizeof m);
        return;
    }
    // The input must be saved before the passes below change the matrix in place.
    std::memcpy(memo.input, m, sizeof m);
    for (int i = 0; i < 3; ++i)
        renormalise_three(&m[i][0], &m[i][1], &m[i][2]);
    // Works on the rows already corrected, so swapping the two passes can change the result.
    for (int j = 0; j < 3; ++j)
        renormalise_three(&m[0][j], &m[1][j], &m[2][j]);
    std::memcpy(memo.output, m, sizeof m);
    memo.valid = true;
}

void matrix_orthonormalise(Matrix* matrix)
{
    if (!matrix)
        return;
    // S approximates (M^T M)^(-1/2) by the binomial series of (1 + E)^(-1/2), E = M^T M - I.
    static constexpr int32_t coefficients[5] = {-2048, 1536, -1280, 1120, -1008};
    Matrix transposed = identity_matrix, product = identity_matrix;
    matrix_transpose(matrix, &transposed);
    matrix_multiply(&transposed, matrix, &product);
    // E measures how far the matrix is from orthonormal; the series needs it small.
    Matrix e = product;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            e.m[i][j] = product.m[i][j] - identity_matrix.m[i][j];
    Matrix series = identity_matrix, power = identity_matrix;
    for (const int32_t coefficient : coefficients) {
        // matrix_multiply refuses an output that is also an input, hence the temporary, and result
        // below.
        Matrix next = identity_matrix;
        matrix_multiply(&power, &e, &next);
        power = next;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                series.m[i][j] += static_cast<int32_t>(static_cast<int64_t>(coefficient) * power.m[i][j] / 4096);
    }
    Matrix result = identity_matrix;
    // For a matrix of 4137 on the diagonal, E is 82, the series gives 4055 and the product 4095.
    matrix_multiply(matrix, &series, &result);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            matrix->m[i][j] = result.m[i][j];
    // The translation is deliberately lost; a caller needing it must save it first.
    matrix->tx = matrix->ty = matrix->tz = 0;
}

// Takes the dot product of each row with source, ignoring the translation. The source is read
// first, so it may also be the destination; a null matrix leaves the destination unwritten.
void matrix_untransform_vector(const Vector3* source, Vector3* destination, const Matrix* matrix)
{
    if (!matrix)
        return;
    const int64_t x = source->x, y = source->y, z = source->z;
    const auto& m = matrix->m;
    *destination = {static_cast<int32_t>((x * m[0][0] + y * m[0][1] + z * m[0][2]) >> 12),
                    static_cast<int32_t>((x * m[1][0] + y * m[1][1] + z * m[1][2]) >> 12),
                    static_cast<int32_t>((x * m[2][0] + y * m[2][1] + z * m[2][2]) >> 12)};
}
