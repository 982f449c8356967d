// Lights, fog and shading: the sun's factor, channel limits, falloff and cone limits, the packed light
// table with its handles, fog bytes and the fog modes chosen from the capability bits.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/view/light.h"
#include "math/mstack.h"
#include "graphics/view/render.h"
#include "raster/screenvertex.h"
#include "graphics/view/submit.h"
#include "graphics/view/view.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// Pairs of operation and value, in the order the calls came. The driver slot takes a plain
// function, which can't carry a fixture pointer, so the record has to be a global.
std::vector<std::pair<int32_t, intptr_t>> render_mode_calls;

int32_t record_render_mode(int32_t operation, intptr_t value)
{
    render_mode_calls.emplace_back(operation, value);
    return 0;
}

// The lighting code keeps its state in globals, so SetUp rewrites them before a test and one
// test's changes don't leak into the next. The reshade switch is not among them: a test that
// depends on it must set it itself.
class Lighting : public testing::Test {
protected:
    void SetUp() override
    {
        build_trig_tables();
        mstack_reset();
        // The table is copied whole before the recorder goes in, because TearDown restores the
        // driver from this copy.
        saved_ = driver_slots;
        driver_slots.drv_render_mode = record_render_mode;
        render_mode_calls.clear();
        // The capability bits must be in place before set_sun_colour, since the way a colour is
        // stored depends on them. With 0x400 the three channels stay separate;
        // MonochromeWritesBlueFromTheBrightestChannel shows the result with no bits set.
        driver_caps = 0x400;
        render_flags_active = 0;
        render_flags_requested = 0;
        view_coarse_shift = 0;
        view_depth_shift = 0;
        view_viewer_position = {0, 0, 0};
        element_flags = 0;
        element_light_bits = 0;
        untextured = 0;
        const uint8_t grey[4] = {128, 128, 128, 255};
        sun_light.scale = 1.0f;
        set_sun_colour(grey);
        lights_init();
        // Writing the view-space direction directly skips set_sun_direction and sun_to_view. The
        // sun then lies along +y, and a normal of {0, 4096, 0} faces it fully, 4096 standing for
        // 1.0.
        sun_light.view_direction = {0, 4096, 0};
        fog_state = {};
    }
    void TearDown() override { driver_slots = saved_; }

    // Arguments run blue, green, red. Flags and second colour start at zero, so a value found
    // there after shading was written by the code under test.
    static ScreenVertex vertex_of(uint8_t b, uint8_t g, uint8_t r)
    {
        ScreenVertex v = {};
        v.colour[vertex_blue] = b;
        v.colour[vertex_green] = g;
        v.colour[vertex_red] = r;
        v.colour[vertex_alpha] = 255;
        return v;
    }

    DriverSlots saved_{};
};

// The expected factors fit k = 160 + 96 * cosine: facing the sun gives 256, side-on 160, facing
// away 64. A normal of half length gives 160 + 48 = 208, and one of double length is held at 256
// instead of reaching 352.
TEST_F(Lighting, SunFactorFromTheNormal)
{
    struct Case {
        Vector3 normal;
        int32_t k;
    };
    const Case cases[] = {
        {{0, 4096, 0}, 256}, {{0, -4096, 0}, 64}, {{4096, 0, 0}, 160}, {{0, 8192, 0}, 256}, {{0, 2048, 0}, 208},
    };
    for (const Case& c : cases) {
        ViewPoint corner = {};
        ScreenVertex vertex = vertex_of(0, 0, 0);
        // shade_vertex clears this switch once it has computed the factors, so it has to be raised
        // again for the next normal.
        reshade = 1;
        shade_vertex(&corner, &c.normal, &vertex);
        EXPECT_EQ(reshade, 0);
        // The stored factor is k times the sun's channel, here the grey 128 from SetUp. For k =
        // 208 that is 26624, and the vertex gets 26624 >> 8 = 104.
        EXPECT_EQ(sun_light.shade[0], c.k * 128) << c.normal.y;
        EXPECT_EQ(vertex.colour[vertex_red], (c.k * 128) >> 8);
        EXPECT_EQ(vertex.flags & vertex_flag_shaded, vertex_flag_shaded);
        EXPECT_EQ(vertex.second_colour, 0xff000000u);
    }
    // Without reshade the factors are kept.
    const Vector3 away = {0, -4096, 0};
    ViewPoint corner = {};
    ScreenVertex vertex = vertex_of(0, 0, 0);
    // The last pass of the loop left reshade at 0 and the factor at 208 * 128. This normal would
    // give 64 * 128 if the factors were computed again.
    shade_vertex(&corner, &away, &vertex);
    EXPECT_EQ(sun_light.shade[0], 208 * 128);
}

