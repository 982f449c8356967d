// GUI_Cheats: the cheat screen's object: plays any movie of the game, switches research and the aliens,
// walks the campaign's mines for a location and builds a mission of any type in slot 18.
#include "game/screens/cheats.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/shell/guiport.h"
#include "game/strategy/offers.h"
#include "game/strategy/planets.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/setpaths.h"
#include "gui/core/guiblock.h"
#include "gui/core/guiref.h"
#include "gui/core/guisel.h"
#include "gui/region/region.h"

// Lists movies in a list box and plays the chosen one, flips campaign switches, and builds a
// mission from the screen's groups and a stepped-through location. The movie and location lists
// are shared by every object of the class; an object keeps only an index, the serial of the list
// it was taken from, and a filter. Control arrives through selectors bound in
// gui_cheats_declare_class, which must run first because the handlers send the symbols it looks
// up. The location list has to be loaded before it can be stepped, filtered or used to build a
// mission.
int32_t alien_choice = 0;
class_record* gui_cheats_class = nullptr;

namespace {
// Longest file name kept, without the terminator; cheats_init sizes its buffer one larger to hold
// that.
constexpr int name_limit = 19;
constexpr int numbered_movie_limit = 200;
constexpr const char* intro_folder = "intro";
constexpr const char* intro_movies[] = {"aliens.smk", "vok.smk", "logo.smk", "upnintro.smk", "quavrel.smk"};
constexpr const char* numbered_forms[] = {"fmv%d.smk", "fmv%da.smk", "fmv%db.smk"};
// The order matters: cheats_accept reads the groups by index, as type, attacker, defender and
// sponsor.
constexpr const char* group_names[] = {"Mission_type_text", "Attacker_type_text", "Defender_type_text",
                                       "Sponser_type_text"};
constexpr const char* location_text = "location_cheat_text";
constexpr const char* no_location = "NO LOCATION";
constexpr const char* black_screen = "full_black_screen";
constexpr const char* deep_space_name = "Deep Space";
// The screen's notice: a pop-up that tells why no mission was built; and the line under the switches
// that tells what the last one did.
constexpr const char* notice_popup = "cheat_notice";
constexpr const char* notice_title = "cheat_notice_title";
constexpr const char* notice_text = "cheat_notice_text";
constexpr const char* switch_text = "cheat_switch_text";
// A mission built, the screen controller takes the player back to the hub (update_screen 29).
constexpr const char* controller = "Quelm_wars_controller";
constexpr int32_t back_to_hub = 29;
constexpr int no_side = -1;
constexpr int16_t alien_absent = 0;
constexpr int16_t alien_present = 1;
// A turn number: it is compared with the campaign turn and also written as the arrival turn, so
// both uses in pick_aliens move together.
constexpr int16_t alien_late_arrival = 3;
constexpr int16_t alien_early_arrival = 1;

enum MovieKind : int { MOVIE_INTRO = 0, MOVIE_NUMBERED = 1 };
enum PickKind : int { PICK_RESEARCH = 0, PICK_ALIENS = 1, PICK_SPARE = 2 };

struct Movie {
    std::string file;
    int32_t item;  // the list box's number of its item
};

struct Location {
    std::string name;
    int32_t value;
    uint32_t kind;
};

// What a kind of movie is played with.
struct MovieScreen {
    const char* video;
    const char* player;
};
// Indexed by MovieKind, so the rows must stay in the order of that enum.
constexpr MovieScreen movie_screens[] = {{"v640_480_video", "v640_480_video_player"},
                                         {"v160_120_video", "v160_120_video_player"}};

struct CheatsState {
    std::vector<Movie> movies[2];  // intro and numbered movies
    std::optional<std::vector<Location>> locations;
    // Starts at 1 so that the serial 0 given by cheats_create matches no list.
    uint32_t serial = 1;  // counts the location lists made and freed
    // Made on first use by movie_folder and kept until gui_cheats_tidyup; freeing the work buffers
    // leaves them in place.
    fileio_path* folders[2] = {nullptr, nullptr};
    Symbol* add_item = nullptr;
    Symbol* get_pos = nullptr;
    Symbol* get_on = nullptr;
    Symbol* reload_file = nullptr;
    Symbol* next_moon = nullptr;
    Symbol* free_moon = nullptr;
};
CheatsState cheats;

// Gives null for an unknown id, an object without an instance, or one of another class; the class
// check is what makes the cast valid, so callers must test the result.
cheats_instance* cheats_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, gui_cheats_class))
        return nullptr;
    return static_cast<cheats_instance*>(handle->instance);
}

