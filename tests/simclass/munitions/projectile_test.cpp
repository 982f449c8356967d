// Tests of the projectiles' common work: life time and the ground of a moon, facing the viewer,
// the texture animation, the strike with its campaign damage, area damage and the player's hit
// report, the launch light and sound, and the owner read by the collision code.
#include "simclass/munitions/projectile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/base/frameclock.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/objfile.h"
#include "game/arcade/optionset.h"
#include "game/scripted_random.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "kit/simkit.h"
#include "munitions/munitions_fixture.h"
#include "sim/ai/colldetc.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "simclass/appendage/appsound.h"
#include "simclass/appendage/lights.h"
#include "simclass/base/active.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/munitions.h"

namespace {
// Row of the weapon tables that the tests here rewrite and fire. The number also stands literally
// in expected texts, "player_hit 3" and the saved "\n3\n", so changing it means changing those as
// well.
constexpr int32_t PROJECTILE_WEAPON = 3;
// Zero-based index, that is element 4 of a weapon row's value array. The area damage test stores
// its radius there before firing.
constexpr int32_t AREA_RADIUS_VALUE = 5 - 1;

// Fixture with a shooter far behind the line of fire. A test describes its weapon with set_weapon,
// fires with shot(), puts targets on the +z axis and then steps the shot with update(). Results
// are read from the shot's own fields and from the log of messages that sent() filters by their
// leading text.
class Projectile : public MunitionsTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the objects and weapon rows below are made on top
        // of it.
        MunitionsTest::SetUp();
        shooter = make_target(0, 0, -100000);
        // Cleared after the shooter is made, so that a shot can meet just the targets a test adds
        // later.
        list_clear(collider_list);
        set_weapon(PROJECTILE_WEAPON, 100, 100, 1000);
    }

    // A bullet of the shooter's at the origin flying along +z.
    int32_t shot()
    {
        // The identity matrix makes the bullet's forward axis +z, which is why the tests place
        // their targets along z.
        Matrix ahead = identity_matrix;
        // The bullet starts where its shooter stands, so the shooter is brought to the origin for
        // the launch alone and sent back to z = -100000 afterwards, well clear of the flight path.
        world_set_position(base_of(shooter), {0, 0, 0});
        const int32_t id = new_bullet(shooter, &ahead, shooter, PROJECTILE_WEAPON);
        EXPECT_NE(id, 0);
        world_set_position(base_of(shooter), {0, 0, -100000});
        return id;
    }

    // Id of the object that owns each bullet fired by shot(). It becomes the player's ship only in
    // a test that assigns it to player_ship_id.
    int32_t shooter = 0;
};

// Each row fires a fresh shot, overwrites its life and height, and runs one frame. Life must stay
// above zero after the frame is taken off: 100 - 100 = 0 ends the shot, 101 - 100 = 1 keeps it.
// The ground check applies only with surface_mission set, and there y = 0 still lives while y = -1
// does not.
TEST_F(Projectile, LivesWhileItsLifeLastsAndNotBelowTheGroundOfAMoon)
{
    struct Case {
        int32_t life;
        uint32_t frame;
        int32_t surface;
        int32_t y;
        bool lives;
    };
    // The ground rows have 1000 of life against a frame of 10, so life cannot be what ends them.
    // The last row, at y = -5000 without a surface, shows that depth alone does not kill.
    const Case cases[] = {
        {100, 100, 0, 0, false}, {101, 100, 0, 0, true},     {1000, 10, 1, -1, false},
        {1000, 10, 1, 0, true},  {1000, 10, 0, -5000, true},
    };
    for (const Case& c : cases) {
        kit_set_clock(c.frame, c.frame / 10, 0);
        surface_mission = c.surface;
        const int32_t id = shot();
        // Set after the launch, since the launch gives the shot a life and position of its own.
        // The flight is along z, so the height written here is still the same when the update
        // tests it.
        projectile_of(id)->life = c.life;
        world_position_edit(projectile_of(id))->y = c.y;
        // The update answers with the shot's id even in the frame that ends it, so the return
        // value does not tell whether the shot survived; alive() does.
        EXPECT_EQ(update(id), id);
        EXPECT_EQ(alive(id), c.lives) << c.life << " " << c.frame << " " << c.surface << " " << c.y;
    }
}

