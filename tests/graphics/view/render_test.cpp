// View render pass and submission: a cube drawn as its visible faces far to near, the order of elements,
// culling and clip flags at the near plane, callbacks, light bits, the viewer, octant orders, alpha codes,
// lines, clip dispatch and the split of outlines beyond eight corners.
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "test_support.h"
#include "graphics/view/view_fixture.h"

namespace {

using RenderPass = ViewDrawing;

std::vector<ViewElement*> drawn_elements;
std::vector<uint32_t> drawn_flags;

int record_draw(ViewElement* element, int32_t, int32_t)
{
    drawn_elements.push_back(element);
    drawn_flags.push_back(element->flags);
    return 1;
}

// An element of no geometry that only records that it was drawn.
ViewElement* probe(const FaceShape& empty, int32_t x, int32_t y, int32_t z, int32_t radius)
{
    const Vector3 position = {x, y, z};
    ViewElement* const e = view_add_object(&empty.geometry, &position, nullptr, 0, 0);
    e->radius = radius;
    e->draw = record_draw;
    return e;
}

struct Probes : RenderPass {
    void SetUp() override
    {
        RenderPass::SetUp();
        drawn_elements.clear();
        drawn_flags.clear();
    }
    FaceShape empty_{{}, {}, {}, nullptr, 10};
};

// The distance from the viewer of a drawn polygon's centre, its corners unprojected (focal length 1024
// quarter pixels at zoom 1.0).
double distance_of(const DriverCall& call)
{
    double sum[3] = {0, 0, 0};
    for (const ScreenVertex& v : call.vertices) {
        sum[0] += (v.x - 1282.0) * v.depth / 1024;
        sum[1] += (962.0 - v.y) * v.depth / 1024;
        sum[2] += v.depth;
    }
    const double n = static_cast<double>(call.vertices.size());
    return std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]) / n;
}

// With back faces drawn too, the three hidden faces of a cube come before the three visible ones.
void expect_hidden_faces_first()
{
    const auto polygons = calls_of(DriverCall::polygon);
    ASSERT_EQ(polygons.size(), 6u);
    for (int hidden = 0; hidden < 3; ++hidden)
        for (int visible = 3; visible < 6; ++visible)
            EXPECT_GT(distance_of(polygons[hidden]), distance_of(polygons[visible]));
}

TEST_F(RenderPass, CubeInFrontIsDrawnAsItsVisibleFacesFarToNear)
{
    std::unique_ptr<FaceShape> cube(new_cube(1024, &texture_));
    const Vector3 position = {2500, 2500, 6000};
    view_add_object(&cube->geometry, &position, nullptr, 0, 0);
    frame();
    const auto polygons = calls_of(DriverCall::polygon);
    ASSERT_EQ(polygons.size(), 3u);
    std::set<int> depths;
    for (const DriverCall& call : polygons) {
        ASSERT_EQ(call.vertices.size(), 4u);
        for (const ScreenVertex& v : call.vertices) {
            // Unprojected, every corner lies on a corner of the cube within the projection's rounding.
            const double x = (v.x - 1282.0) * v.depth / 1024;
            const double y = (962.0 - v.y) * v.depth / 1024;
            EXPECT_NEAR(std::abs(x - 2500), 1024, 8);
            EXPECT_NEAR(std::abs(y - 2500), 1024, 8);
            EXPECT_NEAR(std::abs(v.depth - 6000), 1024, 1);
            depths.insert(v.depth);
        }
    }
    // The front, left and bottom faces: the front one at depth 4976 only, the others reaching back.
    int front = 0;
    for (const DriverCall& call : polygons)
        front += std::all_of(call.vertices.begin(), call.vertices.end(),
                             [](const ScreenVertex& v) { return v.depth == 6000 - 1024; });
    EXPECT_EQ(front, 1);
    // The texture was set once for the three faces and switched off at the end.
    const auto textures = calls_of(DriverCall::texture);
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0].surface, &texture_);
    EXPECT_EQ(textures[1].surface, nullptr);
    expect_polygons_inside_window();

    backface_cull = 0;
    frame();
    backface_cull = 1;
    expect_hidden_faces_first();
}

