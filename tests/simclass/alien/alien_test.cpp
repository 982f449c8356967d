// Aliens: the type table and new_alien, the hit rule, death, the shape list and its animation,
// capture, the ground contact, the shared step and the decision.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "game/utils/readdata.h"
#include "graphics/shape/anim.h"
#include "graphics/view/view.h"
#include "math/fixmath.h"
#include "sim/ai/modeupd.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "sim/hud/hudtarget.h"
#include "sim/input/simacts.h"
#include "simclass/alien/alien.h"
#include "simclass/base/active.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/cage.h"
#include "simclass/munitions/projectile.h"
#include "test_support.h"
#include "alien_fixture.h"

namespace {
namespace fs = std::filesystem;

// Exercises aliens from creation to death by sending them messages, or by calling their helper
// functions directly, and reading the instance back. A test makes an alien with make_alien, which
// gives an id, sets up its state through alien(id), sends "hit", "draw", "update" or "capture",
// and then compares fields or the logged messages. Several tests change shared state first, such
// as the weapon table, the type table, the clock or the player's target, so the order of set-up
// and message matters. The AlienStep tests at the end swap an alien's class so that the shared AI
// step runs on it, and check which mode follows from its order.
constexpr int32_t SPINES = 27;

// A null list counts as 0, so the tests can compare counts without first checking that the list
// exists.
int32_t count_of(const ListNode* list) { return list ? static_cast<int32_t>(list_count(list)) : 0; }

// Flat ground: the same height of 10 * 1024 units whichever instance is asked about.
int32_t ground_at_10m(const world_instance*) { return 10240; }

// An id that names no object gives an empty string, which is what the type table below expects for
// types that make nothing.
std::string class_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle ? handle->klass->name : "";
}

// Goes through the sixteen types and compares the class of the object made. Log and id are checked
// together, because a type that makes nothing must not announce a child to its parent either.
TEST_F(AlienTest, EachTypeIsMadeOfItsClassOrOfNothing)
{
    // Indexed by type number. The empty strings at 9 and 14 stand for types whose creation must
    // give id 0.
    const char* const expected[16] = {
        "alien_fighter", "alien_fighter", "alien_fighter",   "alien_fighter", "alien_thunderer",
        "alien_fighter", "alien_slider",  "alien_transport", "alien_slider",  "",
        "alien_slugger", "alien_fighter", "alien_fighter",   "gobbler",       "",
        "mother"};
    for (int32_t type = 0; type < 16; ++type) {
        // Cleared for each type, so that the count of new_child lines below belongs to this one
        // alien.
        log().clear();
        const int32_t id = make_alien(type);
        SCOPED_TRACE(type);
        EXPECT_EQ(class_of(id), expected[type]);
        EXPECT_EQ(lines("new_child").size(), id ? 1u : 0u);
    }
    // 16 is the first index past the table and 0xffff the largest 16-bit one. Both must give 0
    // instead of reading beyond the last type.
    EXPECT_EQ(new_alien(16, formation, 0, 0, 0), 0);
    EXPECT_EQ(new_alien(0xffff, formation, 0, 0, 0), 0);
}

// Type 2 has a single shape and one hardpoint, so both the copied figures and the built-up lists
// can be checked on one alien. The position arguments are in steps of 1024 units: -2 becomes
// -2048.
TEST_F(AlienTest, ANewAlienTakesItsTypesFiguresAndFittings)
{
    make_player_ship();
    const int32_t id = make_alien(2, 1, -2, 3);
    ASSERT_NE(id, 0);
    const alien_instance* const a = alien(id);
    EXPECT_EQ(a->team, ALIEN_TEAM);
    EXPECT_EQ(a->parent, formation);
    EXPECT_EQ(a->type_index, 2);
    EXPECT_EQ(a->position.x, 1024);
    EXPECT_EQ(a->position.y, -2048);
    EXPECT_EQ(a->position.z, 3072);
    EXPECT_EQ(a->strength, 1002);
    EXPECT_EQ(a->value, 1002);
    EXPECT_EQ(a->damage_index, 4);
    EXPECT_EQ(a->max_speed, 50);
    EXPECT_EQ(a->agility, 10);
    EXPECT_EQ(a->rethink, 15u);
    // A type with just one shape gets no list at all, not an empty one.
    EXPECT_EQ(a->shape_list, nullptr);
    EXPECT_EQ(count_of(a->hardpoints), 1);
    // The hardpoint and the looping ambient sound.
    EXPECT_EQ(count_of(a->appendages), 2);
    // The parent hears of the new alien exactly once, with the alien's id as the argument.
    EXPECT_EQ(lines("new_child " + std::to_string(formation) + " " + std::to_string(id)).size(), 1u);
    EXPECT_EQ(send_message0(id, getsym("is_alien")), 1);
    char name[64] = {};
    // The method writes the name into the caller's buffer, whose address travels as an integer
    // message argument.
    send_message1(id, getsym("get_class_name"), reinterpret_cast<intptr_t>(name));
    EXPECT_STREQ(name, "Test alien 2");
}

