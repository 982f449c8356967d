// A busy flight of the game, headless, per frame: frames per second at 640 x 480 and 1024 x 768, with the
// time split into simulation, render pass (without the rasteriser and the HUD), rasteriser, HUD,
// presenting and the rest of the main loop. Each measurement runs the game program in a child process
// on a fresh copy of the sample tree, so every one starts from the same state: past the title the
// campaign is begun, a pirate raid on a convoy is put into the single mission slot and launched through
// the screen controller as the hub's launch does, the mission is generated and placed by the flight's
// own start from the copy's mission tables (their forces made 1 to 48 times as large), and the
// flight runs on the virtual clock (20 ms a frame) from a fixed seed, at the highest detail level. The
// cockpit view rides behind a raider through the fight (some 150 objects: ships, shots, explosions,
// debris), and after a warm-up a fixed number of flight frames is timed, three runs each (minimum and
// median). The split of a frame into its parts is read on one clock, the monotonic one (a reading of
// the thread's CPU clock costs about 3 us here, a system call, against 60 ns), so that the parts and
// the rest of the main loop sum to the frame (frame_ms); the rasteriser's calls, thousands a frame,
// are timed one in sixteen and the sample scaled up, the estimate held within the drawing stages it
// belongs to (on a core shared with other work a sampled call that the work interrupts would count
// sixteen times over, and the render pass came out negative). The frames per second are given on both
// clocks, and with the whole present that a window adds to the headless one
// (bench/window_present.h). The last line sums up the
// 1024 x 768 flight with forces four times as large. The flight is the same on every run of a screen size (the two sizes' flights
// drift apart a little).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "bench/bench_timing.h"
#include "bench/window_present.h"
#include "engine/app/apphooks.h"
#include "engine/app/framework.h"
#include "engine/app/winmain.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/program/runscript.h"
#include "game/shell/controller.h"
#include "game/shell/flightlink.h"
#include "game/shell/gfxconfig.h"
#include "game/strategy/engine.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "graphics/core/driver.h"
#include "graphics/link/gfxlink.h"
#include "math/fixmath.h"
#include "platform/core/backend.h"
#include "platform/core/clock.h"
#include "platform/core/vfs.h"
#include "sim/ai/unitrecords.h"
#include "sim/frame/flightops.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/stageprof.h"
#include "simclass/base/classtable.h"
#include "simclass/ships/fighter.h"