TEST_F(Projectile, FliesAlongItsVelocityUntilItStrikesAndStopsHalfWay)
{
    const int32_t id = shot();
    EXPECT_EQ(projectile_of(id)->velocity.z, 100);
    // With nothing to strike, one frame carries the shot from 0 to 1000, ten times its velocity of
    // 100. The old place is kept in previous_position, which gives the path its start.
    update(id);
    EXPECT_EQ(projectile_of(id)->position.z, 1000);
    EXPECT_EQ(projectile_of(id)->previous_position.z, 0);
    const int32_t target = make_target(0, 0, 2500);
    // Three different components, unlike the shot's own (0, 0, 100), make it visible below that
    // the shot takes over the velocity of what it struck.
    mobile_of(target)->velocity = {3, 4, 5};
    // This step would end at 2000, short of the target's centre at 2500. The strike leaves the
    // shot at 1000 + (2500 - 1000) / 2 = 1750 instead.
    update(id);
    // The hit point is the foot of the path at the target's centre; the shot stops half way to it.
    EXPECT_EQ(projectile_of(id)->position.z, 1750);
    EXPECT_FALSE(alive(id));
    EXPECT_EQ(projectile_of(id)->velocity.x, 3);
    EXPECT_EQ(projectile_of(id)->velocity.z, 5);
    // A logged hit reads receiver, sender, strength. Here the sender is the shot itself, not the
    // shooter, and the strength is the weapon's full 100.
    EXPECT_EQ(sent("hit"),
              std::vector<std::string>{"hit " + std::to_string(target) + " " + std::to_string(id) + " 100"});
}

// With the option on, the delivered strength is (80 + draw) percent of the weapon's: a draw of -20
// gives 60 of 100, and 20 gives the full 100. A strength of 1 at 60 percent would round down to 0
// but is delivered as 1. With the option off there is no draw and the strength passes unchanged.
TEST_F(Projectile, TheCampaignScalesTheDamageByARandomPercentage)
{
    struct Case {
        int16_t option;
        int draw;
        uint32_t strength;
        int32_t delivered;
    };
    const Case cases[] = {{1, -20, 100, 60}, {1, 0, 100, 80}, {1, 20, 100, 100},
                          {1, -20, 1, 1},    {1, 20, 1, 1},   {0, 0, 100, 100}};
    for (const Case& c : cases) {
        option_set = c.option;
        set_weapon(PROJECTILE_WEAPON, c.strength, 100, 1000);
        const int32_t id = shot();
        const int32_t target = make_target(0, 0, 500);
        {
            // The script starts after the shot and target exist, so it covers the update's draws
            // alone. It states both the range that must be asked for, -20 to 20, and the answer;
            // with the option off it is empty.
            ScriptedRandom random(c.option
                                      ? std::vector<ScriptedRandom::Draw>{ScriptedRandom::in_range(-20, 20, c.draw)}
                                      : std::vector<ScriptedRandom::Draw>{});
            update(id);
        }
        // An assertion rather than an expectation, because back() on an empty vector is undefined.
        ASSERT_FALSE(sent("hit").empty());
        EXPECT_EQ(sent("hit").back(),
                  "hit " + std::to_string(target) + " " + std::to_string(id) + " " + std::to_string(c.delivered))
            << c.option << " " << c.draw << " " << c.strength;
        // Drops this row's target, which would otherwise still stand at z = 500 in the path of the
        // next row's shot.
        list_clear(collider_list);
    }
}