TEST_F(AlienTest, MaterialDecidesByTheTable)
{
    EXPECT_EQ(send_message0(make_alien(0), getsym("get_material")), 2);
    EXPECT_EQ(send_message0(make_alien(11), getsym("get_material")), 1);
    EXPECT_EQ(send_message0(make_alien(3), getsym("get_material")), 0);
}

TEST_F(AlienTest, AMissingShapeStopsWithTheShapeLoadersMessage)
{
    // Removed before the alien is made, since the shape is loaded as part of making it. The
    // message must name the file.
    fs::remove(temp / "data" / "shapes" / "al1.fsd");
    const std::string message = expect_exit([&] { make_alien(1); });
    EXPECT_NE(message.find("al1.fsd"), std::string::npos) << message;
}

TEST_F(AlienTest, ATypeWithoutAnyShapeStops)
{
    // Replaces type 0 with a record that has neither SHAPE nor SHAPELIST. Making it must stop the
    // program with a message, not yield an alien without a shape.
    write_table(0, "OBJECT \"Shapeless\"\n    STRENGTH 10\nEND\n");
    const std::string message = expect_exit([&] { make_alien(0); });
    EXPECT_NE(message.find("simclass\\alien 552"), std::string::npos) << message;
}

// Type 4 has a shape list. The loaded shape is shared with the list entry, while the animation
// must be the alien's own copy, so that moving one alien's frames leaves the entry's animation
// alone.
TEST_F(AlienTest, AShapeListGivesTheFirstEntryAndAnAnimationCopy)
{
    const int32_t id = make_alien(4);
    ASSERT_NE(id, 0);
    const alien_instance* const a = alien(id);
    ASSERT_NE(a->shape_list, nullptr);
    EXPECT_EQ(count_of(a->shape_list), 2);
    const auto* const first = static_cast<const alien_shape_entry*>(list_first(a->shape_list));
    // Thresholds are held in the same 1024-step units as positions, so a distance of 100 is stored
    // as 102400.
    EXPECT_EQ(first->threshold, 100 * 1024);
    EXPECT_EQ(a->shape, first->loaded);
    ASSERT_NE(a->animation, nullptr);
    EXPECT_NE(a->animation, first->animation);
    EXPECT_EQ(a->shared_draw, 1);
    EXPECT_EQ(send_message0(id, getsym("is_animated")), 1);
    // Type 0 has no animation, which shows that the answer depends on the alien and is not a
    // constant.
    EXPECT_EQ(send_message0(make_alien(0), getsym("is_animated")), 0);
    // A second alien of the type shares the entries.
    const int32_t other = make_alien(10);
    EXPECT_EQ(static_cast<const alien_shape_entry*>(list_first(alien(other)->shape_list))->loaded, first->loaded);
}

