// Picture loaders: the surface calls they make, counted by fakes, for each size and kind of picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/utils/gameimage.h"
#include "game/utils/setpaths.h"
#include "game_folders.h"
#include "graphics/surface/surface.h"

namespace {
// Fake surface calls: each records its call and hands out surfaces of its own.
struct FakeSurfaces {
    // Calls in order, with their arguments as text. Tests compare the whole list, so a missing,
    // extra or misplaced call fails.
    std::vector<std::string> calls;
    // Owns the surfaces handed out, until the destructor deletes them.
    std::vector<sSurface*> made;
    // What the next loaded picture looks like; 8x8 is also the size the first test asks for.
    uint16_t loaded_width = 8, loaded_height = 8, loaded_flags = 0;
    bool load_fails = false;
    const fileio_path* last_path = nullptr;
    uint16_t last_flags = 0;
    int stretch_to_width = 0, stretch_to_height = 0;

    sSurface* make(uint16_t flags, int32_t width, int32_t height)
    {
        auto* const surface = new sSurface{};
        surface->flags = flags;
        surface->width = static_cast<uint16_t>(width);
        surface->height = static_cast<uint16_t>(height);
        made.push_back(surface);
        return surface;
    }
    ~FakeSurfaces()
    {
        for (sSurface* surface : made)
            delete surface;
    }
};
// The table of surface calls holds plain function pointers, which can't carry an object, so the
// fakes reach the current test's record through this. It is null outside a test.
FakeSurfaces* fake = nullptr;

// The call is recorded before the result is chosen, so a failing load shows in the list as well.
sSurface* fake_load_sur(const fileio_path* path, const char* name, uint32_t flags)
{
    fake->calls.push_back(std::string("load_sur ") + name);
    fake->last_path = path;
    fake->last_flags = static_cast<uint16_t>(flags);
    return fake->load_fails ? nullptr : fake->make(fake->loaded_flags, fake->loaded_width, fake->loaded_height);
}
// Just noted, not deleted: the record still owns the surface, and deleting it here would delete it
// twice.
void fake_free_sur(sSurface*) { fake->calls.push_back("free_sur"); }
sSurface* fake_create(uint16_t flags, int32_t width, int32_t height)
{
    fake->calls.push_back("create " + std::to_string(flags));
    return fake->make(flags, width, height);
}
// The two sizes are recorded; the positions are ignored and therefore not tested.
void fake_stretch(sSurface* source, int32_t, int32_t, int32_t sw, int32_t sh, sSurface*, int32_t, int32_t, int32_t dw,
                  int32_t dh)
{
    fake->calls.push_back("stretch " + std::to_string(sw) + "x" + std::to_string(sh) + " to " + std::to_string(dw) +
                          "x" + std::to_string(dh));
}
sSurface* fake_create_file(uint16_t flags, int32_t width, int32_t height, fileio_path* path, const char* name)
{
    fake->calls.push_back(std::string("create_file ") + name);
    fake->last_path = path;
    return fake->make(flags, width, height);
}

class GameImages : public testing::Test {
protected:
    void SetUp() override
    {
        fake = &surfaces;
        // The entries go by position: load, free, create, stretch, create from file.
        game_image_calls = {fake_load_sur, fake_free_sur, fake_create, fake_stretch, fake_create_file};
        GameFolders::make_default_layout(folders.program());
        setpaths_read_ini();
    }
    void TearDown() override { fake = nullptr; }

