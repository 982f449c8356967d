// Browses and joins on the loopback network while a host's discovery port is flooded with queries: how many of
// the launcher's browses (3 s) find the session, how many of the game's joins (a 1.5 s browse, then the join)
// and of a plain client's joins (join, cookie, join again, each asked up to five times 300 ms apart) take a
// place, and how long a join takes. The flood comes from threads of their own, from many ports of one address
// or from ports of many addresses, as fast as the machine lets them; its rate, and the datagrams the system
// dropped (at the host's discovery socket, and in the loopback device's backlog), are reported with it.
// Every figure is a counter of one run of each case (iterations 1): DROV_FLOOD_BROWSES and DROV_FLOOD_JOINS
// set how many browses and joins of each kind a case makes (default 6 and 10).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/dplay.h"
#include "platform/net/dplay_backend.h"
#include "platform/net/dplay_udp.h"
#include "platform/net/dpwire.h"

namespace {
// The same application id goes into the host's session description, the browse filter and the raw
// queries, so every part of the benchmark refers to one application.
const GUID APP = {0x498CB684, 0xEA8A, 0x11D1, {0x83, 0x89, 0x00, 0x60, 0x08, 0x2C, 0x6A, 0xA2}};
constexpr DWORD LAUNCHER_BROWSE_MS = 3000;
constexpr DWORD GAME_BROWSE_MS = 1500;
constexpr uint32_t LOOPBACK_BROADCAST = 0x7FFFFFFFu;
constexpr int PROBES = 50;

using Clock = std::chrono::steady_clock;

// Falls back when the variable is unset, is not a number (atoi gives 0), or is zero or negative.
// The result is therefore at least 1 as long as the fallback is, and the mean over the joins
// relies on that.
int setting(const char* name, int fallback)
{
    const char* const text = std::getenv(name);
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

// Takes both values in host byte order and converts them here, so callers pass constants such as
// INADDR_LOOPBACK unconverted; converting them beforehand would swap the bytes twice.
sockaddr_in address_of(uint32_t host_order, uint16_t port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(host_order);
    address.sin_port = htons(port);
    return address;
}

// Returns a non-blocking broadcast socket that the caller must close, or -1 when it cannot be
// opened or bound. Being non-blocking, it leaves waiting to the caller, by poll or by sleeping.
int bound_socket(uint32_t host_order_address)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // Port 0 lets the system choose a free port, so many sockets can share one address and still
    // send from different ports.
    const sockaddr_in local = address_of(host_order_address, 0);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Datagrams the system dropped at UDP sockets bound to that port, as /proc/net/udp lists them.
long long socket_drops(uint16_t port)
{
    std::ifstream table("/proc/net/udp");
    std::string line;
    // The first line holds the column titles.
    std::getline(table, line);
    long long drops = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, skip;
        fields >> slot >> local;
        // After the slot and the local address come nine columns that are not needed; the read
        // below passes over one more, and the next is the drop count.
        for (int i = 0; i < 9; ++i)
            fields >> skip;
        long long dropped = 0;
        fields >> skip >> dropped;
        // The local address reads as eight hex digits, a colon and four hex digits of port: in
        // 0100007F:1F90 the port starts at index 9, and 1F90 is 8080. Several sockets on the port
        // are added together.
        if (local.size() > 9 && std::stoul(local.substr(9, 4), nullptr, 16) == port)
            drops += dropped;
    }
    return drops;
}

// Datagrams every processor's input backlog dropped since the machine started.
long long backlog_drops()
{
    std::ifstream table("/proc/net/softnet_stat");
    long long drops = 0;
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string processed, dropped;
        fields >> processed >> dropped;
        // Each line belongs to one processor and its columns are hexadecimal, the second being the
        // drops. The total covers the whole machine, so other traffic during the run counts too.
        drops += static_cast<long long>(std::stoull(dropped, nullptr, 16));
    }
    return drops;
}

