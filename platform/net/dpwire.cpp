// Session discovery datagrams: queries, replies, joins with their handshake and answers, written and checked byte by byte.
#include "platform/net/dpwire.h"

#include <cstring>

namespace {
constexpr uint8_t MAGIC[4] = {'D', 'R', 'V', 'N'};
constexpr size_t GUID_SIZE = 16;
constexpr char PRINTABLE_FIRST = 0x20;
constexpr char PRINTABLE_LAST = 0x7E;

// Takes an unsigned byte so that values from 0x80 up compare as 128 to 255 and fail the upper
// bound, whatever the sign of char.
bool printable(uint8_t c) { return c >= PRINTABLE_FIRST && c <= PRINTABLE_LAST; }

// Builds one datagram front to back: the constructor lays down the six header bytes, the field
// methods append, and take() hands the buffer over. It does not check the total size; that bound
// comes from the capped texts and player count.
class Writer {
public:
    explicit Writer(WireKind kind)
    {
        bytes_.assign(MAGIC, MAGIC + sizeof MAGIC);
        bytes_.push_back(WIRE_VERSION);
        bytes_.push_back(static_cast<uint8_t>(kind));
    }
    void u8(uint8_t v) { bytes_.push_back(v); }
    void u32(uint32_t v)
    {
        // Shifts of 0, 8, 16 and 24 put the lowest byte first on any host: 0x01020304 goes out as
        // 04 03 02 01.
        for (int shift = 0; shift < 32; shift += 8)
            bytes_.push_back(static_cast<uint8_t>(v >> shift));
    }
    void guid(const GUID& g)
    {
        // Written field by field, because copying the struct whole would send its three numbers in
        // the host's byte order.
        u32(g.Data1);
        u8(static_cast<uint8_t>(g.Data2));
        u8(static_cast<uint8_t>(g.Data2 >> 8));
        u8(static_cast<uint8_t>(g.Data3));
        u8(static_cast<uint8_t>(g.Data3 >> 8));
        bytes_.insert(bytes_.end(), g.Data4, g.Data4 + sizeof g.Data4);
    }
    void u64(uint64_t v)
    {
        u32(static_cast<uint32_t>(v));
        u32(static_cast<uint32_t>(v >> 32));
    }
    void text(const std::string& t, size_t max)
    {
        // The length byte is taken after the cut, so it counts exactly the bytes that follow it.
        const std::string fitted = wire_fit_text(t, max);
        u8(static_cast<uint8_t>(fitted.size()));
        bytes_.insert(bytes_.end(), fitted.begin(), fitted.end());
    }
    void pad_to(size_t size)
    {
        // Only ever grows the datagram; resizing unconditionally would cut fields off a longer
        // one.
        if (bytes_.size() < size)
            bytes_.resize(size, 0);
    }
    // Moves the buffer out, so this is the last call on a writer.
    std::vector<uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

// Reads a datagram from after its header; every read checks the bytes left and fails for good.
class Reader {
public:
    // The size must be at least WIRE_HEADER_SIZE, which wire_kind() has checked before a parser
    // gets here; otherwise the subtraction in take() would wrap around.
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size), at_(WIRE_HEADER_SIZE) {}
    bool u8(uint8_t* v)
    {
        if (!take(1))
            return false;
        *v = data_[at_ - 1];
        return true;
    }
    bool u32(uint32_t* v)
    {
        if (!take(4))
            return false;
        // take() has already moved at_ past the field, so the field lies just behind it. The top
        // byte is widened to unsigned before its shift because 0x80 and up would reach the sign
        // bit of an int.
        const uint8_t* const p = data_ + at_ - 4;
        *v = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
        return true;
    }
    bool u64(uint64_t* v)
    {
        uint32_t low = 0;
        uint32_t high = 0;
        if (!u32(&low) || !u32(&high))
            return false;
        *v = static_cast<uint64_t>(high) << 32 | low;
        return true;
    }
    // Zero bytes up to the end of a datagram of exactly that size.
    bool zeros_to(size_t size)
    {
        // Compares the whole datagram's size, not the bytes left, so a query one byte short or
        // long fails even if its padding is all zero.
        if (!ok_ || size_ != size)
            return ok_ = false;
        for (; at_ < size_; ++at_)
            if (data_[at_] != 0)
                return ok_ = false;
        return true;
    }
    bool guid(GUID* g)
    {
        if (!take(GUID_SIZE))
            return false;
        const uint8_t* const p = data_ + at_ - GUID_SIZE;
        g->Data1 = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
        g->Data2 = static_cast<uint16_t>(p[4] | p[5] << 8);
        g->Data3 = static_cast<uint16_t>(p[6] | p[7] << 8);
        std::memcpy(g->Data4, p + 8, sizeof g->Data4);
        return true;
    }
    bool text(std::string* t, size_t max)
    {
        uint8_t length = 0;
        // A length above max, like an unprintable byte below, is reported by the return value
        // alone, so callers must stop at the first false and not rely on at_end() to remember it.
        if (!u8(&length) || length > max || !take(length))
            return false;
        const uint8_t* const p = data_ + at_ - length;
        for (size_t i = 0; i < length; ++i)
            if (!printable(p[i]))
                return false;
        t->assign(reinterpret_cast<const char*>(p), length);
        return true;
    }
    bool at_end() const { return ok_ && at_ == size_; }

private:
    bool take(size_t count)
    {
        // Compares with the bytes left instead of adding to at_, so no count can overflow; at_
        // never passes size_, which keeps the subtraction from wrapping.
        if (!ok_ || size_ - at_ < count) {
            ok_ = false;
            return false;
        }
        at_ += count;
        return true;
    }
    const uint8_t* data_;
    size_t size_;
    size_t at_;
    bool ok_ = true;
};

bool header_is(const uint8_t* data, size_t size, WireKind expected)
{
    WireKind kind;
    return wire_kind(data, size, &kind) && kind == expected;
}
}  // namespace

