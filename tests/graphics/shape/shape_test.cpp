// Tests of the shape loader: text and binary forms, the caches, texture definitions, levels of detail.
#include <algorithm>
#include <cstring>
#include <set>
#include <strings.h>

#include "engine/base/list.h"
#include "graphics/surface/palette.h"
#include "graphics/image/pcx.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "graphics/shape/shape.h"
#include "graphics/view/view.h"
#include "graphics/image/image_fixture.h"

namespace {
// A cube 2 metres on a side (file units are twice the shape's), six textured quads with texture id 1
// and colour 1, each face clockwise as seen from outside.
const char* const cube_fsd =
    "1 QXTShape 1\n"
    "500\n"
    "8\n"
    "-2048 -2048 -2048\n 2048 -2048 -2048\n 2048 2048 -2048\n -2048 2048 -2048\n"
    "-2048 -2048 2048\n 2048 -2048 2048\n 2048 2048 2048\n -2048 2048 2048\n"
    "6\n"
    "101 4 0 3 2 1\n101 4 4 5 6 7\n101 4 0 1 5 4\n101 4 3 7 6 2\n101 4 0 4 7 3\n101 4 1 2 6 5\n";

// The code packs two things: the low byte is the colour and the bits above it the texture id.
// 0x305 means texture definition 3 and colour 5; a code below 0x100, such as 7, has no texture.
struct Polygon {
    uint16_t code;
    std::vector<uint16_t> corners;
};
// Held as the files store it, not as the loader keeps it: the range is in steps of 1,024 units,
// and the points are in file units, which loading halves.
struct Level {
    int32_t range;
    std::vector<std::array<int32_t, 3>> points;
    std::vector<Polygon> polygons;
};

// Writes the low byte first by shifting, so the bytes come out the same whatever the byte order of
// the machine running the tests.
void put16(std::string& out, uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
// The low half goes first, to match put16. A negative coordinate cast to uint32_t keeps its two's
// complement bits, so -1 becomes four FF bytes.
void put32(std::string& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Builds the binary form: version, level count, then for each level a 32-bit range, the counted
// points with 32-bit coordinates, and the counted polygons with 16-bit corner indices. Only ranges
// and coordinates take four bytes; mixing up the two widths would shift everything behind them.
// The version can be set so that a test can write one the loader refuses.
std::string fsb(const std::vector<Level>& levels, int version = 1)
{
    std::string out;
    put16(out, static_cast<uint32_t>(version));
    put16(out, static_cast<uint32_t>(levels.size()));
    for (const Level& level : levels) {
        put32(out, static_cast<uint32_t>(level.range));
        put16(out, static_cast<uint32_t>(level.points.size()));
        for (const auto& p : level.points)
            for (int32_t c : p)
                put32(out, static_cast<uint32_t>(c));
        put16(out, static_cast<uint32_t>(level.polygons.size()));
        for (const Polygon& polygon : level.polygons) {
            put16(out, polygon.code);
            put16(out, static_cast<uint32_t>(polygon.corners.size()));
            for (uint16_t c : polygon.corners)
                put16(out, c);
        }
    }
    return out;
}

// Builds the same levels in the text form, so that one list of levels can feed both loaders. The
// heading says version 2, while the hand-written cube uses version 1.
std::string fsd(const std::vector<Level>& levels)
{
    std::string out = "2 QXTShape " + std::to_string(levels.size()) + "\n";
    for (const Level& level : levels) {
        out += std::to_string(level.range) + " " + std::to_string(level.points.size()) + "\n";
        for (const auto& p : level.points)
            out += std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + "\n";
        out += std::to_string(level.polygons.size()) + "\n";
        for (const Polygon& polygon : level.polygons) {
            char code[16];
            // Polygon codes are hexadecimal without a prefix, unlike the decimal numbers around
            // them: 0x0ff is written as ff, and read as decimal it would not be colour 255. Four
            // digits and the terminator fit easily into the buffer.
            std::snprintf(code, sizeof code, "%x", polygon.code);
            out += std::string(code) + " " + std::to_string(polygon.corners.size());
            for (uint16_t c : polygon.corners)
                out += " " + std::to_string(c);
            out += "\n";
        }
    }
    return out;
}

// A flat triangle level of the given range, marked by its x coordinate.
Level triangle(int32_t range, int32_t mark, uint16_t code = 7)
{
    // The mark sits in points[0].x, so after loading a test can tell which level or which file it
    // got: mark 22 reads back as 11, because file units are halved. The default code 7 has no
    // texture id, so no .FTI file is needed beside the shape.
    return Level{range, {{mark, 0, 0}, {0, 200, 0}, {0, 0, 200}}, {{code, {0, 1, 2}}}};
}

// Gives every test empty shape caches, a viewer at the origin, no zoom and mode word 4, under
// which get_shape prefers the .FSB file to the .fsd one. Tests that want the text form set
// wfm_mode to 2 themselves.
class Shapes : public ImageTest {
protected:
    void SetUp() override
    {
        // Must come first, because the folder handed to setup_shape below belongs to the base
        // fixture.
        ImageTest::SetUp();
        wfm_mode = 4;
        view_viewer_position = Vector3{0, 0, 0};
        view_zoom_level = 0;
        setup_shape(vfs_windows_path(folder.c_str()).c_str());
    }
    void TearDown() override
    {
        // Takes the first shape afresh on each pass, because free_shape removes the entry from the
        // list. The loop ends either when there is no cache at all or when the list is empty.
        // Freeing the shapes also gives back their references to shared textures, so that no
        // counts leak into the next test.
        while (ListNode* const cache = shape_cache()) {
            auto* const s = static_cast<shape*>(list_first(cache));
            if (!s)
                break;
            free_shape(s);
        }
        view_clear();
        wfm_mode = 4;
        view_zoom_level = 0;
        ImageTest::TearDown();
    }

    // ASSERT_EQ needs a function returning void, and a failure leaves only this helper: the
    // calling test runs on unless it checks for the failure itself.
    void make_sur(const std::string& name, const std::string& arguments)
    {
        const std::string command =
            "/usr/bin/python3 '" + source_path("tools/make_surface.py") + "' '" + host(name) + "' " + arguments;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // The cube with a version-4 ".FTI" naming a 64 × 64 surface file.
    void write_textured_cube(const std::string& name)
    {
        write_file(name + ".fsd", cube_fsd);
        // In a version-4 file a record is an id, a surface name without its suffix and a pair
        // count, followed by that many pairs. Id 1 is the one the cube's codes (101) ask for, and
        // chk leads to the chk.SUR made on the next line.
        write_file(name + ".FTI", "FTI 4\n1 chk 4\n0 0\n65535 0\n65535 65535\n0 65535\n");
        make_sur("chk.SUR", "--width 64 --height 64 --mips 2 --format 2:bgra:1");
    }

    // The cache pointer can be null, which counts as no entries here, so that tests may ask at any
    // time.
    static int cache_count() { return shape_cache() ? list_count(shape_cache()) : 0; }
    static int texture_count() { return shape_texture_cache() ? list_count(shape_texture_cache()) : 0; }
};

TEST_F(Shapes, FileLayerTidyUpLeavesNoFolderBehind)
{
    ASSERT_NE(shape_dir, nullptr);
    ASSERT_NE(shape_texture_dir, nullptr);
    fileio_tidyup();
    path = nullptr;  // the fixture's path went with the others
    EXPECT_EQ(shape_dir, nullptr);
    EXPECT_EQ(shape_texture_dir, nullptr);
    // The next set-up defines the folders afresh instead of freeing the old ones a second time.
    setup_shape(vfs_windows_path(folder.c_str()).c_str());
    EXPECT_NE(shape_dir, nullptr);
}

TEST_F(Shapes, TextCubeLoadsWithItsTexture)
{
    write_textured_cube("cube");
    shape* const s = get_shape("cube.fsd");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->name, "cube.fsd");
    // The shape keeps its full range; only the geometry is scaled down by the shift checked below.
    EXPECT_EQ(s->range, 500 * 1024);
    EXPECT_EQ(s->next, nullptr);
    const shape_geometry* const g = s->geometry;
    ASSERT_EQ(g->point_count, 8);
    EXPECT_EQ(g->shift, 1);  // the range of 512,000 units needs one halving
    // The file's -2048 is halved to -1024 by the change of units, then halved once more by the
    // shift of 1.
    EXPECT_EQ(g->points[0].x, -512);
    EXPECT_EQ(g->points[6].z, 512);
    // The box holds the three minima first, then the three maxima, each in x, y, z order.
    const int32_t box[6] = {-512, -512, -512, 512, 512, 512};
    EXPECT_TRUE(std::equal(box, box + 6, g->box));
    // The length is estimated as the largest coordinate plus a quarter of each of the other two:
    // 1024 + 256 + 256 = 1536. Times 97 / 84 that is 1773 in whole numbers. The shift binds more
    // loosely than the division, so it comes last and gives 886.
    EXPECT_EQ(g->radius, (1024 + 256 + 256) * 97 / 84 >> 1);
    ASSERT_EQ(g->polygon_count, 6);
    ASSERT_NE(g->last_texture, nullptr);
    EXPECT_EQ(g->last_texture->width, 64);
    EXPECT_EQ(g->last_texture->mip_count, 2);
    for (int i = 0; i < 6; ++i) {
        const shape_polygon* const p = g->polygons[i];
        EXPECT_EQ(p->corner_count, 4);
        // Colours are pointers into the palette at four bytes an entry, so colour 1 lies 4 bytes
        // in.
        EXPECT_EQ(p->colour, default_palette_entries() + 4);
        ASSERT_NE(p->texture, nullptr);
        EXPECT_EQ(p->texture->surface, g->last_texture);
        EXPECT_EQ(p->texture->uv[2][0], 65535);
        // Half of the full range of 500 * 1024, without the geometry's shift.
        EXPECT_EQ(p->texture->half_range, 500 * 512);
    }
    // Face 0 (z = -512) points to -z, face 1 to +z.
    EXPECT_LT(g->polygons[0]->normal.z, -4000);
    // Normals are scaled to a length of 4096, so a face square to an axis has nearly all of it in
    // one component; the bound of 4000 leaves room for integer rounding.
    EXPECT_GT(g->polygons[1]->normal.z, 4000);
    EXPECT_EQ(texture_count(), 1);
    // References count shapes, not polygons: six faces use the surface, yet the cube holds it
    // once.
    EXPECT_EQ(static_cast<shape_texture*>(list_first(shape_texture_cache()))->references, 1);
    // A second request is served from the cache.
    EXPECT_EQ(get_shape("CUBE.FSD"), s);
    // The request in capitals found the existing entry, so names are compared without regard to
    // case and no second copy was loaded.
    EXPECT_EQ(cache_count(), 1);
}

TEST_F(Shapes, BinaryAndTextFormsGiveTheSameGeometry)
{
    // Covers corner counts from four down to one, odd and negative coordinates for the rounding,
    // and two levels for the chain. The codes stay below 0x100, so neither file needs texture
    // definitions.
    const std::vector<Level> levels = {
        Level{300,
              {{-900, 40, 7}, {900, -41, 3}, {5, 800, -800}, {0, 0, 1000}},
              {{0x0ff, {0, 1, 2}}, {0x012, {1, 2, 3, 0}}, {0x033, {3, 0}}, {0x044, {2}}}},
        triangle(20, 60),
    };
    write_file("both.fsd", fsd(levels));
    write_file("both.FSB", fsb(levels));
    // With mode 4 the request below would pick both.FSB, and the test would compare the binary
    // form with itself.
    wfm_mode = 2;
    shape* const text = get_shape("both.fsd");
    wfm_mode = 4;
    // Loads directly instead of through get_shape, which would find the text shape in the cache,
    // as both forms go by the same .FSD name apart from case.
    shape* const binary = load_shape_file("both.FSB");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(binary, nullptr);
    ASSERT_NE(text, binary);
    EXPECT_STREQ(binary->name, "both.FSD");
    // Runs while either chain has a level left, so a chain that ends early trips the assertion
    // before its null pointer is followed. Stopping at the shorter chain would hide a missing
    // level.
    for (const shape *a = text, *b = binary; a || b; a = a->next, b = b->next) {
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->range, b->range);
        const shape_geometry &x = *a->geometry, &y = *b->geometry;
        ASSERT_EQ(x.point_count, y.point_count);
        EXPECT_EQ(0, std::memcmp(x.points, y.points, sizeof(Vector3) * x.point_count));
        EXPECT_EQ(0, std::memcmp(x.box, y.box, sizeof x.box));
        EXPECT_EQ(x.radius, y.radius);
        EXPECT_EQ(x.shift, y.shift);
        ASSERT_EQ(x.polygon_count, y.polygon_count);
        for (int i = 0; i < x.polygon_count; ++i) {
            EXPECT_EQ(x.polygons[i]->colour, y.polygons[i]->colour);
            EXPECT_EQ(x.polygons[i]->corner_count, y.polygons[i]->corner_count);
            EXPECT_EQ(0, std::memcmp(x.polygons[i]->corners, y.polygons[i]->corners,
                                     sizeof(int32_t) * x.polygons[i]->corner_count));
            EXPECT_EQ(0, std::memcmp(&x.polygons[i]->normal, &y.polygons[i]->normal, sizeof(Vector3)));
        }
    }
    const shape_geometry& g = *text->geometry;
    EXPECT_EQ(g.shift, 1);           // the range of 307,200 units needs one halving
    EXPECT_EQ(g.points[0].x, -225);  // halved, then shifted symmetrically
    EXPECT_EQ(g.points[1].y, -10);   // -41 halved towards zero is -20
    EXPECT_EQ(g.polygons[0]->colour, default_palette_entries() + 4 * 255);
    EXPECT_EQ(g.polygons[0]->texture, nullptr);
    // A two-corner polygon's normal runs from its first point to its second, scaled to length 4096.
    Vector3 line{g.points[0].x - g.points[3].x, g.points[0].y - g.points[3].y, g.points[0].z - g.points[3].z};
    vector_normalise(&line);
    EXPECT_EQ(std::memcmp(&g.polygons[2]->normal, &line, sizeof line), 0);
    EXPECT_LT(g.polygons[2]->normal.x, -3000);
}

TEST_F(Shapes, ModeWordOrdersTheTwoNamesAndTheCacheFindsBinaryShapes)
{
    // The two files differ only in their mark, so the loaded x tells which one was read: 5 for the
    // binary file, 11 for the text file.
    write_file("a.FSB", fsb({triangle(100, 11)}));
    write_file("a.fsd", fsd({triangle(100, 22)}));
    shape* const binary = get_shape("a.fsd");
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(binary->geometry->points[0].x, 11 / 2);
    // A shape read from the .FSB file is stored under the .FSD name. That is why requests by
    // either suffix, in either case, must all arrive at this one entry.
    EXPECT_STREQ(binary->name, "a.FSD");
    EXPECT_EQ(get_shape("a.fsd"), binary);
    EXPECT_EQ(get_shape("a.FSB"), binary);  // a request by the binary name finds it too
    EXPECT_EQ(get_shape("a.fsb"), binary);
    EXPECT_EQ(cache_count(), 1);
    free_shape(binary);
    // These modes have the bit of value 2 in common, and it puts the text file first. Modes 6 and
    // 7 also contain the 4 that the fixture sets, so the 2 wins over it.
    for (uint16_t mode : {2, 3, 6, 7}) {
        wfm_mode = mode;
        shape* const text = get_shape("a.fsd");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->geometry->points[0].x, 22 / 2) << mode;
        // Without this the next mode would be answered from the cache, and no file order would be
        // tested at all.
        free_shape(text);
    }
}

TEST_F(Shapes, NilGivesNothingInEveryMode)
{
    // There is no file called nil, so a lookup that went on to the disk would stop the program as
    // it does for other missing shapes. The null result shows that the name is caught first,
    // whatever its case.
    for (uint16_t mode : {0, 2, 4, 0xFFCF}) {
        wfm_mode = mode;
        EXPECT_EQ(get_shape("nil"), nullptr);
        EXPECT_EQ(get_shape("NIL"), nullptr);
    }
    EXPECT_EQ(load_shape_file("Nil"), nullptr);
}

TEST_F(Shapes, ViewNamesAreReadAgainWithoutGrowingTheCache)
{
    write_file("~view.tmp", fsd({triangle(100, 10)}));
    wfm_mode = 2;
    shape* const first = get_shape("~view.tmp");
    ASSERT_NE(first, nullptr);
    write_file("~view.tmp", fsd({triangle(100, 30)}));
    // The file has changed since the first request, so a cached answer would still give x = 5
    // rather than 15. From here on, use only the pointer returned last: the count of 1 shows that
    // the old shape was not kept beside the new one.
    shape* const second = get_shape("~view.tmp");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->geometry->points[0].x, 15);
    EXPECT_EQ(cache_count(), 1);
    for (int i = 0; i < 20; ++i)
        get_shape("~view.tmp");
    EXPECT_EQ(cache_count(), 1);
}