    GameFolders folders;  // puts the surface calls back when it goes
    FakeSurfaces surfaces;
};

// The same pointer has to come back, and a list with the load alone shows that nothing was
// created, stretched or freed.
TEST_F(GameImages, APictureOfTheRequiredSizeComesBackUnchanged)
{
    sSurface* const surface = load_image_sized("Humper.sur", 8, 8);
    EXPECT_EQ(surface, surfaces.made.at(0));
    EXPECT_EQ(surfaces.calls, (std::vector<std::string>{"load_sur Humper.sur"}));
    EXPECT_EQ(surfaces.last_path, graphics_path);
    EXPECT_EQ(surfaces.last_flags, 0);
}

// The copy takes over the colour key: a keyed picture leads to "create 1", a plain one to "create
// 0". The free must come last, because the stretch still reads the loaded picture.
TEST_F(GameImages, AnotherSizeIsReplacedByAScaledCopyAndTheLoadedPictureFreed)
{
    const struct {
        uint16_t loaded_flags;
        const char* create;
    } cases[] = {{0, "create 0"}, {SURFACE_COLOUR_KEY, "create 1"}};
    for (const auto& c : cases) {
        // Both cases share one fixture, so the calls of the first would otherwise count in the
        // second.
        surfaces.calls.clear();
        surfaces.loaded_flags = c.loaded_flags;
        sSurface* const surface = load_image_sized("ship.sur", 32, 16);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->width, 32);
        EXPECT_EQ(surface->height, 16);
        EXPECT_EQ(surfaces.calls,
                  (std::vector<std::string>{"load_sur ship.sur", c.create, "stretch 8x8 to 32x16", "free_sur"}));
    }
}

TEST_F(GameImages, APathMayBeGiven)
{
    GameFolders::make_folders(folders.program(), {"data/other"});
    fileio_path* const other = fileio_define_path("other", data_root);
    load_image_sized_from(other, "a.sur", 8, 8);
    EXPECT_EQ(surfaces.last_path, other);
}

// The ending is compared without regard to case. "ur" and the empty name are shorter than ".sur"
// and must go to the other loader without a look before their start. For a surface file the 64x32
// is not enforced: the fake gives 8x8 and no stretch follows.
TEST_F(GameImages, SurfaceFilesAndOtherPicturesTakeTheirOwnLoaders)
{
    const struct {
        const char* name;
        const char* call;
    } cases[] = {
        {"hud.SUR", "load_sur hud.SUR"},
        {"hud.sur", "load_sur hud.sur"},
        {"HUD.PCX", "create_file HUD.PCX"},
        {"ur", "create_file ur"},
        {"", "create_file "},
    };
    for (const auto& c : cases) {
        surfaces.calls.clear();
        ASSERT_NE(load_image_file(c.name, 4, 64, 32), nullptr);
        EXPECT_EQ(surfaces.calls, (std::vector<std::string>{c.call}));
        EXPECT_EQ(surfaces.last_path, graphics_path);
    }
    // The create_file fake leaves last_flags alone, so this is still the value from the hud.sur
    // case.
    EXPECT_EQ(surfaces.last_flags, 4);  // the format of the surface file
    EXPECT_EQ(surfaces.made.back()->width, 64);
}

// Position 0 makes rfind a test of the message's start. The source name is checked and the line
// number behind it left open, so edits in the loader don't break the test.
TEST_F(GameImages, FailuresStop)
{
    EXPECT_EQ(expect_game_stop([] { load_image_sized(nullptr, 8, 8); }).rfind("utils\\gameimage ", 0), 0u);
    EXPECT_EQ(expect_game_stop([] { load_image_file(nullptr, 0, 8, 8); }).rfind("utils\\gameimage ", 0), 0u);
    surfaces.load_fails = true;
    EXPECT_EQ(expect_game_stop([] { load_image_sized("absent.sur", 8, 8); }).rfind("utils\\gameimage ", 0), 0u);
}

TEST_F(GameImages, AMissingGraphicsFolderStops)
{
    // Removed after SetUp has already set the paths, so the stop has to come from opening the
    // folder.
    std::filesystem::remove_all(folders.program() / "data/graphics");
    EXPECT_EQ(expect_game_stop([] { graphics_folder_open(); }).rfind("utils\\gameimage ", 0), 0u);
}
}  // namespace
