// Alien carriers: the slider's and the feeder's escort alarms, the slider's unloading, the feeder's
// young and the decisions of both.
#include "simclass/alien/carrier.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "math/fixmath.h"
#include "sim/ai/modeupd.h"
#include "sim/mission/placelink.h"
#include "simclass/alien/alien.h"
#include "simclass/base/active.h"
#include "alien_fixture.h"
#include "kit/metre.h"

namespace {
// Two is the least that shows both a first gobbler and a delayed second one, and then an empty
// hold.
constexpr uint16_t CARGO = 2;

// What the carriers' controllers were sent, in order ("new_orders 41 14 40", "new_child 41 42",
// "new_formation 40 9").
std::vector<std::string> carrier_log;
// Each test controller's own parent (answered to get_parent).
std::vector<std::pair<int32_t, int32_t>> carrier_parents;

// Joins with single spaces, the same form the base fixture's log uses, so it builds the expected
// lines for both logs.
std::string carrier_words(const char* selector, std::initializer_list<intptr_t> values)
{
    std::string line = selector;
    for (const intptr_t v : values)
        line += " " + std::to_string(v);
    return line;
}

int32_t flock_new_child(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    carrier_log.push_back(carrier_words("new_child", {id, child}));
    return id;
}

int32_t flock_new_orders(int32_t id, intptr_t order, intptr_t argument, intptr_t)
{
    carrier_log.push_back(carrier_words("new_orders", {id, order, argument}));
    return id;
}

int32_t flock_get_parent(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // A controller that is not listed gets 0, the same answer as one made at the top with no
    // parent.
    for (const auto& [who, parent] : carrier_parents)
        if (who == id)
            return parent;
    return 0;
}

int32_t flock_get_team(int32_t, intptr_t, intptr_t, intptr_t) { return 2; }

int32_t make_flock(int32_t above)
{
    // Looks the class up by name, so it works only after SetUp has declared carrier_flock.
    const int32_t id = new_object(find_class("carrier_flock"));
    // Recorded before the object is attached, so that a get_parent sent during attaching already
    // finds its answer.
    carrier_parents.emplace_back(id, above);
    attach_object(id);
    return id;
}

// The placement's formation constructor: a new test controller under the parent.
int32_t carrier_record_new_formation(int32_t parent, int32_t type)
{
    // The type is only logged; whatever it is, the result is the same kind of test controller,
    // under the parent it was asked for.
    carrier_log.push_back(carrier_words("new_formation", {parent, type}));
    return make_flock(parent);
}

// Builds a chain of two controllers, wave above flock, with the carriers under flock. The gap
// between them matters: a slider's cargo formation is expected under wave, beside its own
// formation and not inside it.
class AlienCarrierTest : public AlienTest {
protected:
    void SetUp() override
    {
        AlienTest::SetUp();
        carrier_log.clear();
        carrier_parents.clear();
        class_record* const base = find_class("owmobile");
        // The new class has the base's instance size, as the test controller adds no fields; its
        // state lives in carrier_parents, looked up by id.
        class_record* const klass = new_class(sizeof(class_record), "carrier_flock", base->instance_size, base);
        // The number counts the receiver as well: 2 for new_child with its child, 3 for new_orders
        // with order and argument, 1 for a message without arguments.
        declare_method(klass, "new_child", 2, flock_new_child);
        declare_method(klass, "new_orders", 3, flock_new_orders);
        declare_method(klass, "get_parent", 1, flock_get_parent);
        declare_method(klass, "get_team", 1, flock_get_team);
        // The whole link is saved, because one member is replaced next and the link is shared
        // beyond this fixture.
        saved_link = place_link;
        place_link.new_formation = carrier_record_new_formation;
        // The order is fixed: the class and the link come first, and wave must exist before flock
        // can name it as parent.
        wave = make_flock(0);
        flock = make_flock(wave);
        for (const int type : {6, 7, 8}) {
            std::string block = type_block(type);
            // Inserted before the last END so that it falls inside the type's block. The feeder's
            // table gets the line too, which makes its cargo answer of 0 a matter of its class and
            // not of its data.
            block.insert(block.rfind("END"), "    CARGO " + std::to_string(CARGO) + "\n");
            write_table(type, block);
        }
    }
    void TearDown() override
    {
        place_link = saved_link;
        carrier_log.clear();
        carrier_parents.clear();
        AlienTest::TearDown();
    }

