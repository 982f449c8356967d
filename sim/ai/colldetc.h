// Collision detection and area damage: the collider list and its purge, the nearest hit along a
// path, the player's ship's hit against the 3D view, and damage to everything within a radius.
#pragma once

#include <cstdint>

#include "math/fixmath.h"

struct GPolygon;
struct ListNode;
struct ViewElement;

// The ids that hit searches and area damage consider; every object that can be hit adds itself.
// The hit searches keep an index of it, which sees the changes made by the list functions given the
// list (not list_remove_node).
extern ListNode* collider_list;
// A second list kept and purged alongside; nothing adds to it.
extern ListNode* spare_collider_list;

// Beyond this distance from the viewer the world hit test reaches no farther buckets.
constexpr int32_t WORLD_HIT_REACH_LIMIT = 512000;
// Elements of the view whose radius (in element units) is above this use the coarse inside test.
constexpr int32_t COARSE_POLYGON_RADIUS = 30000;

// Makes the two lists (once per run); a failure stops the program.
void colldetc_start();
// Empties both lists: at the end of a mission and before a take is played back.
void colldetc_reset();
// Removes every id whose object no longer exists from a list of ids.
void colldetc_purge(ListNode* list);
// Purges both collider lists.
void colldetc_purge_all();
// Puts the id at the front of the collider list; takes its first occurrence off the list.
void colldetc_add(int32_t id);
void colldetc_remove(int32_t id);

// A new list of the ids of the list, other than id, whose object lies strictly within the radius of
// the object (octagonal distance); none when there is none. The caller destroys it.
ListNode* colldetc_in_radius(int32_t id, const ListNode* list, int32_t radius);
// Sends hit (0, damage) to every object within the radius of the object.
void colldetc_area_damage(int32_t id, const ListNode* list, int32_t radius, int32_t damage);

// The nearest object of the collider list that the moving object's path of the given length meets
// (its forward axis from its position), or 0; the hit point goes to point. The ignored object and
// objects whose parent it is are never hit. A hit involving the player's ship is confirmed against
// its polygons.
int32_t colldetc_find_hit(int32_t id, int32_t ignore, int32_t length, Vector3* point);
// The same without the polygon confirmation.
int32_t colldetc_find_hit_simple(int32_t id, int32_t ignore, int32_t length, Vector3* point);

// The first element of the 3D view, nearest bucket first, that the object's move meets; none when
// none. Writes the hit point (world units) and the polygon's normal.
ViewElement* colldetc_world_hit(int32_t object, const Vector3* move, int32_t radius, Vector3* point, Vector3* normal);
// One element's tests: 1 and the point and normal on a hit, else 0.
int32_t hit_polygon_element(const ViewElement* element, const Vector3* position, const Vector3* move, Vector3* point,
                            Vector3* normal);
int32_t hit_shape_element(const ViewElement* element, const Vector3* position, const Vector3* move, Vector3* point,
                          Vector3* normal);
