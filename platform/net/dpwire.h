// Session discovery datagrams: queries, replies, joins and their answers, written and checked byte by byte.
//
// Every datagram starts with the magic "DRVN", a version byte (2) and a kind byte. All numbers are
// little-endian; texts are a length byte and that many printable ASCII bytes (0x20 to 0x7E).
//   query:  application GUID, then zero bytes to WIRE_QUERY_SIZE: no reply is larger than the query
//           it answers, so that a query with a forged sender draws no more bytes than it costs
//   reply:  application GUID, instance GUID, flags, maximum players, current players, four user
//           words, session name (at most 63), player count (at most 16), per player: id, short name
//           (at most 51), long name (at most 19)
//   join:      instance GUID, nonce (64 bits), short name, long name: the nonce is the joiner's own
//              and random, and comes back in the host's answers, so that the joiner takes no answer
//              from a sender that did not see its join
//   accept:    instance GUID, player id (0: refused), the nonce of the join it answers
//   leave:     instance GUID, player id
//   closed:    instance GUID
//   challenge: instance GUID, cookie (64 bits), the join's nonce: the host's answer to a join from an
//              unknown address
//   confirm:   instance GUID, cookie, nonce, short name, long name: the join again, proving the address
//   alive:     instance GUID, player id: a member's sign of life while it has nothing else to say
//              (its own id), and the host's to each member (that member's id)
// A parser takes only a whole, well-formed datagram of its kind with nothing after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/win32types.h"

enum class WireKind : uint8_t {
    query = 1,
    reply = 2,
    join = 3,
    accept = 4,
    leave = 5,
    closed = 6,
    challenge = 7,
    confirm = 8,
    alive = 9,
};

constexpr uint8_t WIRE_VERSION = 2;
constexpr size_t WIRE_HEADER_SIZE = 6;
constexpr size_t WIRE_SESSION_NAME_MAX = 63;
constexpr size_t WIRE_SHORT_NAME_MAX = 51;
constexpr size_t WIRE_LONG_NAME_MAX = 19;
constexpr size_t WIRE_PLAYERS_MAX = 16;
constexpr size_t WIRE_DATAGRAM_MAX = 1400;
// The largest reply (a session name and sixteen players with names of the longest), and the size of
// every query.
constexpr size_t WIRE_REPLY_MAX = WIRE_HEADER_SIZE + 2 * 16 + 7 * 4 + 1 + WIRE_SESSION_NAME_MAX + 1 +
                                  WIRE_PLAYERS_MAX * (4 + 1 + WIRE_SHORT_NAME_MAX + 1 + WIRE_LONG_NAME_MAX);
constexpr size_t WIRE_QUERY_SIZE = WIRE_REPLY_MAX;
static_assert(WIRE_QUERY_SIZE <= WIRE_DATAGRAM_MAX);

struct WirePlayer {
    uint32_t id = 0;
    std::string short_name;
    std::string long_name;
};

struct WireReply {
    GUID application = {};
    GUID instance = {};
    uint32_t flags = 0;
    uint32_t max_players = 0;
    uint32_t current_players = 0;
    uint32_t user[4] = {};
    std::string session_name;
    std::vector<WirePlayer> players;
};

// Session and player traffic other than queries and replies.
struct WireSessionMessage {
    WireKind kind = WireKind::closed;
    GUID instance = {};
    uint32_t player_id = 0;  // accept, leave, alive
    std::string short_name;  // join, confirm
    std::string long_name;   // join, confirm
    uint64_t cookie = 0;     // challenge, confirm
    uint64_t nonce = 0;      // join, confirm, challenge, accept
};

// The kind of a datagram whose header is right; false otherwise.
bool wire_kind(const uint8_t* data, size_t size, WireKind* kind);

std::vector<uint8_t> wire_write_query(const GUID& application);
bool wire_parse_query(const uint8_t* data, size_t size, GUID* application);

// Names longer than their field are cut and characters outside printable ASCII become '?', so
// whatever is written parses; players beyond the cap are left out.
std::vector<uint8_t> wire_write_reply(const WireReply& reply);
bool wire_parse_reply(const uint8_t* data, size_t size, WireReply* reply);

std::vector<uint8_t> wire_write_session_message(const WireSessionMessage& message);
bool wire_parse_session_message(const uint8_t* data, size_t size, WireSessionMessage* message);

// A text made fit for a field of at most max characters: cut, and every byte outside 0x20..0x7E
// replaced by '?'.
std::string wire_fit_text(const std::string& text, size_t max);