namespace {
namespace fs = std::filesystem;
// Every part of the frame is timed on the monotonic clock; the whole frame on the thread's CPU clock
// as well (pin the benchmark to a core: elapsed time is CPU time only on a core of its own).
struct MonotonicClock {
    using time_point = double;
    static double now() { return bench_timing::monotonic_seconds(); }
};
using Clock = MonotonicClock;
using DrawPolygon = void (*)(int32_t count, const ScreenVertex* vertices);
using ClearRows = void (*)(int32_t y0, int32_t y1, const uint8_t* colour);

// The flight: a pirate raid on a convoy in the asteroid belt, defended by the player's gunship, at the
// highest detail level so that every effect of the fight is drawn.
constexpr int16_t flown_type = MISSION_DEFEND_CONVOY;
constexpr int16_t flown_location = LOCATION_ASTEROID_BELT;
constexpr int16_t raiders = SIDE_PIRATES;
constexpr int16_t defenders = SIDE_MERCURY;
constexpr int16_t gunship = 4;
constexpr uint32_t flight_seed = 1999;
// The view: once the arrival's camera has handed over to the cockpit, the player's ship rides this far
// behind and above a raider (local x right, y up, z ahead), turned as it is, so that the raider's
// chase, the other raiders and what they fire at fill the cockpit view with the HUD on. The ship does
// not fire (the raid would be over soon) and gets its strength back every frame, so that the raiders'
// hits show on the HUD without ending the flight.
constexpr Vector3 tail_offset{0, 4 * UNITS_PER_METRE, -30 * UNITS_PER_METRE};
// The copy's forces: every formation of the mission tables holds this many times its sample count
// (each run names its factor; 4 is the one of the summary).
constexpr int summary_force_factor = 4;
// Main-loop passes on the title screen before the campaign is set up (its screens have loaded by then).
constexpr int set_up_pass = 5;
// Frames of riding before the timing starts, and frames timed.
constexpr int warm_up_frames = 100;
constexpr int timed_frames = 1000;
// The timed frames are also read in spans of this many, to find the span whose view holds the most.
constexpr int span_frames = 100;
// Passes within which the flight must have reached the end of its timed frames.
constexpr int pass_limit = 3000;

// What a child's flight measured, sent to the parent through a pipe: seconds summed over the timed frames.
struct FlightTimings {
    int32_t frames = 0;    // flight frames timed
    int32_t failed = 0;    // a Failure below, 0 when the flight ran its frames
    double frame = 0;      // whole main-loop passes
    double frame_cpu = 0;  // the same on the thread's CPU clock
    double simulation = 0;
    double render_pass = 0;
    double raster = 0;
    double hud = 0;
    double present = 0;
    double objects = 0;           // world objects summed over the timed frames
    double polygons = 0;          // the scene's polygons given to the rasteriser, summed likewise
    double busiest_polygons = 0;  // the most polygons a span of timed frames gave the rasteriser
};

enum Failure : int32_t {
    FAILED_NONE = 0,
    FAILED_NO_CONTROLLER = 1,  // the screen controller was not there to launch the mission
    FAILED_NO_FLIGHT = 2,      // the launch did not start a flight
    FAILED_FLIGHT_ENDED = 3,   // the mission ended before its frames were timed
    FAILED_CHILD = 4,          // the child process did not report
};

const char* failure_text(int32_t failed)
{
    switch (failed) {
    case FAILED_NO_CONTROLLER: return "no screen controller to launch the mission";
    case FAILED_NO_FLIGHT: return "the launch did not start a flight";
    case FAILED_FLIGHT_ENDED: return "the mission ended before its frames were timed";
    default: return "the game's process did not report";
    }
}

// The child's run: its screen size, where it has got to, and the timing of the frame being run.
struct FlightRun {
    int32_t width = 0;
    int32_t height = 0;
    int pass = 0;
    bool launched = false;
    int flight_frames = 0;  // flight frames run since the briefing was left
    int ride_frames = 0;    // of those, frames the player's ship has ridden behind a raider
    int32_t tailed = 0;     // the raider it rides behind
    int32_t strength = 0;   // the ship's strength when the riding began
    bool timing = false;
    bool frame_is_flight = false;  // the pass now running runs a frame of flight
    Clock::time_point pass_start{};
    double pass_cpu_start = 0;
    double raster_sampled_seconds = 0;  // the sampled rasteriser time of the scene of the frame being run
    int64_t raster_polygons = 0;        // the scene's polygons drawn in that frame
    int64_t raster_sampled = 0;         // of those, the ones timed
    double span_polygons = 0;           // the polygons of the span of timed frames being run
    uint32_t sample_state = 1;          // the sample's random sequence
    double clear_seconds = 0;           // its clearing of the screen before the scene
    DrawPolygon draw_polygon = nullptr;
    ClearRows clear_rows = nullptr;
    void (*game_idle)() = nullptr;
    FlightTimings timings{};
};
FlightRun run;

double seconds_since(Clock::time_point start) { return Clock::now() - start; }

// The stage counter reads the monotonic clock in nanoseconds (the headless counter is the virtual
// clock's).
uint64_t real_counter() { return static_cast<uint64_t>(Clock::now() * 1e9); }

double stage_seconds(int stage) { return static_cast<double>(stage_totals[stage]) * 1e-9; }

// The rasteriser's time outside the HUD (the HUD's own polygons count as the HUD's), estimated from a
// sample: one polygon in raster_sample_every, picked by a fixed random sequence so that no kind of
// polygon is favoured, is timed, and the sampled time scaled by the polygons drawn over those timed
// stands for them all. A clock read around every polygon, thousands a frame, cost about 2% of it.
constexpr uint32_t raster_sample_every = 16;

void timed_draw_polygon(int32_t count, const ScreenVertex* vertices)
{
    if (stage_open >= 0) {
        run.draw_polygon(count, vertices);
        return;
    }
    ++run.raster_polygons;
    run.sample_state = run.sample_state * 1664525u + 1013904223u;
    if ((run.sample_state >> 24) % raster_sample_every) {
        run.draw_polygon(count, vertices);
        return;
    }
    ++run.raster_sampled;
    const double start = Clock::now();
    run.draw_polygon(count, vertices);
    run.raster_sampled_seconds += seconds_since(start);
}

// The frame's rasteriser time estimated from its sample.
double raster_estimate()
{
    return run.raster_sampled ? run.raster_sampled_seconds * run.raster_polygons / run.raster_sampled : 0.0;
}

// The flight frame clears the screen before its stages begin (the arrival's frame, not timed, clears
// it again inside the scene): the clearing counts as the render pass's.
void timed_clear_rows(int32_t y0, int32_t y1, const uint8_t* colour)
{
    const double start = Clock::now();
    run.clear_rows(y0, y1, colour);
    run.clear_seconds += seconds_since(start);
}

// The wrappers go back in after every screen change, which refills the driver table.
void wrap_driver_entries()
{
    if (driver_slots.drv_draw_polygon != timed_draw_polygon) {
        run.draw_polygon = driver_slots.drv_draw_polygon;
        driver_slots.drv_draw_polygon = timed_draw_polygon;
    }
    if (driver_slots.drv_clear_rows != timed_clear_rows) {
        run.clear_rows = driver_slots.drv_clear_rows;
        driver_slots.drv_clear_rows = timed_clear_rows;
    }
}

// A raider that flies: a pirate fighter with strength left.
const active_instance* live_raider(int32_t id)
{
    const object_handle* const handle = id ? object_handle_of(id) : nullptr;
    if (!handle || handle->klass != fighter_class() || !handle->instance)
        return nullptr;
    const auto* const unit = static_cast<const active_instance*>(handle->instance);
    return unit->team == TEAM_PIRATES && unit->strength > 0 ? unit : nullptr;
}

int64_t square_distance(const Vector3& a, const Vector3& b)
{
    const int64_t dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The live raider nearest a place, 0 when none is left.
int32_t nearest_raider(const Vector3& place)
{
    int32_t nearest = 0;
    int64_t best = 0;
    for (const ListNode* node = world_list->next; node != world_list; node = node->next) {
        const auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
        const active_instance* const raider = live_raider(id);
        if (!raider)
            continue;
        const int64_t d = square_distance(raider->position, place);
        if (!nearest || d < best) {
            nearest = id;
            best = d;
        }
    }
    return nearest;
}

// The player's ship is put behind the raider it tails (the nearest live one when that one has gone),
// turned as the raider is, with its strength as when the riding began.
void ride_behind_raider()
{
    world_instance* const ship = world_of(player_ship_id);
    if (!ship || !world_list)
        return;
    if (!run.ride_frames++)
        run.strength = ship->strength;
    ship->strength = run.strength;
    if (!live_raider(run.tailed))
        run.tailed = nearest_raider(ship->position);
    const active_instance* const raider = live_raider(run.tailed);
    if (!raider)
        return;
    Vector3 behind{};
    matrix_transform_vector(&tail_offset, &behind, raider->matrix);
    ship->position = {raider->position.x + behind.x, raider->position.y + behind.y, raider->position.z + behind.z};
    *ship->matrix = *raider->matrix;
}

void send_controller(const char* selector) { send_message0(controller_object, getsym(selector)); }
void send_controller(const char* selector, intptr_t value)
{
    send_message1(controller_object, getsym(selector), value);
}

// A new campaign, the raid in the single slot with the gunship, the flight's screen size and detail,
// then the launch: the next pass starts the flight.
void launch_flight()
{
    if (!controller_object || !object_instance(controller_object)) {
        run.timings.failed = FAILED_NO_CONTROLLER;
        app_quit = 1;
        return;
    }
    send_controller("update_strat", UPDATE_NEW_CAMPAIGN);
    const size_t record = mission_slot_record(SLOT_SINGLE);
    campaign_write_i16(record + MR_TYPE, flown_type);
    campaign_write_i16(record + MR_ATTACKER, raiders);
    campaign_write_i16(record + MR_DEFENDER, defenders);
    campaign_write_i16(record + MR_SPONSOR, defenders);
    campaign_write_i16(record + MR_LOCATION, flown_location);
    campaign_write_i32(record + MR_RESULT, RESULT_OFFERED);
    send_controller("pick_ship", gunship);
    send_controller("pick_mission", SLOT_SINGLE);
    ScreenConfig& space = game_screen_configs[SCREEN_CONFIG_SPACE];
    space.width = static_cast<uint32_t>(run.width);
    space.height = static_cast<uint32_t>(run.height);
    space_detail = DETAIL_LEVEL_MAX;
    random_seed(flight_seed);
    send_controller("enter_sim");
    run.launched = true;
}

// The pass that ended: its time and the stages' counts go to the totals when it ran a timed frame.
void account_pass()
{
    if (!run.timing || !run.frame_is_flight)
        return;
    FlightTimings& t = run.timings;
    const double hud = stage_seconds(STAGE_HUD_UPDATE) + stage_seconds(STAGE_HUD_DRAW);
    const double drawing = stage_seconds(STAGE_DRAW_WORLD) + stage_seconds(STAGE_DRAW_SCENE);
    t.frame += seconds_since(run.pass_start);
    t.frame_cpu += bench_timing::thread_cpu_seconds() - run.pass_cpu_start;
    t.hud += hud;
    // The rasteriser's calls are part of the drawing stages (less the HUD's): its estimate is held
    // within them, so that no part comes out negative.
    const double raster = std::clamp(raster_estimate(), 0.0, std::max(drawing - hud, 0.0));
    t.raster += raster;
    t.polygons += static_cast<double>(run.raster_polygons);
    run.span_polygons += static_cast<double>(run.raster_polygons);
    t.render_pass += drawing - hud - raster + run.clear_seconds;
    t.simulation += stage_seconds(STAGE_SIM) - drawing - run.clear_seconds;
    t.present += stage_seconds(STAGE_PRESENT);
    t.objects += world_list ? list_count(world_list) : 0;
    if (++t.frames % span_frames == 0) {
        t.busiest_polygons = std::max(t.busiest_polygons, run.span_polygons);
        run.span_polygons = 0;
    }
}

// Where the run has got to, before the pass that follows: the briefing is left, the warm-up counted,
// the timed frames started and the run ended.
void advance_run()
{
    run.frame_is_flight = false;
    if (!run.launched) {
        if (run.pass == set_up_pass)
            launch_flight();
        return;
    }
    if (run.pass > pass_limit) {
        run.timings.failed = run.flight_frames ? FAILED_FLIGHT_ENDED : FAILED_NO_FLIGHT;
        app_quit = 1;
        return;
    }
    if (!player_ship_id)
        return;
    if (sim_screen_state == SIM_STATE_BRIEFING) {
        sim_toggle_overlay(SIM_STATE_BRIEFING, TRANSITION_BRIEFING_ENTER, TRANSITION_BRIEFING_LEAVE);
        return;
    }
    if (sim_screen_state != SIM_STATE_FLIGHT) {
        if (run.flight_frames) {
            run.timings.failed = FAILED_FLIGHT_ENDED;
            app_quit = 1;
        }
        return;
    }
    if (run.timings.frames >= timed_frames) {
        app_quit = 1;
        return;
    }
    ++run.flight_frames;
    if (viewer_id == cockpit_camera_id)
        ride_behind_raider();
    if (run.ride_frames > warm_up_frames) {
        run.timing = true;
        run.frame_is_flight = true;
        wrap_driver_entries();
    }
}

// The pre-input hook of every pass: the game's own, the accounting of the pass before, the run's next
// step and the virtual clock's frame.
void bench_idle()
{
    if (run.game_idle)
        run.game_idle();
    account_pass();
    ++run.pass;
    advance_run();
    clear_stage_totals();
    run.raster_sampled_seconds = 0;
    run.raster_polygons = 0;
    run.raster_sampled = 0;
    run.clear_seconds = 0;
    Sleep(RUN_FRAME_MS);
    run.pass_start = Clock::now();
    run.pass_cpu_start = bench_timing::thread_cpu_seconds();
}

int register_bench_hooks()
{
    if (!app_register_hooks())
        return 0;
    run.game_idle = app_hooks.idle_hook;
    app_hooks.idle_hook = bench_idle;
    return 1;
}

// The child: the game program in the tree's copy, as drovsw starts it headless, with the software renderer.
[[noreturn]] void fly_in_child(const fs::path& tree, int width, int height, int report_fd)
{
    std::error_code error;
    fs::current_path(tree, error);
    run = FlightRun{};
    run.width = width;
    run.height = height;
    run.timings.failed = error ? FAILED_CHILD : FAILED_NONE;
    if (!error) {
        vfs_set_program_file(vfs_windows_path((tree / "drovsw").c_str()).c_str());
        platform_select_backend(PlatformBackend::headless);
        gfx_link_framework();
        sim_link_game();
        simclass_link_install();
        stage_counter = real_counter;
        app_run(register_bench_hooks, nullptr, "-arp", SW_SHOWNORMAL);
        if (!run.timings.failed && run.timings.frames < timed_frames)
            run.timings.failed = FAILED_FLIGHT_ENDED;
    }
    const ssize_t written = write(report_fd, &run.timings, sizeof run.timings);
    _exit(written == static_cast<ssize_t>(sizeof run.timings) ? 0 : 1);
}

// A formation's member line ("delta 2", "freighter 2 PRIMARY") with its count multiplied; other lines
// as they are.
std::string thicken_member(const std::string& line, int factor)
{
    const size_t name_start = line.find_first_not_of(' ');
    const size_t name_end = line.find(' ', name_start);
    if (name_start == std::string::npos || name_end == std::string::npos)
        return line;
    const size_t count_end = line.find_first_not_of("0123456789", name_end + 1);
    const size_t count_length = (count_end == std::string::npos ? line.size() : count_end) - (name_end + 1);
    if (count_length == 0 || count_length > 4)
        return line;
    const int count = std::stoi(line.substr(name_end + 1, count_length));
    return line.substr(0, name_end + 1) + std::to_string(count * factor) + line.substr(name_end + 1 + count_length);
}

// The member lines of every formation in a folder's mission tables get factor times their count: the
// lines after "formation" up to the next keyword line of the wave structure, but for the price of a
// formation for sale ("cost": multiplied, no formation would fit the waves' budgets); line ends kept.
bool thicken_forces(const fs::path& folder, int factor)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text, line;
        bool members = false;
        while (std::getline(in, line)) {
            const bool crlf = !line.empty() && line.back() == '\r';
            if (crlf)
                line.pop_back();
            const size_t first = line.find_first_not_of(' ');
            const std::string word =
                first == std::string::npos ? "" : line.substr(first, line.find(' ', first) - first);
            if (word == "formation" || word == "wave" || word == "level" || word == "end_level" || word.empty() ||
                word[0] == '#')
                members = word == "formation";
            else if (members && word != "cost")  // a formation for sale keeps its price
                line = thicken_member(line, factor);
            text += line + (crlf ? "\r\n" : "\n");
        }
        in.close();
        std::ofstream out(entry.path(), std::ios::binary | std::ios::trunc);
        out << text;
        if (!out)
            return false;
    }
    return !error;
}