TEST_F(Shapes, EmptyAndMissingFiles)
{
    write_file("empty.fsd", "1 QXTShape 0\n");
    // A file with no levels is valid but yields no shape: the loader returns null and caches
    // nothing. It is get_shape that turns this into a stop, with the same message as for a missing
    // file.
    EXPECT_EQ(load_shape_file("empty.fsd"), nullptr);
    EXPECT_EQ(cache_count(), 0);
    EXPECT_EQ(expect_exit([] { get_shape("empty.fsd"); }), "Shape empty.fsd - not in project directory\n");
    stop_reset_for_tests();
    EXPECT_EQ(expect_exit([] { get_shape("gone.fsd"); }), "Shape gone.fsd - not in project directory\n");
    stop_reset_for_tests();
    // Once the .FSB file exists it is preferred under mode 4, so the empty text file beside it no
    // longer matters.
    write_file("empty.FSB", fsb({triangle(10, 4)}));
    EXPECT_NE(get_shape("empty.fsd"), nullptr);  // the other name loads
}

TEST_F(Shapes, PointLimit)
{
    // No polygons are needed, since the limit concerns the points alone: 1200 are accepted and
    // 1201 stop the load.
    Level level{10, {}, {}};
    for (int i = 0; i < 1200; ++i)
        level.points.push_back({i, -i, 2 * i});
    write_file("p1200.FSB", fsb({level}));
    shape* const s = load_shape_file("p1200.FSB");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->geometry->point_count, 1200);
    level.points.push_back({1, 1, 1});
    write_file("p1201.FSB", fsb({level}));
    // The load ends in an exit that the test catches, so a file left open by the error path would
    // show up as a higher count afterwards.
    const int open_before = fileio_open_file_count();
    EXPECT_EQ(expect_exit([] { load_shape_file("p1201.FSB"); }), "Shape p1201.FSB - Too many points\n");
    EXPECT_EQ(fileio_open_file_count(), open_before);
}

