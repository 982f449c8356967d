// The aliens' arrival and deferral tables and the substitution of alien kinds that have not arrived.
#include "sim/mission/arrivals.h"

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "sim/mission/keywords.h"
#include "sim/mission/missfile.h"
#include "sim/mission/missgen.h"
#include "sim/mission/orbat.h"

namespace {
// Loads two tables about alien kinds and uses them to swap a kind that is too early for the
// aliens' age for a substitute. Both readers must have run before missgen_defer_unit meets an
// alien kind, since it stops when either list is null. A table without rows still counts as read,
// because its reader creates the list first. The lists own their rows, and each reader frees the
// earlier table before it builds the next.
struct ArrivalState {
    ListNode* arrivals = nullptr;
    ListNode* deferrals = nullptr;
};
ArrivalState state;

template <typename Item>
Item* first_of(const ListNode* list)
{
    return static_cast<Item*>(list_next(nullptr, list));
}

template <typename Item>
Item* next_of(const Item* item, const ListNode* list)
{
    return static_cast<Item*>(list_next(item, list));
}

// A kind some arrival row holds back beyond the aliens' age.
bool is_available(int32_t kind, int32_t age)
{
    // The latest turn counts when a kind has several rows: with rows at turns 4 and 9, age 6 is
    // still too early. A kind without a row is available at any age.
    for (auto* row = first_of<arrival_entry>(state.arrivals); row; row = next_of(row, state.arrivals))
        if (row->kind == kind && row->turn > age)
            return false;
    return true;
}

// Walks a chain from its first kind to the first available one, or to its last kind.
int32_t walk_chain(const deferral_chain& chain, int32_t age)
{
    // The chain must hold at least one kind; missgen_defer_unit passes on only chains that have a
    // head.
    const deferral_kind* at = first_of<deferral_kind>(chain.kinds);
    for (;;) {
        const deferral_kind* const next = next_of(at, chain.kinds);
        // The last kind is returned even when it has not arrived, so the caller has to test the
        // result again.
        if (is_available(at->kind, age) || !next)
            return at->kind;
        at = next;
    }
}
}  // namespace

ListNode* missgen_arrivals() { return state.arrivals; }
ListNode* missgen_deferrals() { return state.deferrals; }

void missgen_read_arrivals(fileio_file* file, const char* name)
{
    missgen_free_arrivals();
    state.arrivals = missfile_list_create(__LINE__);
    MissionWords words;
    missfile_words_start(&words, file, name);
    int32_t turn = 0;
    for (int32_t keyword = missfile_next_keyword(&words); keyword >= 0; keyword = missfile_next_keyword(&words)) {
        if (keyword == MK_TURN) {
            turn = missfile_read_number(&words, "turn");
        } else if (is_unit_kind(keyword)) {
            arrival_entry* const row = static_cast<arrival_entry*>(missfile_alloc(sizeof(arrival_entry), __LINE__));
            row->turn = turn;
            row->kind = keyword;
            missfile_list_append(row, state.arrivals, __LINE__);
        }
    }
}

void missgen_read_deferrals(fileio_file* file, const char* name)
{
    free_deferral_table();
    state.deferrals = missfile_list_create(__LINE__);
    MissionWords words;
    missfile_words_start(&words, file, name);
    deferral_chain* chain = nullptr;
    for (int32_t keyword = missfile_next_keyword(&words); keyword >= 0; keyword = missfile_next_keyword(&words)) {
        if (keyword == MK_LIST) {
            // Only ends the chain. The next one is created at its first kind, so repeated "list"
            // words leave no empty chain.
            chain = nullptr;
        } else if (is_unit_kind(keyword)) {
            if (!chain) {
                chain = static_cast<deferral_chain*>(missfile_alloc(sizeof(deferral_chain), __LINE__));
                chain->kinds = missfile_list_create(__LINE__);
                missfile_list_append(chain, state.deferrals, __LINE__);
            }
            deferral_kind* const entry = static_cast<deferral_kind*>(missfile_alloc(sizeof(deferral_kind), __LINE__));
            entry->kind = keyword;
            missfile_list_append(entry, chain->kinds, __LINE__);
        }
    }
}

void missgen_defer_unit(int32_t& kind)
{
    if (!is_alien_kind(kind))
        return;
    if (!state.arrivals || !state.deferrals)
        missfile_check_failed(__LINE__);
    const int32_t age = missgen_alien_age();
    if (is_available(kind, age))
        return;
    for (auto* chain = first_of<deferral_chain>(state.deferrals); chain; chain = next_of(chain, state.deferrals)) {
        const deferral_kind* const head = first_of<deferral_kind>(chain->kinds);
        if (!head || head->kind != kind)
            continue;
        // The search goes on with the new kind, through later chains only, so it must end. With
        // chains (26, 25) and (25, 24) and only 24 arrived, 26 becomes 25 and then 24; with the
        // chains in the other order it stays 25.
        kind = walk_chain(*chain, age);
        if (is_available(kind, age))
            return;
    }
}

void missgen_free_arrivals() { free_list_payloads(&state.arrivals); }

void free_deferral_table()
{
    if (!state.deferrals)
        return;
    // A chain's kinds are reached through the chain, so they are freed before its block.
    while (void* const item = list_pop_front(state.deferrals)) {
        deferral_chain* const chain = static_cast<deferral_chain*>(item);
        free_list_payloads(&chain->kinds);
        block_free_sized(chain);
    }
    list_destroy(state.deferrals);
    state.deferrals = nullptr;
}
