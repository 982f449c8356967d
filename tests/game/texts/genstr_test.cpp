// Generated texts: fields filled from the substitution tables by the record, the campaign and scripted draws.
#include "game/texts/genstr.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/memory.h"
#include "game/strategy/planets.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/setpaths.h"
#include "game_folders.h"
#include "scripted_random.h"

namespace {
// Offset, inside the campaign state, of the one mission record this suite works on. set_record
// writes its fields there and expand passes the same offset on, so a test changes an expansion by
// rewriting the record first.
const size_t genstr_record = mission_record_offset(CS_CURRENT_OFFERS, 2);

// Each entry gives a name, its number of axes, then for each axis a variable and its number of
// steps, then the texts. The texts number the product of the steps: pick has 4 x 3 = 12, with the
// first axis running fastest. Order matters: plan_first has to stand before plan, because the
// field %plan% takes the first entry whose name it begins, and an empty field takes the first
// entry of all. The raw string keeps the backslashes in the last entry as real characters of the
// file.
const char* const substitutions = R"(# sub_str.dat of the tests
:strname plan_first 1 sponsor 4 "Merc" "Ven" "Earth" "Mars"
:strname plan 1 rand 2 "A" "B"
:strname pick 2 sponsor 4 rand 3 "t1" "t2" "t3" "t4" "t5" "t6" "t7" "t8" "t9" "t10" "t11" "t12"
:strname upn 1 sponsor_with_upn 5 "UPN" "u2" "u3" "u4" "u5"
:strname player 1 playername 1 "unused"
:strname where 1 location 1 "unused"
:strname world 1 parent_planet 1 "unused"
:strname serial 1 rand1000_1999 1 "unused"
:strname mystery 1 colour 1 "unused"
:strname recon 1 recon 5 "r1" "r2" "r3" "r4" "r5"
:strname force 1 attacker_force 5 "f1" "f2" "f3" "f4" "f5"
:strname dforce 1 defender_force 5 "d1" "d2" "d3" "d4" "d5"
:strname gain 1 stability_gain 3 "g1" "g2" "g3"
:strname loss 1 stability_loss 3 "l1" "l2" "l3"
:strname owner 1 mineowner 4 "oMerc" "oVen" "oEarth" "oMars"
:strname kind 1 minetype 3 "k1" "minor" "major"
:strname enemy 1 enemy 6 "eAliens" "ePirates" "eMerc" "eVen" "eEarth" "eMars"
:strname space 1 moon_or_space 2 "on the moon" "in space"
:strname short 1 stability_gain 2 "s1" "s2"
:strname raw 1 rand 1 "back\slash\n"
)";

// The template Last has to stay at the end, since a name that is not found falls back to the final
// template. In this raw string the \n of Lines reaches the file as a backslash and an n, and the
// expansion turns it into a line break; the same two characters inside a substitution text stay as
// they are.
const char* const templates = R"(:strname Empty "<%%>"
:strname Prefix "%plan%"
:strname Index "%pick%"
:strname Lines "one\ntwo"
:strname Upn "%upn%"
:strname Player "Well done, %player%."
:strname Where "%where% of %world%"
:strname Serial "Convoy %serial%"
:strname Mystery "%mystery%"
:strname Recon "%recon%"
:strname Force "%force%/%dforce%"
:strname Gain "%gain%-%loss%"
:strname Owner "[%owner%]"
:strname Kind "%kind%"
:strname Enemy "[%enemy%]"
:strname Space "%space%"
:strname Short "%short%"
:strname Raw "%raw%"
:strname Sponsor "[%plan_first%]"
:strname Last "the last template"
)";