TEST_F(Shapes, RadiusAndRangeShifts)
{
    // Octagonal length 420,000 (file units twice that) before the 97/84 factor.
    write_file("r.fsd", fsd({Level{300, {{800000, 80000, 80000}, {0, 0, 0}}, {}}}));
    shape* const s = load_shape_file("r.fsd");
    ASSERT_NE(s, nullptr);
    // The range of 300 alone needs only one halving (307,200 to 153,600), so the second comes from
    // the size of the points.
    EXPECT_EQ(s->geometry->shift, 2);
    // The units are halved first: 400,000 + 10,000 + 10,000 = 420,000. Times 97 / 84 that is
    // 485,000, and two halvings leave 121,250.
    EXPECT_EQ(s->geometry->radius, 121250);
    EXPECT_EQ(s->geometry->points[0].x, 100000);
    EXPECT_EQ(s->geometry->box[3], 100000);
    // A far range alone needs halvings too; negative coordinates shift symmetrically.
    write_file("far.fsd", fsd({Level{1000, {{-14, 6, 0}}, {}}}));
    shape* const far = load_shape_file("far.fsd");
    ASSERT_NE(far, nullptr);
    // The range of 1,024,000 units must come down to 262,144 or less: one halving gives 512,000,
    // two give 256,000.
    EXPECT_EQ(far->geometry->shift, 2);
    EXPECT_EQ(far->geometry->points[0].x, -1);  // -7 becomes -(7 >> 2)
    // This gives -2, while the point itself became -1. Rounding the lower side down keeps the box
    // around the point, so the two ways of shifting must not be made alike without checking this.
    EXPECT_EQ(far->geometry->box[0], -7 >> 2);  // the box shifts arithmetically
    // Returns how many halvings bring the first value down to the second. One over the limit needs
    // one; a value at or below the limit, such as -5 against 0, needs none.
    EXPECT_EQ(fit_shift(262145, 262144), 1);
    EXPECT_EQ(fit_shift(-5, 0), 0);
}

