// Research: the projects' progress each turn from the planets' contribution and recon bonuses, their
// completion and chaining, and the funding pool.
#include "game/strategy/research.h"

#include "game/strategy/news.h"
#include "game/strategy/planets.h"
#include "game/utils/campstate.h"

int16_t research_cost_percent = 100;

namespace {
constexpr int16_t reset_allocation = 5;
constexpr int full_funding = 100;

// Cost percentages by the planets' total contribution.
constexpr int raised_cost_from = 52;
constexpr int high_cost_from = 58;
constexpr int16_t usual_cost_percent = 100;
constexpr int16_t raised_cost_percent = 110;
constexpr int16_t high_cost_percent = 115;

constexpr int16_t recon_type = 10;
constexpr int16_t rd_recon_type = 11;
constexpr int32_t success_result = 3;
constexpr int current_slot_last = 5;
constexpr int single_slot = 18;

// The recon bonuses of the classes a, b and c.
struct ReconBonus {
    int a = 0, b = 0, c = 0;
};

size_t project_field(int project, size_t field) { return rd_project_offset(project) + field; }
uint8_t flags_of(int project) { return campaign_read_u8(project_field(project, RD_FLAGS)); }
bool in_development(int project) { return (flags_of(project) & RD_IN_DEVELOPMENT) != 0; }
int cost_of(int project, int turn_index)
{
    return campaign_read_i16(project_field(project, RD_COST + 2 * static_cast<size_t>(turn_index)));
}
void set_i16(int project, size_t field, int value)
{
    campaign_write_i16(project_field(project, field), static_cast<int16_t>(value));
}
// Progress is 16-bit unsigned and wraps.
void add_progress(int project, int amount)
{
    const size_t field = project_field(project, RD_PROGRESS);
    campaign_write_u16(field, static_cast<uint16_t>(campaign_read_u16(field) + amount));
}

bool aliens_present() { return campaign_read_i32(CS_ALIEN_STATE) != 0; }

// The record of the flown mission: a current offer or the slot-18 record; none for other slots.
bool flown_record(size_t& record)
{
    const int slot = campaign_read_i16(CS_SELECTED_MISSION_SLOT);
    if (slot >= 0 && slot <= current_slot_last)
        record = mission_record_offset(CS_CURRENT_OFFERS, slot);
    else if (slot == single_slot)
        record = CS_SINGLE_MISSION;
    else
        return false;
    return true;
}

// The bonuses a successful recon earns, by the turns g since the aliens arrived (the arrival turn is 1).
ReconBonus recon_bonus()
{
    ReconBonus bonus;
    size_t record = 0;
    if (!aliens_present() || !flown_record(record) || campaign_read_i32(record + MR_RESULT) != success_result)
        return bonus;
    const int g = campaign_read_i16(CS_CAMPAIGN_TURN) - campaign_read_i16(CS_ALIEN_ARRIVAL_TURN) + 1;
    const int16_t type = campaign_read_i16(record + MR_TYPE);
    if (type == recon_type) {
        if (g <= 2)
            bonus.b = bonus.a = 800;
        else if (g <= 10)
            bonus.c = 800, bonus.a = 8000;
        else
            bonus.b = bonus.c = 800;
    } else if (type == rd_recon_type) {
        if (g >= 3 && g <= 5)
            bonus.b = bonus.c = 1600;
        else if (g >= 11 && g <= 13)
            bonus.a = bonus.c = 1600;
        else if (g >= 23 && g <= 25)
            bonus.b = bonus.c = 1800;
    }
    return bonus;
}

int16_t cost_percent_for(int contribution)
{
    if (contribution >= high_cost_from)
        return high_cost_percent;
    return contribution >= raised_cost_from ? raised_cost_percent : usual_cost_percent;
}

void reset_projects()
{
    for (int project = 0; project < RD_PROJECT_COUNT; ++project) {
        set_i16(project, RD_ALLOCATION, reset_allocation);
        campaign_write_u16(project_field(project, RD_PROGRESS), 0);
        set_i16(project, RD_REMAINING, cost_of(project, 0));
        set_i16(project, RD_PREVIOUS_REMAINING, 0);
    }
}

void advance_projects(int turn_index, int contribution, const ReconBonus& bonus)
{
    for (int project = 0; project < RD_PROJECT_COUNT; ++project) {
        if (!in_development(project))
            continue;
        add_progress(project, campaign_read_i16(project_field(project, RD_ALLOCATION)) * contribution);
        set_i16(project, RD_PREVIOUS_REMAINING, campaign_read_i16(project_field(project, RD_REMAINING)));
        set_i16(project, RD_REMAINING,
                cost_of(project, turn_index) - campaign_read_u16(project_field(project, RD_PROGRESS)));
        const uint8_t flags = flags_of(project);
        if (flags & RD_BONUS_C)
            add_progress(project, bonus.c);
        if (flags & RD_BONUS_B)
            add_progress(project, bonus.b);
        if (flags & RD_BONUS_A)
            add_progress(project, bonus.a);
    }
}

// Completes the projects that reached this turn's cost; a chained project starts the next one, which is
// not tested until the next turn. The last project has no next one, so its chain flag starts nothing, and
// a next project that is complete already stays complete rather than drawing on the funding again.
void complete_projects(int turn_index)
{
    for (int project = 0; project < RD_PROJECT_COUNT; ++project) {
        if (!in_development(project))
            continue;
        const int needed = cost_of(project, turn_index) * research_cost_percent / 100;
        if (needed > campaign_read_u16(project_field(project, RD_PROGRESS)))
            continue;
        const uint8_t flags = flags_of(project);
        campaign_write_u8(project_field(project, RD_FLAGS),
                          static_cast<uint8_t>((flags | RD_COMPLETE) & ~RD_IN_DEVELOPMENT));
        news_queue_event(campaign_read_i16(project_field(project, RD_NEWS)));
        const int next = project + 1;
        if ((flags & RD_CHAINED) && next < RD_PROJECT_COUNT) {
            if (!(flags_of(next) & RD_COMPLETE))
                campaign_write_u8(project_field(next, RD_FLAGS),
                                  static_cast<uint8_t>(flags_of(next) | RD_IN_DEVELOPMENT));
            project = next;
        }
    }
}

void recompute_pool()
{
    int pool = full_funding;
    for (int project = 0; project < RD_PROJECT_COUNT; ++project) {
        if (!in_development(project))
            continue;
        if ((flags_of(project) & RD_ALIENS_ONLY) && !aliens_present())
            continue;
        pool -= campaign_read_i16(project_field(project, RD_ALLOCATION));
    }
    campaign_write_i16(CS_RESEARCH_POOL, static_cast<int16_t>(pool));
}
}  // namespace

void rd_update_progress(int reset, int turn_index)
{
    if (reset) {
        reset_projects();
    } else {
        // The costs hold 30 turns; a campaign played on past its end keeps the last turn's costs.
        const int index = turn_index < 0 ? 0 : turn_index >= RD_COST_TURNS ? RD_COST_TURNS - 1 : turn_index;
        const ReconBonus bonus = recon_bonus();
        const int contribution = strat_total_contribution();
        research_cost_percent = cost_percent_for(contribution);
        advance_projects(index, contribution, bonus);
        complete_projects(index);
    }
    recompute_pool();
}

int rd_nth_active(int n)
{
    int found = 0;
    for (int project = 0; project < RD_PROJECT_COUNT; ++project)
        if (in_development(project) && ++found == n)
            return project;
    return -1;
}

void research_tidyup() { research_cost_percent = usual_cost_percent; }
