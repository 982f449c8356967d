// Alien fighters: class alien_fighter, the fighting aliens (they evade a pursuer on their tail, turn
// on whoever attacks what they defend and fire their first hardpoint), and class alien_thunderer,
// which bursts under most weapons, waits, and re-forms to full strength through one-shot animations.
#pragma once

#include <cstdint>

#include "simclass/alien/alien.h"

struct class_record;

// The thunderer's own fields after the alien's.
struct alien_thunderer_instance : alien_instance {
    int32_t firing;           // 1 while the firing animation plays
    int32_t reforming;        // 1 while the re-forming animation plays
    int32_t burst_countdown;  // milliseconds before re-forming starts; 0 when none
};

// The class-wide shapes, loaded by the first thunderer's initialise; the firing and re-forming
// shapes come with their keyframe animations ("thun_fir.fkf", "thun_re4.fkf").
constexpr const char* THUNDERER_FIRING_SHAPE = "thun_fir.fsd";
constexpr const char* THUNDERER_REFORMING_SHAPE = "thun_re4.fsd";
constexpr const char* THUNDERER_MOVING_SHAPE = "thun_mov.fsd";
// A burst thunderer waits this long before it re-forms.
constexpr int32_t THUNDERER_BURST_MS = 4000;

// What a thunderer is doing, from its fields.
enum class ThundererPhase { normal, firing, burst, reforming };
ThundererPhase thunderer_phase(const alien_thunderer_instance* thunderer);
// Whether a hit of this weapon at strength 0 or below ends a thunderer for good (-1: no weapon, as
// for a hit without a live projectile); any other weapon bursts it.
bool thunderer_killing_weapon(int32_t weapon);

// The frame's part of the thunderer's recovery, run by its update whether or not it is drawn: the
// burst countdown runs down by ms and then starts the re-forming at clock 1; while firing or
// re-forming the animation clock advances by ticks (unless the alien's update already advanced it:
// advanced true) and an animation of frame_count frames that has run out ends the state (re-forming
// ends with the full strength). A state without animation (frame_count below 0) ends at once.
// 1 when a firing or re-forming ended this frame.
int32_t thunderer_recover(alien_thunderer_instance* thunderer, uint32_t ms, uint32_t ticks, bool advanced,
                          int32_t frame_count, int32_t full_strength);

// Declares class alien_fighter (parent alien) and class alien_thunderer (parent alien_fighter).
void declare_alien_fighter_class();
void declare_alien_thunderer_class();
class_record* alien_fighter_class();
class_record* alien_thunderer_class();
// The live object's thunderer record, or none.
alien_thunderer_instance* alien_thunderer_of(int32_t id);

// Frees the thunderer's class-wide animations and forgets its shapes (flight end, tests).
void alien_fighter_tidyup();