// A fresh copy of the sample tree, flown in a child process; the copy goes afterwards.
FlightTimings fly(int width, int height, int force_factor)
{
    FlightTimings timings;
    timings.failed = FAILED_CHILD;
    const fs::path tree = fs::temp_directory_path() / ("drovbench-" + std::to_string(getpid()));
    std::error_code error;
    fs::remove_all(tree, error);
    fs::copy(DROV_GAME_DATA_DIR, tree, fs::copy_options::recursive, error);
    int pipe_fds[2];
    if (error || !thicken_forces(tree / "data" / "missions", force_factor) || pipe(pipe_fds) != 0)
        return timings;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_fds[0]);
        fly_in_child(tree, width, height, pipe_fds[1]);
    }
    close(pipe_fds[1]);
    if (child > 0) {
        FlightTimings read_back;
        if (read(pipe_fds[0], &read_back, sizeof read_back) == static_cast<ssize_t>(sizeof read_back))
            timings = read_back;
        int status = 0;
        waitpid(child, &status, 0);
    }
    close(pipe_fds[0]);
    fs::remove_all(tree, error);
    return timings;
}

// The runs of the summary's flight (1024 x 768, the summary's forces): frames per second and
// simulation time per object and frame.
struct SummaryRuns {
    std::vector<double> fps, fps_cpu, fps_window, simulation_us_per_object;
};
SummaryRuns summary_runs;

