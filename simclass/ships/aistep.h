// The AI unit step: the one per-frame step that every AI-flown unit class runs in its update
// (re-think, movement mode, repair, turn, move, view element, appendages, fire), with the hooks in
// which the classes differ.
#pragma once

#include <cstdint>

struct active_instance;
struct class_record;

// A class's part of the step. An empty hook takes the default named with it.
struct AiStepHooks {
    // The class whose update runs first as the inherited step (the stepping class's parent).
    const class_record* parent;
    // The class's decision: turns the order into a movement mode when the unit re-thinks. None:
    // the unit only asks for orders.
    void (*decide)(int32_t id);
    // Before the inherited update. None: nothing.
    void (*before_update)(int32_t id, active_instance* unit);
    // After the inherited update: true skips the re-think and the movement mode this frame. None:
    // never skipped.
    bool (*holds_thinking)(int32_t id, active_instance* unit);
    // Whether the unit re-thinks its order this frame (its movement mode runs either way). None:
    // always.
    bool (*rethinks)(const active_instance* unit);
    // The repair after the movement mode. None: no repair.
    void (*repair)(int32_t id, active_instance* unit);
    // Whether the orientation turns by the rotation rates. None: when max_speed is above 0.
    bool (*turns)(const active_instance* unit);
    // Whether the bank is levelled on a surface mission. None: never.
    bool (*levels_bank)(const active_instance* unit);
    // After moving, before the view element follows (ground snapping). None: nothing.
    void (*after_move)(int32_t id, active_instance* unit);
    // Whether the unit sends itself fire. None: always.
    bool (*fires)(const active_instance* unit);
    // At the end of the step. None: nothing.
    void (*after_step)(int32_t id, active_instance* unit);
};

// Runs the step for a live unit; the id, or 0 when the unit is not live.
int32_t ai_unit_step(int32_t id, const AiStepHooks& hooks);

// Ready-made hooks: always; when max_speed is above 0; not while leaving through a jump (mode 11).
bool ai_step_always(const active_instance* unit);
bool ai_step_when_moving(const active_instance* unit);
bool ai_step_not_leaving(const active_instance* unit);

// The repair rule: only while strength is below value but at least value / 2, strength grows by
// the amount. 1 when it grew.
int32_t ship_repair_by(active_instance* unit, int32_t amount);
// The campaign's repair: only in the campaign (option set 1) and with a recharge rate R (strength
// per second) other than 0: ship_repair_by((R x frame_ms + 500) / 1000).
int32_t ship_campaign_repair(active_instance* unit, uint32_t recharge);
