/*
 * Checks how the HUD keeps its contacts, chooses a target among them and locks on to it. Ids are
 * queued with hud_add_contact and join contact_list at a frame update; hud_refresh_contacts then
 * copies position, team and detection from the objects and drops contacts whose object is gone.
 * hud_draw sorts the list when it holds more than 20 and builds shown_contacts from its front.
 * Picking, cycling and locking work on these lists and share player_target_id, target_contact and
 * the lock timers. Tests therefore refresh after creating or moving units and before they pick or
 * draw.
 */
#include "sim/hud/hudtarget.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/base/list.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "sim/frame/missionstart.h"
#include "game/scripted_random.h"
#include "graphics/view/project.h"
#include "hud/hud_fixture.h"
#include "kit/metre.h"

namespace {
using HudContacts = HudTest;

TEST_F(HudContacts, QueuedObjectsJoinAtTheNextUpdateOnceEachAndNeverTheShip)
{
    const int32_t a = new_object(unit_class);
    const int32_t b = new_object(unit_class);
    hud_add_contact(a, 7);
    // The same id is queued twice before the list is updated, so the duplicate has to be caught
    // among the waiting requests or when they are taken over.
    hud_add_contact(a, 7);
    // The ship itself and id 0 may be queued without harm; neither becomes a contact, as the count
    // of 2 below shows.
    hud_add_contact(player_ship_id, 7);
    hud_add_contact(0, 7);
    hud_add_contact(b, 1);
    EXPECT_EQ(contact_count, 0) << "requests wait for the frame update";
    hud_frame_update();
    EXPECT_EQ(contact_count, 2);
    EXPECT_EQ(ids(contact_list), (std::vector<int32_t>{b, a})) << "newest first";
    EXPECT_EQ(hud_find_contact(b)->flags, 1);
    EXPECT_EQ(hud_find_contact(a)->detected, 0);
}

// With 3, -4 and 12 the sum is 12 plus a quarter of the small ones in whole numbers, 13; three
// times 100 gives 100 + 25 + 25 = 150. The last case is the most negative value whose magnitude
// still fits in 32 bits.
TEST_F(HudContacts, FastDistanceIsTheLargestComponentAndAQuarterOfTheOthers)
{
    EXPECT_EQ(hud_fast_distance(3, -4, 12), 13);
    EXPECT_EQ(hud_fast_distance(-8, 0, 0), 8);
    EXPECT_EQ(hud_fast_distance(100, 100, 100), 150);
    EXPECT_EQ(hud_fast_distance(-2147483647, 0, 0), 2147483647);
}

TEST_F(HudContacts, RefreshCopiesTheObjectAndJudgesTheScreenLessAQuarterPanel)
{
    // The kit's screen is 64 by 48 with 10-pixel panels: the margin is 2 pixels on every side.
    ASSERT_EQ(hud_draw_context.m_x, 10);
    ASSERT_EQ(hud_draw_context.m_y, 10);
    // The margin is 10 / 4 = 2, so x from 2 to 62 and y from 2 to 46 count as on screen, both ends
    // included. The last two cases sit in the middle of the screen but at depth 0 and behind the
    // viewer, which must fail whatever the pixel is.
    const struct {
        Vector3 view;
        int32_t sx, sy;
        int32_t on_screen;
    } cases[] = {
        {{0, 0, 100}, 2, 2, 1},   {{0, 0, 100}, 1, 2, 0},   {{0, 0, 100}, 2, 1, 0}, {{0, 0, 100}, 62, 46, 1},
        {{0, 0, 100}, 63, 46, 0}, {{0, 0, 100}, 62, 47, 0}, {{0, 0, 0}, 32, 24, 0}, {{0, 0, -5}, 32, 24, 0},
    };
    for (const auto& c : cases) {
        const int32_t id = make_contact(4, c.view, c.sx, c.sy);
        hud_refresh_contacts();
        const hud_contact* const contact = hud_find_contact(id);
        EXPECT_EQ(contact->on_screen, c.on_screen) << c.sx << "," << c.sy << " z " << c.view.z;
        EXPECT_EQ(contact->screen_x, c.sx);
        EXPECT_EQ(contact->team, 4);
    }
    // One unit beyond -10 metres makes the rounding visible: an arithmetic shift rounds down to
    // -11, so the metres are 40 + 11 / 4 + 1 = 43.
    const int32_t far = make_contact(3, {-10 * METRE - 1, 4 * METRE, 40 * METRE});
    hud_refresh_contacts();
    const hud_contact* const contact = hud_find_contact(far);
    EXPECT_EQ(contact->distance, 40 * METRE + (10 * METRE + 1) / 4 + METRE);
    EXPECT_EQ(contact->distance_m, 40 + 11 / 4 + 1) << "components shifted to metres first (arithmetically)";
    EXPECT_EQ(contact->view_x, -10 * METRE - 1);
}

TEST_F(HudContacts, ADeadTargetIsDroppedFromEveryListAndTheTargetCleared)
{
    std::vector<int32_t> units;
    // 22 units, the first one nearest: enough for the sort to run and for two contacts to be left
    // out of the 20 shown.
    for (int i = 0; i < 22; ++i)
        units.push_back(ahead(2, (i + 1) * 1000 * METRE));
    hud_refresh_contacts();
    hud_draw();
    ASSERT_EQ(list_count(shown_contacts), 20);
    hud_pick_target(PICK_NEAREST);
    ASSERT_EQ(player_target_id, units[0]);
    hud_mode = 0;  // the HUD is off: shown_contacts is not rebuilt while contacts die
    delete_object(units[0]);
    delete_object(units[1]);
    delete_object(units[2]);
    hud_frame_update();
    EXPECT_EQ(player_target_id, 0);
    EXPECT_EQ(target_contact, nullptr);
    // 22 less 3 dead leaves 19. The three were the nearest and so were all among the 20 shown,
    // which leaves 17 there.
    EXPECT_EQ(contact_count, 19);
    EXPECT_EQ(list_count(shown_contacts), 17) << "the dead contacts left the shown list too";
    // Above 20 contacts again the keys walk the shown list: it holds only live contacts.
    ahead(2, 50 * METRE);
    ahead(2, 60 * METRE);
    hud_frame_update();
    // The two newcomers at 50 and 60 metres are nearer than units[3] at 4000, but with the HUD off
    // they never entered the shown list. Getting units[3] therefore proves which list was walked.
    hud_pick_target(PICK_NEAREST);
    EXPECT_EQ(player_target_id, units[3]);
}

// A contact is found by its id in any order of the list (the sort above 20 relinks it) until it goes
// with its object; its id queued again makes a new contact, found in its turn.
TEST_F(HudContacts, AContactIsFoundByItsIdUntilItGoesAndAgainWhenQueuedAgain)
{
    std::vector<int32_t> units;
    for (int i = 0; i < 24; ++i)
        units.push_back(ahead(2, (i + 1) * 1000 * METRE));
    ASSERT_EQ(ids(contact_list).front(), units.back()) << "newest first";
    hud_refresh_contacts();
    hud_draw();
    ASSERT_EQ(ids(contact_list).front(), units.front()) << "the sort put the nearest first";
    for (const int32_t id : units)
        EXPECT_EQ(hud_find_contact(id)->id, id);
    // One contact from among the nearest and the farthest one, so the lookup is tested on removals
    // from different places in the sorted list.
    delete_object(units[5]);
    delete_object(units[23]);
    hud_frame_update();
    EXPECT_EQ(hud_find_contact(units[5]), nullptr);
    EXPECT_EQ(hud_find_contact(units[23]), nullptr);
    EXPECT_EQ(contact_count, 22);
    // Queuing does not ask whether the object still lives, so the id of a deleted unit makes a
    // contact again.
    hud_add_contact(units[5], 1);
    // Only takes over the queue. A full hud_frame_update would also refresh, and the contact of
    // the dead object would be gone before it could be checked.
    hud_take_pending_contacts();
    ASSERT_NE(hud_find_contact(units[5]), nullptr);
    EXPECT_EQ(hud_find_contact(units[5])->flags, 1);
    EXPECT_EQ(ids(contact_list).front(), units[5]);
    EXPECT_EQ(contact_count, 23);
    hud_refresh_contacts();  // its object is still gone
    EXPECT_EQ(hud_find_contact(units[5]), nullptr);
    EXPECT_EQ(contact_count, 22);
    EXPECT_EQ(list_count(contact_list), 22);
}

// 20 is the highest count that is left unsorted. Placing the newest unit nearest and comparing the
// complete order shows that both lists follow age alone.
TEST_F(HudContacts, UpToTwentyContactsAreShownUnsortedAndLastFirst)
{
    std::vector<int32_t> units;
    for (int i = 0; i < 20; ++i)
        units.push_back(ahead(2, (20 - i) * METRE));  // the newest is the nearest
    hud_draw();
    EXPECT_EQ(ids(contact_list).front(), units.back()) << "no sort: the newest contact stays first";
    EXPECT_EQ(ids(shown_contacts), units) << "shown last first: the oldest first";
}

TEST_F(HudContacts, AboveTwentyTheListIsSortedOnCountChangesAndEverySecondOfDrawnFrames)
{
    // 21 is the lowest count that is sorted, and it leaves exactly one contact, units[20], outside
    // the 20 shown.
    std::vector<int32_t> units;
    for (int i = 0; i < 21; ++i)
        units.push_back(ahead(2, (i + 1) * METRE));
    hud_refresh_contacts();
    hud_draw();
    EXPECT_EQ(ids(contact_list).front(), units.front()) << "sorted at once: the nearest first";
    EXPECT_EQ(list_count(shown_contacts), 20);
    EXPECT_EQ(ids(shown_contacts).front(), units[19]) << "the first 20, last first";
    // Move the farthest to the front: no re-sort until a second has passed.
    hud_unit(units[20])->view_position.z = 1;
    // The sort compares the distances stored in the contacts, so a moved unit changes nothing
    // until it is refreshed.
    hud_refresh_contacts();
    // Two drawn frames of 500 ms: after the first the order must still be the old one, and the
    // second completes the 1000 ms.
    frame_ms = 500;
    hud_draw();
    EXPECT_EQ(ids(contact_list).front(), units.front());
    hud_draw();
    EXPECT_EQ(ids(contact_list).front(), units[20]) << "1000 ms of drawn frames";
    // A count change sorts at once.
    hud_unit(units[5])->view_position.z = 0;
    // Raises the count to 22, so the sort runs although only 20 ms are drawn. At 30 metres it is
    // the farthest, while units[5] at distance 0 now comes before units[20] at 1.
    const int32_t newcomer = ahead(2, 30 * METRE);
    hud_refresh_contacts();
    frame_ms = 20;
    hud_draw();
    EXPECT_EQ(ids(contact_list)[0], units[5]);
    EXPECT_EQ(ids(contact_list).back(), newcomer);
}

TEST_F(HudContacts, TheOrderPutsTheTargetFirstAndMissilesByWhomTheyChase)
{
    // Odd i gives team 2 and even i the ship's team: nine and ten units, which fill places 2 to 10
    // and 11 to 20 of the final order.
    std::vector<int32_t> units;
    for (int i = 0; i < 19; ++i)
        units.push_back(ahead(i % 2 ? 2 : ship_team, (i + 2) * METRE));
    // Team 0 stands for missiles in the contact order. The distances work against the expected
    // places: the chaser is the farthest of all, while the stray and the hidden unit are the
    // nearest.
    const int32_t chaser = ahead(0, 90 * METRE);
    hud_unit(chaser)->target = player_ship_id;
    const int32_t stray = ahead(0, METRE);
    const int32_t hidden = ahead(2, METRE / 2, false);
    const int32_t target = ahead(2, 80 * METRE);
    hud_refresh_contacts();
    // Set by hand and not by a pick, so that the test depends on the sort alone. The sort knows
    // the target by its contact pointer.
    target_contact = hud_find_contact(target);
    player_target_id = target;
    hud_draw();
    const std::vector<int32_t> order = ids(contact_list);
    ASSERT_EQ(order.size(), 23u);
    EXPECT_EQ(order[0], target);
    EXPECT_EQ(order[1], chaser) << "a missile chasing the player before every contact with a team";
    EXPECT_EQ(order[21], stray) << "one chasing nobody after them";
    EXPECT_EQ(order[22], hidden) << "undetected contacts last";
    // Among the detected contacts with teams: other teams before the ship's own, then by distance.
    EXPECT_EQ(hud_find_contact(order[2])->team, 2);
    EXPECT_EQ(hud_find_contact(order[20])->team, ship_team);
}

// The contact order as its rule reads, asking each contact's object directly, for the tree sort.
int reference_compare(const void* a_item, const void* b_item)
{
    const auto* const a = static_cast<const hud_contact*>(a_item);
    const auto* const b = static_cast<const hud_contact*>(b_item);
    const auto threat = [](const hud_contact* c) { return hud_unit(c->id)->target == player_ship_id; };
    const auto primary = [](const hud_contact* c) {
        return list_contains(reinterpret_cast<void*>(static_cast<intptr_t>(c->id)), primary_list) != 0;
    };
    if (a == target_contact)
        return 1;
    if (b == target_contact)
        return 0;
    // Comes after the target check, so a target that is not detected still leads the list.
    if ((a->detected != 0) != (b->detected != 0))
        return a->detected != 0;
    // Two missiles are parted by whether they chase the player; if they agree on that, the equal
    // teams let them fall through to the primary and distance rules.
    if (a->team == 0 && b->team == 0) {
        if (threat(a) != threat(b))
            return threat(a);
    } else if (a->team == 0) {
        // A chasing missile goes before any contact with a team and any other missile goes after
        // it; the next branch is the same rule seen from the other side.
        return threat(a);
    } else if (b->team == 0) {
        return !threat(b);
    }
    // Contacts of teams 2 and 3, when neither is the ship's, each come before the other under this
    // rule. That makes the order inconsistent with two other teams, so the result then depends on
    // the steps of the sort.
    if (a->team != b->team)
        return a->team != hud_unit(player_ship_id)->team;
    if (primary(a) != primary(b))
        return primary(a);
    return a->distance < b->distance;
}

// Over random battles of 21 to 60 contacts (teams 0, the ship's and one or two others, missiles
// chasing the player or not, primaries, undetected contacts, a target, distances often tied) the
// sort leaves the contacts in the order the engine's tree sort gives them by the rule: with one other
// team (where the order is a strict weak ordering) and with two (where it is not).
TEST_F(HudContacts, TheSortGivesTheTreeSortsOrderInEveryBattle)
{
    // The fixed seed replays the same battles on each run, so a failing battle number can be
    // reproduced.
    std::mt19937 random(11);
    // The battles replace the global list of primaries with their own, so the original pointer is
    // kept and put back at the end.
    ListNode* const saved_primaries = primary_list;
    for (int battle = 0; battle < 40; ++battle) {
        primary_list = list_create();
        const int32_t other_teams = battle % 2 ? 2 : 1;
        // 21 + 0 to 39: always above 20, because below that hud_draw would not sort at all.
        const int32_t count = 21 + static_cast<int32_t>(random() % 40);
        std::vector<int32_t> units;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t pick = static_cast<int32_t>(random() % (2 + other_teams));
            // 0 is a missile, 1 the ship's own team, and 2 or 3 another team; 3 can only come up
            // in the odd battles, which have two other teams.
            const int32_t team = pick == 0 ? 0 : (pick == 1 ? ship_team : pick);
            // Only six different distances for at least 21 units, so ties are certain and the
            // handling of equal contacts is compared too. About one unit in five is undetected.
            const int32_t id = ahead(team, static_cast<int32_t>(1 + random() % 6) * METRE, random() % 5 != 0);
            hud_unit(id)->target = random() % 3 == 0 ? player_ship_id : 0;
            if (random() % 4 == 0)
                list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(id)), primary_list);
            units.push_back(id);
        }
        hud_refresh_contacts();
        target_contact = hud_find_contact(units[random() % units.size()]);
        player_target_id = target_contact->id;
        // Copied before hud_draw so that both sorts start from the same order; with ties and the
        // inconsistent rule a different start could give a different result. The copy holds the
        // same contacts, so the comparison with target_contact works in it.
        ListNode* const expected = list_copy(contact_list);
        list_sort(expected, reference_compare);
        frame_ms = 1000;  // a second of drawn frames: sorted whatever the count
        hud_draw();
        EXPECT_EQ(ids(contact_list), ids(expected)) << "battle " << battle << ", other teams " << other_teams;
        list_destroy(expected);
        list_destroy(primary_list);
        for (const int32_t id : units)
            delete_object(id);
        // Drops the contacts of the deleted units, so the next battle starts with an empty list.
        hud_refresh_contacts();
        target_contact = nullptr;
        player_target_id = 0;
    }
    primary_list = saved_primaries;
}

