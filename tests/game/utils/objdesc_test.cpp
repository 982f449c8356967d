// Object descriptions: small OBJECT ... END blocks against the fields they give, and the blocks that stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/files/fileio.h"
#include "game/utils/objdesc.h"
#include "game/utils/setpaths.h"
#include "game_folders.h"

namespace {
// The list is a ring whose head carries no item, so the walk starts behind the head and ends on
// coming back to it. A null list gives an empty vector. The items are untyped, and T must be the
// type that this list really holds.
template <typename T>
std::vector<const T*> elements(const ListNode* list)
{
    std::vector<const T*> out;
    if (list)
        for (const ListNode* node = list->next; node != list; node = node->next)
            out.push_back(static_cast<const T*>(node->item));
    return out;
}

// Descriptions stay in `read` until TearDown, so the pointers a test gets from first() remain
// valid to its end, even after further calls have replaced units.dat.
class ObjectDescriptions : public testing::Test {
protected:
    void SetUp() override { GameFolders::make_default_layout(folders.program()); }
    void TearDown() override
    {
        // The vector can hold a null, pushed by the test that reads past the last block, so the
        // free function has to accept one.
        for (object_description* description : read)
            free_object_description(description);
    }

    // Reads the first description of a text; none when it holds no word.
    const object_description* first(const std::string& text)
    {
        GameFolders::write(folders.work() / "units.dat", text);
        fileio_file* const file = sfopen(current_path, "units.dat", "rb");
        // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
        // function that gives one.
        EXPECT_NE(file, nullptr);
        object_description* const description = read_object_description(file);
        if (description)
            read.push_back(description);
        sfclose(file);
        return description;
    }

    GameFolders folders;
    std::vector<object_description*> read;
};

// Covers the keywords in one block, with one line in lower case to show that case doesn't matter.
// The nested LIGHT block has an END of its own, which must not close the object: the lines behind
// it are checked as well.
TEST_F(ObjectDescriptions, AFullBlockGivesEveryField)
{
    const object_description* const d = first(
        "# a destroyer\n"
        "OBJECT \"Destroyer\"\n"
        "  SHAPE \"destroy.fsd\"\n"
        "  STRENGTH 4000 RECHARGE 25 DAMAGE_INDEX 3 SPEED 220 AGILITY 40 CARGO 7\n"
        "  WEAPON MP_LASER 10 -20 300\n"
        "  hardpoint sr_missile -10 0 0\n"
        "  TURRET HP_LASER 0 50 0 0 16384 -8192\n"
        "  LIGHT \"nav\" 1 2 3 ON 500 OFF 250 LIGHT 255 128 0 END\n"
        "  ENGINE_GLOW \"port\" -40 0 -300\n"
        "  COMPONENT ENGINE \"engine.fsd\" 0 -200 10 ROT 0 90 0\n"
        "  COMPONENT DOCK \"dock.fsd\" 5 6 7 NONE\n"
        "  SOUND ENGINE \"hum\" SOUND DEATH \"boom\" SOUND RANDOM \"beep\" SOUND INJURY \"ouch\"\n"
        "  SOUND AMBIENT \"drone\"\n"
        "  FLAVOUR 12\n"
        "END\n");
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->name, "Destroyer");
    EXPECT_STREQ(d->shape, "destroy.fsd");
    EXPECT_EQ(d->strength, 4000u);
    EXPECT_EQ(d->recharge, 25u);
    EXPECT_EQ(d->damage_index, 3);
    EXPECT_EQ(d->speed, 220);
    EXPECT_EQ(d->agility, 40);
    EXPECT_EQ(d->cargo, 7);
    // No MATERIAL in the text, so this is the default.
    EXPECT_EQ(d->material, MATERIAL_ORDINARY);