// The folder of a kind of movie below the video root, with the auxiliary video root beside it.
const fileio_path* movie_folder(int kind)
{
    // A reference to the cached slot, so the path made below is kept for later calls. While
    // video_root is null the slot stays empty and the next call tries again. The auxiliary root is
    // joined only at the moment the path is made.
    fileio_path*& path = cheats.folders[kind];
    if (!path && video_root) {
        path = fileio_define_path(kind == MOVIE_INTRO ? intro_folder : "", video_root);
        if (path && aux_video_root)
            fileio_add_root(path, aux_video_root);
    }
    return path;
}

// Tests by opening the file and closing it again; a null path counts as not found.
bool movie_exists(const fileio_path* path, const char* name)
{
    fileio_file* const file = path ? sfopen(path, name, "rb") : nullptr;
    if (!file)
        return false;
    sfclose(file);
    return true;
}

// Appends to the list box and to the movie vector together, because cheats_play_video uses the
// list box position as the vector index. Adding to, sorting or clearing just one of them would
// play the wrong file.
void add_movie(int kind, int32_t listbox, const std::string& name)
{
    const std::string file = name.substr(0, name_limit);
    const int32_t item = send_message1(listbox, cheats.add_item, reinterpret_cast<intptr_t>(file.c_str()));
    cheats.movies[kind].push_back({file, item});
}

// Raising the serial makes every index stored in an object stale at once, without having to find
// those objects.
void free_locations()
{
    cheats.locations.reset();
    ++cheats.serial;
}

// The current location's index, or -1 when the object has none in the list that exists now.
int32_t current_location(const cheats_instance* c)
{
    // The serial is compared as well as the range: an index chosen under serial 2 gives -1 once
    // the list is freed and the serial is 3, even if a new list is long enough to hold it.
    if (!c || c->location < 0 || c->location_serial != cheats.serial || !cheats.locations ||
        static_cast<size_t>(c->location) >= cheats.locations->size())
        return -1;
    return c->location;
}

// Stores the index with the serial of the present list, since current_location rejects an index
// whose serial differs. An id that is not a cheats object is ignored.
void set_current(int32_t id, int32_t index)
{
    if (cheats_instance* const c = cheats_of(id)) {
        c->location = index;
        c->location_serial = cheats.serial;
    }
}

// The dummy value of the first member of the group that is on (0 when none is); false when the group
// gives no list of members that are on.
bool group_value(const char* group, int32_t* value)
{
    const auto* const on = static_cast<const ListNode*>(gui_send_pointer(group, "GUI_get_on"));
    if (!on)
        return false;
    // An empty list still counts as read, with the value 0, which side_of turns into SIDE_EARTH.
    // When several members are on, the first decides.
    const std::vector<int32_t> members = gui_ref_list_ids(on);
    *value = members.empty() ? 0 : send_message0(members.front(), gui_sel.GUI_get_dummy);
    return true;
}

// Turns a group member's dummy value into a side. The value 3 has no side here, so like any
// unlisted number it gives no_side and the mission is refused.
int side_of(int32_t value)
{
    switch (value) {
    case 0: return SIDE_EARTH;
    case 1: return SIDE_MARS;
    case 2: return SIDE_VENUS;
    case 4: return SIDE_UPN;
    case 5: return SIDE_ALIENS;
    case 6: return SIDE_PIRATES;
    default: return no_side;
    }
}

