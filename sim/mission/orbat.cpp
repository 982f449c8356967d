// The order of battle: the force tables that the sides' wave files become, their loader and the
// routines that free the generator's lists.
#include "sim/mission/orbat.h"

#include <cstdio>
#include <cstring>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "game/strategy/offers.h"
#include "game/utils/textcase.h"
#include "sim/mission/arrivals.h"
#include "sim/mission/keywords.h"
#include "sim/mission/missfile.h"
#include "sim/mission/missgen.h"

// Turns a side's wave file into a tree that belongs to its force_table: waves hold formations, and
// formations hold units. load_coreorbat_table pulls keywords one at a time, and read_keyword sends
// each to the routine for the section the reader stands in; WaveReader carries that section with
// the current wave and formation from line to line. add_wave appends to whatever list the table
// already has, so a table must go through free_wave_table before it is loaded again. The free
// routines walk the same tree from the units upward.
force_table attacker_force = {nullptr, -1};
force_table defender_force = {nullptr, -1};

namespace {

// Where the wave file's reader stands.
struct WaveReader {
    MissionWords words;
    int32_t level;
    force_table* force;
    // The caller's buffer of at least MISSION_FILE_NAME_SIZE bytes; a followed redirect overwrites
    // it.
    char* name;
    int32_t mission_type;
    // read_keyword tests in_level before in_modifiers, and in_modifiers is never cleared once set,
    // so a wanted level that comes after the modifiers is still read as a level.
    bool in_level = false;
    bool in_modifiers = false;
    bool section_seen = false;
    int32_t modifier_turn = 0;
    // New formations join this wave and new units join the formation below; both pointers lead
    // into the force table's tree and own nothing.
    orbat_wave* wave = nullptr;
    orbat_formation* formation = nullptr;
};

void append_units(orbat_formation* formation, int32_t kind, int32_t count, int32_t primary)
{
    // A count of 0 makes no unit, which is how add_formation gets an empty formation to fill from
    // the unit lines after it.
    for (int32_t i = 0; i < count; ++i) {
        orbat_unit* const unit = static_cast<orbat_unit*>(missfile_alloc(sizeof(orbat_unit), __LINE__));
        unit->kind = kind;
        unit->primary = primary;
        missfile_list_append(unit, formation->units, __LINE__);
    }
}

void add_wave(WaveReader& reader, int32_t number)
{
    orbat_wave* const wave = static_cast<orbat_wave*>(missfile_alloc(sizeof(orbat_wave), __LINE__));
    wave->formations = missfile_list_create(__LINE__);
    wave->bought = missfile_list_create(__LINE__);
    wave->number = number;
    if (!reader.force->waves)
        reader.force->waves = missfile_list_create(__LINE__);
    missfile_list_append(wave, reader.force->waves, __LINE__);
    reader.wave = wave;
    // A unit line between this wave line and its first formation line then has nowhere to go and
    // is dropped, instead of joining the previous wave's last formation.
    reader.formation = nullptr;
}

// A formation line before any wave of the level has nothing to join: it is passed over.
void add_formation(WaveReader& reader)
{
    if (!reader.wave)
        return;
    orbat_formation* const formation = orbat_new_formation(1, 0, 0, 0);
    missfile_list_append(formation, reader.wave->formations, __LINE__);
    reader.formation = formation;
}

int32_t read_unit_count(MissionWords& words, int32_t kind)
{
    const int32_t count = missfile_read_number(&words, missgen_keyword_word(kind));
    if (count < 0 || count > ORBAT_UNIT_COUNT_LIMIT)
        missfile_bad_data(words.name, "%d %s: the count is not 0 to %d", count, missgen_keyword_word(kind),
                          ORBAT_UNIT_COUNT_LIMIT);
    return count;
}

// A kind, a count and "PRIMARY" or "NO" (or neither: the next word is left for the reader).
void read_unit_line(WaveReader& reader, int32_t kind)
{
    // The count and the primary word are read even when there is no formation to fill; otherwise
    // they would be left in the file as the next words.
    const int32_t count = read_unit_count(reader.words, kind);
    int32_t primary = 0;
    char word[MISSION_WORD_SIZE];
    if (missfile_next_word(&reader.words, word)) {
        if (text_same_blind(word, "primary"))
            primary = 1;
        else if (!text_same_blind(word, "no"))
            missfile_push_back(&reader.words, word);
    }
    if (!reader.wave || !reader.formation)
        return;
    // This comes before the units are made because orbat_unit holds the kind after substitution by
    // date.
    missgen_defer_unit(kind);
    append_units(reader.formation, kind, count, primary);
}

void read_in_level(WaveReader& reader, int32_t keyword)
{
    if (keyword == MK_WAVE)
        add_wave(reader, missfile_read_number(&reader.words, "wave"));
    else if (keyword == MK_FORMATION)
        add_formation(reader);
    else if (is_unit_kind(keyword))
        read_unit_line(reader, keyword);
}

// A modifier's unit joins every wave as a primary, on the one alien age its "turn" names, in recon
// missions only.
void read_in_modifiers(WaveReader& reader, int32_t keyword)
{
    if (keyword == MK_TURN) {
        reader.modifier_turn = missfile_read_number(&reader.words, "turn");
        return;
    }
    if (!is_unit_kind(keyword))
        return;
    int32_t kind = keyword;
    missgen_defer_unit(kind);
    const bool recon = reader.mission_type == MISSION_RECON || reader.mission_type == MISSION_R_AND_D_RECON;
    if (!missgen_alien_state() || missgen_alien_age() != reader.modifier_turn || !recon || !reader.force->waves)
        return;
    // Each wave gets a formation of its own, since free_wave_table frees formations wave by wave
    // and a shared one would be freed twice. Only waves already read are reached, so the modifiers
    // must follow the level's waves in the file.
    for (void* item = list_next(nullptr, reader.force->waves); item; item = list_next(item, reader.force->waves)) {
        orbat_wave* const wave = static_cast<orbat_wave*>(item);
        missfile_list_append(orbat_new_formation(1, kind, 1, 1), wave->formations, __LINE__);
    }
}

// Before the first section: a number and a file name; the file is followed once the aliens are old enough.
void read_redirect(WaveReader& reader, int32_t keyword)
{
    const int32_t turn = missfile_read_number(&reader.words, missgen_keyword_word(keyword));
    char name[MISSION_FILE_NAME_SIZE];
    // The name is read before the age is tested, so a line not yet due is still used up: at age 4
    // a line with 5 is skipped, at age 5 it is followed.
    if (!missfile_read_file_name(&reader.words, name) || missgen_alien_age() < turn)
        return;
    std::memcpy(reader.name, name, MISSION_FILE_NAME_SIZE);
    missfile_redirect(&reader.words, name, __LINE__);
}

// The level, end and modifiers words open a section; the current wave and formation end with them.
void start_section(WaveReader& reader, int32_t keyword)
{
    if (keyword == MK_LEVEL) {
        // Only an end line or a modifiers line closes the wanted level; a level line with another
        // number leaves in_level as it is.
        if (missfile_read_number(&reader.words, "level") == reader.level)
            reader.in_level = true;
    } else if (keyword == MK_END_LEVEL) {
        reader.in_level = false;
    } else {
        reader.in_level = false;
        reader.in_modifiers = true;
    }
    reader.section_seen = true;
    reader.wave = nullptr;
    reader.formation = nullptr;
}

void read_keyword(WaveReader& reader, int32_t keyword)
{
    if (keyword == MK_LEVEL || keyword == MK_END_LEVEL || keyword == MK_MODIFIERS)
        start_section(reader, keyword);
    else if (reader.in_level)
        read_in_level(reader, keyword);
    else if (reader.in_modifiers)
        read_in_modifiers(reader, keyword);
    else if (!reader.section_seen)
        read_redirect(reader, keyword);
}

void free_formation(orbat_formation* formation)
{
    // The holder lies inside the formation, so the units go first.
    free_list_payloads(&formation->units);
    block_free_sized(formation);
}

void free_formations(ListNode** holder)
{
    if (!*holder)
        return;
    while (void* const item = list_pop_front(*holder))
        free_formation(static_cast<orbat_formation*>(item));
    list_destroy(*holder);
    *holder = nullptr;
}
}  // namespace