// A textured corner has its colour replaced by the light, sum >> 8, which jumps to 255 from 64001
// on: 64000 gives 250. An untextured corner has its own colour multiplied, 200 * sum / 65536
// rounded down, so 64000 gives 195. From 65280 on the colour is kept whole; the product alone
// would give 199 there.
TEST_F(Lighting, ChannelsFromSums)
{
    struct Case {
        int32_t sum;
        uint8_t textured;        // channel written for a textured polygon
        uint8_t untextured_200;  // a channel of 200 darkened by the sum
    };
    const Case cases[] = {
        {0, 0, 0},         {255, 0, 0},       {256, 1, 0},       {32768, 128, 100}, {64000, 250, 195},
        {64001, 255, 195}, {65279, 255, 199}, {65280, 255, 200}, {90000, 255, 200},
    };
    const Vector3 normal = {0, 4096, 0};
    for (const Case& c : cases) {
        // With reshade off, shade_vertex uses the sums written on the next line instead of working
        // them out from the normal.
        reshade = 0;
        sun_light.shade[0] = sun_light.shade[1] = sun_light.shade[2] = c.sum;
        ViewPoint corner = {};
        untextured = 0;
        // The starting 9 matches none of the expected results, so a channel left unwritten would
        // fail the check.
        ScreenVertex textured = vertex_of(9, 9, 9);
        shade_vertex(&corner, &normal, &textured);
        EXPECT_EQ(textured.colour[vertex_red], c.textured) << c.sum;
        EXPECT_EQ(textured.colour[vertex_blue], c.textured) << c.sum;
        untextured = 1;
        ScreenVertex plain = vertex_of(200, 200, 200);
        shade_vertex(&corner, &normal, &plain);
        EXPECT_EQ(plain.colour[vertex_green], c.untextured_200) << c.sum;
        // The shaded flag goes with the textured case: SunFactorFromTheNormal expects it set,
        // while an untextured corner must leave it clear.
        EXPECT_EQ(plain.flags & vertex_flag_shaded, 0u);
    }
}

// Without the 0x400 bit, light is carried in the blue byte alone and the other colour bytes of the
// vertex stay as they were.
TEST_F(Lighting, MonochromeWritesBlueFromTheBrightestChannel)
{
    driver_caps = 0;
    const uint8_t colour[4] = {10, 200, 90, 255};
    // The colour is set again after the capability change, because the one stored by SetUp was
    // made for separate channels.
    set_sun_colour(colour);
    reshade = 1;
    const Vector3 normal = {0, 4096, 0};
    ViewPoint corner = {};
    ScreenVertex vertex = vertex_of(1, 2, 3);
    shade_vertex(&corner, &normal, &vertex);
    // The factor is 256 * 256 = 65536, not 256 * 200. That is above 64000, so the blue byte comes
    // out as 255.
    EXPECT_EQ(sun_light.shade[1], 256 << 8);
    EXPECT_EQ(vertex.colour[vertex_blue], 255);
    EXPECT_EQ(vertex.colour[vertex_green], 2);
    EXPECT_EQ(vertex.colour[vertex_red], 3);
    const Vector3 position = {0, 0, 0};
    const int32_t handle = light_add(&position, colour, 0, nullptr);
    // A handle is not an index: handles[] holds the light's position in the packed array plus one.
    // The light keeps the largest channel, 200, as its blue and has no red.
    EXPECT_EQ(light_table.lights[light_table.handles[handle] - 1].blue, 200);
    EXPECT_EQ(light_table.lights[light_table.handles[handle] - 1].red, 0);
}

// The normal faces away from the sun, so any shading would darken the corner. With EF_UNLIT a
// textured corner becomes full white instead, and an untextured one keeps its colour.
TEST_F(Lighting, UnlitElements)
{
    element_flags = EF_UNLIT;
    const Vector3 normal = {0, -4096, 0};
    ViewPoint corner = {};
    ScreenVertex textured = vertex_of(1, 2, 3);
    shade_vertex(&corner, &normal, &textured);
    // The AND of the four bytes is 255 just when each of them is 255.
    EXPECT_EQ(textured.colour[0] & textured.colour[1] & textured.colour[2] & textured.colour[3], 255);
    untextured = 1;
    ScreenVertex plain = vertex_of(1, 2, 3);
    shade_vertex(&corner, &normal, &plain);
    EXPECT_EQ(plain.colour[vertex_red], 3);
    EXPECT_EQ(plain.second_colour, 0xff000000u);
}

