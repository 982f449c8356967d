// News_player: the clip player of the news screen: plays one news item's picture, looping, solid or
// full-screen video, with its spoken sound when it has one, and raises ":Finished" at the clip's end.
#include "game/screens/newsplay.h"

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/files/filenote.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/sound/sstage.h"
#include "engine/world/worldfile.h"
#include "game/strategy/news.h"
#include "game/utils/setpaths.h"
#include "gui/core/guibase.h"
#include "gui/core/guisel.h"

// Plays one news item at a time inside a region. "play_news" turns the item's flags into a kind of
// clip, puts the matching graphic and area into the player, loads the item's file and starts its
// sound; from then on "update" polls for the end of the sound or the movie and closes the clip.
// The two halves meet in the instance and in the item's NEWS_CLIP_FINISHED flag, which tells the
// poll that the movie, not the sound, decides the end. The class has to be declared before its
// handlers run, because the selectors they send are looked up there.
class_record* news_player_class = nullptr;

namespace {
constexpr const char* SOURCE_NAME = "Gui\\newsplay";
constexpr int NO_LOOP_LINE = 92;
constexpr int NO_SOLID_LINE = 100;
constexpr int NO_BITMAP_LINE = 108;
constexpr int NO_TITLE_LINE = 115;

constexpr const char* NEWS_SOUND_FOLDER = "sound\\news";
constexpr int SAMPLE_BITS = 16;
constexpr uint32_t INSTANCE_FLAGS = 1;
constexpr float INSTANCE_VOLUME = 1.0F;
constexpr int32_t INSTANCE_PRIORITY = 9;
constexpr gui_rect FULL_SCREEN = {0, 0, 640, 480};
constexpr gui_rect NO_AREA = {0, 0, 0, 0};

enum class Kind { none, picture, loop, solid, full };

// Shared by all players; the selectors are null until news_player_declare_class() fills them in.
struct NewsPlayers {
    Symbol* direct = nullptr;
    Symbol* playing = nullptr;
    Symbol* reload = nullptr;
    Symbol* reset_draw = nullptr;
    fileio_path* sound_path = nullptr;  // "sound\news" below the GUI root, made on first use
};
NewsPlayers news_players;

void forget_sound_path() { news_players.sound_path = nullptr; }

// Guards the look-ups in news_events: the number arrives as a message word and may lie outside 0
// to NEWS_COUNT - 1.
bool is_news(int number) { return number >= 0 && number < NEWS_COUNT; }

// The first matching flag wins, so an item marked with both NEWS_SECOND_KIND_1 and
// NEWS_SECOND_KIND_4 counts as a picture. A number outside the table, or an item with none of the
// four flags, gives Kind::none, which player_play() takes as nothing to show.
Kind kind_of(int number)
{
    if (!is_news(number))
        return Kind::none;
    const uint32_t flags = news_events[number].flags;
    if (flags & NEWS_SECOND_KIND_1)
        return Kind::picture;
    if (flags & NEWS_SECOND_KIND_2)
        return Kind::loop;
    if (flags & NEWS_SECOND_KIND_4)
        return Kind::solid;
    if (flags & NEWS_SECOND_KIND_5)
        return Kind::full;
    return Kind::none;
}

bool has_sound(int number) { return is_news(number) && (news_events[number].flags & NEWS_HAS_FILE) != 0; }

// The flag lives in the shared news_events entry, not in the player, so it outlasts a clip and has
// to be cleared when the item is played again.
void set_clip_finished(int number, bool finished)
{
    if (!is_news(number))
        return;
    if (finished)
        news_events[number].flags |= NEWS_CLIP_FINISHED;
    else
        news_events[number].flags &= ~NEWS_CLIP_FINISHED;
}

bool clip_finished(int number) { return is_news(number) && (news_events[number].flags & NEWS_CLIP_FINISHED) != 0; }

void move_to(int32_t id, const gui_rect& area)
{
    const int32_t values[] = {area.x, area.y, area.w, area.h};
    send_message1(id, gui_sel.GUI_move, reinterpret_cast<intptr_t>(values));
}

int32_t mouse_of(const news_player_instance* p)
{
    return p->manager ? send_message0(p->manager, gui_sel.GUI_get_mouse) : 0;
}

// Stops the sound and releases its instance and sample.
void release_sound(int32_t id)
{
    news_player_instance* const p = news_player_of(id);
    if (!p)
        return;
    // The playing instance goes before the sample it plays from; one that has ended by itself is
    // not killed again. Both fields end as 0, so a second call does nothing.
    if (p->instance && sstage_inst_exists(p->instance))
        sstage_kill_inst(p->instance);
    if (p->sample)
        sstage_free_handle(p->sample);
    p->instance = p->sample = 0;
}

// 1 when the clip's sound plays; a sound that cannot be opened or played is released again.
bool start_sound(int32_t id, int number)
{
    // The path hangs below gui_root, so it waits until the root is known. It is then kept until
    // the tidy-up hook clears the pointer, after which the next call defines it anew.
    if (!news_players.sound_path && gui_root) {
        news_players.sound_path = fileio_define_path(NEWS_SOUND_FOLDER, gui_root);
        fileio_notify_tidyup(forget_sound_path);
    }
    sstage_set_sample_dir(news_players.sound_path);
    const char* const file = news_events[number].first_file;
    const int32_t sample = sstage_open_adpcm_file(file ? file : "", SAMPLE_BITS);
    int32_t instance = 0;
    if (sample) {
        instance = sstage_make_inst(sample, INSTANCE_FLAGS, 0, INSTANCE_VOLUME, nullptr, INSTANCE_PRIORITY, 0);
        if (instance)
            sstage_play_inst(instance);
    }
    news_player_instance* const p = news_player_of(id);
    // The handles are stored before the check for success, because release_sound() frees what it
    // finds in the instance: a sample that opened but gave no playing instance is released that
    // way.
    if (p) {
        p->sample = sample;
        p->instance = instance;
    }
    if (p && instance && sstage_inst_exists(instance))
        return true;
    release_sound(id);
    return false;
}

void end_clip(int32_t id)
{
    // Disabling ends the polling in player_update() and, through player_disable(), kills a sound
    // that still plays. The title is enabled again because start_full_screen_video() may have
    // switched it off.
    send_message0(id, gui_sel.GUI_disable);
    if (const news_player_instance* const p = news_player_of(id))
        send_message0(gui_ref_id(p->title), gui_sel.GUI_enable);
}

// A full-screen clip's video starts once its sound has ended, or at once without a sound.
void start_full_screen_video(int32_t id)
{
    // player_play() leaves out this load for Kind::full, so nothing is loaded into the player
    // while the sound still plays.
    send_message1(id, gui_sel.GUI_graphic_load, id);
    news_player_instance* const p = news_player_of(id);
    if (!p)
        return;
    set_clip_finished(p->current, true);
    send_message0(gui_ref_id(p->title), gui_sel.GUI_disable);
    move_to(id, FULL_SCREEN);
}

// A missing keyword and an object that could not be made both come out as 0 and end in the same
// stop, whose number tells which of the four pictures was lacking.
gui_ref read_graphic(int32_t id, param_block* block, const char* keyword, int line)
{
    const int32_t graphic = param_find_keyword(block, keyword)
                                ? send_message1(id, gui_sel.GUI_internal_object, reinterpret_cast<intptr_t>(block))
                                : 0;
    if (!graphic) {
        file_reading_fault("the news player %s has no %s picture", gui_object_name(id), keyword);
        stop("%s %d", SOURCE_NAME, line);
    }
    return gui_ref_of(graphic);
}

// Without the keyword the area stays as it was.
void read_area(param_block* block, const char* keyword, gui_rect& area)
{
    if (!param_find_keyword(block, keyword))
        return;
    int32_t values[4] = {};
    for (int32_t& value : values)
        param_read_int(block, &value);
    area = {values[0], values[1], values[2], values[3]};
}

int32_t player_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(region_class, id);
    news_player_instance* const p = news_player_of(id);
    if (!p)
        return 0;
    p->video_loop = p->video_solid = p->picture = p->title = {0, 0};
    p->sample = p->instance = 0;
    p->current = 0;
    return id;
}