TEST_F(Projectile, AreaDamageHalvesTheStrengthAndThePlayersHitsAreReportedWhateverTheTargetAnswered)
{
    // Making the shooter the player's ship is what turns this into a player's shot and brings the
    // player_hit report.
    player_ship_id = shooter;
    // An officer of the neutral skill leaves the strength as the table has it.
    wso_record& officer = wso_table[static_cast<uint16_t>(campaign_read_i16(CS_WSO_INDEX)) % WSO_COUNT];
    // The table outlives the test, so the row is copied here and put back at the end. The checks
    // in between are EXPECTs, which do not leave the function, so a failed one still reaches the
    // restore.
    const wso_record saved = officer;
    officer.attribute[2] = 5;
    weapon_table[PROJECTILE_WEAPON].value[AREA_RADIUS_VALUE] = 3000;
    set_weapon(PROJECTILE_WEAPON, 1, 100, 1000, 0, 4, 1);
    const int32_t id = shot();
    const int32_t target = make_target(0, 0, 500);
    // About 2000 from the strike and so inside the radius of 3000, while the next target at 9000
    // is well outside. Neither is on the flight path, so a hit on them can come from the area
    // damage alone.
    const int32_t beside = make_target(2000, 0, 500);
    const int32_t far = make_target(9000, 0, 500);
    // A non-zero answer to the hit suppresses the flash in the Impact tests; here it must not
    // suppress the report to the player.
    answers(target).hit = 1;
    update(id);
    const std::string t = std::to_string(target);
    // The struck target receives two messages, and their order matters: first the shot's direct
    // hit with strength 1, then the area hit, which names 0 as its sender and carries strength 0.
    EXPECT_EQ(sent("hit " + t),
              (std::vector<std::string>{"hit " + t + " " + std::to_string(id) + " 1", "hit " + t + " 0 0"}));
    EXPECT_EQ(sent("hit " + std::to_string(beside)).size(), 1u);
    EXPECT_TRUE(sent("hit " + std::to_string(far)).empty());
    // One report carrying the weapon's number, although two objects were hit.
    EXPECT_EQ(sent("player_hit"), std::vector<std::string>{"player_hit 3"});
    officer = saved;
}

// The shooter is not made the player's ship here, so the target is hit as usual but no report
// follows.
TEST_F(Projectile, OnlyThePlayersShotsAreReported)
{
    const int32_t id = shot();
    make_target(0, 0, 500);
    update(id);
    EXPECT_EQ(sent("hit").size(), 1u);
    EXPECT_TRUE(sent("player_hit").empty());
}

TEST_F(Projectile, AViewerFacingShotTakesTheViewersAxesAndSpins)
{
    set_weapon(PROJECTILE_WEAPON, 100, 100, 1000, FX_B_FACES_VIEWER);
    view_viewer_matrix = identity_matrix;
    // A quarter turn, 16384 of 65536, so that the viewer's axes differ clearly from the axes the
    // shot was fired along.
    matrix_rotate_y(&view_viewer_matrix, 16384);
    const int32_t id = shot();
    update(id);
    EXPECT_EQ(projectile_of(id)->rotation_rates.z, 640);
    // The expected orientation is built in the same order as the result: the viewer's axes first,
    // then a roll of 640 about z. The comparison is byte for byte, so the same steps must be used
    // to get the same rounding.
    Matrix expected = view_viewer_matrix;
    const int32_t spin[3] = {0, 0, 640};
    matrix_rotate_angles(&expected, spin);
    EXPECT_EQ(std::memcmp(&projectile_of(id)->orientation, &expected, sizeof expected), 0);
    // The shot still flies along its velocity, and strikes what lies on that course.
    EXPECT_EQ(projectile_of(id)->position.z, 1000);
    const int32_t target = make_target(0, 0, 2500);
    update(id);
    EXPECT_EQ(sent("hit").size(), 1u) << target;
    // The viewer's matrix is a global, so it is set back for whatever runs next.
    view_viewer_matrix = identity_matrix;
}

