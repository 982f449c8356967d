// The hall of fame: the five best results (player name, score, turn reached and the game that made
// each), kept in "drov.hof" in the save folder and in a table read on demand.
#include "game/screens/halloffame.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/files/fileio.h"
#include "engine/files/safewrite.h"
#include "engine/files/stream.h"
#include "game/shell/gameopts.h"
#include "game/texts/guitext.h"
#include "game/utils/campsave.h"
#include "game/utils/gamecheck.h"
#include "game/utils/gameutil.h"
#include "game/utils/keptaside.h"
#include "game/utils/setpaths.h"
#include "platform/core/vfs.h"

hall_of_fame* fame_table = nullptr;

namespace {
struct FameState {
    bool write_failed = false;  // a write failed and the player has not been told yet
};
FameState state;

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

constexpr int unknown_name_text = 45;  // GUI text for a name that cannot be read
constexpr size_t name_read_limit = 256;
constexpr size_t token_limit = 64;

// What a reading found wrong with the file; empty when it read whole.
struct ReadVerdict {
    std::string why;
    void note(const char* fault)
    {
        if (why.empty())
            why = fault;
    }
};

// Drops the token that a field could not be read from, so that the fields after it still line up.
void skip_token(fileio_file* file)
{
    char token[token_limit];
    while (sfread_token(file, token, sizeof token) && std::strlen(token) + 1 >= sizeof token) {
    }
}

// A number field: one whole token in decimal, fitting 32 bits (without a sign when unsigned).
bool read_number(fileio_file* file, bool is_signed, int32_t* out)
{
    char token[token_limit] = {};
    if (!sfread_token(file, token, sizeof token) || token[0] == '\0')
        return false;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(token, &end, 10);
    if (*end != '\0' || errno != 0 || (is_signed && (value < INT32_MIN || value > INT32_MAX)) ||
        (!is_signed && (value < 0 || value > UINT32_MAX)))
        return false;
    *out = static_cast<int32_t>(static_cast<uint32_t>(value));
    return true;
}

// The name field: a quoted string; a longer name keeps its first characters.
bool read_name(fileio_file* file, char* name)
{
    char read[name_read_limit] = {};
    if (!sfread_string(file, read, sizeof read)) {
        skip_token(file);
        return false;
    }
    std::snprintf(name, FAME_FILE_NAME_SIZE, "%s", read);
    return true;
}

// The next game id of the counter, which steps on past 0.
int32_t take_next_game_id()
{
    const int32_t id = game_serial;
    game_serial = static_cast<int32_t>(static_cast<uint32_t>(game_serial) + 1);
    if (game_serial == 0)
        game_serial = 1;
    return id;
}

// One entry; each field that cannot be read takes its stand-in: the unknown pilot's name, a score or
// turn of 0, the next game id of the counter.
FameEntry read_entry(fileio_file* file, ReadVerdict* verdict)
{
    FameEntry entry{};
    if (!read_name(file, entry.name)) {
        verdict->note("a name cannot be read");
        std::snprintf(entry.name, FAME_FILE_NAME_SIZE, "%s",
                      gui_texts.loaded && gui_texts.text[unknown_name_text] ? gui_texts.text[unknown_name_text] : "");
    }
    if (!read_number(file, true, &entry.score)) {
        verdict->note("a score cannot be read");
        entry.score = 0;
    }
    if (!read_number(file, true, &entry.turn)) {
        verdict->note("a turn cannot be read");
        entry.turn = 0;
    }
    if (!read_number(file, false, &entry.game_id)) {
        verdict->note("a game id cannot be read");
        entry.game_id = take_next_game_id();
    }
    return entry;
}

// Reads the five entries into the table; a file of another version leaves it empty.
void read_table(fileio_file* file, hall_of_fame* table, ReadVerdict* verdict)
{
    int32_t version = 0;
    if (!read_number(file, false, &version)) {
        verdict->note("no version number");
        return;
    }
    if (static_cast<uint32_t>(version) != FAME_FILE_VERSION) {
        verdict->note("another version");
        return;
    }
    for (int n = 0; n < FAME_ENTRIES; ++n)
        put_entry(table, n, read_entry(file, verdict));
}

// Moves a file that could not be read whole out of the way under another name, so that the next
// entry written does not overwrite it, and says so on standard error.
void keep_aside(const std::string& file_name, const std::string& why)
{
    const std::string aside = kept_aside_free_path(file_name);
    const std::string kept_as = std::string(FAME_FILE) + aside.substr(file_name.size());
    const bool unreadable = vfs_unreadable_exists(file_name.c_str()) != 0;
    if (!file_name.empty() && vfs_replace_file(file_name.c_str(), aside.c_str())) {
        std::fprintf(stderr, "drov: %s: %s: kept as %s\n", FAME_FILE, why.c_str(), kept_as.c_str());
        kept_aside_note(KEPT_HALL_OF_FAME, kept_as.c_str(), unreadable);
    } else
        std::fprintf(stderr, "drov: %s: %s\n", FAME_FILE, why.c_str());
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
// failure is reported on standard error and kept for the hub to tell. True when the file was written.
bool save_table(const hall_of_fame* table)
{
    const auto write = [](fileio_file* file, const void* context) {
        return write_table(file, static_cast<const hall_of_fame*>(context));
    };
    if (sfwrite_whole(save_folder_path(), FAME_FILE, write, table))
        return true;
    std::fprintf(stderr, "drov: %s: could not be written: the new hall of fame entry is lost\n", FAME_FILE);
    state.write_failed = true;
    return false;
}

int find_game(const hall_of_fame* table, int32_t game_id)
{
    for (int n = 0; n < FAME_ENTRIES; ++n)
        if (table->names[n][0] != '\0' && table->game_ids[n] == game_id)
            return n;
    return -1;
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
    // Anything not a file in its place is kept aside with one line, not tried as a file first.
    int what = 0;
    const std::string in_place = fileio_entry_in(path, FAME_FILE, &what);
    if (what == 2) {
        keep_aside(in_place, vfs_not_a_file_why(in_place.c_str()));
        return 1;
    }
    fileio_file* const file = path ? sfopen(path, FAME_FILE, "rb") : nullptr;
    if (!file)
        return 1;
    const std::string file_name = file->name ? file->name : "";
    ReadVerdict verdict;
    read_table(file, fame_table, &verdict);
    sfclose(file);
    if (!verdict.why.empty())
        keep_aside(file_name, verdict.why);
    return 1;
}

void fame_check()
{
    if (fame_load())
        fame_free();
}

int fame_insert(const char* name, int32_t score, int32_t turn)
{
    if (!fame_table)
        return -1;
    // A score enters below every entry it does not beat. The current game's own entry at that place
    // is bettered in place; anywhere else the entries from that place down move down by one and the
    // last drops out, so a game's better result is never given up for a lower one.
    hall_of_fame table = *fame_table;
    if (score <= table.scores[FAME_ENTRIES - 1])
        return -1;
    int position = 0;
    while (table.scores[position] >= score)
        ++position;
    if (find_game(&table, current_game_id) != position)
        for (int n = FAME_ENTRIES - 1; n > position; --n)
            put_entry(&table, n, entry_of(&table, n - 1));
    FameEntry entry{};
    std::strncpy(entry.name, name ? name : "", FAME_NAME_SIZE - 1);
    entry.score = score;
    entry.turn = turn;
    entry.game_id = current_game_id;
    put_entry(&table, position, entry);
    // An entry the file could not keep takes no place: the table stays as the file has it.
    if (!save_table(&table))
        return -1;
    *fame_table = table;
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

int32_t fame_next_free_game_id(int32_t serial)
{
    const bool loaded_here = fame_table == nullptr;
    fame_load();
    int32_t next = serial;
    for (int n = 0; n < FAME_ENTRIES; ++n)
        if (fame_table->names[n][0] != '\0' && fame_table->game_ids[n] > 0 && fame_table->game_ids[n] >= next &&
            fame_table->game_ids[n] < INT32_MAX)
            next = fame_table->game_ids[n] + 1;
    if (loaded_here)
        fame_free();
    return next;
}

void fame_free()
{
    if (fame_table)
        block_free(fame_table, sizeof(hall_of_fame));
    fame_table = nullptr;
}

bool fame_take_write_failure()
{
    const bool failed = state.write_failed;
    state.write_failed = false;
    return failed;
}
