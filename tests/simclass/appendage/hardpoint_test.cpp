// Tests of the hardpoints: the fields a new mount takes from its weapon, the timeline of shots,
// reloads and fire delays on the set clock, the preconditions of a shot, the player's shots and
// sounds, damage and repair, and the pirate base's turret mounts turning within their hemisphere,
// taking hits and breaking.
#include "simclass/appendage/hardpoint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "appendage/parts_fixture.h"
#include "engine/base/symbol.h"
#include "engine/sound/sstage.h"
#include "game/shell/flightlink.h"
#include "sim/ai/firing.h"
#include "sim/control/power.h"
#include "sim/frame/simglobals.h"
#include "sim/hud/hudpanel.h"
#include "sim/input/simacts.h"
#include "sim/text/simtext.h"
#include "simclass/appendage/component.h"
#include "simclass/sound/owsound.h"

namespace fs = std::filesystem;

namespace {
// Drives weapon mounts through messages and checks what they answer, what they store and what they
// send on. The base fixture puts a logging function in the fire table and sets the values of one
// weapon; a mount made afterwards takes its rounds and delay from them, so tests set the values
// before mounting. Time passes for a mount only through its update message, which moves its
// countdowns by the frame length of the set clock. Two further fixtures build on this one, for
// real samples and for turret mounts that turn and break. The tables and counters changed here are
// shared by the whole program, so the fixture saves them and puts them back.
constexpr int32_t HARDPOINT_WEAPON = 5;
constexpr int FIRE_DELAY = 2;  // weapon values counted from 0
constexpr int ROUNDS = 3;
constexpr int RELOAD = 6;

// The fire function of the tests: logs each call and answers what the test set.
struct FireLog {
    // Static, because the fire table holds plain function pointers with no object behind them. The
    // log therefore outlives a test, and SetUp has to clear it.
    static inline std::vector<std::string> calls;
    static inline int32_t answer = 1;
    static int32_t fire(int32_t firer, int32_t weapon, int32_t target)
    {
        calls.push_back(std::to_string(firer) + " " + std::to_string(weapon) + " " + std::to_string(target));
        return answer;
    }
};

class Hardpoint : public PartsTest {
protected:
    void SetUp() override
    {
        PartsTest::SetUp();
        // Copied before the first change, so that TearDown can undo the names, shapes and sounds a
        // test writes into the rows.
        std::memcpy(saved_fx, weapon_fx, sizeof saved_fx);
        std::memcpy(saved_functions, fire_function_table, sizeof saved_functions);
        FireLog::calls.clear();
        FireLog::answer = 1;
        fire_function_table[FIRE_GUN] = FireLog::fire;
        // By default there are four rounds, no delay and no reload, so a test that sets nothing
        // else can fire on successive calls without touching the clock.
        set_weapon_values(4, 0, 0, FIRE_GUN);
        saved_repairs = repair_count;
        saved_panel = panel_state;
    }
    void TearDown() override
    {
        std::memcpy(weapon_fx, saved_fx, sizeof saved_fx);
        std::memcpy(fire_function_table, saved_functions, sizeof saved_functions);
        repair_count = saved_repairs;
        panel_state = saved_panel;
        simtext_free_all();
        PartsTest::TearDown();
    }
    static void set_weapon_values(uint32_t rounds, uint32_t delay, uint32_t reload, int16_t kind)
    {
        weapon_table[HARDPOINT_WEAPON].value[ROUNDS] = rounds;
        weapon_table[HARDPOINT_WEAPON].value[FIRE_DELAY] = delay;
        weapon_table[HARDPOINT_WEAPON].value[RELOAD] = reload;
        weapon_table[HARDPOINT_WEAPON].fire_function = kind;
    }
    int32_t mount_on(int32_t owner, int16_t kind = HARDPOINT_KIND_WEAPON)
    {
        // Given in whole units; the mount stores them times 1024, so 1 becomes 1024 and -3 becomes
        // -3072.
        const int16_t offset[3] = {1, 2, -3};
        return new_app_hardpoint(owner, kind, offset, HARDPOINT_WEAPON);
    }
    // The answer is 0 when no shot was made, whether the mount refused or the fire function
    // returned 0.
    int32_t fire(int32_t hardpoint, int32_t target = 0) { return send_message1(hardpoint, getsym("fire"), target); }
    static int32_t ammo(int32_t hardpoint) { return send_message0(hardpoint, getsym("get_ammo")); }

