// Named sound effects of the flight.
#include "simclass/sound/owsound.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/files/fileio.h"
#include "engine/sound/sstage.h"
#include "game/shell/flightlink.h"
#include "game/utils/setpaths.h"
#include "simclass/player/upnship.h"

// Opens sound samples by name and remembers each handle, so that asking again for a remembered
// name does not open the file again. Remembered names sit in lists chosen by first letter, filled
// by ow_sound_load and searched there first. The built-in effects pass through the same loader and
// are also kept in a table by number; a name's place in the array below is that number, so its
// order must not change. The lists, the table and the sample folder are one shared state.
const char* const ow_effect_names[EFFECT_COUNT] = {
    "smallexp", "medexpl", "largexpl", "no_ammo", "alarm",   "enginelo", "enginehi", "killed",   "sensors",
    "clang",    "gatein",  "gateout",  "eject",   "select1", "select2",  "transpor", "gatebang",
};

namespace {
// One bucket per letter and one for names that begin with anything else.
constexpr int BUCKET_COUNT = 27;
constexpr int OTHER_BUCKET = 26;
constexpr int SAMPLE_BITS = 16;
constexpr char WAV_ENDING[] = ".wav";
constexpr size_t WAV_ENDING_LENGTH = sizeof WAV_ENDING - 1;
// The lines of the fatal allocation messages, as the program reports them.
constexpr int ENTRY_ALLOC_LINE = 208;
constexpr int NAME_ALLOC_LINE = 226;

// The entry owns its name, which is stored without the ending so that "clang" and "clang.wav" find
// the same entry.
struct SampleEntry {
    char* name;  // the file name without ".wav"
    int32_t handle;
};

// A bucket's list is made when its first entry arrives; until then it is null, and the code that
// walks the buckets must allow for that.
struct SoundState {
    ListNode* buckets[BUCKET_COUNT] = {};
    int32_t effects[EFFECT_COUNT] = {};
    bool effects_loaded = false;
    fileio_path* wavs = nullptr;  // "wavs" under the data folder
};
SoundState sound;

// Case-blind comparison of at most count characters (all of them when count is -1).
bool same_text(const char* a, const char* b, size_t count = static_cast<size_t>(-1))
{
    for (size_t i = 0; i < count; ++i) {
        // The cast matters: tolower is undefined for a negative char, which letters beyond ASCII
        // can be.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return false;
        if (ca == 0)
            return true;
    }
    return true;
}

// Must ignore case just as same_text does. Otherwise "Clang" and "clang" would land in different
// lists and the sample would be opened twice.
int bucket_of(const char* name)
{
    const unsigned char first = static_cast<unsigned char>(name[0]);
    if (first >= 'a' && first <= 'z')
        return first - 'a';
    if (first >= 'A' && first <= 'Z')
        return first - 'A';
    return OTHER_BUCKET;
}

// The stored name, or the stored name followed by ".wav", equals the name (case-blind).
bool entry_matches(const SampleEntry* entry, const char* name)
{
    if (same_text(entry->name, name))
        return true;
    const size_t length = std::strlen(entry->name);
    // For the entry "clang" and the name "CLANG.WAV", the first five characters match and then the
    // rest, ".WAV". A name shorter than the entry already fails the first test at its end mark, so
    // name + length is not read beyond the text.
    return same_text(entry->name, name, length) && same_text(name + length, WAV_ENDING);
}

bool ends_in_wav(const char* name, size_t length)
{
    // The length test comes first, as the pointer would otherwise start before a name of fewer
    // than four characters.
    return length >= WAV_ENDING_LENGTH && same_text(name + length - WAV_ENDING_LENGTH, WAV_ENDING);
}

void free_entry(SampleEntry* entry)
{
    // The name goes before the entry that points to it. Its size is worked out again from the
    // text, so the stored name must not be altered after add_entry.
    block_free(entry->name, std::strlen(entry->name) + 1);
    block_free(entry, sizeof(SampleEntry));
}

// Drops every entry of every bucket (the sound handles stay with the stage).
void empty_buckets()
{
    for (ListNode* bucket : sound.buckets) {
        if (!bucket)
            continue;
        // Only the entries go; the list itself stays for the names that come later.
        while (void* const item = list_pop_front(bucket))
            free_entry(static_cast<SampleEntry*>(item));
    }
}

// The file name must end in ".wav", as the length is cut by four without a test; ow_sound_load
// sees to that. "clang.wav" has 9 characters, so 5 are kept in a block of 6.
void add_entry(int bucket, const char* file_name, int32_t handle)
{
    auto* const entry = static_cast<SampleEntry*>(block_alloc(sizeof(SampleEntry)));
    if (!entry)
        stop("%s - can't block_alloc struct at line %d", "ow_sound", ENTRY_ALLOC_LINE);
    const size_t length = std::strlen(file_name) - WAV_ENDING_LENGTH;
    entry->name = static_cast<char*>(block_alloc(length + 1));
    if (!entry->name)
        stop("%s - can't block_alloc string at line %d", "ow_sound", NAME_ALLOC_LINE);
    std::memcpy(entry->name, file_name, length);
    entry->name[length] = '\0';
    entry->handle = handle;
    if (!sound.buckets[bucket])
        sound.buckets[bucket] = list_create();
    if (!sound.buckets[bucket])
        stop("%s - can't block_alloc struct at line %d", "ow_sound", ENTRY_ALLOC_LINE);
    list_push_front(entry, sound.buckets[bucket]);
}
}  // namespace

