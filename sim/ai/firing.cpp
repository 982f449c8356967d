// Weapon target scoring and weapon effects.
#include "sim/ai/firing.h"

#include <algorithm>
#include <cstring>

#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/files/filenote.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/shell/flightlink.h"
#include "game/utils/setpaths.h"
#include "game/utils/textcase.h"
#include "sim/ai/steering.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simglobals.h"

int32_t firing_weights[FIRING_WEIGHT_COUNT] = {};
int16_t best_target_score = -1;
weapon_fx_row weapon_fx[WEAPON_COUNT] = {};
WeaponFireFunction fire_function_table[FIRE_KIND_COUNT] = {};

static_assert(FIRE_KIND_COUNT == SIM_FIRE_KIND_COUNT);

namespace {
constexpr const char* firing_file = "firing.dat";
constexpr const char* weapons_file = "weaponfx.dat";
constexpr const char* firing_module = "firing";
constexpr const char* weapons_module = "weapons";
constexpr int32_t metres = 1024;

// The wingman's orders: engage the ordered target.
constexpr int32_t ORDER_WINGMAN_ENGAGE = 105;
constexpr int32_t ORDER_ENGAGE = 13;
constexpr int32_t ORDER_DEFEND = 11;

// The best score starts below every real score, so that any eligible candidate wins.
constexpr int16_t NO_SCORE = -10;
constexpr int16_t NOT_ELIGIBLE = -1;
// One tie in three replaces the earlier candidate.
constexpr int32_t TIE_DRAW_HIGH = 2;

// Range bands: the distance as a percentage of the weapon's reach, below each bound.
struct RangeBand {
    int64_t below;
    int weight;
};
constexpr RangeBand range_bands[] = {
    {20, WEIGHT_RANGE_20},   {40, WEIGHT_RANGE_40},   {60, WEIGHT_RANGE_60},
    {100, WEIGHT_RANGE_100}, {150, WEIGHT_RANGE_150},
};

// Longest quoted word read from "weaponfx.dat"; a longer one is a damaged row.
constexpr size_t FX_WORD_SIZE = 64;

int32_t weight(int number) { return firing_weights[number - 1]; }

// The selectors the target choice sends for every unit and hardpoint.
struct FiringSymbols {
    SymbolKeep get_weapon{"get_weapon"};
    SymbolKeep get_attacker{"get_attacker"};
};
FiringSymbols symbols;

fileio_file* open_data_file(const char* name, const char* module, int line)
{
    fileio_path* const data = fileio_define_path("", data_root);
    fileio_file* const file = data ? sfopen(data, name, "rb") : nullptr;
    fileio_free_path(data);
    if (!file)
        stop("Can't open file %s in %s at %d", name, module, line);
    return file;
}

int32_t id_of(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }
void* item_of(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }

bool holds(const ListNode* list, int32_t id) { return list && list_contains(item_of(id), list); }

// A combat unit's fields, or none for any other id.
bool unit_fields(int32_t id, SimUnitFields* out) { return id && sim_class_link.unit_fields(id, out); }

// The targets list of a combat unit, none for anything else.
const ListNode* targets_of(int32_t id)
{
    SimUnitFields fields{};
    return unit_fields(id, &fields) ? *fields.targets : nullptr;
}

bool shares_its_target(const char* class_name)
{
    return text_same_blind(class_name, "Fighter") || text_same_blind(class_name, "alien_fighter");
}

// 1 when the unit's order names the candidate as its target: ENG, or the wingman's engage.
bool ordered_target(int32_t unit, const SimUnitFields& fields, int32_t candidate)
{
    if (*fields.order_arg != candidate)
        return false;
    return *fields.order == ORDER_ENGAGE || (*fields.order == ORDER_WINGMAN_ENGAGE && unit == wingman_id);
}

// The range score for a distance within a weapon's reach (reach above 0), or -1 beyond 150 %.
int32_t range_score(int64_t distance, int64_t reach)
{
    const int64_t percent = (reach / 2 + 100 * distance) / reach;
    for (const RangeBand& band : range_bands)
        if (percent < band.below)
            return weight(band.weight);
    return NOT_ELIGIBLE;
}

// The 16-bit bonus sum of steps 5 of the score, added to the range score.
// candidate_targets is the candidate's targets list, none when it is no combat unit.
int32_t bonuses(int32_t unit, const SimUnitFields& fields, int32_t candidate, const ListNode* candidate_targets,
                int32_t distance, const ListNode* previous)
{
    int32_t sum = 0;
    if (candidate == player_ship_id && distance < weight(WEIGHT_PLAYER_DISTANCE))
        sum += weight(WEIGHT_PLAYER_CLOSE);
    if (holds(candidate_targets, unit))
        sum += weight(WEIGHT_TARGETS_US);
    if (!holds(previous, candidate))
        sum += weight(WEIGHT_NEW_TARGET);
    if (holds(*fields.targets, candidate))
        sum += weight(WEIGHT_CHOSEN_ALREADY);
    if ((*fields.order == ORDER_ENGAGE || *fields.order == ORDER_WINGMAN_ENGAGE) && *fields.order_arg == candidate)
        sum += weight(WEIGHT_ORDERED_TARGET);
    if (*fields.order == ORDER_DEFEND) {
        const int32_t defended = static_cast<int32_t>(*fields.order_arg);
        const int32_t factor = unit == wingman_id ? 2 : 1;
        if (holds(targets_of(candidate), defended))
            sum += factor * weight(WEIGHT_TARGETS_DEFENDED);
        if (defended && send_message0(defended, symbol_kept(&symbols.get_attacker)) == candidate)
            sum += factor * weight(WEIGHT_ATTACKS_DEFENDED);
    }
    return sum;
}

void read_flags(const char* word, weapon_fx_row* row)
{
    if (!std::strcmp(word, "NULL") || !std::strcmp(word, "NIL")) {
        row->flags_a = 0;
        return;
    }
    for (const char* c = word; *c; ++c) {
        switch (*c) {
        case 'A':
        case 'a': row->flags_b |= FX_B_A; break;
        case 'F':
        case 'f': row->flags_b |= FX_B_FACES_VIEWER; break;
        case 'L':
        case 'l': row->flags_a |= FX_A_LIGHT; break;
        case 'T':
        case 't': row->flags_b |= FX_B_ANIMATED; break;
        default: break;
        }
    }
}

// A row of "weaponfx.dat" that cannot be read: the stop names the file, the row and what it lacks
// under its message (the weapon's number, from 1).
[[noreturn]] void damaged_row(int row, const char* what, int line)
{
    file_reading_fault("row %d of %d: %s", row + 1, WEAPON_COUNT, what);
    stop("%s %d", weapons_module, line);
}

int32_t read_sound(fileio_file* file, int row)
{
    char name[FX_WORD_SIZE];
    if (!sfread_string(file, name, sizeof name))
        damaged_row(row, "a sound's quoted name is missing, or longer than 63 characters", __LINE__);
    return name[0] ? sim_class_link.sound_load(name) : 0;
}

int16_t read_trail(fileio_file* file, int row)
{
    char word[FX_WORD_SIZE];
    if (!sfread_word(file, word, sizeof word))
        damaged_row(row, "the trail word is missing (cut short)", __LINE__);
    if (!std::strcmp(word, "YELLOW"))
        return TRAIL_YELLOW;
    if (!std::strcmp(word, "WAVE"))
        return TRAIL_WAVE;
    if (!std::strcmp(word, "NULL") || !std::strcmp(word, "NIL"))
        return TRAIL_NONE;
    damaged_row(row, "the trail is none of YELLOW, WAVE, NULL and NIL", __LINE__);
}

int32_t read_number(fileio_file* file, int row)
{
    int32_t value = 0;
    if (!sfread_int(file, &value))
        damaged_row(row, "a number of the colour or the flash size is missing (cut short, or a word)", __LINE__);
    return value;
}

void read_fx_row(fileio_file* file, int number, weapon_fx_row* row)
{
    *row = {};
    char word[FX_WORD_SIZE];
    if (!sfread_string(file, word, sizeof word))
        damaged_row(number, "the quoted name is missing (cut short), or longer than 63 characters", __LINE__);
    // A name longer than the field is cut to the field's length.
    std::memcpy(row->name, word, std::min<size_t>(std::strlen(word), WEAPON_FX_NAME_LENGTH));
    if (!sfread_word(file, word, sizeof word))
        damaged_row(number, "the flags word is missing (cut short), or longer than 63 characters", __LINE__);
    read_flags(word, row);
    row->first_sound = read_sound(file, number);
    row->second_sound = read_sound(file, number);
    const int32_t red = read_number(file, number);
    const int32_t green = read_number(file, number);
    const int32_t blue = read_number(file, number);
    row->colour[0] = static_cast<uint8_t>(blue);
    row->colour[1] = static_cast<uint8_t>(green);
    row->colour[2] = static_cast<uint8_t>(red);
    row->colour[3] = 255;
    row->trail = read_trail(file, number);
    row->flash_size = static_cast<int16_t>(read_number(file, number));
}
}  // namespace