// A cell is 16384 wide and high. The column is frame % 4 and the row frame / 4, so frame 5 gives
// column 1, row 1, or (16384, 16384). Frame 16 gives row 4 and v = 65536, past the four rows,
// because the row is not reduced.
TEST_F(Projectile, TheTextureCellsRunInFourColumnsAndNeverWrap)
{
    struct Case {
        uint16_t frame;
        int32_t u, v;
    };
    const Case cases[] = {{0, 0, 0}, {1, 16384, 0}, {5, 16384, 16384}, {15, 49152, 49152}, {16, 0, 65536}};
    for (const Case& c : cases) {
        // No case expects -1, so an output that was left unwritten shows up as a failure.
        int32_t u = -1, v = -1;
        projectile_animation_cell(c.frame, &u, &v);
        EXPECT_EQ(u, c.u) << c.frame;
        EXPECT_EQ(v, c.v) << c.frame;
    }
}

TEST_F(Projectile, AnAnimatedShotHasItsOwnDrawStateAndShowsTheNextCellEvery8Milliseconds)
{
    // The slow speed and long life keep the shot flying through the frames below.
    set_weapon(PROJECTILE_WEAPON, 100, 1, 100000, FX_B_ANIMATED | FX_B_FACES_VIEWER);
    const int32_t id = shot();
    const ViewElement* const element = projectile_of(id)->draw_state;
    ASSERT_NE(element, nullptr);
    // Non-null points mark a draw state with geometry of its own, which the animation needs
    // because it rewrites texture coordinates. The shared state checked in the next test has null
    // points.
    ASSERT_NE(static_cast<const ViewShape*>(element->body)->points, nullptr);
    // Half a cell's time, so the frame must stay at 0. With the five frames of 8 that follow, 44
    // ms have passed, which holds five whole cells.
    kit_set_clock(4, 0, 0);
    update(id);
    EXPECT_EQ(projectile_of(id)->animation_frame, 0);
    for (int frame = 1; frame <= 5; ++frame) {
        kit_set_clock(8, 0, 0);
        update(id);
    }
    EXPECT_EQ(projectile_of(id)->animation_frame, 5);
    // Read again through the shot rather than from the pointer taken at launch, so the check
    // concerns what would be drawn now.
    const GPolygon* const face = static_cast<const ViewShape*>(projectile_of(id)->draw_state->body)->polygons;
    ASSERT_NE(face, nullptr);
    // Corners of cell 5, going round the face. The near edges are at 16384 and the far ones at
    // 16384 + 16383 = 32767, one short of the next cell.
    const int32_t expected[4][2] = {{16384, 16384}, {32767, 16384}, {32767, 32767}, {16384, 32767}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(face->uv[i][0], expected[i][0]) << i;
        EXPECT_EQ(face->uv[i][1], expected[i][1]) << i;
    }
}

TEST_F(Projectile, AShotWithoutTheAnimationLetterSharesItsShapesDrawState)
{
    const int32_t id = shot();
    ASSERT_NE(projectile_of(id)->draw_state, nullptr);
    EXPECT_EQ(static_cast<const ViewShape*>(projectile_of(id)->draw_state->body)->points, nullptr);
}

