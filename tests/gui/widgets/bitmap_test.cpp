// Bitmap: loading from surface files and other pictures, users and freeing, the part mapping of
// partial repaints checked against the picture's pixels, and hit tests through see-through pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "graphics/image/image.h"
#include "graphics/surface/surface.h"
#include "gui/core/guievent.h"
#include "gui/core/guisel.h"
#include "gui/region/region.h"
#include "gui/widgets/bitmap.h"
#include "picture_fixture.h"

namespace {
class BitmapTest : public PictureTest {};

// A 32-bit TARGA picture, rows stored bottom up: red at the top-left corner, blue elsewhere.
std::string targa(int32_t width, int32_t height)
{
    std::string bytes(18, '\0');
    bytes[2] = 2;  // uncompressed true colour
    bytes[12] = static_cast<char>(width);
    bytes[14] = static_cast<char>(height);
    bytes[16] = 32;
    bytes[17] = 8;  // eight alpha bits
    for (int32_t row = height - 1; row >= 0; --row)
        for (int32_t x = 0; x < width; ++x) {
            const bool corner = row == 0 && x == 0;
            bytes += corner ? std::string{'\0', '\0', '\xff', '\xff'} : std::string{'\xff', '\0', '\0', '\xff'};
        }
    return bytes;
}

TEST_F(BitmapTest, SurfaceFilesLoadAsTheyAreOtherPicturesAtTheAreaSize)
{
    write_surface("pic.sur", 8, 6);
    write_file("pic.tga", targa(5, 4));
    const SurfaceLoadCallback saved = load_surface_callback;
    image_buffers_alloc();
    load(
        "Bitmap s ( :area 0 0 5 4 :file PIC.Sur ) Bitmap t ( :area 0 0 5 4 :file pic.tga ) "
        "Bitmap held ( :area 0 0 5 4 :file pic.sur :load ) Bitmap none ( :area 0 0 5 4 )");
    // ":load" loads without a user.
    ASSERT_NE(bitmap_of(named("held"))->image, nullptr);
    EXPECT_EQ(bitmap_of(named("held"))->loaded, 1);
    EXPECT_EQ(send_message1(named("s"), gui_sel.GUI_graphic_load, 11), 1);
    EXPECT_EQ(send_message1(named("t"), gui_sel.GUI_graphic_load, 11), 1);
    EXPECT_EQ(send_message1(named("none"), gui_sel.GUI_graphic_load, 11), 0);
    ASSERT_NE(bitmap_of(named("s"))->image, nullptr);
    ASSERT_NE(bitmap_of(named("t"))->image, nullptr);
    EXPECT_EQ(bitmap_of(named("s"))->image->width, 8);
    EXPECT_EQ(bitmap_of(named("t"))->image->width, 5);
    EXPECT_EQ(picture_of(bitmap_of(named("t"))->image).at(0, 0), 0xF800);  // red, top left
    EXPECT_EQ(picture_of(bitmap_of(named("t"))->image).at(1, 0), 0x001F);
    // A second user keeps it; the last one's free frees it.
    EXPECT_EQ(send_message1(named("s"), gui_sel.GUI_graphic_load, 12), 1);
    EXPECT_EQ(send_message1(named("s"), gui_sel.GUI_graphic_free, 11), 1);
    EXPECT_NE(bitmap_of(named("s"))->image, nullptr);
    EXPECT_EQ(send_message1(named("s"), gui_sel.GUI_graphic_free, 12), 0);
    EXPECT_EQ(bitmap_of(named("s"))->image, nullptr);
    EXPECT_EQ(bitmap_of(named("s"))->loaded, 0);
    EXPECT_EQ(send_message1(named("none"), gui_sel.GUI_graphic_free, 11), 0);
    for (const char* name : {"s", "t", "held", "none"})
        delete_object(named(name));
    image_buffers_free();
    load_surface_callback = saved;
}

TEST_F(BitmapTest, AMissingPictureStops)
{
    load("Bitmap b ( :area 0 0 5 4 :file absent.sur )");
    const std::string message = expect_exit([] { send_message1(named("b"), gui_sel.GUI_graphic_load, 1); });
    EXPECT_NE(message.find("bitmap.cpp"), std::string::npos) << message;
    EXPECT_NE(message.find("\nabsent.sur: the picture cannot be read (missing or damaged)"), std::string::npos)
        << message;
}

TEST_F(BitmapTest, SubPathsAreSearchedBelowTheGraphicRoot)
{
    std::filesystem::create_directories(temp / "pics");
    write_surface("pics/deep.sur", 4, 4);
    load("Bitmap b ( :area 0 0 4 4 :file deep.sur :sub_path pics :load )");
    EXPECT_NE(bitmap_of(named("b"))->image, nullptr);
    delete_object(named("b"));
}

// The graphic's area is 12 by 10 at 3,2 of a 20 by 16 region; every part shows exactly its share of
// the picture, whatever part of the region it is.
TEST_F(BitmapTest, EachPartShowsItsShareOfThePicture)
{
    write_surface("pic.sur", 12, 10);
    load("Bitmap b ( :area 3 2 12 10 :file pic.sur :load )");
    const int32_t b = named("b");
    const Picture picture = picture_of(bitmap_of(b)->image);
    const gui_rect area{3, 2, 12, 10};
    const gui_draw_part parts[] = {
        part_at(0, 0, 20, 16, 0, 0), part_at(7, 5, 6, 6, 2, 1),  part_at(16, 13, 4, 3, 0, 0),
        part_at(0, 0, 5, 4, 3, 3),   part_at(13, 9, 5, 5, 1, 2), part_at(4, 3, 1, 1, 0, 0),
    };
    for (const gui_draw_part& part : parts)
        EXPECT_EQ(draw_part(b, part, 24, 18), expected_part(picture, 0, 0, area, part, 24, 18)) << describe(part);
    delete_object(b);
}

TEST_F(BitmapTest, SeeThroughPixelsAreLeftOutAndNeverHit)
{
    write_surface("keyed.sur", 8, 6, "--flags 1 --clear 2,1,3,2");
    write_surface("solid.sur", 8, 6);
    load(
        "Bitmap k ( :area 4 4 8 6 :file keyed.sur :load ) Bitmap s ( :area 4 4 8 6 :file solid.sur :load ) "
        "sRegion r ( :area 10 20 16 12 :graphic k :trans )");
    struct Case {
        const char* bitmap;
        int32_t x, y;  // relative to the region
        int32_t hit;
    };
    const Case cases[] = {
        {"k", 3, 4, 0},                                    // outside the area
        {"k", 12, 5, 0},                                   // right of it
        {"k", 4, 4, 1},                                    // the picture's corner
        {"k", 6, 5, 0},                                    // see-through
        {"k", 8, 6, 0},                                    // the see-through block's last pixel
        {"k", 9, 6, 1},  {"k", 6, 7, 1},  {"s", 6, 5, 1},  // no see-through pixels: the whole area
        {"s", 11, 9, 1}, {"s", 12, 9, 0},
    };
    for (const Case& c : cases) {
        gui_event event{GUI_EV_MOVED, c.x, c.y, 0};
        EXPECT_EQ(send_message1(named(c.bitmap), gui_sel.GUI_hit_test, reinterpret_cast<intptr_t>(&event)), c.hit)
            << c.bitmap << " " << c.x << "," << c.y;
    }
    // Through the region, in screen coordinates: a see-through region asks its graphic.
    send_message0(named("r"), gui_sel.GUI_enable);
    gui_event over_hole{GUI_EV_MOVED, 10 + 6, 20 + 5, 0};
    gui_event over_picture{GUI_EV_MOVED, 10 + 4, 20 + 4, 0};
    EXPECT_EQ(send_message1(named("r"), gui_sel.GUI_hit_test, reinterpret_cast<intptr_t>(&over_hole)), 0);
    EXPECT_EQ(send_message1(named("r"), gui_sel.GUI_hit_test, reinterpret_cast<intptr_t>(&over_picture)), 1);

    // Drawing leaves the see-through pixels' place as it was.
    const Picture keyed = picture_of(bitmap_of(named("k"))->image);
    EXPECT_EQ(keyed.at(3, 1), 0);
    const gui_draw_part whole = part_at(0, 0, 16, 12, 0, 0);
    sSurface* const surface = memory_surface(16, 12);
    LockDescriptor lock;
    lock.flags = LOCK_WHOLE_SURFACE | LOCK_WRITE;
    ASSERT_TRUE(lock_surface(surface, &lock));
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 16; ++x)
            reinterpret_cast<uint16_t*>(lock.base + static_cast<intptr_t>(y) * lock.pitch)[x] = 0x1234;
    unlock_surface(&lock);
    send_message2(named("k"), gui_sel.GUI_set_surface, reinterpret_cast<intptr_t>(surface),
                  reinterpret_cast<intptr_t>(&whole));
    const std::vector<uint16_t> shown = pixels_of(surface);
    EXPECT_EQ(shown.at(5 * 16 + 6), 0x1234);  // see-through: 2,1 of the picture
    EXPECT_EQ(shown.at(4 * 16 + 4), keyed.at(0, 0));
    EXPECT_EQ(shown.at(7 * 16 + 9), keyed.at(5, 3));
    for (const char* name : {"r", "k", "s"})
        delete_object(named(name));
}
}  // namespace