// With range shift 0 the falloff is 256 minus the distance, so 255 units still add 255 * 1 and 256
// units add nothing. A light that doesn't reach returns 0 and leaves the sums alone.
TEST_F(Lighting, PointLightFalloffAndFacing)
{
    const uint8_t white[4] = {255, 255, 255, 255};
    const Vector3 origin = {0, 0, 0};
    light_add(&origin, white, 0, nullptr);
    const Light* const light = &light_table.lights[0];
    struct Case {
        Vector3 position;
        int lit;
        int32_t added;  // 255 x falloff
    };
    // The point {100, 40, -40} adds 255 * 136, which means a distance of 256 - 136 = 120. Its true
    // length is about 115, so the distance is an estimate; the largest component plus a quarter of
    // the other two fits, 100 + 80 / 4 = 120.
    const Case cases[] = {
        {{0, 0, 255}, 1, 255 * 1},      {{0, 0, 256}, 0, 0},    {{0, 0, 0}, 1, 255 * 256},
        {{100, 40, -40}, 1, 255 * 136}, {{0, 0, -255}, 1, 255},
    };
    for (const Case& c : cases) {
        int32_t sums[3] = {0, 0, 0};
        EXPECT_EQ(light_shade_point_any(light, &c.position, sums), c.lit) << c.position.x << " " << c.position.z;
        EXPECT_EQ(sums[0], c.added);
        EXPECT_EQ(sums[1], c.added);
        EXPECT_EQ(sums[2], c.added);
    }
    // With a normal: lit only when the face looks toward the light (normal . d < 0).
    const Vector3 toward = {0, 0, -4096}, away = {0, 0, 4096}, across = {4096, 0, 0};
    const Vector3 p = {0, 0, 100};
    int32_t sums[3] = {0, 0, 0};
    EXPECT_EQ(light_shade_point(light, &p, &toward, sums), 1);
    EXPECT_EQ(light_shade_point(light, &p, &away, sums), 0);
    // A normal at right angles to the light gives a product of exactly 0, which counts as unlit.
    EXPECT_EQ(light_shade_point(light, &p, &across, sums), 0);
    // The range shift and the coarse shift scale the distance.
    int32_t far_sums[3] = {0, 0, 0};
    const Vector3 far = {0, 0, 1000};
    EXPECT_EQ(light_shade_point_any(light, &far, far_sums), 0);
    // Each step of the range shift doubles the reach. With 2, the distance 1000 becomes 1000 >> 2
    // = 250, inside the 256 entries of the falloff table, and leaves a falloff of 6.
    light_table.lights[0].range_shift = 2;
    EXPECT_EQ(light_shade_point_any(&light_table.lights[0], &far, far_sums), 1);
    EXPECT_EQ(far_sums[0], 255 * (256 - 250));
    // Far beyond every range: no overflow into a negative index.
    const Vector3 very_far = {0, 0, 2000000000};
    view_coarse_shift = 10;
    EXPECT_EQ(light_shade_point_any(&light_table.lights[0], &very_far, far_sums), 0);
}

// An axis passed to light_add selects the spot shading functions. The angles stay well clear of
// the 60 degree limit, 50 lit and 70 not, so rounding the points to integers can't change a
// result.
TEST_F(Lighting, ConeLightsWithinSixtyDegrees)
{
    const uint8_t white[4] = {255, 255, 255, 255};
    const Vector3 origin = {0, 0, 0}, axis = {0, 0, 4096};
    light_add(&origin, white, 0, &axis);
    const Light* const light = &light_table.lights[0];
    EXPECT_EQ(light->shade, light_shade_spot);
    struct Case {
        double degrees;
        int lit;
    };
    const Case cases[] = {{0, 1}, {30, 1}, {50, 1}, {70, 0}, {90, 0}, {180, 0}};
    for (const Case& c : cases) {
        // Points lie on a circle of radius 100 around the light, well within its range of 256, so
        // the angle alone decides.
        const Vector3 p = {static_cast<int32_t>(std::lround(100 * std::sin(c.degrees * pi / 180))), 0,
                           static_cast<int32_t>(std::lround(100 * std::cos(c.degrees * pi / 180)))};
        int32_t sums[3] = {0, 0, 0};
        EXPECT_EQ(light_shade_spot_any(light, &p, sums), c.lit) << c.degrees;
        // This normal points from the corner back to the light, with a length near 4000, so the
        // facing test passes and the cone remains the deciding condition.
        const Vector3 facing = {-p.x * 40, 0, -p.z * 40};
        EXPECT_EQ(light_shade_spot(light, &p, &facing, sums), c.lit) << c.degrees;
    }
}