void firing_load()
{
    fileio_file* const file = open_data_file(firing_file, firing_module, __LINE__);
    const FileReading reading(firing_file);
    for (int n = 0; n < FIRING_WEIGHT_COUNT; ++n) {
        // A short file would leave weights unset: it stops like a damaged one.
        if (!sfread_int(file, &firing_weights[n])) {
            sfclose(file);
            file_reading_fault("holds %d of its %d weights (cut short, or a word among the numbers)", n,
                               FIRING_WEIGHT_COUNT);
            stop("%s %d", firing_module, __LINE__);
        }
    }
    sfclose(file);
    firing_weights[WEIGHT_PLAYER_DISTANCE - 1] *= metres;
}

void weapons_load_fx(fileio_file* file)
{
    const FileReading reading(weapons_file);
    for (int n = 0; n < WEAPON_COUNT; ++n)
        read_fx_row(file, n, &weapon_fx[n]);
}

int32_t weapons_start()
{
    fileio_file* const file = open_data_file(weapons_file, weapons_module, __LINE__);
    weapons_load_fx(file);
    sfclose(file);
    for (int kind = 0; kind < FIRE_KIND_COUNT; ++kind) {
        const bool installed = kind >= FIRE_KIND_FIRST_INSTALLED && kind <= FIRE_KIND_LAST_INSTALLED;
        fire_function_table[kind] = installed ? sim_class_link.fire_functions[kind] : nullptr;
    }
    return 1;
}

