// UDP session discovery behind the DirectPlay object: broadcast queries, replies from hosts, joins and leaves, over POSIX sockets.
//
// A host listens on the discovery port (shared by every host of the machine) and answers from a
// socket of its own, so that joins reach exactly that host. The loopback form broadcasts only to
// 127.255.255.255 and refuses any connection data that names another network; a session on the
// loopback network binds loopback addresses only.
//
// As the system's network service does, an open session is served by a thread of its own: a host
// answers queries and joins, and drops members that fell silent, whether or not the program reads
// its messages; a member and its host tell each other they are alive, and a member whose host
// fell silent for the members' timeout loses the session, as a host drops a silent member. What they make for the program waits until the
// program's Receive takes it. A join takes a handshake: the host answers an unknown address with a
// cookie made from the address and a secret of its own, and only a join that brings the cookie back
// takes a place, so a datagram with a forged sender cannot; the host keeps nothing for a join until
// it takes a place. One address takes at most half the places of a session. A join carries a random
// nonce of the joiner's that the host's challenge and accept bring back, so that the joiner takes no
// accept from a sender that did not see its join (another program on the host's machine, say).
//
// Each member that took a place talks to a socket of the host's own for it, connected to the
// member's address, from which the host's accept came: a flood of joins on the host's session
// socket then never crowds out a member's signs of life, and a datagram from anyone else never
// reaches that socket. A query is as large as the largest reply, so that no source draws more bytes
// than it sends; replies are rationed per source address, and all of them together, so that a flood
// of queries from forged or many sources draws little from the host. Part of the ration of all
// sources is kept for sources asking at a browser's pace, so that a flood from many addresses does
// not spend the replies a browser needs. The host takes the session's own traffic before the queries
// of each tick, and reads queries in batches, as many as it can: what it cannot read the system drops,
// and a browser, which asks ten times a second, gets through with one of its queries.
#include "platform/net/dplay_udp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>

#include "platform/net/dplay_backend.h"
#include "platform/net/dpwire.h"

const char* const DPLAY_IPX_CONNECTION_NAME = "IPX Connection (UDP broadcast)";
const char* const DPLAY_TCPIP_CONNECTION_NAME = "Internet TCP/IP Connection (UDP)";
const char* const DPLAY_SERIAL_CONNECTION_NAME = "Serial Connection (loopback)";

