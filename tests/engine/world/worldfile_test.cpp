// World files: the loader, World's record reader and writer, and the parameter-block readers.
#include <cstring>

#include "engine/files/fileio_fixture.h"
#include "engine/files/stream.h"
#include "engine/world/world_fixture.h"

namespace {
// A version 5 world of the engine classes and the test class: positions, names, shapes, blocks.
const char* const fixture_world =
    "# a small mission world\n"
    "QXTPC 5\n"
    "World   beacon   1.5 -0.25 2   90 0 0   ship.fsd  ( :level 3 )\n"
    "Mobile  nil      0 0 0         0 0 0    nil       ( )\n"
    "Probe   scout    -10 20.75 0   0 45 0   nil\n"
    "    ( :level 7 :inner (nested ( pair ) ) :last 12)\n"
    "Paths\n"
    "whatever follows is not read (\n";

// Drives load_worldfile with small texts: the helpers write a text to a file in current_path, load
// it, and turn the resulting list into ids that the tests look up. Loads that must stop run under
// expect_exit, and the first line of the box is compared. The block tests go round the loader and
// hand a param_block straight to its readers. Loaded objects outlive their list, so a later load
// in the same test meets names already bound and ids already used.
class WorldFileTest : public WorldTest {
protected:
    // The caller owns the returned list and destroys it, which leaves the objects in the world.
    ListNode* load(const std::string& text, const char* name = "test.wld")
    {
        write_file(name, text);
        ListNode* const list = list_create();
        load_worldfile(current_path, name, list);
        return list;
    }

    // The loader's own message, the box's first line; the box names the file, under the message when
    // the message does not.
    std::string load_fails(const std::string& text)
    {
        write_file("bad.wld", text);
        const std::string box = expect_exit([] { load_worldfile(current_path, "bad.wld", nullptr); });
        EXPECT_NE(box.find("bad.wld"), std::string::npos) << box;
        // With no line end in the box, find gives npos and substr returns the whole text.
        return box.substr(0, box.find('\n'));
    }

    static std::vector<int32_t> ids_of(const ListNode* list)
    {
        std::vector<int32_t> ids;
        // The list is a ring whose head holds no object, so the walk ends on returning to it, and
        // an empty list gives no ids. An item is the id itself stored in the pointer field, not an
        // address.
        for (const ListNode* node = list->next; node != list; node = node->next)
            ids.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)));
        return ids;
    }

    static param_block block_of(const std::string& text)
    {
        // Zero filling puts position at the start and leaves the bytes after the text zero. Only
        // length marks the end for the readers, and the copy is unchecked, so the text must fit
        // block.text.
        param_block block{};
        block.length = static_cast<int32_t>(text.size());
        std::memcpy(block.text, text.data(), text.size());
        return block;
    }
};

TEST_F(WorldFileTest, LoadsTheFixtureWorld)
{
    ListNode* const list = load(fixture_world);
    // The third record's block stands on the line after its header, so a record may span lines.
    // Reading ends at Paths; the unclosed parenthesis behind it does no harm.
    const std::vector<int32_t> ids = ids_of(list);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(world_ids(), ids);  // fd_read attached each one
    EXPECT_EQ(worldfile_version, 5);

    const world_instance* const beacon = world_of(ids[0]);
    EXPECT_EQ(object_handle_of(ids[0])->klass, world_class);
    // Positions are stored in 1/1024 units: 1.5 x 1024 = 1536, -0.25 x 1024 = -256 and 2 x 1024 =
    // 2048.
    EXPECT_EQ(beacon->position.x, 1536);
    EXPECT_EQ(beacon->position.y, -256);
    EXPECT_EQ(beacon->position.z, 2048);
    Matrix expected;
    const int32_t angles[3] = {16380, 0, 0};  // 90 x 182, not 16384
    matrix_set_angles(&expected, angles);
    // The comparison is byte for byte, so the expected matrix must come from the same integer
    // angles through the same function.
    EXPECT_EQ(std::memcmp(beacon->orientation.m, expected.m, sizeof expected.m), 0);
    EXPECT_EQ(beacon->matrix, &beacon->orientation);
    EXPECT_EQ(beacon->shape, stub_get_shape("ship.fsd"));
    EXPECT_EQ(beacon->radius, 80);
    // The binding runs both ways: the symbol's value is the id, and the object's name is the
    // symbol.
    EXPECT_EQ(getsym("beacon")->value.datum, ids[0]);
    EXPECT_EQ(beacon->name, getsym("beacon"));

    EXPECT_EQ(object_handle_of(ids[1])->klass, mobile_class);
    // The word nil stands for no name and no shape: the name becomes nil_symbol, the shape a null
    // pointer.
    EXPECT_EQ(base_of(ids[1])->name, nil_symbol);
    EXPECT_EQ(world_of(ids[1])->shape, nullptr);

    const world_instance* const scout = world_of(ids[2]);
    EXPECT_EQ(scout->position.x, -10240);
    EXPECT_EQ(scout->position.y, 21248);
    const ProbeBlock& block = probe_blocks[ids[2]];
    // The text runs between the outermost parentheses with inner pairs counted, so the two closing
    // ones after pair do not end it. Blanks are kept as written, including the leading one.
    EXPECT_EQ(block.text, " :level 7 :inner (nested ( pair ) ) :last 12");
    EXPECT_EQ(block.level, 7);
    EXPECT_EQ(block.last_found, 0);  // the block's last token is not read as a value
    EXPECT_EQ(block.last, -1);
    list_destroy(list);
}

