// Test seam: a plain attacking pilot in the player's seat. Each frame it takes the nearest enemy as its
// target through the HUD's own choice (again every second), steers at it with the arrow keys as a
// player without a joystick does, fires the selected gun while the target lies in its cone, and once
// the mission is won takes the ship out through a gate. Over a moon it pulls up when it sinks low, and
// takes a target on the ground in runs: it flies off when it comes too close, turns, and dives at the
// target aiming finely, tapping the keys as the nose comes on; with no enemy in sight it keeps near
// the mine it started over.
#pragma once

struct upnship_instance;
struct Vector3;

// One frame of the pilot's hands, before the frame is flown; frame counts the frames it has flown.
void pilot_attack(int frame);
// Lets go of the keys.
void pilot_release();
// Turns the nose toward a point a key at a time (the other keys as they are); the answer is whether the
// point lies ahead within the gun's cone.
bool pilot_steer_toward(const upnship_instance* ship, const Vector3& point);
