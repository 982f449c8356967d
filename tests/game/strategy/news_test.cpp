// News: reading "news.dat", the posting rules, the queue and the archive, fillers and the texts' use count.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/strategy/news.h"
#include "game/strategy/planets.h"
#include "game/utils/campstate.h"
#include "game/utils/readdata.h"
#include "scripted_random.h"
#include "strategy_world.h"

namespace {
const char* const news_place = "data/language/english/news.dat";

class News : public ::testing::Test {
protected:
    void SetUp() override
    {
        clear_news();
        set_quiet_planets();
    }

    SampleWorld world;
};

// A "news.dat" of 133 plain records whose first record carries the given kinds, picture and files.
std::string strategy_news_file(const std::string& first_record)
{
    std::string text = first_record + "\n";
    for (int number = 1; number < NEWS_COUNT; ++number)
        text += std::to_string(number) + " 1 \"text\" 0 \"\" \"\" 3 \"comment\" 0\n";
    return text;
}

TEST_F(News, TheSampleNewsAreReadWithTheirFlags)
{
    news_queue_reset();
    EXPECT_TRUE(news_module_flags & NEWS_TEXTS_LOADED);
    EXPECT_EQ(news_use_count, 0);
    // The aliens' arrival: a sound and a full-screen movie.
    EXPECT_EQ(news_events[0].flags, NEWS_FIRST_KIND_2 | NEWS_HAS_FILE | NEWS_SECOND_KIND_5);
    EXPECT_EQ(std::string(news_events[0].text).rfind("Alien ships", 0), 0u);
    EXPECT_STREQ(news_events[0].first_file, "nalarm.wav");
    EXPECT_STREQ(news_events[0].second_file, "alien320.smk");
    EXPECT_EQ(news_events[132].id, 132u);
    // Fillers with a picture or a looping movie and no sound.
    EXPECT_EQ(news_events[106].flags, NEWS_FILLER | NEWS_SECOND_KIND_1);
    EXPECT_EQ(news_events[106].first_file, nullptr);
    EXPECT_EQ(news_events[111].flags, NEWS_FILLER | NEWS_IF_ALIENS | NEWS_SECOND_KIND_2);
    EXPECT_EQ(news_events[126].flags, NEWS_FILLER | NEWS_IF_MERCURY | NEWS_SECOND_KIND_2);
    EXPECT_EQ(news_events[131].flags & NEWS_FILLER, 0u);  // a planet's news inside the fillers' range
    EXPECT_EQ(std::string(news_events[81].text), "UPN research completes: Alien Weapon Analysis.");
}

// The crew's news name each member as the crew screen does: the name and the call sign of "wizzos.dat",
// never a number.
TEST_F(News, TheCrewsNewsNameEachMemberByNameAndCallSign)
{
    news_queue_reset();
    gamedata_read_all();
    constexpr int wounded = 52, recovering = 57, killed = 94;
    for (int crew = 0; crew < WSO_COUNT; ++crew) {
        const std::string name(wso_table[crew].name, strnlen(wso_table[crew].name, sizeof wso_table[crew].name));
        const std::string call_sign(wso_table[crew].second_name,
                                    strnlen(wso_table[crew].second_name, sizeof wso_table[crew].second_name));
        ASSERT_FALSE(name.empty());
        for (const int first : {wounded, recovering, killed}) {
            ASSERT_NE(news_events[first + crew].text, nullptr);
            const std::string text = news_events[first + crew].text;
            EXPECT_EQ(text.rfind(name + " (" + call_sign + ") ", 0), 0u) << text;
            EXPECT_EQ(text.find("Crew member"), std::string::npos) << text;
        }
    }
}

TEST_F(News, FlagsFollowTheKindsThePictureAndTheFiles)
{
    struct Case {
        const char* record;
        uint32_t flags;
    };
    const Case cases[] = {
        {"0 1 \"t\" 1 \"a.smk\" \"b.smk\" 1 \"c\" 0",
         NEWS_FIRST_KIND_1 | NEWS_PICTURE | NEWS_HAS_FILE | NEWS_SECOND_KIND_1},
        {"0 2 \"t\" 2 \"\" \"b.smk\" 2 \"c\" 0", NEWS_FIRST_KIND_2 | NEWS_SECOND_KIND_2},
        {"0 5 \"t\" 0 \"a\" \"\" 4 \"c\" 0", NEWS_FILLER | NEWS_IF_PIRATES | NEWS_HAS_FILE | NEWS_SECOND_KIND_4},
        {"0 9 \"t\" 0 \"\" \"\" 5 \"c\" 0", NEWS_FILLER | NEWS_IF_MERCURY | NEWS_SECOND_KIND_5},
        {"0 10 \"\" 0 \"\" \"\" 0 \"c\" 0", NEWS_SECOND_KIND_OTHER},
        {"0 0 \"\" 0 \"\" \"\" 6 \"c\" 0", NEWS_SECOND_KIND_OTHER},
    };
    for (const Case& c : cases) {
        news_tidyup();
        world.write(news_place, strategy_news_file(c.record));
        news_queue_reset();
        EXPECT_EQ(news_events[0].flags, c.flags) << c.record;
    }
    EXPECT_EQ(news_events[0].text, nullptr);
    EXPECT_EQ(news_events[1].flags, NEWS_FIRST_KIND_1);
}

TEST_F(News, BadNewsFilesStop)
{
    world.write(news_place, strategy_news_file("0 1 \"t\" 0 \"a name longer than 21 chars\" \"\" 1 \"c\" 0"));
    EXPECT_EQ(expect_game_stop(news_queue_reset),
              "news.dat 1\nnews.dat: item 1: the text \"a name longer than 21 ch...\" is longer than its 21 letters");
    news_tidyup();
    world.write(news_place, "0 1 \"t\" 0 \"\" \"\" 3 \"c\" 0\n");
    EXPECT_EQ(expect_game_stop(news_queue_reset),
              "news.dat 2\nnews.dat: item 2: cut short: a number was expected, and the file ends there");
    news_tidyup();
    std::filesystem::remove(world.folders().work() / news_place);
    EXPECT_EQ(expect_game_stop(news_queue_reset).rfind("Can't open file news.dat in strategy\\news at ", 0), 0u);
}

TEST_F(News, PostingRules)
{
    struct Case {
        const char* what;
        Numbers first_turn;  // posted, then flushed into the archive
        Numbers this_turn;   // posted in order
        Numbers queue;       // the queue afterwards
    };
    const Case cases[] = {
        {"a warning after its planet's recovery", {}, {62, 34}, {62}},
        {"a recovery takes its planet's warnings out", {}, {34, 5, 35, 62}, {35, 62}},
        {"another planet's warning stays", {}, {62, 6}, {62, 6}},
        {"a second danger news stands in for the first", {5}, {5}, {9}},
        {"a third danger news posts nothing", {5, 9}, {5}, {}},
        {"a news is posted once a run", {21}, {21, 21}, {}},
        {"a news is queued once", {}, {48, 48}, {48}},
        {"numbers outside the table", {}, {133, -1, 0}, {0}},
    };
    for (const Case& c : cases) {
        clear_news();
        for (const int number : c.first_turn)
            news_queue_event(number);
        news_queue_flush(1);
        for (const int number : c.this_turn)
            news_queue_event(number);
        EXPECT_EQ(queued_news(), c.queue) << c.what;
    }
}

TEST_F(News, FlushingMovesTheTurnsNewsToTheArchiveMostRecentFirst)
{
    news_queue_event(21);
    news_queue_event(48);
    news_queue_flush(1);
    EXPECT_TRUE(queued_news().empty());
    EXPECT_EQ(archived_news(), (Numbers{48, 21}));
    news_queue_event(0);
    news_queue_event(99);
    news_queue_flush(1);
    EXPECT_EQ(archived_news(), (Numbers{99, 0, 48, 21}));
    news_queue_flush(1);
    EXPECT_EQ(archived_news(), (Numbers{99, 0, 48, 21}));
}

TEST_F(News, AQuietTurnGetsAFillerThatFitsTheSituation)
{
    news_queue_reset();
    // No aliens, no pirates, no planet in trouble: the reference planet is Mercury. Always-fitting fillers
    // 106 to 110, 129, 130, 132 and Mercury's 126 to 128.
    {
        ScriptedRandom random({ScriptedRandom::in_range(0, 10, 5)});
        news_queue_flush(0);
    }
    EXPECT_EQ(queued_news(), (Numbers{126}));
    // The queue holds news: no filler.
    news_queue_flush(0);
    EXPECT_EQ(queued_news(), (Numbers{126}));

    // Aliens present and Mars seceded: Mars is the reference planet.
    news_queue_flush(1);
    campaign_write_i32(CS_ALIEN_STATE, 1);
    campaign_write_i16(planet_offset(PLANET_MARS) + PL_SECEDED, 1);
    for (int number = 106; number < NEWS_COUNT; ++number)
        if (number != 112 && number != 121)
            news_events[number].state = NEWS_POSTED;
    {
        ScriptedRandom random({ScriptedRandom::in_range(0, 1, 1)});
        news_queue_flush(0);
    }
    EXPECT_EQ(queued_news(), (Numbers{121}));
    // With exactly one filler left, it is the one posted.
    news_queue_flush(1);
    {
        ScriptedRandom random({ScriptedRandom::in_range(0, 0, 0)});
        news_queue_flush(0);
    }
    EXPECT_EQ(queued_news(), (Numbers{112}));
    // None left: nothing is drawn or posted.
    news_queue_flush(1);
    news_queue_flush(0);
    EXPECT_TRUE(queued_news().empty());
}

TEST_F(News, TheFillersSecessionTestMaySecedeAPlanet)
{
    news_queue_reset();
    set_flat_charts({0, 0, 0, 0, 0, 0, -1});
    set_planet(PLANET_VENUS, 5, 5);
    for (int number = 106; number < NEWS_COUNT; ++number)
        news_events[number].state = number == 123 ? NEWS_NOT_POSTED : NEWS_POSTED;  // Venus's filler
    ScriptedRandom random(std::vector<int>{0, 0, 0, 0});  // row 6 for Mercury, Earth and Mars; the filler
    news_queue_flush(0);
    EXPECT_EQ(campaign_read_i16(planet_offset(PLANET_VENUS) + PL_SECEDED), 1);
    EXPECT_EQ(queued_news(), (Numbers{3, 38, 123}));  // Earth, lowered to 14, is still content
}

TEST_F(News, TextsStayWhileANewsScreenUsesThem)
{
    news_queue_reset();
    news_reload();
    EXPECT_EQ(news_use_count, 1);
    news_free_texts();
    EXPECT_EQ(news_use_count, 0);
    EXPECT_FALSE(news_module_flags & NEWS_TEXTS_LOADED);
    EXPECT_EQ(news_events[0].text, nullptr);
    news_reload();
    EXPECT_NE(news_events[0].text, nullptr);
    news_reload();
    news_free_texts();  // only a count of exactly 1 frees them
    EXPECT_EQ(news_use_count, 2);
    EXPECT_NE(news_events[0].text, nullptr);
    // A reset keeps the lists' contents out and the states cleared.
    news_queue_event(21);
    news_queue_reset();
    EXPECT_TRUE(queued_news().empty());
    EXPECT_EQ(news_events[21].state, NEWS_NOT_POSTED);
    EXPECT_EQ(news_use_count, 0);
}
}  // namespace
