// The hit index: a list of colliders filed by place on a grid of cubes.
#include "sim/ai/hitindex.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/list.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"

namespace {
// Cubes of 128 m (131,072 units): a frame's shot path lies in a few.
constexpr int CUBE_SHIFT = 17;
// An object whose box is wider than a cube is kept apart and looked at by every search; the box of
// any other lies in at most 2 cubes on each axis.
constexpr int64_t LARGE_RADIUS = int64_t{1} << (CUBE_SHIFT - 1);
// A search box over more cubes than this reads the whole list instead.
constexpr int64_t MOST_CUBES = 64;
// Cubes are hashed into this many buckets; cubes sharing a bucket only add candidates.
constexpr uint32_t BUCKETS = 4096;
// Cube coordinates stay within this (a box far outside the world still has cubes).
constexpr int64_t CUBE_LIMIT = int64_t{1} << 20;
// The records filed are also kept in this many slots by address, so that a change of place finds its
// entry at once, and an object not listed is passed over, without a look-up in the map.
constexpr uint32_t SLOTS = 4096;
constexpr int MOST_BUCKETS = 8;  // of one filed entry: 2 cubes on each axis

struct Entry {
    int32_t id;
    int64_t order;            // smaller: earlier in the list (its first occurrence)
    const void* instance;     // the record it was filed from; none when the id had no live object
    int64_t low[3], high[3];  // its cubes, when filed in the grid
    bool in_grid, large, dirty;
    uint32_t stamp;  // the last search that took it
};

struct Slot {
    const void* instance;  // the record filed here, or none
    int32_t entry;
    bool shared;  // another record filed since wanted this slot: look such records up in the map
};

struct IndexState {
    bool listening = false;
    const ListNode* list = nullptr;  // the list read, and its stamp then
    uint64_t seen = 0;
    int64_t next_front = 0;
    std::vector<Entry> entries;
    std::unordered_map<int32_t, int32_t> entry_of_id;
    std::unordered_map<const void*, int32_t> entry_of_instance;
    std::vector<Slot> slots = std::vector<Slot>(SLOTS);
    // A bit a slot, set while the slot holds a record or is shared: most changes of place are of objects
    // never filed (appendages, lights, sounds), and this small table answers them without reading the
    // slots, which lie out of the cache in a busy fight.
    std::vector<uint64_t> slots_in_use = std::vector<uint64_t>(SLOTS / 64);
    std::vector<std::vector<int32_t>> buckets = std::vector<std::vector<int32_t>>(BUCKETS);
    std::vector<int32_t> large;
    std::vector<int32_t> dirty;
    std::vector<int32_t> found;
    uint32_t stamp = 0;
};
IndexState grid;

int32_t id_of(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

uint32_t slot_index(const void* instance)
{
    const auto address = reinterpret_cast<uintptr_t>(instance);
    return static_cast<uint32_t>(((address >> 4) ^ (address >> 16)) & (SLOTS - 1));
}

Slot& slot_of(const void* instance) { return grid.slots[slot_index(instance)]; }

// Whether the slot of the instance may hold it or send it to the map.
bool slot_in_use(const void* instance)
{
    const uint32_t index = slot_index(instance);
    return (grid.slots_in_use[index / 64] >> (index % 64)) & 1;
}

// Brings the slot's bit in line with the slot after a change to it.
void note_slot(const void* instance)
{
    const uint32_t index = slot_index(instance);
    const Slot& slot = grid.slots[index];
    const uint64_t bit = uint64_t{1} << (index % 64);
    if (slot.instance || slot.shared)
        grid.slots_in_use[index / 64] |= bit;
    else
        grid.slots_in_use[index / 64] &= ~bit;
}

int64_t cube_of(int64_t coordinate) { return std::clamp(coordinate >> CUBE_SHIFT, -CUBE_LIMIT, CUBE_LIMIT); }

uint32_t bucket_of(int64_t x, int64_t y, int64_t z)
{
    const auto h = static_cast<uint64_t>(x) * 73856093u ^ static_cast<uint64_t>(y) * 19349663u ^
                   static_cast<uint64_t>(z) * 83492791u;
    return static_cast<uint32_t>(h ^ (h >> 17)) & (BUCKETS - 1);
}

// The cubes of the box of half size half around centre, each axis low to high.
void box_cubes(const Vector3& centre, int64_t half, int64_t low[3], int64_t high[3])
{
    const int64_t c[3] = {centre.x, centre.y, centre.z};
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = cube_of(c[axis] - half);
        high[axis] = cube_of(c[axis] + half);
    }
}

int64_t cube_count(const int64_t low[3], const int64_t high[3])
{
    return (high[0] - low[0] + 1) * (high[1] - low[1] + 1) * (high[2] - low[2] + 1);
}

template <typename Visit>
void for_each_bucket(const int64_t low[3], const int64_t high[3], Visit visit)
{
    for (int64_t x = low[0]; x <= high[0]; ++x)
        for (int64_t y = low[1]; y <= high[1]; ++y)
            for (int64_t z = low[2]; z <= high[2]; ++z)
                visit(bucket_of(x, y, z));
}

// The different buckets of a filed entry's cubes (at most 8).
int entry_buckets(const Entry& entry, uint32_t out[MOST_BUCKETS])
{
    int n = 0;
    for_each_bucket(entry.low, entry.high, [&](uint32_t b) {
        if (n < MOST_BUCKETS && std::find(out, out + n, b) == out + n)
            out[n++] = b;
    });
    return n;
}

void erase_from(std::vector<int32_t>& v, int32_t e)
{
    const auto at = std::find(v.begin(), v.end(), e);
    if (at != v.end()) {
        *at = v.back();
        v.pop_back();
    }
}

void unfile(int32_t e)
{
    Entry& entry = grid.entries[static_cast<size_t>(e)];
    if (entry.large) {
        erase_from(grid.large, e);
    } else if (entry.in_grid) {
        uint32_t buckets[MOST_BUCKETS];
        const int n = entry_buckets(entry, buckets);
        for (int i = 0; i < n; ++i)
            erase_from(grid.buckets[buckets[i]], e);
    }
    const auto mapped = grid.entry_of_instance.find(entry.instance);
    if (mapped != grid.entry_of_instance.end() && mapped->second == e)
        grid.entry_of_instance.erase(mapped);
    if (entry.instance) {
        Slot& slot = slot_of(entry.instance);
        if (slot.instance == entry.instance) {
            slot.instance = nullptr;
            note_slot(entry.instance);
        }
    }
    entry.instance = nullptr;
    entry.in_grid = entry.large = false;
}

// Files the entry where its object is now: a search's box test reads the same position and radius.
void file(int32_t e)
{
    Entry& entry = grid.entries[static_cast<size_t>(e)];
    const world_instance* const object = object_handle_of(entry.id) ? world_of(entry.id) : nullptr;
    entry.dirty = false;
    if (!object)
        return;
    entry.instance = object;
    grid.entry_of_instance[object] = e;
    Slot& slot = slot_of(object);
    if (slot.instance && slot.instance != object)
        slot.shared = true;
    else
        slot = {object, e, slot.shared};
    note_slot(object);
    // A negative radius shrinks the box test's reach: the object's point alone stays inside it.
    const int64_t half = std::max<int64_t>(object->radius, 0);
    if (half > LARGE_RADIUS) {
        entry.large = true;
        grid.large.push_back(e);
        return;
    }
    entry.in_grid = true;
    box_cubes(object->position, half, entry.low, entry.high);
    uint32_t buckets[MOST_BUCKETS];
    const int n = entry_buckets(entry, buckets);
    for (int i = 0; i < n; ++i)
        grid.buckets[buckets[i]].push_back(e);
}

// True when the entry's object is still the record filed and lies in the same cubes: nothing to do.
bool filed_as_is(const Entry& entry)
{
    if (!entry.in_grid)
        return false;
    const world_instance* const object = object_handle_of(entry.id) ? world_of(entry.id) : nullptr;
    if (object != entry.instance || object->radius > LARGE_RADIUS)
        return false;
    int64_t low[3], high[3];
    box_cubes(object->position, std::max<int64_t>(object->radius, 0), low, high);
    return std::equal(low, low + 3, entry.low) && std::equal(high, high + 3, entry.high);
}

void refile(int32_t e)
{
    Entry& entry = grid.entries[static_cast<size_t>(e)];
    if (filed_as_is(entry)) {
        entry.dirty = false;
        return;
    }
    unfile(e);
    file(e);
}

int32_t add_entry(int32_t id, int64_t order)
{
    const auto e = static_cast<int32_t>(grid.entries.size());
    grid.entries.push_back(Entry{id, order, nullptr, {}, {}, false, false, false, 0});
    grid.entry_of_id[id] = e;
    file(e);
    return e;
}

void clear_index()
{
    // Only the buckets in use are emptied: a list is read again each time it changes.
    for (const Entry& entry : grid.entries) {
        if (!entry.in_grid)
            continue;
        uint32_t buckets[MOST_BUCKETS];
        const int n = entry_buckets(entry, buckets);
        for (int i = 0; i < n; ++i)
            grid.buckets[buckets[i]].clear();
    }
    grid.entries.clear();
    grid.entry_of_id.clear();
    grid.entry_of_instance.clear();
    std::fill(grid.slots.begin(), grid.slots.end(), Slot{nullptr, 0, false});
    std::fill(grid.slots_in_use.begin(), grid.slots_in_use.end(), 0);
    grid.large.clear();
    grid.dirty.clear();
    grid.next_front = 0;
}

void rebuild(const ListNode* list)
{
    clear_index();
    grid.list = list;
    grid.seen = list_stamp(list);
    int64_t order = 0;
    for (const ListNode* node = list->next; node != list; node = node->next) {
        const int32_t id = id_of(node->item);
        if (!grid.entry_of_id.contains(id))
            add_entry(id, order++);
    }
}

void mark_dirty(int32_t e)
{
    Entry& entry = grid.entries[static_cast<size_t>(e)];
    if (entry.dirty)
        return;
    entry.dirty = true;
    grid.dirty.push_back(e);
}

// Hears of a change of place just before it is made: the entry is filed again at the next search.
void place_changing(const base_instance* object)
{
    if (!slot_in_use(object))
        return;
    const Slot& slot = slot_of(object);
    if (slot.instance == object) {
        mark_dirty(slot.entry);
        return;
    }
    if (!slot.shared)
        return;
    const auto mapped = grid.entry_of_instance.find(object);
    if (mapped != grid.entry_of_instance.end())
        mark_dirty(mapped->second);
}

// Hears of an object made or deleted at an id: a listed id now names another record, or none.
void object_changed(int32_t id)
{
    const auto listed = grid.entry_of_id.find(id);
    if (listed != grid.entry_of_id.end())
        mark_dirty(listed->second);
}

void start_listening()
{
    if (grid.listening)
        return;
    world_listen_to_places(place_changing);
    object_table_listen(object_changed);
    grid.listening = true;
    // Changes made before were not heard: the list is read again.
    grid.list = nullptr;
}

bool is_current(const ListNode* list) { return grid.listening && list == grid.list && list_stamp(list) == grid.seen; }

void refile_dirty()
{
    for (const int32_t e : grid.dirty)
        refile(e);
    grid.dirty.clear();
}

void take(int32_t e)
{
    Entry& entry = grid.entries[static_cast<size_t>(e)];
    if (entry.stamp == grid.stamp)
        return;
    entry.stamp = grid.stamp;
    grid.found.push_back(e);
}
}  // namespace