// The pick is the first entry whose threshold lies above the depth. With thresholds 100 and 1000,
// depth 99 gives the first entry, 100 already the second, and 1000 nothing. For the target the
// depth is ignored and the first entry is given.
TEST_F(AlienTest, TheShapeListEntryFollowsDepthAndTheTarget)
{
    // The entries need no loaded shape or animation, because the choice rests on the thresholds
    // and the order of the list.
    alien_shape_entry entries[2] = {{100, "near", nullptr, nullptr}, {1000, "far", nullptr, nullptr}};
    ListNode* const list = list_create();
    for (alien_shape_entry& entry : entries)
        list_push_back(&entry, list);
    struct Row {
        int32_t depth;
        bool target;
        const alien_shape_entry* expected;
    };
    const Row rows[] = {{-50, false, &entries[0]}, {99, false, &entries[0]}, {100, false, &entries[1]},
                        {999, false, &entries[1]}, {1000, false, nullptr},   {5000, false, nullptr},
                        {5000, true, &entries[0]}, {500, true, &entries[0]}};
    for (const Row& row : rows)
        EXPECT_EQ(alien_pick_shape(list, row.depth, row.target), row.expected) << row.depth << " " << row.target;
    list_destroy(list);
    // Without a list there is nothing to show, even for the target.
    EXPECT_EQ(alien_pick_shape(nullptr, 0, true), nullptr);
}

// Draws the same alien twice at the same depth, first as an ordinary alien and then as the
// player's target. The second draw must bring back the shape, and an animation, that the first one
// took away.
TEST_F(AlienTest, DrawingBeyondTheFarthestEntryShowsNothingAndTheTargetShowsTheFirst)
{
    const int32_t id = make_alien(4);
    alien_instance* a = alien(id);
    const auto* const first = static_cast<const alien_shape_entry*>(list_first(a->shape_list));
    // Far past the list's last threshold, so the entry choice gives nothing and the draw has to
    // clear shape, draw state and animation together.
    a->view_position.z = 2000 * 1024;
    send_message0(id, getsym("draw"));
    a = alien(id);
    EXPECT_EQ(a->shape, nullptr);
    EXPECT_EQ(a->draw_state, nullptr);
    EXPECT_EQ(a->animation, nullptr);
    player_target_id = id;
    send_message0(id, getsym("draw"));
    a = alien(id);
    EXPECT_EQ(a->shape, first->loaded);
    EXPECT_NE(a->animation, nullptr);
    // The target is a global, so it is put back to 0 for whatever runs next.
    player_target_id = 0;
}

// The update only adds the elapsed ticks to the clock; bringing the clock back into the period is
// left to the draw.
TEST_F(AlienTest, TheAnimationClockRunsWithTheTicksAndWrapsWhenDrawn)
{
    const int32_t id = make_alien(12);
    // Sets 7 ticks for the frame, the amount by which the update must move the clock from 0.
    kit_set_clock(20, 7, 0);
    send_message0(id, getsym("update"));
    EXPECT_EQ(alien(id)->animation_clock, 7);
    const int32_t saved = animation_enabled;
    // Drawing depends on this global switch here, so it is turned on for the test and given its
    // earlier value afterwards.
    animation_enabled = 1;
    alien(id)->animation_clock = 23;
    // Close enough for a shape to be chosen, so that the draw reaches the animation.
    alien(id)->view_position.z = 10 * 1024;
    send_message0(id, getsym("draw"));
    // Frames run 0 to 10 with a period of 10: frame 23 is frame 13, past the end by a period: 3.
    ASSERT_NE(alien(id)->draw_state, nullptr);
    EXPECT_EQ(alien(id)->animation_clock, 3);
    animation_enabled = saved;
    // An alien with no animation keeps its clock.
    const int32_t plain = make_alien(0);
    send_message0(plain, getsym("update"));
    EXPECT_EQ(alien(plain)->animation_clock, 0);
}

// A weapon whose table value is below the alien's index does a quarter of its damage, and one at
// or above it does the full amount. Weapon 9 multiplies the result by four in either case.
TEST_F(AlienTest, TheArmourRuleTable)
{
    weapon_table[3].value[0] = 2;   // below the index 4
    weapon_table[9].value[0] = 10;  // weapon 9 penetrates
    weapon_table[5].value[0] = 4;   // equal: penetrates
    struct Row {
        uint32_t damage;
        int32_t weapon;
        uint32_t expected;
        bool weak;
    };
    // Integer division drops the remainder: 103 from weapon 3 gives 25, the same as 100 does.
    // Weapon -1 has no table entry to compare and does its damage in full.
    const Row rows[] = {
        {100, -1, 100, false}, {100, 3, 25, true}, {103, 3, 25, true}, {100, 5, 100, false}, {100, 9, 400, false}};
    for (const Row& row : rows) {
        // Starts as true, so a row that expects false also shows that the function writes the
        // flag.
        bool weak = true;
        EXPECT_EQ(alien_damage_after_armour(row.damage, row.weapon, 4, &weak), row.expected) << row.weapon;
        EXPECT_EQ(weak, row.weak) << row.weapon;
    }
    // A weak weapon 9: a quarter, then four times: unchanged up to the truncation.
    weapon_table[9].value[0] = 1;
    bool weak = false;
    // 103 / 4 is 25 and 25 * 4 is 100. The quarter is taken first, so the 3 lost there does not
    // come back.
    EXPECT_EQ(alien_damage_after_armour(103, 9, 4, &weak), 100u);
    EXPECT_TRUE(weak);
}