// The result is an upper bound, because cheats_next_moon accepts kinds up to the filter: 2 passes
// infested mines alone, 4 passes those and deep space, and 8 passes all three kinds.
uint32_t filter_for(int32_t type)
{
    switch (type) {
    case MISSION_DEFEND_MINE:
    case MISSION_CAPTURE_MINE: return CHEATS_OTHER_MINE;
    case MISSION_ATTACK_INFESTATION: return CHEATS_INFESTED_MINE;
    default: return CHEATS_DEEP_SPACE;
    }
}

// Shows the notice pop-up with its two texts, when the screen has one.
void show_notice(const char* title, const char* text)
{
    // All three objects must exist, or nothing is shown; cheats_accept still refuses the mission
    // in that case.
    if (!gui_find(notice_popup) || !gui_find(notice_title) || !gui_find(notice_text))
        return;
    gui_set_text(notice_title, title);
    gui_set_text(notice_text, text);
    gui_send(notice_popup, "GUI_enter");
}

// What the aliens' switch has left the campaign with.
const char* aliens_told(int32_t value)
{
    if (value != 0)
        return "ALIENS HERE THIS TURN";
    // Reads the state after pick_aliens has run: switching off clears it only before turn 3, so
    // from then on the aliens are told to stay.
    if (campaign_read_i32(CS_ALIEN_STATE) != alien_absent)
        return "ALIENS HERE: THEY STAY";
    return "ALIENS ARRIVE LATER";
}

// Puts what a switch did on the line under the switches, when the screen has one.
void tell_switch(int32_t kind, int32_t value)
{
    const char* told = nullptr;
    // PICK_SPARE and alien values outside 0 to 3 set no text, which leaves the line as the
    // previous switch wrote it.
    if (kind == PICK_RESEARCH)
        told = value ? "ALL RESEARCH COMPLETE" : "RESEARCH AS FUNDED";
    else if (kind == PICK_ALIENS && value >= 0 && value <= 3)
        told = aliens_told(value);
    if (told && gui_find(switch_text))
        gui_set_text(switch_text, told);
}

// Why the groups and the location give no mission; none when they give one.
const char* refusal(int32_t type, int32_t location, bool sides_chosen)
{
    // The checks run in the order type, sides, location, and only the first failure is told. The
    // location comes last because which locations fit depends on the type.
    if (type < MISSION_DEFEND_MINE || type > MISSION_TYPE_LAST)
        return "CHOOSE A MISSION TYPE FIRST";
    if (!sides_chosen)
        return "CHOOSE ATTACKER, DEFENDER AND SPONSOR";
    if (location < 0)
        return "NO LOCATION FITS THIS MISSION TYPE";
    return nullptr;
}

// Keeps the flight's choice, the stage override and the campaign's alien fields in step. Values
// outside 0 to 3 change nothing.
void pick_aliens(int32_t value)
{
    if (value == 0) {
        alien_choice = 0;
        alien_stage_override = 0;
        // On turn 2 switching off clears the alien state; on turn 3 or later the state is left
        // alone, and just the arrival turn goes back to 3.
        if (campaign_read_i16(CS_CAMPAIGN_TURN) < alien_late_arrival)
            campaign_write_i32(CS_ALIEN_STATE, alien_absent);
        campaign_write_i16(CS_ALIEN_ARRIVAL_TURN, alien_late_arrival);
    } else if (value >= 1 && value <= 3) {
        alien_choice = value;
        alien_stage_override = 1;
        campaign_write_i32(CS_ALIEN_STATE, alien_present);
        campaign_write_i16(CS_ALIEN_ARRIVAL_TURN, alien_early_arrival);
    }
}

