// The sample tree's briefing movies: every movie the briefing screens' region can name for an offer is
// there, and each plays a picture into the movie box from its first frame, and again after a rewind,
// and keeps moving for several seconds; a campaign offer's movie as the turn's priority is told from its
// plain one by its header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/arcade/fmvchoice.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "graphics/movie/movie_fixture.h"
#include "graphics/movie/smack.h"
#include "platform/core/clock.h"

namespace {
namespace fs = std::filesystem;

constexpr int box_width = 320, box_height = 240;  // the briefing screens' movie region

class BriefingMovies : public MovieTest {
protected:
    void SetUp() override
    {
        MovieTest::SetUp();
        video = fileio_define_path((vfs_windows_path(source_path("data/game/gui_data/video").c_str()) + "\\").c_str(),
                                   nullptr);
        ASSERT_NE(video, nullptr);
    }
    void TearDown() override
    {
        if (surface)
            free_surface(surface);
        fileio_free_path(video);
        MovieTest::TearDown();
    }
    // Opens a movie onto a fresh box cleared to black and shows its first frame; none when any step
    // fails (the failure is reported).
    movie_handle* start_on_fresh_box(const std::string& name)
    {
        if (surface)
            free_surface(surface);
        surface = create_surface(0, box_width, box_height, 0, 0, 0, nullptr, nullptr);
        EXPECT_NE(surface, nullptr);
        if (!surface)
            return nullptr;
        fill_surface(surface, 0);
        movie_handle* const movie = movie_open(video, name.c_str(), 0);
        EXPECT_NE(movie, nullptr) << movie_last_message();
        if (!movie)
            return nullptr;
        const bool started = movie_start(movie, surface, 0, 0, 0, box_width, box_height, 0) == 1;
        const bool shown = started && movie_frame(movie) == 1;
        EXPECT_TRUE(shown) << "started " << started;
        if (!shown) {
            movie_close(movie);
            return nullptr;
        }
        return movie;
    }