// An alien dies when its strength reaches exactly 0, not just when it falls below. The answer to
// "hit" tells the hitter whether this hit killed, and a shot owned by the player's ship is what
// makes it the player's kill.
TEST_F(AlienTest, AHitToExactlyNothingKillsAndThePlayersKillIsReported)
{
    make_player_ship();
    const int32_t id = make_alien(0);
    // Well above the alien's index, so the damage is not quartered and 999 leaves exactly 1 of the
    // 1000.
    weapon_table[SPINES].value[0] = 50;
    const int32_t shot = make_bullet(player_ship_id);
    static_cast<projectile_instance*>(object_instance(shot))->weapon = SPINES;
    log().clear();
    EXPECT_EQ(send_message2(id, getsym("hit"), shot, 999), 0);
    EXPECT_EQ(alien(id)->strength, 1);
    EXPECT_EQ(send_message2(id, getsym("hit"), shot, 1), 1);
    EXPECT_EQ(lines("player_kill").size(), 1u);
    EXPECT_EQ(lines("child_dies " + std::to_string(gamecon_id) + " " + std::to_string(id)).size(), 1u);
    EXPECT_TRUE(objects_of("alien_fighter").empty());
    // A dead alien takes no more hits.
    EXPECT_EQ(send_message2(id, getsym("hit"), shot, 10), 0);
}

// The death flash is a third of the alien's radius (world units), held to the flash's largest size.
TEST_F(AlienTest, TheDeathFlashIsAThirdOfTheRadius)
{
    // 47 / 3 is cut down to 15, and 3072 / 3 would be 1024 but is held at 16.
    const struct {
        int32_t radius;
        uint16_t size;
    } cases[] = {{30, 10}, {47, 15}, {3072, 16}};
    for (const auto& c : cases) {
        const int32_t id = make_alien(0);
        alien(id)->radius = c.radius;
        send_message0(id, getsym("death"));
        const std::vector<int32_t> flashes = objects_of("Bang");
        ASSERT_EQ(flashes.size(), 1u) << c.radius;
        EXPECT_EQ(bang_of(flashes[0])->size, c.size) << c.radius;
        // The flash is killed and the world lists flushed before the next case, which expects to
        // find exactly one flash.
        send_message0(flashes[0], getsym("kill"));
        flush_world_lists();
    }
}

// Both aliens die, and the deaths are reported as usual, but no player_kill may appear: the first
// hit has no hitter, the second comes from a shot that belongs to the formation.
TEST_F(AlienTest, AHitWithoutHitterOrFromAnotherSideIsNoPlayersKill)
{
    make_player_ship();
    const int32_t id = make_alien(0);
    log().clear();
    EXPECT_EQ(send_message2(id, getsym("hit"), 0, 5000), 1);
    EXPECT_TRUE(lines("player_kill").empty());
    EXPECT_EQ(lines("child_dies").size(), 1u);
    const int32_t other = make_alien(0);
    const int32_t shot = make_bullet(formation);
    // 5000 kills whatever the weapon, as even a quarter of it, 1250, is more than the strength of
    // 1000.
    EXPECT_EQ(send_message2(other, getsym("hit"), shot, 5000), 1);
    EXPECT_TRUE(lines("player_kill").empty());
}