int32_t cheats_create(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // The base class creates its part first; the fields are then set so that the object has no
    // location until GUI_next_moon picks one.
    const int32_t result = call_inherited0(gui_base_class, id);
    if (cheats_instance* const c = cheats_of(id)) {
        c->location = -1;
        c->location_serial = 0;
        c->filter = CHEATS_DEFAULT_FILTER;
    }
    return result;
}

int32_t cheats_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t)
{
    return call_inherited1(gui_base_class, id, block);
}

int32_t cheats_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // Sent before the inherited destroy, while the id can still be resolved to its instance. The
    // list is shared, so destroying one cheats object drops it for the others too.
    send_message0(id, cheats.free_moon);
    return call_inherited0(gui_base_class, id);
}

// Fills the list box with the movies of one kind that can be opened, so missing files are not
// offered. Another kind adds nothing but still returns the id.
int32_t cheats_init(int32_t id, intptr_t kind, intptr_t listbox_word, intptr_t)
{
    const auto listbox = static_cast<int32_t>(listbox_word);
    if (kind == MOVIE_INTRO) {
        const fileio_path* const folder = movie_folder(MOVIE_INTRO);
        for (const char* name : intro_movies)
            if (movie_exists(folder, name))
                add_movie(MOVIE_INTRO, listbox, name);
    } else if (kind == MOVIE_NUMBERED) {
        const fileio_path* const folder = movie_folder(MOVIE_NUMBERED);
        for (int n = 0; n < numbered_movie_limit; ++n)
            for (const char* form : numbered_forms) {
                char name[name_limit + 1];
                // For n = 7 the forms give fmv7.smk, fmv7a.smk and fmv7b.smk; the longest, such as
                // fmv199a.smk, has 11 characters and fits the buffer of 20.
                std::snprintf(name, sizeof name, form, n);
                if (movie_exists(folder, name))
                    add_movie(MOVIE_NUMBERED, listbox, name);
            }
    }
    return id;
}

int32_t cheats_play_video(int32_t id, intptr_t kind, intptr_t listbox_word, intptr_t)
{
    // The kind indexes both cheats.movies and movie_screens below, so anything but 0 or 1 must
    // stop here.
    if (kind != MOVIE_INTRO && kind != MOVIE_NUMBERED)
        return 0;
    const int32_t position = send_message0(static_cast<int32_t>(listbox_word), cheats.get_pos);
    const std::vector<Movie>& movies = cheats.movies[kind];
    // The position must fall inside the vector: it may be negative, or beyond the end once the
    // lists have been cleared.
    if (position < 0 || static_cast<size_t>(position) >= movies.size())
        return 0;
    const MovieScreen& screen = movie_screens[kind];
    const int32_t video = gui_named_object(screen.video);
    if (!video)
        return 0;
    gui_send(black_screen, "GUI_enable");
    // The video object gets its new file before its player is enabled, and from the same cached
    // folder in which cheats_init found the movie.
    send_message2(video, cheats.reload_file, reinterpret_cast<intptr_t>(movie_folder(static_cast<int>(kind))),
                  reinterpret_cast<intptr_t>(movies[static_cast<size_t>(position)].file.c_str()));
    gui_send(screen.player, "GUI_enable");
    return id;
}

int32_t cheats_pick_type(int32_t id, intptr_t value, intptr_t kind, intptr_t)
{
    switch (kind) {
    case PICK_RESEARCH: research_all_complete = value ? 1 : 0; break;
    case PICK_ALIENS: pick_aliens(static_cast<int32_t>(value)); break;
    case PICK_SPARE: cheat_switch_word = value ? 1 : 0; break;
    default: break;
    }
    // Must follow the switch statement, since the text for the aliens is read from the campaign
    // state that pick_aliens has just written.
    tell_switch(static_cast<int32_t>(kind), static_cast<int32_t>(value));
    return id;
}

