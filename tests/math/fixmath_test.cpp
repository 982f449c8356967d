// Fixed-point maths: the tables against an independent reference, angles, the rounding rule of each
// operation, matrices against double-precision rotations, and the matrix free list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "math/fixmath.h"
#include "test_support.h"

namespace {

constexpr double pi = 3.14159265358979323846;

class Fixmath : public testing::Test {
protected:
    void SetUp() override { build_trig_tables(); }
};

std::map<std::string, std::vector<int32_t>> read_reference_tables()
{
    std::map<std::string, std::vector<int32_t>> tables;
    std::ifstream in(source_path("tests/math/data/trig_tables.txt"));
    std::string name;
    size_t count = 0;
    while (in >> name >> count) {
        std::vector<int32_t>& table = tables[name];
        table.resize(count);
        for (size_t i = 0; i < count; ++i)
            in >> table[i];
    }
    return tables;
}

// Double-precision rotation about the axes in the row-vector convention: Rz(c) x Rx(a) x Ry(b).
struct DoubleMatrix {
    double m[3][3];
};

DoubleMatrix product(const DoubleMatrix& a, const DoubleMatrix& b)
{
    DoubleMatrix out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                out.m[i][j] += a.m[i][k] * b.m[k][j];
    return out;
}

double radians(int32_t angle) { return (angle & 0xFFFC) * 2 * pi / 65536; }

DoubleMatrix reference_rotation(int32_t a, int32_t b, int32_t c)
{
    const double sa = std::sin(radians(a)), ca = std::cos(radians(a));
    const double sb = std::sin(radians(b)), cb = std::cos(radians(b));
    const double sc = std::sin(radians(c)), cc = std::cos(radians(c));
    const DoubleMatrix rx = {{{1, 0, 0}, {0, ca, -sa}, {0, sa, ca}}};
    const DoubleMatrix ry = {{{cb, 0, sb}, {0, 1, 0}, {-sb, 0, cb}}};
    const DoubleMatrix rz = {{{cc, -sc, 0}, {sc, cc, 0}, {0, 0, 1}}};
    return product(rz, product(rx, ry));
}

void expect_near_rotation(const Matrix& m, const DoubleMatrix& reference, double tolerance, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(m.m[i][j], reference.m[i][j] * 4096, tolerance) << what << " entry " << i << j;
}

Matrix rotation(int32_t a, int32_t b, int32_t c)
{
    Matrix m = identity_matrix;
    const int32_t angles[3] = {a, b, c};
    matrix_from_angles(&m, angles);
    return m;
}

TEST_F(Fixmath, TablesMatchTheReferenceEntryForEntry)
{
    const auto tables = read_reference_tables();
    const std::vector<std::pair<std::string, std::pair<const int32_t*, size_t>>> ours = {
        {"sine", {sine_table, std::size(sine_table)}},
        {"arccos", {arccos_table, std::size(arccos_table)}},
        {"tangent", {tangent_table, std::size(tangent_table)}},
        {"arctan", {arctan_table, std::size(arctan_table)}},
    };
    for (const auto& [name, table] : ours) {
        ASSERT_EQ(tables.count(name), 1u) << name;
        const std::vector<int32_t>& reference = tables.at(name);
        ASSERT_EQ(reference.size(), table.second) << name;
        for (size_t i = 0; i < reference.size(); ++i)
            ASSERT_EQ(table.first[i], reference[i]) << name << "[" << i << "]";
    }
}

TEST_F(Fixmath, TellingTableRows)
{
    struct Row {
        const int32_t* table;
        int index;
        int32_t value;
    };
    const Row rows[] = {
        {sine_table, 0, 0},          {sine_table, 1, 2},          {sine_table, 1024, 1568},
        {sine_table, 2048, 2897},    {sine_table, 4096, 4096},    {sine_table, 8192, 0},
        {sine_table, 12288, -4096},  {arccos_table, 0, 16384},    {arccos_table, 1, 16381},
        {arccos_table, 2048, 10923}, {arccos_table, 4095, 230},   {arccos_table, 4096, 0},
        {tangent_table, 1024, 1697}, {tangent_table, 2048, 4096}, {tangent_table, 4095, 10685532},
        {arctan_table, 1, 41},       {arctan_table, 128, 4836},   {arctan_table, 255, 8172},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.table[row.index], row.value) << "index " << row.index;
    // Rebuilding gives the same values.
    build_trig_tables();
    EXPECT_EQ(sine_table[2048], 2897);
}

TEST_F(Fixmath, AngleLookupsUseBitsTwoToFifteen)
{
    EXPECT_EQ(angle_cosine(0), 4096);
    EXPECT_EQ(angle_sine(65539), angle_sine(3));
    EXPECT_EQ(angle_sine(3), sine_table[0]);
    EXPECT_EQ(angle_sine(4), sine_table[1]);
    EXPECT_EQ(angle_sine(-4), sine_table[16383]);
    EXPECT_EQ(angle_cosine(16384), sine_table[8192]);
}

TEST_F(Fixmath, Atan2)
{
    struct Case {
        int32_t y, x, angle;
    };
    const Case cases[] = {
        {0, 5, 0},
        {5, 0, 16384},
        {0, -5, 32768},
        {-5, -5, -24576},
        {5, 5, 8192},
        {-5, 5, -8192},
        {5, -5, 24576},
        {-5, 0, -16384},
        {0, 0, 0},
        {1, 256, 41},
        {128, 256, 4836},
        {256, 128, 16384 - 4836},
        {-128, -256, 4836 - 32768},
        // Coarse divisor, nearly equal magnitudes: the ratio index would be 256; it reads as 1.0.
        {65791, 65790, 16384 - 8192},
        {65790, 65791, 8192},
        {1 << 30, (1 << 30) - 1, 16384 - 8172},
        {-2147483647 - 1, 1, -16384},
    };
    for (const Case& c : cases)
        EXPECT_EQ(angle_atan2(c.y, c.x), c.angle) << c.y << ", " << c.x;
}

TEST_F(Fixmath, AtanAgainstDoubleReference)
{
    for (int32_t y = -3000; y <= 3000; y += 97)
        for (int32_t x = -3000; x <= 3000; x += 89) {
            const double expected = std::atan2(y, x) * 32768 / pi;
            EXPECT_NEAR(angle_atan2(y, x), expected, 80) << y << ", " << x;
        }
}

TEST_F(Fixmath, Tangent)
{
    EXPECT_EQ(angle_tangent(9100), tangent_table[2275]);
    EXPECT_EQ(angle_tangent(9100), 4879);
    const int32_t t0 = tangent_table[2276], t1 = tangent_table[2277];
    EXPECT_EQ(angle_tangent(9105), t0 + (t1 - t0) * 1 / 4);
    EXPECT_EQ(angle_tangent(9104), t0);
    EXPECT_EQ(angle_tangent(-8192), -4096);
    EXPECT_EQ(angle_tangent(-9105), -(t0 + (t1 - t0) / 4));
    EXPECT_EQ(angle_tangent(16017), static_cast<int32_t>(std::tan(16017 * 3.141593 / 32768) * 4096));
    // A quarter turn has no tangent; the value is held to the 32-bit range instead of overflowing.
    EXPECT_EQ(std::abs(angle_tangent(16384)), 2147483647);
    EXPECT_EQ(std::abs(angle_tangent(-16384)), 2147483647);
    EXPECT_NO_FATAL_FAILURE(angle_tangent(-2147483647 - 1));
}

TEST_F(Fixmath, OctagonalLength)
{
    struct Case {
        Vector3 v;
        int32_t length;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0},    {{4096, 0, 0}, 4096},           {{-7, 3, 3}, 7}, {{3, -7, 5}, 7 + 0 + 1}, {{8, 8, 8}, 12},
        {{-1, -1, -4}, 4}, {{100, -203, 7}, 203 + 25 + 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vector_fast_length(&c.v), c.length);
        Vector3 out;
        const Vector3 origin = {10, 20, 30};
        const Vector3 moved = {origin.x + c.v.x, origin.y + c.v.y, origin.z + c.v.z};
        EXPECT_EQ(octagonal_distance(&origin, &moved, &out), c.length);
        EXPECT_EQ(out.x, c.v.x);
    }
    // The coarse form shifts the 64-bit differences, so it works where 32-bit differences overflow.
    const Vector3 a = {-2000000000, 0, 0}, b = {2000000000, 128, -129};
    Vector3 out;
    EXPECT_EQ(octagonal_distance_coarse(&a, &b, &out), 31250000 + 0 + 0);
    EXPECT_EQ(out.x, 31250000);
    EXPECT_EQ(out.y, 1);
    EXPECT_EQ(out.z, -2);
}

