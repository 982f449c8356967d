// Tests of the PCX and TARGA readers and the PCX screen grab, against ImageMagick's own decoding.
#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/stop.h"
#include "graphics/surface/palette.h"
#include "graphics/image/pcx.h"
#include "graphics/image/tga.h"
#include "graphics/image/image_fixture.h"

namespace {
// A picture with distinct colours in every corner and a gradient, so a shifted, flipped or mirrored
// read shows.
std::string test_picture(int width, int height)
{
    return "-size " + std::to_string(width) + "x" + std::to_string(height) +
           " gradient:'#204080-#e0c010' -fill '#ff0000' -draw 'point 0,0' -fill '#00ff00' -draw 'point " +
           std::to_string(width - 1) + ",0' -fill '#0000ff' -draw 'point 0," + std::to_string(height - 1) +
           "' -fill white -draw 'point " + std::to_string(width - 1) + "," + std::to_string(height - 1) + "'";
}

// A PCX header of the given kind followed by the given data.
std::string pcx_file(int width, int height, int bits, int planes, int bytes_per_line, const std::string& data,
                     int version = 5)
{
    std::string header(128, '\0');
    header[0] = 10;
    header[1] = static_cast<char>(version);
    header[2] = 1;
    header[3] = static_cast<char>(bits);
    header[8] = static_cast<char>((width - 1) & 0xFF);
    header[9] = static_cast<char>((width - 1) >> 8);
    header[10] = static_cast<char>((height - 1) & 0xFF);
    header[11] = static_cast<char>((height - 1) >> 8);
    header[65] = static_cast<char>(planes);
    header[66] = static_cast<char>(bytes_per_line & 0xFF);
    header[67] = static_cast<char>(bytes_per_line >> 8);
    return header + data;
}

class ImageFiles : public ImageTest {
protected:
    sSurface* load(const std::string& name, int width, int height, uint16_t flags = 0, int mips = 0,
                   uint32_t column = 0, uint32_t row = 0)
    {
        return create_file_surface(flags, width, height, mips, 0, 256, path, name.c_str(), column, row);
    }