int32_t player_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    const int32_t result = call_inherited1(region_class, id, block_word);
    auto* const block = reinterpret_cast<param_block*>(block_word);
    if (!result || !block || !news_player_of(id))
        return result;
    const gui_ref loop = read_graphic(id, block, ":video_loop", NO_LOOP_LINE);
    const gui_ref solid = read_graphic(id, block, ":video_solid", NO_SOLID_LINE);
    const gui_ref picture = read_graphic(id, block, ":bitmap", NO_BITMAP_LINE);
    const gui_ref title = read_graphic(id, block, ":news_title", NO_TITLE_LINE);
    // The instance is looked up afresh after the four graphics are made: making them sends
    // messages, and the pointer from before is not relied on across them.
    news_player_instance* const p = news_player_of(id);
    if (!p)
        return 0;
    p->video_loop = loop;
    p->video_solid = solid;
    p->picture = picture;
    p->title = title;
    // The entry is filled in place inside the instance; player_destroy() later hands the same
    // address to GUI_remove_event.
    if (param_find_keyword(block, ":Finished"))
        send_message2(id, gui_sel.GUI_load_event, block_word, reinterpret_cast<intptr_t>(&p->finished));
    if (news_player_instance* const live = news_player_of(id)) {
        read_area(block, ":news_bitmap_area", live->picture_area);
        read_area(block, ":news_video_loop_area", live->loop_area);
        read_area(block, ":news_video_solid_area", live->solid_area);
        read_area(block, ":news_video_full_area", live->full_area);
    }
    return id;
}