// Gives each test its own folders with both tables written, a cleared planet list and a default
// record. Tests then replace a file or the record and compare what expand returns. Nothing is
// loaded here: the first expansion reads the tables, so a test that brings its own files writes
// them before it expands, or calls genstr_free in between.
class GeneratedTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameFolders::make_default_layout(folders.program());
        setpaths_read_ini();
        write("sub_str.dat", substitutions);
        write("genstr.dat", templates);
        // With the lists cleared no mine exists, so location 99 of the default record leads
        // nowhere, and set_io_mine can count on mine_add returning 0.
        planets_clear_lists();
        // Mars attacks Earth and Earth sponsors. Earth is the third text of a four-step sponsor
        // axis, which is why so many expected values below are the third one.
        set_record(1, SIDE_MARS, SIDE_EARTH, SIDE_EARTH, 99, 0);
    }

    // Replaces the whole file in the English language folder. Substitution entries that are
    // already loaded do not change until genstr_free.
    void write(const char* name, const std::string& bytes) const
    {
        GameFolders::write(folders.program() / "data/language/english" / name, bytes);
    }

    // Takes plain ints so that tables of cases stay readable; each is narrowed to the 16-bit field
    // of the record. Negative values such as a side or location of -1 survive the cast and serve
    // as missing ones.
    static void set_record(int type, int attacker, int defender, int sponsor, int location, int effect)
    {
        campaign_write_i16(genstr_record + MR_TYPE, static_cast<int16_t>(type));
        campaign_write_i16(genstr_record + MR_ATTACKER, static_cast<int16_t>(attacker));
        campaign_write_i16(genstr_record + MR_DEFENDER, static_cast<int16_t>(defender));
        campaign_write_i16(genstr_record + MR_SPONSOR, static_cast<int16_t>(sponsor));
        campaign_write_i16(genstr_record + MR_LOCATION, static_cast<int16_t>(location));
        campaign_write_i16(genstr_record + MR_STABILITY_EFFECT, static_cast<int16_t>(effect));
    }

    // Moon 3 "Io" of Jupiter with a minor site holds mine slot 5 of Earth.
    static void set_io_mine()
    {
        campaign_write_text(outer_planet_offset(0) + OP_NAME, OP_NAME_SIZE, "Jupiter");
        campaign_write_text(moon_offset(3) + MN_NAME, MN_NAME_SIZE, "Io");
        // Ties the moon to outer planet 0, which is where the parent name Jupiter in "Io of
        // Jupiter" comes from.
        campaign_write_i16(moon_offset(3) + MN_OUTER_PLANET, 0);
        campaign_write_i16(moon_offset(3) + MN_SITE_KIND, MINE_MINOR);
        // A failed ASSERT returns from this helper only, so the calling test would carry on
        // without its mine.
        ASSERT_EQ(mine_add(PLANET_EARTH, 3, MINE_MINOR), 0);
    }

    // The returned pointer is turned into a std::string before the local buffer goes out of scope,
    // so callers may keep the result. The one extra byte of the buffer holds the terminator of a
    // text of full length.
    static std::string expand(const char* name)
    {
        char buffer[GENSTR_TEXT_LIMIT + 1];
        return genstr_expand(genstr_record, name, buffer, sizeof buffer);
    }

    GameFolders folders;
};

// One row: the template to expand, the numbers the scripted generator hands out in order, and the
// text that must result. The name only serves the failure message.
struct GenstrCase {
    const char* name;
    const char* template_name;
    std::vector<int> draws;
    const char* expected;
};

TEST_F(GeneratedTexts, FieldsAreFilledByTheirEntries)
{
    // All rows use the default record. For Upn, the first text is kept for the UPN and the four
    // planets follow, so Earth, third among them, gets text 4. An unknown variable yields a marker
    // within the text, whereas a field without any entry stops the game, as BadFilesStop checks.
    const GenstrCase cases[] = {
        {"an empty field takes the first entry", "Empty", {}, "<Earth>"},
        {"a field takes the first entry its name begins", "Prefix", {}, "Earth"},
        {"two axes: 3 + (2 - 1) x 4", "Index", {2}, "t7"},
        {"a backslash and n make a line break", "Lines", {}, "one\ntwo"},
        {"a sponsor other than the UPN counts from 2", "Upn", {}, "u4"},
        {"an unknown template gives the last", "Nowhere", {}, "the last template"},
        {"any case finds a template", "pREFIX", {}, "Earth"},
        {"an unknown variable gives its marker", "Mystery", {}, "*Match Not Found*"},
        {"a drawn serial number", "Serial", {1234}, "Convoy 1234"},
        {"the recon marker outside recon missions", "Recon", {}, "*Recon : Mission type not found*"},
        {"a field text is read raw and kept as it stands", "Raw", {1}, "back\\slash\\n"},
        {"not on a moon", "Space", {}, "on the moon"},
    };
    for (const GenstrCase& c : cases) {
        // A fresh script for each row, alive while expand draws from it, so no row sees numbers
        // left over from the one before.
        ScriptedRandom random(c.draws);
        EXPECT_EQ(expand(c.template_name), c.expected) << c.name;
    }
}