TEST_F(Fixmath, RoundingRulePerOperation)
{
    // Transforms shift right (floor): -1 rotated by an entry of 1 gives -1, not 0.
    Matrix m = identity_matrix;
    m.m[0][0] = 1;
    Vector3 v = {-1, 0, 0};
    matrix_transform_vector(&v, &v, &m);
    EXPECT_EQ(v.x, -1);
    // Products divide with truncation toward zero: -1 x 1 / 4096 gives 0.
    Matrix a = identity_matrix, b = identity_matrix, out = identity_matrix;
    a.m[0][0] = -1;
    b.m[0][0] = 1;
    matrix_multiply(&a, &b, &out);
    EXPECT_EQ(out.m[0][0], 0);
    // Rotations truncate too: -2897 / 4096 becomes 0 where a shift would give -1.
    Matrix r = identity_matrix;
    r.m[2][0] = -1;
    matrix_rotate_x(&r, 8192);  // c = 2897, s' = -2897
    EXPECT_EQ(r.m[1][0], 0);
    EXPECT_EQ(r.m[2][0], 0);
    // So does the 2D rotation: a quarter turn of (-3, 0) with c = 0 and s = 4096.
    const int32_t pair[2] = {-3, 5};
    int32_t turned[2];
    vector_rotate_2d(pair, turned, 16384);
    EXPECT_EQ(turned[0], -5);
    EXPECT_EQ(turned[1], -3);
    const int32_t small[2] = {-1, 0};
    vector_rotate_2d(small, turned, 8192);  // -2897 / 4096 both ways
    EXPECT_EQ(turned[0], 0);
    EXPECT_EQ(turned[1], 0);
}