int32_t player_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    news_player_instance* const p = news_player_of(id);
    if (!p)
        return 0;
    // The sound and the event's actions go while the instance still exists, so the inherited
    // destroy has to come last.
    release_sound(id);
    send_message1(id, gui_sel.GUI_remove_event, reinterpret_cast<intptr_t>(&p->finished));
    return call_inherited0(region_class, id);
}

int32_t player_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    news_player_instance* const p = news_player_of(id);
    if (!p)
        return 0;
    // The clip of an earlier visit is forgotten: with the graphic at 0, the next play_news sees a
    // changed graphic and goes through the full reload.
    p->graphic = {0, 0};
    send_message0(id, gui_sel.GUI_disable);
    if (const news_player_instance* const live = news_player_of(id))
        send_message0(gui_ref_id(live->title), gui_sel.GUI_enable);
    return call_inherited0(region_class, id);
}

int32_t player_exit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const news_player_instance* const p = news_player_of(id);
    if (!p)
        return 0;
    // clip_step() may have disabled the mouse for a direct movie that is still running, so leaving
    // the screen gives it back.
    send_message0(mouse_of(p), gui_sel.GUI_enable);
    release_sound(id);
    return call_inherited0(region_class, id);
}

int32_t player_disable(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(region_class, id);
    news_player_instance* const p = news_player_of(id);
    // The sample is kept and freed later by release_sound(). With the instance at 0, clip_step()
    // does not take the killed sound for one that has played to its end.
    if (p && p->instance) {
        if (sstage_inst_exists(p->instance))
            sstage_kill_inst(p->instance);
        p->instance = 0;
    }
    return result;
}

// The clip has played through: a solid or full-screen video when its movie stops, anything with a
// sound when the sound ends.
void clip_step(int32_t id)
{
    news_player_instance* p = news_player_of(id);
    if (!p)
        return;
    const int number = p->current;
    const Kind kind = kind_of(number);
    const int32_t graphic = gui_ref_id(p->graphic);
    // The movie decides the end once the flag is set: for a solid clip without a sound, or a
    // full-screen clip whose sound is over or absent. A solid clip with a sound ends with that
    // sound, further down.
    if ((kind == Kind::solid || kind == Kind::full) && clip_finished(number)) {
        const bool direct = graphic && send_message0(graphic, news_players.direct) != 0;
        const int32_t mouse = mouse_of(p);
        if (graphic && send_message0(graphic, news_players.playing)) {
            if (direct)
                send_message0(mouse, gui_sel.GUI_disable);
            return;
        }
        if (direct)
            send_message0(mouse, gui_sel.GUI_enable);
        if (!(p = news_player_of(id)))
            return;
        if (p->manager) {
            // The player's area grown by one pixel on each side: 100, 50, 320, 240 becomes 99, 49,
            // 322, 242.
            gui_update_rect rect{};
            rect.x = p->area.x - 1;
            rect.y = p->area.y - 1;
            rect.w = p->area.w + 2;
            rect.h = p->area.h + 2;
            send_message1(p->manager, gui_sel.GUI_attach_update_struct, reinterpret_cast<intptr_t>(&rect));
        }
        if ((p = news_player_of(id)))
            send_message1(id, gui_sel.GUI_do_action, reinterpret_cast<intptr_t>(&p->finished));
        end_clip(id);
        return;
    }
    // A picture or loop without a sound has no end of its own: it gets no further than this check
    // and stays until something else disables or replaces it.
    if (!has_sound(number) || !p->instance || sstage_inst_exists(p->instance))
        return;
    release_sound(id);
    if (kind == Kind::full)
        start_full_screen_video(id);
    else
        end_clip(id);
}

int32_t player_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const news_player_instance* const p = news_player_of(id);
    if (!p)
        return 0;
    if (!(p->gui_flags & GF_INACTIVE) && (p->gui_flags & GF_ENABLED))
        clip_step(id);
    return call_inherited0(region_class, id);
}

