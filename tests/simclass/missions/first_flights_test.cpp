// The first flights of a new campaign: every mission the first turn offers (as the game program deals
// them to a new campaign) is generated and placed by the game's own code from the sample data and
// flown once. For ten seconds nobody touches the controls: the player's ship comes to no harm and the
// score stays 0. Then the pilot attacks plainly (the nearest enemy targeted, the ship pointed at it, the
// gun fired, out through a gate once the mission is won) until the flight ends, and such a pilot brings
// a score above 0 home from at least one of the offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/game_folders.h"
#include "game/game_road.h"
#include "game/arcade/optionset.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "kit/simkit.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "simclass/base/classtable.h"
#include "simclass/control/gamecon.h"
#include "simclass/player/upnship.h"
#include "simclass/mission_world.h"
#include "simclass/pilot.h"
#include "simclass/sample_tables.h"
#include "test_support.h"

namespace first_flights {
namespace {
namespace fs = std::filesystem;

#ifdef DROV_GAME_PROGRAM
constexpr uint32_t flight_frame_ms = 20;
constexpr uint32_t flight_seed = 1999;
// Ten seconds untouched; then at most a minute of attack.
constexpr int first_second_frames = 50;
constexpr int untouched_frames = 500;
constexpr int attack_frames = 3000;
// The end of the flight after the jump out or the loss of the ship (a gate passage, a six-second
// countdown).
constexpr int end_frames = 1500;

gamecon_instance* controller()
{
    const object_handle* const handle = object_handle_of(gamecon_id);
    return handle ? static_cast<gamecon_instance*>(handle->instance) : nullptr;
}

int32_t score() { return send_message0(gamecon_id, getsym("get_score")); }
bool flying() { return sim_screen_state != SIM_STATE_MISSION_OVER; }

void fly_frame()
{
    kit_set_clock(flight_frame_ms, 2, 0);
    sim_frame();
}

// What a hit leaves on the player's ship: its hull, its ten systems and its weapon pods.
struct Harm {
    int32_t strength = 0;
    int damaged_systems = 0;
    int damaged_pods = 0;
    bool operator==(const Harm&) const = default;
};

Harm harm_of(const upnship_instance* ship)
{
    Harm harm;
    harm.strength = ship->strength;
    for (const int32_t state : ship->system_state)
        harm.damaged_systems += state < 0;
    if (ship->hardpoints)
        for (const ListNode* node = ship->hardpoints->next; node != ship->hardpoints; node = node->next)
            harm.damaged_pods +=
                send_message0(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)), getsym("get_damage")) < 0;
    return harm;
}

std::string describe(const Harm& harm)
{
    return "hull " + std::to_string(harm.strength) + ", " + std::to_string(harm.damaged_systems) + " systems and " +
           std::to_string(harm.damaged_pods) + " weapon pods damaged";
}

// A new campaign of the game program, headless: its first save holds the first turn's offers.
std::string first_turn_campaign()
{
    using namespace game_road;
    Script s;
    s.click(150, new_campaign_x, new_campaign_y);
    s.frame = 220;
    const fs::path folder = run_game(s);
    const std::string saved = read_file(folder / "save" / "autosave.sav");
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return saved;
}

class FirstFlights : public SimTest {
protected:
    static void SetUpTestSuite() { campaign_ = new std::string(first_turn_campaign()); }
    static void TearDownTestSuite()
    {
        delete campaign_;
        campaign_ = nullptr;
    }

    void SetUp() override
    {
        SimTest::SetUp();
        copy_sample_flight_data(temp / "data");
        tables.emplace(temp / "data");
        ground_root = fileio_define_root(GameFolders::windows(temp / "data" / "moons").c_str(), nullptr);
        simclass_link_install();
    }
    void TearDown() override
    {
        mission_world_tidy();
        tables.reset();
        SimTest::TearDown();
    }

    // The offers of the first turn: their slots in the current list.
    static std::vector<int16_t> offered_slots()
    {
        std::vector<int16_t> slots;
        for (int16_t slot = 0; slot < OFFER_LIST_LENGTH; ++slot)
            if (campaign_read_i16(mission_slot_record(slot) + MR_TYPE) != MISSION_EMPTY)
                slots.push_back(slot);
        return slots;
    }