    // A plain surface with a lock of level 0 held, for calling the region readers directly.
    sSurface* locked_surface(int width, int height, LockDescriptor* lock)
    {
        sSurface* const surface = create_surface(0, width, height, 0, 0, 256, nullptr, nullptr);
        lock->flags = LOCK_WHOLE_SURFACE | LOCK_WRITE;
        EXPECT_TRUE(lock_surface(surface, lock));
        return surface;
    }
};

TEST_F(ImageFiles, IndexedPcxMatchesImageMagickAndSetsThePalette)
{
    REQUIRE_IMAGE_MAGICK();
    magick(test_picture(19, 7) + " -colors 40 -type Palette p8.pcx");
    const std::string bytes = file_bytes("p8.pcx");
    ASSERT_GT(bytes.size(), 128u + 769u);
    ASSERT_EQ(bytes[3], 8);   // bits per pixel
    ASSERT_EQ(bytes[65], 1);  // planes
    ASSERT_EQ(bytes[bytes.size() - 769], 12);
    int w, h;
    const std::vector<Rgba> expected = magick_pixels("p8.pcx", "", &w, &h);
    sSurface* const surface = load("p8.pcx", 19, 7);
    ASSERT_NE(surface, nullptr);
    expect_level_matches(surface, 0, expected, w, 0, 0);
    const uint8_t* const entries = surface->palette->entries;
    EXPECT_EQ(entries[3], 0);  // entry 0 is transparent
    for (int i = 1; i < PALETTE_ENTRIES; ++i)
        EXPECT_EQ(entries[4 * i + 3], 255) << i;
    EXPECT_EQ(entries[4 * 1 + 2], static_cast<uint8_t>(bytes[bytes.size() - 768 + 3]));  // red of entry 1
    free_file_surface(surface);
}

// True-colour pictures read as ImageMagick decodes them: a three-plane PCX of odd width, and a TARGA
// whose rows really run bottom up. ImageMagick writes a TARGA's rows top first under a bottom-up mark:
// flipping first gives a file whose rows run bottom up, and its dump is turned upright by the mark.
TEST_F(ImageFiles, TrueColourPcxOfOddWidthAndBottomUpTargaMatchImageMagick)
{
    REQUIRE_IMAGE_MAGICK();
    struct HeaderByte {
        size_t offset;
        int mask, value;
    };
    // PCX: 8 bits, 3 planes. TARGA: no identifier, no colour map, uncompressed true colour, 32 bits,
    // bottom-left origin.
    const std::vector<HeaderByte> pcx_header = {{3, 0xFF, 8}, {65, 0xFF, 3}};
    const std::vector<HeaderByte> tga_header = {
        {0, 0xFF, 0}, {1, 0xFF, 0}, {2, 0xFF, 2}, {16, 0xFF, 32}, {17, 0x20, 0}};
    const struct {
        const char* file;
        int width, height;
        const char* write;
        const char* read;
        const std::vector<HeaderByte>& header;
    } cases[] = {
        {"p24.pcx", 21, 9, " -type TrueColor ", "", pcx_header},
        {"t.tga", 13, 6, " -alpha set -flip ", "-auto-orient", tga_header},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        magick(test_picture(c.width, c.height) + c.write + c.file);
        const std::string bytes = file_bytes(c.file);
        for (const HeaderByte& h : c.header)
            ASSERT_EQ(bytes.at(h.offset) & h.mask, h.value) << "byte " << h.offset;
        int w, h;
        const std::vector<Rgba> expected = magick_pixels(c.file, c.read, &w, &h);
        ASSERT_EQ(expected[0].r, 255);  // the red corner is at the top left
        sSurface* const surface = load(c.file, c.width, c.height);
        ASSERT_NE(surface, nullptr);
        expect_level_matches(surface, 0, expected, w, 0, 0);
        free_file_surface(surface);
    }
}

// Mip levels lie side by side: a 16 × 16 texture with levels 1 to 4 reads a 31 × 16 strip, level k
// from column 32 - 2^(5 - k); the descriptor's words offset the strip.
TEST_F(ImageFiles, MipLevelsAreReadSideBySide)
{
    REQUIRE_IMAGE_MAGICK();
    magick(test_picture(40, 20) + " -type TrueColor strip.pcx");
    magick(test_picture(40, 20) + " -alpha set -flip strip.tga");
    for (const char* name : {"strip.pcx", "strip.tga"}) {
        SCOPED_TRACE(name);
        int w, h;
        const std::vector<Rgba> expected = magick_pixels(name, std::strstr(name, "tga") ? "-auto-orient" : "", &w, &h);
        sSurface* const surface = load(name, 16, 16, SURFACE_TEXTURE, 4, 3, 2);
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(surface->mip_count, 4);
        for (uint32_t level = 0; level <= 4; ++level)
            expect_level_matches(surface, level, expected, w, 3 + 32 - (1 << (5 - level)), 2);
        free_file_surface(surface);
    }
}

TEST_F(ImageFiles, RegionPastTheImageEdgeKeepsTheRestOfTheLevel)
{
    REQUIRE_IMAGE_MAGICK();
    magick(test_picture(10, 5) + " -type TrueColor small.pcx");
    LockDescriptor lock;
    sSurface* const surface = locked_surface(8, 8, &lock);
    const uint8_t grey[4] = {40, 40, 40, 255};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            lock.write_span(&lock, x, y, 1, grey);
    EXPECT_EQ(read_pcx_region(path, "small.pcx", surface, 4, 2, 8, 8), 1);
    EXPECT_EQ(read_pcx_region(path, "small.pcx", surface, 11, 0, 8, 8), 1);  // beyond the width
    EXPECT_EQ(read_pcx_region(path, "absent.pcx", surface, 0, 0, 8, 8), 0);
    unlock_surface(&lock);
    int w, h;
    const std::vector<Rgba> image = magick_pixels("small.pcx", "", &w, &h);
    const std::vector<Rgba> got = level_pixels(surface, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Rgba& a = got[static_cast<size_t>(y) * 8 + x];
            const bool inside = x < 6 && y < 3;
            const Rgba e = inside ? image[static_cast<size_t>(y + 2) * w + x + 4] : Rgba{40, 40, 40, 255};
            EXPECT_EQ(a.r >> 3, e.r >> 3) << x << "," << y;
            EXPECT_EQ(a.b >> 3, e.b >> 3) << x << "," << y;
        }
    free_surface(surface);
}

TEST_F(ImageFiles, IndexedPcxWithoutMarkerKeepsThePalette)
{
    // Two pixels with indexes 1 and 2, no palette at the end; 0xC0 is a run of nothing.
    write_file("bare.pcx", pcx_file(2, 1, 8, 1, 2, std::string("\xC0\x55\x01\x02", 4)));
    LockDescriptor lock;
    sSurface* const surface = locked_surface(2, 1, &lock);
    const uint8_t colours[8] = {10, 20, 30, 255, 200, 100, 50, 255};
    set_palette_entries(surface, 1, 2, colours);
    EXPECT_EQ(read_pcx_region(path, "bare.pcx", surface, 0, 0, 2, 1), 1);
    unlock_surface(&lock);
    const std::vector<Rgba> got = level_pixels(surface, 0);
    EXPECT_EQ(got[0].r >> 3, 30 >> 3);
    EXPECT_EQ(got[0].b >> 3, 10 >> 3);
    EXPECT_EQ(got[1].r >> 3, 50 >> 3);
    EXPECT_EQ(got[1].b >> 3, 200 >> 3);
    EXPECT_EQ(surface->palette->entries[4 + 2], 30);
    free_surface(surface);
}

// Files the readers do not decode: nothing is drawn, the result is 1, nothing is read past the buffers.
TEST_F(ImageFiles, UndecodedPcxKindsDrawNothing)
{
    const std::string run = std::string("\xFF\x07", 2);
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"4 bits per pixel", pcx_file(4, 1, 4, 1, 2, run)},
        {"1 bit in 3 planes", pcx_file(4, 1, 1, 3, 1, run)},
        {"2 planes", pcx_file(4, 1, 8, 2, 4, run)},
        {"file row beyond the row buffer", pcx_file(4, 2, 8, 3, 6000, std::string(200, '\x07'))},
        {"line shorter than the width", pcx_file(4, 1, 8, 1, 2, std::string("\x07\x07", 2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("odd.pcx", c.file);
        LockDescriptor lock;
        sSurface* const surface = locked_surface(4, 2, &lock);
        EXPECT_EQ(read_pcx_region(path, "odd.pcx", surface, 0, 0, 4, 2), 1);
        unlock_surface(&lock);
        const std::vector<Rgba> got = level_pixels(surface, 0);
        // The short line draws its two columns; the others draw nothing.
        const int drawn = std::strcmp(c.what, "line shorter than the width") == 0 ? 2 : 0;
        for (int x = drawn; x < 4; ++x)
            EXPECT_EQ(got[x].r, 0) << x;
        free_surface(surface);
    }
}

TEST_F(ImageFiles, WrongKindsOfFileAreFatal)
{
    REQUIRE_IMAGE_MAGICK();
    magick(test_picture(4, 4) + " -alpha set t.tga");
    const std::string good_tga = file_bytes("t.tga");
    std::string with_id = good_tga;
    with_id[0] = 3;
    with_id.insert(18, "abc");
    std::string mapped = good_tga;
    mapped[1] = 1;
    std::string bits24 = good_tga;
    bits24[16] = 24;
    std::string compressed = good_tga;
    compressed[2] = 10;
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"id.tga", with_id, "Not a supported TARGA image file id.tga"},
        {"map.tga", mapped, "Not a supported TARGA image file map.tga"},
        {"b24.tga", bits24, "Not 32 bit pixels in b24.tga"},
        {"rle.tga", compressed, "Bad TARGA image type: rle.tga: 10"},
        {"v3.pcx", pcx_file(2, 1, 8, 1, 2, "\x01\x01", 3), "Bad PCX version: 3"},
        {"bmp.pcx", std::string("BM") + std::string(200, '\0'), "Not recognised as a PCX image file"},
        {"empty.pcx", std::string(), "Not recognised as a PCX image file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(c.name, c.bytes);
        const int open_before = fileio_open_file_count();
        EXPECT_EQ(expect_exit([&] { load(c.name, 4, 4); }), c.message);
        EXPECT_EQ(fileio_open_file_count(), open_before);
        stop_reset_for_tests();
    }
}

TEST_F(ImageFiles, DescriptorWithoutNameIsFatal)
{
    SurfaceFileDescriptor descriptor;
    descriptor.path = path;
    sSurface* const surface = create_surface(0, 4, 4, 0, 0, 256, nullptr, nullptr);
    EXPECT_EQ(expect_exit([&] { image_load_surface_callback(surface, &descriptor); }),
              "load_surface_callback: Invalid filename in sSurface descriptor.");
    free_surface(surface);
}

TEST_F(ImageFiles, MissingFileGivesNoSurface)
{
    EXPECT_EQ(load("absent.tga", 4, 4), nullptr);
    EXPECT_EQ(load("absent.pcx", 4, 4), nullptr);
}

// The grab of a target: header fields, the run-length stream, and the pixels as ImageMagick reads them.
class ScreenGrab : public ImageTest {
protected:
    void open(int width, int height)
    {
        gfx_tidy_screen();
        ASSERT_TRUE(open_screen(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 5));
    }