int32_t player_play(int32_t id, intptr_t number_word, intptr_t, intptr_t)
{
    news_player_instance* p = news_player_of(id);
    const int number = static_cast<int>(number_word);
    if (!p)
        return 0;
    p->current = number;
    // The old graphic is remembered before the new one takes its place, as it still has to be
    // freed below.
    const int32_t old_graphic = gui_ref_id(p->graphic);
    const Kind kind = kind_of(number);
    gui_ref chosen = {0, 0};
    gui_rect area = p->area;
    switch (kind) {
    case Kind::picture: chosen = p->picture, area = p->picture_area; break;
    case Kind::loop: chosen = p->video_loop, area = p->loop_area; break;
    case Kind::solid: chosen = p->video_solid, area = p->solid_area; break;
    // Solid and full-screen clips share one graphic and differ in their area, so the same graphic
    // can come up twice in a row even when the kind changes.
    case Kind::full: chosen = p->video_solid, area = p->full_area; break;
    case Kind::none: break;
    }
    p->graphic = chosen;
    release_sound(id);
    if (kind == Kind::none) {
        send_message1(old_graphic, gui_sel.GUI_graphic_free, id);
        send_message0(id, gui_sel.GUI_disable);
        return id;
    }
    move_to(id, area);
    send_message0(id, gui_sel.GUI_enable);
    const int32_t graphic = gui_ref_id(chosen);
    // A direct graphic is put at the player's corner but keeps its own size: a player at 100, 50
    // and a movie of 320 by 240 give 100, 50, 320, 240. The player's area is read after move_to(),
    // so that the new corner counts.
    if (graphic && send_message0(graphic, news_players.direct) && (p = news_player_of(id))) {
        gui_rect graphic_area{};
        send_message1(graphic, gui_sel.GUI_get_area, reinterpret_cast<intptr_t>(&graphic_area));
        const int32_t values[] = {p->area.x, p->area.y, graphic_area.w, graphic_area.h};
        send_message1(graphic, gui_sel.GUI_move, reinterpret_cast<intptr_t>(values));
    }
    const char* const file = news_events[number].second_file;
    // A changed graphic gets its file before it is loaded. The load of a full-screen clip is left
    // to start_full_screen_video().
    if (graphic != old_graphic) {
        send_message1(old_graphic, gui_sel.GUI_graphic_free, id);
        send_message2(graphic, news_players.reload, 0, reinterpret_cast<intptr_t>(file));
        if (kind != Kind::full)
            send_message1(id, gui_sel.GUI_graphic_load, id);
    } else {
        // The graphic stays the same, so a full-screen clip frees it first;
        // start_full_screen_video() loads it again later.
        if (kind == Kind::full)
            send_message1(graphic, gui_sel.GUI_graphic_free, id);
        send_message2(graphic, news_players.reload, 0, reinterpret_cast<intptr_t>(file));
    }
    send_message1(graphic, news_players.reset_draw, 0);
    // Cleared before the sound starts, or a mark left from an earlier showing of the item would
    // make clip_step() watch the movie while the sound still plays.
    set_clip_finished(number, false);
    // A clip whose sound cannot be played goes on as one without a sound.
    if (has_sound(number) && start_sound(id, number)) {
        // The player shrinks to nothing while the sound plays; start_full_screen_video() gives it
        // the whole screen afterwards.
        if (kind == Kind::full)
            move_to(id, NO_AREA);
    } else {
        set_clip_finished(number, true);
        if (kind == Kind::full)
            start_full_screen_video(id);
    }
    return id;
}

struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
// The arity counts the receiving object too, so "play_news" with its one argument has 2.
constexpr Binding bindings[] = {
    {"reset", 1, player_reset},     {"fd_read", 2, player_fd_read}, {"destroy", 1, player_destroy},
    {"GUI_enter", 1, player_enter}, {"GUI_exit", 1, player_exit},   {"GUI_disable", 1, player_disable},
    {"update", 1, player_update},   {"play_news", 2, player_play},
};
}  // namespace

class_record* news_player_declare_class()
{
    gui_selectors_lookup();
    news_players.direct = getsym("GUI_graphic_direct");
    news_players.playing = getsym("GUI_graphic_playing");
    news_players.reload = getsym("GUI_graphic_reload_file");
    news_players.reset_draw = getsym("GUI_reset_draw");
    news_player_class = new_class(sizeof(class_record), "News_player", sizeof(news_player_instance), region_class);
    if (!news_player_class)
        STOP_HERE();
    for (const Binding& binding : bindings)
        declare_method(news_player_class, binding.selector, binding.arity, binding.handler);
    return news_player_class;
}

// Null for an id without an instance, for an object of another class and before the class is
// declared; objects of derived classes pass. Handlers call it again after sending messages instead
// of keeping an old pointer.
news_player_instance* news_player_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !news_player_class || !class_derives_from(handle->klass, news_player_class))
        return nullptr;
    return static_cast<news_player_instance*>(handle->instance);
}