void BM_BusyFlight(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int factor = static_cast<int>(state.range(2));
    // The flight's screen is 5-6-5 (the headless display's default layout).
    const double window_present_ms = bench_window::present_ms(width, height, false);
    FlightTimings t;
    for (auto _ : state) {
        t = fly(width, height, factor);
        if (t.failed) {
            state.SkipWithError(failure_text(t.failed));
            return;
        }
        state.SetIterationTime(t.frame / t.frames);
    }
    const double per_frame_ms = 1000.0 / t.frames;
    state.counters["frames/s"] = t.frame > 0 ? t.frames / t.frame : 0.0;
    state.counters["frames/s_cpu"] = t.frame_cpu > 0 ? t.frames / t.frame_cpu : 0.0;
    const double window_frame_ms = t.frame * per_frame_ms + window_present_ms;
    state.counters["window_frames/s"] = 1000.0 / window_frame_ms;
    state.counters["simulation_ms"] = t.simulation * per_frame_ms;
    state.counters["render_pass_ms"] = t.render_pass * per_frame_ms;
    state.counters["raster_ms"] = t.raster * per_frame_ms;
    state.counters["hud_ms"] = t.hud * per_frame_ms;
    state.counters["present_ms"] = t.present * per_frame_ms;
    state.counters["frame_ms"] = t.frame * per_frame_ms;
    state.counters["other_ms"] = (t.frame - t.simulation - t.render_pass - t.raster - t.hud - t.present) * per_frame_ms;
    state.counters["objects"] = t.objects / t.frames;
    // What the view holds grows faster than the objects where the fight crowds into it: the polygons a
    // frame over all the timed frames and over the span of them whose view held the most.
    state.counters["polygons"] = t.polygons / t.frames;
    state.counters["polygons_busiest"] = t.busiest_polygons / span_frames;
    // On the thread's CPU clock: on a core shared with other work the monotonic one counts its time too.
    state.counters["frame_us_per_object_cpu"] = t.objects > 0 ? t.frame_cpu * 1e6 / t.objects : 0.0;
    state.counters["simulation_us_per_object"] = t.objects > 0 ? t.simulation * 1e6 / t.objects : 0.0;
    // The frame in the two parts that follow different counts: the view's drawing (render pass and
    // rasteriser) follows the polygons it holds, the rest of the frame the objects.
    state.counters["drawing_us_per_polygon"] = t.polygons > 0 ? (t.render_pass + t.raster) * 1e6 / t.polygons : 0.0;
    state.counters["rest_us_per_object"] = t.objects > 0 ? (t.frame - t.render_pass - t.raster) * 1e6 / t.objects : 0.0;
    if (width == 1024 && factor == summary_force_factor && t.frame > 0 && t.objects > 0) {
        summary_runs.fps.push_back(t.frames / t.frame);
        summary_runs.fps_cpu.push_back(t.frame_cpu > 0 ? t.frames / t.frame_cpu : 0.0);
        summary_runs.fps_window.push_back(1000.0 / window_frame_ms);
        summary_runs.simulation_us_per_object.push_back(t.simulation * 1e6 / t.objects);
    }
}