    // WEAPON, HARDPOINT and TURRET all go into this one list in file order, told apart by kind.
    // The weapon's name becomes its number, MP_LASER 20 and SR_MISSILE 24.
    const auto mounts = elements<mount_desc>(d->mounts);
    ASSERT_EQ(mounts.size(), 3u);
    EXPECT_EQ(mounts[0]->weapon, 20);
    EXPECT_EQ(mounts[0]->kind, MOUNT_WEAPON);
    EXPECT_EQ(mounts[0]->y, -20);
    EXPECT_EQ(mounts[0]->z, 300);
    EXPECT_EQ(mounts[1]->weapon, 24);
    EXPECT_EQ(mounts[1]->kind, MOUNT_HARDPOINT);
    EXPECT_EQ(mounts[2]->kind, MOUNT_TURRET);
    // A turret has three angles behind its position; here they are 0, 16384 and -8192.
    EXPECT_EQ(mounts[2]->angle[1], 16384);
    EXPECT_EQ(mounts[2]->angle[2], -8192);

    const auto lights = elements<light_desc>(d->lights);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_STREQ(lights[0]->name, "nav");
    EXPECT_EQ(lights[0]->z, 3);
    EXPECT_EQ(lights[0]->on_time, 500);
    EXPECT_EQ(lights[0]->off_time, 250);
    // Set by the inner LIGHT with its three colour numbers, not by the light's own line.
    EXPECT_EQ(lights[0]->coloured, 1);
    EXPECT_EQ(lights[0]->colour[0], 0);  // r, g, b stored as b, g, r
    EXPECT_EQ(lights[0]->colour[1], 128);
    EXPECT_EQ(lights[0]->colour[2], 255);

    const auto glows = elements<glow_desc>(d->engine_glows);
    ASSERT_EQ(glows.size(), 1u);
    EXPECT_EQ(glows[0]->z, -300);

    const auto components = elements<component_desc>(d->components);
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0]->kind, COMPONENT_ENGINE);
    EXPECT_EQ(components[0]->y, -200);
    EXPECT_EQ(components[0]->angle[1], 90);
    // DOCK has no kind of its own here and ends up as OTHER. It gives NONE instead of ROT, so its
    // angles are 0.
    EXPECT_EQ(components[1]->kind, COMPONENT_OTHER);
    EXPECT_EQ(components[1]->angle[0], 0);

    ASSERT_NE(d->engine_sound, nullptr);
    EXPECT_STREQ(d->engine_sound->sample_name, "drone");  // the second engine sound replaces the first
    EXPECT_STREQ(d->death_sound->sample_name, "boom");
    EXPECT_STREQ(d->random_sound->sample_name, "beep");
    EXPECT_STREQ(d->injury_sound->sample_name, "ouch");
}

// A number in front of the name is passed over, the name may be in lower case, and METAL gives the
// same ordinary material as a block that names none.
TEST_F(ObjectDescriptions, Materials)
{
    const struct {
        const char* text;
        int16_t material;
    } cases[] = {
        {"OBJECT \"a\" MATERIAL FLESH END", MATERIAL_FLESH},
        {"OBJECT \"a\" MATERIAL 3 FLESH END", MATERIAL_FLESH},
        {"OBJECT \"a\" MATERIAL crystal END", MATERIAL_CRYSTAL},
        {"OBJECT \"a\" MATERIAL METAL END", MATERIAL_ORDINARY},
    };
    for (const auto& c : cases) {
        const object_description* const d = first(c.text);
        ASSERT_NE(d, nullptr) << c.text;
        EXPECT_EQ(d->material, c.material) << c.text;
    }
}

// A range is multiplied by 1024: 100 becomes 102400 and 400 becomes 409600. SPEED stands behind
// ENDSHAPES to show that the object goes on after the list.
TEST_F(ObjectDescriptions, ShapeListRangesBecomeWorldUnitsInFileOrder)
{
    const object_description* const d =
        first("OBJECT \"a\" SHAPELIST SHAPE \"near.fsd\" 100 SHAPE \"far.fsd\" 400 ENDSHAPES SPEED 9 END");
    const auto levels = elements<shape_level>(d->shape_list);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_STREQ(levels[0]->shape_name, "near.fsd");
    EXPECT_EQ(levels[0]->range, 102400);
    EXPECT_EQ(levels[1]->range, 409600);
    EXPECT_EQ(d->speed, 9);
}