    weapon_fx_row saved_fx[WEAPON_COUNT]{};
    WeaponFireFunction saved_functions[FIRE_KIND_COUNT]{};
    int32_t saved_repairs = 0;
    int16_t saved_panel = 0;
};

TEST_F(Hardpoint, NewMountTakesItsWeaponsRoundsAndDelayAndJoinsItsOwner)
{
    set_weapon_values(12, 300, 900, FIRE_GUN);
    const int32_t ship = make_gunship();
    const int32_t id = mount_on(ship, HARDPOINT_KIND_FIXED);
    ASSERT_NE(id, 0);
    const app_hardpoint_instance* const h = hardpoint_of(id);
    EXPECT_EQ(h->owner, ship);
    EXPECT_EQ(h->weapon, HARDPOINT_WEAPON);
    EXPECT_EQ(h->ammunition, 12);
    EXPECT_EQ(h->fire_delay, 300);
    EXPECT_EQ(h->damage, 0);
    EXPECT_EQ(h->follows, 1);
    EXPECT_EQ(h->offset.x, 1024);
    EXPECT_EQ(h->offset.z, -3 * 1024);
    EXPECT_EQ(h->rotation, nullptr);
    EXPECT_EQ(send_message0(id, getsym("get_type")), HARDPOINT_KIND_FIXED);
    EXPECT_EQ(send_message0(id, getsym("get_weapon")), HARDPOINT_WEAPON);
    EXPECT_EQ(send_message0(id, getsym("is_hardpoint")), 1);
    // A mount is on two lists of its owner, the general appendages and the hardpoints.
    EXPECT_EQ(ids(owobject_of(ship)->appendages), std::vector<int32_t>{id});
    EXPECT_EQ(ids(active_of(ship)->hardpoints), std::vector<int32_t>{id});
    // The turning mount starts with its rotation block, all angles zero.
    const int32_t turning = mount_on(ship, HARDPOINT_KIND_TURNING);
    const int32_t* const angles = hardpoint_of(turning)->rotation;
    ASSERT_NE(angles, nullptr);
    EXPECT_EQ(angles[0] | angles[1] | angles[2], 0);
    // New mounts go to the front of the list, so the later one comes first.
    EXPECT_EQ(ids(active_of(ship)->hardpoints), (std::vector<int32_t>{turning, id}));
}

TEST_F(Hardpoint, FireDelayKeepsTheLow16BitsOfTheWeapons)
{
    // The field is 16 bits: 70000 ms keeps 4464; 40000 ms reads as a negative delay.
    set_weapon_values(4, 70000, 0, FIRE_GUN);
    // 70000 - 65536 = 4464.
    EXPECT_EQ(hardpoint_of(mount_on(make_gunship()))->fire_delay, 4464);
    set_weapon_values(4, 40000, 0, FIRE_GUN);
    // 40000 - 65536 = -25536, as the top bit of the 16 is now the sign.
    EXPECT_EQ(hardpoint_of(mount_on(make_gunship()))->fire_delay, -25536);
}

TEST_F(Hardpoint, WeaponShapeIsLoadedAheadUnlessItIsNationalOrEmpty)
{
    write_shape("shot.fsd");
    // The name has to be in the row before the mount is made, because making the mount is what
    // loads the shape.
    std::strcpy(weapon_fx[HARDPOINT_WEAPON].name, "shot.fsd");
    mount_on(make_gunship());
    EXPECT_NE(weapon_fx[HARDPOINT_WEAPON].projectile_shape, nullptr);
    for (const char* name : {"national", ""}) {
        std::strcpy(weapon_fx[HARDPOINT_WEAPON].name, name);
        // Cleared because the mount before left a shape here, which would hide whether this one
        // loaded anything.
        weapon_fx[HARDPOINT_WEAPON].projectile_shape = nullptr;
        mount_on(make_gunship());
        EXPECT_EQ(weapon_fx[HARDPOINT_WEAPON].projectile_shape, nullptr) << name;
    }
}

struct Timeline {
    const char* what;
    uint32_t rounds;
    uint32_t delay;
    uint32_t reload;
    uint32_t frame_ms;
    std::vector<int> shots;  // the frames at which a shot is allowed, of the first 12
};

// Each frame the owner asks for a shot, then updates the mount.
TEST_F(Hardpoint, ShotsReloadsAndDelaysFollowTheClock)
{
    // In the first case frame 0 spends the round and frames 1 to 5 are refused, 5 * 20 = 100 ms,
    // so frame 6 fires. With a delay of 50 the updates of frames 0, 1 and 2 take off 60 ms, so
    // frame 3 fires. A delay of 21 needs two updates, where 20 needs one.
    const Timeline cases[] = {
        {"one round, then all rounds again 100 ms after the first empty frame", 1, 0, 100, 20, {0, 6}},
        {"two rounds, reload 40 ms", 2, 0, 40, 20, {0, 1, 4, 5, 8, 9}},
        {"a delay of 50 ms lets every third frame fire", 100, 50, 0, 20, {0, 3, 6, 9}},
        {"a delay of one frame has run out by the next frame", 100, 20, 0, 20, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"a delay just over a frame", 100, 21, 0, 20, {0, 2, 4, 6, 8, 10}},
        {"reload 0: never refilled", 1, 0, 0, 20, {0}},
        {"reload beyond 16 bits: the countdown wraps negative and never completes", 1, 0, 40000, 20, {0}},
        {"unlimited rounds are never counted down",
         static_cast<uint32_t>(-1),
         0,
         0,
         20,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const Timeline& c : cases) {
        set_weapon_values(c.rounds, c.delay, c.reload, FIRE_GUN);
        kit_set_clock(c.frame_ms, 2, 0);
        // Each case gets a new mount, since rounds and delay are copied when it is made and an old
        // one would keep the last case's state.
        const int32_t id = mount_on(make_gunship());
        std::vector<int> shots;
        for (int frame = 0; frame < 12; ++frame) {
            if (fire(id) != 0)
                shots.push_back(frame);
            // The update comes after the shot, so the frame that fires already counts towards the
            // delay.
            send_message0(id, getsym("update"));
        }
        EXPECT_EQ(shots, c.shots) << c.what;
    }
}

TEST_F(Hardpoint, NoShotWhileOutOfActionOrWaiting)
{
    set_weapon_values(4, 100, 0, FIRE_GUN);
    const int32_t id = mount_on(make_gunship());
    // A damage below zero puts the mount out of action; at zero it works again.
    hardpoint_of(id)->damage = -1;
    EXPECT_EQ(hardpoint_ready(id), 0);
    EXPECT_EQ(fire(id), 0);
    hardpoint_of(id)->damage = 0;
    EXPECT_EQ(hardpoint_ready(id), 1);
    EXPECT_EQ(fire(id, 77), 1);
    EXPECT_EQ(hardpoint_ready(id), 0);
    EXPECT_EQ(fire(id, 77), 0);
    // One entry for three requests: a refused shot never reaches the fire function, and the target
    // is passed through unchanged.
    EXPECT_EQ(FireLog::calls, std::vector<std::string>{std::to_string(id) + " 5 77"});
    EXPECT_EQ(ammo(id), 3);
    // A mount without a weapon is never ready.
    hardpoint_of(id)->weapon = HARDPOINT_NO_WEAPON;
    // The delay from the shot is still running and would block the mount by itself. Clearing it
    // leaves the missing weapon as the only reason.
    hardpoint_of(id)->delay_countdown = 0;
    EXPECT_EQ(hardpoint_ready(id), 0);
}

TEST_F(Hardpoint, FireKindWithoutFunctionMakesNoShotButSpendsTheRound)
{
    // The kind is used to pick a function from a table, so a value such as -1 must be caught
    // before it becomes an index.
    for (const int16_t kind : {int16_t{FIRE_NULL}, int16_t{FIRE_DECOY}, int16_t{-1}, int16_t{99}}) {
        set_weapon_values(3, 100, 0, kind);
        const int32_t id = mount_on(make_gunship());
        EXPECT_EQ(fire(id), 0) << kind;
        // The round and the delay are charged without regard to the result: 3 rounds become 2 and
        // the full 100 ms wait begins.
        EXPECT_EQ(ammo(id), 2) << kind;
        EXPECT_EQ(hardpoint_of(id)->delay_countdown, 100) << kind;
    }
    EXPECT_TRUE(FireLog::calls.empty());
}

TEST_F(Hardpoint, PlayersShotIsCountedEvenWhenNoProjectileIsMade)
{
    const int32_t ship = make_gunship();
    // A shot counts as the player's when the mount's owner is this ship; the second mount below
    // has another owner and adds no message.
    player_ship_id = ship;
    gamecon_id = make("tally");
    const int32_t id = mount_on(ship);
    // The fire function now reports that it made nothing. The mount passes the 0 on, yet the shot
    // is still reported and the round is gone, 4 to 3.
    FireLog::answer = 0;
    EXPECT_EQ(fire(id), 0);
    EXPECT_EQ(sent("player_fire"), std::vector<std::string>{"player_fire 5"});
    EXPECT_EQ(ammo(id), 3);
    // Another unit's shots are not the player's.
    const int32_t other = mount_on(make_gunship());
    FireLog::answer = 1;
    EXPECT_EQ(fire(other), 1);
    EXPECT_EQ(sent("player_fire").size(), 1u);
}

TEST_F(Hardpoint, EnergyWeaponOfThePlayerAsksTheShipForEachShot)
{
    // This value stands in place of a round count and marks the weapon as fed by the ship's
    // energy. It must stay as it is after a shot, not be counted down.
    set_weapon_values(static_cast<uint32_t>(HARDPOINT_ENERGY), 0, 250, FIRE_GUN);
    const int32_t ship = make_gunship();
    player_ship_id = ship;
    const int32_t id = mount_on(ship);
    EXPECT_EQ(ammo(id), HARDPOINT_ENERGY);
    // Sets what the ship answers to the request. On 0 the mount stops before the fire function, so
    // the log stays empty.
    energy_answer() = 0;
    EXPECT_EQ(fire(id), 0);
    EXPECT_TRUE(FireLog::calls.empty());
    energy_answer() = 1;
    EXPECT_EQ(fire(id), 1);
    // The weapon's reload value, 250, is sent as the amount asked for. Both the refused and the
    // granted shot appear, so the ship is asked each time.
    EXPECT_EQ(sent("energy_weapon"), (std::vector<std::string>{"energy_weapon " + std::to_string(ship) + " 250",
                                                               "energy_weapon " + std::to_string(ship) + " 250"}));
    EXPECT_EQ(ammo(id), HARDPOINT_ENERGY);
    // Another owner's energy weapon costs nothing.
    const int32_t other = mount_on(make_gunship());
    EXPECT_EQ(fire(other), 1);
    EXPECT_EQ(sent("energy_weapon").size(), 2u);
}

TEST_F(Hardpoint, SetFireDelayHalvesTheWaitOnce)
{
    set_weapon_values(100, 100, 0, FIRE_GUN);
    kit_set_clock(10, 1, 0);
    const int32_t id = mount_on(make_gunship());
    ASSERT_EQ(fire(id), 1);
    EXPECT_EQ(send_message0(id, getsym("set_fire_delay")), id);
    // Only the running countdown is halved, 100 to 50. Five updates of 10 ms use it up, and the
    // next shot waits the full 100 again because the mount's own delay was not changed.
    EXPECT_EQ(hardpoint_of(id)->delay_countdown, 50);
    for (int frame = 0; frame < 5; ++frame)
        send_message0(id, getsym("update"));
    ASSERT_EQ(fire(id), 1);
    EXPECT_EQ(hardpoint_of(id)->delay_countdown, 100);
}

TEST_F(Hardpoint, DamageWarnsCountsAndIsRepairedBack)
{
    // The name holds a format sign on purpose. Only the %s of the text is replaced and %% becomes
    // %, so both %d must come out as plain characters.
    std::strcpy(weapon_table[HARDPOINT_WEAPON].name, "Gauss 50%d");
    // The text from the data names the weapon; nothing else in it is taken as a format.
    char line[] = "%s damaged %d%%";
    char* const saved_line = sim_text[0];
    sim_text[0] = line;
    const int32_t id = mount_on(make_gunship());
    repair_count = 0;
    // The panel on show decides whether damage puts up a message; with the repair list up, further
    // down, only the count rises.
    panel_state = PANEL_OBJECTIVES;
    EXPECT_EQ(send_message1(id, getsym("set_damage"), -300), id);
    EXPECT_EQ(send_message0(id, getsym("get_damage")), -300);
    EXPECT_EQ(repair_count, 1);
    ASSERT_NE(message_list, nullptr);
    const auto* const shown = static_cast<const TimedMessage*>(list_first(message_list));
    ASSERT_NE(shown, nullptr);
    sim_text[0] = saved_line;
    EXPECT_STREQ(shown->text, "Gauss 50%d damaged %d%");
    EXPECT_EQ(shown->remaining, 2000);
    EXPECT_EQ(shown->blink, 1);
    EXPECT_EQ(shown->colour[2], 255);
    EXPECT_EQ(shown->colour[0], 0);
    // With the repair list up the count rises without a message.
    panel_state = PANEL_REPAIR_LIST;
    const int32_t messages = list_count(message_list);
    send_message1(id, getsym("set_damage"), -200);
    // The count goes up with each set_damage, even for a mount that was already damaged.
    EXPECT_EQ(repair_count, 2);
    EXPECT_EQ(list_count(message_list), messages);
    // Repairs raise a damaged mount only.
    send_message1(id, getsym("repair"), 150);
    // -200 + 150 = -50, which also shows that set_damage replaced the earlier -300 and did not add
    // to it.
    EXPECT_EQ(send_message0(id, getsym("get_damage")), -50);
    send_message1(id, getsym("repair"), 100);
    // -50 + 100 = 50: a repair is not cut off at zero. The next one finds the mount no longer
    // below zero and changes nothing.
    EXPECT_EQ(send_message0(id, getsym("get_damage")), 50);
    send_message1(id, getsym("repair"), 100);
    EXPECT_EQ(send_message0(id, getsym("get_damage")), 50);
}

// The player's empty click and fire sound come from the game's samples.
class HardpointSound : public Hardpoint {
protected:
    void SetUp() override
    {
        Hardpoint::SetUp();
        ow_sound_reset_for_tests();
        const fs::path wavs = temp / "data" / "wavs";
        fs::create_directories(wavs);
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(DROV_SOURCE_DIR) / "data/game/data/wavs"))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), wavs / entry.path().filename(), fs::copy_options::overwrite_existing);
        // Started only once the samples are in the test's own data folder, as the sounds are taken
        // from there.
        ow_sound_init();
        saved_volume = effects_volume;
        // A quarter and its double, a half, are exact as floats, so the volumes can be compared
        // for equality.
        effects_volume = 0.25f;
    }
    void TearDown() override
    {
        effects_volume = saved_volume;
        // The playing instances are stopped before the sound tables they came from are reset.
        sstage_kill_all();
        ow_sound_reset_for_tests();
        Hardpoint::TearDown();
    }
    // The volumes of the live instances of the sample.
    static std::vector<float> volumes_of(int32_t sample)
    {
        std::vector<float> found;
        // Looks through instance numbers 1 to 63 and skips those without a record, so a sample
        // played twice gives two entries.
        for (int32_t inst = 1; inst < 64; ++inst)
            if (const sound_inst* const record = sstage_inst_record(inst); record && record->handle == sample)
                found.push_back(record->volume);
        return found;
    }
    float saved_volume = 0;
};