double smallest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

// Runs at both sizes with the summary's forces, and at 1024 x 768 with forces 1, 2, 8, 16, 32 and 48
// times the sample's: how the cost grows with the objects (frame_us_per_object_cpu stays level where
// every part of the frame grows no faster than the objects). A member line counts at most 100: at 64
// the convoy's two freighters would count 128. Three runs each, with their minimum and median.
BENCHMARK(BM_BusyFlight)
    ->ArgNames({"width", "height", "forces"})
    ->Args({640, 480, summary_force_factor})
    ->Args({1024, 768, 1})
    ->Args({1024, 768, 2})
    ->Args({1024, 768, summary_force_factor})
    ->Args({1024, 768, 8})
    ->Args({1024, 768, 16})
    ->Args({1024, 768, 32})
    ->Args({1024, 768, 48})
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", smallest)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!summary_runs.fps.empty())
        std::printf(
            "flight 1024x768: %.0f fps (monotonic), %.0f fps (cpu), %.0f fps with a window's present, "
            "simulation %.2f us per object\n",
            bench_timing::median(summary_runs.fps), bench_timing::median(summary_runs.fps_cpu),
            bench_timing::median(summary_runs.fps_window), bench_timing::median(summary_runs.simulation_us_per_object));
    return 0;
}
