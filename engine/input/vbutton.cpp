// Virtual buttons: every digital input as one button array, with callbacks bound to buttons and modifier conditions.
#include "engine/input/vbutton.h"

#include <cstring>

#include "engine/input/joystick.h"
#include "engine/base/list.h"
#include "platform/win32/input.h"

namespace {
// Holds the state of every button and turns changes into callbacks. vbutton_set_state is the entry
// for changes: it stores the state, fires the button's primary binding, updates the modifier word
// and then re-evaluates the bindings that depend on modifiers. Those sit in numbered slots, listed
// per button and, while their button is down, also per modifier, so a modifier change visits just
// the bindings it can affect. Held bindings are collected on a list that vbutton_update_held
// walks. Callbacks may map and unmap during these walks.
constexpr int modifier_count = 3;  // Shift, Control, Alt: buttons 16, 17, 18
constexpr int first_modifier_button = 16;

struct VButtonState {
    bool set_up = false;
    uint8_t states[VBUTTON_COUNT] = {};
    // Bit m mirrors the state of button 16 + m.
    uint32_t shift_word = 0;
    vbutton_binding primary[VBUTTON_COUNT] = {};
    ListNode* shifted_lists[VBUTTON_COUNT] = {};  // per button, created when first needed
    vbutton_binding shifted[VBUTTON_SHIFTED_COUNT] = {};
    // The last evaluated result of matches for each slot; callbacks fire when it flips.
    bool active[VBUTTON_SHIFTED_COUNT] = {};
    ListNode* modifier_lists[modifier_count] = {};
    ListNode* held = nullptr;
};
VButtonState vb;

bool is_joystick_button(int button) { return button >= VBUTTON_JOYSTICK_FIRST && button < VBUTTON_COUNT; }

// Valid only for bindings inside vb.shifted, not for primary ones.
int slot_of(const vbutton_binding* binding) { return static_cast<int>(binding - vb.shifted); }

bool matches(const vbutton_binding* binding)
{
    // Modifiers outside the mask are ignored. Mask 5 with state 1 wants Shift down and Alt up: a
    // shift word of 3 (Shift and Control) gives 3 & 5 = 1 and matches.
    return vb.states[binding->button] && (vb.shift_word & binding->shift_mask) == binding->shift_state;
}

void fire(vbutton_binding* binding, int state)
{
    if (!binding->used || !binding->callback)
        return;
    switch (binding->type) {
    case VBUTTON_PRESS:
        if (state == 1)
            binding->callback(binding->data, state);
        break;
    case VBUTTON_RELEASE:
        if (state == 0)
            binding->callback(binding->data, state);
        break;
    case VBUTTON_BOTH: binding->callback(binding->data, state); break;
    // No callback here; the change only puts the binding on the held list or takes it off.
    case VBUTTON_HELD:
        if (state)
            list_add_unique(binding, vb.held);
        else
            list_remove(binding, vb.held);
        break;
    default: break;
    }
}

// Copies a list's bindings so that callbacks may change the list while it is walked; the walk
// then checks that each binding is still on the list before acting on it.
int snapshot(const ListNode* list, vbutton_binding** out, int capacity)
{
    int count = 0;
    for (const ListNode* node = list->next; node != list && count < capacity; node = node->next)
        out[count++] = static_cast<vbutton_binding*>(node->item);
    return count;
}

void reevaluate(vbutton_binding* binding)
{
    const int slot = slot_of(binding);
    const bool now = matches(binding);
    if (now == vb.active[slot])
        return;
    // Stored before firing, so a callback that changes buttons itself finds the new result and
    // does not fire this edge again.
    vb.active[slot] = now;
    fire(binding, now ? 1 : 0);
}

void join_modifier_lists(vbutton_binding* binding)
{
    // A binding with mask 0 joins no list, as no modifier can change its result.
    for (int m = 0; m < modifier_count; ++m)
        if (binding->shift_mask & (1u << m))
            list_add_unique(binding, vb.modifier_lists[m]);
}

void leave_modifier_lists(vbutton_binding* binding)
{
    for (int m = 0; m < modifier_count; ++m)
        list_remove(binding, vb.modifier_lists[m]);
}

void modifier_changed(int modifier)
{
    vbutton_binding* bindings[VBUTTON_SHIFTED_COUNT];
    const int count = snapshot(vb.modifier_lists[modifier], bindings, VBUTTON_SHIFTED_COUNT);
    for (int i = 0; i < count; ++i)
        if (list_contains(bindings[i], vb.modifier_lists[modifier]))
            reevaluate(bindings[i]);
}

void shifted_bindings_changed(int button, int state)
{
    ListNode* const list = vb.shifted_lists[button];
    if (!list)
        return;
    vbutton_binding* bindings[VBUTTON_SHIFTED_COUNT];
    const int count = snapshot(list, bindings, VBUTTON_SHIFTED_COUNT);
    for (int i = 0; i < count; ++i) {
        vbutton_binding* const binding = bindings[i];
        if (!list_contains(binding, list))
            continue;
        // With Control+X, releasing Control first already fired the 0; releasing X then finds
        // active false and fires nothing.
        reevaluate(binding);
        // Without this check, a binding that unmapped itself on a press would go back on the
        // modifier lists with its slot already free.
        if (!binding->used)
            continue;  // its callback unmapped it
        if (state)
            join_modifier_lists(binding);
        else
            leave_modifier_lists(binding);
    }
}

void read_initial_states()
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    std::memset(vb.states, 0, sizeof vb.states);
    for (int key = 0; key < 256; ++key)
        vb.states[key] = (keys[key] & 0x80) ? 1 : 0;
    // The low bit of a key state is the lock light, the high bit whether the key is down.
    vb.states[VBUTTON_CAPS_TOGGLE] = keys[VK_CAPITAL] & 0x01;
    vb.states[VBUTTON_NUM_TOGGLE] = keys[VK_NUMLOCK] & 0x01;
    vb.states[VBUTTON_SCROLL_TOGGLE] = keys[VK_SCROLL] & 0x01;
    // Gives real states only if joystick_setup has already run; before that joystick_button_down
    // returns 0.
    for (int button = VBUTTON_JOYSTICK_FIRST; button < VBUTTON_COUNT; ++button)
        vb.states[button] = joystick_button_down(button - VBUTTON_JOYSTICK_FIRST) ? 1 : 0;
    // Comes after the key loop, which would otherwise overwrite it.
    vb.states[VBUTTON_ALWAYS] = 1;
    vb.shift_word = 0;
    for (int m = 0; m < modifier_count; ++m)
        if (vb.states[first_modifier_button + m])
            vb.shift_word |= 1u << m;
}