    static std::string* campaign_;

private:
    std::optional<SampleGameTables> tables;
};
std::string* FirstFlights::campaign_ = nullptr;

// The flight of one offer: untouched first, then (until one has scored) the attack, and the score
// the flight ended with.
struct Flight {
    std::string what;
    bool attacked = false;
    bool ended = false;
    int32_t end_score = 0;
    bool scored() const { return attacked && ended && end_score > 0; }
};

TEST_F(FirstFlights, AreSafeToStartAndCanBeWonByAttacking)
{
    ASSERT_EQ(campaign_->size(), CAMPAIGN_STATE_SIZE) << "the new campaign was saved";
    std::memcpy(campaign_state, campaign_->data(), CAMPAIGN_STATE_SIZE);
    const std::vector<int16_t> slots = offered_slots();
    ASSERT_FALSE(slots.empty()) << "the first turn offers missions";
    std::vector<Flight> flights;
    for (const int16_t slot : slots) {
        // Each offer is flown in a flight world of its own, from the campaign as it was saved.
        if (slot != slots.front()) {
            TearDown();
            SetUp();
        }
        std::memcpy(campaign_state, campaign_->data(), CAMPAIGN_STATE_SIZE);
        arcade_restore_mode();
        const size_t record = mission_slot_record(slot);
        Flight flight;
        flight.what = "offer " + std::to_string(slot) + ": type " +
                      std::to_string(campaign_read_i16(record + MR_TYPE)) + " at " +
                      std::to_string(campaign_read_i16(record + MR_LOCATION));
        SCOPED_TRACE(flight.what);
        random_seed(flight_seed);
        start_flight(slot);
        const upnship_instance* ship = upnship_of(player_ship_id);
        ASSERT_NE(ship, nullptr);
        const Harm unharmed = harm_of(ship);
        ASSERT_EQ(unharmed.damaged_systems + unharmed.damaged_pods, 0);

        // In the first second no ship of either side is lost: a unit placed in a moon's hills crashes in
        // its first frame and costs the player's side 100 points a ship.
        int untouched = 0;
        for (; untouched < first_second_frames && flying(); ++untouched)
            fly_frame();
        ASSERT_TRUE(flying()) << "the flight ended in its first second";
        const gamecon_instance* const c = controller();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->friendly_alive, c->friendly_counted) << "friendly ships lost";
        EXPECT_EQ(c->opposing_alive, c->opposing_counted) << "opposing ships lost";
        for (; untouched < untouched_frames && flying(); ++untouched)
            fly_frame();
        ASSERT_TRUE(flying()) << "the flight ended in its first seconds";
        ship = upnship_of(player_ship_id);
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(describe(harm_of(ship)), describe(unharmed)) << "after ten seconds without a touch";
        EXPECT_EQ(score(), 0) << "after ten seconds without a touch";

        // One won attack is enough: the later offers are only checked untouched.
        if (std::any_of(flights.begin(), flights.end(), [](const Flight& f) { return f.scored(); })) {
            flights.push_back(flight);
            continue;
        }
        int frame = 0;
        for (; frame < attack_frames && flying(); ++frame) {
            pilot_attack(frame);
            fly_frame();
        }
        pilot_release();
        for (int settling = 0; settling < end_frames && flying(); ++settling)
            fly_frame();
        flight.attacked = true;
        flight.what += " after " + std::to_string(frame) + " frames";
        flight.ended = !flying();
        flight.end_score = score();
        flights.push_back(flight);
    }
    std::string outcomes;
    for (const Flight& flight : flights)
        if (flight.attacked)
            outcomes += flight.what + (flight.ended ? " ended" : " still flying") + ", score " +
                        std::to_string(flight.end_score) + "\n";
    EXPECT_TRUE(std::any_of(flights.begin(), flights.end(), [](const Flight& f) { return f.scored(); }))
        << "no attack brought a score home:\n"
        << outcomes;
}
#endif
}  // namespace
}  // namespace first_flights