namespace {
constexpr uint16_t DEFAULT_PORT = 28756;
constexpr uint16_t LOWEST_PORT = 1024;
constexpr uint32_t LAN_BROADCAST = 0xFFFFFFFFu;       // 255.255.255.255
constexpr uint32_t LOOPBACK_BROADCAST = 0x7FFFFFFFu;  // 127.255.255.255
constexpr uint32_t LOOPBACK_NET_MASK = 0xFF000000u;
constexpr uint32_t LOOPBACK_NET = 0x7F000000u;
constexpr size_t SESSIONS_MAX = 64;     // sessions kept from one enumeration
constexpr int DATAGRAMS_PER_POLL = 64;  // a host's drain per Receive
constexpr int QUERY_BATCH = 64;         // queries a host reads with one call
constexpr int QUERY_BATCHES_PER_TICK = 8;
// The query goes out again this often while browsing: when a flood on the host's port has the system
// drop most of what comes there, one of the browse's many queries still reaches the host.
constexpr int QUERY_REPEAT_MS = 100;
constexpr int JOIN_TIMEOUT_MS = 2000;
constexpr int JOIN_REPEAT_MS = 500;
constexpr int DEFAULT_MEMBER_TIMEOUT_MS = 10000;       // a member silent this long is dropped
constexpr int ALIVE_MS = 1000;                         // a member's sign of life at least this often
constexpr int SERVICE_TICK_MS = 100;                   // the service thread looks at the clock this often
constexpr int COOKIE_PERIOD_MS = JOIN_TIMEOUT_MS * 2;  // a cookie holds for one or two of these
constexpr size_t REPLY_SOURCES_MAX = 1024;             // sources with a ration of their own; the rest share one
constexpr size_t REPLY_SOURCE_PROBES = 8;              // places a source's ration may take, from its hashed one on
constexpr long long MS_PER_SECOND = 1000;
// A source that asks no more queries than two browsers do draws its replies from a reserve that a
// source flooding the host cannot touch, so that a browser is answered however much the others drew:
// at most this burst of queries, then this many a second.
constexpr long long BROWSER_QUERIES_PER_SECOND = 2 * MS_PER_SECOND / QUERY_REPEAT_MS;
constexpr long long BROWSER_QUERY_BURST = 2 * BROWSER_QUERIES_PER_SECOND;

// Connection data: size, kind, broadcast address, port (four little-endian words).
constexpr size_t CONNECTION_DATA_SIZE = 16;
enum ConnectionKind : uint32_t { CONNECTION_IPX = 1, CONNECTION_TCPIP = 2, CONNECTION_SERIAL = 3 };

struct UdpSettings {
    uint16_t port = 0;  // 0: the default or the environment's
    int member_timeout_ms = DEFAULT_MEMBER_TIMEOUT_MS;
};
UdpSettings udp_settings;

struct Member {
    DPID id;
    std::string short_name;
    std::string long_name;
    sockaddr_in address;  // none (zero) for the host's own player
    long long heard_ms;   // when the member was last heard from
    int fd = -1;          // the host's socket for this member's traffic, connected to its address
};

// What may still be drawn, in thousandths (of a byte or of a query), as of a time.
struct Credit {
    long long credit = 0;
    long long updated_ms = 0;
    bool used = false;  // never drawn from: full
};

// What a source address may still draw: bytes of replies, and queries at a browser's pace.
struct ReplyRation {
    uint32_t address = 0;  // network order
    Credit bytes;
    Credit queries;
    bool used = false;
};

struct FoundSession {
    DpSessionReport report;
    sockaddr_in host;
};

enum class Role { none, host, joiner };

struct UdpState {
    bool loopback_only = false;
    bool initialised = false;
    uint32_t broadcast = 0;
    uint16_t port = 0;
    std::vector<FoundSession> found;
    Role role = Role::none;
    int listen_fd = -1;
    int session_fd = -1;
    DPSESSIONDESC2 description = {};
    std::string session_name;
    std::vector<Member> members;
    sockaddr_in host_address = {};
    DPID local_id = 0;
    DPID next_id = 0;
    uint64_t cookie_key[2] = {};                 // the host's secret: cookies are made from it and checked against it
    uint64_t source_key[2] = {};                 // another: where a source's ration is kept
    ReplyRation rations[REPLY_SOURCES_MAX + 1];  // the last is shared by sources beyond the others
    Credit shared_replies;                       // what every source together may still draw
    Credit reserved_replies;                     // and what sources at a browser's pace may draw besides
    size_t reply_size = 0;                       // of the last reply made
    // Serves the open session; every field above is shared with it under the lock.
    std::mutex lock;
    std::thread service;
    std::atomic<bool> stopping{false};
    int wake_fds[2] = {-1, -1};
    std::vector<DpMessage> arrived;  // made by the service, taken by the program's poll
    long long alive_sent_ms = 0;     // a member's last sign of life to its host, or a host's to its members
    long long host_heard_ms = 0;     // a member: when its host was last heard from
};

uint32_t read32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

void write32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

long long now_ms()
{
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

sockaddr_in address_of(uint32_t host_order_address, uint16_t port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(host_order_address);
    address.sin_port = htons(port);
    return address;
}

bool same_address(const sockaddr_in& a, const sockaddr_in& b)
{
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

// A UDP socket bound to the address and port (0: any); shared binds for the discovery port.
int open_socket(uint32_t bind_address, uint16_t port, bool shared)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    if (shared) {
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    }
    const sockaddr_in address = address_of(bind_address, port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void close_socket(int* fd)
{
    if (*fd >= 0)
        ::close(*fd);
    *fd = -1;
}

void send_to(int fd, const sockaddr_in& to, const std::vector<uint8_t>& bytes)
{
    ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// One datagram without waiting; its size, or -1 when none is there.
ssize_t receive_from(int fd, uint8_t* buffer, size_t size, sockaddr_in* from)
{
    socklen_t length = sizeof *from;
    *from = sockaddr_in{};
    return ::recvfrom(fd, buffer, size, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(from), &length);
}

bool wait_readable(int fd, long long deadline)
{
    const long long left = deadline - now_ms();
    if (left <= 0)
        return false;
    pollfd entry = {fd, POLLIN, 0};
    return ::poll(&entry, 1, static_cast<int>(left)) > 0;
}

GUID random_guid()
{
    std::random_device device;
    GUID g;
    g.Data1 = device();
    g.Data2 = static_cast<uint16_t>(device());
    g.Data3 = static_cast<uint16_t>((device() & 0x0FFF) | 0x4000);
    for (uint8_t& byte : g.Data4)
        byte = static_cast<uint8_t>(device());
    return g;
}

bool guid_zero(const GUID& g) { return guid_equal(g, GUID{}); }

uint64_t random_word()
{
    std::random_device device;
    return static_cast<uint64_t>(device()) << 32 | device();
}

uint64_t rotate(uint64_t v, int bits) { return v << bits | v >> (64 - bits); }

// SipHash-2-4 of whole 64-bit words under a 128-bit key: a keyed hash whose outputs tell nothing
// of the key or of other outputs.
uint64_t keyed_hash(const uint64_t key[2], const uint64_t* words, size_t count)
{
    uint64_t v0 = key[0] ^ 0x736f6d6570736575ull;
    uint64_t v1 = key[1] ^ 0x646f72616e646f6dull;
    uint64_t v2 = key[0] ^ 0x6c7967656e657261ull;
    uint64_t v3 = key[1] ^ 0x7465646279746573ull;
    const auto round = [&] {
        v0 += v1;
        v1 = rotate(v1, 13) ^ v0;
        v0 = rotate(v0, 32);
        v2 += v3;
        v3 = rotate(v3, 16) ^ v2;
        v0 += v3;
        v3 = rotate(v3, 21) ^ v0;
        v2 += v1;
        v1 = rotate(v1, 17) ^ v2;
        v2 = rotate(v2, 32);
    };
    for (size_t i = 0; i < count; ++i) {
        v3 ^= words[i];
        round();
        round();
        v0 ^= words[i];
    }
    const uint64_t last = static_cast<uint64_t>(count * 8) << 56;
    v3 ^= last;
    round();
    round();
    v0 ^= last;
    v2 ^= 0xff;
    for (int i = 0; i < 4; ++i)
        round();
    return v0 ^ v1 ^ v2 ^ v3;
}

// The cookie of an address in a period of time: the host keeps nothing per join, and a confirm
// proves its address by bringing back what only the host's key makes.
uint64_t cookie_of(const UdpState& s, const sockaddr_in& from, long long period)
{
    const uint64_t words[2] = {
        static_cast<uint64_t>(from.sin_addr.s_addr) << 16 | from.sin_port,
        static_cast<uint64_t>(period),
    };
    return keyed_hash(s.cookie_key, words, 2);
}

bool loopback(uint32_t address) { return (address & LOOPBACK_NET_MASK) == LOOPBACK_NET; }

// Sessions of the loopback network bind loopback addresses only.
bool loopback_session(const UdpState& s) { return s.loopback_only || loopback(s.broadcast); }

uint32_t local_address(const UdpState& s) { return loopback_session(s) ? INADDR_LOOPBACK : INADDR_ANY; }

int member_timeout_ms() { return udp_settings.member_timeout_ms; }

int alive_interval_ms() { return member_timeout_ms() / 4 < ALIVE_MS ? member_timeout_ms() / 4 : ALIVE_MS; }

bool available(const WireReply& reply)
{
    if (reply.flags & (DPSESSION_NEWPLAYERSDISABLED | DPSESSION_JOINDISABLED))
        return false;
    return reply.max_players == 0 || reply.current_players < reply.max_players;
}

DpSessionReport report_of(const WireReply& reply)
{
    DpSessionReport report;
    DPSESSIONDESC2& d = report.description;
    d.dwSize = sizeof(DPSESSIONDESC2);
    d.dwFlags = reply.flags;
    d.guidInstance = reply.instance;
    d.guidApplication = reply.application;
    d.dwMaxPlayers = reply.max_players;
    d.dwCurrentPlayers = reply.current_players;
    d.dwUser1 = reply.user[0];
    d.dwUser2 = reply.user[1];
    d.dwUser3 = reply.user[2];
    d.dwUser4 = reply.user[3];
    report.name = reply.session_name;
    for (const WirePlayer& player : reply.players)
        report.players.push_back({player.id, DPPLAYERTYPE_PLAYER, player.short_name, player.long_name, true, true});
    return report;
}

WireReply reply_of(const UdpState& s)
{
    WireReply reply;
    reply.application = s.description.guidApplication;
    reply.instance = s.description.guidInstance;
    reply.flags = s.description.dwFlags;
    reply.max_players = s.description.dwMaxPlayers;
    reply.current_players = static_cast<uint32_t>(s.members.size());
    reply.user[0] = s.description.dwUser1;
    reply.user[1] = s.description.dwUser2;
    reply.user[2] = s.description.dwUser3;
    reply.user[3] = s.description.dwUser4;
    reply.session_name = s.session_name;
    for (const Member& member : s.members)
        reply.players.push_back({member.id, member.short_name, member.long_name});
    return reply;
}

// ---- system messages ----

void put_name(std::vector<uint8_t>* bytes, size_t at, const std::string& name, size_t field)
{
    const size_t length = name.size() < field - 1 ? name.size() : field - 1;
    std::memcpy(bytes->data() + at, name.data(), length);
}

DpMessage create_message(const Member& member, uint32_t current_players)
{
    DpMessage message;
    message.bytes.assign(DPSYS_CREATE_SIZE, 0);
    write32(message.bytes.data(), DPSYS_CREATEPLAYERORGROUP);
    write32(message.bytes.data() + 4, DPPLAYERTYPE_PLAYER);
    write32(message.bytes.data() + 8, member.id);
    write32(message.bytes.data() + 12, current_players);
    put_name(&message.bytes, 16, member.short_name, DP_SHORT_NAME_FIELD);
    put_name(&message.bytes, 16 + DP_SHORT_NAME_FIELD, member.long_name, DP_LONG_NAME_FIELD);
    return message;
}

DpMessage destroy_message(DPID id)
{
    DpMessage message;
    message.bytes.assign(DPSYS_DESTROY_SIZE, 0);
    write32(message.bytes.data(), DPSYS_DESTROYPLAYERORGROUP);
    write32(message.bytes.data() + 4, DPPLAYERTYPE_PLAYER);
    write32(message.bytes.data() + 8, id);
    return message;
}

// A member that left: when the program has not yet taken the message of its arrival, both go
// (it never saw the member), else its leaving is queued. So the waiting messages stay below twice
// the places of the session, however often a peer joins and leaves while the program does not read.
void queue_leaving(UdpState* s, DPID id)
{
    for (auto it = s->arrived.begin(); it != s->arrived.end(); ++it) {
        if (it->bytes.size() == DPSYS_CREATE_SIZE && read32(it->bytes.data()) == DPSYS_CREATEPLAYERORGROUP &&
            read32(it->bytes.data() + 8) == id) {
            s->arrived.erase(it);
            return;
        }
    }
    s->arrived.push_back(destroy_message(id));
}

DpMessage session_lost_message()
{
    DpMessage message;
    message.bytes.assign(DPSYS_SESSIONLOST_SIZE, 0);
    write32(message.bytes.data(), DPSYS_SESSIONLOST);
    return message;
}

// ---- the host ----

// How fast a credit fills (a second's worth), and up to what, in whole bytes or queries.
struct RationLimit {
    long long per_second;
    long long burst;
};
constexpr RationLimit per_source = {DPLAY_REPLY_BYTES_PER_SECOND, DPLAY_REPLY_BURST_BYTES};
constexpr RationLimit browser_pace = {BROWSER_QUERIES_PER_SECOND, BROWSER_QUERY_BURST};
// The bound for all sources together, half of it kept for sources at a browser's pace.
constexpr RationLimit shared_sources = {DPLAY_REPLY_TOTAL_BYTES_PER_SECOND / 2, DPLAY_REPLY_TOTAL_BURST_BYTES / 2};
constexpr RationLimit reserved_sources = {DPLAY_REPLY_TOTAL_BYTES_PER_SECOND - shared_sources.per_second,
                                          DPLAY_REPLY_TOTAL_BURST_BYTES - shared_sources.burst};

// A credit made up for the time gone by, up to the burst.
long long credit_now(const Credit& credit, long long now, const RationLimit& limit)
{
    const long long full = limit.burst * MS_PER_SECOND;
    if (!credit.used)
        return full;
    const long long gained = (now - credit.updated_ms) * limit.per_second;
    return credit.credit + gained < full ? credit.credit + gained : full;
}

bool credit_full(const Credit& credit, long long now, const RationLimit& limit)
{
    return credit_now(credit, now, limit) == limit.burst * MS_PER_SECOND;
}

// Takes that much (in whole bytes or queries) from the credit when it holds it.
bool credit_take(Credit* credit, long long amount, long long now, const RationLimit& limit)
{
    const long long cost = amount * MS_PER_SECOND;
    credit->credit = credit_now(*credit, now, limit);
    credit->updated_ms = now;
    credit->used = true;
    if (credit->credit < cost)
        return false;
    credit->credit -= cost;
    return true;
}

// Whether a query comes at a browser's pace: its source's pace credit holds a whole query. Every query
// takes one, into a debt of up to the whole burst, so that a source that asks faster, even in bursts
// between pauses, stays out of pace until it has asked no faster than browsers do for seconds.
bool at_browser_pace(Credit* pace, long long now)
{
    pace->credit = credit_now(*pace, now, browser_pace);
    pace->updated_ms = now;
    pace->used = true;
    const bool at_pace = pace->credit >= MS_PER_SECOND;
    pace->credit = std::max(pace->credit - MS_PER_SECOND, -browser_pace.burst * MS_PER_SECOND);
    return at_pace;
}

// A source whose credits are full again is owed nothing a new source would not get: its place may
// go to another.
bool ration_spare(const ReplyRation& ration, long long now)
{
    return !ration.used ||
           (credit_full(ration.bytes, now, per_source) && credit_full(ration.queries, now, browser_pace));
}

// The ration of a source address: its own, in one of a few places found from a keyed hash of the
// address (so that no one can choose addresses that crowd another's out); else a new one in one of
// those places that is spare; else the shared one.
ReplyRation* ration_of(UdpState* s, uint32_t address, long long now)
{
    const uint64_t word = address;
    const size_t first = static_cast<size_t>(keyed_hash(s->source_key, &word, 1) % REPLY_SOURCES_MAX);
    ReplyRation* spare = nullptr;
    for (size_t i = 0; i < REPLY_SOURCE_PROBES; ++i) {
        ReplyRation& ration = s->rations[(first + i) % REPLY_SOURCES_MAX];
        if (ration.used && ration.address == address)
            return &ration;
        if (!spare && ration_spare(ration, now))
            spare = &ration;
    }
    if (!spare)
        return &s->rations[REPLY_SOURCES_MAX];
    *spare = ReplyRation{};
    spare->address = address;
    spare->used = true;
    return spare;
}

// The credit a reply of that many bytes is drawn from: the reserve, for a source at a browser's pace,
// while it holds the reply; else what all sources share; none when that does not hold it either.
Credit* reply_pool(UdpState* s, bool browser, size_t bytes, long long now, const RationLimit** limit)
{
    const long long cost = static_cast<long long>(bytes) * MS_PER_SECOND;
    if (browser && credit_now(s->reserved_replies, now, reserved_sources) >= cost) {
        *limit = &reserved_sources;
        return &s->reserved_replies;
    }
    *limit = &shared_sources;
    return credit_now(s->shared_replies, now, shared_sources) >= cost ? &s->shared_replies : nullptr;
}

// A query of this application (or of any) is answered while its source's ration and the ration of
// all sources last; a source asking at a browser's pace has a reserve of the latter besides.
void answer_query(UdpState* s, const uint8_t* data, size_t size, const sockaddr_in& from, long long now)
{
    GUID application;
    if (!wire_parse_query(data, size, &application))
        return;
    if (!guid_zero(application) && !guid_equal(application, s->description.guidApplication))
        return;
    ReplyRation* const ration = ration_of(s, from.sin_addr.s_addr, now);
    const bool browser = at_browser_pace(&ration->queries, now);
    const RationLimit* limit = nullptr;
    const long long last_cost = static_cast<long long>(s->reply_size) * MS_PER_SECOND;
    if (credit_now(ration->bytes, now, per_source) < last_cost || !reply_pool(s, browser, s->reply_size, now, &limit))
        return;  // short even for a reply of the last size: nothing is built
    const std::vector<uint8_t> reply = wire_write_reply(reply_of(*s));
    s->reply_size = reply.size();
    const long long cost = static_cast<long long>(reply.size()) * MS_PER_SECOND;
    Credit* const pool = reply_pool(s, browser, reply.size(), now, &limit);
    if (credit_now(ration->bytes, now, per_source) < cost || !pool)
        return;
    credit_take(&ration->bytes, static_cast<long long>(reply.size()), now, per_source);
    credit_take(pool, static_cast<long long>(reply.size()), now, *limit);
    send_to(s->session_fd, from, reply);
}

size_t player_places(const UdpState& s)
{
    const size_t wanted = s.description.dwMaxPlayers;
    return wanted != 0 && wanted < WIRE_PLAYERS_MAX ? wanted : WIRE_PLAYERS_MAX;
}

bool session_full(const UdpState& s)
{
    return s.members.size() >= player_places(s) || (s.description.dwFlags & DPSESSION_JOINDISABLED);
}

// One address (however many ports it sends from) takes at most half the places, and always one.
bool address_has_its_share(const UdpState& s, const sockaddr_in& from)
{
    size_t taken = 0;
    for (const Member& member : s.members)
        taken += member.address.sin_family == AF_INET && member.address.sin_addr.s_addr == from.sin_addr.s_addr;
    const size_t share = player_places(s) / 2 > 1 ? player_places(s) / 2 : 1;
    return taken >= share;
}

Member* member_at(UdpState* s, const sockaddr_in& from)
{
    for (Member& member : s->members)
        if (member.address.sin_family == AF_INET && same_address(member.address, from))
            return &member;
    return nullptr;
}

// A socket of the host's for one member's traffic, bound as the session socket is and connected to
// the member, so that the system hands it the member's datagrams only; -1 when none can be made.
int open_member_socket(const UdpState& s, const sockaddr_in& member)
{
    int fd = open_socket(local_address(s), 0, false);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&member), sizeof member) != 0)
        close_socket(&fd);
    return fd;
}

// A session message that carries only its kind and a player id, sent from that socket: the host's
// accept (the new member's id, 0 for a refusal, with the nonce of the join it answers), a sign of life
// (a member's to its host with its own id, the host's to a member with the member's id) or the host's
// closing (no id).
void send_session_word(const UdpState& s, int fd, const sockaddr_in& to, WireKind kind, DPID id = 0, uint64_t nonce = 0)
{
    WireSessionMessage message;
    message.kind = kind;
    message.instance = s.description.guidInstance;
    message.player_id = id;
    message.nonce = nonce;
    send_to(fd, to, wire_write_session_message(message));
}

// The host's word to a member goes from the member's own socket.
void tell_member(const UdpState& s, const Member& member, WireKind kind, DPID id = 0, uint64_t nonce = 0)
{
    send_session_word(s, member.fd >= 0 ? member.fd : s.session_fd, member.address, kind, id, nonce);
}

// A member leaves the session: its socket is closed and the program learns of it.
std::vector<Member>::iterator forget_member(UdpState* s, std::vector<Member>::iterator member)
{
    close_socket(&member->fd);
    queue_leaving(s, member->id);
    return s->members.erase(member);
}

// A join from a member is answered again; from anyone else it gets its address's cookie to bring
// back, and the host remembers nothing of it, so that no number of joins can crowd out another.
void take_join(UdpState* s, const WireSessionMessage& join, const sockaddr_in& from, long long now)
{
    if (const Member* const member = member_at(s, from)) {
        tell_member(*s, *member, WireKind::accept, member->id, join.nonce);
        return;
    }
    WireSessionMessage challenge;
    challenge.kind = WireKind::challenge;
    challenge.instance = s->description.guidInstance;
    challenge.cookie = cookie_of(*s, from, now / COOKIE_PERIOD_MS);
    challenge.nonce = join.nonce;
    send_to(s->session_fd, from, wire_write_session_message(challenge));
}

// A join that brought its cookie back takes a place, while the session and the address have room.
void take_confirm(UdpState* s, const WireSessionMessage& confirm, const sockaddr_in& from, long long now)
{
    if (const Member* const member = member_at(s, from)) {
        tell_member(*s, *member, WireKind::accept, member->id, confirm.nonce);
        return;
    }
    const long long period = now / COOKIE_PERIOD_MS;
    if (confirm.cookie != cookie_of(*s, from, period) && confirm.cookie != cookie_of(*s, from, period - 1))
        return;
    Member member = {0, confirm.short_name, confirm.long_name, from, now};
    if (!session_full(*s) && !address_has_its_share(*s, from))
        member.fd = open_member_socket(*s, from);
    if (member.fd < 0) {
        send_session_word(*s, s->session_fd, from, WireKind::accept, 0, confirm.nonce);
        return;
    }
    member.id = ++s->next_id;
    s->members.push_back(member);
    s->arrived.push_back(create_message(member, static_cast<uint32_t>(s->members.size())));
    tell_member(*s, member, WireKind::accept, member.id, confirm.nonce);
}

void take_leave(UdpState* s, const WireSessionMessage& leave, const sockaddr_in& from)
{
    for (auto it = s->members.begin(); it != s->members.end(); ++it) {
        if (it->id == leave.player_id && same_address(it->address, from)) {
            forget_member(s, it);
            return;
        }
    }
}

// A session message of this host's session; false for anything else.
bool parse_own_session_message(const UdpState& s, const uint8_t* buffer, ssize_t size, WireSessionMessage* message)
{
    return wire_parse_session_message(buffer, static_cast<size_t>(size), message) &&
           guid_equal(message->instance, s.description.guidInstance);
}

// What came on a member's own socket: anything of the session is a sign of life; a leave ends the
// membership, and a join or confirm (the member's accept was lost) is answered again. False when
// the member left.
bool serve_member(UdpState* s, Member* member, long long now)
{
    uint8_t buffer[WIRE_DATAGRAM_MAX];
    for (int i = 0; i < DATAGRAMS_PER_POLL; ++i) {
        const ssize_t size = ::recv(member->fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (size < 0)
            break;
        WireSessionMessage message;
        if (!parse_own_session_message(*s, buffer, size, &message))
            continue;
        member->heard_ms = now;
        if (message.kind == WireKind::leave && message.player_id == member->id)
            return false;
        if (message.kind == WireKind::join || message.kind == WireKind::confirm)
            tell_member(*s, *member, WireKind::accept, member->id, message.nonce);
    }
    return true;
}

// Members silent for longer than the timeout leave the session, and their places are free again.
void drop_silent_members(UdpState* s, long long now)
{
    for (auto it = s->members.begin(); it != s->members.end();) {
        if (it->address.sin_family == AF_INET && now - it->heard_ms > member_timeout_ms()) {
            tell_member(*s, *it, WireKind::closed);
            it = forget_member(s, it);
        } else {
            ++it;
        }
    }
}

// Queries waiting on the discovery port, a batch a call, up to the tick's share: a flood of them
// is read as fast as the host can, and what it cannot read the system drops.
void answer_queries(UdpState* s, long long now)
{
    uint8_t buffers[QUERY_BATCH][WIRE_DATAGRAM_MAX];
    iovec pieces[QUERY_BATCH];
    sockaddr_in senders[QUERY_BATCH];
    mmsghdr batch[QUERY_BATCH];
    for (int b = 0; b < QUERY_BATCHES_PER_TICK; ++b) {
        for (int i = 0; i < QUERY_BATCH; ++i) {
            pieces[i] = {buffers[i], WIRE_DATAGRAM_MAX};
            batch[i] = mmsghdr{};
            batch[i].msg_hdr.msg_name = &senders[i];
            batch[i].msg_hdr.msg_namelen = sizeof senders[i];
            batch[i].msg_hdr.msg_iov = &pieces[i];
            batch[i].msg_hdr.msg_iovlen = 1;
        }
        const int count = ::recvmmsg(s->listen_fd, batch, QUERY_BATCH, MSG_DONTWAIT, nullptr);
        for (int i = 0; i < count; ++i)
            if (!(batch[i].msg_hdr.msg_flags & MSG_TRUNC))
                answer_query(s, buffers[i], batch[i].msg_len, senders[i], now);
        if (count < QUERY_BATCH)
            return;
    }
}

// The session's own traffic (joins, confirms and leaves) is taken before the queries of the tick.
void serve_host(UdpState* s)
{
    uint8_t buffer[WIRE_DATAGRAM_MAX];
    sockaddr_in from;
    const long long now = now_ms();
    for (int i = 0; i < DATAGRAMS_PER_POLL; ++i) {
        const ssize_t size = receive_from(s->session_fd, buffer, sizeof buffer, &from);
        if (size < 0)
            break;
        WireSessionMessage message;
        if (!parse_own_session_message(*s, buffer, size, &message))
            continue;
        if (Member* const member = member_at(s, from))
            member->heard_ms = now;  // whatever a member says shows it is alive
        switch (message.kind) {
        case WireKind::join: take_join(s, message, from, now); break;
        case WireKind::confirm: take_confirm(s, message, from, now); break;
        case WireKind::leave: take_leave(s, message, from); break;
        default: break;
        }
    }
    answer_queries(s, now);
    for (auto it = s->members.begin(); it != s->members.end();)
        it = it->fd < 0 || serve_member(s, &*it, now) ? it + 1 : forget_member(s, it);
    drop_silent_members(s, now);
    if (now - s->alive_sent_ms >= alive_interval_ms()) {
        for (const Member& member : s->members)
            if (member.address.sin_family == AF_INET)
                tell_member(*s, member, WireKind::alive, member.id);
        s->alive_sent_ms = now;
    }
}

// ---- the member ----

void lose_session(UdpState* s)
{
    s->arrived.push_back(session_lost_message());
    s->role = Role::none;
    s->local_id = 0;
}

void serve_joiner(UdpState* s)
{
    uint8_t buffer[WIRE_DATAGRAM_MAX];
    sockaddr_in from;
    for (int i = 0; i < DATAGRAMS_PER_POLL; ++i) {
        const ssize_t size = receive_from(s->session_fd, buffer, sizeof buffer, &from);
        if (size < 0)
            break;
        WireSessionMessage message;
        if (!same_address(from, s->host_address) ||
            !wire_parse_session_message(buffer, static_cast<size_t>(size), &message) ||
            !guid_equal(message.instance, s->description.guidInstance))
            continue;
        if (message.kind == WireKind::closed) {
            lose_session(s);
            return;
        }
        s->host_heard_ms = now_ms();
    }
    const long long now = now_ms();
    if (s->local_id == 0)
        return;
    if (now - s->host_heard_ms > member_timeout_ms()) {
        lose_session(s);  // the host was killed, crashed or cut off
        return;
    }
    if (now - s->alive_sent_ms >= alive_interval_ms()) {
        send_session_word(*s, s->session_fd, s->host_address, WireKind::alive, s->local_id);
        s->alive_sent_ms = now;
    }
}

// ---- the service thread ----

void serve(UdpState* s)
{
    std::vector<pollfd> entries;
    for (;;) {
        entries.assign({{s->wake_fds[0], POLLIN, 0}, {s->session_fd, POLLIN, 0}});
        {
            const std::lock_guard<std::mutex> hold(s->lock);
            if (s->listen_fd >= 0)
                entries.push_back({s->listen_fd, POLLIN, 0});
            for (const Member& member : s->members)
                if (member.fd >= 0)
                    entries.push_back({member.fd, POLLIN, 0});
        }
        ::poll(entries.data(), entries.size(), SERVICE_TICK_MS);
        if (s->stopping)
            return;
        const std::lock_guard<std::mutex> hold(s->lock);
        if (s->role == Role::host)
            serve_host(s);
        else if (s->role == Role::joiner)
            serve_joiner(s);
        if (s->role == Role::none)
            return;
    }
}

bool start_service(UdpState* s)
{
    if (::pipe2(s->wake_fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    s->stopping = false;
    s->service = std::thread(serve, s);
    return true;
}

// Called without the lock: the service may be waiting for it.
void stop_service(UdpState* s)
{
    if (!s->service.joinable())
        return;
    s->stopping = true;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(s->wake_fds[1], &byte, 1);
    s->service.join();
    close_socket(&s->wake_fds[0]);
    close_socket(&s->wake_fds[1]);
}

// ---- the ops ----

HRESULT udp_co_initialize() { return S_OK; }

void* udp_create(bool loopback_only)
{
    auto* const s = new UdpState;
    s->loopback_only = loopback_only;
    return s;
}

void* create_lan() { return udp_create(false); }
void* create_loopback() { return udp_create(true); }

HRESULT udp_close(void* state)
{
    auto* const s = static_cast<UdpState*>(state);
    stop_service(s);
    if (s->role == Role::host) {
        for (Member& member : s->members) {
            if (member.address.sin_family == AF_INET)
                tell_member(*s, member, WireKind::closed);
            close_socket(&member.fd);
        }
    } else if (s->role == Role::joiner && s->local_id != 0 && s->session_fd >= 0) {
        WireSessionMessage leave;
        leave.kind = WireKind::leave;
        leave.instance = s->description.guidInstance;
        leave.player_id = s->local_id;
        send_to(s->session_fd, s->host_address, wire_write_session_message(leave));
    }
    close_socket(&s->listen_fd);
    close_socket(&s->session_fd);
    s->role = Role::none;
    s->members.clear();
    s->arrived.clear();
    s->local_id = 0;
    return DP_OK;
}

void udp_destroy(void* state)
{
    udp_close(state);
    delete static_cast<UdpState*>(state);
}

void add_connection(std::vector<DpConnectionReport>* out, uint32_t kind, uint32_t broadcast, const char* name)
{
    DpConnectionReport connection;
    connection.service_provider = {
        0x6E1A1E50u + kind, 0x5D2C, 0x4C4B, {0x9B, 0x1F, 0x44, 0x52, 0x4F, 0x56, 0x4E, 0x54}};
    connection.data.assign(CONNECTION_DATA_SIZE, 0);
    write32(connection.data.data(), CONNECTION_DATA_SIZE);
    write32(connection.data.data() + 4, kind);
    write32(connection.data.data() + 8, broadcast);
    write32(connection.data.data() + 12, dplay_udp_port());
    connection.name = name;
    out->push_back(std::move(connection));
}

HRESULT udp_enum_connections(void* state, std::vector<DpConnectionReport>* connections)
{
    const auto* const s = static_cast<UdpState*>(state);
    const uint32_t network = s->loopback_only ? LOOPBACK_BROADCAST : LAN_BROADCAST;
    add_connection(connections, CONNECTION_IPX, network, DPLAY_IPX_CONNECTION_NAME);
    add_connection(connections, CONNECTION_TCPIP, network, DPLAY_TCPIP_CONNECTION_NAME);
    add_connection(connections, CONNECTION_SERIAL, LOOPBACK_BROADCAST, DPLAY_SERIAL_CONNECTION_NAME);
    return DP_OK;
}

HRESULT udp_initialize_connection(void* state, const void* connection)
{
    auto* const s = static_cast<UdpState*>(state);
    const auto* const data = static_cast<const uint8_t*>(connection);
    const uint32_t kind = read32(data + 4);
    const uint32_t broadcast = read32(data + 8);
    const uint32_t port = read32(data + 12);
    if (read32(data) != CONNECTION_DATA_SIZE || kind < CONNECTION_IPX || kind > CONNECTION_SERIAL ||
        port < LOWEST_PORT || port > 0xFFFF)
        return DPERR_INVALIDPARAMS;
    if (s->loopback_only && !loopback(broadcast))
        return DPERR_INVALIDPARAMS;
    s->broadcast = broadcast;
    s->port = static_cast<uint16_t>(port);
    s->initialised = true;
    return DP_OK;
}

// Keeps a reply as the latest report of its session; a new session only while below the cap.
void keep_reply(UdpState* s, const WireReply& reply, const sockaddr_in& from)
{
    for (FoundSession& found : s->found) {
        if (guid_equal(found.report.description.guidInstance, reply.instance)) {
            found = {report_of(reply), from};
            return;
        }
    }
    if (s->found.size() < SESSIONS_MAX)
        s->found.push_back({report_of(reply), from});
}

HRESULT udp_enum_sessions(void* state, const GUID& application, DWORD timeout_ms, DWORD flags,
                          std::vector<DpSessionReport>* sessions)
{
    auto* const s = static_cast<UdpState*>(state);
    s->found.clear();
    const int fd = open_socket(local_address(*s), 0, false);
    if (fd < 0)
        return DPERR_NOCONNECTION;
    const std::vector<uint8_t> query = wire_write_query(application);
    const sockaddr_in target = address_of(s->broadcast, s->port);
    const long long deadline = now_ms() + timeout_ms;
    long long next_query = now_ms();
    uint8_t buffer[WIRE_DATAGRAM_MAX];
    for (;;) {
        if (now_ms() >= next_query) {
            send_to(fd, target, query);
            next_query += QUERY_REPEAT_MS;
        }
        const long long wake = next_query < deadline ? next_query : deadline;
        if (!wait_readable(fd, wake)) {
            if (now_ms() >= deadline)
                break;
            continue;
        }
        sockaddr_in from;
        const ssize_t size = receive_from(fd, buffer, sizeof buffer, &from);
        WireReply reply;
        if (size < 0 || !wire_parse_reply(buffer, static_cast<size_t>(size), &reply))
            continue;
        if (!guid_zero(application) && !guid_equal(reply.application, application))
            continue;
        if ((flags & DPENUMSESSIONS_AVAILABLE) && !(flags & DPENUMSESSIONS_ALL) && !available(reply))
            continue;
        keep_reply(s, reply, from);
    }
    ::close(fd);
    for (const FoundSession& found : s->found)
        sessions->push_back(found.report);
    return DP_OK;
}

HRESULT udp_enum_players(void* state, const GUID* instance, std::vector<DpPlayerReport>* players)
{
    auto* const s = static_cast<UdpState*>(state);
    const std::lock_guard<std::mutex> hold(s->lock);
    if (instance) {
        for (const FoundSession& found : s->found)
            if (guid_equal(found.report.description.guidInstance, *instance)) {
                *players = found.report.players;
                return DP_OK;
            }
        return DPERR_UNAVAILABLE;
    }
    for (const Member& member : s->members)
        players->push_back({member.id, DPPLAYERTYPE_PLAYER, member.short_name, member.long_name, true, true});
    return DP_OK;
}

HRESULT open_host(UdpState* s, DPSESSIONDESC2* description)
{
    // On the loopback network the discovery socket takes the loopback broadcasts only.
    const uint32_t listen_address = loopback_session(*s) ? LOOPBACK_BROADCAST : INADDR_ANY;
    s->listen_fd = open_socket(listen_address, s->port, true);
    s->session_fd = open_socket(local_address(*s), 0, false);
    if (s->listen_fd < 0 || s->session_fd < 0) {
        close_socket(&s->listen_fd);
        close_socket(&s->session_fd);
        return DPERR_CANTCREATESESSION;
    }
    description->guidInstance = random_guid();
    description->dwCurrentPlayers = 0;
    s->description = *description;
    s->description.lpszSessionNameA = nullptr;
    s->description.lpszPasswordA = nullptr;
    s->session_name =
        wire_fit_text(description->lpszSessionNameA ? description->lpszSessionNameA : "", WIRE_SESSION_NAME_MAX);
    s->next_id = (description->guidInstance.Data1 & 0x0FFFFF00u) | 0x10000000u;
    s->cookie_key[0] = random_word();
    s->cookie_key[1] = random_word();
    s->source_key[0] = random_word();
    s->source_key[1] = random_word();
    std::fill(std::begin(s->rations), std::end(s->rations), ReplyRation{});
    s->shared_replies = Credit{};
    s->reserved_replies = Credit{};
    s->role = Role::host;
    if (!start_service(s)) {
        s->role = Role::none;
        close_socket(&s->listen_fd);
        close_socket(&s->session_fd);
        return DPERR_CANTCREATESESSION;
    }
    return DP_OK;
}

HRESULT open_joiner(UdpState* s, DPSESSIONDESC2* description)
{
    for (const FoundSession& found : s->found) {
        if (!guid_equal(found.report.description.guidInstance, description->guidInstance))
            continue;
        if (s->loopback_only && !loopback(ntohl(found.host.sin_addr.s_addr)))
            return DPERR_UNAVAILABLE;
        s->session_fd = open_socket(local_address(*s), 0, false);
        if (s->session_fd < 0)
            return DPERR_NOCONNECTION;
        s->description = found.report.description;
        s->session_name = found.report.name;
        s->host_address = found.host;
        for (const DpPlayerReport& player : found.report.players)
            s->members.push_back({player.id, player.short_name, player.long_name, sockaddr_in{}, 0});
        s->role = Role::joiner;
        return DP_OK;
    }
    return DPERR_UNAVAILABLE;
}

HRESULT udp_open(void* state, DPSESSIONDESC2* description, DWORD flags)
{
    auto* const s = static_cast<UdpState*>(state);
    return flags == DPOPEN_CREATE ? open_host(s, description) : open_joiner(s, description);
}

// The answer of the host to this join in the datagram, if it is one: a challenge from the host's
// session socket, or an accept from the host's address (a place's accept comes from the socket the
// host keeps for the new member), either bringing back the join's nonce. Anything else from the host's
// address (another program's forgery, from a port of its own) is no answer.
bool host_answer(const UdpState& s, const uint8_t* data, ssize_t size, const sockaddr_in& from, uint64_t nonce,
                 WireSessionMessage* answer)
{
    if (size < 0 || from.sin_addr.s_addr != s.host_address.sin_addr.s_addr ||
        !wire_parse_session_message(data, static_cast<size_t>(size), answer) ||
        !guid_equal(answer->instance, s.description.guidInstance) || answer->nonce != nonce)
        return false;
    return answer->kind == WireKind::accept ||
           (answer->kind == WireKind::challenge && same_address(from, s.host_address));
}

// Sends the join until the host challenges it, then brings the cookie back until the host accepts
// or refuses, or the time is up. A member then keeps telling the host it is alive.
HRESULT join_host(UdpState* s, const std::string& short_name, const std::string& long_name, DPID* id)
{
    WireSessionMessage join;
    join.kind = WireKind::join;
    join.instance = s->description.guidInstance;
    join.short_name = short_name;
    join.long_name = long_name;
    join.nonce = random_word();
    std::vector<uint8_t> bytes = wire_write_session_message(join);
    const long long deadline = now_ms() + JOIN_TIMEOUT_MS;
    long long next_send = now_ms();
    uint8_t buffer[WIRE_DATAGRAM_MAX];
    while (now_ms() < deadline) {
        if (now_ms() >= next_send) {
            send_to(s->session_fd, s->host_address, bytes);
            next_send += JOIN_REPEAT_MS;
        }
        if (!wait_readable(s->session_fd, next_send < deadline ? next_send : deadline))
            continue;
        sockaddr_in from;
        const ssize_t size = receive_from(s->session_fd, buffer, sizeof buffer, &from);
        WireSessionMessage answer;
        if (!host_answer(*s, buffer, size, from, join.nonce, &answer))
            continue;
        if (answer.kind == WireKind::challenge) {
            join.kind = WireKind::confirm;
            join.cookie = answer.cookie;
            bytes = wire_write_session_message(join);
            send_to(s->session_fd, s->host_address, bytes);
            next_send = now_ms() + JOIN_REPEAT_MS;
            continue;
        }
        if (answer.player_id == 0)
            return DPERR_CANTCREATEPLAYER;
        s->host_address = from;  // from now on the member talks to its own socket of the host
        s->local_id = answer.player_id;
        s->members.push_back({answer.player_id, wire_fit_text(short_name, WIRE_SHORT_NAME_MAX),
                              wire_fit_text(long_name, WIRE_LONG_NAME_MAX), sockaddr_in{}, 0});
        s->alive_sent_ms = now_ms();
        s->host_heard_ms = s->alive_sent_ms;
        if (!start_service(s)) {
            s->local_id = 0;
            s->members.pop_back();
            return DPERR_CANTCREATEPLAYER;
        }
        *id = answer.player_id;
        return DP_OK;
    }
    return DPERR_TIMEOUT;
}

HRESULT udp_create_player(void* state, const std::string& short_name, const std::string& long_name, DPID* id)
{
    auto* const s = static_cast<UdpState*>(state);
    std::unique_lock<std::mutex> hold(s->lock);
    if (s->local_id != 0)
        return DPERR_CANTCREATEPLAYER;
    if (s->role == Role::joiner) {
        hold.unlock();  // a joiner without its player has no service running yet
        return join_host(s, short_name, long_name, id);
    }
    if (s->role != Role::host || session_full(*s))
        return DPERR_CANTCREATEPLAYER;
    s->local_id = ++s->next_id;
    s->members.push_back({s->local_id, wire_fit_text(short_name, WIRE_SHORT_NAME_MAX),
                          wire_fit_text(long_name, WIRE_LONG_NAME_MAX), sockaddr_in{}, 0});
    *id = s->local_id;
    return DP_OK;
}

HRESULT udp_destroy_player(void* state, DPID id)
{
    auto* const s = static_cast<UdpState*>(state);
    const std::lock_guard<std::mutex> hold(s->lock);
    if (id == 0 || id != s->local_id)
        return DPERR_INVALIDPLAYER;
    if (s->role == Role::joiner && s->session_fd >= 0) {
        WireSessionMessage leave;
        leave.kind = WireKind::leave;
        leave.instance = s->description.guidInstance;
        leave.player_id = id;
        send_to(s->session_fd, s->host_address, wire_write_session_message(leave));
    }
    for (auto it = s->members.begin(); it != s->members.end(); ++it)
        if (it->id == id) {
            s->members.erase(it);
            break;
        }
    s->local_id = 0;
    return DP_OK;
}

// The session's service has done the network's part; the program takes what it made.
void udp_poll(void* state, std::vector<DpMessage>* queue)
{
    auto* const s = static_cast<UdpState*>(state);
    const std::lock_guard<std::mutex> hold(s->lock);
    for (DpMessage& message : s->arrived)
        queue->push_back(std::move(message));
    s->arrived.clear();
}

constexpr DirectPlayOps udp_ops(void* (*create)())
{
    return {udp_co_initialize, create,           udp_destroy, udp_enum_connections, udp_initialize_connection,
            udp_enum_sessions, udp_enum_players, udp_open,    udp_create_player,    udp_destroy_player,
            udp_poll,          udp_close};
}
}  // namespace

extern const DirectPlayOps dplay_lan_ops = udp_ops(create_lan);
extern const DirectPlayOps dplay_loopback_ops = udp_ops(create_loopback);

uint16_t dplay_udp_port()
{
    if (udp_settings.port != 0)
        return udp_settings.port;
    if (const char* const text = std::getenv("DROV_NET_PORT")) {
        char* end = nullptr;
        const long port = std::strtol(text, &end, 10);
        if (*text && !*end && port >= LOWEST_PORT && port <= 0xFFFF)
            return static_cast<uint16_t>(port);
    }
    return DEFAULT_PORT;
}

void dplay_udp_set_port(uint16_t port) { udp_settings.port = port; }

void dplay_udp_set_member_timeout(int ms) { udp_settings.member_timeout_ms = ms > 0 ? ms : DEFAULT_MEMBER_TIMEOUT_MS; }
