// Whole campaigns on the sample data as a player meets them, without flights: each turn one current offer
// is flown, picked by a simple policy (the first offer, a random one, the turn's priority), and its result
// is forced won or lost; the campaign's end is counted over many seeds against the rates the sample data
// is balanced for.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "engine/base/random.h"
#include "game/arcade/optionset.h"
#include "game/strategy/engine.h"
#include "game/strategy/offers.h"
#include "game/strategy/planets.h"
#include "game/utils/campstate.h"
#include "game/utils/simresult.h"
#include "strategy_world.h"
#include "test_support.h"

namespace {
// How the player picks the mission flown of a turn's offers. A final encounter on offer is always flown:
// it decides the campaign whichever offer is taken, and its offer says so.
enum class Policy { first, random, priority };

constexpr int campaigns = 120;
// Under the sanitizers, which look at what the strategy layer does rather than at its rates, a tenth of
// the campaigns are played and only their ends are checked.
constexpr int sanitized_campaigns = 12;
constexpr int turn_limit = 40;  // past the 30 turns and the final encounter they lead to

struct Tally {
    int played = 0;
    std::map<int32_t, int> ends;  // campaigns by end state
    int seceded_once = 0;         // campaigns in which a planet seceded
    int won_after_secession = 0;  // of those, campaigns ending in victory
    int turns_to_end = 0;         // summed over the campaigns