// The armour rule as it arrives through the "hit" message: the shot's weapon is looked up in the
// weapon table, and 100 of damage takes off 25.
TEST_F(AlienTest, AWeakWeaponDoesAQuarter)
{
    const int32_t id = make_alien(0);
    weapon_table[SPINES].value[0] = 1;
    const int32_t shot = make_bullet(formation);
    static_cast<projectile_instance*>(object_instance(shot))->weapon = SPINES;
    send_message2(id, getsym("hit"), shot, 100);
    EXPECT_EQ(alien(id)->strength, 1000 - 25);
}

// A hit slows the alien when it is above a fifth of its strength, here 200 of 1000. The damage is
// compared as a signed 16-bit number, so one above 32767 counts as negative and does not slow.
TEST_F(AlienTest, AHeavyHitSlowsButADamageAboveThe16BitRangeDoesNotByItsSign)
{
    EXPECT_TRUE(alien_slowing_hit(1000, 201));
    EXPECT_FALSE(alien_slowing_hit(1000, 200));
    EXPECT_FALSE(alien_slowing_hit(1000, 40000));  // -25536 as a signed 16-bit value
    // Strong enough to survive both hits, with 100000 - 40000 - 20001 = 39999 left, so the speed
    // and agility can still be read.
    write_table(0, "OBJECT \"Big\"\n    SHAPE \"al0.fsd\"\n    STRENGTH 100000\n    SPEED 50\n    AGILITY 10\nEND\n");
    const int32_t id = make_alien(0);
    send_message2(id, getsym("hit"), 0, 40000);
    EXPECT_EQ(alien(id)->max_speed, 50);
    // 20001 fits the signed 16-bit range and is above a fifth of 100000, so speed and agility drop
    // to four fifths: 50 to 40 and 10 to 8.
    send_message2(id, getsym("hit"), 0, 20001);
    EXPECT_EQ(alien(id)->max_speed, 40);
    EXPECT_EQ(alien(id)->agility, 8);
}

// The cry is seen as one more entry among the alien's appendages. The fifth is taken from the
// strength before the hit: 200 of 1000 is exactly a fifth and stays silent, while the same 200
// against the remaining 800 is above it.
TEST_F(AlienTest, TheInjuryCryComesWithAHitAboveAFifthOfTheStrength)
{
    make_player_ship();
    const int32_t id = make_alien(0);
    const int32_t before = count_of(alien(id)->appendages);
    send_message2(id, getsym("hit"), 0, 200);
    EXPECT_EQ(count_of(alien(id)->appendages), before);
    send_message2(id, getsym("hit"), 0, 200);  // strength 800: a fifth is 160
    EXPECT_EQ(count_of(alien(id)->appendages), before + 1);
}

// An alien is caught when the player's recon type equals its own type and the cage is the right
// one for it. Success answers with the alien's id and failure with 0, and a failed attempt must
// leave the mode as it was.
TEST_F(AlienTest, CaptureNeedsTheReconTypeAndTheRightCage)
{
    struct Row {
        int32_t type;
        int16_t recon;
        int32_t weapon;
        bool caught;
    };
    // In these rows type 0 needs weapon 10, while types 11 and 3 need weapon 11. The wrong recon
    // type, or -1, fails even with the right cage.
    const Row rows[] = {{0, 0, 10, true},   {0, 0, 11, false},   {0, 1, 10, false}, {0, -1, 10, false},
                        {11, 11, 11, true}, {11, 11, 10, false}, {3, 3, 11, true},  {3, 3, 10, false}};
    for (const Row& row : rows) {
        make_player_ship(row.recon);
        const int32_t id = make_alien(row.type);
        alien_instance* const a = alien(id);
        a->order = ORDER_MOVE;
        a->order_arg = reinterpret_cast<intptr_t>(active_new_position(1, 2, 3));
        a->ai_mode = MODE_CRUI;
        // Order and mode point to the same position object, so a capture has to clear both
        // arguments and not leave one behind.
        a->mode_arg = a->order_arg;
        const int32_t answer = send_message1(id, getsym("capture"), row.weapon);
        SCOPED_TRACE(std::to_string(row.type) + " " + std::to_string(row.recon) + " " + std::to_string(row.weapon));
        EXPECT_EQ(answer, row.caught ? id : 0);
        EXPECT_EQ(alien(id)->captured, row.caught ? 1 : 0);
        EXPECT_EQ(alien(id)->ai_mode, row.caught ? MODE_TOW : MODE_CRUI);
        if (row.caught) {
            EXPECT_EQ(alien(id)->order, 0);
            EXPECT_EQ(alien(id)->order_arg, 0);
            EXPECT_EQ(alien(id)->mode_arg, 0);
            send_message0(id, getsym("free"));
            EXPECT_EQ(alien(id)->captured, 0);
            // Being freed clears the captured flag but does not give the alien a new mode.
            EXPECT_EQ(alien(id)->ai_mode, MODE_TOW);
        }
    }
}