TEST_F(GeneratedTexts, DrawsAskForTheAxisRanges)
{
    {
        // Draws the top of the range 1 to 3: 3 + (3 - 1) x 4 = 11 gives t11. The inner block ends
        // this script before the next one is made.
        ScriptedRandom random({ScriptedRandom::in_range(1, 3, 3)});
        EXPECT_EQ(expand("Index"), "t11");
    }
    // Both ends of 1000 to 1999 belong to the range, so 1999 is a valid serial number.
    ScriptedRandom random({ScriptedRandom::in_range(1000, 1999, 1999)});
    EXPECT_EQ(expand("Serial"), "Convoy 1999");
}

TEST_F(GeneratedTexts, ValuesFollowTheRecordAndTheCampaign)
{
    // The initialisers of a row follow the order of these members. Nine neighbours are ints, so a
    // swapped pair would compile without complaint.
    struct ValueCase {
        const char* template_name;
        int type, attacker, defender, sponsor, effect, turn, arrival, attacker_force, defender_force;
        const char* expected;
    };
    // Recon goes by the turns since the arrival: for type 10, 22 - 13 = 9 still gives r3 and 23 -
    // 13 = 10 gives r1; for type 11, 15 turns give r1 and 16 give r5. Force levels fall into five
    // bands, with 12 in the last, while 0 and 13 give a marker naming the value. Gain and loss
    // read one signed effect, and the one whose sign does not match stays at its first text. The
    // enemy is the attacker in types 1 and 4 and the defender in types 2, 5, 6 and 9; a UPN enemy
    // leaves the field empty.
    const ValueCase cases[] = {
        {"Recon", 10, SIDE_ALIENS, SIDE_UPN, SIDE_UPN, 0, 14, 13, 0, 0, "r2"},
        {"Recon", 10, SIDE_ALIENS, SIDE_UPN, SIDE_UPN, 0, 22, 13, 0, 0, "r3"},
        {"Recon", 10, SIDE_ALIENS, SIDE_UPN, SIDE_UPN, 0, 23, 13, 0, 0, "r1"},
        {"Recon", 11, SIDE_ALIENS, SIDE_UPN, SIDE_UPN, 0, 18, 13, 0, 0, "r4"},
        {"Recon", 11, SIDE_ALIENS, SIDE_UPN, SIDE_UPN, 0, 28, 13, 0, 0, "r1"},
        {"Recon", 11, SIDE_ALIENS, SIDE_UPN, SIDE_UPN, 0, 29, 13, 0, 0, "r5"},
        {"Force", 1, SIDE_MARS, SIDE_EARTH, SIDE_EARTH, 0, 1, 0, 3, 4, "f1/d2"},
        {"Force", 1, SIDE_MARS, SIDE_EARTH, SIDE_EARTH, 0, 1, 0, 7, 12, "f3/d5"},
        {"Force", 1, SIDE_MARS, SIDE_EARTH, SIDE_EARTH, 0, 1, 0, 13, 8, "*Attacker.force value 13 not found*/d4"},
        {"Force", 1, SIDE_MARS, SIDE_EARTH, SIDE_EARTH, 0, 1, 0, 9, 0, "f4/*Defender.force value 0 not found*"},
        {"Gain", 1, SIDE_MARS, SIDE_EARTH, SIDE_EARTH, 1, 1, 0, 0, 0, "g1-l1"},
        {"Gain", 1, SIDE_MARS, SIDE_EARTH, SIDE_EARTH, 3, 1, 0, 0, 0, "g2-l1"},
        {"Gain", 1, SIDE_MARS, SIDE_EARTH, SIDE_EARTH, 4, 1, 0, 0, 0, "g3-l1"},
        {"Gain", 1, SIDE_MARS, SIDE_EARTH, SIDE_EARTH, -2, 1, 0, 0, 0, "g1-l2"},
        {"Gain", 1, SIDE_MARS, SIDE_EARTH, SIDE_EARTH, -4, 1, 0, 0, 0, "g1-l3"},
        {"Enemy", 1, SIDE_PIRATES, SIDE_EARTH, SIDE_EARTH, 0, 1, 0, 0, 0, "[ePirates]"},
        {"Enemy", 4, SIDE_MARS, SIDE_EARTH, SIDE_EARTH, 0, 1, 0, 0, 0, "[eMars]"},
        {"Enemy", 2, SIDE_VENUS, SIDE_MERCURY, SIDE_EARTH, 0, 1, 0, 0, 0, "[eMerc]"},
        {"Enemy", 5, SIDE_UPN, SIDE_ALIENS, SIDE_EARTH, 0, 1, 0, 0, 0, "[eAliens]"},
        {"Enemy", 6, SIDE_UPN, SIDE_PIRATES, SIDE_EARTH, 0, 1, 0, 0, 0, "[ePirates]"},
        {"Enemy", 9, SIDE_UPN, SIDE_ALIENS, SIDE_EARTH, 0, 1, 0, 0, 0, "[eAliens]"},
        {"Enemy", 1, SIDE_UPN, SIDE_EARTH, SIDE_EARTH, 0, 1, 0, 0, 0, "[]"},
        {"Space", 8, SIDE_MARS, SIDE_EARTH, SIDE_EARTH, 0, 1, 0, 0, 0, "in space"},
        {"Sponsor", 1, SIDE_MARS, SIDE_EARTH, SIDE_MERCURY, 0, 1, 0, 0, 0, "[Merc]"},
        {"Sponsor", 1, SIDE_MARS, SIDE_EARTH, SIDE_MARS, 0, 1, 0, 0, 0, "[Mars]"},
        {"Upn", 1, SIDE_MARS, SIDE_EARTH, SIDE_UPN, 0, 1, 0, 0, 0, "UPN"},
    };
    for (const ValueCase& c : cases) {
        // Every row sets all the inputs, so none depends on the row before it. No script of draws
        // is needed, because the templates used here have no random axis.
        set_record(c.type, c.attacker, c.defender, c.sponsor, 99, c.effect);
        campaign_write_i16(CS_CAMPAIGN_TURN, static_cast<int16_t>(c.turn));
        campaign_write_i16(CS_ALIEN_ARRIVAL_TURN, static_cast<int16_t>(c.arrival));
        // The force levels are globals outside the campaign state, and SetUp does not reset them.
        attacker_force_level = static_cast<int16_t>(c.attacker_force);
        defender_force_level = static_cast<int16_t>(c.defender_force);
        EXPECT_EQ(expand(c.template_name), c.expected)
            << c.template_name << " type " << c.type << " effect " << c.effect << " turn " << c.turn;
    }
}