orbat_formation* orbat_new_formation(int32_t from_file, int32_t kind, int32_t count, int32_t primary)
{
    orbat_formation* const formation = static_cast<orbat_formation*>(missfile_alloc(sizeof(orbat_formation), __LINE__));
    formation->units = missfile_list_create(__LINE__);
    formation->from_file = from_file;
    append_units(formation, kind, count, primary);
    return formation;
}

void load_coreorbat_table(fileio_file** file, int32_t level, force_table* force, char* name, int32_t mission_type)
{
    WaveReader reader{};
    missfile_words_start(&reader.words, *file, name);
    reader.level = level;
    reader.force = force;
    reader.name = name;
    reader.mission_type = mission_type;
    for (int32_t keyword = missfile_next_keyword(&reader.words); keyword >= 0;
         keyword = missfile_next_keyword(&reader.words)) {
        // read_keyword can close the open file and go on in another, so *file is brought up to
        // date after each word and the caller's handle does not stay on a closed file.
        read_keyword(reader, keyword);
        *file = reader.words.file;
    }
    *file = reader.words.file;
    if (!force->waves || list_is_empty(force->waves))
        stop("load_coreorbat_table unable to find level %d waves in %s", level, name);
}

void free_wave_table(force_table* force)
{
    if (!force->waves)
        return;
    while (void* const item = list_pop_front(force->waves)) {
        orbat_wave* const wave = static_cast<orbat_wave*>(item);
        free_formations(&wave->formations);
        free_formations(&wave->bought);
        block_free_sized(wave);
    }
    list_destroy(force->waves);
    // Cleared so that a second call does nothing and the next load starts a new list; level keeps
    // its value.
    force->waves = nullptr;
}

void free_list_payloads(ListNode** holder)
{
    if (!*holder)
        return;
    while (void* const item = list_pop_front(*holder))
        block_free_sized(item);
    list_destroy(*holder);
    *holder = nullptr;
}