    fileio_path* video = nullptr;
    sSurface* surface = nullptr;
};

// The situation movie of a campaign offer in the single-mission slot, as the plain offer or the priority.
std::string campaign_offer_movie(int16_t type, int16_t sponsor, int16_t attacker, int16_t defender, int priority)
{
    const size_t record = CS_SINGLE_MISSION;
    campaign_write_i16(record + MR_TYPE, type);
    campaign_write_i16(record + MR_SPONSOR, sponsor);
    campaign_write_i16(record + MR_ATTACKER, attacker);
    campaign_write_i16(record + MR_DEFENDER, defender);
    campaign_write_i16(record + MR_LOCATION, 0);
    char name[64] = {};
    return choose_fmv(18, priority, FMV_KIND_SITUATION, name, sizeof name) ? name : "";
}

// Every situation movie the choice gives the single-mission slot, by type, sponsor, sides and variant,
// with the type that first named it.
std::map<std::string, int16_t> situation_movies()
{
    const int16_t sides[] = {SIDE_MERCURY, SIDE_VENUS, SIDE_EARTH, SIDE_MARS, SIDE_UPN, SIDE_ALIENS, SIDE_PIRATES};
    std::map<std::string, int16_t> names;
    for (int16_t type = 1; type <= 12; ++type)
        for (const int16_t sponsor : sides)
            for (const int16_t attacker : sides)
                for (const int16_t defender : sides)
                    for (const int variant : {0, 1}) {
                        const std::string name = campaign_offer_movie(type, sponsor, attacker, defender, variant);
                        if (!name.empty())
                            names.emplace(name, type);
                    }
    return names;
}

// The first of those movies for each type that has one.
std::vector<std::string> one_movie_per_type()
{
    std::set<int16_t> types;
    std::vector<std::string> movies;
    for (const auto& [name, type] : situation_movies())
        if (types.insert(type).second)
            movies.push_back(name);
    return movies;
}

TEST_F(BriefingMovies, EveryOfferHasItsBriefingMovie)
{
    const std::map<std::string, int16_t> names = situation_movies();
    EXPECT_GT(names.size(), 100u);
    for (const auto& [name, type] : names) {
        movie_handle* const movie = movie_open(video, name.c_str(), 0);
        ASSERT_NE(movie, nullptr) << name << " (type " << type << "): " << movie_last_message();
        EXPECT_EQ(movie->movie_width, box_width) << name;
        EXPECT_EQ(movie->movie_height, box_height) << name;
        movie_close(movie);
    }
}

// The pixels of the box that differ from the black it was cleared to.
size_t drawn_pixels(const std::vector<uint16_t>& pixels)
{
    size_t drawn = 0;
    for (const uint16_t p : pixels)
        drawn += p != 0;
    return drawn;
}

TEST_F(BriefingMovies, TheFirstFrameShowsInTheBoxAndARewindShowsItAgain)
{
    const std::vector<std::string> movies = one_movie_per_type();
    for (const std::string& name : movies) {
        SCOPED_TRACE(name);
        movie_handle* movie = start_on_fresh_box(name);
        ASSERT_NE(movie, nullptr);
        const std::vector<uint16_t> first = surface_pixels(surface);
        EXPECT_GT(drawn_pixels(first), first.size() / 2) << "the first frame fills the box";
        std::set<uint16_t> colours(first.begin(), first.end());
        EXPECT_GT(colours.size(), 8u) << "a picture, not a plain fill";
        int frames = 1;
        for (; frames < 100; ++frames) {
            headless_clock_advance_ms(static_cast<DWORD>(movie->ms_per_frame));
            if (!movie_frame(movie))
                break;
        }
        EXPECT_GT(frames, 1) << "the movie moves";
        EXPECT_NE(surface_pixels(surface), first) << "its last frame differs from its first";
        ASSERT_EQ(movie_rewind(&movie), 1);
        headless_clock_advance_ms(static_cast<DWORD>(movie->ms_per_frame));
        ASSERT_EQ(movie_frame(movie), 1);
        EXPECT_EQ(surface_pixels(surface), first) << "played again from its first frame";
        movie_close(movie);
    }
    EXPECT_EQ(movies.size(), 9u) << "a movie for every type that has one";
}

// A briefing reads as a scene that moves: each type's movie plays for several seconds and its picture
// changes in every second of it, not only at the start.
TEST_F(BriefingMovies, EachMovieKeepsMovingForSeveralSeconds)
{
    constexpr uint32_t least_ms = 3000;
    const std::vector<std::string> movies = one_movie_per_type();
    for (const std::string& name : movies) {
        SCOPED_TRACE(name);
        movie_handle* const movie = start_on_fresh_box(name);
        ASSERT_NE(movie, nullptr);
        const uint32_t ms = static_cast<uint32_t>(movie->ms_per_frame);
        ASSERT_GT(ms, 0u);
        std::vector<uint16_t> last = surface_pixels(surface);
        uint32_t shown = 1, last_change = 0, longest_still = 0;
        for (; shown < 400; ++shown) {
            headless_clock_advance_ms(static_cast<DWORD>(ms));
            if (!movie_frame(movie))
                break;
            std::vector<uint16_t> now = surface_pixels(surface);
            if (now != last) {
                longest_still = std::max(longest_still, (shown - last_change) * ms);
                last_change = shown;
                last = std::move(now);
            }
        }
        EXPECT_GE(shown * ms, least_ms) << shown << " frames of " << ms << " ms";
        EXPECT_GE(last_change * ms, least_ms - 1000) << "still moving in its last seconds";
        EXPECT_LE(longest_still, 1000u) << "no second without a change";
        movie_close(movie);
    }
    EXPECT_EQ(movies.size(), 9u);
}

// Every offer the campaign can make its priority (a planet's mine defence against another planet or the
// aliens, its capture of another's mine, its convoy's defence against another planet, the aliens or the
// pirates, its clearing of an infestation): the priority's movie opens on another header than the plain
// offer's, and every priority shares one header, so that a player who has seen one knows the next. Below
// the header each offer's movie, plain or priority, opens on its own type's scene, the same for every
// offer of that type.
TEST_F(BriefingMovies, APriorityOffersMovieWearsThePrioritysHeaderAndEveryOfferShowsItsType)
{
    constexpr int header_rows = 23, footer_rows = 29;
    // The first frame's header rows, and the rows of the scene between header and footer.
    const auto first_frame = [this](const std::string& name) {
        std::pair<std::vector<uint16_t>, std::vector<uint16_t>> parts;
        movie_handle* const movie = start_on_fresh_box(name);
        if (!movie)
            return parts;
        const std::vector<uint16_t> pixels = surface_pixels(surface);
        movie_close(movie);
        const auto scene_top = pixels.begin() + header_rows * box_width;
        parts.first.assign(pixels.begin(), scene_top);
        // The priority's frame blinks round the scene: its edges are left out.
        for (int y = header_rows + 3; y < box_height - footer_rows - 3; ++y)
            parts.second.insert(parts.second.end(), pixels.begin() + y * box_width + 3,
                                pixels.begin() + (y + 1) * box_width - 3);
        return parts;
    };
    const int16_t planets[] = {SIDE_MERCURY, SIDE_VENUS, SIDE_EARTH, SIDE_MARS};
    std::set<std::vector<uint16_t>> priority_headers, plain_headers;
    std::map<int16_t, std::set<std::vector<uint16_t>>> scenes;  // by mission type
    int offers = 0;
    for (const int16_t sponsor : planets)
        for (const int16_t other : {SIDE_MERCURY, SIDE_VENUS, SIDE_EARTH, SIDE_MARS, SIDE_ALIENS, SIDE_PIRATES}) {
            if (other == sponsor)
                continue;
            struct Offer {
                int16_t type, attacker, defender;
                bool possible;
            };
            const bool planet = other < SIDE_UPN;
            const Offer kinds[] = {
                {1, other, sponsor, other != SIDE_PIRATES},       // defend mine
                {2, sponsor, other, planet},                      // capture mine
                {3, SIDE_UPN, other, planet},                     // attack convoy, never the priority
                {4, other, sponsor, true},                        // defend convoy
                {5, sponsor, SIDE_ALIENS, other == SIDE_ALIENS},  // attack infestation
            };
            for (const Offer& o : kinds) {
                if (!o.possible)
                    continue;
                SCOPED_TRACE(testing::Message() << "type " << o.type << " sponsor " << sponsor << " other " << other);
                const std::string plain = campaign_offer_movie(o.type, sponsor, o.attacker, o.defender, 0);
                ASSERT_FALSE(plain.empty());
                const auto [plain_header, plain_scene] = first_frame(plain);
                plain_headers.insert(plain_header);
                scenes[o.type].insert(plain_scene);
                ++offers;
                if (o.type == 3)
                    continue;
                const std::string priority = campaign_offer_movie(o.type, sponsor, o.attacker, o.defender, 1);
                ASSERT_FALSE(priority.empty());
                ASSERT_NE(plain, priority);
                const auto [priority_header, priority_scene] = first_frame(priority);
                priority_headers.insert(priority_header);
                EXPECT_EQ(priority_scene, plain_scene) << priority << " and " << plain;
            }
        }
    EXPECT_EQ(offers, 4 * (4 + 3 + 3 + 5 + 1));
    EXPECT_EQ(priority_headers.size(), 1u) << "one priority header";
    EXPECT_EQ(plain_headers.size(), 1u) << "one plain header";
    for (const auto& plain : plain_headers)
        EXPECT_EQ(priority_headers.count(plain), 0u) << "a plain movie under the priority's header";
    std::set<std::vector<uint16_t>> distinct;
    for (const auto& [type, shown] : scenes) {
        EXPECT_EQ(shown.size(), 1u) << "type " << type << " opens on one scene";
        distinct.insert(shown.begin(), shown.end());
    }
    EXPECT_EQ(distinct.size(), scenes.size()) << "each type its own scene";
}
}  // namespace