TEST_F(HardpointSound, PlayersEmptyMountClicksAndItsShotSoundsTwiceAsLoud)
{
    set_weapon_values(1, 0, 1000, FIRE_GUN);
    // Lends the weapon a sample that is already loaded, so its shot can be found by that handle.
    weapon_fx[HARDPOINT_WEAPON].first_sound = gatein_sample;
    const int32_t ship = make_gunship();
    player_ship_id = ship;
    const int32_t id = mount_on(ship);
    ASSERT_EQ(fire(id), 1);
    // 2 * 0.25: the player's own shot plays at twice the effects volume, while the empty click
    // below plays at just 0.25.
    EXPECT_EQ(volumes_of(gatein_sample), std::vector<float>{0.5f});
    EXPECT_EQ(fire(id), 0);
    const int32_t click = ow_sound_effect(EFFECT_NO_AMMO);
    ASSERT_NE(click, 0);
    EXPECT_EQ(volumes_of(click), std::vector<float>{0.25f});
    // No sound for a shot that made nothing, and no click for another unit's empty mount.
    const int32_t other = mount_on(make_gunship());
    // With one round in the mount, the first call spends it without making a shot and the second
    // finds the mount empty. Neither may add a sound.
    FireLog::answer = 0;
    fire(other);
    fire(other);
    EXPECT_EQ(volumes_of(gatein_sample).size(), 1u);
    EXPECT_EQ(volumes_of(click).size(), 1u);
}