// Lights stay packed from index 0 while callers hold handles that start at 1. An entry in
// handles[] is the index plus one, and 0 marks a free handle. Removing a light moves the later
// ones down and lowers their entries, so a handle stays good although its light has moved.
TEST_F(Lighting, LightTableHandles)
{
    const uint8_t colour[4] = {10, 20, 30, 40};
    for (int i = 0; i < max_lights; ++i) {
        const Vector3 p = {i, 0, 0};
        EXPECT_EQ(light_add(&p, colour, 3, nullptr), i + 1);
    }
    const Vector3 p = {99, 0, 0};
    // A full table is reported by handle 0, which is never a valid handle, and the count stays the
    // same.
    EXPECT_EQ(light_add(&p, colour, 3, nullptr), 0);
    EXPECT_EQ(light_table.count, max_lights);
    lights_clear();
    EXPECT_EQ(light_table.count, 0);
    for (int i = 0; i < 3; ++i) {
        const Vector3 q = {100 + i, 0, 0};
        light_add(&q, colour, 3, nullptr);
    }
    const Light& first = light_table.lights[0];
    // The third argument of light_add is the range shift: 3 gives a reach of 256 * 8 = 2048.
    EXPECT_EQ(first.reach, 256 << 3);
    EXPECT_EQ(first.red, 30);
    EXPECT_EQ(first.alpha, 40);
    EXPECT_EQ(first.falloff[0], 256);
    EXPECT_EQ(first.falloff[255], 1);
    EXPECT_EQ(light_remove(1), 0);
    EXPECT_EQ(light_table.count, 2);
    EXPECT_EQ(light_table.handles[1], 0);
    // Handles 2 and 3 now lead to indices 0 and 1, where the lights with x = 101 and 102 have
    // moved.
    EXPECT_EQ(light_table.handles[2], 1);
    EXPECT_EQ(light_table.handles[3], 2);
    EXPECT_EQ(light_table.lights[0].position.x, 101);
    EXPECT_EQ(light_table.lights[1].position.x, 102);
    // Free and out-of-range handles are ignored.
    for (const int32_t handle : {0, 1, 4, 11, -1}) {
        light_remove(handle);
        const Vector3 moved = {7, 7, 7};
        light_move(handle, &moved);
        light_set_colour(handle, colour);
    }
    EXPECT_EQ(light_table.count, 2);
    // The first free handle names the next light.
    const Vector3 q = {103, 0, 0};
    EXPECT_EQ(light_add(&q, colour, 3, nullptr), 1);
    // Handle 1 is used again, but its light goes to the end of the packed array, index 2, so the
    // entry is 3.
    EXPECT_EQ(light_table.handles[1], 3);
    const Vector3 moved = {5, 6, 7};
    // Handle 3 leads to index 1, which is why the checks read lights[1].
    light_move(3, &moved);
    EXPECT_EQ(light_table.lights[1].position.z, 7);
    const uint8_t bright[4] = {200, 100, 50, 9};
    light_set_colour(3, bright);
    EXPECT_EQ(light_table.lights[1].green, 100);
    EXPECT_EQ(light_table.lights[1].alpha, 9);
}