// Builds the mission of slot 18 from the groups and the location; a refusal is told in the notice and
// leaves the player on the screen, a mission built takes the player back to the hub to launch it.
int32_t cheats_accept(int32_t id, intptr_t, intptr_t, intptr_t)
{
    int32_t values[4] = {0, 0, 0, 0};
    bool groups_read = true;
    for (int n = 0; n < 4; ++n)
        groups_read = group_value(group_names[n], &values[n]) && groups_read;
    // A type outside the mission types would leave slot 18 holding no mission to fly.
    const int32_t type = groups_read ? values[0] : 0;
    const int attacker = side_of(values[1]);
    const int defender = side_of(values[2]);
    const int sponsor = side_of(values[3]);
    const int32_t location = current_location(cheats_of(id));
    // A group that could not be read makes this false, so a mission is never built from the zeros
    // left in values.
    const bool sides_chosen = groups_read && attacker != no_side && defender != no_side && sponsor != no_side;
    // Past this test the location is a valid index and the list exists, which the dereference of
    // cheats.locations below relies on.
    if (const char* const why = refusal(type, location, sides_chosen)) {
        show_notice("NO MISSION BUILT", why);
        return 0;
    }
    const size_t record = CS_SINGLE_MISSION;
    // The whole record is zeroed first, so fields not set below keep nothing from the mission that
    // was in the slot before.
    for (size_t offset = 0; offset < MISSION_RECORD_SIZE; ++offset)
        campaign_write_u8(record + offset, 0);
    campaign_write_i16(record + MR_TYPE, static_cast<int16_t>(type));
    campaign_write_i16(record + MR_ATTACKER, static_cast<int16_t>(attacker));
    campaign_write_i16(record + MR_DEFENDER, static_cast<int16_t>(defender));
    campaign_write_i16(record + MR_SPONSOR, static_cast<int16_t>(sponsor));
    campaign_write_i16(record + MR_LOCATION,
                       static_cast<int16_t>((*cheats.locations)[static_cast<size_t>(location)].value));
    campaign_write_i32(record + MR_RESULT, RESULT_OFFERED);
    campaign_write_i16(CS_SELECTED_MISSION_SLOT, SLOT_SINGLE);
    if (gui_find(controller))
        gui_send3(controller, "update_screen", back_to_hub, 0);
    return id;
}

// Builds the list afresh from the campaign: deep space first, then the mines in number order. It
// chooses no location; the old index is stale after the free, so GUI_next_moon has to follow.
int32_t cheats_load_moon(int32_t id, intptr_t, intptr_t, intptr_t)
{
    free_locations();
    std::vector<Location> list;
    // Deep space is the mission location of that name, not a mine slot.
    list.push_back({deep_space_name, LOCATION_DEEP_SPACE, CHEATS_DEEP_SPACE});
    for (int mine = 0; mine < MINE_COUNT; ++mine) {
        const int owner = mine_owner(mine);
        // Mines whose owner lies outside the range Mercury to Mars are left out of the list.
        if (owner < PLANET_MERCURY || owner > PLANET_MARS)
            continue;
        const int moon = mine_moon(mine);
        char name[MN_NAME_SIZE] = "";
        if (moon >= 0 && moon < MOON_COUNT)
            campaign_read_text(moon_offset(moon) + MN_NAME, MN_NAME_SIZE, name);
        // The value is the mine number, which cheats_accept writes as the mission's location. A
        // mine whose moon is out of range is still listed, with an empty name.
        list.push_back({name, mine, mine_is_infested(mine) ? CHEATS_INFESTED_MINE : CHEATS_OTHER_MINE});
    }
    cheats.locations = std::move(list);
    return id;
}

