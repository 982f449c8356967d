// Fuzz target: the stream token readers on arbitrary bytes; every call must end and stay in bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/files/fileio.h"
#include "engine/base/memory.h"
#include "engine/files/stream.h"
#include "engine/base/symbol.h"

namespace {
bool set_up()
{
    setup_memory();
    setup_symbols();
    setup_symbol_constants();
    return true;
}

// One reader, chosen by the step; small buffer sizes make the size limits trigger often.
void run_reader(fileio_file* file, int which, size_t size)
{
    char buffer[32];
    int32_t number = 0;
    uint32_t unsigned_number = 0;
    int flag = 0;
    int32_t vector[3];
    Symbol* symbol = nullptr;
    uint16_t half = 0;
    switch (which) {
    case 0: sfread_int(file, &number); break;
    case 1: sfread_uint(file, &unsigned_number); break;
    case 2: sfread_hex(file, &unsigned_number); break;
    case 3: sfread_string(file, buffer, size); break;
    case 4: sfread_token(file, buffer, size); break;
    case 5: sfread_word(file, buffer, size); break;
    case 6: sfread_symbol(file, &symbol); break;
    case 7: sfread_block(file, '(', ')', buffer, size); break;
    case 8: sfread_keyword(file, &flag, "TRUE", "FALSE"); break;
    case 9: sfread_comment(file, buffer, size); break;
    case 10: sfio_vector(file, 1, vector); break;
    default: sfread_u16(file, &half); break;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = set_up();
    (void)ready;
    if (size < 2)
        return 0;
    FILE* const stream = std::tmpfile();
    if (!stream)
        return 0;
    std::fwrite(data + 2, 1, size - 2, stream);
    std::rewind(stream);
    fileio_file file{};
    file.stream = stream;
    file.binary = 1;
    // Every reader call either consumes a byte or fails without consuming; a bounded number of calls
    // is enough to reach the end, and each call itself must return.
    const size_t calls = 2 * size + 16;
    for (size_t i = 0; i < calls && !sfeof(&file); ++i)
        run_reader(&file, (data[0] + static_cast<int>(i)) % 12, 1 + (data[1] + i) % 32);
    std::fclose(stream);
    return 0;
}
