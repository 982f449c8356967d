// Fuzz target: arbitrary bytes as one of the campaign's strategy files ("planets.dat", "charts.dat",
// "contrib.dat" or "news.dat"; the first byte chooses which, the others are minimal valid files), then
// the new campaign's reading, mine dealing and news reset: every run must end in its records or its
// fatal message, never a crash.
#include <string>

#include "fuzz_support.h"
#include "game/strategy/news.h"
#include "game/strategy/planets.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"

namespace {
fuzz_support::Workspace space("strategy-files");

std::string numbers(int count, const char* value)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += std::string(value) + " ";
    return out;
}

std::string valid_planets()
{
    std::string out;
    for (const char* planet : {"Mercury", "Venus", "Earth", "Mars"})
        out += std::string(planet) + " \"t\" 1 1 0\n";
    out += "Saturn \"t\" 3 3 Dione \"d\" A \"a\" B \"b\" Mimas \"m\" C \"c\" D \"d\"\n";
    for (const char* planet : {"Jupiter", "Uranus", "Neptune", "Pluto"})
        out += std::string(planet) + " \"t\" 1 1 " + planet + "1 \"a\" " + planet + "2 \"b\"\n";
    return out;
}

std::string valid_news()
{
    std::string out;
    for (int number = 0; number < NEWS_COUNT; ++number)
        out += std::to_string(number) + " 3 \"text\" 0 \"\" \"\" 3 \"c\" 0\n";
    return out;
}

struct StrategyFileText {
    const char* place;
    std::string valid;
};

const StrategyFileText files[] = {
    {"data/language/english/planets.dat", valid_planets()},
    {"data/strategy/charts.dat", numbers(110, "5")},
    {"data/strategy/contrib.dat", numbers(400, "3")},
    {"data/language/english/news.dat", valid_news()},
};
constexpr int file_count = sizeof files / sizeof files[0];

void write_file(const char* place, const uint8_t* data, size_t size) { space.write(place, data, size); }

void new_campaign()
{
    charts_read();
    contrib_read();
    planets_read();
    planets_clear_lists();
    allocate_mines();
    news_queue_reset();
    news_queue_flush(0);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    for (const char* folder : {"gui_data/video", "data/moons", "data/strategy", "data/language/english"})
        std::filesystem::create_directories(space.folder / folder);
    vfs_set_program_file((vfs_windows_path(space.folder.c_str()) + "\\drovsw.exe").c_str());
    space.set_up_file_layer_here();
    fuzz_support::run([] { setpaths_read_ini(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || !language_path)
        return 0;
    const int which = data[0] % file_count;
    for (const StrategyFileText& file : files)
        write_file(file.place, reinterpret_cast<const uint8_t*>(file.valid.data()), file.valid.size());
    write_file(files[which].place, data + 1, size - 1);
    fuzz_support::run(new_campaign);
    // A stop closed the file's stream; its handle is dropped without closing it again.
    fileio_forget_files_for_tests();
    news_tidyup();
    planets_tidyup();
    return 0;
}