// Queries from sockets of the given addresses (several ports each) to the discovery port, from threads of
// their own, until stopped; replies are read and thrown away.
class QueryFlood {
public:
    // Opens every socket and sets the destination before the first thread starts, because the
    // senders read fds_ and to_ without a lock. An address or port that cannot be bound is
    // skipped, which leaves a smaller flood. With threads at 0 the sockets exist but nothing is
    // sent.
    QueryFlood(const std::vector<uint32_t>& addresses, int ports_each, int threads)
    {
        for (const uint32_t address : addresses)
            for (int i = 0; i < ports_each; ++i)
                if (const int fd = bound_socket(address); fd >= 0)
                    fds_.push_back(fd);
        const std::vector<uint8_t> query = wire_write_query(APP);
        to_ = address_of(LOOPBACK_BROADCAST, dplay_udp_port());
        for (int t = 0; t < threads; ++t)
            senders_.emplace_back([this, t, threads, query] { send_from(t, threads, query); });
    }
    ~QueryFlood() { stop(); }
    // Joins the senders before closing the sockets, so no thread sends on a descriptor that is
    // closed or already reused. A second call does nothing, which lets the destructor follow an
    // explicit stop.
    void stop()
    {
        running_ = false;
        for (std::thread& sender : senders_)
            if (sender.joinable())
                sender.join();
        for (const int fd : fds_)
            ::close(fd);
        fds_.clear();
    }
    long long sent() const { return sent_; }

private:
    // Each thread takes every step-th socket from its own index: with two threads, one has sockets
    // 0, 2, 4 and the other 1, 3, 5, so no socket is shared. The query is taken by value because
    // the batch points into it for the thread's whole life.
    void send_from(int first, int step, std::vector<uint8_t> query)
    {
        constexpr int BATCH = 32;
        iovec bytes = {query.data(), query.size()};
        mmsghdr batch[BATCH] = {};
        // All 32 messages point at the same destination and the same bytes, so one system call
        // sends 32 copies of the query.
        for (mmsghdr& message : batch) {
            message.msg_hdr.msg_name = &to_;
            message.msg_hdr.msg_namelen = sizeof to_;
            message.msg_hdr.msg_iov = &bytes;
            message.msg_hdr.msg_iovlen = 1;
        }
        uint8_t reply[WIRE_DATAGRAM_MAX];
        while (running_) {
            // running_ is tested at every socket, not just once a pass, so that stop does not wait
            // for a round over hundreds of them.
            for (size_t i = first; i < fds_.size() && running_; i += step) {
                const int count = ::sendmmsg(fds_[i], batch, BATCH, MSG_DONTWAIT);
                // sendmmsg returns how many messages it took, or -1. Only those taken are counted,
                // and a full or failing socket is just passed over until the next round.
                sent_ += count > 0 ? count : 0;
                while (::recv(fds_[i], reply, sizeof reply, MSG_DONTWAIT) > 0) {
                }
            }
        }
    }
    std::vector<int> fds_;
    sockaddr_in to_ = {};
    std::atomic<bool> running_{true};
    std::atomic<long long> sent_{0};
    std::vector<std::thread> senders_;
};

// Returns an object set up for the TCP/IP connection, which the caller must release, or null when
// it cannot be created.
LPDIRECTPLAY3A create_connected()
{
    void* object = nullptr;
    if (CoCreateInstance(CLSID_DirectPlay, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlay3A, &object) != S_OK)
        return nullptr;
    auto* const dp = static_cast<LPDIRECTPLAY3A>(object);
    struct Found {
        std::vector<uint8_t> data;
    } found;
    IDirectPlay3A_EnumConnections(
        dp, nullptr,
        [](const GUID*, void* data, DWORD size, const DPNAME* name, DWORD, void* context) -> BOOL {
            auto* const f = static_cast<Found*>(context);
            if (std::string(name->lpszShortNameA) == DPLAY_TCPIP_CONNECTION_NAME) {
                const auto* const bytes = static_cast<const uint8_t*>(data);
                // The bytes are copied because they are used after the enumeration has returned.
                f->data.assign(bytes, bytes + size);
            }
            return TRUE;
        },
        &found, 0);
    IDirectPlay3A_InitializeConnection(dp, found.data.data(), 0);
    return dp;
}

struct Sessions {
    std::vector<DPSESSIONDESC2> found;
};

BOOL keep_session(const DPSESSIONDESC2* description, DWORD*, DWORD flags, void* context)
{
    // On a timeout there is no session to keep, so this test comes before the description is read;
    // FALSE ends the enumeration instead of starting another wait.
    if (flags & DPESC_TIMEDOUT)
        return FALSE;
    // This copies the structure only: string pointers in it still point at the enumerator's text,
    // so the name should not be read from the kept copy.
    static_cast<Sessions*>(context)->found.push_back(*description);
    return TRUE;
}