TEST_F(HudContacts, PickingTakesTheNearestDetectedNonMissileOfTheKind)
{
    // The hidden unit and the missile are the two nearest, so a pick that failed to skip either
    // would return it instead of the friendly unit.
    const int32_t hidden = ahead(2, METRE, false);
    const int32_t missile = ahead(2, 2 * METRE);
    // Picking goes by this field and not by team 0: the unit has team 2 and is still passed over.
    hud_unit(missile)->missile = 1;
    const int32_t friendly = ahead(ship_team, 3 * METRE);
    const int32_t neutral = ahead(5, 4 * METRE);
    const int32_t attacker = ahead(2, 5 * METRE);
    hud_unit(attacker)->target = player_ship_id;
    const int32_t twin = ahead(2, 5 * METRE);
    hud_unit(twin)->target = player_ship_id;
    hud_refresh_contacts();
    (void)hidden;
    const struct {
        int32_t kind;
        int32_t expected;
    } cases[] = {
        {PICK_NEAREST, friendly},
        {PICK_ENEMY, neutral},  // every other team is an enemy, neutrals included
        {PICK_ATTACKER, twin},  // equally near: the first met on the list (the newest)
        {2, 0},                 // no such kind: nothing is taken
    };
    for (const auto& c : cases) {
        // Cleared before each pick; otherwise the last case could not tell "nothing taken" from a
        // target left by the case before it.
        player_target_id = 0;
        target_contact = nullptr;
        hud_pick_target(c.kind);
        EXPECT_EQ(player_target_id, c.expected) << "kind " << c.kind;
    }
}