// Adds the turret mounts, which keep their place, turn only within a limited range and can be
// broken by a hit. The shape file is written before each mount is made, and the strength is set
// afterwards straight in the record.
class HemiHardpoint : public Hardpoint {
protected:
    int32_t mount(int32_t owner, uint16_t shape_number = 1, int32_t strength = 0)
    {
        write_shape("pir_cana.fsd");
        // Unlike the plain mounts, these offsets are stored as given, without the factor 1024. In
        // the direction below, 4096 stands for 1.
        const int16_t offset[3] = {2048, -1024, 3072};
        const int16_t direction[3] = {0, 0, 4096};
        const int32_t id =
            new_hemi_hardpoint(owner, HARDPOINT_KIND_FIXED, offset, direction, HARDPOINT_WEAPON, shape_number);
        if (id)
            hardpoint_of(id)->strength = strength;
        return id;
    }
    static int32_t align(int32_t id, int32_t pitch, int32_t heading)
    {
        // The block lives only for the length of this call. The tests read the angles from the
        // mount afterwards, so it has to keep its own copy.
        int32_t angles[3] = {pitch, heading, 0};
        return send_message1(id, getsym("align"), reinterpret_cast<intptr_t>(angles));
    }
};

TEST_F(HemiHardpoint, MountStaysWhereItWasMadeAndTurnsItsDirectionWithTheOwner)
{
    const int32_t base = make_gunship(5000, 0, 0);
    const int32_t id = mount(base);
    ASSERT_NE(id, 0);
    const auto* const m = static_cast<const hemi_hardpoint_instance*>(hardpoint_of(id));
    EXPECT_EQ(m->offset.x, 2048);
    EXPECT_EQ(m->offset.y, -1024);
    EXPECT_EQ(m->follows, 0);
    EXPECT_NE(m->shape, nullptr);
    EXPECT_NE(m->draw_state, nullptr);
    EXPECT_EQ(ids(active_of(base)->hardpoints), std::vector<int32_t>{id});
    // A quarter turn of the owner about y turns the mounting direction (0, 0, 1) to (1, 0, 0).
    Matrix& turned = *world_of(base)->matrix;
    turned = identity_matrix;
    matrix_rotate_y(&turned, 16384);
    Vector3 expected{};
    const Vector3 ahead{0, 0, 4096};
    // The expected direction is worked out with the engine's own transform, so both sides round
    // alike.
    matrix_transform_vector(&ahead, &expected, &turned);
    EXPECT_EQ(send_message0(id, getsym("update")), id);
    EXPECT_EQ(m->current_direction.x, expected.x);
    EXPECT_EQ(m->current_direction.z, expected.z);
    // The owner stands at x = 5000, yet the mount's position stays 0: update turns the direction
    // but does not move a mount whose follows is 0.
    EXPECT_EQ(m->position.x, 0);
    EXPECT_EQ(m->position.z, 0);
    // Without its owner the mount does nothing.
    delete_object(base);
    EXPECT_EQ(send_message0(id, getsym("update")), 0);
}

