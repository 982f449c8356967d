// Fixed-point 3D mathematics: 4.12 vectors and matrices, 16-bit binary angles and their tables.
#pragma once

#include <cstdint>

// Three signed 32-bit values: positions in world units, directions in 4.12 (4096 = 1.0).
struct Vector3 {
    int32_t x, y, z;
};

// A 3x3 rotation in 4.12, row by row, then a translation. Vectors are row vectors multiplied on the
// left: the rotated x of v is v.x*m[0][0] + v.y*m[1][0] + v.z*m[2][0].
struct Matrix {
    int32_t m[3][3];
    int32_t tx, ty, tz;
};
static_assert(sizeof(Matrix) == 48);

extern const Matrix identity_matrix;

// Trigonometric tables, filled by build_trig_tables.
// sine_table[i]: sine of i/16384 of a turn in 4.12; the cosine of index i is entry i + 4096.
extern int32_t sine_table[20480];
// arctan_table[i]: the angle whose tangent is i/256, in 16-bit angle units.
extern int32_t arctan_table[256];
// tangent_table[i]: tangent of i/16384 of a turn in 4.12.
extern int32_t tangent_table[4096];
// arccos_table[i]: arc cosine of i/4096 in 16-bit angle units.
extern int32_t arccos_table[4097];

void build_trig_tables();

// Table sine and cosine of a 16-bit angle (only bits 2..15 count); inline, as the HUD's radars read
// four for every contact a frame.
inline int32_t angle_sine(int32_t angle) { return sine_table[(angle & 0xFFFC) >> 2]; }
inline int32_t angle_cosine(int32_t angle) { return sine_table[((angle & 0xFFFC) >> 2) + 4096]; }

// Angles.
int32_t angle_atan2(int32_t y, int32_t x);
int32_t angle_tangent(int32_t angle);
// out = {pitch, heading, roll}.
void direction_to_angles(const Vector3* direction, int32_t out[3]);
int matrix_to_angles(const Matrix* matrix, int32_t out[3]);
void vector_rotate_2d(const int32_t source[2], int32_t destination[2], int32_t angle);

// Vectors.
// Octagonal length: the largest magnitude plus a quarter of each other one, each quarter truncated.
int64_t octagonal_length(int64_t x, int64_t y, int64_t z);
int32_t vector_fast_length(const Vector3* v);
int32_t octagonal_distance(const Vector3* a, const Vector3* b, Vector3* out);
int32_t octagonal_distance_coarse(const Vector3* a, const Vector3* b, Vector3* out);
void vector_normalise(Vector3* v);
void vector_renormalise(Vector3* v);
// Cross product u x w of two 4.12 vectors, each component shifted right by shift (in 64 bits).
Vector3 vector_cross(const Vector3& u, const Vector3& w, int shift);
void plane_normal(const Vector3* a, const Vector3* b, const Vector3* c, Vector3* out);
int32_t segment_plane_clip(const Vector3* normal, const Vector3* point, const Vector3* direction, Vector3* out);
int32_t segment_plane_intersect(const Vector3* normal, const Vector3* point, const Vector3* direction, Vector3* out);
int32_t next_power_of_two(int32_t limit, int32_t value);
int32_t log2_floor(int32_t value);

// Matrices.
void matrix_from_angles(Matrix* out, const int32_t angles[3]);
void matrix_set_angles(Matrix* matrix, const int32_t angles[3]);
void matrix_rotate_x(Matrix* matrix, int32_t angle);
void matrix_rotate_y(Matrix* matrix, int32_t angle);
void matrix_rotate_z(Matrix* matrix, int32_t angle);
void matrix_rotate_angles(Matrix* matrix, const int32_t angles[3]);
void matrix_multiply(const Matrix* a, const Matrix* b, Matrix* out);
void matrix_transpose(const Matrix* source, Matrix* destination);
void matrix_normalise(Matrix* matrix);
void matrix_orthonormalise(Matrix* matrix);
// Inline: the render pass turns every polygon's normal with it.
inline void matrix_transform_vector(const Vector3* source, Vector3* destination, const Matrix* matrix)
{
    if (!matrix)
        return;
    const int64_t x = source->x, y = source->y, z = source->z;
    const auto& m = matrix->m;
    *destination = {static_cast<int32_t>((x * m[0][0] + y * m[1][0] + z * m[2][0]) >> 12),
                    static_cast<int32_t>((x * m[0][1] + y * m[1][1] + z * m[2][1]) >> 12),
                    static_cast<int32_t>((x * m[0][2] + y * m[1][2] + z * m[2][2]) >> 12)};
}
void matrix_untransform_vector(const Vector3* source, Vector3* destination, const Matrix* matrix);
// Turned by the matrix plus its translation, not shifted (view coordinates times 4096 for the view's
// matrices); inline, as the projection takes every corner through it.
inline void matrix_transform_point(const Vector3* source, Vector3* destination, const Matrix* matrix)
{
    const auto& m = matrix->m;
    const int64_t x = source->x, y = source->y, z = source->z;
    *destination = {static_cast<int32_t>(x * m[0][0] + y * m[1][0] + z * m[2][0] + matrix->tx),
                    static_cast<int32_t>(x * m[0][1] + y * m[1][1] + z * m[2][1] + matrix->ty),
                    static_cast<int32_t>(x * m[0][2] + y * m[1][2] + z * m[2][2] + matrix->tz)};
}
