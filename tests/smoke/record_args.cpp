// A stand-in for the programs the launchers start: appends its arguments and folder to the file DROV_RECORD_ARGS names.
//
// Each run appends "run", one "arg <text>" line per argument after the program, "cwd <folder>" and "end".
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const char* const log = std::getenv("DROV_RECORD_ARGS");
    if (!log || !*log)
        return 0;
    FILE* const file = std::fopen(log, "a");
    if (!file)
        return 1;
    char folder[4096] = {};
    if (!::getcwd(folder, sizeof folder))
        folder[0] = '\0';
    std::fprintf(file, "run\n");
    for (int i = 1; i < argc; ++i)
        std::fprintf(file, "arg %s\n", argv[i]);
    std::fprintf(file, "cwd %s\nend\n", folder);
    std::fclose(file);
    return 0;
}