TEST_F(HemiHardpoint, AlignTurnsOnlyWithinAQuarterTurnOfTheCurrentDirection)
{
    const int32_t id = mount(make_gunship());
    // Sets the current direction, from which align measures; it has to run before the first align.
    send_message0(id, getsym("update"));
    struct Case {
        int32_t pitch;
        int32_t heading;
        bool accepted;
    };
    // A full turn is 65536, so 16384 is exactly a quarter and is already refused. 49153 is the
    // same angle as -16383 and passes, 49152 equals -16384 and fails, and 65636 counts as 100.
    const Case cases[] = {
        {0, 16383, true},   {0, 16384, false}, {0, -16383, true}, {0, -16384, false},     {16383, 0, true},
        {-16384, 0, false}, {0, 49153, true},  {0, 49152, false}, {0, 65536 + 100, true},
    };
    for (const Case& c : cases) {
        const int32_t answer = align(id, c.pitch, c.heading);
        EXPECT_EQ(answer, c.accepted ? id : 0) << c.pitch << " " << c.heading;
        if (c.accepted) {
            const int32_t* const stored = hardpoint_of(id)->rotation;
            ASSERT_NE(stored, nullptr);
            // An accepted angle is stored as it was sent, not reduced to one turn: 49153 stays
            // 49153.
            EXPECT_EQ(stored[0], c.pitch);
            EXPECT_EQ(stored[1], c.heading);
        }
    }
}