// Moves to the next entry that the filter lets through, wrapping at the end, and shows its name.
int32_t cheats_next_moon(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const cheats_instance* const c = cheats_of(id);
    if (!c || !cheats.locations)
        return 0;
    const std::vector<Location>& list = *cheats.locations;
    const auto count = static_cast<int32_t>(list.size());
    const int32_t current = current_location(c);
    // With no current location the walk starts at the last entry, so the first step lands on index
    // 0. With 5 entries and current 4 it tries 0, 1, 2, 3 and then 4 itself, so a sole fitting
    // entry stays chosen.
    int32_t at = current < 0 ? count - 1 : current;
    for (int32_t step = 0; step < count; ++step) {
        at = (at + 1) % count;
        if (list[static_cast<size_t>(at)].kind <= c->filter) {
            set_current(id, at);
            gui_set_text(location_text, list[static_cast<size_t>(at)].name.c_str());
            return id;
        }
    }
    // Nothing fits the filter: index -1 makes cheats_accept refuse until another location is
    // found.
    set_current(id, -1);
    gui_set_text(location_text, no_location);
    return id;
}

int32_t cheats_free_moon(int32_t id, intptr_t, intptr_t, intptr_t)
{
    free_locations();
    set_current(id, -1);
    return id;
}

// Before a list is loaded this returns 0 and leaves the filter as it was, so the type has to be
// sent again after loading.
int32_t cheats_change_type(int32_t id, intptr_t type, intptr_t, intptr_t)
{
    cheats_instance* const c = cheats_of(id);
    if (!c || !cheats.locations)
        return 0;
    const uint32_t filter = filter_for(static_cast<int32_t>(type));
    // Types that share a filter, such as defending and capturing a mine, keep the chosen location;
    // a new filter steps on from it, even if it would still fit.
    if (filter != c->filter) {
        c->filter = filter;
        send_message0(id, cheats.next_moon);
    }
    return id;
}

// The arity counts the object itself: init has 3, for the id, the kind and the list box. Handlers
// have four parameters whatever the arity and leave the spare ones unnamed.
struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding cheats_bindings[] = {
    {"create", 1, cheats_create},
    {"fd_read", 2, cheats_fd_read},
    {"destroy", 1, cheats_destroy},
    {"init", 3, cheats_init},
    {"play_video", 3, cheats_play_video},
    {"pick_type", 3, cheats_pick_type},
    {"accept_cheats", 1, cheats_accept},
    {"GUI_load_moon", 1, cheats_load_moon},
    {"GUI_next_moon", 1, cheats_next_moon},
    {"GUI_free_moon", 1, cheats_free_moon},
    {"GUI_change_type", 2, cheats_change_type},
};
}  // namespace

// gui_base_class must be declared already, as the new class derives from it. Failing to make the
// class stops the program, because cheats_of and the bindings depend on it.
class_record* gui_cheats_declare_class()
{
    gui_selectors_lookup();
    cheats.add_item = getsym("GUI_add_item");
    cheats.get_pos = getsym("GUI_get_pos");
    cheats.get_on = getsym("GUI_get_on");
    cheats.reload_file = getsym("GUI_graphic_reload_file");
    cheats.next_moon = getsym("GUI_next_moon");
    cheats.free_moon = getsym("GUI_free_moon");
    gui_cheats_class = new_class(sizeof(class_record), "GUI_Cheats", sizeof(cheats_instance), gui_base_class);
    if (!gui_cheats_class)
        STOP_HERE();
    for (const Binding& binding : cheats_bindings)
        declare_method(gui_cheats_class, binding.selector, binding.arity, binding.handler);
    return gui_cheats_class;
}

// Clears both movie vectors but not the list box, so the box must be emptied and filled again by
// init to keep positions in step.
void gui_cheats_free_work_buffers()
{
    cheats.movies[MOVIE_INTRO].clear();
    cheats.movies[MOVIE_NUMBERED].clear();
    free_locations();
}

void gui_cheats_tidyup()
{
    gui_cheats_free_work_buffers();
    for (fileio_path*& path : cheats.folders) {
        fileio_free_path(path);
        // Nulled so that movie_folder defines the path again instead of returning a freed one.
        path = nullptr;
    }
    alien_choice = 0;
}