// The component has no ROT or NONE, so the reader meets END where one of them could stand. That
// END has to close the object; if the component used it up, the second OBJECT would be read as
// part of the first.
TEST_F(ObjectDescriptions, AComponentWrittenLastEndsItsBlockAtTheEnd)
{
    const std::string text =
        "OBJECT \"one\" COMPONENT STATIC \"a.fsd\" 1 2 3 END\n"
        "OBJECT \"two\" SPEED 5 END\n";
    GameFolders::write(folders.work() / "units.dat", text);
    fileio_file* const file = sfopen(current_path, "units.dat", "rb");
    ASSERT_NE(file, nullptr);
    // Three reads on one open file: each carries on where the last one stopped, and the third
    // finds nothing left.
    read.push_back(read_object_description(file));
    read.push_back(read_object_description(file));
    read.push_back(read_object_description(file));
    sfclose(file);
    ASSERT_NE(read[0], nullptr);
    ASSERT_NE(read[1], nullptr);
    EXPECT_EQ(elements<component_desc>(read[0]->components).size(), 1u);
    EXPECT_EQ(elements<component_desc>(read[0]->components)[0]->kind, COMPONENT_STATIC);
    EXPECT_STREQ(read[1]->name, "two");
    EXPECT_EQ(read[1]->speed, 5);
    EXPECT_EQ(read[2], nullptr);  // no word left
}

// The file ends inside the light's block, so both the light and the object are closed there, and
// what was read so far is kept. A file with just a comment gives no description.
TEST_F(ObjectDescriptions, ABlockWithoutEndEndsAtTheEndOfTheFile)
{
    const object_description* const d = first("OBJECT \"open\" STRENGTH 12 LIGHT \"l\" 0 0 0 ON 5");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->strength, 12u);
    EXPECT_EQ(elements<light_desc>(d->lights).size(), 1u);
    EXPECT_EQ(first("  # only a comment\n"), nullptr);
}

// Three stops with different sources: a wrong first word, a weapon name that is not known, which
// stops in readdata, and a wrong word in the shape list, which the message names.
TEST_F(ObjectDescriptions, BadBlocksStopWithTheirMessages)
{
    const struct {
        const char* text;
        const char* message;  // start of it
    } cases[] = {
        {"THING \"a\" END", "Error reading "},
        {"OBJECT \"a\" WEAPON PHASER 0 0 0 END", "utils\\readdata "},
        {"OBJECT \"a\" SHAPELIST LEVEL \"x\" 1 ENDSHAPES END",
         "read_object_description - don't recognise SHAPELIST token LEVEL"},
    };
    for (const auto& c : cases) {
        const std::string message = expect_game_stop([&] { first(c.text); });
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    }
    // The message quotes the word found in brackets, also when nothing follows it in the file.
    EXPECT_NE(expect_game_stop([&] { first("THING"); }).find("(THING)"), std::string::npos);
}

// The paths are read after the file is written, as the fixture itself doesn't set them. The file
// is stored in lower case and asked for in upper case.
TEST_F(ObjectDescriptions, ATableOfDescriptionsIsReadFromTheLanguageFolder)
{
    GameFolders::write(folders.program() / "data/language/english/fighters.dat", "OBJECT \"f1\" END OBJECT \"f2\" END");
    setpaths_read_ini();
    object_description* out[2] = {};
    read_object_descriptions("FIGHTERS.DAT", 2, out);
    // Hands both descriptions to TearDown, which frees them.
    read.assign(out, out + 2);
    ASSERT_NE(out[1], nullptr);
    EXPECT_STREQ(out[1]->name, "f2");
    EXPECT_EQ(expect_game_stop([&] {
                  read_object_descriptions("absent.dat", 1, out);
              }).rfind("Can't open file absent.dat in utils\\objdesc at ", 0),
              0u);
}
}  // namespace