TEST_F(HemiHardpoint, MountPassesHitsOnAndBreaksOnlyOnOneLargeEnoughHit)
{
    // The damaged shape has to exist before the mount breaks, or no remnant is made.
    write_shape("pir_cand.fsd");
    const int32_t base = make_gunship();
    const int32_t id = mount(base, 1, 100);
    const int32_t shooter = make_gunship();
    const int32_t shot = make_shot(shooter);
    // Smaller hits only reach the owner; the mount's strength does not go down.
    EXPECT_EQ(send_message2(id, getsym("hit"), shot, 60), 0);
    EXPECT_EQ(send_message2(id, getsym("hit"), 0, 60), 0);
    EXPECT_EQ(hardpoint_of(id)->strength, 100);
    EXPECT_EQ(sent("hit"), (std::vector<std::string>{"hit " + std::to_string(base) + " " + std::to_string(shot) + " 60",
                                                     "hit " + std::to_string(base) + " 0 60"}));
    // The owner's own shot passes through.
    EXPECT_EQ(send_message2(id, getsym("hit"), make_shot(base), 500), id);
    EXPECT_EQ(sent("hit").size(), 2u);
    // One hit as large as the strength breaks it: a remnant in the damaged shape takes its place.
    EXPECT_EQ(send_message2(id, getsym("hit"), shot, 100), 1);
    EXPECT_EQ(hardpoint_of(id)->strength, 0);
    // The breaking hit is passed on as well, so the owner takes its damage in addition to losing
    // the mount.
    EXPECT_EQ(sent("hit").size(), 3u);
    EXPECT_EQ(sent("lose_appendage"),
              std::vector<std::string>{"lose_appendage " + std::to_string(base) + " " + std::to_string(id)});
    // The mount is only marked for removal at this point, which is why its record can still be
    // read and sent messages below.
    EXPECT_NE(base_of(id)->flags & BASE_KILL_PENDING, 0u);
    const std::vector<int32_t> left = ids(owobject_of(base)->appendages);
    ASSERT_EQ(left.size(), 1u);
    const app_component_instance* const remnant = component_of(left[0]);
    ASSERT_NE(remnant, nullptr);
    EXPECT_EQ(remnant->kind, COMPONENT_REMNANT);
    EXPECT_EQ(remnant->offset.x, 2048);
    EXPECT_EQ(remnant->offset.y, -1024);
    // The mount stays in the hardpoint list, as no class answers lose_hardpoint.
    EXPECT_EQ(ids(active_of(base)->hardpoints), std::vector<int32_t>{id});
    // Broken, it ignores every hit.
    EXPECT_EQ(send_message2(id, getsym("hit"), shot, 1000), id);
    EXPECT_EQ(sent("hit").size(), 3u);
}

