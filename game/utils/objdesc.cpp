// Object descriptions: the OBJECT ... END blocks in which the flight's unit types describe shape, strength, speed and fittings.
#include "game/utils/objdesc.h"

#include <cstring>
#include <new>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/files/filenote.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "game/utils/gamecheck.h"
#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"
#include "game/utils/textcase.h"

namespace {
// Longest keyword and longest quoted name read.
constexpr size_t word_size = 100;
constexpr size_t text_size = 256;

struct ComponentWord {
    const char* word;
    int16_t kind;
};
constexpr ComponentWord component_words[] = {
    {"SHAPE", COMPONENT_SHAPE},     {"ENGINE", COMPONENT_ENGINE},   {"CARGO", COMPONENT_CARGO},
    {"COMMAND", COMPONENT_COMMAND}, {"AIRLOCK", COMPONENT_AIRLOCK}, {"STATIC", COMPONENT_STATIC},
};

// Gives a part in zeroed engine memory, constructed in place, so fields that the file does not
// mention keep their initial values. Running out of memory stops the program, so callers use the
// result unchecked. The line is passed in so that the message points at the caller and not at this
// template.
template <typename T>
T* new_part(int line)
{
    void* const block = block_alloc_zeroed(sizeof(T));
    if (!block)
        stop("%s - can't block_alloc struct at line %d", game_source_name(__FILE__).c_str(), line);
    return new (block) T{};
}

// Hands back the same size that new_part asked for, so T must be the type the part was made with.
// No destructor is run: texts and lists that the part owns must be freed before it.
template <typename T>
void free_part(T* part)
{
    if (part)
        block_free(part, sizeof(T));
}

// The copy takes exactly the text's length plus one, so "gun" takes 4 bytes. free_text works the
// size out again from the text, so a copy must not be shortened or lengthened in place.
char* copy_text(const char* text, int line)
{
    const size_t size = std::strlen(text) + 1;
    auto* const copy = static_cast<char*>(block_alloc(size));
    if (!copy)
        stop("%s - can't block_alloc string at line %d", game_source_name(__FILE__).c_str(), line);
    std::memcpy(copy, text, size);
    return copy;
}

void free_text(char* text)
{
    if (text)
        block_free(text, std::strlen(text) + 1);
}

// The list is made with its first item, so a description without such parts keeps a null list,
// which free_list accepts. Items stay in the order of the file.
void append(ListNode*& list, void* item)
{
    if (!list)
        list = list_create();
    list_push_back(item, list);
}

// One description being read from a file.
struct BlockReader {
    // Borrowed: whoever opened the file closes it, and each read moves its position on for all
    // readers.
    fileio_file* file;