// Both aliens meet the same ground height and get the same update, so the single child_dies line
// shows that the gobbler is spared by its type and not by its place.
TEST_F(AlienTest, OnAMoonEveryAlienButTheGobblerDiesOnTouchingTheGround)
{
    surface_mission = 1;
    // Replaces the ground lookup with the fixed height, which must be in place before the updates
    // run.
    alien_ground_for_tests(ground_at_10m);
    const int32_t maggis = make_alien(0);
    const int32_t gobbler = make_alien(13);
    alien(maggis)->speed = 30;
    log().clear();
    send_message0(maggis, getsym("update"));
    send_message0(gobbler, getsym("update"));
    EXPECT_EQ(lines("child_dies").size(), 1u);
    EXPECT_EQ(lines("child_dies " + std::to_string(gamecon_id) + " " + std::to_string(maggis)).size(), 1u);
    EXPECT_NE(alien(gobbler), nullptr);
}

// The points of a private draw state, in element units.
std::vector<Vector3> points_of(const ViewElement* element)
{
    std::vector<Vector3> points;
    const auto* const body = static_cast<const ViewShape*>(element->body);
    // A missing point becomes a zero vector instead of being skipped, so an index means the same
    // point in every list compared.
    for (int32_t i = 0; i < body->point_count; ++i)
        points.push_back(body->points[i] ? body->points[i]->object : Vector3{});
    return points;
}

// Exact comparison, for body points that may not move at all; the check at the period's end allows
// a small difference instead.
bool same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Loads a generated shape with an animation and compares its points at frames 0, 5 and 10. Points
// 0 to 13 are the body and must stay exactly in place, and 14 to 21 are the two limbs.
TEST_F(AlienTest, TheDataWritersAnimationSwaysTheLimbsAboutTheirRootsAndKeepsTheBody)
{
    const std::string demo =
        generate_once("/usr/bin/python3 '" + source_path("tools/game_flight_aliens.py") + "' --demo {out}");
    const fs::path shapes = temp / "data" / "shapes";
    copy_folder(demo, shapes.string());
    // Type 4 has to be redefined after the demo shapes are copied and before the alien is made,
    // because making it loads the shape named here.
    write_table(4,
                "OBJECT \"Wiggle\"\n    SHAPELIST\n        SHAPE \"wiggle.fsd\" 1000\n    ENDSHAPES\n"
                "    STRENGTH 100\n    SPEED 10\n    AGILITY 1\nEND\n");
    const int32_t id = make_alien(4, 0, 0, 20);
    alien_instance* const a = alien(id);
    ASSERT_NE(a->animation, nullptr);
    // The body and two limbs of four points each, the limbs nested under the body.
    EXPECT_EQ(a->animation->vertex_count, 14);
    ASSERT_EQ(count_of(a->animation->children), 2);
    const auto* const limb = static_cast<const anim_node*>(list_first(a->animation->children));
    // Vertex numbers run on from the body's 14 points, so the first limb starts at 14 and the
    // total is 14 + 4 + 4 = 22.
    EXPECT_EQ(limb->first_vertex, 14);
    EXPECT_EQ(limb->vertex_count, 4);
    ASSERT_NE(a->draw_state, nullptr);
    // Two steps in this order: the nodes are set to the frame, then the draw state's points are
    // worked out from them. Reading the points before the second step would give the earlier
    // frame.
    animate_frame(a->animation, 0);
    deform_shape_points(a->animation, a->draw_state);
    const std::vector<Vector3> rest = points_of(a->draw_state);
    ASSERT_EQ(rest.size(), 22u);
    animate_frame(a->animation, 5);
    deform_shape_points(a->animation, a->draw_state);
    const std::vector<Vector3> swayed = points_of(a->draw_state);
    for (size_t i = 0; i < 14; ++i)
        EXPECT_TRUE(same(rest[i], swayed[i])) << i;
    int moved = 0;
    for (size_t i = 14; i < 22; ++i)
        moved += same(rest[i], swayed[i]) ? 0 : 1;
    // Not all eight limb points are required to move, as a point lying on the axis its limb turns
    // about would stay where it is.
    EXPECT_GE(moved, 6);
    // Back at the period's end.
    animate_frame(a->animation, 10);
    deform_shape_points(a->animation, a->draw_state);
    const std::vector<Vector3> back = points_of(a->draw_state);
    for (size_t i = 0; i < 22; ++i) {
        EXPECT_NEAR(back[i].x, rest[i].x, 2) << i;
        EXPECT_NEAR(back[i].y, rest[i].y, 2) << i;
        EXPECT_NEAR(back[i].z, rest[i].z, 2) << i;
    }
}

