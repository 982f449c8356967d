// A flight with the game's own classes and the sample missions where the aliens raid a convoy: the
// placement makes the aliens of the sample tables, they live through the flight until the player's
// shots kill them, and the mission controller then ends the mission.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/screens/unittypes.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/objdesc.h"
#include "kit/simkit.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "simclass/alien/alien.h"
#include "alien_shape_names.h"
#include "simclass/base/classtable.h"
#include "simclass/camera/camera.h"
#include "simclass/control/gamecon.h"
#include "simclass/munitions/projectile.h"
#include "kit/mission_slot.h"

namespace {
namespace fs = std::filesystem;

constexpr int16_t alien_defend_convoy = 4;
constexpr int16_t alien_space = 99;
constexpr int flight_frames = 40;
// Upper limit on the wait for the mission's end, so a mission that never finishes fails the test
// instead of hanging it.
constexpr int alien_end_frames = 2000;
constexpr uint32_t alien_seed = 1234;

// Unlike AlienTest, this flies with the sample alien table and its shapes, copied into the
// temporary data tree before each test.
class AlienMission : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        const fs::path samples = fs::path(DROV_SOURCE_DIR) / "data/game/data";
        fs::copy_file(samples / "language/english/aliens.dat", temp / "data/language/english/aliens.dat",
                      fs::copy_options::overwrite_existing);
        // Every shape the alien table names: the sample's own, or a stand-in where a kind's shapes are
        // not drawn yet.
        for (const std::string& name : alien_shape_names()) {
            const fs::path own = samples / "shapes" / name;
            copy_with_textures(fs::exists(own) ? own : samples / "shapes" / "mine.fsd", name);
        }
    }
    // The aliens, camera and unit types are reset while the base fixture is still up;
    // SimTest::TearDown has to stay last.
    void TearDown() override
    {
        random_set_range_source(nullptr);
        alien_tidyup();
        camera_reset_for_tests();
        unittypes_tidyup();
        SimTest::TearDown();
    }

    // Copies a shape under a new name together with its texture and keyframe files, where those
    // exist. They are found by the source's stem and written under the new one: "mine.fsd" copied
    // as "alnear.fsd" takes MINE.FTI to ALNEAR.FTI and mine.fkf to alnear.fkf. Only the texture's
    // stem is put in capitals, which matters where file names are case-sensitive.
    void copy_with_textures(const fs::path& from, const std::string& name) const
    {
        const fs::path shapes = temp / "data" / "shapes";
        fs::copy_file(from, shapes / name, fs::copy_options::overwrite_existing);
        std::string stem = fs::path(name).stem().string();
        std::string from_stem = from.stem().string();
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold.
        for (std::string* s : {&stem, &from_stem})
            for (char& c : *s)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const fs::path textures = from.parent_path() / (from_stem + ".FTI");
        if (fs::exists(textures))
            fs::copy_file(textures, shapes / (stem + ".FTI"), fs::copy_options::overwrite_existing);
        const fs::path keyframes = from.parent_path() / (from.stem().string() + ".fkf");
        if (fs::exists(keyframes))
            fs::copy_file(keyframes, shapes / (fs::path(name).stem().string() + ".fkf"),
                          fs::copy_options::overwrite_existing);
    }

    // Walks the circular world list from the node after its head until it comes back to the head,
    // so an empty world gives an empty result. Each item is an object id stored in a pointer.
    // Aliens already marked for killing are left out, though they may still be in the list. The
    // ids are returned as a copy, so a caller can kill objects while looping over them.
    static std::vector<int32_t> live_aliens()
    {
        std::vector<int32_t> found;
        for (const ListNode* node = world_list->next; node != world_list; node = node->next) {
            const auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
            if (alien_of(id) && !(base_of(id)->flags & BASE_KILL_PENDING))
                found.push_back(id);
        }
        return found;
    }
    static int32_t status() { return sim_class_link.mission_status(gamecon_id); }
};

TEST_F(AlienMission, AliensRaidAConvoyAndTheMissionEndsWhenThePlayerHasKilledThem)
{
    simclass_link_install();
    // Seeded before start_flight, so the placement and the frames after it draw the same numbers
    // on every run.
    random_seed(alien_seed);
    set_mission(slot, alien_defend_convoy, alien_space);
    // The sides go into the slot's offer record after set_mission and before start_flight, so they
    // are in place when the flight is set up.
    campaign_write_i16(mission_record_offset(CS_CURRENT_OFFERS, slot) + MR_ATTACKER, SIDE_ALIENS);
    campaign_write_i16(mission_record_offset(CS_CURRENT_OFFERS, slot) + MR_DEFENDER, SIDE_UPN);
    start_flight(slot);
    ASSERT_NE(player_ship_id, 0);
    const std::vector<int32_t> aliens = live_aliens();
    // Without this stop an empty list would let the checks in the loop below pass without testing
    // an alien.
    ASSERT_FALSE(aliens.empty());
    for (const int32_t id : aliens) {
        const alien_instance* const a = alien_of(id);
        EXPECT_EQ(a->team, ALIEN_TEAM) << id;
        EXPECT_NE(a->parent, 0) << id;
        EXPECT_GT(a->strength, 0) << id;
    }
    for (int frame = 0; frame < flight_frames; ++frame)
        sim_frame();
    // The mission must still be open here, so that the success checked at the end can only come
    // after the kills.
    EXPECT_EQ(status(), MISSION_IN_PROGRESS);
    // The player's shots finish every alien still there.
    for (const int32_t id : live_aliens()) {
        // The hit carries the bullet's id, and the bullet names the player's ship as owner. The
        // owner is therefore set before the hit is sent, and the bullet is killed only afterwards.
        const int32_t shot = new_object(find_class("bullet"));
        static_cast<projectile_instance*>(object_instance(shot))->owner = player_ship_id;
        send_message2(id, getsym("hit"), shot, 10000000);
        send_message0(shot, getsym("kill"));
    }
    // No frame has run since the hits, so this relies on live_aliens skipping aliens whose kill is
    // still pending.
    EXPECT_TRUE(live_aliens().empty());
    int frame = 0;
    // Stops at the first status other than in progress, or after 2000 frames. In the failure
    // message, 2000 points to a mission that ran out of time, and a smaller count to one that
    // ended some other way.
    while (status() == MISSION_IN_PROGRESS && frame < alien_end_frames) {
        sim_frame();
        ++frame;
    }
    EXPECT_EQ(status(), MISSION_SUCCEEDED) << "after " << frame << " frames";
}
}  // namespace
