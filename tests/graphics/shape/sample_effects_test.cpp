// The sample data's flight effects drawn as the flight draws them, by the view and the software
// rasteriser into a 640 x 480 screen: an explosion flash in its animation cells, far and filling the
// screen, the player's shots seen from the chase camera and the cockpit, and the glowing shots that face
// the viewer.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "graphics/image/image_fixture.h"
#include "graphics/image/pcx.h"
#include "graphics/shape/shape.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "math/fixmath.h"

namespace {
constexpr int32_t width = 640, height = 480;
constexpr int32_t metre = 1024;
// Element flags of a flash (the game's draw flags 26: not pickable, unlit, no fog) and of a shot
// (its weapon's flags with 2 added: 10 for the letter L).
constexpr uint32_t flash_flags = 26;
constexpr uint32_t shot_flags = 10;
// A cell of a flash's texture: a quarter of it each way, 16.16 fractions.
constexpr int32_t cell = 16384;
// The player's first gun shoots at 2,500 units a millisecond: 50,000 units (about 49 m) a 20 ms frame.
constexpr int32_t shot_step = 50000;
// The chase camera of the smallest ship: 5 m right, 5 m up and 17 m (17,408 units) behind the ship.
constexpr Vector3 chase_eye = {5 * metre, 5 * metre, -17408};
// A gun of one hardpoint sits 2 m below the ship's centre.
constexpr int32_t gun_y = -2 * metre;

struct Rgb {
    int r, g, b;
};
Rgb rgb_of(uint16_t p) { return {(p >> 10) & 31, (p >> 5) & 31, p & 31}; }
int brightness(uint16_t p)
{
    const Rgb c = rgb_of(p);
    return c.r + c.g + c.b;
}

class SampleEffects : public ImageTest {
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        gfx_tidy_screen();
        ASSERT_TRUE(open_screen(width, height, 5));
        render_flags_active |= RENDER_TEXTURED | RENDER_TRANSLUCENT | RENDER_ADDITIVE;
        wfm_mode = 4;
        view_zoom_level = 0;
        setup_shape(vfs_windows_path(source_path("data/game/data/shapes").c_str()).c_str());
        view_set_window(0, width - 1, 0, height - 1);
        view_set_centre(width / 2, height / 2);
        view_set_zoom(2.0f);
    }
    int grabs = 0;  // pictures kept so far (with DROV_KEEP_GRAB, a folder to copy them into)

    void TearDown() override
    {
        view_clear();
        ImageTest::TearDown();
    }