    // The next word: 1 when one was read, 0 at the end of the file. A word too long for the buffer
    // comes back cut (it matches no keyword).
    int word(char* buffer) const
    {
        // A zero result before the end of the file still counts as a word, which is how an
        // overlong one keeps the loops going instead of ending the block early.
        const int read = sfread_word(file, buffer, word_size);
        return read || !sfeof(file);
    }
    // A quoted text as an owned copy; an empty one when it cannot be read.
    char* text() const
    {
        // Zeroed first, so a read that stores nothing leaves an empty text and the owner still
        // gets a copy it can free.
        char buffer[text_size] = {};
        sfread_string(file, buffer, sizeof buffer);
        return copy_text(buffer, __LINE__);
    }
    int32_t integer() const
    {
        // The zero stands when no number can be stored, so a missing value reads as 0 and raises
        // no fault here.
        int32_t value = 0;
        sfread_int(file, &value);
        return value;
    }
    // Keeps the low 16 bits only: 70000 in the file becomes 4464.
    int16_t short_integer() const { return static_cast<int16_t>(integer()); }
    uint32_t unsigned_number() const
    {
        uint32_t value = 0;
        sfread_uint(file, &value);
        return value;
    }
    void position(int16_t* x, int16_t* y, int16_t* z) const
    {
        *x = short_integer();
        *y = short_integer();
        *z = short_integer();
    }
    // Fills three entries, so the array passed in must have room for them.
    void angles(int16_t* angle) const
    {
        for (int i = 0; i < 3; ++i)
            angle[i] = short_integer();
    }
    int32_t weapon() const
    {
        // Zeroed so that weapon_token_number gets a terminated, empty word if nothing is read.
        char buffer[word_size] = {};
        word(buffer);
        return weapon_token_number(buffer);
    }
};

void read_shape_list(const BlockReader& reader, object_description* description)
{
    char word[word_size];
    // The list ends at ENDSHAPES or at the end of the file. An "END" in here is not accepted as
    // the block's end; like any word but SHAPE, it stops the program.
    while (reader.word(word) && !text_same_blind(word, "ENDSHAPES")) {
        if (!text_same_blind(word, "SHAPE"))
            stop("read_object_description - don't recognise SHAPELIST token %s", word);
        auto* const level = new_part<shape_level>(__LINE__);
        level->shape_name = reader.text();
        // The product is formed from an unsigned value, so a large range wraps around instead of
        // overflowing a signed number.
        level->range = static_cast<int32_t>(static_cast<uint32_t>(reader.integer()) * SHAPE_RANGE_SCALE);
        append(description->shape_list, level);
    }
}

void read_material(const BlockReader& reader, object_description* description)
{
    reader.unsigned_number();  // an optional number, dropped
    char word[word_size] = {};
    reader.word(word);
    // Any other word leaves the material as it was, without a fault.
    if (text_same_blind(word, "FLESH"))
        description->material = MATERIAL_FLESH;
    else if (text_same_blind(word, "CRYSTAL"))
        description->material = MATERIAL_CRYSTAL;
}

// Serves the three mount keywords, which share one list and are told apart by their kind. The
// reads follow the order in the file, weapon, position and then angles, and must not be swapped.
void read_mount(const BlockReader& reader, object_description* description, int16_t kind)
{
    auto* const mount = new_part<mount_desc>(__LINE__);
    mount->weapon = reader.weapon();
    mount->kind = kind;
    reader.position(&mount->x, &mount->y, &mount->z);
    // Only a turret has angles in the file. Reading them for the other kinds would swallow the
    // words that follow.
    if (kind == MOUNT_TURRET)
        reader.angles(mount->angle);
    append(description->mounts, mount);
}

void read_light(const BlockReader& reader, object_description* description)
{
    auto* const light = new_part<light_desc>(__LINE__);
    light->name = reader.text();
    reader.position(&light->x, &light->y, &light->z);
    char word[word_size];
    // A light has an END of its own, used up here, so the object's block goes on after it. Unknown
    // words are skipped, and ON, OFF and LIGHT may come in any order or be left out.
    while (reader.word(word) && !text_same_blind(word, "END")) {
        if (text_same_blind(word, "ON")) {
            light->on_time = reader.integer();
        } else if (text_same_blind(word, "OFF")) {
            light->off_time = reader.integer();
        } else if (text_same_blind(word, "LIGHT")) {
            // The file's three numbers are stored from the last entry to the first: "LIGHT 10 20
            // 30" gives colour[2] = 10, colour[1] = 20 and colour[0] = 30. Each keeps its low 8
            // bits, so 300 becomes 44.
            for (int i = 2; i >= 0; --i)
                light->colour[i] = static_cast<uint8_t>(reader.integer());
            // Marks that a colour was given, which tells a given 0 0 0 from no LIGHT word at all.
            light->coloured = 1;
        }
    }
    append(description->lights, light);
}

// Unlike a light, a glow is just a name and a position, with no END to read.
void read_glow(const BlockReader& reader, object_description* description)
{
    auto* const glow = new_part<glow_desc>(__LINE__);
    glow->name = reader.text();
    reader.position(&glow->x, &glow->y, &glow->z);
    append(description->engine_glows, glow);
}

int16_t component_kind(const char* word)
{
    for (const ComponentWord& entry : component_words)
        if (text_same_blind(word, entry.word))
            return entry.kind;
    // An unknown kind is no fault: the component is still read and kept under this kind.
    return COMPONENT_OTHER;
}

// Reads a component; 1 when the word after it was the block's "END" (the block ends there).
int read_component(const BlockReader& reader, object_description* description)
{
    auto* const component = new_part<component_desc>(__LINE__);
    char word[word_size] = {};
    reader.word(word);
    component->kind = component_kind(word);
    component->shape_name = reader.text();
    reader.position(&component->x, &component->y, &component->z);
    append(description->components, component);
    // Cleared so that, if the next read stores nothing, the kind word read before is not compared
    // instead.
    word[0] = '\0';
    // Whether angles follow shows only in the next word, so it has to be read here. If it is END,
    // the main loop will not meet it again, which is why the result is passed up. After ROT the
    // buffer still holds "ROT", so the block goes on.
    reader.word(word);
    if (text_same_blind(word, "ROT"))
        reader.angles(component->angle);
    return text_same_blind(word, "END");
}

// Gives the address of the field, not the sound, so that the caller can replace what is there.
// ENGINE and AMBIENT share one slot: the later of the two in a block wins.
sound_ref** sound_slot(object_description* description, const char* word)
{
    if (text_same_blind(word, "ENGINE") || text_same_blind(word, "AMBIENT"))
        return &description->engine_sound;
    if (text_same_blind(word, "RANDOM"))
        return &description->random_sound;
    if (text_same_blind(word, "INJURY"))
        return &description->injury_sound;
    if (text_same_blind(word, "DEATH"))
        return &description->death_sound;
    return nullptr;
}

void free_sound(sound_ref* sound)
{
    if (!sound)
        return;
    free_text(sound->sample_name);
    free_part(sound);
}

void read_sound(const BlockReader& reader, object_description* description)
{
    char word[word_size] = {};
    reader.word(word);
    sound_ref** const slot = sound_slot(description, word);
    if (!slot)
        return;
    auto* const sound = new_part<sound_ref>(__LINE__);
    sound->sample_name = reader.text();
    // A repeated sound replaces the earlier one, which is freed here because the slot held the
    // only pointer to it.
    free_sound(*slot);
    *slot = sound;
}

// Acts on one keyword of the block; 1 when the block ended.
int read_keyword(const BlockReader& reader, object_description* description, const char* keyword)
{
    // Keywords are compared without regard to case. A word that matches none of them falls through
    // to the final return and is skipped.
    const auto is = [keyword](const char* word) { return text_same_blind(keyword, word); };
    if (is("END"))
        return 1;
    if (is("SHAPE")) {
        // A second SHAPE replaces the first, whose text would otherwise be lost; on the first one
        // the pointer is null and nothing is freed.
        free_text(description->shape);
        description->shape = reader.text();
    } else if (is("SHAPELIST")) {
        read_shape_list(reader, description);
    } else if (is("STRENGTH")) {
        description->strength = reader.unsigned_number();
    } else if (is("RECHARGE")) {
        description->recharge = reader.unsigned_number();
    } else if (is("DAMAGE_INDEX")) {
        // This and the other 16-bit fields below keep only the low half of the number read.
        description->damage_index = static_cast<int16_t>(reader.unsigned_number());
    } else if (is("SPEED")) {
        description->speed = static_cast<int16_t>(reader.unsigned_number());
    } else if (is("AGILITY")) {
        description->agility = static_cast<int16_t>(reader.unsigned_number());
    } else if (is("CARGO")) {
        description->cargo = static_cast<int16_t>(reader.unsigned_number());
    } else if (is("MATERIAL")) {
        read_material(reader, description);
    } else if (is("WEAPON")) {
        read_mount(reader, description, MOUNT_WEAPON);
    } else if (is("HARDPOINT")) {
        read_mount(reader, description, MOUNT_HARDPOINT);
    } else if (is("TURRET")) {
        read_mount(reader, description, MOUNT_TURRET);
    } else if (is("LIGHT")) {
        read_light(reader, description);
    } else if (is("ENGINE_GLOW")) {
        read_glow(reader, description);
    } else if (is("COMPONENT")) {
        // The one keyword that can end the block from inside, because it reads a word ahead.
        return read_component(reader, description);
    } else if (is("SOUND")) {
        read_sound(reader, description);
    }
    return 0;
}

// Empties the list through the element's own free function, then destroys the list itself. T
// follows from that function, so it must fit what was appended to the list.
template <typename T>
void free_list(ListNode* list, void (*free_element)(T*))
{
    if (!list)
        return;
    // A null item would end the loop early. The lists here hold none, as append is given only
    // parts from new_part.
    while (void* const item = list_pop_front(list))
        free_element(static_cast<T*>(item));
    list_destroy(list);
}

// A mount holds its weapon as a number and owns no text, so the part alone is freed.
void free_mount(mount_desc* mount) { free_part(mount); }

void free_level(shape_level* level)
{
    // The text goes first, since its pointer is stored in the part freed next; the component,
    // light and glow functions keep the same order.
    free_text(level->shape_name);
    free_part(level);
}

void free_component(component_desc* component)
{
    free_text(component->shape_name);
    free_part(component);
}

void free_light(light_desc* light)
{
    free_text(light->name);
    free_part(light);
}

void free_glow(glow_desc* glow)
{
    free_text(glow->name);
    free_part(glow);
}
}  // namespace