TEST_F(HemiHardpoint, MountWithoutStrengthOrShapeNeverBreaks)
{
    const int32_t base = make_gunship();
    // A strength of 0 reads the same as broken, so this mount swallows the hit and the owner hears
    // nothing.
    const int32_t weak = mount(base, 1, 0);
    EXPECT_EQ(send_message2(weak, getsym("hit"), 0, 1000), weak);
    EXPECT_TRUE(sent("hit").empty());
    // Shape number 0 gives a mount without a shape. It still passes hits to its owner, but its
    // strength of 50 is left alone even by a hit of 1000.
    const int32_t bare = mount(base, 0, 50);
    EXPECT_EQ(hardpoint_of(bare)->shape, nullptr);
    EXPECT_EQ(send_message2(bare, getsym("hit"), 0, 1000), 0);
    EXPECT_EQ(hardpoint_of(bare)->strength, 50);
    EXPECT_EQ(sent("hit").size(), 1u);
    // Without a damaged shape the broken mount leaves nothing behind.
    std::filesystem::remove(temp / "data" / "shapes" / "pir_cand.fsd");
    const int32_t plain = mount(base, 2, 10);
    // A hit equal to the strength is enough, 10 against 10, and the break is reported even though
    // no remnant can follow.
    EXPECT_EQ(send_message2(plain, getsym("hit"), 0, 10), 1);
    for (const int32_t id : ids(owobject_of(base)->appendages))
        EXPECT_EQ(component_of(id), nullptr);
}
}  // namespace