    int32_t make_carrier(int32_t type, int32_t x = 0, int32_t y = 0, int32_t z = 0)
    {
        // Coordinates are in metres, as the unloading test shows: 30 here becomes a position of 30
        // * METRE.
        return new_alien(static_cast<uint16_t>(type), flock, x, y, z);
    }
    static int32_t send0(int32_t id, const char* selector) { return send_message0(id, getsym(selector)); }
    static int32_t send1(int32_t id, const char* selector, intptr_t a)
    {
        return send_message1(id, getsym(selector), a);
    }
    static int32_t send2(int32_t id, const char* selector, intptr_t a, intptr_t b)
    {
        return send_message2(id, getsym(selector), a, b);
    }
    // Frames stay at 20 ms and 2 ticks, which makes 100 ticks a second; only the tick count moves.
    // A gap of 500 is thus five seconds.
    static void set_ticks(uint32_t ticks) { kit_set_clock(20, 2, ticks); }
    static std::vector<std::string> logged(const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& line : carrier_log)
            if (line.compare(0, prefix.size(), prefix) == 0)
                found.push_back(line);
        return found;
    }

    PlaceLink saved_link{};
    int32_t wave = 0;
    int32_t flock = 0;
};

// ---- Both carriers.

constexpr int32_t SLIDER = 6;
constexpr int32_t FEEDER = 7;
// The third carrier type belongs to the slider's class, so it carries cargo as type 6 does.
constexpr int32_t HUMPER = 8;

TEST_F(AlienCarrierTest, SlidersAndTheFeederAreTransportsAndOnlySlidersCarryCargo)
{
    for (const int32_t type : {SLIDER, FEEDER, HUMPER}) {
        SCOPED_TRACE(type);
        const int32_t id = make_carrier(type);
        ASSERT_NE(id, 0);
        EXPECT_EQ(send0(id, "is_transport"), 1);
        EXPECT_EQ(send0(id, "get_cargo"), type == FEEDER ? 0 : CARGO);
        // The two accessors exclude each other: each answers null for a carrier of the other
        // class.
        EXPECT_EQ(alien_slider_of(id) != nullptr, type != FEEDER);
        EXPECT_EQ(alien_transport_of(id) != nullptr, type == FEEDER);
        EXPECT_EQ(send0(id, "get_attacker"), 0);
    }
}

TEST_F(AlienCarrierTest, AHitCallsEveryEscortNewestFirstAgainstWhoeverFired)
{
    for (const int32_t type : {SLIDER, FEEDER}) {
        SCOPED_TRACE(type);
        log().clear();
        const int32_t id = make_carrier(type);
        const int32_t first = make_watcher();
        const int32_t second = make_watcher();
        // The order of joining is what the expectation below reverses: the escort that joined last
        // is called first.
        send1(id, "escort", first);
        send1(id, "escort", second);
        const int32_t shooter = make_watcher();
        set_ticks(1000);
        // The alarm must name the bullet's owner, not the bullet, since the escorts are to attack
        // whoever fired.
        EXPECT_EQ(send2(id, "hit", make_bullet(shooter), 10), 0);
        EXPECT_EQ(lines("under_attack"),
                  (std::vector<std::string>{carrier_words("under_attack", {second, id, shooter}),
                                            carrier_words("under_attack", {first, id, shooter})}));
        EXPECT_EQ(send0(id, "get_attacker"), shooter);
        EXPECT_LT(alien(id)->strength, alien(id)->value);
    }
}

struct ThrottleRow {
    int32_t type;
    uint32_t apart;     // game ticks between the two hits
    size_t broadcasts;  // calls to the one escort
};

TEST_F(AlienCarrierTest, HitsWithinFiveSecondsCallTheEscortsOnce)
{
    // The limit lies between 500 and 501: a second hit exactly five seconds later is still silent,
    // one tick more calls again.
    const ThrottleRow rows[] = {{SLIDER, 400, 1}, {SLIDER, 500, 1}, {SLIDER, 501, 2},
                                {FEEDER, 400, 1}, {FEEDER, 500, 1}, {FEEDER, 501, 2}};
    for (const ThrottleRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + " " + std::to_string(row.apart));
        log().clear();
        const int32_t id = make_carrier(row.type);
        send1(id, "escort", make_watcher());
        const int32_t shooter = make_watcher();
        set_ticks(10000);
        send2(id, "hit", make_bullet(shooter), 1);
        set_ticks(10000 + row.apart);
        send2(id, "hit", make_bullet(shooter), 1);
        EXPECT_EQ(lines("under_attack").size(), row.broadcasts);
    }
}