TEST_F(HudContacts, CyclingStepsOverMissilesAndUndetectedContactsAndWraps)
{
    const int32_t a = ahead(2, METRE);
    const int32_t missile = ahead(2, 2 * METRE);
    hud_unit(missile)->missile = 1;
    const int32_t b = ahead(2, 3 * METRE);
    const int32_t hidden = ahead(2, 4 * METRE, false);
    (void)hidden;
    hud_refresh_contacts();
    // The list runs newest first: hidden, b, missile, a.
    EXPECT_EQ(hud_cycle_target(CYCLE_NEXT), 1);
    // Cycling without a target acts like a pick of the nearest, so it starts at the far end of the
    // list and the next step has to wrap.
    EXPECT_EQ(player_target_id, a) << "no target yet: the nearest";
    hud_cycle_target(CYCLE_NEXT);
    EXPECT_EQ(player_target_id, b) << "wrapped past the end and over the undetected contact";
    hud_cycle_target(CYCLE_NEXT);
    EXPECT_EQ(player_target_id, a) << "over the missile";
    hud_cycle_target(CYCLE_PREVIOUS);
    EXPECT_EQ(player_target_id, b);
    EXPECT_EQ(target_contact, hud_find_contact(b));
}

TEST_F(HudContacts, CyclingAmongOnlyMissilesAndUndetectedContactsKeepsTheTarget)
{
    const int32_t target = ahead(2, METRE);
    for (int i = 0; i < 3; ++i)
        hud_unit(ahead(2, (i + 2) * METRE))->missile = 1;
    ahead(2, 9 * METRE, false);
    hud_refresh_contacts();
    hud_pick_target(PICK_NEAREST);
    ASSERT_EQ(player_target_id, target);
    // Changed in the contact and not followed by a refresh, which would copy the unit's own value
    // back. Now no contact on the list can be chosen, and the search must end after one round.
    hud_find_contact(target)->detected = 0;
    const int32_t time = lock_time_ms;
    hud_cycle_target(CYCLE_NEXT);
    EXPECT_EQ(player_target_id, target);
    EXPECT_EQ(target_contact, hud_find_contact(target));
    EXPECT_EQ(lock_time_ms, time) << "the target did not change: the lock runs on";
    // The result tells whether there are contacts, not whether the target changed: it is 1 here
    // with the same target and 0 once the list is empty.
    EXPECT_EQ(hud_cycle_target(CYCLE_NEXT), 1);
    hud_clear_contacts();
    EXPECT_EQ(hud_cycle_target(CYCLE_NEXT), 0);
}