// Bit n of element_light_bits lets lights[n] shine on the element. Both lights sit at the same
// place, so two bits must give exactly twice the sum of one.
TEST_F(Lighting, ShadeVertexAddsTheLightsThatReach)
{
    const uint8_t white[4] = {255, 255, 255, 255};
    const Vector3 near_light = {0, 0, 0};
    light_add(&near_light, white, 0, nullptr);
    light_add(&near_light, white, 0, nullptr);
    reshade = 0;
    // The sun's share is set to zero and reshade is off, so the vertex shows the point lights
    // alone.
    sun_light.shade[0] = sun_light.shade[1] = sun_light.shade[2] = 0;
    const Vector3 normal = {0, 0, -4096};
    // A corner of an element with shift 2 at view z = 25 element units: (25 << 2) = 100 world units.
    ViewPoint corner = {};
    // The shift is passed in in_use. View coordinates carry 12 fraction bits, so 25 * 4096 is 25
    // units, and the distance of 100 leaves a falloff of 256 - 100 = 156.
    corner.in_use = 2;
    corner.view = {0, 0, 25 * 4096};
    struct Case {
        uint32_t bits;
        int32_t sum;
    };
    const Case cases[] = {{0, 0}, {1, 255 * 156}, {2, 255 * 156}, {3, 2 * 255 * 156}};
    for (const Case& c : cases) {
        element_light_bits = c.bits;
        ScreenVertex vertex = vertex_of(0, 0, 0);
        shade_vertex(&corner, &normal, &vertex);
        // One light gives 39780 >> 8 = 155. Two give 79560, past the 64000 limit, so the channel
        // is 255.
        const int32_t expected = c.sum >= 64001 ? 255 : c.sum >> 8;
        EXPECT_EQ(vertex.colour[vertex_green], expected) << c.bits;
    }
}

// A line is brightest across the sun's direction, 256, and darkest along it either way, 64; a
// polygon normal pointing at the sun gives 256. The factor follows the vector on each call
// although reshade is not set here.
TEST_F(Lighting, LineEnds)
{
    struct Case {
        Vector3 normal;
        int32_t k;
    };
    const Case cases[] = {{{0, 4096, 0}, 64}, {{0, -4096, 0}, 64}, {{4096, 0, 0}, 256}};
    for (const Case& c : cases) {
        ViewPoint a = {}, b = {};
        ScreenVertex va = vertex_of(0, 0, 0), vb = vertex_of(0, 0, 0);
        shade_vertex_pair(&a, &b, &c.normal, &va, &vb);
        EXPECT_EQ(va.colour[vertex_red], (c.k * 128) >> 8);
        EXPECT_EQ(vb.colour[vertex_red], (c.k * 128) >> 8);
        EXPECT_EQ(vb.second_colour, 0xff000000u);
    }
}

TEST_F(Lighting, UnlitLineEndsKeepTheirColourWhateverWasShadedBefore)
{
    // The shade factors a dark polygon left behind must not dim an unlit line (a tracer, space dust).
    sun_light.shade[0] = sun_light.shade[1] = sun_light.shade[2] = 64 * 128;
    // The second value checks that another flag beside EF_UNLIT doesn't hide it. The untextured
    // switch is 0 here, yet the ends keep their colour, whereas shade_vertex turns such a corner
    // white.
    const uint32_t unlit_flags[] = {EF_UNLIT, EF_UNLIT | EF_NOT_PICKABLE};
    for (const uint32_t flags : unlit_flags) {
        element_flags = flags;
        const Vector3 normal = {0, 4096, 0};
        ViewPoint a = {}, b = {};
        ScreenVertex va = vertex_of(0, 0, 0), vb = vertex_of(0, 0, 0);
        va.colour[vertex_red] = vb.colour[vertex_red] = 200;
        va.colour[vertex_green] = vb.colour[vertex_green] = 150;
        shade_vertex_pair(&a, &b, &normal, &va, &vb);
        for (const ScreenVertex* v : {&va, &vb}) {
            EXPECT_EQ(v->colour[vertex_red], 200) << flags;
            EXPECT_EQ(v->colour[vertex_green], 150) << flags;
            EXPECT_EQ(v->second_colour, 0xff000000u) << flags;
        }
    }
    element_flags = 0;
}

// An angle of 16384 is a quarter turn and carries the sun from +z to +y.
TEST_F(Lighting, SunDirectionAndShadeBySun)
{
    set_sun_direction(0, 0);
    EXPECT_EQ(sun_light.direction.z, 4096);
    set_sun_direction(16384, 0);
    EXPECT_EQ(sun_light.direction.y, 4096);
    EXPECT_EQ(sun_light.direction.z, 0);
    // The matrix stack was just reset, so the direction reaches view space unchanged.
    sun_to_view();
    EXPECT_EQ(sun_light.view_direction.y, 4096);
    uint8_t colour[4] = {200, 100, 50, 7};
    // Each colour channel becomes channel * 32768 / 65536, half its value: 200 gives 100. The
    // fourth byte is kept.
    shade_by_sun(colour);  // the top's y axis faces the sun: factor 256 x 128
    EXPECT_EQ(colour[0], 100);
    EXPECT_EQ(colour[1], 50);
    EXPECT_EQ(colour[2], 25);
    EXPECT_EQ(colour[3], 7);
}

