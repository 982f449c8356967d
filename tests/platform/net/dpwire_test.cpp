// Session discovery datagrams: what is written parses back the same, and damaged or oversized datagrams are refused.
#include "platform/net/dpwire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {
// Builds discovery queries, replies and session messages with the wire writers, feeds the bytes to
// the matching parsers and compares the fields that come back. One sample reply serves as the
// known-good input: it is round-tripped as it is, overfilled to reach the size limits, and damaged
// one byte or one length at a time to see the parser refuse it. The byte offsets used for the
// damage follow from the sample's contents, so the two have to change together.
const GUID WIRE_APP = {0x498CB684, 0xEA8A, 0x11D1, {0x83, 0x89, 0x00, 0x60, 0x08, 0x2C, 0x6A, 0xA2}};
const GUID INSTANCE = {0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};

bool same(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The damage test computes offsets from this reply. Its session name is 12 characters long, which
// puts the player count 12 bytes behind the first name byte, so another name length needs a new
// offset there.
WireReply sample_reply()
{
    WireReply reply;
    reply.application = WIRE_APP;
    reply.instance = INSTANCE;
    reply.flags = 0x20;
    reply.max_players = 8;
    reply.current_players = 2;
    reply.user[0] = 1;
    reply.user[1] = 15;
    reply.user[2] = 2;
    // The top bit is set, so a value that was sign-extended or cut on its way through the bytes
    // would not compare equal.
    reply.user[3] = 0xDEADBEEF;
    reply.session_name = "Friday night";
    // The second player's empty long name covers a text of length zero in the middle of the list's
    // encoding.
    reply.players = {{0x10000001, "Host", "H"}, {0x10000002, "Guest", ""}};
    return reply;
}
}  // namespace

TEST(DpWire, AReplyRoundTripsWithEveryField)
{
    const std::vector<uint8_t> bytes = wire_write_reply(sample_reply());
    WireReply back;
    ASSERT_TRUE(wire_parse_reply(bytes.data(), bytes.size(), &back));
    EXPECT_TRUE(same(back.application, WIRE_APP));
    EXPECT_TRUE(same(back.instance, INSTANCE));
    EXPECT_EQ(back.flags, 0x20u);
    EXPECT_EQ(back.max_players, 8u);
    EXPECT_EQ(back.current_players, 2u);
    EXPECT_EQ(back.user[1], 15u);
    EXPECT_EQ(back.user[3], 0xDEADBEEFu);
    EXPECT_EQ(back.session_name, "Friday night");
    ASSERT_EQ(back.players.size(), 2u);
    EXPECT_EQ(back.players[1].id, 0x10000002u);
    EXPECT_EQ(back.players[0].short_name, "Host");
    EXPECT_EQ(back.players[0].long_name, "H");
    EXPECT_EQ(back.players[1].long_name, "");
    // Little-endian on the wire: the first GUID word's low byte follows the six header bytes.
    EXPECT_EQ(bytes[6], 0x84);
    EXPECT_EQ(bytes[4], WIRE_VERSION);
}

TEST(DpWire, WritingBoundsNamesAndPlayersSoThatTheResultParses)
{
    WireReply reply = sample_reply();
    // Both the length and the trailing control character break the rules for a name. Cutting to
    // the limit removes the control character as well, so the expected name is made of x alone.
    reply.session_name = std::string(200, 'x') + "\x01";
    reply.players.clear();
    // Forty players with overlong names push the player list and both name fields past their
    // limits at once. With the session name also full, the reply reaches its greatest possible
    // size, which is why the exact comparison with WIRE_REPLY_MAX holds.
    for (uint32_t i = 0; i < 40; ++i)
        reply.players.push_back({i + 1, std::string(80, 'p') + "\n", std::string(30, 'l')});
    const std::vector<uint8_t> bytes = wire_write_reply(reply);
    WireReply back;
    ASSERT_TRUE(wire_parse_reply(bytes.data(), bytes.size(), &back));
    EXPECT_EQ(back.session_name, std::string(WIRE_SESSION_NAME_MAX, 'x'));
    EXPECT_EQ(back.players.size(), WIRE_PLAYERS_MAX);
    EXPECT_EQ(back.players[0].short_name.size(), WIRE_SHORT_NAME_MAX);
    EXPECT_EQ(back.players[0].long_name.size(), WIRE_LONG_NAME_MAX);
    EXPECT_LE(bytes.size(), WIRE_DATAGRAM_MAX);
    EXPECT_EQ(bytes.size(), WIRE_REPLY_MAX) << "the largest reply there can be";
    // Tab and 0x80 each become one question mark, so four characters stay four and the limit of 10
    // does not come into play.
    EXPECT_EQ(wire_fit_text("a\tb\x80", 10), "a?b?");
}

