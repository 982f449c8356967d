// Test fixture of the weapon mounts and damageable parts.
#include "appendage/parts_fixture.h"

#include <filesystem>
#include <fstream>

#include "engine/base/symbol.h"
#include "game/utils/setpaths.h"
#include "graphics/shape/shape.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "sim/frame/simglobals.h"
#include "simclass/appendage/appendage.h"
#include "simclass/appendage/component.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/munitions/projectile.h"

namespace {
// Everything the message handlers share with the tests. SetUp and TearDown both replace it whole,
// so neither the log nor the energy answer carries over into the next test.
struct PartsFixtureState {
    std::vector<std::string> sent;
    int32_t energy = 1;
};
PartsFixtureState parts_fixture;

// Puts a space before each value, so the result joins straight onto a word: "hit" with {12, 0, 50}
// becomes "hit 12 0 50".
std::string parts_words(std::initializer_list<intptr_t> values)
{
    std::string line;
    for (const intptr_t v : values)
        line += " " + std::to_string(v);
    return line;
}

// Returns the id it was given, so a handler can log and answer with its own id in one statement.
int32_t parts_note(int32_t id, const std::string& line)
{
    parts_fixture.sent.push_back(line);
    return id;
}

int32_t gunship_hit(int32_t id, intptr_t hitter, intptr_t damage, intptr_t)
{
    return parts_note(id, "hit" + parts_words({id, hitter, damage}));
}
int32_t gunship_energy(int32_t id, intptr_t cost, intptr_t, intptr_t)
{
    // The id that parts_note returns is dropped here, because the answer has to be the value the
    // test set.
    parts_note(id, "energy_weapon" + parts_words({id, cost}));
    return parts_fixture.energy;
}
int32_t gunship_lose_appendage(int32_t id, intptr_t appendage, intptr_t, intptr_t)
{
    parts_note(id, "lose_appendage" + parts_words({id, appendage}));
    // The loss is logged first and then passed up to the "active" class, so the gunship still goes
    // through the ordinary handling.
    return call_inherited1(find_class("active"), id, appendage);
}
int32_t tally_player_fire(int32_t id, intptr_t weapon, intptr_t, intptr_t)
{
    return parts_note(id, "player_fire" + parts_words({weapon}));
}

// An instance_size of 0 means the parent's size. That reads the parent's record, so the parent
// class must be declared before this call.
class_record* parts_declare(const char* name, const char* parent, uint32_t instance_size = 0)
{
    class_record* const base = find_class(parent);
    return new_class(sizeof(class_record), name, instance_size ? instance_size : base->instance_size, base);
}
}  // namespace

void PartsTest::SetUp()
{
    AppendageTest::SetUp();
    parts_fixture = PartsFixtureState{};
    declare_app_component_class();
    declare_app_hardpoint_class();
    declare_hemi_hardpoint_class();
    class_record* const gunship = parts_declare("gunship", "active");
    // The argument count includes the receiver: id, hitter and damage make 3.
    declare_method(gunship, "hit", 3, gunship_hit);
    declare_method(gunship, "energy_weapon", 2, gunship_energy);
    declare_method(gunship, "lose_appendage", 2, gunship_lose_appendage);
    class_record* const tally = parts_declare("tally", "owmobile");
    declare_method(tally, "player_fire", 2, tally_player_fire);
    declare_projectile_class();
}

void PartsTest::TearDown()
{
    gamecon_id = 0;
    parts_fixture = PartsFixtureState{};
    AppendageTest::TearDown();
}

int32_t PartsTest::make_gunship(int32_t x, int32_t y, int32_t z)
{
    const int32_t id = make("gunship");
    world_set_position(base_of(id), {x, y, z});
    return id;
}

int32_t PartsTest::make_shot(int32_t owner)
{
    const int32_t id = make("projectile");
    projectile_of(id)->owner = owner;
    return id;
}

int32_t& PartsTest::energy_answer() { return parts_fixture.energy; }

std::vector<std::string>& PartsTest::sent() { return parts_fixture.sent; }

std::vector<std::string> PartsTest::sent(const std::string& prefix)
{
    // Matches from the start of the line, so "hit" does not pick up "component_hit 12 14 0 50". An
    // empty prefix returns the whole log.
    std::vector<std::string> found;
    for (const std::string& line : parts_fixture.sent)
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}