// Between start and end the byte falls from 255 to the floor: at 1500 it is 255 - 500 * 200 / 1000
// = 155. Fractions round down, so 1001 gives 254 and 1999 already 55. At or before the start the
// byte already there, 0x12, is left alone.
TEST_F(Lighting, FogByte)
{
    fog_state.start = 1000;
    fog_state.end = 2000;
    fog_state.alpha_floor = 55;
    struct Case {
        int32_t depth, shift;
        uint32_t byte;
    };
    const Case cases[] = {{1500, 0, 155}, {1000, 0, 0x12}, {999, 0, 0x12}, {2000, 0, 55},
                          {5000, 0, 55},  {1001, 0, 254},  {375, 2, 155},  {1999, 0, 55}};
    for (const Case& c : cases) {
        ScreenVertex vertex = {};
        vertex.second_colour = 0x12345678;
        vertex.depth = c.depth;
        // The depth is shifted left before the comparison, so 375 with shift 2 counts as 1500.
        view_depth_shift = c.shift;
        fog_vertex(&vertex);
        EXPECT_EQ(vertex.second_colour >> 24, c.byte) << c.depth;
        EXPECT_EQ(vertex.second_colour & 0xffffff, 0x345678u);
    }
}

// Fog kind 1 needs bit 0x80000 and becomes mode 1, worked out per vertex. Kind 2 needs 0x40000 and
// becomes mode 2. Without the matching bit the mode is 0, even when the other bit is present, and
// the 0x2000 request stays off.
TEST_F(Lighting, FogModeFromTheCapabilities)
{
    struct Case {
        uint32_t caps;
        int32_t kind, mode;
    };
    const Case cases[] = {
        {0, 1, 0},       {0, 2, 0},       {0x40000, 1, 0}, {0x40000, 2, 2},
        {0x80000, 1, 1}, {0x80000, 2, 0}, {0xc0000, 1, 1}, {0xc0000, 2, 2},
    };
    const uint8_t colour[4] = {1, 2, 3, 4};
    for (const Case& c : cases) {
        driver_caps = c.caps;
        render_flags_requested = 0;
        render_mode_calls.clear();
        gfx_set_fog(c.kind, colour, 100, 200, 30);
        EXPECT_EQ(fog_state.per_vertex, c.mode == 1);
        EXPECT_EQ(fog_state.start, 100);
        EXPECT_EQ((render_flags_requested & 0x2000) != 0, c.mode != 0);
        // Into render mode 2, the four fog values and the mode when there is one, then back to the
        // previous mode (idle before any screen set-up: the driver is told to go idle).
        std::vector<std::pair<int32_t, intptr_t>> expected = {
            {1, 2}, {3, reinterpret_cast<intptr_t>(fog_state.colour)}, {4, 100}, {5, 200}, {6, 30}};
        if (c.mode != 0)
            expected.emplace_back(7, c.mode);
        expected.emplace_back(1, 3);
        EXPECT_EQ(render_mode_calls, expected) << c.caps << " " << c.kind;
    }
    // Kind 0 turns fog off by withdrawing the request left by the last case.
    gfx_set_fog(0, colour, 1, 2, 3);
    EXPECT_EQ(render_flags_requested & 0x2000, 0u);
}

// Three conditions must hold together: the active 0x2000 flag, per_vertex set, and no EF_NO_FOG on
// the element. Each of the later cases breaks one of them.
TEST_F(Lighting, PerVertexFogFollowsTheSwitches)
{
    fog_state = {1, {0, 0, 0, 0}, 0, 100, 0, 1};
    const Vector3 normal = {0, 4096, 0};
    ViewPoint corner = {};
    struct Case {
        uint32_t active, element;
        int per_vertex;
        bool fogged;
    };
    const Case cases[] = {{0x2000, 0, 1, true}, {0, 0, 1, false}, {0x2000, EF_NO_FOG, 1, false}, {0x2000, 0, 0, false}};
    for (const Case& c : cases) {
        render_flags_active = c.active;
        element_flags = c.element;
        fog_state.per_vertex = c.per_vertex;
        ScreenVertex vertex = {};
        // The depth equals the fog's end, so a fogged corner gets the floor, 0. Without fog the
        // byte stays 255 from the second colour that shading writes.
        vertex.depth = 100;
        shade_vertex(&corner, &normal, &vertex);
        EXPECT_EQ(vertex.second_colour >> 24, c.fogged ? 0u : 255u);
    }
}

}  // namespace