TEST_F(Fixmath, MatrixFromAnglesAgainstDoubleRotations)
{
    for (int32_t a = -32768; a < 32768; a += 3000)
        for (int32_t b = -32768; b < 32768; b += 3500)
            for (const int32_t c : {0, 7000, -12345, 30000}) {
                const std::string what = std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
                // Each entry carries the tables' rounding and up to two floors.
                expect_near_rotation(rotation(a, b, c), reference_rotation(a, b, c), c == 0 ? 2.5 : 4.0,
                                     "from " + what);
                Matrix set = identity_matrix;
                const int32_t angles[3] = {a, b, c};
                matrix_set_angles(&set, angles);
                expect_near_rotation(set, reference_rotation(a, b, c), 5.0, "set " + what);
                EXPECT_EQ(set.tx, 0);
            }
}

TEST_F(Fixmath, MatrixFromAnglesExactRows)
{
    // Heading of a quarter turn with no pitch: x maps to -z.
    const Matrix m = rotation(0, 16384, 0);
    EXPECT_EQ(m.m[0][0], angle_cosine(16384));
    EXPECT_EQ(m.m[0][2], 4096);
    EXPECT_EQ(m.m[2][0], -4096);
    EXPECT_EQ(m.m[2][1], 0);
    // The translation is left as it is; null does nothing.
    Matrix keep = identity_matrix;
    keep.tx = 77;
    const int32_t angles[3] = {100, 200, 300};
    matrix_from_angles(&keep, angles);
    EXPECT_EQ(keep.tx, 77);
    matrix_from_angles(nullptr, angles);
}

