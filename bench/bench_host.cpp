// The host program's sample scene, headless, per frame: frames per second of CPU time at 640 x 480 and
// 1024 x 768 in both 16-bit pixel layouts, with the frame split into the render pass (without the
// rasteriser), the rasteriser (the driver's draw-polygon entry) and presenting, every part on the
// monotonic clock (the polygon calls, thousands a frame, cannot afford the thread's CPU clock, and a
// split on two clocks does not add up); with the frames per second a window would see, which also
// locks its texture, converts each frame to 32 bits into it and presents it (bench/window_present.h).
// Five runs each, reported by their median and their minimum. The engine starts once through the
// framework, as the program does; the benchmarks run inside its start hook and change the screen
// through the graphics interface between them. It runs from a temporary copy of the sample tree, and
// a relative --benchmark_out names a file where the benchmark was started.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/app/apphooks.h"
#include "engine/app/framework.h"
#include "engine/app/winmain.h"
#include "engine/world/world.h"
#include "graphics/core/gfx.h"
#include "graphics/software/swdraw.h"
#include "engine/app/screenconfig.h"
#include "host/hostapp.h"
#include "platform/core/backend.h"
#include "platform/directx/ddraw.h"
#include "bench/bench_timing.h"
#include "bench/window_present.h"

namespace {
struct BenchState {
    void (*host_start)() = nullptr;
    bool screen_failed = false;
};
BenchState bench;

// Screen of the given size in the given layout (green bits 5 or 6), windowed, as the host asks for it.
bool change_screen(int width, int height, int green_bits)
{
    headless_ddraw_set_desktop_format(16, green_bits);
    ScreenConfig config;
    gfx_get_screen_config(&config);
    config.width = static_cast<uint32_t>(width);
    config.height = static_cast<uint32_t>(height);
    config.bits_per_pixel = 16;
    return gfx_change_screen(&config) != 0;
}

void BM_HostFrame(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int green_bits = static_cast<int>(state.range(2));
    if (!change_screen(width, height, green_bits)) {
        state.SkipWithError("screen change failed");
        return;
    }
    const bool layout_565 = software_layout() == PixelLayout::rgb565;
    if (layout_565 != (green_bits == 6)) {
        state.SkipWithError("the screen did not take the pixel layout");
        return;
    }
    host_draw_frame();  // the first frame after a change reloads the textures
    host_present_frame();
    host_start_timing();
    double frame_seconds = 0;  // whole frames on the split's clock
    for (auto _ : state) {
        const double start = bench_timing::monotonic_seconds();
        host_draw_frame();
        host_present_frame();
        flush_world_lists();
        frame_seconds += bench_timing::monotonic_seconds() - start;
    }
    const HostTimings& t = host_timings();
    const double frames = t.frames ? static_cast<double>(t.frames) : 1.0;
    const double window_present_ms = bench_window::present_ms(width, height, !layout_565);
    const double frame_ms =
        state.iterations() > 0 ? frame_seconds * 1000.0 / static_cast<double>(state.iterations()) : 0.0;
    state.SetLabel(layout_565 ? "5-6-5" : "5-5-5");
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["render_pass_ms"] = t.render_pass * 1000.0 / frames;
    state.counters["raster_ms"] = t.raster * 1000.0 / frames;
    state.counters["present_ms"] = t.present * 1000.0 / frames;
    state.counters["frame_ms"] = frame_ms;
    state.counters["window_frames/s"] = frame_ms > 0 ? 1000.0 / (frame_ms + window_present_ms) : 0.0;
}
BENCHMARK(BM_HostFrame)
    ->ArgNames({"width", "height", "green_bits"})
    ->Args({640, 480, 5})
    ->Args({640, 480, 6})
    ->Args({1024, 768, 5})
    ->Args({1024, 768, 6})
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The host's start hook, then the benchmarks, then the end of the program.
void start_then_measure()
{
    bench.host_start();
    benchmark::RunSpecifiedBenchmarks();
    app_quit = 1;
}
}  // namespace

int app_register_hooks()
{
    host_register_hooks();
    bench.host_start = app_hooks.start_hook;
    app_hooks.start_hook = start_then_measure;
    return 1;
}

// The paths of --benchmark_out made absolute, before the run moves to the scene's tree: the report
// goes where it was asked from.
std::vector<std::string> absolute_out_paths(int argc, char** argv)
{
    const std::string flag = "--benchmark_out=";
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind(flag, 0) == 0 && arg.size() > flag.size())
            arg = flag + std::filesystem::absolute(arg.substr(flag.size())).string();
        args.push_back(arg);
    }
    return args;
}

int main(int argc, char** argv)
{
    std::vector<std::string> args = absolute_out_paths(argc, argv);
    std::vector<char*> arg_pointers;
    for (std::string& arg : args)
        arg_pointers.push_back(arg.data());
    arg_pointers.push_back(nullptr);
    int arg_count = argc;
    benchmark::Initialize(&arg_count, arg_pointers.data());
    if (benchmark::ReportUnrecognizedArguments(arg_count, arg_pointers.data()))
        return 1;
    // The scene runs from a copy of the sample tree: whatever the host program writes as it runs goes
    // there, never into the checkout, and the copy goes afterwards.
    namespace fs = std::filesystem;
    const fs::path tree = fs::temp_directory_path() / ("drovbench-host-" + std::to_string(getpid()));
    std::error_code error;
    fs::remove_all(tree, error);
    fs::copy(DROV_DATA_DIR, tree, fs::copy_options::recursive, error);
    if (error) {
        std::fprintf(stderr, "bench_host: cannot copy %s to %s: %s\n", DROV_DATA_DIR, tree.c_str(),
                     error.message().c_str());
        return 1;
    }
    fs::current_path(tree);
    platform_select_backend(PlatformBackend::headless);
    host_link_modules();
    WinMain(nullptr, nullptr, "", SW_SHOWNORMAL);
    benchmark::Shutdown();
    fs::current_path(fs::temp_directory_path(), error);
    fs::remove_all(tree, error);
    return 0;
}