// A wanted modifier outside the mask could never match: mask 1 with state 2 leaves 2 & ~1 = 2 and
// is refused.
bool valid_condition(uint32_t mask, uint32_t state) { return mask <= 7 && state <= 7 && (state & ~mask) == 0; }

int map_shifted(int type, int button, uint32_t mask, uint32_t state, VButtonCallback callback, intptr_t data)
{
    int slot = 0;
    while (slot < VBUTTON_SHIFTED_COUNT && vb.shifted[slot].used)
        ++slot;
    if (slot == VBUTTON_SHIFTED_COUNT)
        return -1;
    vbutton_binding* const binding = &vb.shifted[slot];
    *binding = {type, true, callback, data, button, mask, state};
    if (!vb.shifted_lists[button])
        vb.shifted_lists[button] = list_create();
    list_push_back(binding, vb.shifted_lists[button]);
    // Recorded without firing, so a binding made while its combination is down gets no press until
    // the combination has ended and come again.
    vb.active[slot] = matches(binding);
    // The button is already down, so no press will come to do this; without it modifier changes
    // would miss the binding.
    if (vb.states[button])
        join_modifier_lists(binding);
    return VBUTTON_COUNT + slot;
}
}  // namespace

void vbutton_setup()
{
    if (vb.set_up)
        return;
    std::memset(vb.primary, 0, sizeof vb.primary);
    std::memset(vb.shifted, 0, sizeof vb.shifted);
    std::memset(vb.active, 0, sizeof vb.active);
    read_initial_states();
    for (ListNode*& list : vb.modifier_lists)
        list = list_create();
    vb.held = list_create();
    vb.set_up = true;
}