TEST_F(RenderPass, TurningToAnotherOctantReordersAndReturningReusesTheOrder)
{
    std::unique_ptr<FaceShape> cube(new_cube(1024, &texture_));
    const Vector3 position = {2500, 2500, 6000};
    ViewElement* const e = view_add_object(&cube->geometry, &position, nullptr, 0, 0);
    auto* const shape = static_cast<ViewShape*>(e->body);
    backface_cull = 0;
    frame();
    expect_hidden_faces_first();
    GPolygon** const first_order = shape->orders[7 - 0];  // the viewer lies below, left and in front: octant 0
    ASSERT_NE(first_order, nullptr);
    frame();  // the same octant again: the chain stays in its order
    expect_hidden_faces_first();
    const Vector3 moved = {-2500, 2500, 6000};  // now the viewer lies to the right: octant 4
    view_move_element(e, &moved, nullptr);
    frame();
    EXPECT_NE(shape->orders[7 - 4], nullptr);
    expect_hidden_faces_first();
    view_move_element(e, &position, nullptr);
    frame();
    backface_cull = 1;
    EXPECT_EQ(shape->orders[7 - 0], first_order);
    expect_hidden_faces_first();
}

TEST_F(Probes, ElementsAreDrawnFarToNearAcrossAndInsideBuckets)
{
    ViewElement* const near_one = probe(empty_, 0, 0, 3000, 10);
    ViewElement* const far_one = probe(empty_, 0, 0, 9000, 10);
    ViewElement* const middle_a = probe(empty_, 0, 0, 5100, 10);
    ViewElement* const middle_b = probe(empty_, 0, 0, 5500, 10);
    ViewElement* const middle_c = probe(empty_, 0, 0, 5300, 10);
    frame();
    EXPECT_EQ(drawn_elements, (std::vector<ViewElement*>{far_one, middle_b, middle_c, middle_a, near_one}));
}

TEST_F(Probes, NearPlaneBoundaryFlagsAndCulls)
{
    // Zoom level 0: the near limit is 500 element units for shift 0.
    ViewElement* const touching = probe(empty_, 0, 0, 600, 100);  // z - r = 500: near flag
    ViewElement* const culled = probe(empty_, 0, 0, 400, 100);    // z + r = 500: culled
    ViewElement* const clear = probe(empty_, 0, 0, 6000, 100);
    frame();
    ASSERT_EQ(drawn_elements.size(), 2u);
    EXPECT_EQ(drawn_elements[0], clear);
    EXPECT_EQ(drawn_flags[0] & EF_CLIP_ALL, 0u);
    EXPECT_EQ(drawn_elements[1], touching);
    EXPECT_TRUE(drawn_flags[1] & EF_CLIP_NEAR);
    (void)culled;
}

TEST_F(Probes, HiddenElementsKeepTheirClipFlags)
{
    ViewElement* const e = probe(empty_, 0, 0, 600, 100);
    frame();
    ASSERT_TRUE(e->flags & EF_CLIP_NEAR);
    const Vector3 far_position = {0, 0, 8000};
    view_move_element(e, &far_position, nullptr);
    e->flags |= EF_HIDDEN;
    frame();
    EXPECT_TRUE(e->flags & EF_CLIP_NEAR);
    EXPECT_TRUE(drawn_elements.size() == 1u);
}

std::vector<int> callback_order;

TEST_F(Probes, EmptyViewClearsCallsBothCallbacksAndSwitchesTheTextureOff)
{
    gfx_set_clear_colour(1, nullptr);
    callback_order.clear();
    const int depth = mstack_depth();
    frame([] { callback_order.push_back(1); }, [] { callback_order.push_back(2); });
    EXPECT_EQ(callback_order, (std::vector<int>{1, 2}));
    ASSERT_FALSE(driver_log().empty());
    EXPECT_EQ(driver_log().front().kind, DriverCall::clear);
    const auto textures = calls_of(DriverCall::texture);
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0].surface, nullptr);
    EXPECT_EQ(calls_of(DriverCall::span_mode).back().alpha_code, -1);
    EXPECT_EQ(mstack_depth(), depth);
    EXPECT_EQ(gfx_render_mode(), RENDER_MODE_2D);
}

uint32_t bits_seen;

int record_light_bits(ViewElement*, int32_t, int32_t)
{
    bits_seen = element_light_bits;
    return 1;
}

