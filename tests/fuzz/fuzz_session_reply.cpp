// Fuzz target: arbitrary bytes as a session discovery datagram: the reply, query and session-message
// parsers stay in bounds, and whatever a parser accepts is bounded and printable and writes back to the same bytes.
#include <cstring>

#include "fuzz_support.h"
#include "platform/net/dpwire.h"

namespace {
bool printable(const std::string& text, size_t max)
{
    if (text.size() > max)
        return false;
    for (const char c : text)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WireReply reply;
    if (wire_parse_reply(data, size, &reply)) {
        if (!printable(reply.session_name, WIRE_SESSION_NAME_MAX) || reply.players.size() > WIRE_PLAYERS_MAX)
            __builtin_trap();
        for (const WirePlayer& player : reply.players)
            if (!printable(player.short_name, WIRE_SHORT_NAME_MAX) || !printable(player.long_name, WIRE_LONG_NAME_MAX))
                __builtin_trap();
        const std::vector<uint8_t> again = wire_write_reply(reply);
        if (again.size() != size || std::memcmp(again.data(), data, size) != 0)
            __builtin_trap();
    }
    GUID application;
    wire_parse_query(data, size, &application);
    WireSessionMessage message;
    if (wire_parse_session_message(data, size, &message)) {
        const std::vector<uint8_t> again = wire_write_session_message(message);
        if (again.size() != size || std::memcmp(again.data(), data, size) != 0)
            __builtin_trap();
    }
    return 0;
}