// Angles take decimals under version 3 too, unlike positions, where a version 4 record with 1.5 is
// refused as bad.
TEST_F(WorldFileTest, AnglesAreDecimalDegreesInEveryVersion)
{
    // The first character of the version goes into the object's name, giving a3 and a5. With one
    // shared name the second load would stop, because the first object is still alive.
    for (const std::string version : {"3 Objects 1", "5"}) {
        ListNode* const list =
            load("QXTPC " + version + "\nWorld a" + version.substr(0, 1) + " 0 0 0 45.5 -0.5 0 nil ( ) Paths\n");
        ASSERT_EQ(ids_of(list).size(), 1u) << version;
        Matrix expected;
        // 45.5 x 182 = 8281 and -0.5 x 182 = -91.
        const int32_t angles[3] = {8281, -91, 0};  // degrees x 182, truncated toward zero
        matrix_set_angles(&expected, angles);
        EXPECT_EQ(std::memcmp(world_of(ids_of(list)[0])->orientation.m, expected.m, sizeof expected.m), 0) << version;
        list_destroy(list);
    }
}

TEST_F(WorldFileTest, ObjectCountOfOlderVersions)
{
    const std::string records =
        "World a 1 2 3 0 0 0 nil ( )\nWorld b 0 0 0 0 0 0 nil ( )\nWorld c 0 0 0 0 0 0 nil ( )\n";
    // Up to version 4 the header carries a count, and that count ends the reading: with 2, record
    // c is left unread although it is there. The z of a is 3 x 1024 = 3072.
    ListNode* two = load("QXTPC 3\nObjects 2\n" + records);
    EXPECT_EQ(ids_of(two).size(), 2u);
    EXPECT_EQ(world_of(ids_of(two)[0])->position.z, 3072);
    EXPECT_EQ(worldfile_version, 3);
    // The names a and b are taken by now, but a count of 0 means no record is read and so no clash
    // arises.
    ListNode* none = load("QXTPC 4 Objects 0\n" + records, "zero.wld");
    EXPECT_TRUE(ids_of(none).empty());
    // Paths ends the reading even when the count promises more: 9 announced, one loaded. The
    // record needs a name of its own because a and b are still bound.
    ListNode* short_list = load("QXTPC 1 Objects 9\nWorld d 0 0 0 0 0 0 nil ( ) Paths\n", "paths.wld");
    EXPECT_EQ(ids_of(short_list).size(), 1u);
    list_destroy(two);
    list_destroy(none);
    list_destroy(short_list);
}

TEST_F(WorldFileTest, ABlockOf1023CharactersIsTheLargest)
{
    ListNode* const list = load("QXTPC 5 World a 0 0 0 0 0 0 nil (" + std::string(1023, 'x') + ") Paths");
    EXPECT_EQ(ids_of(list).size(), 1u);
    // world_param_block still holds the last block read once the load is over, so its length can
    // be checked here.
    EXPECT_EQ(world_param_block.length, 1023);
    list_destroy(list);
    const std::string message = load_fails("QXTPC 5 Probe b 0 0 0 0 0 0 nil (" + std::string(1024, 'x') + ") Paths");
    // One character more is a stop, not a cut. The id is 2 because World a of the first load still
    // holds 1.
    EXPECT_EQ(message, "Error during World file read (object id = 2)");
}