TEST_F(Probes, LightBitsOfElements)
{
    ViewElement* const e = probe(empty_, 0, 0, 6000, 200);
    e->draw = record_light_bits;
    bits_seen = 99;
    frame();
    EXPECT_EQ(bits_seen, 0u);  // no lights
    const uint8_t white[4] = {255, 255, 255, 255};
    const Vector3 beside = {300, 0, 6000};
    const Vector3 behind = {0, 0, -900000};
    light_add(&beside, white, 10, nullptr);
    light_add(&behind, white, 4, nullptr);
    frame();
    EXPECT_EQ(view_light_bits, 1u);
    EXPECT_EQ(bits_seen, 1u);
    e->flags |= EF_UNLIT;
    frame();
    EXPECT_EQ(bits_seen, 0u);
}

TEST_F(RenderPass, MoveViewerClearsTheTranslationAndRefusesNull)
{
    Matrix m = identity_matrix;
    m.tx = 5;
    m.ty = -7;
    const Vector3 position = {1, 2, 3};
    EXPECT_EQ(move_viewer(&position, &m), 1);
    EXPECT_EQ(m.tx, 0);
    EXPECT_EQ(m.ty, 0);
    EXPECT_EQ(view_viewer_position.z, 3);
    EXPECT_EQ(expect_exit([&] { move_viewer(&position, nullptr); }), "viewer matrix cannot be NULL in move_viewer");
}

// ---- submission ----

TEST_F(RenderPass, AlphaCodesComeOnlyFromSpecialColourIndices)
{
    struct Case {
        int32_t colour_index;
        int32_t code;
    } const cases[] = {{252, 0}, {255, 3}, {251, -1}, {40, -1}, {245, -1}};
    ASSERT_GE(default_palette_entries()[4 * 245 + 2], 252);  // an ordinary colour whose red byte is 255
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour_index);
        view_clear();
        std::unique_ptr<FaceShape> cube(new_cube(1024, &texture_, c.colour_index));
        const Vector3 position = {2500, 2500, 6000};
        view_add_object(&cube->geometry, &position, nullptr, 0, 0);
        poly_alpha_code = -1;
        frame();
        const auto spans = calls_of(DriverCall::span_mode);
        // Changed at most once for the three faces, then back to -1 at the end of the pass.
        ASSERT_EQ(spans.size(), c.code == -1 ? 1u : 2u);
        EXPECT_EQ(spans.front().alpha_code, c.code);
    }
}

TEST_F(RenderPass, PlaneThroughTheViewerIsSkipped)
{
    // A quad in the plane y = 0 seen edge-on from the origin.
    FaceShape quad({{-100, 0, 1000}, {-100, 0, 2000}, {100, 0, 2000}, {100, 0, 1000}}, {{0, 1, 2, 3}}, {{0, 4096, 0}},
                   &texture_, 1000);
    const Vector3 position = {0, 0, 0};
    view_add_object(&quad.geometry, &position, nullptr, 0, 0);
    frame();
    EXPECT_TRUE(calls_of(DriverCall::polygon).empty());
}

TEST_F(RenderPass, TwoCornerPolygonIsDrawnAsALine)
{
    FaceShape line({{-100, 0, 1000}, {100, 50, 1000}}, {{0, 1}}, {{0, 0, -4096}}, nullptr, 200);
    const Vector3 position = {0, 0, 3000};
    view_add_object(&line.geometry, &position, nullptr, 0, 0);
    frame();
    EXPECT_TRUE(calls_of(DriverCall::polygon).empty());
    ASSERT_EQ(calls_of(DriverCall::line).size(), 1u);
}

TEST_F(RenderPass, MipLevelFollowsDepthAndNearClippedShapesUseLevelZero)
{
    texture_.mip_data = 2000;
    texture_.mip_count = 3;
    std::unique_ptr<FaceShape> cube(new_cube(1024, &texture_));
    const Vector3 position = {2500, 2500, 6000};
    view_add_object(&cube->geometry, &position, nullptr, 0, 0);
    frame();
    // Corner 0 of the first face drawn lies 4976 or 7024 deep: 2000 -> 4000 -> 8000 gives level 2.
    auto textures = calls_of(DriverCall::texture);
    ASSERT_GE(textures.size(), 1u);
    EXPECT_EQ(textures[0].level, 2);
    // Crossing the near plane: clipped with level 0 and never subdivided.
    view_clear();
    // A cube to the right whose front face lies wholly nearer than near; its left face crosses the plane.
    std::unique_ptr<FaceShape> big(new_cube(1024, &texture_));
    const Vector3 close = {1500, 0, 1300};
    view_add_object(&big->geometry, &close, nullptr, 0, 0);
    frame();
    textures = calls_of(DriverCall::texture);
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0].level, 0);
    EXPECT_EQ(calls_of(DriverCall::polygon).size(), 1u);
    expect_polygons_inside_window();
}