TEST_F(HudContacts, FastLockOnTakesTheNearestDetectedContactNearTheViewCentre)
{
    set_wso_skill(5);  // radius 15 pixels
    const ScreenPosition saved_centre = view_centre;
    view_centre = {32, 24};
    // 16 pixels from the centre is just beyond the radius of 15. At one metre this unit would win
    // if it were let in.
    const int32_t outside = make_contact(2, {0, 0, METRE}, 32 + 16, 24);
    // 9 and 12 pixels off the centre make exactly 15, the edge of the radius. It is the farthest
    // in depth, so it loses to the missile at 5 metres either way.
    const int32_t far = make_contact(2, {0, 0, 9 * METRE}, 32 + 9, 24 + 12);
    const int32_t missile = make_contact(2, {0, 0, 5 * METRE}, 30, 20);
    hud_unit(missile)->missile = 1;
    const int32_t hidden = make_contact(2, {0, 0, 2 * METRE}, 32, 24, false);
    (void)outside, (void)far, (void)hidden;
    hud_refresh_contacts();
    // One scripted draw only, from 1 to 500 and answered with 100. The time is (3500 - 500 + 100)
    // / 5 = 620 ms, where skill 5 has taken off 500.
    ScriptedRandom random({ScriptedRandom::in_range(1, 500, 100)});
    fast_lock_on();
    EXPECT_EQ(player_target_id, missile) << "missiles are not skipped";
    EXPECT_EQ(lock_time_ms, (3500 - 500 + 100) / 5) << "the fast time";
    fast_lock_on();  // the same target: no restart, no draw
    view_centre = saved_centre;
}