// Reads one block from the file's current position and leaves the file after it, so repeated calls
// walk through the blocks. The caller owns the result and gives it to free_object_description.
object_description* read_object_description(fileio_file* file)
{
    if (!file)
        return nullptr;
    const BlockReader reader{file};
    char word[word_size] = {};
    // Nothing read and an empty buffer means no further block, which gives null. An overlong word
    // leaves text in the buffer, so it goes on to the OBJECT test and stops there.
    if (!sfread_word(file, word, sizeof word) && word[0] == '\0')
        return nullptr;
    if (!text_same_blind(word, "OBJECT"))
        stop("Error reading %s (%s)", file->name ? file->name : "", word);
    auto* const description = new_part<object_description>(__LINE__);
    description->name = reader.text();
    // The end of the file closes the block as END does, so a block without END still gives a
    // description with what was read.
    while (reader.word(word))
        if (read_keyword(reader, description, word))
            break;
    return description;
}

// The caller provides room for count pointers and owns each description stored there.
void read_object_descriptions(const char* file_name, int count, object_description** out)
{
    fileio_file* const file = GAME_OPEN_OR_STOP(language_path, file_name, "rb");
    const FileReading reading(file_name);
    // When the file holds fewer blocks than count, the remaining entries are set to null, so
    // callers must check them.
    for (int i = 0; i < count; ++i)
        out[i] = read_object_description(file);
    sfclose(file);
}

void free_object_description(object_description* description)
{
    if (!description)
        return;
    free_text(description->name);
    free_text(description->shape);
    free_list(description->mounts, free_mount);
    free_list(description->shape_list, free_level);
    free_list(description->components, free_component);
    free_list(description->lights, free_light);
    free_list(description->engine_glows, free_glow);
    // Each slot owns its own sound, so none is freed twice; empty slots are null and skipped by
    // free_sound.
    for (sound_ref* sound :
         {description->engine_sound, description->random_sound, description->injury_sound, description->death_sound})
        free_sound(sound);
    // Must be last, as all the pointers freed above are read from this block.
    free_part(description);
}