TEST_F(Shapes, PolygonCodes)
{
    // Needed here for the chk.SUR surface it makes, which the definitions of c305 refer to.
    write_textured_cube("ids");
    write_file("ids.fsd",
               fsd({Level{10, {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}}, {{0x0ff, {0, 1, 2}}, {0x105, {0, 1, 2}}}}}));
    write_file("ids.FTI", "FTI 4\n3 chk 3\n1 2\n3 4\n5 6\n1 chk 4\n0 0\n0 0\n0 0\n0 0\n");
    write_file("c305.fsd", fsd({Level{10, {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}}, {{0x305, {0, 1, 2}}}}}));
    write_file("c305.FTI", "FTI 4\n3 chk 3\n1 2\n3 4\n5 6\n");
    wfm_mode = 2;
    shape* const s = get_shape("c305.fsd");
    ASSERT_NE(s, nullptr);
    const shape_polygon* const p = s->geometry->polygons[0];
    // Code 0x305 splits into colour 5, at 4 bytes an entry, and texture id 3, which is matched
    // with the id in the .FTI record rather than with the record's position.
    EXPECT_EQ(p->colour, default_palette_entries() + 4 * 5);
    ASSERT_NE(p->texture, nullptr);
    EXPECT_EQ(p->texture->uv[1][1], 4);
    EXPECT_EQ(p->texture->uv[3][0], 0);  // pairs beyond the definition's count are 0
    EXPECT_EQ(p->texture->half_range, 5 * 1024);
}