TEST_F(HudContacts, ALockCompletesAfterTheLockTimeAndIsReportedOnce)
{
    set_wso_skill(5);
    // Each point of bonus takes 200 ms off the lock time and each point of skill 100, which gives
    // 400 and 500 in the sum below.
    hud_ship.sensor_bonus = 2;
    const int32_t target = ahead(2, METRE);
    hud_refresh_contacts();
    {
        // The braces limit the scripted numbers to the pick, the one step here that draws a lock
        // time.
        ScriptedRandom random({ScriptedRandom::in_range(1, 500, 100)});
        hud_pick_target(PICK_NEAREST);
    }
    ASSERT_EQ(player_target_id, target);
    EXPECT_EQ(lock_time_ms, 3500 - 500 - 400 + 100);
    // The lock time is 2700 ms, so frames of 1000 leave it open at 1000 and 2000 and complete it
    // at 3000. The fourth update checks that a finished lock is not reported again.
    frame_ms = 1000;
    hud_lock_update();
    hud_lock_update();
    EXPECT_EQ(target_locked, 0);
    EXPECT_EQ(lock_elapsed_ms, 2000);
    hud_lock_update();
    EXPECT_EQ(target_locked, 1);
    hud_lock_update();
    EXPECT_EQ(hud_wso_actions, (std::vector<std::string>{"wso_action 0 2700"}));
}