TEST_F(GeneratedTexts, SidesTheRecordDoesNotHaveLeaveTheFieldEmpty)
{
    // The UPN is no planet, so the four-step sponsor axis has no text for it, though
    // sponsor_with_upn gives it the first one.
    set_record(1, SIDE_ALIENS, SIDE_EARTH, SIDE_UPN, 99, 0);
    EXPECT_EQ(expand("Sponsor"), "[]");
    set_record(1, SIDE_ALIENS, SIDE_EARTH, SIDE_PIRATES, 99, 0);
    EXPECT_EQ(expand("Sponsor"), "[]");
    set_record(1, -1, SIDE_EARTH, SIDE_EARTH, 99, 0);
    EXPECT_EQ(expand("Enemy"), "[]");
    // A field with a missing side still makes its draws, so the campaign's sequence of draws is kept.
    set_record(1, SIDE_MARS, SIDE_EARTH, SIDE_ALIENS, 99, 0);
    ScriptedRandom random(std::vector<int>{2});
    EXPECT_EQ(expand("Index"), "");
}

TEST_F(GeneratedTexts, PlacesComeFromTheMineOfTheLocation)
{
    // The mine has to exist before the first expansion below, since location 0 leads to it.
    set_io_mine();
    campaign_write_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, "Kara Voss");
    set_record(1, SIDE_MARS, SIDE_EARTH, SIDE_EARTH, 0, 0);
    EXPECT_EQ(expand("Where"), "Io of Jupiter");
    EXPECT_EQ(expand("Owner"), "[oEarth]");
    EXPECT_EQ(expand("Kind"), "minor");
    EXPECT_EQ(expand("Player"), "Well done, Kara Voss.");
    // Type 8 with location 100 reaches the same mine as type 1 with location 0.
    set_record(8, SIDE_MARS, SIDE_EARTH, SIDE_EARTH, 100, 0);
    EXPECT_EQ(expand("Where"), "Io of Jupiter");
    EXPECT_EQ(expand("Owner"), "[oEarth]");
    // Without a mine the three fields fail in different ways: the place names show a marker, the
    // owner is empty, and the kind falls back to its first text.
    for (const int location : {99, 98, 1, 158, -1}) {
        set_record(1, SIDE_MARS, SIDE_EARTH, SIDE_EARTH, location, 0);
        EXPECT_EQ(expand("Where"), "INVALID LOCATION of INVALID LOCATION") << location;
        EXPECT_EQ(expand("Owner"), "[]") << location;
        EXPECT_EQ(expand("Kind"), "k1") << location;
    }
}