TEST_F(Fixmath, RotationsAreLeftProducts)
{
    struct Case {
        void (*rotate)(Matrix*, int32_t);
        int32_t a, b, c;  // the same rotation by angles
    };
    const Case cases[] = {{matrix_rotate_x, 5000, 0, 0}, {matrix_rotate_y, 0, 5000, 0}, {matrix_rotate_z, 0, 0, 5000}};
    for (const Case& c : cases) {
        Matrix m = rotation(1000, -2000, 3000);
        c.rotate(&m, c.a + c.b + c.c);
        const DoubleMatrix expected = product(reference_rotation(c.a, c.b, c.c), reference_rotation(1000, -2000, 3000));
        expect_near_rotation(m, expected, 3.0, "rotate");
    }
    Matrix m = rotation(1000, -2000, 3000);
    const Matrix before = m;
    matrix_rotate_x(&m, 0);
    matrix_rotate_y(nullptr, 100);
    EXPECT_EQ(std::memcmp(&m, &before, sizeof m), 0);
}

TEST_F(Fixmath, MatrixToAnglesRoundTrip)
{
    for (int32_t a = -12500; a <= 12500; a += 2500)
        // The arc cosine table is coarse next to 0 and half a turn, so headings stay clear of a half turn.
        for (int32_t b = -28000; b <= 28000; b += 4000)
            for (const int32_t c : {0, 5000, -20000}) {
                const Matrix m = rotation(a, b, c);
                int32_t angles[3];
                ASSERT_EQ(matrix_to_angles(&m, angles), 1);
                const Matrix back = rotation(angles[0], angles[1], angles[2]);
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        EXPECT_NEAR(back.m[i][j], m.m[i][j], 40) << a << " " << b << " " << c;
            }
    int32_t untouched[3] = {1, 2, 3};
    EXPECT_EQ(matrix_to_angles(nullptr, untouched), 0);
    EXPECT_EQ(untouched[0], 1);
    // A quarter-turn pitch: heading and roll cannot be told apart.
    Matrix up = identity_matrix;
    up.m[2][1] = 4096;
    int32_t angles[3] = {9, 9, 9};
    EXPECT_EQ(matrix_to_angles(&up, angles), 0);
    EXPECT_EQ(angles[0], 16384);
    EXPECT_EQ(angles[1], 0);
    EXPECT_EQ(angles[2], 0);
    // Entries beyond 1.0 are held to the table instead of reading past it.
    up.m[2][1] = 5000;
    EXPECT_EQ(matrix_to_angles(&up, angles), 0);
}

TEST_F(Fixmath, DirectionToAngles)
{
    struct Case {
        Vector3 direction;
        int32_t pitch, heading;
    };
    const Case cases[] = {
        {{0, 0, 100}, 0, 0},           {{-100, 0, 0}, 0, 16384},        {{0, 100, 100}, 8192, 0},
        {{0, 100, -100}, 8192, 32768}, {{0, -100, -100}, -8192, 32768},
    };
    for (const Case& c : cases) {
        int32_t angles[3] = {1, 1, 1};
        direction_to_angles(&c.direction, angles);
        EXPECT_EQ(angles[0], c.pitch);
        EXPECT_EQ(angles[1], c.heading);
        EXPECT_EQ(angles[2], 0);
    }
}