TEST_F(Shapes, LevelOfDetailFollowsDistanceAndZoom)
{
    // The levels reach to 10,240, 3,072 and 1,024 units, the most distant first. The finest level
    // whose range still covers the distance is the one to be drawn.
    write_file("lod.FSB", fsb({triangle(10, 2), triangle(3, 4), triangle(1, 6)}));
    shape* const s = get_shape("lod.fsd");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->next, nullptr);
    ViewElement* element = shape_draw_state(s, 0, 0, 8000, nullptr, nullptr);
    ASSERT_NE(element, nullptr);
    // The element records the address of the level it shows, and this is how the test tells the
    // levels apart. At 8,000 units only the first level reaches far enough.
    EXPECT_EQ(element->owner[1], reinterpret_cast<intptr_t>(s));
    // An arbitrary mark that shows below whether the bias is carried over when an element gives
    // way to another.
    element->bias = 77;
    EXPECT_EQ(shape_draw_state(s, 0, 0, 8000, nullptr, element), element);  // same level: unchanged
    view_zoom_level = 4;
    ViewElement* const zoomed = shape_draw_state(s, 0, 0, 8000, nullptr, element);
    ASSERT_NE(zoomed, nullptr);
    // A zoom of 4 divides the distance: 8,000 / 4 = 2,000 is within 3,072 but beyond 1,024, hence
    // the second level.
    EXPECT_EQ(zoomed->owner[1], reinterpret_cast<intptr_t>(s->next));  // as if 2,000 away
    EXPECT_EQ(zoomed->bias, 77);
    view_zoom_level = 0;
    // At 100 units the third level applies. This variant starts its new element with bias 0, where
    // shape_draw_state kept the 77. Each call is given the element the last one returned, and its
    // result must replace the caller's pointer, even when that result is null.
    ViewElement* const near = shape_draw_state_animated(s, 0, 100, 0, nullptr, zoomed);
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(near->owner[1], reinterpret_cast<intptr_t>(s->next->next));
    EXPECT_EQ(near->bias, 0);
    EXPECT_EQ(shape_draw_state(s, 0, 10 * 1024 + 1, 0, nullptr, near), nullptr);  // beyond the first range
}