// ---- the shared step and the decision

int32_t walker_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // Static storage keeps the hooks alive after this method returns, and they are filled again on
    // each call.
    static AiStepHooks hooks{};
    hooks = alien_step_hooks(alien_decide);
    return ai_unit_step(id, hooks);
}

// Gives the tests an alien that runs the shared AI step with alien_decide on "update". Its class
// derives from "alien", so messages other than "update" are answered by the parent's methods.
class AlienStep : public AlienTest {
protected:
    void SetUp() override
    {
        AlienTest::SetUp();
        // A moving alien class of the tests' own: the shared step with the fighters' decision.
        class_record* const parent = find_class("alien");
        // Takes over the parent's instance size, since the walker adds no fields of its own.
        class_record* const walker = new_class(sizeof(class_record), "alien_walker", parent->instance_size, parent);
        declare_method(walker, "update", 1, walker_update);
    }
    // Makes an ordinary alien of type 0 first, so that its fields are filled in as usual, and then
    // switches the class in its handle. From then on "update" goes to walker_update.
    int32_t make_walker(int32_t x = 0, int32_t y = 0, int32_t z = 0)
    {
        const int32_t id = make_alien(0, x, y, z);
        object_handle_of(id)->klass = find_class("alien_walker");
        return id;
    }
    // The coarse distance at which a point lies straight ahead (+z) of the origin.
    static Vector3 ahead_by(int32_t coarse) { return {0, 0, coarse << 7}; }
};

// A new alien has no order, so its first step asks the formation for one and, still without one,
// goes into fighter mode. The same step also moves it.
TEST_F(AlienStep, TheFirstStepAsksForOrdersFightsAndMoves)
{
    const int32_t id = make_walker();
    alien(id)->speed = 10;
    log().clear();
    step(id, 20);
    EXPECT_EQ(lines("request_orders " + std::to_string(formation) + " " + std::to_string(id)).size(), 1u);
    EXPECT_EQ(alien(id)->ai_mode, MODE_FTR);
    EXPECT_EQ(alien(id)->age, 0u);
    EXPECT_NE(alien(id)->position.z, 0);
}

// Capture and release both leave an alien in MODE_TOW, so the decision must not choose another
// mode for it.
TEST_F(AlienStep, ATowedAlienKeepsItsMode)
{
    const int32_t id = make_walker();
    alien(id)->ai_mode = MODE_TOW;
    EXPECT_EQ(alien_choose_mode(id, alien(id)), MODE_TOW);
}

