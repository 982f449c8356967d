// A save into a slot that already holds a saved game: one scenario for every screen that saves.
#include "save_over_saved.h"

#include <gtest/gtest.h>

#include "game/utils/campstate.h"

// Plays two rounds on one slot, keeping first and replacing second, because the replacement
// changes the bytes both rounds compare against. The turn is written into the campaign state
// beforehand, so the new file can be recognised by that field's first byte; its size is tested
// before that byte is read.
std::string expect_save_asks_before_replacing(const SaveOverSaved& steps, int16_t turn_played)
{
    const std::string first = steps.slot_bytes();
    EXPECT_EQ(first.size(), CAMPAIGN_STATE_SIZE) << "the slot holds a saved game";
    campaign_write_i16(CS_CAMPAIGN_TURN, turn_played);
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "kept");
        steps.save();
        steps.expect_asked();
        EXPECT_TRUE(steps.slot_bytes() == first) << "asked: the slot's file is unchanged";
        steps.answer(replace);
        if (!replace) {
            EXPECT_TRUE(steps.slot_bytes() == first) << "kept: the slot's file is unchanged";
        }
    }
    const std::string replaced = steps.slot_bytes();
    EXPECT_EQ(replaced.size(), CAMPAIGN_STATE_SIZE);
    EXPECT_TRUE(replaced.size() > CS_CAMPAIGN_TURN &&
                static_cast<uint8_t>(replaced[CS_CAMPAIGN_TURN]) == static_cast<uint8_t>(turn_played))
        << "replaced by the game played";
    if (steps.stray_answer) {
        // Moving the turn on makes an unwanted save visible: with turn 5 in the slot, the game now
        // stands at 6.
        campaign_write_i16(CS_CAMPAIGN_TURN, static_cast<int16_t>(turn_played + 1));
        steps.stray_answer();
        EXPECT_TRUE(steps.slot_bytes() == replaced) << "an answer with no question open saves nothing";
    }
    return replaced;
}