// A colour in the weapon's row wins. With an all-zero colour, the name "national" in either case
// selects the colour of the owner's team, and another name gives no light.
TEST_F(Projectile, TheLaunchLightTakesTheRowsColourOrTheOwnersTeamColour)
{
    struct Case {
        const char* name;
        uint8_t colour[4];
        int32_t team;
        bool light;
        uint8_t expected[4];
    };
    const Case cases[] = {
        {"shot.fsd", {10, 20, 30, 0}, 0, true, {10, 20, 30, 0}},
        // Team 0's laser is blue: blue comes first in the light's order.
        {"national", {0, 0, 0, 0}, 0, true, {255, 100, 100, 0}},
        {"NATIONAL", {0, 0, 0, 0}, 7, true, {0, 100, 255, 0}},
        {"shot.fsd", {0, 0, 0, 0}, 3, false, {}},
    };
    for (const Case& c : cases) {
        answers(shooter).team = c.team;
        std::snprintf(weapon_fx[PROJECTILE_WEAPON].name, sizeof weapon_fx[PROJECTILE_WEAPON].name, "%s", c.name);
        std::memcpy(weapon_fx[PROJECTILE_WEAPON].colour, c.colour, 4);
        const int32_t id = shot();
        const owobject_instance* const o = owobject_of(id);
        int32_t light = 0;
        // The list pointer is tested first because a shot without appendages may have none. The
        // list is circular and ends when the walk is back at its head; its items are object ids
        // stored as pointers, not addresses.
        if (o->appendages)
            for (const ListNode* node = o->appendages->next; node != o->appendages; node = node->next)
                if (app_light_of(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item))))
                    light = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
        EXPECT_EQ(light != 0, c.light) << c.name << " " << c.team;
        if (light) {
            EXPECT_EQ(std::memcmp(app_light_of(light)->colour, c.expected, 4), 0) << c.name << " " << c.team;
            EXPECT_EQ(app_light_of(light)->range, LAUNCH_LIGHT_RANGE);
        }
    }
}

// The row's second_sound becomes a looping sound object owned by the shot. No update follows the
// launch, so the ship standing at the launch point is not struck.
TEST_F(Projectile, TheLaunchLoopIsALoopingSoundAtTheEffectsVolume)
{
    player_ship_id = make_target(0, 0, 0);
    weapon_fx[PROJECTILE_WEAPON].second_sound = gatein_sample;
    const int32_t id = shot();
    const ListNode* const sounds = app_sound_list();
    // Must hold before list_first is used, and also shows that the launch added just one sound.
    ASSERT_EQ(list_count(sounds), 1);
    const int32_t sound = static_cast<int32_t>(reinterpret_cast<intptr_t>(list_first(sounds)));
    EXPECT_EQ(app_sound_of(sound)->owner, id);
    EXPECT_EQ(app_sound_of(sound)->looping, 1);
    EXPECT_EQ(app_sound_of(sound)->sample, gatein_sample);
}

TEST_F(Projectile, TheWeaponIsSavedLast)
{
    fileio_path* const folder = fileio_define_path("", main_root);
    const int32_t id = shot();
    fileio_file* out = sfopen(folder, "shot.txt", "w");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(send_message1(id, getsym("save_state"), reinterpret_cast<intptr_t>(out)), id);
    // Closed before reading, so that buffered text has reached the disk.
    sfclose(out);
    std::ifstream text(temp / "shot.txt");
    std::string all((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
    // Guards the substr below: with fewer than three characters size() - 3 would wrap round and
    // substr would throw.
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all.substr(all.size() - 3), "\n3\n");
    fileio_free_path(folder);
}

// For an id that is no projectile, and for 0, the owner and the move both answer 0, so callers can
// ask about any object without testing its kind first.
TEST_F(Projectile, TheOwnerIsReadOnlyFromProjectiles)
{
    const int32_t id = shot();
    EXPECT_EQ(projectile_owner(id), shooter);
    EXPECT_EQ(shooter_of(id), shooter);
    EXPECT_EQ(projectile_owner(shooter), 0);
    EXPECT_EQ(projectile_owner(0), 0);
    EXPECT_EQ(projectile_move(shooter, 1), 0);
}
}  // namespace

