// PSound: a Sound that also answers GUI_load and GUI_tidy without doing anything, and answers a play
// without a sample with its own id.
#include "gui/widgets/psound.h"

#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "gui/core/guisel.h"
#include "gui/media/sound.h"

// Declares a subclass of Sound whose table answers three selectors itself and leaves the others to
// Sound. sound_class has to exist before the declaration, because it is both the parent class and
// the class through which psound_play reaches the inherited play.
class_record* psound_class = nullptr;

namespace {
struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding psound_bindings[] = {
    {"GUI_play", 2, psound_play},
    {"GUI_load", 3, psound_load},
    {"GUI_tidy", 1, psound_tidy},
};
}  // namespace

class_record* psound_declare_class()
{
    gui_selectors_lookup();
    psound_class = new_class(sizeof(class_record), "PSound", sizeof(sound_instance), sound_class);
    if (!psound_class)
        STOP_HERE();
    for (const Binding& binding : psound_bindings)
        declare_method(psound_class, binding.selector, binding.arity, binding.handler);
    return psound_class;
}

int32_t psound_play(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    const sound_instance* const s = sound_of(id);
    if (!s)
        return 0;
    // Noted before the inherited play runs, so the record is not read again after a call that may
    // change it.
    const bool has_sample = s->handle != 0;
    const int32_t played = call_inherited1(sound_class, id, region);
    return has_sample ? played : id;
}

// Nothing is loaded; (5, 9) answers 1, while (5, 0) answers 0.
int32_t psound_load(int32_t, intptr_t first, intptr_t second, intptr_t) { return first != 0 && second != 0 ? 1 : 0; }

int32_t psound_tidy(int32_t, intptr_t, intptr_t, intptr_t) { return 1; }