TEST_F(Shapes, SharedTexturesAreCounted)
{
    write_textured_cube("one");
    write_file("two.fsd", cube_fsd);
    // The pairs differ from those of the first shape, but the surface name is the same; sharing
    // goes by the texture, not by the definition.
    write_file("two.FTI", "FTI 4\n1 chk 4\n0 0\n1 0\n1 1\n0 1\n");
    const int64_t bytes_before = view_texture_bytes;
    shape* const one = get_shape("one.fsd");
    shape* const two = get_shape("two.fsd");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->geometry->last_texture, two->geometry->last_texture);
    // The texture loaded once is counted once, at 16 bits a texel.
    const sSurface* const texture = one->geometry->last_texture;
    // For the 64 × 64 surface this is 8,192 bytes: only the full-size level is counted, not the
    // smaller one made with it.
    EXPECT_EQ(view_texture_bytes - bytes_before, int64_t{texture->width} * texture->height * 2);
    ASSERT_EQ(texture_count(), 1);
    auto* const entry = static_cast<shape_texture*>(list_first(shape_texture_cache()));
    EXPECT_EQ(entry->references, 2);
    EXPECT_EQ(entry->kind, SHAPE_TEXTURE_SURFACE);
    free_shape(one);
    ASSERT_EQ(texture_count(), 1);
    // The entry can still be read here because the second shape holds it. After the next free it
    // is gone, so only the counts are checked from then on.
    EXPECT_EQ(entry->references, 1);
    free_shape(two);
    EXPECT_EQ(texture_count(), 0);
    EXPECT_EQ(cache_count(), 0);
}

TEST_F(Shapes, TextureDefinitionVersions)
{
    REQUIRE_IMAGE_MAGICK();
    magick("-size 64x32 pattern:checkerboard -type TrueColor grid.pcx");
    magick("-size 32x32 pattern:checkerboard -type TrueColor v9.pcx");
    const std::string tri = fsd({Level{10, {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}}, {{0x101, {0, 1, 2}}}}});
    // Version 3: texel pairs, then the texture and its size per record; clamped and scaled by the width.
    write_file("v3.fsd", tri);
    // Pairs are 16.16 fixed point: -1 is clamped to 0, 64 and 128 to 63, and 10 is kept. Each is
    // then scaled by 65536 / 64 = 1024, which is the << 10 in the table below; a texture 32 wide
    // scales by 2048, hence << 11.
    write_file("v3.FTI", "FTI 3\n1 3\n-65536 0\n4194304 655360\n8388608 8388608\ngrid.pcx 64 32\n");
    // Version 2: one texture for all records, ".PCX" appended when the name has none.
    write_file("v2.fsd", tri);
    // Both axes are clamped by the width of 64, so the 63 in the second pair is kept although the
    // texture is only 32 high.
    write_file("v2.FTI", "FTI 2\ngrid 64 32\n1 2\n131072 196608\n0 4128768\n");
    // Other versions: the texture is named after the shape.
    write_file("v9.fsd", tri);
    write_file("v9.FTI", "FTI 9\n32 32\n1 1\n65536 65536\n");
    wfm_mode = 2;
    struct Case {
        const char* shape;
        int32_t uv[3][2];
        int width;
    } cases[] = {
        {"v3.fsd", {{0, 0}, {63 << 10, 10 << 10}, {63 << 10, 63 << 10}}, 64},
        {"v2.fsd", {{2 << 10, 3 << 10}, {0, 63 << 10}, {0, 0}}, 64},
        {"v9.fsd", {{1 << 11, 1 << 11}, {0, 0}, {0, 0}}, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        shape* const s = get_shape(c.shape);
        ASSERT_NE(s, nullptr);
        const shape_poly_texture* const t = s->geometry->polygons[0]->texture;
        ASSERT_NE(t, nullptr);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(t->uv[i][0], c.uv[i][0]) << i;
            EXPECT_EQ(t->uv[i][1], c.uv[i][1]) << i;
        }
        EXPECT_EQ(t->surface->width, c.width);
        EXPECT_EQ(t->surface->flags & SURFACE_TEXTURE, SURFACE_TEXTURE);
    }
    // Both PCX-textured shapes of version 3 and 2 share grid.pcx.
    EXPECT_EQ(get_shape("v3.fsd")->geometry->last_texture, get_shape("v2.fsd")->geometry->last_texture);
    // Three shapes but two textures, grid.pcx and v9.pcx.
    EXPECT_EQ(texture_count(), 2);
}

TEST_F(Shapes, ClampTextureUv)
{
    // Starts zeroed, so the pairs left unset must still be 0 after clamping and scaling.
    texture_def definition{};
    definition.uv[0][0] = -5;
    definition.uv[0][1] = 100;
    definition.uv[1][0] = 10;
    definition.uv[1][1] = 63;
    // The pairs are whole texels here. Values are held to 0 to 63, then multiplied by 65536 / 64,
    // so 100 ends up as 63 << 10.
    clamp_texture_uv(&definition, 64);
    EXPECT_EQ(definition.uv[0][0], 0);
    EXPECT_EQ(definition.uv[0][1], 63 << 10);
    EXPECT_EQ(definition.uv[1][0], 10 << 10);
    EXPECT_EQ(definition.uv[1][1], 63 << 10);
    EXPECT_EQ(definition.uv[3][1], 0);
}

