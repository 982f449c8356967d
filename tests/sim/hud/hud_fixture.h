// Test fixture for the HUD: the kit's flight world with its classes declared, a positioned test unit
// class that answers the HUD's questions from its fields, the player's ship and a mission controller
// that logs its WSO actions, and the panel geometry of the kit's screen (m_x = m_y = 10 at 64 by 48).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/readdata.h"
#include "kit/simkit.h"
#include "sim/ai/unitrecords.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simglobals.h"
#include "sim/hud/hudcore.h"
#include "sim/hud/hudlayout.h"

// A contact's object: the positioned fields, then what its handlers answer.
struct hud_test_unit : owmobile_instance {
    int32_t team;
    int32_t target;
    int32_t missile;
    int32_t primary;
};

// The WSO actions the mission controller received ("wso_action 0 2700").
inline std::vector<std::string> hud_wso_actions;

inline hud_test_unit* hud_unit(int32_t id) { return static_cast<hud_test_unit*>(object_instance(id)); }
inline int32_t hud_unit_team(int32_t id, intptr_t, intptr_t, intptr_t) { return hud_unit(id)->team; }
inline int32_t hud_unit_target(int32_t id, intptr_t, intptr_t, intptr_t) { return hud_unit(id)->target; }
inline int32_t hud_unit_missile(int32_t id, intptr_t, intptr_t, intptr_t) { return hud_unit(id)->missile; }
inline int32_t hud_unit_primary(int32_t id, intptr_t, intptr_t, intptr_t) { return hud_unit(id)->primary; }
inline int32_t hud_log_wso_action(int32_t, intptr_t kind, intptr_t time, intptr_t)
{
    hud_wso_actions.push_back("wso_action " + std::to_string(kind) + " " + std::to_string(time));
    return 1;
}

// The player's ship's answers through the class link.
struct HudShipAnswers {
    int32_t sensors = 0;  // system 5's status
    int32_t system7 = 0;
    int32_t sensor_bonus = 0;
    int32_t weapon = -1;
};
inline HudShipAnswers hud_ship;

class HudTest : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        for (const auto declare : sim_class_link.declare)
            declare();
        unit_class = new_class(sizeof(class_record), "hudunit", sizeof(hud_test_unit), find_class("owmobile"));
        ASSERT_NE(unit_class, nullptr);
        declare_method(unit_class, "get_team", 1, hud_unit_team);
        declare_method(unit_class, "get_target", 1, hud_unit_target);
        declare_method(unit_class, "is_missile", 1, hud_unit_missile);
        declare_method(unit_class, "is_primary", 1, hud_unit_primary);
        class_record* const controller =
            new_class(sizeof(class_record), "hudcon", sizeof(world_instance), find_class("World"));
        ASSERT_NE(controller, nullptr);
        declare_method(controller, "wso_action", 3, hud_log_wso_action);
        gamecon_id = new_object(controller);
        hud_ship = HudShipAnswers{};
        sim_class_link.ship_system_status = [](int32_t, int32_t system) {
            return system == 5 ? hud_ship.sensors : system == 7 ? hud_ship.system7 : 0;
        };
        sim_class_link.ship_sensor_bonus = [](int32_t) { return hud_ship.sensor_bonus; };
        sim_class_link.ship_current_weapon = [](int32_t) { return hud_ship.weapon; };
        player_ship_id = new_object(unit_class);
        hud_unit(player_ship_id)->team = ship_team;
        hud_wso_actions.clear();
        for (wso_record& crew : saved_wsos)
            crew = wso_table[&crew - saved_wsos];
        hud_layout_slots();
        hud_gauge_list = list_create();
        frame_ms = 20;
    }

    void TearDown() override
    {
        for (int i = 0; i < WSO_COUNT; ++i)
            wso_table[i] = saved_wsos[i];
        hud_reset();
        SimTest::TearDown();
    }

    // A unit of a team seen at a view position and screen position, detected unless told.
    int32_t make_contact(int32_t team, Vector3 view, int32_t sx = 32, int32_t sy = 24, bool detected = true)
    {
        const int32_t id = new_object(unit_class);
        hud_test_unit* const unit = hud_unit(id);
        unit->team = team;
        unit->view_position = view;
        unit->screen_x = sx;
        unit->screen_y = sy;
        hud_add_contact(id, 7);
        hud_take_pending_contacts();
        hud_find_contact(id)->detected = detected ? 1 : 0;
        return id;
    }
    // A unit at a distance straight ahead (world units), on screen.
    int32_t ahead(int32_t team, int32_t distance, bool detected = true)
    {
        return make_contact(team, {0, 0, distance}, 32, 24, detected);
    }

    static std::vector<int32_t> ids(const ListNode* list)
    {
        std::vector<int32_t> out;
        for (const ListNode* node = list ? list->next : nullptr; node && node != list; node = node->next)
            out.push_back(static_cast<const hud_contact*>(node->item)->id);
        return out;
    }

    void set_wso_skill(uint32_t skill)
    {
        campaign_write_i16(CS_WSO_INDEX, 0);
        wso_table[0].attribute[1] = skill;
    }

    static constexpr int32_t ship_team = 1;
    class_record* unit_class = nullptr;
    wso_record saved_wsos[WSO_COUNT];
};