// After a's header the loader looks for an opening parenthesis and finds the one in b's record.
// The whole header of b is passed over, a receives :level 4, and b never comes into being, so one
// object is left.
TEST_F(WorldFileTest, AMissingBlockSwallowsTextUpToTheNextParenthesis)
{
    ListNode* const list = load("QXTPC 5\nProbe a 0 0 0 0 0 0 nil\nProbe b 0 0 0 0 0 0 nil ( :level 4 )\nPaths\n");
    const std::vector<int32_t> ids = ids_of(list);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(probe_blocks[ids[0]].level, 4);
    list_destroy(list);
}

TEST_F(WorldFileTest, BadFilesStopWithTheirMessage)
{
    // Versions 1 to 5 are accepted. A first record that loads without Paths after it fails on the
    // next class name, and a number in the name's place gives the same message as the end of the
    // file. Numbers must fit their field: 1e300, nan and 99999999999 make a bad record, as do a
    // shape name of 200 characters and a missing last angle.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"QXTPC 5\nWorld nil 0 0 0 0 0 0 nil ( )\n", "failed to read classname"},
        {"QXTPC\n", "load_worldfile - first line"},
        {"", "load_worldfile - first line"},
        {"QXTPCX 5\n", "load_worldfile - first token QXTPCX"},
        {"QXTPC 6\n", "load_worldfile - wrong version 6"},
        {"QXTPC 0\n", "load_worldfile - wrong version 0"},
        {"QXTPC -2147483648\n", "load_worldfile - wrong version -2147483648"},
        {"QXTPC 4\nObject 1\n", "Error during load bad.wld"},
        {"QXTPC 4\nObjects\n", "Error during load bad.wld"},
        {"QXTPC 5\nSpaceship nil 0 0 0 0 0 0 nil ( )\nPaths\n", "Loader does not recognise class Spaceship"},
        {"QXTPC 5\nWorld\n", "load_objects reached EOF while reading name"},
        {"QXTPC 5\nWorld 12 0 0 0 0 0 0 nil ( )\n", "load_objects reached EOF while reading name"},
        {"QXTPC 5\nWorld nil 0 0 0 0 0 0 nil ( unclosed\n", "Error during World file read (object id = 1)"},
        {"QXTPC 5\nWorld nil 1.5 x 0 0 0 0 nil ( )\n", "World file bad.wld - bad object record (object id = 1)"},
        {"QXTPC 5\nWorld nil 1e300 0 0 0 0 0 nil ( )\n", "World file bad.wld - bad object record (object id = 1)"},
        {"QXTPC 5\nWorld nil nan 0 0 0 0 0 nil ( )\n", "World file bad.wld - bad object record (object id = 1)"},
        {"QXTPC 4 Objects 1\nWorld nil 1.5 0 0 0 0 0 nil ( )\n",
         "World file bad.wld - bad object record (object id = 1)"},
        {"QXTPC 4 Objects 1\nWorld nil 1 2 3 4 5 99999999999 nil ( )\n",
         "World file bad.wld - bad object record (object id = 1)"},
        {"QXTPC 5\nWorld nil 0 0 0 0 0 0 " + std::string(200, 's') + " ( )\n",
         "World file bad.wld - bad object record (object id = 1)"},
        {"QXTPC 5\nWorld nil 0 0 0 0 0\n", "World file bad.wld - bad object record (object id = 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        // Without this the ids would run on from case to case, and the messages naming object id =
        // 1 would not match.
        reset_objects_to_mark();  // the mark is 1: every object goes and ids start again at 1
        EXPECT_EQ(load_fails(c.text), c.message);
        // A stop must also leave no stream open, whichever step of the load it came from.
        EXPECT_EQ(fileio_open_file_count(), 0);
    }
    // The whole box is compared here, so this also checks that no second line is added when the
    // message already names the file.
    EXPECT_EQ(expect_exit([] { load_worldfile(current_path, "missing.wld", nullptr); }),
              "World file missing.wld not found");
}