void hitindex_push_front(ListNode* list, int32_t id)
{
    const bool current = is_current(list);
    if (!list_push_front(reinterpret_cast<void*>(static_cast<intptr_t>(id)), list) || !current)
        return;
    grid.seen = list_stamp(list);
    const auto listed = grid.entry_of_id.find(id);
    if (listed != grid.entry_of_id.end())
        grid.entries[static_cast<size_t>(listed->second)].order = --grid.next_front;
    else
        add_entry(id, --grid.next_front);
}

void hitindex_candidates(const ListNode* list, const Vector3& centre, int64_t reach, std::vector<int32_t>* ids)
{
    ids->clear();
    if (!list)
        return;
    start_listening();
    if (!is_current(list))
        rebuild(list);
    refile_dirty();
    if (++grid.stamp == 0) {
        for (Entry& entry : grid.entries)
            entry.stamp = 0;
        grid.stamp = 1;
    }
    grid.found.clear();
    int64_t low[3], high[3];
    box_cubes(centre, std::max<int64_t>(reach, 0), low, high);
    if (cube_count(low, high) > MOST_CUBES) {
        for (int32_t e = 0; e < static_cast<int32_t>(grid.entries.size()); ++e)
            take(e);
    } else {
        for_each_bucket(low, high, [](uint32_t b) {
            for (const int32_t e : grid.buckets[b])
                take(e);
        });
        for (const int32_t e : grid.large)
            take(e);
    }
    std::sort(grid.found.begin(), grid.found.end(), [](int32_t a, int32_t b) {
        return grid.entries[static_cast<size_t>(a)].order < grid.entries[static_cast<size_t>(b)].order;
    });
    for (const int32_t e : grid.found)
        ids->push_back(grid.entries[static_cast<size_t>(e)].id);
}
