// Fuzz target: arbitrary bytes as a "FASTFILE.DAT" archive: look-ups and entry reads must stay in
// bounds; a damaged directory must give no archive, never a crash.
#include <cstring>
#include <string>

#include "engine/files/fastfile.h"
#include "engine/files/stream.h"
#include "fuzz_support.h"

namespace {
fuzz_support::Workspace space("fastfile");

// Reads an entry every way the readers can: bytes, a block, seeks and a token.
void read_entry(fileio_file* file)
{
    char block[64];
    long position = 0;
    while (sfgetc(file) != EOF) {
    }
    sfeof(file);
    sfseek(file, SEEK_SET, 0);
    sfread(file, block, 1, sizeof block);
    sfseek(file, SEEK_END, -3);
    sfgetpos(file, &position);
    sfsetpos(file, 1);
    sfread_token(file, block, sizeof block);
}

// The name stored in directory entry i of the input, as an archive would hold it.
std::string entry_name(const uint8_t* data, size_t size, size_t i)
{
    const size_t at = FASTFILE_HEADER_SIZE + FASTFILE_ENTRY_SIZE * i;
    if (at + FASTFILE_NAME_SIZE > size)
        return "A.TXT";
    const char* const name = reinterpret_cast<const char*>(data + at);
    return std::string(name, strnlen(name, FASTFILE_NAME_SIZE));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    space.define_path();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!space.path)
        return 0;
    space.write("FASTFILE.DAT", data, size);
    fastfile_reset_for_tests();
    // A damaged archive is no archive; only a failed allocation would stop.
    fuzz_support::run([&] {
        for (size_t i = 0; i < 3; ++i) {
            const std::string name = entry_name(data, size, i);
            if (name.empty() || name.find('\\') != std::string::npos || name.find('/') != std::string::npos)
                continue;
            if (fileio_file* const file = sffopen(space.path, name.c_str(), "rb")) {
                read_entry(file);
                sfclose(file);
            }
        }
    });
    return 0;
}