TEST_F(HudContacts, TheLockCallOutDependsOnThePrimaryTargetAndTheWeapon)
{
    // Weapons 7 and 9 lead to a choice between two radio lines and so to a second draw; a primary
    // target, weapon 6 or no weapon needs none.
    const struct {
        int32_t primary;
        int32_t weapon;
        size_t draws;  // a second draw picks radio line 9 or 10
    } cases[] = {{1, 8, 0}, {0, 7, 1}, {0, 9, 1}, {0, 6, 0}, {0, -1, 0}};
    for (const auto& c : cases) {
        const int32_t target = ahead(2, METRE);
        hud_unit(target)->primary = c.primary;
        hud_ship.weapon = c.weapon;
        hud_refresh_contacts();
        // The first draw belongs to the lock time that hud_retrieve_target sets; the one added
        // below belongs to the call-out.
        std::vector<ScriptedRandom::Draw> draws = {ScriptedRandom::in_range(1, 500, 1)};
        if (c.draws)
            draws.push_back(ScriptedRandom::in_range(0, 1, 1));
        ScriptedRandom random(draws);
        hud_retrieve_target(target);
        // A time of 0 lets the next update complete the lock at once, whatever the frame length
        // is.
        lock_time_ms = 0;
        hud_lock_update();
        EXPECT_EQ(target_locked, 1);
        // Removed with its contact, so the next case starts without an old target.
        delete_object(target);
        hud_refresh_contacts();
    }
}