Sessions browse(LPDIRECTPLAY3A dp, DWORD ms)
{
    DPSESSIONDESC2 wanted = {};
    wanted.dwSize = sizeof wanted;
    wanted.guidApplication = APP;
    Sessions sessions;
    IDirectPlay3A_EnumSessions(dp, &wanted, ms, keep_session, &sessions, DPENUMSESSIONS_AVAILABLE);
    return sessions;
}

// How the game's joins went.
struct JoinTally {
    int joined = 0;
    int not_found = 0;  // the browse did not find the session
    int refused = 0;    // the host refused the player (no place)
    int timed_out = 0;  // no answer from the host in the join's time
};

// The game's join: browse, open the session found, create the player.
void game_join(JoinTally* tally)
{
    LPDIRECTPLAY3A dp = create_connected();
    Sessions sessions = browse(dp, GAME_BROWSE_MS);
    // Exactly one session must be found. None, more than one, or a failed Open all end up in
    // not_found, so that figure is wider than an empty browse.
    if (sessions.found.size() == 1 && IDirectPlay3A_Open(dp, &sessions.found[0], DPOPEN_JOIN) == DP_OK) {
        const DPNAME name = {sizeof(DPNAME), 0, "Joiner", ""};
        DPID id = 0;
        const HRESULT created = IDirectPlay3A_CreatePlayer(dp, &id, &name, nullptr, nullptr, 0, 0);
        tally->joined += created == DP_OK && id != 0;
        tally->timed_out += created == DPERR_TIMEOUT;
        // Any error other than a timeout counts as refused, not just a full session.
        tally->refused += created != DP_OK && created != DPERR_TIMEOUT;
    } else {
        ++tally->not_found;
    }
    IDirectPlay3A_Release(dp);  // leaves the session again
}

// A client of its own speaking the datagrams: each step is sent up to five times, 300 ms apart, until
// answered.
class PlainClient {
public:
    PlainClient() : fd_(bound_socket(INADDR_LOOPBACK)) {}
    ~PlainClient() { ::close(fd_); }

    // Gives up after five queries, at most about 1.5 s. Any datagram ends the wait of its attempt,
    // so one that does not parse brings the next query forward. host and instance are meaningful
    // only when this returns true.
    bool find(sockaddr_in* host, GUID* instance)
    {
        const std::vector<uint8_t> query = wire_write_query(APP);
        const sockaddr_in discovery = address_of(LOOPBACK_BROADCAST, dplay_udp_port());
        for (int attempt = 0; attempt < 5; ++attempt) {
            ::sendto(fd_, query.data(), query.size(), 0, reinterpret_cast<const sockaddr*>(&discovery),
                     sizeof discovery);
            std::vector<uint8_t> bytes;
            WireReply reply;
            if (receive(300, &bytes, host) && wire_parse_reply(bytes.data(), bytes.size(), &reply)) {
                *instance = reply.instance;
                return true;
            }
        }
        return false;
    }

    bool ask(const sockaddr_in& host, const WireSessionMessage& message, WireKind kind, WireSessionMessage* answer)
    {
        const std::vector<uint8_t> bytes = wire_write_session_message(message);
        for (int attempt = 0; attempt < 5; ++attempt) {
            ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&host), sizeof host);
            std::vector<uint8_t> got;
            // Datagrams of another kind, such as late replies to an earlier query, are skipped,
            // and each one starts a new 300 ms wait. The message is sent again only after 300 ms
            // of silence, so an attempt can last longer than that.
            while (receive(300, &got, nullptr))
                if (wire_parse_session_message(got.data(), got.size(), answer) && answer->kind == kind)
                    return true;
        }
        return false;
    }

    // Two exchanges: join is answered by a challenge, then the same message goes back as a confirm
    // carrying the challenge's cookie, with instance, name and nonce unchanged. Returns the player
    // id from the accept, or 0 when either step gets no answer.
    DPID join(const sockaddr_in& host, const GUID& instance)
    {
        WireSessionMessage join;
        join.kind = WireKind::join;
        join.instance = instance;
        join.short_name = "Plain";
        join.nonce = 0x1234;
        WireSessionMessage challenge;
        if (!ask(host, join, WireKind::challenge, &challenge))
            return 0;
        join.kind = WireKind::confirm;
        join.cookie = challenge.cookie;
        WireSessionMessage accept;
        if (!ask(host, join, WireKind::accept, &accept))
            return 0;
        // ask returns on the matching datagram, so accept_from_ still holds the sender of the
        // accept. It is kept apart because later datagrams overwrite accept_from_, and leave must
        // go to this address.
        accepted_from_ = accept_from_;
        return accept.player_id;
    }

    // Sent once with no answer awaited. Call it only after a successful join, which sets the
    // address it goes to.
    void leave(const GUID& instance, DPID id)
    {
        WireSessionMessage leave;
        leave.kind = WireKind::leave;
        leave.instance = instance;
        leave.player_id = id;
        const std::vector<uint8_t> bytes = wire_write_session_message(leave);
        ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&accepted_from_),
                 sizeof accepted_from_);
    }