// A world file packed in its folder's archive loads from it; when the archive is damaged it is no
// archive, and the stop names the world file that is then not found.
TEST_F(WorldFileTest, AWorldInADamagedArchiveIsNotFound)
{
    const std::string sound = build_fastfile({{"PACKED.WLD", fixture_world}});
    write_file("FASTFILE.DAT", sound);
    ListNode* const list = list_create();
    // The entry is stored as PACKED.WLD and asked for in small letters, so the lookup must not
    // depend on case.
    load_worldfile(current_path, "packed.wld", list);
    EXPECT_EQ(list_count(list), 3);
    list_destroy(list);

    // Resetting before the file is replaced keeps the second load from depending on anything held
    // from the sound archive.
    fastfile_reset_for_tests();
    std::string damaged = sound;
    damaged[28 + 16] = '\x7f';  // the entry's size far past the end
    write_file("FASTFILE.DAT", damaged);
    // The damage is reported on stderr and not in the box, so capturing has to start before the
    // load.
    testing::internal::CaptureStderr();
    const std::string box = expect_exit([] { load_worldfile(current_path, "packed.wld", nullptr); });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(box.substr(0, box.find('\n')), "World file packed.wld not found");
    EXPECT_NE(said.find("FASTFILE.DAT: damaged archive"), std::string::npos) << said;
    // Later tests must not inherit the state left by the damaged archive.
    fastfile_reset_for_tests();
}

TEST_F(WorldFileTest, ANameBoundToAReservedIdReusesIt)
{
    const int32_t reserved = new_object(nullptr);  // a handle without class or instance
    // Binding the name to the bare handle is what reserves the id: the loader finds it through the
    // symbol and builds the object in that handle instead of taking a new one.
    getsym("gate")->value = cell_object(reserved);
    ListNode* const list = load("QXTPC 5 World gate 0 0 0 0 0 0 nil ( ) Paths");
    EXPECT_EQ(ids_of(list), std::vector<int32_t>{reserved});
    EXPECT_EQ(object_handle_of(reserved)->klass, world_class);
    list_destroy(list);
    // Loading it again finds the name taken by a live object.
    EXPECT_EQ(load_fails("QXTPC 5 World gate 0 0 0 0 0 0 nil ( ) Paths"),
              "reserved object id already in use new World exist World 1 - can't replace [Symbolic Name: gate]");
}

namespace keeping {
// Ids the keep function was asked about, in order. It outlives a test, so a test using it clears
// it first.
std::vector<int32_t> asked;
// Keeps World objects, reading past their record; leaves the others to the loader.
int32_t keep_worlds(int32_t id, class_record* klass, fileio_file* file)
{
    asked.push_back(id);
    // Returning 0 without touching the stream hands the clash back to the loader, which then stops
    // with its usual message.
    if (klass != world_class)
        return 0;
    // A nonzero result means kept, and the function must then have read to the end of the record,
    // since the loader goes on with the next class name from there. If no closing parenthesis is
    // found the result is 0, which counts as not kept.
    return skip_to_char(file, ')');
}
}  // namespace keeping

TEST_F(WorldFileTest, AKeepFunctionDecidesAboutObjectsThatAreStillThere)
{
    keeping::asked.clear();
    write_file("gate.wld", "QXTPC 5 World gate 0 0 0 0 0 0 nil ( ) Paths");
    ListNode* const first = list_create();
    load_worldfile_keeping(current_path, "gate.wld", first, keeping::keep_worlds);
    const int32_t gate = ids_of(first).at(0);
    list_destroy(first);
    EXPECT_TRUE(keeping::asked.empty());  // nothing was there yet

    // Loaded again, the live object is kept, read past and not listed; the record after it is read.
    write_file("again.wld", "QXTPC 5 World gate 1 2 3 0 0 0 nil ( :x ) World nil 0 0 0 0 0 0 nil ( ) Paths");
    ListNode* const again = list_create();
    load_worldfile_keeping(current_path, "again.wld", again, keeping::keep_worlds);
    // Only gate is asked about; the second record is named nil and so cannot clash with a live
    // object.
    EXPECT_EQ(keeping::asked, std::vector<int32_t>{gate});
    EXPECT_EQ(ids_of(again).size(), 1u);
    EXPECT_NE(ids_of(again).at(0), gate);
    // The second file gives x as 1, so a 0 here shows that nothing of the kept object's record was
    // applied.
    EXPECT_EQ(world_of(gate)->position.x, 0);
    list_destroy(again);

    // A reserved id is not asked about; an object the function does not keep stops as before.
    const int32_t reserved = new_object(nullptr);
    getsym("door")->value = cell_object(reserved);
    write_file("door.wld", "QXTPC 5 Mobile door 0 0 0 0 0 0 nil ( ) Paths");
    // This load fills the reserved handle with a Mobile, which makes the same file a clash on the
    // next load.
    load_worldfile_keeping(current_path, "door.wld", nullptr, keeping::keep_worlds);
    EXPECT_EQ(keeping::asked, std::vector<int32_t>{gate});
    EXPECT_EQ(expect_exit([] { load_worldfile_keeping(current_path, "door.wld", nullptr, keeping::keep_worlds); }),
              "reserved object id already in use new Mobile exist Mobile " + std::to_string(reserved) +
                  " - can't replace [Symbolic Name: door]\ndoor.wld: not as the program expects it (it was being "
                  "read when the program stopped)");
    // The second load did ask about the id, and keep_worlds declined because the class is Mobile.
    EXPECT_EQ(keeping::asked, (std::vector<int32_t>{gate, reserved}));
}