    // Draws a shape at a place and orientation seen from the eye with the viewer's matrix, over a
    // background of one colour (blue, green, red); adjust may change the element before the frame.
    template <typename Adjust>
    std::vector<uint16_t> draw(const char* name, Vector3 at, const Matrix* orientation, Vector3 eye, const Matrix* view,
                               uint32_t flags, const uint8_t background[4], Adjust adjust)
    {
        shape* const s = get_shape(name);
        EXPECT_NE(s, nullptr) << name;
        if (!s)
            return {};
        driver_slots.drv_clear_rows(0, height - 1, background);
        Matrix viewer = *view;
        move_viewer(&eye, &viewer);
        Matrix own = *orientation;
        ViewElement* const element = shape_draw_state(s, at.x, at.y, at.z, &own, nullptr);
        EXPECT_NE(element, nullptr) << name;
        if (!element)
            return {};
        element->flags |= flags;
        adjust(element);
        ++gfx_frame_counter;
        view_render(nullptr, nullptr);
        view_remove(element);
        if (const char* keep = std::getenv("DROV_KEEP_GRAB")) {
            std::ostringstream grab_name;
            grab_name << "grab" << grabs++ << ".pcx";
            screen_shot_pcx(path, grab_name.str().c_str());
            std::filesystem::copy_file(host(grab_name.str()), std::string(keep) + grab_name.str(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        return target_pixels();
    }

    // The camera's matrix looking from the eye at the point (as the chase camera turns to its ship).
    static Matrix looking_at(Vector3 eye, Vector3 at)
    {
        const Vector3 d{at.x - eye.x, at.y - eye.y, at.z - eye.z};
        const int32_t ax = std::abs(d.x), ay = std::abs(d.y), az = std::abs(d.z);
        const int32_t largest = std::max({ax, ay, az});
        const int32_t dist = largest + (ax + ay + az - largest) / 4;
        Matrix m = identity_matrix;
        matrix_rotate_y(&m, angle_atan2(-d.x, d.z));
        matrix_rotate_x(&m, angle_atan2(d.y, dist));
        return m;
    }
};

const char* const flash_names[] = {"bangnorm.fsd", "bangyell.fsd", "bangreen.fsd", "bangpurp.fsd",
                                   "banggrey.fsd", "photfizz.fsd", "bangpgnd.fsd"};

// Shows a frame's cell of the flash texture on every face, as the flash's update does.
auto cell_of(int frame)
{
    return [frame](ViewElement* element) {
        const int32_t u = (frame % 4) * cell, v = (frame / 4) * cell;
        for (GPolygon* face = static_cast<ViewShape*>(element->body)->polygons; face; face = face->next) {
            const int32_t corners[4][2] = {{u, v}, {u + cell - 1, v}, {u + cell - 1, v + cell - 1}, {u, v + cell - 1}};
            for (int i = 0; i < 4; ++i) {
                face->uv[i][0] = corners[i][0];
                face->uv[i][1] = corners[i][1];
            }
        }
    };
}

// A weaponfx.dat row: its shape name and its letters.
struct FxRow {
    std::string shape, letters;
};
std::vector<FxRow> weapon_fx_rows()
{
    std::ifstream in(source_path("data/game/data/weaponfx.dat"));
    std::vector<FxRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t open = line.find('"'), close = line.find('"', open + 1);
        std::istringstream rest(line.substr(close + 1));
        FxRow row{line.substr(open + 1, close - open - 1), ""};
        rest >> row.letters;
        rows.push_back(row);
    }
    return rows;
}

// Every shot of the player's first weapon, in each team's colour when it is a team laser, is a thin
// bright bolt: seen from the chase camera a frame (25 pixels) and two frames (10) after it leaves the
// gun, from the cockpit a frame after (8); never more than a few pixels across (4 of its pixels in a row,
// or in a column, whichever holds fewer); and from the cockpit as it leaves the gun it stops well short of the
// screen's edge instead of running into it as a band.
TEST_F(SampleEffects, ShotsAreThinBrightBoltsFromTheChaseCameraAndTheCockpit)
{
    const std::vector<FxRow> rows = weapon_fx_rows();
    ASSERT_FALSE(rows.empty());
    std::vector<std::string> shapes;
    if (rows[0].shape == "NATIONAL") {
        for (const char letter : std::string("bwpoygcr"))
            shapes.push_back(std::string("laser_") + letter + ".fsd");
    } else {
        shapes.push_back(rows[0].shape);
    }
    // A shot whose row has the letter F is turned to face the viewer, else it keeps its gun's course.
    const bool faces_viewer = rows[0].letters.find_first_of("Ff") != std::string::npos;
    const Matrix chase_view = looking_at(chase_eye, {0, 0, 0});
    const uint8_t black[4] = {0, 0, 0, 255};
    struct Lit {
        // Lit pixels; across the bolt, the most in a row or in a column, whichever is fewer; to the edge.
        int pixels = 0, widest = 0, margin = width;
    };
    const auto lit_of = [](const std::vector<uint16_t>& pixels) {
        Lit lit;
        std::vector<int> in_row(height, 0), in_column(width, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (pixels[static_cast<size_t>(y) * width + x] & 0x7FFF) {
                    ++lit.pixels;
                    ++in_row[y];
                    ++in_column[x];
                    lit.margin = std::min({lit.margin, x, y, width - 1 - x, height - 1 - y});
                }
        lit.widest = std::min(*std::max_element(in_row.begin(), in_row.end()),
                              *std::max_element(in_column.begin(), in_column.end()));
        return lit;
    };
    const auto none = [](ViewElement*) {};
    for (const std::string& name : shapes) {
        for (const int frames : {1, 2}) {
            const Vector3 at{0, gun_y, frames * shot_step};
            const Lit lit = lit_of(draw(name.c_str(), at, faces_viewer ? &chase_view : &identity_matrix, chase_eye,
                                        &chase_view, shot_flags, black, none));
            EXPECT_GT(lit.pixels, frames == 1 ? 25 : 10) << name << " " << frames << " frames out, chase camera";
            EXPECT_LE(lit.widest, 4) << name << " " << frames << " frames out, chase camera";
        }
        for (const int frames : {0, 1}) {
            const Vector3 at{0, gun_y, frames * shot_step};
            const Lit lit = lit_of(
                draw(name.c_str(), at, &identity_matrix, Vector3{0, 0, 0}, &identity_matrix, shot_flags, black, none));
            EXPECT_GT(lit.pixels, 8) << name << " " << frames << " frames out, from the cockpit";
            EXPECT_LE(lit.widest, 4) << name << " " << frames << " frames out, from the cockpit";
            EXPECT_GE(lit.margin, 40) << name << " " << frames << " frames out, from the cockpit";
        }
    }
}

// The shots that face the viewer (letter F) are glows, not flat squares: 10 m ahead, the centre is
// the brightest, the colour dims toward the edge, the square's corners leave what lies behind as it
// was, and the picture has many shades.
TEST_F(SampleEffects, ShotsThatFaceTheViewerGlow)
{
    const uint8_t background[4] = {40, 30, 20, 255};
    int glows = 0;
    for (const FxRow& row : weapon_fx_rows()) {
        if (row.letters.find_first_of("Ff") == std::string::npos)
            continue;
        ++glows;
        const std::vector<uint16_t> pixels = draw(row.shape.c_str(), {0, 0, 10 * metre}, &identity_matrix, {0, 0, 0},
                                                  &identity_matrix, shot_flags, background, [](ViewElement*) {});
        ASSERT_EQ(pixels.size(), static_cast<size_t>(width * height));
        const auto at_pixel = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; };
        const uint16_t back = pixels[0];
        const int cx = width / 2, cy = height / 2;
        // The half side in pixels: the lit run along the middle row.
        int half = 0;
        while (half < cx - 1 && at_pixel(cx + half + 1, cy) != back)
            ++half;
        ASSERT_GT(half, 8) << row.shape;
        EXPECT_LT(half, 120) << row.shape;
        EXPECT_GT(brightness(at_pixel(cx, cy)), brightness(at_pixel(cx + half * 2 / 3, cy))) << row.shape;
        EXPECT_GT(brightness(at_pixel(cx + half / 3, cy)), brightness(at_pixel(cx + half - 1, cy))) << row.shape;
        for (const int dx : {-1, 1})
            for (const int dy : {-1, 1})
                EXPECT_EQ(at_pixel(cx + dx * half * 4 / 5, cy + dy * half * 4 / 5), back)
                    << row.shape << ": a corner of the square shows";
        std::set<uint16_t> shades;
        for (int x = cx - half; x <= cx + half; ++x)
            shades.insert(at_pixel(x, cy));
        EXPECT_GT(shades.size(), 8u) << row.shape << ": a flat patch";
    }
    EXPECT_GT(glows, 0);
}

// An explosion flash 8 m ahead, in the cells of its first frames and of its last: a hot core in many
// colours that leaves what lies behind its square's corners untouched, then embers that have nearly
// faded away.
TEST_F(SampleEffects, FlashesAreFireballsThatFade)
{
    const uint8_t background[4] = {160, 90, 60, 255};  // blue, green, red
    const Vector3 at{0, 0, 8 * metre};
    for (const char* name : flash_names) {
        const std::vector<uint16_t> first =
            draw(name, at, &identity_matrix, Vector3{0, 0, 0}, &identity_matrix, flash_flags, background, cell_of(1));
        const std::vector<uint16_t> last =
            draw(name, at, &identity_matrix, Vector3{0, 0, 0}, &identity_matrix, flash_flags, background, cell_of(15));
        ASSERT_EQ(first.size(), static_cast<size_t>(width * height));
        ASSERT_EQ(last.size(), first.size());
        const uint16_t back = first[0];
        // The square spans 1 m each way at 8 m: 64 pixels from the centre.
        const int half = 64, cx = width / 2, cy = height / 2;
        const auto at_pixel = [](const std::vector<uint16_t>& p, int x, int y) {
            return p[static_cast<size_t>(y) * width + x];
        };
        int covered = 0, bright_first = 0, bright_last = 0;
        std::set<uint16_t> colours;
        for (int y = cy - half + 2; y < cy + half - 2; ++y)
            for (int x = cx - half + 2; x < cx + half - 2; ++x) {
                const uint16_t f = at_pixel(first, x, y), l = at_pixel(last, x, y);
                covered += f != back;
                colours.insert(f);
                bright_first += brightness(f) - brightness(back);
                bright_last += brightness(l) - brightness(back);
            }
        const int area = (2 * half - 4) * (2 * half - 4);
        for (const int dx : {-1, 1})
            for (const int dy : {-1, 1})
                EXPECT_EQ(at_pixel(first, cx + dx * (half - 6), cy + dy * (half - 6)), back)
                    << name << ": the square's corner hides what lies behind";
        const Rgb core = rgb_of(at_pixel(first, cx, cy));
        EXPECT_GE(core.r + core.g + core.b, 66) << name << ": the core is not bright";
        EXPECT_GT(colours.size(), 24u) << name << ": one flat colour";
        EXPECT_GT(covered, area / 5) << name;
        EXPECT_LT(covered, area) << name;
        EXPECT_LT(bright_last * 8, bright_first) << name << ": the last frame has not faded";
        EXPECT_GE(bright_last, 0) << name;
    }
}

// A flash 1.5 m from the viewer fills the screen. In every frame it stays a fireball: nothing of it
// is darker than what lies behind (no black holes), no pixel inside the ball's middle is left
// untouched (no holes), its shades change gently from pixel to pixel (no blocks of one texel standing
// out), and while it burns it is not one flat colour.
TEST_F(SampleEffects, AFlashThatFillsTheScreenHasNoHolesOrBlocks)
{
    const uint8_t background[4] = {70, 60, 50, 255};
    const Vector3 at{0, 0, 1536};
    for (const char* name : flash_names) {
        for (const int frame : {1, 4, 8, 12}) {
            const std::vector<uint16_t> p = draw(name, at, &identity_matrix, Vector3{0, 0, 0}, &identity_matrix,
                                                 flash_flags, background, cell_of(frame));
            ASSERT_EQ(p.size(), static_cast<size_t>(width * height));
            const int r = background[2] >> 3, g = background[1] >> 3, b = background[0] >> 3;
            int darker = 0, untouched = 0, jumps = 0;
            std::set<uint16_t> colours;
            const int cx = width / 2, cy = height / 2;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const uint16_t v = p[static_cast<size_t>(y) * width + x];
                    const Rgb c = rgb_of(v);
                    darker += c.r < r || c.g < g || c.b < b;
                    colours.insert(v);
                    const int dx = x - cx, dy = y - cy;
                    if (dx * dx + dy * dy < 100 * 100)
                        untouched += c.r == r && c.g == g && c.b == b;
                    if (x > 0)
                        jumps += std::abs(brightness(v) - brightness(p[static_cast<size_t>(y) * width + x - 1])) > 12;
                }
            EXPECT_EQ(darker, 0) << name << " frame " << frame << ": darker than behind";
            EXPECT_EQ(untouched, 0) << name << " frame " << frame << ": a hole in the ball";
            EXPECT_LT(jumps, width * height / 200) << name << " frame " << frame << ": blocks";
            if (frame < 10) {  // the last frames are embers dimming away
                EXPECT_GT(colours.size(), 12u) << name << " frame " << frame << ": one flat colour";
            }
        }
    }
}
}  // namespace