TEST(DpWire, DamagedRepliesAreRefused)
{
    const std::vector<uint8_t> good = wire_write_reply(sample_reply());
    // Six header bytes, two 16-byte GUIDs and seven 32-bit fields (flags, the two player numbers,
    // four user values) give 66, the offset of the name's length byte. The text starts at 67, and
    // the player count follows the 12 characters at 66 + 1 + 12 = 79.
    const size_t name_length_at = 6 + 16 + 16 + 4 * 7;
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Each entry breaks one rule and leaves the other bytes good, so a refusal points at that
    // rule. A name length of 64 exceeds the field's limit, while 63 is allowed in itself but would
    // need text up to offset 130, beyond the end of this reply.
    const Case cases[] = {
        {"magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"the earlier version", [](std::vector<uint8_t>& b) { b[4] = WIRE_VERSION - 1; }},
        {"kind: a query", [](std::vector<uint8_t>& b) { b[5] = 1; }},
        {"kind: unknown", [](std::vector<uint8_t>& b) { b[5] = 10; }},
        {"a byte more", [](std::vector<uint8_t>& b) { b.push_back(0); }},
        {"a session name longer than its field", [&](std::vector<uint8_t>& b) { b[name_length_at] = 64; }},
        {"a session name running past the end", [&](std::vector<uint8_t>& b) { b[name_length_at] = 63; }},
        {"a control character in the name", [&](std::vector<uint8_t>& b) { b[name_length_at + 1] = '\n'; }},
        {"a byte above 0x7E in the name", [&](std::vector<uint8_t>& b) { b[name_length_at + 1] = 0xC3; }},
        {"too many players", [&](std::vector<uint8_t>& b) { b[name_length_at + 1 + 12] = 17; }},
        {"more players than follow", [&](std::vector<uint8_t>& b) { b[name_length_at + 1 + 12] = 3; }},
        {"too long for a datagram", [](std::vector<uint8_t>& b) { b.resize(WIRE_DATAGRAM_MAX + 1); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one case's damage out of the next.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        WireReply back;
        // The marker shows that a refused datagram leaves the caller's reply as it was, instead of
        // half filled with the fields read before the fault.
        back.session_name = "untouched";
        EXPECT_FALSE(wire_parse_reply(bytes.data(), bytes.size(), &back)) << c.name;
        EXPECT_EQ(back.session_name, "untouched") << c.name;
    }
    // Tries each shorter length from 0 to one byte below the full size, so a missing bounds check
    // at any field would show up as an accepted prefix.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        WireReply back;
        EXPECT_FALSE(wire_parse_reply(good.data(), cut, &back)) << "cut at " << cut;
    }
    WireReply back;
    EXPECT_FALSE(wire_parse_reply(nullptr, 0, &back));
}

TEST(DpWire, QueriesAndSessionMessagesRoundTrip)
{
    const std::vector<uint8_t> query = wire_write_query(WIRE_APP);
    GUID application = {};
    ASSERT_TRUE(wire_parse_query(query.data(), query.size(), &application));
    EXPECT_TRUE(same(application, WIRE_APP));
    EXPECT_FALSE(wire_parse_query(query.data(), query.size() - 1, &application));
    // A query is as large as the largest reply, its padding zeros: a query cannot draw more than it costs.
    EXPECT_EQ(query.size(), WIRE_QUERY_SIZE);
    EXPECT_GE(WIRE_QUERY_SIZE, WIRE_REPLY_MAX);
    std::vector<uint8_t> padded = query;
    // The last byte is the farthest from the fields, so the parser has to check the padding to its
    // end to notice it.
    padded.back() = 1;
    EXPECT_FALSE(wire_parse_query(padded.data(), padded.size(), &application)) << "padding that is not zeros";
    padded = query;
    padded.push_back(0);
    EXPECT_FALSE(wire_parse_query(padded.data(), padded.size(), &application)) << "a byte more";
    // Header and GUID alone carry all the information of a query, yet it is refused: the full size
    // is part of the format.
    EXPECT_FALSE(wire_parse_query(query.data(), WIRE_HEADER_SIZE + 16, &application)) << "no padding";
    WireReply reply;
    EXPECT_FALSE(wire_parse_reply(query.data(), query.size(), &reply));

    // The join's nonce comes back in the challenge and the accept that answer it.
    const WireSessionMessage messages[] = {
        {WireKind::join, INSTANCE, 0, "Ann", "Ann B", 0, 0x1122334455667788ull},
        {WireKind::accept, INSTANCE, 0x10000005, "", "", 0, 0x1122334455667788ull},
        {WireKind::leave, INSTANCE, 0x10000005, "", ""},
        {WireKind::closed, INSTANCE, 0, "", ""},
        {WireKind::challenge, INSTANCE, 0, "", "", 0xFEDCBA9876543210ull, 0x8877665544332211ull},
        {WireKind::confirm, INSTANCE, 0, "Ann", "Ann B", 0x0123456789ABCDEFull, 0x8877665544332211ull},
        {WireKind::alive, INSTANCE, 0x10000005, "", ""},
    };
    // Kinds that carry no names, cookie or nonce go through the same comparisons as those that do,
    // so an unused field must also come back as it was given. The parse one byte short shows that
    // the length is checked for each kind.
    for (const WireSessionMessage& message : messages) {
        const std::vector<uint8_t> bytes = wire_write_session_message(message);
        WireSessionMessage back;
        ASSERT_TRUE(wire_parse_session_message(bytes.data(), bytes.size(), &back));
        EXPECT_EQ(back.kind, message.kind);
        EXPECT_TRUE(same(back.instance, INSTANCE));
        EXPECT_EQ(back.player_id, message.player_id);
        EXPECT_EQ(back.short_name, message.short_name);
        EXPECT_EQ(back.long_name, message.long_name);
        EXPECT_EQ(back.cookie, message.cookie);
        EXPECT_EQ(back.nonce, message.nonce);
        EXPECT_FALSE(wire_parse_session_message(bytes.data(), bytes.size() - 1, &back));
    }
    WireSessionMessage back;
    // A well-formed datagram of another kind must not be taken for a session message.
    EXPECT_FALSE(wire_parse_session_message(query.data(), query.size(), &back));
}