TEST_F(HudContacts, TheLockTimeNeverWrapsToALongLock)
{
    // The sum is -899, which must come out as 0 and not as a huge unsigned time. Without skill and
    // bonus the highest draw gives the longest time, 3500 + 500 = 4000.
    hud_ship.sensor_bonus = 12;
    set_wso_skill(20);
    ScriptedRandom random({1, 500});
    EXPECT_EQ(hud_lock_time(), 0) << "3500 - 2000 - 2400 + 1 is below 0";
    set_wso_skill(0);
    hud_ship.sensor_bonus = 0;
    EXPECT_EQ(hud_lock_time(), 4000);
}

TEST_F(HudContacts, ATargetOffScreenIsRetimedWithTheFastTimeEveryFrame)
{
    set_wso_skill(0);
    // x = 1 lies inside the margin of 2 pixels, so the contact is detected but counts as off
    // screen.
    const int32_t target = make_contact(2, {0, 0, METRE}, 1, 24);
    hud_refresh_contacts();
    hud_retrieve_target(target);
    ASSERT_EQ(target_contact, hud_find_contact(target));
    // Created after hud_retrieve_target, whose own draw would otherwise use up the first number.
    // The two updates then give 4000 / 5 = 800 and 3750 / 5 = 750 ms.
    ScriptedRandom random({ScriptedRandom::in_range(1, 500, 500), ScriptedRandom::in_range(1, 500, 250)});
    hud_lock_update();
    EXPECT_EQ(lock_time_ms, 4000 / 5);
    hud_lock_update();
    EXPECT_EQ(lock_time_ms, 3750 / 5);
    // The elapsed time stays at 0 as well, so a lock cannot complete while the target is off
    // screen.
    EXPECT_EQ(lock_elapsed_ms, 0);
}