TEST_F(GeneratedTexts, DestinationsAndBlocks)
{
    // Six bytes hold five characters and the terminator, so the text is cut to "the l".
    char small[6];
    EXPECT_STREQ(genstr_expand(genstr_record, "Last", small, sizeof small), "the l");
    // With no destination the expansion returns a block of its own, which the caller has to give
    // back through genstr_text_free.
    char* const text = genstr_expand(genstr_record, "Last", nullptr, 0);
    EXPECT_STREQ(text, "the last template");
    genstr_text_free(text);
    EXPECT_EQ(genstr_block_size(0), 520u);
    // Sizes are multiples of 520. An argument of 518 still fits one block, while 519 already takes
    // a second, so the step comes before the block is filled to its last byte.
    EXPECT_EQ(genstr_block_size(518), 520u);
    EXPECT_EQ(genstr_block_size(519), 1040u);
}

TEST_F(GeneratedTexts, LongTextsAreCut)
{
    // Six fields of 199 characters make 1194, more than the limit lets through. Both files are
    // replaced before the first expansion, and each of the six fields makes its own draw.
    write("sub_str.dat", ":strname wide 1 rand 1 \"" + std::string(199, 'y') + "\"\n");
    std::string body;
    for (int i = 0; i < 6; ++i)
        body += "%wide%";
    write("genstr.dat", ":strname Wide \"" + body + "\"\n");
    ScriptedRandom random(std::vector<int>{1, 1, 1, 1, 1, 1});
    EXPECT_EQ(expand("Wide"), std::string(GENSTR_TEXT_LIMIT, 'y'));
}

TEST_F(GeneratedTexts, TablesAreLoadedOnceAndFreed)
{
    genstr_load_substitutions();
    const int entries = genstr_entry_count();
    EXPECT_EQ(entries, 20);
    // The new file has a single entry. The second load leaves the 20 entries in place, and only
    // the load after genstr_free reads the file and counts 1.
    write("sub_str.dat", ":strname only 1 rand 1 \"x\"\n");
    genstr_load_substitutions();
    EXPECT_EQ(genstr_entry_count(), entries);
    genstr_free();
    EXPECT_EQ(genstr_entry_count(), 0);
    genstr_load_substitutions();
    EXPECT_EQ(genstr_entry_count(), 1);
}

TEST_F(GeneratedTexts, BadDataStops)
{
    // A first expansion that works shows that the tables load, so the stop below comes from the
    // effect alone. Short has two texts, but a gain of 4 or more asks for the third step, and the
    // game stops instead of reading past the entry.
    EXPECT_EQ(expand("Short"), "s1");
    set_record(1, SIDE_MARS, SIDE_EARTH, SIDE_EARTH, 99, 5);
    EXPECT_EQ(expect_game_stop([] { expand("Short"); }).rfind("texts\\genstr ", 0), 0u);
}