void ow_sound_init()
{
    // Emptied before the effects are loaded, because loading them puts their names into these
    // buckets.
    empty_buckets();
    ow_sound_load_effects();
    sstage_set_attenuation(OW_SOUND_ATTENUATION_START, OW_SOUND_ATTENUATION_END);
}

void ow_sound_load_effects()
{
    if (sound.effects_loaded)
        return;
    sound.effects_loaded = true;
    if (!sound.wavs && data_root)
        sound.wavs = fileio_define_path("wavs", data_root);
    if (sound.wavs)
        sstage_set_sample_dir(sound.wavs);
    // Going through ow_sound_load also files each effect by name, so a later request by that name
    // gets the same handle.
    for (int32_t number = 0; number < EFFECT_COUNT; ++number)
        sound.effects[number] = ow_sound_load(ow_effect_names[number]);
}

int32_t ow_sound_load(const char* name)
{
    if (!name || !*name)
        return 0;
    const int bucket = bucket_of(name);
    // The list is a ring: the walk starts after the head and ends on coming back to it.
    if (const ListNode* const list = sound.buckets[bucket])
        for (const ListNode* node = list->next; node != list; node = node->next)
            if (entry_matches(static_cast<const SampleEntry*>(node->item), name))
                return static_cast<const SampleEntry*>(node->item)->handle;
    const size_t length = std::strlen(name);
    char file_name[OW_SOUND_FILE_NAME_LENGTH + 1];
    // The ending is added only where it is missing: "clang" becomes "clang.wav", and
    // "ftrsmall.wav" stays as it is.
    const int written = ends_in_wav(name, length) ? std::snprintf(file_name, sizeof file_name, "%s", name)
                                                  : std::snprintf(file_name, sizeof file_name, "%s.wav", name);
    // A name too long for a sample file names no sample.
    if (written < 0 || static_cast<size_t>(written) >= sizeof file_name)
        return 0;
    // Other modules point the stage at their own folders (the crew's voices): the effects come
    // from "wavs" whatever was set last.
    if (sound.wavs)
        sstage_set_sample_dir(sound.wavs);
    const int32_t handle = sstage_open_adpcm_file(file_name, SAMPLE_BITS);
    // Whatever handle the stage gave is remembered, so the same name is not tried again while its
    // entry lasts.
    add_entry(bucket, file_name, handle);
    return handle;
}

int32_t ow_sound_effect(int32_t number) { return number >= 0 && number < EFFECT_COUNT ? sound.effects[number] : 0; }

// The table is compared by whole names, so "clang.wav" misses "clang" here and is found by
// ow_sound_load instead.
int32_t ow_sound_named_effect(const char* name)
{
    if (!name)
        return 0;
    for (int32_t number = 0; number < EFFECT_COUNT; ++number)
        if (same_text(ow_effect_names[number], name))
            return sound.effects[number];
    return ow_sound_load(name);
}

void ow_sound_stop_engine()
{
    if (!player_ship_id)
        return;
    // These point at the ship's own instance numbers. Clearing each after the kill means a second
    // call finds 0 and does not stop a number that may since belong to another sound.
    for (int32_t* const instance :
         {player_ship_engine_sound(player_ship_id), player_ship_boost_sound(player_ship_id)}) {
        if (instance && *instance) {
            sstage_kill_inst(*instance);
            *instance = 0;
        }
    }
}

void ow_sound_reset_for_tests()
{
    // The entries must go first: destroying the lists beforehand would lose the only pointers to
    // them.
    empty_buckets();
    for (ListNode*& bucket : sound.buckets) {
        if (bucket)
            list_destroy(bucket);
        bucket = nullptr;
    }
    for (int32_t& effect : sound.effects)
        effect = 0;
    // Lets the next ow_sound_load_effects fill the table again.
    sound.effects_loaded = false;
    if (sound.wavs)
        fileio_free_path(sound.wavs);
    sound.wavs = nullptr;
}