int64_t weapon_reach(int32_t weapon)
{
    if (weapon < 0 || weapon >= WEAPON_COUNT)
        return 0;
    const weapon_record& record = weapon_table[weapon];
    constexpr int speed = 7;
    constexpr int lifetime = 8;
    return static_cast<int64_t>(record.value[speed]) * record.value[lifetime];
}

namespace {
// The score of a candidate for a unit of the given fields and a weapon of the given reach: the unit's
// fields and the weapon's reach are taken once for all the candidates of a choice, the candidate's
// fields once for all its tests.
int16_t score_candidate(int32_t unit, const SimUnitFields& fields, int32_t candidate, int64_t reach,
                        const ListNode* previous)
{
    if (candidate == unit || !object_handle_of(candidate))
        return NOT_ELIGIBLE;
    SimUnitFields other{};
    const bool candidate_is_unit = unit_fields(candidate, &other);
    if (candidate_is_unit && *other.team == *fields.team)
        return NOT_ELIGIBLE;
    if (candidate_is_unit && *other.primary && !ordered_target(unit, fields, candidate))
        return NOT_ELIGIBLE;
    int32_t distance = 0;
    if (can_engage(unit, candidate, &distance) != 1)
        return NOT_ELIGIBLE;
    // A weapon without reach (speed or lifetime 0) cannot hit anything at any distance.
    if (reach <= 0)
        return NOT_ELIGIBLE;
    const int32_t range = range_score(distance, reach);
    if (range == NOT_ELIGIBLE)
        return NOT_ELIGIBLE;
    const ListNode* const candidate_targets = candidate_is_unit ? *other.targets : nullptr;
    // Scores are 16-bit: large weights wrap before the floor at 0.
    const auto total =
        static_cast<int16_t>(range + bonuses(unit, fields, candidate, candidate_targets, distance, previous));
    return total < 0 ? int16_t{0} : total;
}
}  // namespace