    static int le16(const std::string& bytes, size_t at)
    {
        return static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8);
    }
};

TEST_F(ScreenGrab, BlackTargetHeaderAndRuns)
{
    open(640, 480);
    const uint8_t black[4] = {0, 0, 0, 255};
    driver_slots.drv_fill_rect(0, 0, 640, 480, black);
    ASSERT_EQ(screen_shot_pcx(path, "grab0000.pcx"), 1);
    const std::string bytes = file_bytes("grab0000.pcx");
    ASSERT_GE(bytes.size(), 128u);
    EXPECT_EQ(bytes[0], 10);
    EXPECT_EQ(bytes[1], 5);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(bytes[3], 8);
    EXPECT_EQ(le16(bytes, 4), 0);
    EXPECT_EQ(le16(bytes, 6), 0);
    EXPECT_EQ(le16(bytes, 8), 639);
    EXPECT_EQ(le16(bytes, 10), 479);
    EXPECT_EQ(le16(bytes, 12), 640);
    EXPECT_EQ(le16(bytes, 14), 480);
    EXPECT_EQ(bytes[65], 3);
    EXPECT_EQ(le16(bytes, 66), 640);
    EXPECT_EQ(le16(bytes, 68), 1);
    std::string row;
    for (int i = 0; i < 30; ++i)
        row += std::string("\xFF\x00", 2);
    row += std::string("\xDE\x00", 2);
    std::string data;
    for (int y = 0; y < 480; ++y)
        data += row;
    EXPECT_TRUE(bytes.substr(128) == data);
}

