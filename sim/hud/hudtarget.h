// The HUD's contacts (every unit and missile the player's ship can track), the player's target and
// the weapon-systems officer's lock-on timer.
#pragma once

#include <cstdint>

struct ListNode;

// One tracked object; the HUD owns it.
struct hud_contact {
    int32_t id;
    int32_t detected;  // set by the ship's sensor passes; 0 when made and while the sensors are damaged
    int32_t view_x;    // the object's view position (world units; z grows away from the viewer)
    int32_t view_y;
    int32_t view_z;
    int32_t on_screen;  // 1 inside the screen less a quarter panel at each edge, in front of the viewer
    int32_t screen_x;   // pixels
    int32_t screen_y;
    int32_t distance;    // fast distance of the view position, world units
    int32_t distance_m;  // the same with each component first shifted to metres
    int32_t team;        // the object's get_team answer (0 for objects without a team)
    int32_t flags;       // as queued: 7 units, 1 missiles
    // What the contact order asks of the contact's object, taken just before each sort (the sort
    // asks it of every contact many times over): whether it targets the player's ship, and whether
    // it is on the mission's primary list.
    int32_t sort_threat;
    int32_t sort_primary;
};

// At most this many contacts are shown; above it the list is sorted and cut.
constexpr int32_t HUD_SHOWN_LIMIT = 20;
// Lock restarts: the full lock time, or a fifth of it (the fast time).
constexpr int32_t LOCK_FULL = 1;
constexpr int32_t LOCK_FAST = 2;
// Target picks: the nearest contact, the nearest enemy, the nearest contact attacking the player.
constexpr int32_t PICK_NEAREST = 0;
constexpr int32_t PICK_ENEMY = 1;
constexpr int32_t PICK_ATTACKER = 3;
// Cycling: 4 the next contact, anything else the previous one.
constexpr int32_t CYCLE_NEXT = 4;
constexpr int32_t CYCLE_PREVIOUS = 5;

// The contacts, newest first, and how many there are.
extern ListNode* contact_list;
extern int32_t contact_count;
// The contacts the markers show, rebuilt by every HUD draw (never holds a freed contact).
extern ListNode* shown_contacts;
// The player's target (0 none) and its contact.
extern int32_t player_target_id;
extern hud_contact* target_contact;
extern int32_t target_locked;
extern int32_t lock_time_ms;
extern int32_t lock_elapsed_ms;

// Queues an object as a contact; it joins at the next HUD frame update.
void hud_add_contact(int32_t id, int32_t flags);
// Takes the queued requests in queue order and empties the queue.
void hud_take_pending_contacts();
// Makes a contact unless the id is 0, the player's ship or already a contact.
void hud_take_contact(int32_t id, int32_t flags);
// The ship's sensor pass over the contacts: blind clears every detected flag, otherwise each is set
// by the officer's detection for the ship; 1 when a contact turned from undetected to detected.
int32_t hud_sense_contacts(int32_t ship, int32_t blind);
// The contact of an object id, or none.
hud_contact* hud_find_contact(int32_t id);
// Copies each contact's view and screen position, distances and team from its object, and frees the
// contacts whose objects are gone.
void hud_refresh_contacts();
// Largest absolute component plus a quarter of each of the others.
int32_t hud_fast_distance(int32_t x, int32_t y, int32_t z);
// Nonzero when contact a goes before contact b: the target first, detected before undetected, then
// by threat to the player, team, primary objects and distance (threat and primary as the contacts'
// sort marks hold them). Not a strict weak ordering where two teams other than the player's ship's
// are among the contacts: only for the engine's tree sort then.
int hud_contact_compare(const void* a, const void* b);
// The contacts the HUD draw shows this frame: sorts the list above 20 contacts when due and rebuilds
// shown_contacts (last shown first).
void hud_select_shown_contacts();
// Target picking, cycling and fast lock-on walk this list: shown_contacts above 20 contacts, else
// contact_list (none before the first draw with so many contacts).
const ListNode* hud_display_list();

void hud_pick_target(int32_t kind);
// Steps the target through the display list (CYCLE_NEXT or back); 0 when there are no contacts.
int32_t hud_cycle_target(int32_t code);
// Targets the nearest detected contact on screen near the view's centre, with the fast lock time.
void fast_lock_on();
// Makes an object the target (a retrieved preset): its contact with it, the lock restarted.
void hud_retrieve_target(int32_t id);
// The lock time in milliseconds from the WSO's lock-on skill and the ship's sensors, 0 to 65535.
int32_t hud_lock_time();
void hud_lock_restart(int32_t kind);
// The lock-on timer of one frame.
void hud_lock_update();
// Frees every contact and request; the target's contact goes with them (mission end).
void hud_clear_contacts();
// Forgets all contact and target state as at program start (tests).
void hud_target_reset();