TEST_F(WorldFileTest, FileWriteRoundsAndReadsBack)
{
    // Version 4 writes whole units with halves going away from zero: 1536 / 1024 = 1.5 gives 2,
    // -1.5 gives -2, and 511 / 1024 gives 0. Version 5 writes two decimals, so 5 / 1024 becomes
    // 0.00. Angles are divided by 182: 16380 gives 90 and 8190 gives 45.
    const struct {
        int32_t version;
        Vector3 position;
        int32_t angles[3];
        std::string text;
    } cases[] = {
        {4, {1536, -1536, 511}, {16380, 0, 0}, "2 -2 0 90 0 0 ship.fsd (  )\n"},
        {5, {1536, -256, 5}, {0, 8190, 0}, "1.50 -0.25 0.00 0 45 0 ship.fsd (  )\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const int32_t id = new_object(world_class);
        world_instance* const w = world_of(id);
        world_set_position(w, c.position);
        matrix_set_angles(&w->orientation, c.angles);
        w->shape = stub_get_shape("ship.fsd");
        // The writer picks its format from this global, which each load overwrites, so it must be
        // set before the message is sent.
        worldfile_version = c.version;
        const std::string name = "out" + std::to_string(c.version) + ".wld";
        fileio_file* const out = sfopen(current_path, name.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(send_message1(id, getsym("file_write"), reinterpret_cast<intptr_t>(out)), id);
        // The stream has to be closed before the file's contents are compared.
        sfclose(out);
        EXPECT_EQ(read_file(name), c.text);
        // Read back as the record of a world file of that version.
        const std::string head = c.version == 5 ? "QXTPC 5\n" : "QXTPC 4 Objects 1\n";
        // The written text starts at the position, so class and name are put in front to make a
        // full record.
        ListNode* const list = load(head + "World nil " + c.text + "Paths\n", "back.wld");
        const world_instance* const back = world_of(ids_of(list).at(0));
        if (c.version == 4) {
            // The rounding is lasting: 1536 was written as 2 and comes back as 2 x 1024 = 2048.
            EXPECT_EQ(back->position.x, 2048);
        } else {
            EXPECT_EQ(back->position.x, 1536);
            EXPECT_EQ(back->position.y, -256);
        }
        EXPECT_EQ(back->shape, w->shape);
        list_destroy(list);
    }
}

// One block with the calls made on it: tokens[i] and more[i] belong to the same call, so both
// vectors need the same length.
struct TokenCase {
    std::string block;
    std::vector<std::string> tokens;  // successive param_next_token results
    std::vector<int32_t> more;        // and their results
};

TEST_F(WorldFileTest, BlockTokens)
{
    // The result is 1 when characters remain behind the token, even if only a blank as in the last
    // case, and 0 when the token reaches the block's end. Parentheses are tokens of their own and
    // also end a quoted token that was never closed.
    const TokenCase cases[] = {
        {"", {""}, {0}},
        {" \"a b\" c", {"a b", "c"}, {1, 0}},
        {"(x)\ty", {"(", "x", ")", "y"}, {1, 1, 1, 0}},
        {"\"open(", {"open", "("}, {1, 0}},
        {"a\nb c", {"a\nb", "c"}, {1, 0}},  // line ends are ordinary characters
        {"\"q\" ", {"q"}, {1}},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.block);
        // The calls share one block because each moves its position on to where the next begins.
        param_block block = block_of(c.block);
        for (size_t i = 0; i < c.tokens.size(); ++i) {
            char token[64];
            EXPECT_EQ(param_next_token(&block, token, sizeof token), c.more[i]);
            EXPECT_EQ(token, c.tokens[i]);
        }
    }
    param_block block = block_of("abcdefgh ij");
    // Room for three characters and the terminator.
    char small[4];
    EXPECT_EQ(param_read_token(&block, small, sizeof small), 1);
    EXPECT_STREQ(small, "abc");  // cut to the buffer; the rest of the token is passed over
    EXPECT_EQ(param_read_token(&block, small, sizeof small), 0);
    EXPECT_STREQ(small, "ij");
}

TEST_F(WorldFileTest, BlockKeywordsAndIntegers)
{
    param_block block = block_of(" :area 10 :full T ");
    int32_t value = -1;
    EXPECT_EQ(param_find_keyword(&block, ":full"), 1);
    EXPECT_EQ(param_read_int(&block, &value), 1);
    EXPECT_EQ(value, 1);
    // :area stands before :full, which was just read, so a search also finds keywords behind the
    // current position and their order in the block does not matter.
    EXPECT_EQ(param_find_keyword(&block, ":area"), 1);
    EXPECT_EQ(param_read_int(&block, &value), 1);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(param_read_int(&block, &value), 1);
    EXPECT_EQ(value, 0);  // the next token is ":full"
    EXPECT_EQ(param_find_keyword(&block, ":AREA"), 0);
    // A failed search, here over the case of the letters, puts the position back to the start.
    EXPECT_EQ(block.position, 0);

    param_block last = block_of(":area 5");
    value = -1;
    EXPECT_EQ(param_find_keyword(&last, ":area"), 1);
    // The 5 touches the end of the block, so the read reports 0 and leaves value alone. A blank
    // after the number, as in the block above, makes it count.
    EXPECT_EQ(param_read_int(&last, &value), 0);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(param_find_keyword(&last, "5"), 0);  // found as the last token

    // Only a whole token is the keyword: inside a longer one, or across two, it is not; a quoted
    // token's blanks are its own.
    param_block inside = block_of(":areas 4 :ar ea 5 \"a b\" 6 ");
    EXPECT_EQ(param_find_keyword(&inside, ":area"), 0);
    EXPECT_EQ(inside.position, 0);
    EXPECT_EQ(param_find_keyword(&inside, ":ar ea"), 0);
    EXPECT_EQ(param_find_keyword(&inside, "a b"), 1);
    EXPECT_EQ(param_read_int(&inside, &value), 1);
    EXPECT_EQ(value, 6);

    // Each text ends in a blank because a number touching the block's end would not be read.
    // Digits are taken up to the first other character, a word that is no number gives 0, and
    // 4294967297, which is 2^32 + 1, wraps to 1.
    const struct {
        std::string text;
        int32_t value;
    } numbers[] = {{"-42 ", -42}, {"+7x ", 7}, {"false ", 0},     {"true ", 1},
                   {"\n12 ", 12}, {"abc ", 0}, {"4294967297 ", 1}};
    for (const auto& n : numbers) {
        param_block b = block_of(n.text);
        // No case expects -99, so an untouched result shows up.
        int32_t out = -99;
        EXPECT_EQ(param_read_int(&b, &out), 1) << n.text;
        EXPECT_EQ(out, n.value) << n.text;
    }
}

TEST_F(WorldFileTest, QuotedStringsOnStreams)
{
    write_file("q.txt", "  \"ship one\"\n\"\"\nnoquote \"unended\n\"toolongname\"");
    fileio_file* const file = sfopen(current_path, "q.txt", "r");
    char buffer[8];
    char wide[33];
    EXPECT_EQ(read_quoted_string(wide, sizeof wide, file), 8);
    EXPECT_STREQ(wide, "ship one");
    // An empty pair of quotes is a valid string of length 0, distinct from the -1 of a failure.
    EXPECT_EQ(read_quoted_string(wide, sizeof wide, file), 0);
    // The next text is noquote, which does not start with a quote.
    EXPECT_EQ(read_quoted_string(wide, sizeof wide, file), -1);
    EXPECT_EQ(skip_to_char(file, ' '), 1);
    // The word would fit in wide, so the failure comes from the line ending before a closing
    // quote.
    EXPECT_EQ(read_quoted_string(wide, sizeof wide, file), -1);
    // The 11 characters of toolongname do not fit in 8 bytes; the string is refused, not cut.
    EXPECT_EQ(read_quoted_string(buffer, sizeof buffer, file), -1);
    // Searching for a character that is not there uses up the rest of the stream, hence the EOF
    // below.
    EXPECT_EQ(skip_to_char(file, '('), 0);
    EXPECT_EQ(next_nonblank_char(file), EOF);
    sfclose(file);
}
}  // namespace