std::string wire_fit_text(const std::string& text, size_t max)
{
    std::string fitted = text.substr(0, max);
    for (char& c : fitted)
        if (!printable(static_cast<uint8_t>(c)))
            c = '?';
    return fitted;
}

bool wire_kind(const uint8_t* data, size_t size, WireKind* kind)
{
    // The size test has to come first, since the comparison and the reads of bytes 4 and 5 need a
    // full header.
    if (!data || size < WIRE_HEADER_SIZE || size > WIRE_DATAGRAM_MAX || std::memcmp(data, MAGIC, sizeof MAGIC) != 0 ||
        data[4] != WIRE_VERSION)
        return false;
    const uint8_t k = data[5];
    // Relies on the kinds being numbered without gaps from query to alive; a kind added after
    // alive must become the new upper bound.
    if (k < static_cast<uint8_t>(WireKind::query) || k > static_cast<uint8_t>(WireKind::alive))
        return false;
    *kind = static_cast<WireKind>(k);
    return true;
}

std::vector<uint8_t> wire_write_query(const GUID& application)
{
    Writer w(WireKind::query);
    w.guid(application);
    // Header and GUID take 22 bytes, so 1325 zero bytes follow to reach 1347.
    w.pad_to(WIRE_QUERY_SIZE);
    return w.take();
}

bool wire_parse_query(const uint8_t* data, size_t size, GUID* application)
{
    if (!header_is(data, size, WireKind::query))
        return false;
    Reader r(data, size);
    GUID g;
    if (!r.guid(&g) || !r.zeros_to(WIRE_QUERY_SIZE) || !r.at_end())
        return false;
    *application = g;
    return true;
}

std::vector<uint8_t> wire_write_reply(const WireReply& reply)
{
    Writer w(WireKind::reply);
    w.guid(reply.application);
    w.guid(reply.instance);
    w.u32(reply.flags);
    w.u32(reply.max_players);
    w.u32(reply.current_players);
    for (const uint32_t word : reply.user)
        w.u32(word);
    w.text(reply.session_name, WIRE_SESSION_NAME_MAX);
    // The cap holds the reply to its limit: 131 bytes before the players at the longest session
    // name, plus 16 players of at most 76 bytes, makes 1347.
    const size_t count = reply.players.size() < WIRE_PLAYERS_MAX ? reply.players.size() : WIRE_PLAYERS_MAX;
    w.u8(static_cast<uint8_t>(count));
    for (size_t i = 0; i < count; ++i) {
        w.u32(reply.players[i].id);
        w.text(reply.players[i].short_name, WIRE_SHORT_NAME_MAX);
        w.text(reply.players[i].long_name, WIRE_LONG_NAME_MAX);
    }
    return w.take();
}

