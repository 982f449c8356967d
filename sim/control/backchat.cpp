// Radio chatter of the crew.
#include "sim/control/backchat.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/files/filenote.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "engine/objects/object.h"
#include "engine/sound/sstage.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"
#include "sim/ai/unitrecords.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simselectors.h"
#include "sim/ground/owground.h"
#include "sim/hud/hudtarget.h"
#include "sim/input/simacts.h"

namespace {
constexpr const char* module_name = "backchat";
constexpr const char* wso_file = "backchat.txt";
constexpr const char* wingman_file = "wingman.txt";
constexpr const char* wavs_folder = "wavs";
constexpr const char* crew_folder = "wso%d";
constexpr const char* silent_names[] = {"NIL", "NULL", "NONE"};
constexpr int sample_bits = 16;

// Instances of the crew's lines: heard at the listener, owned by the player's ship, priority 8, once.
constexpr uint32_t line_flags = SOUND_NON_POSITIONAL;
constexpr int32_t line_priority = 8;
constexpr int32_t line_loops = 0;

constexpr float wingman_start_volume = 0.75f;
// The officer announces the enemy this long into the program's first flight.
constexpr int16_t announce_delay_ms = 2000;
constexpr int32_t enemy_line_base = 49;  // + the enemy team 1 to 7
constexpr uint16_t last_team = 7;
constexpr int32_t ground_line = 48;
constexpr int32_t ground_repeat_ms = 5000;
// Direction calls: ahead, left, right, above, below, behind.
constexpr int32_t line_ahead = 1, line_left = 2, line_right = 3, line_above = 4, line_below = 5, line_behind = 6;
constexpr int32_t last_direction_line = line_behind;
// Target calls: closer than this (world units), the line by alien type, else one of two plain lines
// one time in three.
constexpr int32_t call_distance = 2048000;
constexpr int32_t plain_target_line = 7;
struct alien_line {
    int32_t type;
    int32_t line;
};
constexpr alien_line alien_lines[] = {{4, 36}, {6, 37}, {7, 35}, {8, 34}, {12, 38}, {15, 39}};
// Quips: line 22 + a draw of 0 to 9 for kind 2, else of 0 to 5; the last three are not repeated.
constexpr int32_t quip_base = 22;
constexpr int32_t wide_quip_kind = 2;
constexpr int quip_wide_range = 9;
constexpr int quip_range = 5;
constexpr int recent_quip_count = 3;

constexpr int WSO = 0;
constexpr int WINGMAN = 1;
constexpr int SPEAKERS = 2;

struct Speaker {
    int32_t samples[CHATTER_WSO_LINES] = {};  // the wingman uses the first 11
    ListNode* queue = nullptr;                // line numbers in cue order
    int32_t instance = 0;                     // the instance playing, 0 none
    int32_t line = 0;                         // the line it plays
};

struct ChatterState {
    Speaker speakers[SPEAKERS];
    ListNode* recent_quips = nullptr;  // newest first, at most three
    int16_t announce_timer = announce_delay_ms;
    int32_t ground_timer = 0;
    bool direction_called = false;
    int32_t last_announced = 0;
};
ChatterState chatter;

void* as_item(int32_t line) { return reinterpret_cast<void*>(static_cast<intptr_t>(line)); }
int32_t as_line(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

int line_count(int speaker) { return speaker == WSO ? CHATTER_WSO_LINES : CHATTER_WINGMAN_LINES; }
int32_t first_line(int speaker) { return speaker == WSO ? 1 : CHATTER_FIRST_WINGMAN_LINE; }

// The speaker of a line, or -1 for a line no one says.
int speaker_of(int32_t line)
{
    if (line >= 1 && line <= CHATTER_WSO_LINES)
        return WSO;
    if (line >= CHATTER_FIRST_WINGMAN_LINE && line <= CHATTER_LAST_LINE)
        return WINGMAN;
    return -1;
}

void free_speaker(Speaker& s, int speaker)
{
    for (int i = 0; i < line_count(speaker); ++i) {
        if (s.samples[i])
            sstage_free_handle(s.samples[i]);
        s.samples[i] = 0;
    }
    if (s.queue)
        list_destroy(s.queue);
    s.queue = nullptr;
    // A later sound may reuse the instance's number: the speaker must not wait for it.
    s.instance = 0;
    s.line = 0;
}

// The crew member's folder under the data folder's "wavs", or none.
struct crew_path {
    fileio_root* wavs = nullptr;
    fileio_path* folder = nullptr;
};

crew_path open_crew_folder(int member)
{
    crew_path p;
    char name[CHATTER_NAME_SIZE];
    std::snprintf(name, sizeof name, crew_folder, member);
    p.wavs = data_root ? fileio_define_root(wavs_folder, data_root) : nullptr;
    p.folder = p.wavs ? fileio_define_path(name, p.wavs) : nullptr;
    return p;
}

void close_crew_folder(crew_path& p)
{
    if (p.folder)
        fileio_free_path(p.folder);
    if (p.wavs)
        fileio_free_root(p.wavs);
    p = crew_path{};
}

// Reads a speaker's line list from the crew folder; a missing list is fatal, a bad one too.
void read_lines(const crew_path& p, const char* list_name, int32_t count, chatter_entry* out)
{
    fileio_file* const file = sfopen(p.folder, list_name, "rb");
    if (!file)
        stop("Can't open file %s in %s at %d", list_name, module_name, __LINE__);
    const int32_t bad = backchat_read_list(file, count, out);
    sfclose(file);
    if (bad)
        stop("%s - bad or missing line %d", list_name, bad);
}

// Opens a line's sample; 0 for a silent line, and for every line while the sound stage is off.
int32_t open_sample(const char* name)
{
    if (backchat_silent_name(name) || !sstage_is_active())
        return 0;
    return sstage_open_adpcm_file(name, sample_bits);
}

void load_speaker(int speaker, int member, const char* list_name, bool must_open)
{
    Speaker& s = chatter.speakers[speaker];
    crew_path p = open_crew_folder(member);
    if (!p.folder) {
        // The message names the module and line; the lines under it the folder and what is wrong.
        char name[CHATTER_NAME_SIZE];
        std::snprintf(name, sizeof name, crew_folder, member);
        const std::string folder = std::string(wavs_folder) + "\\" + name;
        const FileReading reading(folder.c_str());
        file_reading_fault("missing from the data folder: the crew member's folder of speech");
        stop("%s %d", module_name, __LINE__);
    }
    sstage_set_sample_dir(p.folder);
    chatter_entry entries[CHATTER_WSO_LINES];
    const int32_t count = line_count(speaker);
    read_lines(p, list_name, count, entries);
    for (int32_t i = 0; i < count; ++i) {
        s.samples[i] = open_sample(entries[i].name);
        if (!s.samples[i] && must_open && !backchat_silent_name(entries[i].name) && sstage_is_active()) {
            const FileReading reading(entries[i].name);
            file_reading_fault("named by %s, but missing from its crew folder or no sample the program plays",
                               list_name);
            stop("%s %d", module_name, __LINE__);
        }
    }
    close_crew_folder(p);
    if (!s.queue)
        s.queue = list_create();
}

// Direction of a contact in the ship's axes (x right, y up, z ahead): the line of the axis whose size
// exceeds both others', 0 on a tie.
int32_t direction_line(const Vector3& v)
{
    const int64_t x = v.x, y = v.y, z = v.z;
    const int64_t ax = std::llabs(x), ay = std::llabs(y), az = std::llabs(z);
    if (az > ax && az > ay)
        return z > 0 ? line_ahead : line_behind;
    if (ax > az && ax > ay)
        return x > 0 ? line_right : line_left;
    if (ay > ax && ay > az)
        return y > 0 ? line_above : line_below;
    return 0;
}

void announce_enemy(const upnship_instance* ship)
{
    if (chatter.announce_timer <= 0)
        return;
    chatter.announce_timer = static_cast<int16_t>(std::max<int64_t>(int64_t{chatter.announce_timer} - frame_ms, 0));
    // A mission without an enemy team (team 0) has nobody to announce.
    if (chatter.announce_timer <= 0 && ship->side_team >= 1 && ship->side_team <= last_team)
        backchat_cue(enemy_line_base + ship->side_team);
}

void warn_ground(const upnship_instance* ship)
{
    const int64_t climb = ship->climb_rate;
    if (surface_mission && climb < 0 && ship->altitude_m < -climb && chatter.ground_timer <= 0) {
        backchat_cue(ground_line);
        chatter.ground_timer = ground_repeat_ms;
    }
    if (chatter.ground_timer > 0)
        chatter.ground_timer = static_cast<int32_t>(std::max<int64_t>(int64_t{chatter.ground_timer} - frame_ms, 0));
}

void call_direction(const upnship_instance* ship)
{
    const Vector3& enemy = ship->enemy_position;
    if (chatter.direction_called || (enemy.x == 0 && enemy.y == 0 && enemy.z == 0))
        return;
    const int32_t line = direction_line(enemy);
    if (line)
        backchat_cue(line);
}

int32_t alien_type_line(int32_t target)
{
    if (!send_message0(target, getsym("is_alien")))
        return 0;
    const int32_t type = send_message0(target, sim_selector(SEL_GET_TYPE));
    for (const alien_line& a : alien_lines)
        if (a.type == type)
            return a.line;
    return 0;
}

void call_target()
{
    const int32_t target = player_target_id;
    if (!target || !target_locked || target == chatter.last_announced || !target_contact)
        return;
    if (!target_contact->on_screen || target_contact->distance >= call_distance)
        return;
    chatter.last_announced = target;
    const int32_t line = alien_type_line(target);
    if (line)
        backchat_cue(line);
    else if (random_in_range(0, 2) == 0)
        backchat_cue(plain_target_line + random_in_range(0, 1));
}

// When the speaker's last line has ended it leaves the queue, and the next waiting line starts.
void play_next(int speaker, float volume)
{
    Speaker& s = chatter.speakers[speaker];
    if (!s.queue)
        return;
    if (s.instance && sstage_inst_exists(s.instance))
        return;
    if (s.line)
        list_remove(as_item(s.line), s.queue);
    s.instance = 0;
    s.line = 0;
    const int32_t next = as_line(list_first(s.queue));
    if (!next)
        return;
    s.line = next;
    const int32_t sample = s.samples[next - first_line(speaker)];
    // A silent line starts nothing and leaves the queue at the next step.
    if (sample)
        s.instance = sstage_make_inst(sample, line_flags, player_ship_id, volume, nullptr, line_priority, line_loops);
}

bool same_ignoring_case(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

bool recent_quip(int32_t line) { return chatter.recent_quips && list_contains(as_item(line), chatter.recent_quips); }
}  // namespace

float wingman_volume = wingman_start_volume;

int backchat_silent_name(const char* name)
{
    for (const char* silent : silent_names)
        if (same_ignoring_case(name, silent))
            return 1;
    return 0;
}

int32_t backchat_read_list(fileio_file* file, int32_t count, chatter_entry* out)
{
    for (int32_t i = 0; i < count; ++i) {
        chatter_entry e{};
        if (!sfread_word(file, e.name, sizeof e.name) || !sfread_word(file, e.label, sizeof e.label) ||
            !sfread_int(file, &e.number))
            return i + 1;
        out[i] = e;
    }
    return 0;
}

void backchat_load_wso(uint16_t wso)
{
    backchat_free_wso();
    load_speaker(WSO, wso, wso_file, true);
}

void backchat_load_wingman(int16_t wingman)
{
    backchat_free_wingman();
    // Crew members are 0 to 4; anything else (no wingman is -1) has no lines.
    if (wingman < 0 || wingman >= WSO_COUNT)
        return;
    load_speaker(WINGMAN, wingman, wingman_file, false);
}

void backchat_free_wso() { free_speaker(chatter.speakers[WSO], WSO); }

void backchat_free_wingman() { free_speaker(chatter.speakers[WINGMAN], WINGMAN); }

void backchat_cue(int32_t line)
{
    const int speaker = speaker_of(line);
    if (speaker < 0)
        return;
    if (line <= last_direction_line)
        chatter.direction_called = true;
    ListNode* const queue = chatter.speakers[speaker].queue;
    if (queue && !list_contains(as_item(line), queue))
        list_push_back(as_item(line), queue);
}

void backchat_random_quip(int32_t kind)
{
    const int range = kind == wide_quip_kind ? quip_wide_range : quip_range;
    int32_t line = quip_base + random_in_range(0, range);
    while (recent_quip(line))
        line = quip_base + random_in_range(0, range);
    if (!chatter.recent_quips)
        chatter.recent_quips = list_create();
    if (chatter.recent_quips) {
        list_push_front(as_item(line), chatter.recent_quips);
        if (list_count_to(chatter.recent_quips, recent_quip_count) > recent_quip_count)
            list_pop_back(chatter.recent_quips);
    }
    backchat_cue(line);
}

void backchat_update(int32_t ship_id)
{
    const upnship_instance* const ship = ship_id ? sim_class_link.ship_record(ship_id) : nullptr;
    if (ship) {
        announce_enemy(ship);
        warn_ground(ship);
        call_direction(ship);
    }
    call_target();
    play_next(WSO, wso_volume);
    if (campaign_read_i32(CS_WINGMAN_FLAG) != 0)
        play_next(WINGMAN, wingman_volume);
}

int32_t backchat_line_sample(int32_t line)
{
    const int speaker = speaker_of(line);
    return speaker < 0 ? 0 : chatter.speakers[speaker].samples[line - first_line(speaker)];
}

void backchat_play_now(int32_t line)
{
    if (line < CHATTER_FIRST_WINGMAN_LINE || line > CHATTER_LAST_LINE)
        return;
    if (const int32_t sample = backchat_line_sample(line))
        sstage_make_inst(sample, line_flags, player_ship_id, wingman_volume, nullptr, line_priority, line_loops);
}

int backchat_queued(int32_t line)
{
    const int speaker = speaker_of(line);
    const ListNode* const queue = speaker < 0 ? nullptr : chatter.speakers[speaker].queue;
    return queue && list_contains(as_item(line), queue) ? 1 : 0;
}

int32_t backchat_playing_line(int speaker)
{
    return speaker >= 0 && speaker < SPEAKERS ? chatter.speakers[speaker].line : 0;
}

void backchat_reset_for_tests()
{
    backchat_free_wso();
    backchat_free_wingman();
    if (chatter.recent_quips)
        list_destroy(chatter.recent_quips);
    chatter = ChatterState{};
    wingman_volume = wingman_start_volume;
}