    int count(int32_t end_state) const
    {
        const auto found = ends.find(end_state);
        return found == ends.end() ? 0 : found->second;
    }
    std::string text() const
    {
        std::ostringstream out;
        out << played << " campaigns: victory " << count(END_VICTORY) << ", secession " << count(END_SECESSION)
            << ", sacked " << count(END_SACKED) << ", aliens " << count(END_ALIENS) << ", no crew "
            << count(END_NO_CREW) << ", running " << count(END_RUNNING) << "; a planet seceded in " << seceded_once
            << " (" << won_after_secession << " of them won); mean end turn "
            << (played ? static_cast<double>(turns_to_end) / played : 0.0);
        return out.str();
    }
};

int current_offer_count()
{
    int count = 0;
    while (count < OFFER_LIST_LENGTH &&
           campaign_read_i16(mission_record_offset(CS_CURRENT_OFFERS, count) + MR_TYPE) != MISSION_EMPTY)
        ++count;
    return count;
}

int16_t offer_type(int index) { return campaign_read_i16(mission_record_offset(CS_CURRENT_OFFERS, index) + MR_TYPE); }

// The current offer the policy flies, -1 when nothing is offered.
int pick_offer(Policy policy, std::mt19937& player)
{
    const int count = current_offer_count();
    if (count == 0)
        return -1;
    for (int i = 0; i < count; ++i)
        if (offer_type(i) == MISSION_FINAL_ENCOUNTER)
            return i;
    switch (policy) {
    case Policy::first: return 0;
    case Policy::random: return std::uniform_int_distribution<int>(0, count - 1)(player);
    case Policy::priority: {
        const int priority = campaign_read_i16(CS_PRIORITY_SLOT);
        return priority >= 0 && priority < count ? priority : 0;
    }
    }
    return 0;
}

bool any_seceded()
{
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
        if (campaign_read_i16(planet_offset(planet) + PL_SECEDED) != 0)
            return true;
    return false;
}

// The flight's debrief as the screen controller leaves it: the flown record's result and the simulation's
// result, the crew unhurt.
void fly(int index, bool won)
{
    std::memset(sim_result, 0, sizeof sim_result);
    sim_result_write_i16(SR_OUTCOME, static_cast<int16_t>(won ? RESULT_SUCCESS : RESULT_FAILED));
    sim_result_write_i32(SR_MISSION_SCORE, won ? 500 : 0);
    campaign_write_i16(CS_SELECTED_MISSION_SLOT, static_cast<int16_t>(index));
    if (index >= 0)
        campaign_write_i32(mission_record_offset(CS_CURRENT_OFFERS, index) + MR_RESULT,
                           won ? RESULT_SUCCESS : RESULT_FAILED);
}

// The root of the temporary folders moved into memory where the system has a folder there, and put back:
// every turn's autosave is flushed to its file system, which on a disk takes a minute or more over these
// campaigns.
class TempInMemory {
public:
    TempInMemory()
    {
        const char* const memory = "/dev/shm";
        std::error_code error;
        if (!std::filesystem::is_directory(memory, error) || ::access(memory, W_OK) != 0)
            return;
        const char* const before = std::getenv("TMPDIR");
        had_before_ = before != nullptr;
        before_ = before ? before : "";
        moved_ = ::setenv("TMPDIR", memory, 1) == 0;
    }
    ~TempInMemory()
    {
        if (moved_ && had_before_)
            ::setenv("TMPDIR", before_.c_str(), 1);
        else if (moved_)
            ::unsetenv("TMPDIR");
    }
    TempInMemory(const TempInMemory&) = delete;
    TempInMemory& operator=(const TempInMemory&) = delete;

private:
    bool moved_ = false, had_before_ = false;
    std::string before_;
};

Tally play_campaigns(Policy policy, bool won)
{
    std::unique_ptr<SampleWorld> world;
    {
        const TempInMemory in_memory;
        world = std::make_unique<SampleWorld>();
    }
    arcade_set_mode(OPTION_SET_CAMPAIGN);
    Tally tally;
    const int played = built_with_sanitizers() ? sanitized_campaigns : campaigns;
    for (int seed = 1; seed <= played; ++seed) {
        std::mt19937 player(static_cast<uint32_t>(seed) * 7919u);
        random_seed(static_cast<uint32_t>(seed));
        update_strat(UPDATE_NEW_CAMPAIGN);
        bool seceded = false;
        while (campaign_read_i32(CS_END_STATE) == END_RUNNING && campaign_read_i16(CS_CAMPAIGN_TURN) < turn_limit) {
            fly(pick_offer(policy, player), won);
            update_strat(UPDATE_NEXT_TURN);
            seceded = seceded || any_seceded();
        }
        const int32_t end = campaign_read_i32(CS_END_STATE);
        ++tally.played;
        ++tally.ends[end];
        tally.turns_to_end += campaign_read_i16(CS_CAMPAIGN_TURN);
        if (seceded) {
            ++tally.seceded_once;
            if (end == END_VICTORY)
                ++tally.won_after_secession;
        }
    }
    return tally;
}

struct PolicyCase {
    const char* name;
    Policy policy;
    bool won;
    int victories_of;  // victories in at least (victories_of - 1) of every victories_of campaigns; 0: none
};

class CampaignPolicy : public ::testing::TestWithParam<PolicyCase> {};

// Winning the missions flown wins most campaigns even without the priority, finding and winning the
// priority nearly all, and losing every mission none; every campaign ends within its turns. A planet's
// secession is a warning: a player who goes on winning still wins most of the campaigns it happens in.
TEST_P(CampaignPolicy, EndsInVictoryAtTheRateOfItsPlay)
{
    const PolicyCase& c = GetParam();
    const Tally tally = play_campaigns(c.policy, c.won);
    RecordProperty("campaigns", tally.text());
    std::printf("%s: %s\n", c.name, tally.text().c_str());
    EXPECT_EQ(tally.count(END_RUNNING), 0) << tally.text();
    if (built_with_sanitizers())
        return;
    const int victories = tally.count(END_VICTORY);
    if (c.victories_of == 0) {
        EXPECT_EQ(victories, 0) << tally.text();
    } else {
        EXPECT_GE(victories * c.victories_of, tally.played * (c.victories_of - 1)) << tally.text();
    }
    if (c.won) {
        EXPECT_GE(tally.won_after_secession * 2, tally.seceded_once) << tally.text();
    }
}

// A mission flown and lost moves the planets as the same offer left unflown, so which one is lost does
// not matter: one policy stands for every player who loses every mission.
INSTANTIATE_TEST_SUITE_P(Policies, CampaignPolicy,
                         ::testing::Values(PolicyCase{"FirstOfferWon", Policy::first, true, 4},
                                           PolicyCase{"RandomOfferWon", Policy::random, true, 3},
                                           PolicyCase{"PriorityWon", Policy::priority, true, 20},
                                           PolicyCase{"EveryMissionLost", Policy::first, false, 0}),
                         [](const ::testing::TestParamInfo<PolicyCase>& info) { return info.param.name; });
}  // namespace