void vbutton_tidyup()
{
    if (!vb.set_up)
        return;
    // The unmapping needs the lists and set_up, so it comes before both are torn down. It also
    // returns the joystick use counts.
    for (int id = 0; id < VBUTTON_ID_COUNT; ++id)
        vbutton_unmap(id);
    for (ListNode*& list : vb.shifted_lists) {
        list_destroy(list);
        list = nullptr;
    }
    for (ListNode*& list : vb.modifier_lists) {
        list_destroy(list);
        list = nullptr;
    }
    list_destroy(vb.held);
    vb.held = nullptr;
    vb.set_up = false;
}

int vbutton_map(int type, int button, uint32_t shift_mask, uint32_t shift_state, VButtonCallback callback,
                intptr_t data)
{
    if (!vb.set_up || button < 0 || button >= VBUTTON_COUNT || !valid_condition(shift_mask, shift_state))
        return -1;
    int id;
    // An unconditional binding takes the button's primary place if that is free; a second one goes
    // to a slot with mask 0, which matches under any modifiers.
    if (shift_mask == 0 && !vb.primary[button].used) {
        vb.primary[button] = {type, true, callback, data, button, 0, 0};
        id = button;
    } else {
        id = map_shifted(type, button, shift_mask, shift_state, callback, data);
        if (id < 0)
            return -1;
    }
    // Reached only after a successful binding, so each id is counted once and vbutton_unmap takes
    // it back once.
    if (is_joystick_button(button))
        joystick_button_notify(button - VBUTTON_JOYSTICK_FIRST, 1, 0);
    return id;
}

void vbutton_unmap(int id)
{
    if (!vb.set_up || id < 0 || id >= VBUTTON_ID_COUNT)
        return;
    vbutton_binding* binding;
    if (id < VBUTTON_COUNT) {
        binding = &vb.primary[id];
        if (!binding->used)
            return;
    } else {
        const int slot = id - VBUTTON_COUNT;
        binding = &vb.shifted[slot];
        if (!binding->used)
            return;
        list_remove(binding, vb.shifted_lists[binding->button]);
        // Bindings are on the modifier lists only while their button is down.
        if (vb.states[binding->button])
            leave_modifier_lists(binding);
        vb.active[slot] = false;
    }
    // Otherwise a binding unmapped while held would stay on the list, and its storage could be
    // reused by a new one. No release callback is made.
    list_remove(binding, vb.held);
    const int button = binding->button;
    binding->used = false;
    binding->callback = nullptr;
    if (is_joystick_button(button))
        joystick_button_notify(button - VBUTTON_JOYSTICK_FIRST, 0, 0);
}

int vbutton_state(int button) { return button >= 0 && button < VBUTTON_COUNT ? vb.states[button] : 0; }

void vbutton_set_state(int button, int state)
{
    if (button < 0 || button >= VBUTTON_COUNT)
        return;
    const uint8_t value = state ? 1 : 0;
    // Only real changes go further, so joystick_update can feed the same state at every update
    // without repeating callbacks.
    if (vb.states[button] == value)
        return;
    vb.states[button] = value;
    // The primary callback of a modifier runs before the shift word changes, so
    // vbutton_shift_state still gives the old value there.
    fire(&vb.primary[button], value);
    const int modifier = button - first_modifier_button;
    if (modifier >= 0 && modifier < modifier_count) {
        if (value)
            vb.shift_word |= 1u << modifier;
        else
            vb.shift_word &= ~(1u << modifier);
        // Before setup the lists do not exist; states and the shift word are still tracked, then
        // read afresh by vbutton_setup.
        if (vb.set_up)
            modifier_changed(modifier);
    }
    if (vb.set_up)
        shifted_bindings_changed(button, value);
}

void vbutton_update_held()
{
    if (!vb.set_up)
        return;
    vbutton_binding* bindings[VBUTTON_ID_COUNT];
    const int count = snapshot(vb.held, bindings, VBUTTON_ID_COUNT);
    // An earlier callback in this walk may have unmapped or released a later binding, hence the
    // check against the live list.
    for (int i = 0; i < count; ++i)
        if (list_contains(bindings[i], vb.held) && bindings[i]->callback)
            bindings[i]->callback(bindings[i]->data, 1);
}

uint32_t vbutton_shift_state() { return vb.shift_word; }