TEST_F(Shapes, ClonesOwnTheirPoints)
{
    write_file("k.FSB", fsb({triangle(10, 2), triangle(3, 4)}));
    shape* const s = get_shape("k.fsd");
    ASSERT_NE(s, nullptr);
    // With both arguments 0 the clone is a single level with its own points, while its polygon
    // array is still the source's. It must therefore be freed before the source, and its polygons
    // must not be changed.
    shape* const one = clone_shape(s, 0, 0);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->next, nullptr);
    EXPECT_EQ(one->name[0], 'c');
    EXPECT_NE(one->geometry->points, s->geometry->points);
    EXPECT_EQ(one->geometry->polygons, s->geometry->polygons);
    one->geometry->points[0].x = 999;
    EXPECT_EQ(s->geometry->points[0].x, 1);
    free_shape_clone(one, 0);
    // With both arguments 1 the whole chain is cloned and each level gets its own polygons. Even
    // then the corner arrays belong to the source, as checked below, so the source still has to
    // outlive the clone.
    shape* const all = clone_shape(s, 1, 1);
    ASSERT_NE(all, nullptr);
    ASSERT_NE(all->next, nullptr);
    EXPECT_NE(all->next->geometry->polygons, s->next->geometry->polygons);
    EXPECT_EQ(all->next->geometry->polygons[0]->corners, s->next->geometry->polygons[0]->corners);
    free_shape_clone(all, 1);
    EXPECT_EQ(clone_shape(nullptr, 1, 1), nullptr);
    EXPECT_STREQ(s->name, "k.FSD");
}

TEST_F(Shapes, BadFilesStopNamingTheFile)
{
    write_textured_cube("tex");
    // A complete start of a text file, one level with three points and the count for one polygon,
    // so that each case adds just the polygon it wants to go wrong. Line breaks are not needed;
    // blanks separate the values.
    const std::string tri_head = "1 QXTShape 1 10 3 0 0 0 100 0 0 0 100 0 1 ";
    struct Case {
        const char* name;
        std::string bytes;
        std::string fti;
        std::string message;
    } cases[] = {
        {"lower.fsd", "1 qxtshape 1", "", "Shape lower.fsd - Not shape file\n"},
        {"v3.fsd", "3 QXTShape 1", "", "Shape v3.fsd - not version 1 or 2\n"},
        {"v0.FSB", fsb({triangle(1, 1)}, 0), "", "Shape v0.FSB - not version 1 or 2\n"},
        {"none.fsd", tri_head + "7 0", "", "Shape none.fsd - Polygon with no points\n"},
        {"five.fsd", tri_head + "7 5 0 1 2 0 1", "", "Shape five.fsd - Poly with > 4 points\n"},
        {"index.fsd", tri_head + "7 3 0 1 3", "", "Shape index.fsd - Bad point index\n"},
        {"negative.fsd", tri_head + "7 3 0 -1 2", "", "Shape negative.fsd - Bad point index\n"},
        {"index.FSB", fsb({Level{1, {{0, 0, 0}}, {{7, {0, 1}}}}}), "", "Shape index.FSB - Bad point index\n"},
        {"short.fsd", tri_head + "7 3 0 1", "", "Shape short.fsd - Could not read value\n"},
        {"junk.fsd", "1 QXTShape 1 10 3 0 0 x", "", "Shape junk.fsd - Could not read value\n"},
        {"count.fsd", "1 QXTShape 1 10 -3", "", "Shape count.fsd - Bad point count\n"},
        {"polys.fsd", "1 QXTShape 1 10 0 -1", "", "Shape polys.fsd - Bad polygon count\n"},
        {"short.FSB", fsb({triangle(1, 1)}).substr(0, 20), "",
         "World\\Shape, 660: Could not read binary long in file \"short.FSB\"!"},
        {"shorter.FSB", std::string("\x01", 1), "",
         "World\\Shape, 648: Could not read binary short in file \"shorter.FSB\"!"},
        {"id.fsd", tri_head + "701 3 0 1 2", "FTI 4\n1 chk 1\n0 0\n", "Bad texture id (7) in id.fsd"},
        {"nofti.fsd", tri_head + "101 3 0 1 2", "", "Cannot load .FTI file in nofti.FTI"},
        {"pairs.fsd", tri_head + "101 3 0 1 2", "FTI 4\n1 chk 5\n0 0\n0 0\n0 0\n0 0\n0 0\n",
         "Cannot load .FTI file in pairs.FTI"},
        {"few.fsd", tri_head + "101 3 0 1 2", "FTI 4\n1 chk 3\n0 0\n0 0\n", "Cannot load .FTI file in few.FTI"},
        {"notex.fsd", tri_head + "101 3 0 1 2", "FTI 4\n1 nothere 1\n0 0\n", "Cannot load .FTI file in notex.FTI"},
        {"big.fsd", tri_head + "101 3 0 1 2", "FTI 2\nhuge.pcx 512 64\n1 1\n0 0\n",
         "texture too big: 512, 64 in big.fsd"},
    };
    // The cut lengths are chosen to fail at a given read: 20 bytes of short.FSB hold the 10-byte
    // start, two whole coordinates and half of a third, while shorter.FSB ends within the version.
    // No huge.pcx is written, because its size in the .FTI file is refused before the picture is
    // needed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(c.name, c.bytes);
        if (!c.fti.empty()) {
            std::string fti = c.name;
            // Swaps everything from the first dot, so id.fsd gets id.FTI, the name the loader
            // derives from the shape.
            fti.replace(fti.find('.'), std::string::npos, ".FTI");
            write_file(fti, c.fti);
        }
        const int open_before = fileio_open_file_count();
        // Calls the loader directly, so that the message is about this very file and not about the
        // other name get_shape would try.
        EXPECT_EQ(expect_exit([&] { load_shape_file(c.name); }), c.message);
        EXPECT_EQ(fileio_open_file_count(), open_before);
        stop_reset_for_tests();
        get_shape("tex.fsd");  // clears the name the definitions were read for
    }
}