// Traces one difference between the classes. For the slider the hit at 20000 clears the attacker
// and starts a new quiet spell, so the shot 300 ticks later stays silent, one alarm in all. For
// the feeder that hit changes neither, so the shot at 20300 counts from 10000 and raises a second
// alarm.
TEST_F(AlienCarrierTest, ASliderHitWithoutHitterSilencesTheAlarmButAFeederHitDoesNot)
{
    for (const int32_t type : {SLIDER, FEEDER}) {
        SCOPED_TRACE(type);
        log().clear();
        const int32_t id = make_carrier(type);
        send1(id, "escort", make_watcher());
        const int32_t shooter = make_watcher();
        set_ticks(10000);
        send2(id, "hit", make_bullet(shooter), 1);
        set_ticks(20000);
        send2(id, "hit", 0, 1);
        EXPECT_EQ(send0(id, "get_attacker"), type == SLIDER ? 0 : shooter);
        set_ticks(20300);
        send2(id, "hit", make_bullet(shooter), 1);
        EXPECT_EQ(lines("under_attack").size(), type == SLIDER ? 1u : 2u);
    }
}

// A hitter id that leads to no shooter differs from a hitter of 0: here both classes behave alike,
// and the quiet spell begins even though nobody could be named.
TEST_F(AlienCarrierTest, AHitterThatIsGoneOrNoProjectileCallsNobody)
{
    for (const int32_t type : {SLIDER, FEEDER}) {
        SCOPED_TRACE(type);
        log().clear();
        const int32_t id = make_carrier(type);
        send1(id, "escort", make_watcher());
        set_ticks(10000);
        send2(id, "hit", 99999, 1);  // no such object
        set_ticks(20000);
        send2(id, "hit", make_watcher(), 1);  // not a projectile: nobody fired it
        EXPECT_EQ(send0(id, "get_attacker"), 0);
        EXPECT_TRUE(lines("under_attack").empty());
        // Both hits counted as alarms: a real shot right after the second calls nobody.
        set_ticks(20100);
        send2(id, "hit", make_bullet(make_watcher()), 1);
        EXPECT_TRUE(lines("under_attack").empty());
    }
}

TEST_F(AlienCarrierTest, AKillingHitStillAnswersZeroAndEndsTheCarrier)
{
    for (const int32_t type : {SLIDER, FEEDER}) {
        SCOPED_TRACE(type);
        log().clear();
        const int32_t id = make_carrier(type);
        set_ticks(10000);
        // The answer is 0 even for a fatal hit, so a caller can't learn of the death from it; the
        // formation's child_dies line is the proof.
        EXPECT_EQ(send2(id, "hit", make_bullet(make_watcher()), 1000000), 0);
        EXPECT_EQ(lines("child_dies").size(), 1u);
        // Accepts both outcomes, an object already gone and one still present but marked for
        // removal.
        EXPECT_TRUE(base_of(id) == nullptr || (base_of(id)->flags & BASE_KILL_PENDING));
    }
}

// ---- Unloading.