TEST_F(HudContacts, ARetrievedPresetBecomesTheTargetWithItsContact)
{
    const int32_t old_target = ahead(2, METRE);
    const int32_t preset = ahead(2, 2 * METRE);
    hud_refresh_contacts();
    hud_retrieve_target(old_target);
    // Forces a finished lock on the old target, so that the check after the switch shows it being
    // taken away.
    lock_time_ms = 0;
    hud_lock_update();
    ASSERT_EQ(target_locked, 1);
    hud_retrieve_target(preset);
    EXPECT_EQ(player_target_id, preset);
    EXPECT_EQ(target_contact, hud_find_contact(preset));
    EXPECT_EQ(target_locked, 0) << "the new target's lock starts again";
    delete_object(old_target);
    hud_refresh_contacts();
    hud_lock_update();
    EXPECT_EQ(player_target_id, preset) << "the old target's death leaves the new one alone";
    // The id is accepted although no contact exists for it; the next lock update finds none and
    // clears the target.
    hud_retrieve_target(new_object(unit_class));  // not a contact: cleared at the next lock update
    hud_lock_update();
    EXPECT_EQ(player_target_id, 0);
}

TEST_F(HudContacts, DamagedSensorsLoseTheTarget)
{
    // Either of the two systems alone must lose the target. The pointers stay valid when hud_ship
    // is reset, because the assignment changes its fields in place.
    for (int32_t* system : {&hud_ship.sensors, &hud_ship.system7}) {
        hud_ship = HudShipAnswers{};
        const int32_t target = ahead(2, METRE);
        hud_refresh_contacts();
        hud_retrieve_target(target);
        *system = -1000;
        hud_frame_update();
        EXPECT_EQ(player_target_id, 0);
        EXPECT_EQ(target_contact, nullptr);
    }
}

TEST_F(HudContacts, WithTheHudOffContactsAndLockStillUpdate)
{
    const int32_t target = ahead(2, METRE);
    hud_refresh_contacts();
    hud_retrieve_target(target);
    // Lets the lock complete in the single frame update below, which shows that locking does not
    // wait for hud_draw.
    lock_time_ms = 0;
    hud_mode = 0;
    hud_unit(target)->view_position.z = 7 * METRE;
    hud_frame_update();
    hud_draw();
    EXPECT_EQ(hud_find_contact(target)->distance, 7 * METRE);
    EXPECT_EQ(target_locked, 1);
    // Null and not merely empty: the list is made by drawing, and nothing in this test has drawn
    // with the HUD on.
    EXPECT_EQ(shown_contacts, nullptr) << "nothing of the HUD was drawn";
}

TEST_F(HudContacts, MissionEndFreesTheContactsButKeepsTheTargetId)
{
    const int32_t target = ahead(2, METRE);
    hud_refresh_contacts();
    hud_retrieve_target(target);
    // Fills shown_contacts first, so the clearing has entries to remove there; left in place they
    // would point to freed contacts.
    hud_draw();
    hud_clear_contacts();
    EXPECT_EQ(contact_count, 0);
    EXPECT_EQ(contact_list, nullptr);
    EXPECT_EQ(target_contact, nullptr);
    EXPECT_EQ(list_count(shown_contacts), 0);
    // The id is a plain number and may outlive the contacts, while target_contact points to one of
    // them and has to be cleared.
    EXPECT_EQ(player_target_id, target);
}
}  // namespace