namespace {
// Adds strike(), which fires at one chosen object and reports what the impact left behind. Each
// call cleans up its flashes, so a test can run many rows in one world.
class Impact : public Projectile {
protected:
    struct Outcome {
        int32_t flashes;
        int32_t colour;  // of the one flash, -1 none
        int32_t sounds;  // one-shot sounds on the player's ship
    };
    // A shot of the weapon strikes the struck object: the flashes and explosion sounds it left.
    Outcome strike(int32_t struck)
    {
        // Fired before the struck object is moved to z = 500, and the collider list is then
        // reduced to that object, so nothing else can take the hit.
        const int32_t id = shot();
        world_set_position(base_of(struck), {0, 0, 500});
        list_clear(collider_list);
        list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(struck)), collider_list);
        // Counted after the launch, so sounds started by firing do not enter the difference.
        const int32_t sounds_before = one_shot_sounds();
        update(id);
        EXPECT_FALSE(alive(id));
        const std::vector<int32_t> flashes = objects_of("Bang");
        const Outcome outcome{static_cast<int32_t>(flashes.size()),
                              flashes.size() == 1 ? static_cast<int32_t>(bang_of(flashes[0])->colour) : -1,
                              one_shot_sounds() - sounds_before};
        // Removed so that the next strike counts its own flashes and not these.
        for (const int32_t flash : flashes)
            send_message0(flash, getsym("kill"));
        return outcome;
    }
    int32_t one_shot_sounds() const
    {
        int32_t count = 0;
        const ListNode* const sounds = app_sound_list();
        for (const ListNode* node = sounds->next; node != sounds; node = node->next) {
            const app_sound_instance* const s =
                app_sound_of(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)));
            // The null test must come first. Dead sounds can still be listed, hence the alive()
            // check.
            if (s && !s->looping && s->owner == player_ship_id &&
                alive(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item))))
                ++count;
        }
        return count;
    }
};

// A flash needs a trail other than TRAIL_WAVE, a size above 0 and a target that answers the hit
// with 0. TRAIL_YELLOW gives colour 1 and TRAIL_NONE colour 0; each of the last three rows breaks
// one condition.
TEST_F(Impact, TheFlashFollowsTheWeaponsTrailAndTheTargetsAnswer)
{
    const int32_t target = make_target(0, 0, 500);
    struct Case {
        int16_t trail;
        int16_t size;
        int32_t answer;
        int32_t flashes;
        int32_t colour;
    };
    const Case cases[] = {
        {TRAIL_YELLOW, 4, 0, 1, 1},  {TRAIL_NONE, 4, 0, 1, 0},    {TRAIL_WAVE, 4, 0, 0, -1},
        {TRAIL_YELLOW, 0, 0, 0, -1}, {TRAIL_YELLOW, 4, 1, 0, -1},
    };
    for (const Case& c : cases) {
        set_weapon(PROJECTILE_WEAPON, 100, 100, 1000, 0, c.size, c.trail);
        answers(target).hit = c.answer;
        const Outcome outcome = strike(target);
        EXPECT_EQ(outcome.flashes, c.flashes) << c.trail << " " << c.size << " " << c.answer;
        EXPECT_EQ(outcome.colour, c.colour) << c.trail << " " << c.size << " " << c.answer;
    }
}

TEST_F(Impact, ThePlayersShipStruckInTheCockpitViewOnlySoundsTheExplosion)
{
    player_ship_id = make_target(0, 0, 500);
    kit_answers().effect_handle = gatein_sample;
    set_weapon(PROJECTILE_WEAPON, 100, 100, 1000, 0, 4, TRAIL_YELLOW);
    // The order of creation matters: the cockpit and tracking eyes differ here only in being made
    // before and after the chase camera, yet they must give opposite outcomes.
    const int32_t cockpit = make("eye");
    chase_camera_id = make("eye");
    const int32_t tracking = make("eye");
    const int32_t plain = make("target");
    list_clear(collider_list);
    struct Case {
        int32_t viewer;
        int32_t flashes;
        int32_t sounds;
    };
    // From the cockpit eye or a plain object the strike is heard and not seen; from the chase
    // camera or the tracking eye it is seen, with no one-shot sound on the ship.
    const Case cases[] = {{cockpit, 0, 1}, {plain, 0, 1}, {chase_camera_id, 1, 0}, {tracking, 1, 0}};
    for (const Case& c : cases) {
        viewer_id = c.viewer;
        const Outcome outcome = strike(player_ship_id);
        EXPECT_EQ(outcome.flashes, c.flashes) << c.viewer;
        EXPECT_EQ(outcome.sounds, c.sounds) << c.viewer;
    }
}
}  // namespace
