// Strategic events: the deck of 19 cards from which a turn may draw a new mine or a political change.
#pragma once

#include <cstdint>

constexpr int EVENT_CARD_COUNT = 19;
// The card that does nothing and stays in the deck.
constexpr int16_t EVENT_CARD_NOTHING = 8;

struct event_deck_state {
    int16_t cards[EVENT_CARD_COUNT];
    int16_t last;   // the index of the last card still in the deck
    int16_t drawn;  // the index of the card last drawn
};
extern event_deck_state event_deck;

// Cards 0 to 18 in order, last index 18, drawn index 0.
void event_deck_reset();
// Draws one card, applies it and discards it (all but the card that does nothing); sets event_drawn.
void strat_random_event();
// Swaps the drawn card with the last card still in the deck, which then holds one card fewer.
void event_deck_discard();
// Gives the planet a new mine of the size on a free site of that kind, if any: 1 when it did.
int event_new_mine(int planet, int size);