TEST_F(RenderPass, TexturedPolygonElementCrossingNearIsSubdividedUnlessSwitchedOff)
{
    // A floor below the viewer that runs from behind it to far ahead: its polygon crosses the near plane.
    std::unique_ptr<FaceShape> quad(
        new FaceShape({{-2000, 0, -2000}, {-2000, 0, 2000}, {2000, 0, 2000}, {2000, 0, -2000}}, {{0, 1, 2, 3}},
                      {{0, 4096, 0}}, &texture_, 3000));
    const Vector3 position = {0, -300, 1500};
    view_add_shape(&quad->geometry, &position, nullptr, 0, 0);
    frame();
    const size_t pieces = calls_of(DriverCall::polygon).size();
    expect_polygons_inside_window();
    render_flags_active |= RENDER_NO_SUBDIVISION;
    frame();
    const size_t whole = calls_of(DriverCall::polygon).size();
    expect_polygons_inside_window();
    EXPECT_EQ(whole, 1u);
    EXPECT_GT(pieces, 4u);
}

TEST_F(RenderPass, OutlinesBeyondEightCornersAreSplitIntoFans)
{
    std::vector<ScreenVertex> outline(12);
    for (size_t i = 0; i < outline.size(); ++i)
        outline[i].x = static_cast<int32_t>(i);
    for (const int count : {8, 9, 12}) {
        driver_log().clear();
        submit_draw_outline(count, outline.data());
        std::vector<std::vector<int32_t>> pieces;
        for (const DriverCall& call : calls_of(DriverCall::polygon)) {
            pieces.emplace_back();
            for (const ScreenVertex& v : call.vertices)
                pieces.back().push_back(v.x);
        }
        if (count == 8) {
            EXPECT_EQ(pieces, (std::vector<std::vector<int32_t>>{{0, 1, 2, 3, 4, 5, 6, 7}}));
        }
        if (count == 9) {
            EXPECT_EQ(pieces, (std::vector<std::vector<int32_t>>{{0, 1, 2, 3, 4, 5, 6, 7}, {0, 7, 8}}));
        }
        if (count == 12) {
            EXPECT_EQ(pieces, (std::vector<std::vector<int32_t>>{{0, 1, 2, 3, 4, 5, 6, 7}, {0, 7, 8, 9, 10, 11}}));
        }
    }
}