int16_t firing_score_target(int32_t unit, int32_t candidate, int32_t weapon, const ListNode* previous)
{
    SimUnitFields fields{};
    if (!unit_fields(unit, &fields))
        return NOT_ELIGIBLE;
    return score_candidate(unit, fields, candidate, weapon_reach(weapon), previous);
}

int32_t firing_pick_target(int32_t unit, int32_t hardpoint, const ListNode* previous)
{
    SimUnitFields fields{};
    if (!unit_fields(unit, &fields))
        return 0;
    const int32_t weapon = send_message0(hardpoint, symbol_kept(&symbols.get_weapon));
    const int64_t reach = weapon_reach(weapon);
    int16_t best = NO_SCORE;
    int32_t chosen = 0;
    for (int team = 0; team < TEAM_COUNT; ++team) {
        if (team == *fields.team || !team_list[team])
            continue;
        for (const ListNode* node = team_list[team]->next; node != team_list[team]; node = node->next) {
            const int32_t candidate = id_of(node->item);
            const int16_t score = score_candidate(unit, fields, candidate, reach, previous);
            if (score == NOT_ELIGIBLE)
                continue;
            if (score > best) {
                chosen = candidate;
                best = score;
            } else if (score == best && random_in_range(0, TIE_DRAW_HIGH) == 0) {
                chosen = candidate;
            }
        }
    }
    if (best > best_target_score)
        best_target_score = best;
    return chosen;
}

int16_t firing_choose_targets(int32_t unit)
{
    SimUnitFields fields{};
    if (!unit_fields(unit, &fields))
        return 0;
    best_target_score = NOT_ELIGIBLE;
    ListNode* const hardpoints = *fields.hardpoints;
    if (!hardpoints)
        return NOT_ELIGIBLE;
    ListNode* const previous = *fields.targets;
    ListNode* const chosen = list_create();
    if (!chosen)
        stop("%s %d", firing_module, __LINE__);
    *fields.targets = chosen;
    const object_handle* const handle = object_handle_of(unit);
    if (shares_its_target(handle->klass->name)) {
        const int32_t target =
            !list_is_empty(hardpoints) ? firing_pick_target(unit, id_of(list_first(hardpoints)), previous) : 0;
        for (const ListNode* node = hardpoints->next; node != hardpoints; node = node->next)
            list_push_front(item_of(target), chosen);
    } else {
        for (const ListNode* node = hardpoints->next; node != hardpoints; node = node->next)
            list_push_back(item_of(firing_pick_target(unit, id_of(node->item), previous)), chosen);
    }
    if (previous)
        list_destroy(previous);
    return best_target_score;
}

void firing_reset_for_tests()
{
    std::memset(firing_weights, 0, sizeof firing_weights);
    std::memset(weapon_fx, 0, sizeof weapon_fx);
    for (WeaponFireFunction& fire : fire_function_table)
        fire = nullptr;
    best_target_score = NOT_ELIGIBLE;
}