// A damaged template file is read as far as it goes: what could not be read is named on the error
// output, and the templates it still holds expand.
TEST_F(GeneratedTexts, DamagedTemplatesAreNamedAndTheRestIsUsed)
{
    struct DamagedCase {
        const char* name;
        std::string bytes;
        const char* lines;     // the error output
        const char* expanded;  // the text of template "Kept"
    };
    // The four skipped words of the first row are the two bytes at the start, "junk", the word
    // ending in "zz" and the last two bytes. With no template at all there is not even a last one
    // to fall back to, so the text is empty.
    const DamagedCase cases[] = {
        {"random bytes around two templates",
         std::string("\x93\xfe junk :strname Kept \"kept text\" \x7fzz\n:strname Last \"last\" \xc3\x01"),
         "drov: genstr.dat: 4 words outside its templates (damaged?): skipped\n", "kept text"},
        {"random bytes only", std::string("\x93\xfe junk\n\x7f\x01zz"),
         "drov: genstr.dat: holds no template (empty or damaged): the generated texts come out empty\n", ""},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        write("genstr.dat", c.bytes);
        // The capture has to begin before expand, because the file is read and reported during
        // that call.
        testing::internal::CaptureStderr();
        const std::string text = expand("Kept");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.lines);
        EXPECT_EQ(text, c.expanded);
        // Without this the next row would not start from unloaded tables.
        genstr_free();
    }
}

TEST_F(GeneratedTexts, BadFilesStop)
{
    // A null message marks the row whose field matches no entry; there just the general start of
    // the stop message is checked.
    struct BadCase {
        const char* file;
        std::string bytes;
        const char* message;  // the message's start
    };
    const std::string long_field(40, 'f');
    const BadCase cases[] = {
        {"genstr.dat", ":strname Long \"a %" + long_field + "% b\"",
         "Field name too long in template Long of genstr.dat"},
        {"genstr.dat", ":strname Open \"never closed", "Template Open unreadable in genstr.dat"},
        {"genstr.dat", ":strname " + std::string(32, 'n') + " \"t\"",
         "Template name missing or too long in genstr.dat"},
        {"genstr.dat", "\"%nothing%\" :strname Unknown \"%nothing%\"", nullptr},
        {"sub_str.dat", ":strname few 1 rand 3 \"a\" \"b\"", "texts\\genstr "},
        {"sub_str.dat", ":strname bad x rand 3", "texts\\genstr "},
        {"sub_str.dat", ":strname " + std::string(40, 'n') + " 1 rand 1 \"a\"", "texts\\genstr "},
    };
    for (const BadCase& c : cases) {
        // Both good files are put back first, so each row has exactly one bad file.
        write("sub_str.dat", substitutions);
        write("genstr.dat", templates);
        write(c.file, c.bytes);
        const std::string message = expect_game_stop([] { expand("Unknown"); });
        if (c.message)
            EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        else
            EXPECT_EQ(message.rfind("texts\\genstr ", 0), 0u) << "an unknown field stops: " << message;
        genstr_free();
    }
    // A templates file that is missing, or a folder or a fifo in its place: the box names it and what is wrong.
    const std::filesystem::path file = folders.program() / "data/language/english/genstr.dat";
    // The lambdas capture nothing and so convert to plain function pointers. Returning void also
    // lets the fifo one use ASSERT_EQ.
    const struct {
        const char* damage;
        void (*make)(const std::filesystem::path&);
        const char* said;
    } damages[] = {
        {"missing", [](const std::filesystem::path& f) { std::filesystem::remove(f); },
         "\ngenstr.dat: missing from the language folder"},
        {"a folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); },
         "\ngenstr.dat: a folder, not a file"},
        {"a fifo", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         "\ngenstr.dat: not a regular file"},
    };
    // The last row above left a bad sub_str.dat, which would stop the load for the wrong reason.
    write("sub_str.dat", substitutions);
    for (const auto& d : damages) {
        SCOPED_TRACE(d.damage);
        // Clears whatever the previous round left, since neither a folder nor a fifo can be made
        // where something already stands. For the missing case the removal that follows then finds
        // nothing, which is no error.
        std::filesystem::remove_all(file);
        d.make(file);
        testing::internal::CaptureStderr();
        // Loading the substitutions is enough to stop on a bad templates file. An ordinary open of
        // a fifo for reading waits for a writer, so a loader that tried it would hang here rather
        // than fail.
        const std::string message = expect_game_stop(genstr_load_substitutions);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(message.rfind("texts\\genstr ", 0), 0u) << message;
        EXPECT_NE(message.find(d.said), std::string::npos) << message;
        genstr_free();
    }
    std::filesystem::remove_all(file);
}
}  // namespace