TEST_F(Fixmath, MultiplyTransposeAndTransforms)
{
    const Matrix a = rotation(2000, 3000, 4000), b = rotation(-1000, 500, 7000);
    Matrix out = identity_matrix;
    out.tx = 5;
    matrix_multiply(&a, &b, &out);
    EXPECT_EQ(out.tx, 5);
    expect_near_rotation(out, product(reference_rotation(2000, 3000, 4000), reference_rotation(-1000, 500, 7000)), 4.0,
                         "multiply");
    // The output may not be one of the inputs.
    Matrix same = a;
    matrix_multiply(&same, &b, &same);
    EXPECT_EQ(std::memcmp(&same, &a, sizeof a), 0);
    Matrix t = identity_matrix;
    matrix_transpose(&a, &t);
    EXPECT_EQ(t.m[0][1], a.m[1][0]);
    EXPECT_EQ(t.m[2][0], a.m[0][2]);
    // Transform then untransform comes back within rounding.
    const Vector3 v = {1000, -2000, 3000};
    Vector3 there, back;
    matrix_transform_vector(&v, &there, &a);
    matrix_untransform_vector(&there, &back, &a);
    EXPECT_NEAR(back.x, v.x, 4);
    EXPECT_NEAR(back.y, v.y, 4);
    EXPECT_NEAR(back.z, v.z, 4);
    // A null matrix leaves the destination untouched; source and destination may be the same.
    Vector3 keep = {1, 2, 3};
    matrix_transform_vector(&v, &keep, nullptr);
    EXPECT_EQ(keep.x, 1);
    Vector3 in_place = v;
    matrix_transform_vector(&in_place, &in_place, &a);
    EXPECT_EQ(in_place.x, there.x);
    EXPECT_EQ(in_place.z, there.z);
}

TEST_F(Fixmath, NormaliseAndOrthonormalise)
{
    Matrix m = rotation(1234, -5678, 9012);
    const Matrix exact = m;
    m.tx = 100;
    matrix_orthonormalise(&m);
    EXPECT_EQ(m.tx, 0);
    EXPECT_EQ(m.ty, 0);
    EXPECT_EQ(m.tz, 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(m.m[i][j], exact.m[i][j], 3);
    // A skewed, stretched rotation comes back near orthonormal.
    Matrix skewed = exact;
    skewed.m[0][0] += 150;
    skewed.m[1][2] -= 120;
    skewed.m[2][1] += 90;
    matrix_orthonormalise(&skewed);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double dot = (static_cast<double>(skewed.m[i][0]) * skewed.m[j][0] +
                                static_cast<double>(skewed.m[i][1]) * skewed.m[j][1] +
                                static_cast<double>(skewed.m[i][2]) * skewed.m[j][2]) /
                               4096;
            EXPECT_NEAR(dot, i == j ? 4096 : 0, 12) << i << j;
        }
    }
    // One renormalisation step leaves a unit row alone and pulls a long one toward 4096.
    Matrix stretched = identity_matrix;
    stretched.m[0][0] = 4300;
    matrix_normalise(&stretched);
    EXPECT_NEAR(stretched.m[0][0], 4096, 10);
    EXPECT_EQ(stretched.m[1][1], 4096);
}

// Normalising gives the same terms whatever was normalised before: the same matrix twice in a row, another
// between, and a matrix equal to the last one's result.
TEST_F(Fixmath, NormaliseDependsOnTheTermsAlone)
{
    Matrix skewed = identity_matrix;
    matrix_rotate_x(&skewed, 3000);
    skewed.m[0][0] += 300;
    skewed.m[2][1] -= 200;
    Matrix stretched = identity_matrix;
    stretched.m[1][1] = 3900;
    stretched.m[2][0] = 700;
    const auto normalised = [](Matrix m) {
        matrix_normalise(&m);
        return m;
    };
    const Matrix first = normalised(skewed);
    const Matrix other = normalised(stretched);
    const Matrix again = normalised(skewed);
    const Matrix twice = normalised(first);
    EXPECT_EQ(std::memcmp(&first, &again, sizeof first), 0);
    EXPECT_NE(std::memcmp(&first, &other, sizeof first), 0);
    const Matrix other_again = normalised(stretched);
    EXPECT_EQ(std::memcmp(&other_again, &other, sizeof other), 0);
    // A result normalised again is a new input: one more step from it, whatever came just before.
    const Matrix twice_fresh = normalised(first);
    EXPECT_EQ(std::memcmp(&twice, &twice_fresh, sizeof twice), 0);
    EXPECT_NEAR(twice.m[0][0], first.m[0][0], 8);
}