TEST_F(ScreenGrab, OddWidthPadsEachPlaneAndDecodesInImageMagick)
{
    open(37, 11);
    // A pattern with values of 192 and more (written as runs of one) and long runs.
    LockDescriptor lock;
    lock.flags = LOCK_WHOLE_SURFACE | LOCK_WRITE;
    ASSERT_TRUE(driver_slots.drv_lock(render_target, &lock));
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 37; ++x) {
            const uint8_t colour[4] = {static_cast<uint8_t>(x < 20 ? 248 : x * 6), static_cast<uint8_t>(y * 23),
                                       static_cast<uint8_t>((x * 7 + y * 5) & 0xF8), 255};
            lock.write_span(&lock, x, y, 1, colour);
        }
    driver_slots.drv_unlock(&lock);
    ASSERT_EQ(screen_shot_pcx(path, "gui00001.pcx"), 1);
    const std::string bytes = file_bytes("gui00001.pcx");
    EXPECT_EQ(le16(bytes, 8), 36);
    EXPECT_EQ(le16(bytes, 66), 38);
    // The first row's red plane ends in its pad byte: decode the run-length stream of row 0.
    std::string plane;
    for (size_t at = 128; plane.size() < 3 * 38 && at < bytes.size();) {
        const uint8_t b = static_cast<uint8_t>(bytes[at++]);
        if ((b & 0xC0) == 0xC0)
            plane.append(b & 0x3F, bytes[at++]);
        else
            plane += static_cast<char>(b);
    }
    ASSERT_EQ(plane.size(), 3u * 38);
    EXPECT_EQ(plane[37], 0);
    EXPECT_EQ(plane[75], 0);
    EXPECT_EQ(plane[113], 0);
    if (!have_image_magick())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    int w, h;
    const std::vector<Rgba> image = magick_pixels("gui00001.pcx", "", &w, &h);
    ASSERT_EQ(w, 37);
    ASSERT_EQ(h, 11);
    const std::vector<Rgba> target = level_pixels(render_target, 0);
    for (size_t i = 0; i < target.size(); ++i) {
        EXPECT_EQ(image[i].r, target[i].r) << i;
        EXPECT_EQ(image[i].g, target[i].g) << i;
        EXPECT_EQ(image[i].b, target[i].b) << i;
    }
}

TEST_F(ScreenGrab, FailedWritesAreReported)
{
    EXPECT_EQ(screen_shot_pcx(path, "missing\\folder.pcx"), 0);
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    fileio_path* const dev = fileio_define_path(vfs_windows_path("/dev").c_str(), nullptr);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(screen_shot_pcx(dev, "full"), 0);
    fileio_free_path(dev);
    EXPECT_TRUE(std::filesystem::exists("/dev/full")) << "a device the name stands for is never removed";
}

// A grab that a full disk cuts short is removed, not left behind as a broken picture: a child whose files
// may not grow past 140 bytes (the header and a little) writes it, as a disk that fills after the header would.
TEST_F(ScreenGrab, AGrabCutShortIsNotLeftBehind)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {140, 140};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const int written = screen_shot_pcx(path, "gui00002.pcx");
        int what = 0;
        fileio_entry_in(path, "gui00002.pcx", &what);
        ::_exit(written == 0 && what == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the grab was reported written, or left: " << status;
}

TEST_F(ScreenGrab, ClipWindowIsPutBack)
{
    gfx_set_clip(5, 30, 6, 20);
    ASSERT_EQ(screen_shot_pcx(path, "g.pcx"), 1);
    EXPECT_EQ(clip_window.x0, 5);
    EXPECT_EQ(clip_window.x1, 30);
    EXPECT_EQ(clip_window.y0, 6);
    EXPECT_EQ(clip_window.y1, 20);
}
}  // namespace