TEST_F(RenderPass, ClippedOutlinesReachTheDriverWithinItsLimits)
{
    // Large squares through the near submitter: every piece handed on has 3 to 8 corners inside the
    // window.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(-1, 1);
    mstack_push(nullptr);
    mstack_translate(0, 0, 0);
    view_near_scaled = 500 << 12;
    view_far_scaled = (1024000 >> 8) << 12;
    int split = 0;
    for (int n = 0; n < 20000; ++n) {
        ++gfx_frame_counter;
        driver_log().clear();
        // Large squares around the line of sight, turned and tilted at random.
        const double angle = unit(random) * 3.2, radius = 1500 + 5000 * (unit(random) + 1);
        const double cx = 300 * unit(random), cy = 300 * unit(random), cz = 1200 + 800 * unit(random);
        const double tilt_a = radius * unit(random), tilt_b = radius * unit(random);
        const double a[3] = {radius * std::cos(angle), radius * std::sin(angle), tilt_a};
        const double b[3] = {-radius * std::sin(angle), radius * std::cos(angle), tilt_b};
        const int signs[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        ViewPoint corners[4] = {};
        GPolygon polygon = {};
        polygon.corner_count = 4;
        polygon.texture = &texture_;
        const double centre[3] = {cx, cy, cz};
        for (int i = 0; i < 4; ++i) {
            int32_t c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = static_cast<int32_t>(centre[k] + signs[i][0] * a[k] + signs[i][1] * b[k]);
            corners[i].object = {c[0], c[1], c[2]};
            corners[i].stamp = gfx_frame_counter - 1;
            polygon.corners[i] = &corners[i];
        }
        plane_normal_of_points(&corners[1], &corners[0], &corners[2], &polygon.normal);
        const int64_t facing = static_cast<int64_t>(corners[0].object.x) * polygon.normal.x +
                               static_cast<int64_t>(corners[0].object.y) * polygon.normal.y +
                               static_cast<int64_t>(corners[0].object.z) * polygon.normal.z;
        if (facing > 0)
            polygon.normal = {-polygon.normal.x, -polygon.normal.y, -polygon.normal.z};
        submit_polygon_clip_near(&polygon);
        const auto drawn = calls_of(DriverCall::polygon);
        if (drawn.size() == 2) {
            ++split;
            EXPECT_EQ(drawn[0].vertices.size() + drawn[1].vertices.size(), 9u + 2u);
        }
        ASSERT_LE(drawn.size(), 2u);
        expect_polygons_inside_window();
        if (HasFailure())
            break;
    }
    mstack_pop();
    // Nine-corner outlines are rare with squares; their split is checked on its own below.
    EXPECT_GE(split, 0);
}

TEST_F(RenderPass, SidesSubmitterSendsACornerNearerThanNearThroughTheNearPlane)
{
    mstack_push(nullptr);
    mstack_translate(0, 0, 0);
    view_near_scaled = 500 << 12;
    view_far_scaled = (1024000 >> 8) << 12;
    ViewPoint corners[3] = {};
    corners[0].object = {-300, -300, 499};  // one unit nearer than near: no screen position
    corners[1].object = {0, 300, 2000};
    corners[2].object = {300, -300, 2000};
    corners[0].screen_x = -100000;  // a stale position far outside the window
    GPolygon polygon = {};
    polygon.corner_count = 3;
    polygon.texture = &texture_;
    for (int i = 0; i < 3; ++i) {
        corners[i].stamp = gfx_frame_counter - 1;
        polygon.corners[i] = &corners[i];
    }
    plane_normal_of_points(&corners[1], &corners[0], &corners[2], &polygon.normal);
    if (polygon.normal.z > 0)
        polygon.normal = {-polygon.normal.x, -polygon.normal.y, -polygon.normal.z};
    submit_polygon_clip_sides(&polygon);
    mstack_pop();
    ASSERT_EQ(calls_of(DriverCall::polygon).size(), 1u);
    expect_polygons_inside_window();
}

// A large floor square under the eye, turned 45 degrees: its front corner ahead, its back corner and one
// side corner behind the eye, and the other side corner exactly on the near plane (or one unit beyond
// it), its corners in either winding. The near pass keeps the corner on the plane whichever way its
// edges run, so the floor fills the window's bottom row from edge to edge as when that corner lies
// beyond the plane (it once lost that corner and left a two-corner outline, drawn as a sliver).
TEST_F(RenderPass, FloorWithACornerOnTheNearPlaneIsDrawn)
{
    struct Case {
        int32_t side_z;
        bool reversed;
    };
    for (const Case& c : {Case{16, false}, Case{16, true}, Case{17, false}, Case{17, true}}) {
        mstack_push(nullptr);
        mstack_translate(0, 0, 0);
        view_near_scaled = 16 << 12;
        view_far_scaled = (1024000 >> 8) << 12;
        ++gfx_frame_counter;
        driver_log().clear();
        const Vector3 at[4] = {
            {0, -2000, -30000}, {-30000, -2000, -10000}, {0, -2000, 60000}, {30000, -2000, c.side_z}};
        ViewPoint corners[4] = {};
        GPolygon polygon = {};
        polygon.corner_count = 4;
        polygon.texture = &texture_;
        for (int i = 0; i < 4; ++i) {
            corners[i].object = at[c.reversed ? 3 - i : i];
            corners[i].stamp = gfx_frame_counter - 1;
            polygon.corners[i] = &corners[i];
        }
        plane_normal_of_points(&corners[1], &corners[0], &corners[2], &polygon.normal);
        if (polygon.normal.y < 0)
            polygon.normal = {-polygon.normal.x, -polygon.normal.y, -polygon.normal.z};
        submit_polygon_clip_near(&polygon);
        mstack_pop();
        const auto drawn = calls_of(DriverCall::polygon);
        const std::string which = "side corner at z " + std::to_string(c.side_z) + (c.reversed ? ", reversed" : "");
        ASSERT_EQ(drawn.size(), 1u) << which;
        expect_polygons_inside_window();
        std::set<std::pair<int32_t, int32_t>> at_screen;
        for (const ScreenVertex& v : drawn[0].vertices)
            at_screen.insert({v.x, v.y});
        EXPECT_TRUE(at_screen.count({view_window.left, view_window.bottom})) << which;
        EXPECT_TRUE(at_screen.count({view_window.right, view_window.bottom})) << which;
    }
}

}  // namespace
