// Sim classes' test fixture: the sim test kit's world with the real base classes (owmobile,
// owobject, active) declared and small test classes below them that log what they are sent.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/utils/readdata.h"
#include "kit/simkit.h"
#include "simclass/base/active.h"
#include "simclass/base/owmobile.h"
#include "simclass/base/owobject.h"

// What a test mount (a stand-in hardpoint) answers.
struct MountAnswers {
    int32_t weapon = 0;
    int32_t type = 0;
};

class SimClassTest : public SimTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Test classes: "unit" (an active that logs gate_out and hit), "boss" (a controller that logs
    // request_orders and escort), "mount" (a hardpoint that answers get_weapon and get_type and logs
    // align and fire), "carrier" (an owobject that logs hit) and "part" (an appendage whose kill
    // sends lose_appendage back to its carrier and puts it on the kill list).
    static int32_t make(const char* class_name);
    int32_t make_unit(int32_t x = 0, int32_t y = 0, int32_t z = 0);
    int32_t make_mount(int32_t weapon, int32_t type = 0);
    // A part riding on the carrier (new_appendage sent).
    int32_t make_part(int32_t carrier);

    static std::vector<std::string>& log();
    static std::vector<std::string> lines(const std::string& prefix);
    static std::map<int32_t, MountAnswers>& mounts();
    static std::map<int32_t, int32_t>& part_carriers();

    static ListNode* id_list(const std::vector<int32_t>& ids);
    static std::vector<int32_t> ids(const ListNode* list);
    // A weapon of the table with the given speed and lifetime (its reach is their product >> 7).
    void set_weapon(int32_t weapon, uint32_t speed, uint32_t lifetime);

    std::vector<ListNode*> lists;

private:
    weapon_record saved_weapons[WEAPON_COUNT]{};
};