private:
    // Waits up to ms for one datagram and records its sender in accept_from_, whether or not the
    // caller asks for it through from. A timeout, an error and an empty datagram all return false.
    bool receive(int ms, std::vector<uint8_t>* bytes, sockaddr_in* from)
    {
        pollfd entry = {fd_, POLLIN, 0};
        if (::poll(&entry, 1, ms) <= 0)
            return false;
        uint8_t buffer[WIRE_DATAGRAM_MAX];
        sockaddr_in sender = {};
        socklen_t length = sizeof sender;
        const ssize_t size = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&sender), &length);
        if (size <= 0)
            return false;
        accept_from_ = sender;
        if (from)
            *from = sender;
        bytes->assign(buffer, buffer + size);
        return true;
    }
    int fd_;
    sockaddr_in accept_from_ = {};
    sockaddr_in accepted_from_ = {};
};

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Arguments: the flood's shape (0: 256 ports of one address, 1: 4 ports each of 256 addresses) and its
// sending threads (0: no flood).
void BM_BrowseAndJoinUnderQueryFlood(benchmark::State& state)
{
    const bool many_addresses = state.range(0) != 0;
    const int threads = static_cast<int>(state.range(1));
    const int browses = setting("DROV_FLOOD_BROWSES", 6);
    const int joins = setting("DROV_FLOOD_JOINS", 10);
    dplay_use_ops(&dplay_loopback_ops);
    // Gives a port from 30000 to 49999. The registered cases add 0, 2, 4, 7, 9 or 11 to the
    // process id, so each case in a run has its own port: process 25000 with arguments 1 and 4
    // gives 25011, remainder 5011, port 35011.
    dplay_udp_set_port(static_cast<uint16_t>(30000 + (::getpid() + state.range(0) * 7 + state.range(1)) % 20000));
    CoInitialize(nullptr);
    for (auto _ : state) {
        LPDIRECTPLAY3A host = create_connected();
        DPSESSIONDESC2 description = {};
        description.dwSize = sizeof description;
        description.guidApplication = APP;
        // Fewer places than the default run has players: one host, ten game joins and ten plain
        // joins make 21. Each joiner must leave before the next comes, or later joins would find
        // no place.
        description.dwMaxPlayers = 8;
        description.lpszSessionNameA = const_cast<char*>("Flooded");
        IDirectPlay3A_Open(host, &description, DPOPEN_CREATE);
        const DPNAME host_name = {sizeof(DPNAME), 0, "Host", ""};
        DPID host_id = 0;
        IDirectPlay3A_CreatePlayer(host, &host_id, &host_name, nullptr, nullptr, 0, 0);
        // The host program reads its messages every frame, as a game does.
        std::atomic<bool> hosting{true};
        // Takes messages without pausing while there are any and sleeps about a frame when Receive
        // returns none. It uses host and hosting by reference, so it must be joined before either
        // goes away.
        std::thread reader([&] {
            uint8_t buffer[256];
            while (hosting) {
                DPID from = 0, to = 0;
                // Receive takes the buffer's size here and writes the message's size back, so it
                // is set again for each call.
                DWORD size = sizeof buffer;
                if (IDirectPlay3A_Receive(host, &from, &to, DPRECEIVE_ALL, buffer, &size) != DP_OK)
                    std::this_thread::sleep_for(std::chrono::milliseconds(16));
            }
        });

        std::vector<uint32_t> addresses;
        for (int i = 0; i < (many_addresses ? 256 : 1); ++i)
            addresses.push_back(0x7F000300u + static_cast<uint32_t>(many_addresses ? i : 3));
        // Both drop counts are running totals, so the readings taken here are subtracted from
        // later ones.
        const long long socket_drops_before = socket_drops(dplay_udp_port());
        const long long backlog_drops_before = backlog_drops();
        const Clock::time_point flood_start = Clock::now();
        QueryFlood flood(addresses, many_addresses ? 4 : 256, threads);
        // Lets the flood get going before anything is measured; without one there is no wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(threads > 0 ? 500 : 0));

        // Single queries at a browser's pace: how many the host answers.
        int probes_answered = 0;
        {
            const int fd = bound_socket(INADDR_LOOPBACK);
            const std::vector<uint8_t> query = wire_write_query(APP);
            const sockaddr_in discovery = address_of(LOOPBACK_BROADCAST, dplay_udp_port());
            uint8_t reply[WIRE_DATAGRAM_MAX];
            for (int i = 0; i < PROBES; ++i) {
                ::sendto(fd, query.data(), query.size(), 0, reinterpret_cast<const sockaddr*>(&discovery),
                         sizeof discovery);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                // Counts whatever has arrived, without matching it to a query: a reply later than
                // 100 ms is counted in a following round, and one that comes after the last round
                // is missed.
                while (::recv(fd, reply, sizeof reply, MSG_DONTWAIT) > 0)
                    ++probes_answered;
            }
            ::close(fd);
        }
        int browsed = 0;
        for (int i = 0; i < browses; ++i) {
            LPDIRECTPLAY3A browser = create_connected();
            // A browse counts only when it finds exactly one session, as in game_join.
            browsed += browse(browser, LAUNCHER_BROWSE_MS).found.size() == 1;
            IDirectPlay3A_Release(browser);
        }
        JoinTally tally;
        double game_ms_max = 0, game_ms_total = 0;
        for (int i = 0; i < joins; ++i) {
            const Clock::time_point start = Clock::now();
            game_join(&tally);
            const double ms = ms_since(start);
            game_ms_max = std::max(game_ms_max, ms);
            game_ms_total += ms;
        }
        int plain_joined = 0;
        double plain_ms_max = 0;
        for (int i = 0; i < joins; ++i) {
            const Clock::time_point start = Clock::now();
            // A new client for each join means a new socket, so datagrams left over from the
            // previous join are not read by this one.
            PlainClient client;
            sockaddr_in host_address = {};
            GUID instance = {};
            if (client.find(&host_address, &instance)) {
                if (const DPID id = client.join(host_address, instance); id != 0) {
                    ++plain_joined;
                    client.leave(instance, id);
                }
            }
            // Failed joins count as well, and the time runs from opening the socket to sending the
            // leave.
            plain_ms_max = std::max(plain_ms_max, ms_since(start));
        }
        // The time is taken before stop, so waiting for the senders to finish does not lower the
        // rates. It includes opening the flood's sockets and the half-second start.
        const double seconds = ms_since(flood_start) / 1000;
        flood.stop();
        state.counters["queries_per_s"] = static_cast<double>(flood.sent()) / seconds;
        // Read while the host is still open: a closed socket disappears from the system's table,
        // and its drops with it.
        state.counters["host_socket_drops_per_s"] =
            static_cast<double>(socket_drops(dplay_udp_port()) - socket_drops_before) / seconds;
        state.counters["backlog_drops_per_s"] = static_cast<double>(backlog_drops() - backlog_drops_before) / seconds;
        state.counters["browses_found"] = browsed;
        state.counters["probes_answered"] = probes_answered;
        state.counters["probes"] = PROBES;
        state.counters["browses"] = browses;
        state.counters["game_joins_ok"] = tally.joined;
        state.counters["game_joins_not_found"] = tally.not_found;
        state.counters["game_joins_refused"] = tally.refused;
        state.counters["game_joins_timed_out"] = tally.timed_out;
        state.counters["game_join_ms_max"] = game_ms_max;
        state.counters["game_join_ms_mean"] = game_ms_total / joins;
        state.counters["plain_joins_ok"] = plain_joined;
        state.counters["plain_join_ms_max"] = plain_ms_max;
        state.counters["joins"] = joins;
        // The reader must have finished before the host is released, since it calls Receive on it.
        hosting = false;
        reader.join();
        IDirectPlay3A_Release(host);
    }
    CoUninitialize();
    dplay_udp_set_port(0);
}
// Six cases: both shapes with 0, 2 and 4 sending threads, where 0 gives the figures without a
// flood. Real time is used because most of a run is spent waiting, which CPU time would not show.
BENCHMARK(BM_BrowseAndJoinUnderQueryFlood)
    ->ArgsProduct({{0, 1}, {0, 2, 4}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
