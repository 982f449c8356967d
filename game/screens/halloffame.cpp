// The hall of fame: the five best results (player name, score, turn reached and the game that made
// each), kept in "drov.hof" in the save folder and in a table read on demand.
#include "game/screens/halloffame.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/files/fileio.h"
#include "engine/files/safewrite.h"
#include "engine/files/stream.h"
#include "game/utils/campsave.h"
#include "game/utils/gamecheck.h"
#include "game/utils/gameutil.h"
#include "game/utils/setpaths.h"

hall_of_fame* fame_table = nullptr;

namespace {

// One entry as the file holds it.
struct FameEntry {
    char name[FAME_NAME_SIZE];
    int32_t score, turn, game_id;
};

FameEntry entry_of(const hall_of_fame* table, int n)
{
    FameEntry entry{};
    std::memcpy(entry.name, table->names[n], FAME_NAME_SIZE);
    entry.score = table->scores[n];
    entry.turn = table->turns[n];
    entry.game_id = table->game_ids[n];
    return entry;
}

void put_entry(hall_of_fame* table, int n, const FameEntry& entry)
{
    std::memcpy(table->names[n], entry.name, FAME_NAME_SIZE);
    table->names[n][FAME_NAME_SIZE - 1] = '\0';
    table->scores[n] = entry.score;
    table->turns[n] = entry.turn;
    table->game_ids[n] = entry.game_id;
}

// One entry: the quoted name, the score, the turn and the game id, each of which must be there.
bool read_entry(fileio_file* file, FameEntry* entry)
{
    char name[FAME_FILE_NAME_SIZE] = {};
    uint32_t game_id = 0;
    if (!sfread_string(file, name, sizeof name) || !sfread_int(file, &entry->score) ||
        !sfread_int(file, &entry->turn) || !sfread_uint(file, &game_id))
        return false;
    std::memcpy(entry->name, name, sizeof name);
    entry->game_id = static_cast<int32_t>(game_id);
    return true;
}

// Reads the five entries into the table; a file of another version leaves it empty. False when the
// file is damaged.
bool read_table(fileio_file* file, hall_of_fame* table)
{
    uint32_t version = 0;
    if (!sfread_uint(file, &version))
        return false;
    if (version != FAME_FILE_VERSION)
        return true;
    FameEntry entries[FAME_ENTRIES] = {};
    for (FameEntry& entry : entries)
        if (!read_entry(file, &entry))
            return false;
    for (int n = 0; n < FAME_ENTRIES; ++n)
        put_entry(table, n, entries[n]);
    return true;
}

bool write_table(fileio_file* file, const hall_of_fame* table)
{
    bool ok = sfwrite_uint(file, FAME_FILE_VERSION) != 0;
    for (int n = 0; n < FAME_ENTRIES; ++n) {
        ok = sfwrite_string(file, table->names[n], FAME_FILE_NAME_SIZE) && ok;
        ok = sfwrite_int(file, table->scores[n]) && ok;
        ok = sfwrite_int(file, table->turns[n]) && ok;
        ok = sfwrite_uint(file, static_cast<uint32_t>(table->game_ids[n])) && ok;
    }
    return ok;
}

// Writes the table whole or not at all, so that a failed write leaves the earlier file whole; a
// failure is reported on standard error.
void save_table(const hall_of_fame* table)
{
    const auto write = [](fileio_file* file, const void* context) {
        return write_table(file, static_cast<const hall_of_fame*>(context));
    };
    if (!sfwrite_whole(save_folder_path(), FAME_FILE, write, table))
        std::fprintf(stderr, "drov: %s: could not be written: the new hall of fame entry is lost\n", FAME_FILE);
}

int find_game(const hall_of_fame* table, int32_t game_id)
{
    for (int n = 0; n < FAME_ENTRIES; ++n)
        if (table->names[n][0] != '\0' && table->game_ids[n] == game_id)
            return n;
    return -1;
}

// Takes entry n out: the entries below it move up and the last becomes empty.
void remove_entry(hall_of_fame* table, int n)
{
    for (int i = n; i < FAME_ENTRIES - 1; ++i)
        put_entry(table, i, entry_of(table, i + 1));
    put_entry(table, FAME_ENTRIES - 1, FameEntry{});
}
}  // namespace

int fame_table_alloc()
{
    fame_table = static_cast<hall_of_fame*>(block_alloc_zeroed(sizeof(hall_of_fame)));
    if (!fame_table)
        GAME_CHECK_FAILED();
    return 1;
}

int fame_load()
{
    if (fame_table)
        return 0;
    fame_table_alloc();
    fileio_path* const path = save_folder_path();
    fileio_file* const file = path ? sfopen(path, FAME_FILE, "rb") : nullptr;
    if (!file)
        return 1;
    hall_of_fame read{};
    if (read_table(file, &read))
        *fame_table = read;
    else
        std::fprintf(stderr, "drov: %s: damaged: the hall of fame starts empty\n", FAME_FILE);
    sfclose(file);
    return 1;
}

int fame_insert(const char* name, int32_t score, int32_t turn)
{
    if (!fame_table)
        return -1;
    // The current game keeps one entry: its earlier one makes room for the new result.
    hall_of_fame table = *fame_table;
    const int held = find_game(&table, current_game_id);
    if (held >= 0)
        remove_entry(&table, held);
    if (score <= table.scores[FAME_ENTRIES - 1])
        return -1;
    int position = 0;
    while (table.scores[position] >= score)
        ++position;
    for (int n = FAME_ENTRIES - 1; n > position; --n)
        put_entry(&table, n, entry_of(&table, n - 1));
    FameEntry entry{};
    std::strncpy(entry.name, name ? name : "", FAME_NAME_SIZE - 1);
    entry.score = score;
    entry.turn = turn;
    entry.game_id = current_game_id;
    put_entry(&table, position, entry);
    *fame_table = table;
    save_table(fame_table);
    return position;
}

int fame_submit(const char* name, int32_t score, int32_t turn)
{
    if (!fame_table)
        fame_load();
    const int position = fame_insert(name, score, turn);
    fame_free();
    return position;
}

int fame_get_entry(int n, char* name_out, int32_t* score_out, int32_t* turn_out)
{
    if (!name_out || !score_out || !turn_out || n < 0 || n >= FAME_ENTRIES)
        return 0;
    if (!fame_table)
        fame_load();
    if (fame_table->names[n][0] == '\0')
        return 0;
    std::memcpy(name_out, fame_table->names[n], FAME_NAME_SIZE);
    *score_out = fame_table->scores[n];
    *turn_out = fame_table->turns[n];
    return 1;
}

void fame_free()
{
    if (fame_table)
        block_free(fame_table, sizeof(hall_of_fame));
    fame_table = nullptr;
}