// One row per case of an order, with distances on both sides of each limit. An order that is
// fulfilled, or whose object is gone, must end in MODE_NONE with the order cleared to 0.
TEST_F(AlienStep, TheDecisionByOrder)
{
    const int32_t escort = escort_distance();
    const int32_t arrival = arrival_distance();
    struct Row {
        const char* name;
        int32_t order;
        int32_t coarse;  // the order's object or point lies this far ahead
        bool gone;       // the order's object is gone
        int32_t mode;    // expected
        int32_t order_after;
    };
    // The two limits close differently. At exactly the escort distance the alien still has to
    // approach, and one less lets it escort; at exactly the arrival distance it has already
    // arrived, and one more keeps it going.
    const Row rows[] = {
        {"DFND exactly at the escort distance", ORDER_DFND, escort, false, MODE_INT, ORDER_DFND},
        {"DFND inside the escort distance", ORDER_DFND, escort - 1, false, MODE_ESCT, ORDER_DFND},
        {"DFND of a lost object", ORDER_DFND, 10, true, MODE_NONE, 0},
        {"INT far", ORDER_INT, arrival + 1, false, MODE_INT, ORDER_INT},
        {"INT arrived", ORDER_INT, arrival, false, MODE_NONE, 0},
        {"INT of a lost target", ORDER_INT, arrival + 100, true, MODE_NONE, 0},
        {"ENG", ORDER_ENG, 5000, false, MODE_FTR, ORDER_ENG},
        {"ENG of a lost target", ORDER_ENG, 5000, true, MODE_NONE, 0},
        {"CAPT far", ORDER_CAPT, 5000, false, MODE_INT, ORDER_CAPT},
        {"CAPT close", ORDER_CAPT, 1, false, MODE_CAPT, ORDER_CAPT},
        {"MOVE far", ORDER_MOVE, arrival + 1, false, MODE_CRUI, ORDER_MOVE},
        {"MOVE arrived", ORDER_MOVE, arrival, false, MODE_NONE, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int32_t id = make_walker();
        alien_instance* a = alien(id);
        const Vector3 there = ahead_by(row.coarse);
        if (row.order == ORDER_MOVE) {
            // ORDER_MOVE carries a pointer to a position, whereas the other orders in the table
            // carry an object id in the same field.
            a->order_arg = reinterpret_cast<intptr_t>(active_new_position(there.x, there.y, there.z));
        } else {
            // A lost object: an id that names nothing.
            a->order_arg = row.gone ? 0x7fff0 : make_watcher(there);
            // The instance is fetched again because an object may have been made since the pointer
            // was taken.
            a = alien(id);
            world_set_radius(a, 2048);
        }
        a->order = row.order;
        EXPECT_EQ(alien_choose_mode(id, a), row.mode);
        a = alien(id);
        EXPECT_EQ(a->order, row.order_after);
        if (row.mode != MODE_NONE && row.order != ORDER_MOVE) {
            // An order that goes on hands its object over to the mode. ORDER_MOVE is left out here
            // because its argument is a position.
            EXPECT_EQ(a->mode_arg, a->order_arg);
        }
        // Removes the walker before the next row makes its own at the same place.
        send_message0(id, getsym("kill"));
    }
}

// Holding affects the speed alone: the mode the alien was in comes back unchanged.
TEST_F(AlienStep, HoldStopsAndKeepsTheMode)
{
    const int32_t id = make_walker();
    alien_instance* const a = alien(id);
    a->order = ORDER_HOLD;
    a->ai_mode = MODE_ESCT;
    a->speed = 40;
    EXPECT_EQ(alien_choose_mode(id, a), MODE_ESCT);
    // Speed and wanted speed both at 40 would add up to 80, so the sum is below that once either
    // has been lowered.
    EXPECT_LT(alien(id)->desired_speed + alien(id)->speed, 80);
}

// Evasion continues while both fly the same course and ends when the courses cross. Position and
// distance stay the same, so the change of the pursuer's velocity alone decides it.
TEST_F(AlienStep, EvasionGoesOnWhileThePursuerSitsOnTheTail)
{
    const int32_t id = make_walker();
    const int32_t pursuer = make_watcher({0, 0, 100 << 7});
    alien_instance* const a = alien(id);
    a->velocity = {0, 0, 10};
    mobile_of(pursuer)->velocity = {0, 0, 10};
    a->ai_mode = MODE_EVA;
    a->mode_arg = pursuer;
    EXPECT_EQ(alien_choose_mode(id, a), MODE_EVA);
    // Turned across the pursuer's course, the alien is no longer tailed.
    mobile_of(pursuer)->velocity = {10, 0, 0};
    // Requires only that evasion ends, and leaves open which mode follows.
    EXPECT_NE(alien_choose_mode(id, alien(id)), MODE_EVA);
}
}  // namespace
