// Test seam of the mission generator: a Data folder of the test's own whose "missions" folder holds a
// copy of the sample tables, campaign records to generate from, and the forces described as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/base/list.h"
#include "engine/files/fileio.h"
#include "game/game_folders.h"
#include "game/screens/cheats.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"
#include "sim/mission/keywords.h"
#include "sim/mission/missfile.h"
#include "sim/mission/missgen.h"
#include "sim/mission/orbat.h"
#include "sim/mission/pricelist.h"

// The sample tables' sides and planets by their ids.
inline constexpr int16_t upn = 100, aliens = 101, pirates = 102;
inline constexpr int16_t venus = 1, earth = 2, mars = 3;

class MissionsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        missgen_reset_for_tests();
        std::filesystem::create_directories(data());
        std::filesystem::copy(std::string(DROV_SOURCE_DIR) + "/data/game/data/missions", missions(),
                              std::filesystem::copy_options::recursive);
        data_root = fileio_define_root(GameFolders::windows(data()).c_str(), nullptr);
        ASSERT_NE(data_root, nullptr);
    }
    void TearDown() override
    {
        missgen_reset_for_tests();
        alien_choice = 0;
    }

    std::filesystem::path data() const { return folders.work() / "data"; }
    std::filesystem::path missions() const { return data() / "missions"; }
    // Replaces (or adds) a table of the missions folder.
    void write_table(const std::string& name, const std::string& text) const
    {
        GameFolders::write(missions() / name, text);
    }

    // The campaign: its turn, the aliens' arrival turn and state, and the turn's key offer.
    static void set_campaign(int16_t turn, int16_t alien_arrival, int32_t alien_state, int16_t key_offer = -1)
    {
        campaign_write_i16(CS_CAMPAIGN_TURN, turn);
        campaign_write_i16(CS_ALIEN_ARRIVAL_TURN, alien_arrival);
        campaign_write_i32(CS_ALIEN_STATE, alien_state);
        campaign_write_i16(CS_PRIORITY_SLOT, key_offer);
    }
    // Writes the record of a slot (0 to 5 the current offers, else the single mission).
    static void set_mission(int16_t slot, int16_t type, int16_t attacker, int16_t defender, int16_t location)
    {
        const size_t record =
            slot >= 0 && slot <= 5 ? mission_record_offset(CS_CURRENT_OFFERS, slot) : CS_SINGLE_MISSION;
        campaign_write_i16(record + MR_TYPE, type);
        campaign_write_i16(record + MR_ATTACKER, attacker);
        campaign_write_i16(record + MR_DEFENDER, defender);
        campaign_write_i16(record + MR_LOCATION, location);
    }

    // A formation as "{kind kind! ...}" ("!" marks a primary unit).
    static std::string describe(const orbat_formation* formation)
    {
        std::string text = "{";
        for (void* item = list_next(nullptr, formation->units); item; item = list_next(item, formation->units)) {
            const orbat_unit* const unit = static_cast<const orbat_unit*>(item);
            text +=
                std::string(text.size() > 1 ? " " : "") + missgen_keyword_word(unit->kind) + (unit->primary ? "!" : "");
        }
        return text + "}";
    }
    // A force table, one line per wave: "wave N budget B: {...} {...} + {bought} {bought}".
    static std::string describe(const force_table& force)
    {
        std::string text = "level " + std::to_string(force.level) + "\n";
        if (!force.waves)
            return text;
        for (void* item = list_next(nullptr, force.waves); item; item = list_next(item, force.waves)) {
            const orbat_wave* const wave = static_cast<const orbat_wave*>(item);
            text += "wave " + std::to_string(wave->number) + " budget " + std::to_string(wave->budget) + ":";
            for (void* f = list_next(nullptr, wave->formations); f; f = list_next(f, wave->formations)) {
                const orbat_formation* const formation = static_cast<const orbat_formation*>(f);
                text += " " + describe(formation) + (formation->from_file ? "" : "?");
            }
            text += " +";
            for (void* f = list_next(nullptr, wave->bought); f; f = list_next(f, wave->bought)) {
                const orbat_formation* const formation = static_cast<const orbat_formation*>(f);
                text += " " + describe(formation) + (formation->from_file ? "?" : "");
            }
            text += "\n";
        }
        return text;
    }

    GameFolders folders;
};
