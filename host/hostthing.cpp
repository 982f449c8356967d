// The host program's world class "Host_Thing": spinning, lights and looping positional sounds.
#include "host/hostthing.h"

#include <cstdlib>

#include "engine/base/frameclock.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/sound/sstage.h"
#include "engine/world/worldfile.h"
#include "graphics/view/light.h"
#include "graphics/view/view.h"

// Gives world things three optional extras chosen by keywords: a steady spin, a point light and a
// looping sound. The read handler notes the starting angles and keeps what it created as handles
// in the instance, where 0 means none. The update handler turns the thing from those angles by the
// time passed, and the destroy handler releases the handles. Reading and destroying both finish in
// the parent class.
class_record* host_thing_class = nullptr;

namespace {
// A full turn is 65536 units, so this is 65536 / 360 rounded down: 90 degrees become 16380 units,
// 4 short of a quarter turn.
constexpr int32_t DEGREE = 182;  // angle units per degree, as the world files count them

host_thing_instance* thing_of(int32_t id) { return static_cast<host_thing_instance*>(object_instance(id)); }

// Reads up to count integers after the keyword; false when the keyword is missing or a value is.
bool read_keyword_ints(param_block* block, const char* keyword, int32_t* out, int count)
{
    if (!param_find_keyword(block, keyword))
        return false;
    for (int i = 0; i < count; ++i)
        if (!param_read_int(block, &out[i]))
            return false;
    return true;
}

// A volume word: "0.8" or "80" (hundredths); out of 0..1 it is held at the nearer end.
float parse_volume(const char* word)
{
    float volume = 0.0f;
    const char* dot = word;
    while (*dot && *dot != '.')
        ++dot;
    if (*dot) {
        // Locale-free: whole part, then up to four decimals.
        volume = static_cast<float>(std::atoi(word));
        float scale = 0.1f;
        for (const char* c = dot + 1; *c >= '0' && *c <= '9' && scale > 0.00001f; ++c, scale /= 10)
            volume += static_cast<float>(*c - '0') * scale;
    } else {
        // No point means hundredths: "80" gives 0.8, "1" gives 0.01 and an empty word gives 0.
        volume = static_cast<float>(std::atoi(word)) / 100.0f;
    }
    return volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
}

void read_light(host_thing_instance* t, param_block* block)
{
    int32_t values[4] = {};
    if (!read_keyword_ints(block, ":light", values, 4))
        return;
    // The keyword gives red first but the array holds blue first: ":light 255 128 0 2" makes {0,
    // 128, 255, 255} with shift 2.
    const uint8_t colour[4] = {static_cast<uint8_t>(values[2]), static_cast<uint8_t>(values[1]),
                               static_cast<uint8_t>(values[0]), 255};
    t->light = light_add(&t->position, colour, values[3], nullptr);
}

void read_sound(int32_t id, host_thing_instance* t, param_block* block)
{
    if (!param_find_keyword(block, ":sound"))
        return;
    char name[64] = {};
    char volume[16] = {};
    if (!param_read_token(block, name, sizeof name))
        return;
    param_read_token(block, volume, sizeof volume);
    t->sound_handle = sstage_open_adpcm_file(name, 16);
    if (!t->sound_handle)
        return;
    const int32_t position[3] = {t->position.x, t->position.y, t->position.z};
    t->sound = sstage_make_inst(t->sound_handle, 0, id, parse_volume(volume), position, 5, -1);
    if (t->sound)
        sstage_play_inst(t->sound);
}
}  // namespace

void host_thing_declare()
{
    host_thing_class = new_class(sizeof(class_record), "Host_Thing", sizeof(host_thing_instance), mobile_class);
    declare_method(host_thing_class, "fd_read", 2, host_thing_fd_read);
    declare_method(host_thing_class, "update", 1, host_thing_update);
    declare_method(host_thing_class, "destroy", 1, host_thing_destroy);
}

int32_t host_thing_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    host_thing_instance* const t = thing_of(id);
    param_block* const block = reinterpret_cast<param_block*>(block_word);
    if (t && block) {
        // The update handler adds the turned angle to these, so they must be the unturned ones.
        matrix_to_angles(&t->orientation, t->base_angles);
        int32_t spin[3] = {};
        if (read_keyword_ints(block, ":spin", spin, 3))
            for (int a = 0; a < 3; ++a)
                t->spin[a] = spin[a] * DEGREE;
        if (param_find_keyword(block, ":unlit"))
            t->draw_flags |= EF_UNLIT;
        read_light(t, block);
        read_sound(id, t, block);
    }
    return call_inherited1(mobile_class, id, block_word);
}

int32_t host_thing_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    host_thing_instance* const t = thing_of(id);
    if (!t || (!t->spin[0] && !t->spin[1] && !t->spin[2]))
        return 0;
    int32_t angles[3];
    for (int a = 0; a < 3; ++a) {
        // Units per second times milliseconds gives thousandths of a unit, and keeping those loses
        // no fraction: 16380 at 16 ms adds 262080, used as 262 units with 80 carried on. The
        // remainder by a full turn keeps the sum small, with its sign for a negative spin.
        t->turned[a] = (t->turned[a] + int64_t{t->spin[a]} * frame_ms) % (int64_t{65536} * 1000);
        angles[a] = t->base_angles[a] + static_cast<int32_t>(t->turned[a] / 1000);
    }
    // Rebuilt from the base angles, not turned on from the last matrix, so rounding does not build
    // up.
    matrix_from_angles(&t->orientation, angles);
    return 1;
}

int32_t host_thing_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (host_thing_instance* const t = thing_of(id)) {
        // The playing instance goes before the sample it was made from, and the light goes before
        // the inherited call ends the thing whose position it was given.
        if (t->sound)
            sstage_kill_inst(t->sound);
        if (t->sound_handle)
            sstage_free_handle(t->sound_handle);
        if (t->light)
            light_remove(t->light);
    }
    return call_inherited0(mobile_class, id);
}
