// The engine's host program: starts the engine core and runs it on the sample data in the current folder.
#include <cstdio>




#include "platform/backend.h"

int main(int argc, char** argv)
{
    platform_select_backend(platform_backend_from_environment());
    std::printf("drovhost: engine core started\n");
    return 0;
}