TEST_F(AlienCarrierTest, ASliderWithoutCargoAnswersUnloadWithNothing)
{
    std::string block = type_block(SLIDER);
    // Replaces the block that SetUp wrote, without its CARGO line. It has to happen before the
    // slider is made.
    write_table(SLIDER, block);
    const int32_t id = make_carrier(SLIDER);
    ASSERT_EQ(send0(id, "get_cargo"), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(send0(id, "unload"), id);
    EXPECT_TRUE(logged("new_formation").empty());
    EXPECT_TRUE(objects_of("gobbler").empty());
}

TEST_F(AlienCarrierTest, TheFirstGobblerLeavesAtOnceAndTheNextAfterTwelveSecondsIntoOneFormation)
{
    const int32_t target = make_watcher();
    const int32_t id = make_carrier(SLIDER, 30, -4, 100);
    alien(id)->order = ORDER_UNLOAD;
    // This is what the cargo will be sent to capture; the slider passes its own order's argument
    // on to the new formation.
    alien(id)->order_arg = target;
    kit_set_clock(20, 2, 0);
    ASSERT_EQ(send0(id, "unload"), id);
    // One formation, of type 9, made under wave, the parent of the slider's own controller.
    ASSERT_EQ(logged("new_formation"), std::vector<std::string>{carrier_words("new_formation", {wave, 9})});
    const int32_t cargo_formation = alien_slider_of(id)->cargo_formation;
    ASSERT_NE(cargo_formation, 0);
    // The formation gets its order once, at its creation; the log holds a single line for it.
    EXPECT_EQ(logged("new_orders " + std::to_string(cargo_formation)),
              std::vector<std::string>{carrier_words("new_orders", {cargo_formation, ORDER_CAPT, target})});
    std::vector<int32_t> gobblers = objects_of("gobbler");
    ASSERT_EQ(gobblers.size(), 1u);
    const alien_instance* const first = alien(gobblers[0]);
    EXPECT_EQ(first->type_index, 13);
    EXPECT_EQ(first->parent, cargo_formation);
    // The gobbler starts exactly where the slider is.
    EXPECT_EQ(first->position.x, 30 * METRE);
    EXPECT_EQ(first->position.y, -4 * METRE);
    EXPECT_EQ(first->position.z, 100 * METRE);
    EXPECT_EQ(send0(id, "get_cargo"), CARGO - 1);
    // The countdown starts at the full interval with the first departure, which is what holds back
    // the second.
    EXPECT_EQ(alien_slider_of(id)->unload_countdown, SLIDER_UNLOAD_INTERVAL);
    // 12000 ms in frames of 20 ms, then the next one leaves.
    for (int frame = 0; frame < 600; ++frame)
        send0(id, "unload");
    EXPECT_EQ(objects_of("gobbler").size(), 1u);
    send0(id, "unload");
    gobblers = objects_of("gobbler");
    ASSERT_EQ(gobblers.size(), 2u);
    for (const int32_t gobbler : gobblers)
        EXPECT_EQ(alien(gobbler)->parent, cargo_formation);
    // The second gobbler joined the formation kept in cargo_formation, so no other was made.
    EXPECT_EQ(logged("new_formation").size(), 1u);
    EXPECT_EQ(send0(id, "get_cargo"), 0);
    // 20 seconds, well beyond another interval: with the cargo at 0 nothing more leaves, however
    // much time passes.
    for (int frame = 0; frame < 1000; ++frame)
        send0(id, "unload");
    EXPECT_EQ(objects_of("gobbler").size(), 2u);
}

TEST_F(AlienCarrierTest, TheUnloadModeUnloadsEveryFrameUnderAnUnloadOrder)
{
    const int32_t id = make_carrier(SLIDER);
    send2(id, "new_orders", ORDER_UNLOAD, make_watcher());
    // A single step both chooses the mode and acts on it, so the first gobbler is out within the
    // frame that follows the order.
    step(id);
    EXPECT_EQ(alien(id)->ai_mode, MODE_UNLOAD);
    EXPECT_EQ(objects_of("gobbler").size(), 1u);
    EXPECT_EQ(send0(id, "get_cargo"), CARGO - 1);
}

// ---- The feeder's young.

// The feeder's draws: 7 young, then their offsets in turn; any other draw (the shattering's) its low end.
std::vector<int> young_draws;
// Index of the next prepared offset. It lives outside the fixture, so a test has to reset it
// before use.
size_t young_next = 0;
// Tells the draws apart by their range alone. The count always comes out at its least, the offsets
// are taken in turn, and once the list is used up a draw in the spread's range falls back to its
// low end too.
int feeder_draw(int a, int b)
{
    if (a == FEEDER_YOUNG_LEAST && b == FEEDER_YOUNG_MOST)
        return FEEDER_YOUNG_LEAST;
    if (a == -FEEDER_YOUNG_SPREAD_M && b == FEEDER_YOUNG_SPREAD_M && young_next < young_draws.size())
        return young_draws[young_next++];
    return a;
}

TEST_F(AlienCarrierTest, AFeederSpillsItsYoungBehindItAlongItsOwnAxisWhateverItsHeading)
{
    // Made before the feeder dies, as the young are ordered to engage it on the spot.
    const int32_t ship = make_player_ship();
    // Seven young: the first at the middle of the spread, the second at a corner, the rest anywhere.
    young_draws = {0, 0, 0, 10, -10, 10};
    // Five more young at three draws each bring the list to 21, enough for all seven.
    for (int i = 2; i < 7; ++i)
        young_draws.insert(young_draws.end(), {-3, 4, -5});
    young_next = 0;
    // Must be in place before the fatal hit, since the young and their offsets are drawn when the
    // feeder dies.
    random_set_range_source(feeder_draw);
    const int32_t id = make_carrier(FEEDER, 200, 50, -300);
    const int32_t angles[3] = {0, 16384, 0};  // a quarter turn of heading
    matrix_from_angles(alien(id)->matrix, angles);
    // A copy by value, because the matrix belongs to an alien that the hit below ends.
    const Matrix turned = *alien(id)->matrix;
    ASSERT_EQ(objects_of("alien_fighter").size(), 0u);
    send2(id, "hit", 0, 1000000);
    const std::vector<int32_t> young = objects_of("alien_fighter");
    ASSERT_EQ(young.size(), 7u);
    // Metres in the feeder's own frame, turned by its axes (rows: its x, y and z in the world).
    const auto expected = [&](int32_t x, int32_t y, int32_t z, int axis) {
        // The axes are fixed point with 4096 for one, hence the shift by 12; the sum is 64 bits
        // wide so the products can't overflow before it.
        const int64_t sum =
            int64_t{x} * turned.m[0][axis] + int64_t{y} * turned.m[1][axis] + int64_t{z} * turned.m[2][axis];
        return static_cast<int32_t>(sum >> 12);
    };
    const int32_t base[3] = {200, 50, -300};
    // The offsets in the feeder's frame are the draws with 13 taken off z: 0, 0, 0 becomes 0, 0,
    // -13, and 10, -10, 10 becomes 10, -10, -3.
    const int32_t own[2][3] = {{0, 0, -13}, {10, -10, -3}};
    for (int k = 0; k < 2; ++k) {
        const alien_instance* const a = alien(young[k]);
        // Whole metres, with the division cutting towards zero, which is why the comparison allows
        // a difference of 1.
        const int32_t at[3] = {a->position.x / METRE, a->position.y / METRE, a->position.z / METRE};
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(at[axis], base[axis] + expected(own[k][0], own[k][1], own[k][2], axis), 1) << k << " " << axis;
    }
    // The first one lies 13 metres straight behind: off the heading's axis, not along the world's z.
    const alien_instance* const first = alien(young[0]);
    // The quarter turn moves the 13 metres from the world's z to its x. The sign is left open, so
    // the check holds for either sense of the turn.
    EXPECT_NEAR(std::abs(first->position.x / METRE - 200), 13, 1);
    EXPECT_NEAR(first->position.z / METRE, -300, 1);
    for (const int32_t one : young) {
        EXPECT_EQ(alien(one)->type_index, 0);
        // The young join the feeder's own controller and not the feeder, which is gone.
        EXPECT_EQ(alien(one)->parent, flock);
        EXPECT_EQ(alien(one)->order, ORDER_ENG);
        EXPECT_EQ(alien(one)->order_arg, ship);
    }
}

// ---- Decisions.

struct DecisionRow {
    const char* what;
    int32_t order;
    // 0 puts the target where the carrier stands, so it counts as arrived.
    int32_t target_m;    // the order's point or object this many metres ahead (-1: an object that is gone)
    int32_t mode_after;  // the mode after the decision
    bool order_kept;
};

// Turns the arrival distance from coarse units into metres, at 128 world units each, and takes
// four times that. The extra 100 keeps the point distant even if the division comes down to 0.
int32_t far_m() { return (arrival_distance() * 128 / METRE) * 4 + 100; }

class AlienCarrierDecision : public AlienCarrierTest {
protected:
    // Gives the carrier the row's order with its argument; the mode before is HOLD (5).
    void give(int32_t id, const DecisionRow& row)
    {
        alien_instance* const a = alien(id);
        // A known mode beforehand makes a decision that changes nothing visible: rows expecting
        // HOLD are those where the mode was left alone or chosen as HOLD.
        a->ai_mode = MODE_HOLD;
        a->order = row.order;
        // The argument's meaning depends on the order: a move carries a pointer to a position, the
        // others an object's id. 99999 is an id that no object has.
        if (row.order == ORDER_MOVE)
            a->order_arg = reinterpret_cast<intptr_t>(active_new_position(0, 0, row.target_m * METRE));
        else if (row.target_m < 0)
            a->order_arg = 99999;
        else
            a->order_arg = make_watcher({0, 0, row.target_m * METRE});
    }
};

TEST_F(AlienCarrierDecision, TheSliderTurnsItsOrderIntoAMode)
{
    const int32_t far = far_m();
    const DecisionRow rows[] = {
        {"none", 0, 0, MODE_HOLD, true},
        {"hold", ORDER_HOLD, 0, MODE_HOLD, true},
        {"move far", ORDER_MOVE, far, MODE_CRUI, true},
        {"move arrived", ORDER_MOVE, 0, MODE_NONE, false},
        {"intercept far", ORDER_INT, far, MODE_INT, true},
        {"intercept arrived", ORDER_INT, 0, MODE_NONE, false},
        {"intercept gone", ORDER_INT, -1, MODE_NONE, false},
        {"unload", ORDER_UNLOAD, 0, MODE_UNLOAD, true},
        {"capture", ORDER_CAPT, far, MODE_HOLD, true},
        {"engage", ORDER_ENG, far, MODE_HOLD, true},
    };
    for (const DecisionRow& row : rows) {
        SCOPED_TRACE(row.what);
        const int32_t id = make_carrier(SLIDER);
        give(id, row);
        // Called directly and not through a step, so the carrier stays where it is and the
        // distances in the rows hold.
        EXPECT_EQ(slider_choose_mode(id), row.mode_after);
        // An order that is finished, or whose target has gone, is dropped to 0 together with the
        // change to MODE_NONE.
        EXPECT_EQ(alien(id)->order, row.order_kept ? row.order : 0);
        if (row.mode_after == MODE_CRUI || row.mode_after == MODE_INT) {
            EXPECT_EQ(alien(id)->mode_arg, alien(id)->order_arg);
        }
        if (row.mode_after == MODE_UNLOAD) {
            // Unloading needs no target for the mode; the order keeps it for the cargo formation.
            EXPECT_EQ(alien(id)->mode_arg, 0);
        }
        send0(id, "kill");
    }
}

TEST_F(AlienCarrierDecision, TheFeederFliesToWhatItWasSentToCaptureAndFleesWhenBadlyHurt)
{
    const int32_t far = far_m();
    const DecisionRow rows[] = {
        {"none", 0, 0, MODE_HOLD, true},
        {"move far", ORDER_MOVE, far, MODE_CRUI, true},
        {"intercept arrived", ORDER_INT, 0, MODE_NONE, false},
        {"unload", ORDER_UNLOAD, 0, MODE_UNLOAD, true},
        {"capture far", ORDER_CAPT, far, MODE_INT, true},
        {"capture arrived", ORDER_CAPT, 0, MODE_NONE, false},
        {"capture gone", ORDER_CAPT, -1, MODE_NONE, false},
    };
    for (const DecisionRow& row : rows) {
        SCOPED_TRACE(row.what);
        const int32_t id = make_carrier(FEEDER);
        give(id, row);
        EXPECT_EQ(alien_transport_choose_mode(id), row.mode_after);
        EXPECT_EQ(alien(id)->order, row.order_kept ? row.order : 0);
        // Hurt to below a fifth of its strength, it flees whatever the order says.
        give(id, row);
        // The limit is strict. With a value of 500 a fifth is 100, so a strength of 99 flees and
        // 100, tried below, does not.
        alien(id)->strength = alien(id)->value / 5 - 1;
        EXPECT_EQ(alien_transport_choose_mode(id), MODE_ESC);
        // Without this the mode would still be ESC from the decision above, and a row that leaves
        // the mode alone would seem to flee.
        alien(id)->ai_mode = MODE_HOLD;
        alien(id)->strength = alien(id)->value / 5;
        EXPECT_NE(alien_transport_choose_mode(id), MODE_ESC);
        send0(id, "kill");
    }
}

TEST_F(AlienCarrierDecision, AFeederUnderACaptureOrderKeepsMoving)
{
    const int32_t id = make_carrier(FEEDER);
    // Sent as a message this time, so the order passes through the carrier's own handling and the
    // steps below do the deciding.
    send2(id, "new_orders", ORDER_CAPT, make_watcher({0, 0, far_m() * METRE}));
    for (int frame = 0; frame < 50; ++frame)
        step(id);
    EXPECT_EQ(alien(id)->ai_mode, MODE_INT);
    EXPECT_GT(alien(id)->speed, 0);
    // It started at z 0 with the target ahead along z, so a greater z shows movement towards the
    // target and not just a speed being set.
    EXPECT_GT(alien(id)->position.z, 0);
}
}  // namespace