bool wire_parse_reply(const uint8_t* data, size_t size, WireReply* reply)
{
    if (!header_is(data, size, WireKind::reply))
        return false;
    Reader r(data, size);
    // Parsed into a local first, so the caller's reply stays as it was when any later field fails.
    WireReply parsed;
    bool ok = r.guid(&parsed.application) && r.guid(&parsed.instance) && r.u32(&parsed.flags) &&
              r.u32(&parsed.max_players) && r.u32(&parsed.current_players);
    for (uint32_t& word : parsed.user)
        ok = ok && r.u32(&word);
    uint8_t count = 0;
    // The count is checked before the loop, so a datagram cannot make it build more than sixteen
    // players.
    ok = ok && r.text(&parsed.session_name, WIRE_SESSION_NAME_MAX) && r.u8(&count) && count <= WIRE_PLAYERS_MAX;
    for (uint8_t i = 0; ok && i < count; ++i) {
        WirePlayer player;
        ok = r.u32(&player.id) && r.text(&player.short_name, WIRE_SHORT_NAME_MAX) &&
             r.text(&player.long_name, WIRE_LONG_NAME_MAX);
        parsed.players.push_back(std::move(player));
    }
    if (!ok || !r.at_end())
        return false;
    *reply = std::move(parsed);
    return true;
}

std::vector<uint8_t> wire_write_session_message(const WireSessionMessage& message)
{
    Writer w(message.kind);
    w.guid(message.instance);
    switch (message.kind) {
    // A confirm is a join with the cookie in front, hence the fall through; the parser reads the
    // cookie ahead of its own switch to match this order.
    case WireKind::confirm: w.u64(message.cookie); [[fallthrough]];
    case WireKind::join:
        w.u64(message.nonce);
        w.text(message.short_name, WIRE_SHORT_NAME_MAX);
        w.text(message.long_name, WIRE_LONG_NAME_MAX);
        break;
    case WireKind::challenge:
        w.u64(message.cookie);
        w.u64(message.nonce);
        break;
    case WireKind::accept:
        w.u32(message.player_id);
        w.u64(message.nonce);
        break;
    case WireKind::leave:
    case WireKind::alive: w.u32(message.player_id); break;
    // A closed message ends here, complete with its header and instance GUID: 22 bytes.
    default: break;
    }
    return w.take();
}

bool wire_parse_session_message(const uint8_t* data, size_t size, WireSessionMessage* message)
{
    WireKind kind;
    if (!wire_kind(data, size, &kind) || kind == WireKind::query || kind == WireKind::reply)
        return false;
    Reader r(data, size);
    WireSessionMessage parsed;
    parsed.kind = kind;
    bool ok = r.guid(&parsed.instance);
    if (kind == WireKind::challenge || kind == WireKind::confirm)
        ok = ok && r.u64(&parsed.cookie);
    switch (kind) {
    case WireKind::join:
    case WireKind::confirm:
        ok = ok && r.u64(&parsed.nonce) && r.text(&parsed.short_name, WIRE_SHORT_NAME_MAX) &&
             r.text(&parsed.long_name, WIRE_LONG_NAME_MAX);
        break;
    case WireKind::challenge: ok = ok && r.u64(&parsed.nonce); break;
    case WireKind::accept: ok = ok && r.u32(&parsed.player_id) && r.u64(&parsed.nonce); break;
    case WireKind::leave:
    case WireKind::alive: ok = ok && r.u32(&parsed.player_id); break;
    default: break;
    }
    // Bytes left over fail the parse too: a closed message of 23 bytes is refused.
    if (!ok || !r.at_end())
        return false;
    *message = std::move(parsed);
    return true;
}