TEST_F(Fixmath, VectorNormalise)
{
    struct Case {
        Vector3 v, expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{3, 0, 0}, {4096, 0, 0}},
        {{-10, 10, 0}, {-3413, 3413, 0}},            // L = 12: 10 * 4096 / 12 truncated
        {{1000000, 0, -1000000}, {3278, 0, -3278}},  // L = 1250000 > 262144: divided by L >> 12 = 305
    };
    for (const Case& c : cases) {
        Vector3 v = c.v;
        vector_normalise(&v);
        EXPECT_EQ(v.x, c.expected.x);
        EXPECT_EQ(v.y, c.expected.y);
        EXPECT_EQ(v.z, c.expected.z);
    }
    Vector3 unit = {4096, 0, 0};
    vector_renormalise(&unit);
    EXPECT_EQ(unit.x, 4096);
    Vector3 long_vector = {4200, 0, 0};
    vector_renormalise(&long_vector);
    EXPECT_NEAR(long_vector.x, 4096, 3);
}

TEST_F(Fixmath, PlaneNormal)
{
    const Vector3 a = {0, 0, 0}, b = {1000, 0, 0}, c = {0, 1000, 0};
    Vector3 n;
    plane_normal(&a, &b, &c, &n);  // (c - a) x (b - a) = y x x = -z
    EXPECT_EQ(n.x, 0);
    EXPECT_EQ(n.y, 0);
    EXPECT_EQ(n.z, -4096);
    plane_normal(&a, &c, &b, &n);
    EXPECT_EQ(n.z, 4096);
}

TEST_F(Fixmath, SegmentPlane)
{
    // The plane z = 0 with its positive side toward +z; n is biased by 1024 away from 0.
    const Vector3 normal = {0, 0, 4096};
    struct Case {
        bool clip;
        Vector3 point, direction;
        int32_t t, out_z;
    };
    const Case cases[] = {
        {true, {0, 0, 100}, {0, 0, -200}, 2053, -1000},  // 410624 / 200 truncated
        {true, {0, 0, 100}, {0, 0, -50}, 4096, 204800},  // crossing beyond the end: clamped
        {true, {0, 0, -100}, {0, 0, -50}, 0, -409600},   // behind the plane: clamped to 0
        {true, {0, 0, 100}, {10, 0, 0}, 0, 409600},      // parallel
        {false, {0, 0, -100}, {0, 0, 50}, 0, -409600},   // not toward the negative side
        {false, {0, 0, 100}, {0, 0, -50}, 8212, -1000},  // no clamp
        {false, {0, 0, 100}, {10, 0, 0}, 0, 409600},     // parallel
    };
    for (const Case& c : cases) {
        Vector3 out;
        const int32_t t = c.clip ? segment_plane_clip(&normal, &c.point, &c.direction, &out)
                                 : segment_plane_intersect(&normal, &c.point, &c.direction, &out);
        EXPECT_EQ(t, c.t);
        EXPECT_EQ(out.z, c.out_z);
    }
}

TEST_F(Fixmath, PowersOfTwo)
{
    struct Case {
        int32_t limit, value, next;
    };
    const Case cases[] = {{1000, 4, 8}, {1000, 0, 1}, {1000, -5, 1}, {1000, 1, 2}, {16, 100, 16}, {1000, 7, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(next_power_of_two(c.limit, c.value), c.next) << c.limit << " " << c.value;
    const std::pair<int32_t, int32_t> logs[] = {{1, 0}, {0, 0},    {-3, 0},    {2, 1},          {3, 1},
                                                {4, 2}, {1023, 9}, {1024, 10}, {2147483647, 30}};
    for (const auto& [value, log] : logs)
        EXPECT_EQ(log2_floor(value), log) << value;
}

}  // namespace