TEST_F(Shapes, TexturedCubeGoesIntoTheView)
{
    write_textured_cube("cube");
    shape* const s = get_shape("cube.fsd");
    ASSERT_NE(s, nullptr);
    ViewElement* const element = shape_draw_state(s, 0, 0, 5 * 1024, nullptr, nullptr);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->kind, E_SHAPE);
    const auto* const body = static_cast<const ViewShape*>(element->body);
    // All six faces are expected, although at most three of a cube can face the viewer: faces
    // turned away are not dropped when the element is built.
    int polygons = 0;
    for (const GPolygon* p = body->polygons; p; p = p->next, ++polygons) {
        EXPECT_EQ(p->texture, s->geometry->last_texture);
        EXPECT_EQ(p->corner_count, 4);
    }
    EXPECT_EQ(polygons, 6);
    view_remove(element);
}
}  // namespace

namespace {
// The textured cube loaded from its files is drawn by the render pass and the rasteriser into the
// software screen: a textured face fills the middle of the picture, the corners stay clear.
TEST_F(Shapes, TexturedCubeIsDrawnByTheRenderPass)
{
    gfx_tidy_screen();
    ASSERT_TRUE(open_screen(160, 120, 5));
    write_textured_cube("cube");
    shape* const s = get_shape("cube.fsd");
    ASSERT_NE(s, nullptr);
    render_flags_active |= RENDER_TEXTURED;
    view_set_window(0, 159, 0, 119);
    view_set_centre(80, 60);
    view_set_zoom(2.0f);
    Matrix identity = identity_matrix;
    const Vector3 origin = {0, 0, 0};
    move_viewer(&origin, &identity);
    ViewElement* const element = shape_draw_state(s, 0, 0, 20 * 1024, nullptr, nullptr);
    ASSERT_NE(element, nullptr);
    ++gfx_frame_counter;
    view_render(nullptr, nullptr);
    const std::vector<uint16_t> pixels = target_pixels();
    ASSERT_EQ(pixels.size(), 160u * 120u);
    // The bounds start inside out. If nothing is drawn they stay that way, and the width of -161
    // fails the check for more than 40.
    int x0 = 160, x1 = -1, y0 = 120, y1 = -1;
    std::set<uint16_t> colours;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const uint16_t p = pixels[static_cast<size_t>(y) * 160 + x];
            // The top bit is masked off because it is the alpha bit in this 15-bit layout: a
            // cleared pixel may read 0x8000 and must still count as empty.
            if ((p & 0x7FFF) == 0)
                continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
            colours.insert(p);
        }
    // The front face (1,024 units from its centre to its edges, 19,456 units away) is centred.
    EXPECT_NEAR((x0 + x1) / 2.0, 79.5, 2.0);
    EXPECT_NEAR((y0 + y1) / 2.0, 59.5, 2.0);
    EXPECT_GT(x1 - x0, 40);
    // The upper bounds and the margins below matter as much as the lower one: a cube covering the
    // whole window would be centred too.
    EXPECT_LT(x1 - x0, 140);
    EXPECT_GT(x0, 5);
    EXPECT_GT(y0, 5);
    EXPECT_GT(colours.size(), 16u);  // the texture's pattern, not one flat colour
    // And the picture can be grabbed.
    EXPECT_EQ(screen_shot_pcx(path, "grab0001.pcx"), 1);
    if (const char* keep = std::getenv("DROV_KEEP_GRAB"))
        std::filesystem::copy_file(host("grab0001.pcx"), keep, std::filesystem::copy_options::overwrite_existing);
    view_remove(element);
}
}  // namespace
