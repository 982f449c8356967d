// Our stand-in for the driver profiler: describes this machine in the profile that the front end and the game read.
//
// Usage: mprofile <profile file>. The name is a Windows name (the words after the program are joined
// with blanks, so an unquoted name with blanks still arrives whole). The profile names the one
// renderer this system builds, the software renderer, as present.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/core/vfs.h"

namespace {
constexpr char RENDERER_LINE[] = "PENTIUM_RENDERER PRESENT 0";

// The processor's model name and speed in MHz from the system's description; plain defaults otherwise.
void describe_processor(std::string* model, unsigned* speed)
{
    *model = "Unknown processor";
    *speed = 0;
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    bool have_model = false;
    bool have_speed = false;
    while (std::getline(info, line) && !(have_model && have_speed)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string name = line.substr(0, line.find_last_not_of(" \t", colon - 1) + 1);
        const std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : std::string();
        if (name == "model name" && !have_model) {
            std::string cleaned;
            for (const char c : value)
                cleaned += (c == '"' || c < ' ' || c > '~') ? ' ' : c;
            *model = cleaned;
            have_model = true;
        } else if (name == "cpu MHz" && !have_speed) {
            *speed = static_cast<unsigned>(std::strtod(value.c_str(), nullptr));
            have_speed = true;
        }
    }
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: mprofile <profile file>\n");
        return 2;
    }
    std::string name = argv[1];
    for (int i = 2; i < argc; ++i)
        name += std::string(" ") + argv[i];
    const std::string host = vfs_host_path(name.c_str());
    if (host.empty())
        return 1;
    std::string model;
    unsigned speed = 0;
    describe_processor(&model, &speed);
    const std::string text = "CPU_ID \"" + model + "\" PROC_SPEED " + std::to_string(speed) + "\r\nNUM_DRIVERS 1\r\n" +
                             RENDERER_LINE + "\r\n";
    const std::string temporary = host + ".tmp";
    FILE* const file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return 1;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), host.c_str()) != 0) {
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
