// The DirectPlay object: COM rules, the receive queue over the scripted fake, and hosts and browsers finding, joining and leaving each other on the loopback network.
#include "platform/net/dplay.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/net/dplay_backend.h"
#include "platform/net/dplay_fake.h"
#include "platform/net/dplay_udp.h"
#include "platform/net/dpwire.h"

namespace {
const GUID APP = {0x498CB684, 0xEA8A, 0x11D1, {0x83, 0x89, 0x00, 0x60, 0x08, 0x2C, 0x6A, 0xA2}};
const GUID OTHER_APP = {0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};
constexpr DWORD BROWSE_MS = 700;

uint32_t read32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

LPDIRECTPLAY3A create()
{
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_DirectPlay, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlay3A, &object), S_OK);
    return static_cast<LPDIRECTPLAY3A>(object);
}

struct Connection {
    std::string name;
    std::vector<uint8_t> data;
};

BOOL collect_connection(const GUID*, void* data, DWORD size, const DPNAME* name, DWORD, void* context)
{
    auto* const list = static_cast<std::vector<Connection>*>(context);
    const auto* const bytes = static_cast<const uint8_t*>(data);
    list->push_back({name->lpszShortNameA, std::vector<uint8_t>(bytes, bytes + size)});
    return TRUE;
}

std::vector<Connection> connections_of(LPDIRECTPLAY3A dp)
{
    std::vector<Connection> list;
    EXPECT_EQ(IDirectPlay3A_EnumConnections(dp, nullptr, collect_connection, &list, 0), DP_OK);
    return list;
}

struct Found {
    std::string name;
    DPSESSIONDESC2 description;
};

struct Browse {
    std::vector<Found> sessions;
    int timed_out = 0;
};

BOOL collect_session(const DPSESSIONDESC2* description, DWORD*, DWORD flags, void* context)
{
    auto* const browse = static_cast<Browse*>(context);
    if (flags & DPESC_TIMEDOUT) {
        ++browse->timed_out;
        return FALSE;
    }
    browse->sessions.push_back(
        {description->lpszSessionNameA ? description->lpszSessionNameA : "(none)", *description});
    return TRUE;
}

Browse browse(LPDIRECTPLAY3A dp, const GUID& application, DWORD ms = BROWSE_MS)
{
    DPSESSIONDESC2 wanted = {};
    wanted.dwSize = sizeof wanted;
    wanted.guidApplication = application;
    Browse result;
    EXPECT_EQ(IDirectPlay3A_EnumSessions(dp, &wanted, ms, collect_session, &result, DPENUMSESSIONS_AVAILABLE), DP_OK);
    return result;
}

BOOL collect_player(DPID id, DWORD, const DPNAME* name, DWORD, void* context)
{
    static_cast<std::vector<std::pair<DPID, std::string>>*>(context)->push_back(
        {id, name->lpszShortNameA ? name->lpszShortNameA : "(none)"});
    return TRUE;
}

// The discovery port on the loopback network's broadcast address, where browsers ask for sessions.
sockaddr_in loopback_discovery()
{
    sockaddr_in discovery = {};
    discovery.sin_family = AF_INET;
    discovery.sin_addr.s_addr = htonl(0x7FFFFFFFu);
    discovery.sin_port = htons(dplay_udp_port());
    return discovery;
}

// A peer that speaks the session datagrams itself from a socket of its own on a loopback address,
// as another program (or a forger) would. Every wait is bounded.
class RawPeer {
public:
    // A port of 0 is any; a given port is shared, as hosts share the discovery port.
    explicit RawPeer(const char* address = "127.0.0.1", uint16_t port = 0)
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        if (port != 0) {
            ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            ::setsockopt(fd_, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
        }
        sockaddr_in local = {};
        local.sin_family = AF_INET;
        local.sin_port = htons(port);
        ::inet_pton(AF_INET, address, &local.sin_addr);
        bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
    }
    ~RawPeer() { ::close(fd_); }
    bool bound() const { return bound_; }

    void send(const sockaddr_in& to, const std::vector<uint8_t>& bytes)
    {
        ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

    // The next datagram within the time, or an empty one.
    std::vector<uint8_t> receive(int ms, sockaddr_in* from = nullptr)
    {
        pollfd entry = {fd_, POLLIN, 0};
        if (::poll(&entry, 1, ms) <= 0)
            return {};
        uint8_t buffer[WIRE_DATAGRAM_MAX];
        sockaddr_in sender = {};
        socklen_t length = sizeof sender;
        const ssize_t size = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&sender), &length);
        if (from)
            *from = sender;
        return size > 0 ? std::vector<uint8_t>(buffer, buffer + size) : std::vector<uint8_t>{};
    }

    // Finds the one session of the application on the loopback network: its host's address and instance.
    bool find_host(sockaddr_in* host, GUID* instance)
    {
        const sockaddr_in broadcast = loopback_discovery();
        for (int attempt = 0; attempt < 5; ++attempt) {
            send(broadcast, wire_write_query(APP));
            const std::vector<uint8_t> bytes = receive(300, host);
            WireReply reply;
            if (!bytes.empty() && wire_parse_reply(bytes.data(), bytes.size(), &reply)) {
                *instance = reply.instance;
                return true;
            }
        }
        return false;
    }

    // The answer of the host to a session message of that kind, sent until one comes (bounded).
    bool ask(const sockaddr_in& host, const WireSessionMessage& message, WireKind answer_kind,
             WireSessionMessage* answer)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            send(host, wire_write_session_message(message));
            for (;;) {
                const std::vector<uint8_t> bytes = receive(300);
                if (bytes.empty())
                    break;
                if (wire_parse_session_message(bytes.data(), bytes.size(), answer) && answer->kind == answer_kind)
                    return true;
            }
        }
        return false;
    }

    // The whole join: the join, the host's cookie, the join again with it. The player id the host
    // gave (0: refused), or 0 without an answer.
    DPID join(const sockaddr_in& host, const GUID& instance, const char* name)
    {
        WireSessionMessage join;
        join.kind = WireKind::join;
        join.instance = instance;
        join.short_name = name;
        WireSessionMessage challenge;
        if (!ask(host, join, WireKind::challenge, &challenge))
            return 0;
        join.kind = WireKind::confirm;
        join.cookie = challenge.cookie;
        WireSessionMessage accept;
        return ask(host, join, WireKind::accept, &accept) ? accept.player_id : 0;
    }

    void leave(const sockaddr_in& host, const GUID& instance, DPID id)
    {
        WireSessionMessage leave;
        leave.kind = WireKind::leave;
        leave.instance = instance;
        leave.player_id = id;
        send(host, wire_write_session_message(leave));
    }

private:
    int fd_ = -1;
    bool bound_ = false;
};

// The local address and port (host order) of each of this process's UDP sockets, as the system lists them.
std::set<std::pair<uint32_t, uint16_t>> own_udp_sockets()
{
    std::set<std::string> inodes;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.rfind("socket:[", 0) == 0)
            inodes.insert(target.substr(8, target.size() - 9));
    }
    std::set<std::pair<uint32_t, uint16_t>> sockets;
    std::ifstream table("/proc/self/net/udp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
        if (inodes.count(inode))
            sockets.insert({ntohl(static_cast<uint32_t>(std::stoul(local.substr(0, 8), nullptr, 16))),
                            static_cast<uint16_t>(std::stoul(local.substr(9, 4), nullptr, 16))});
    }
    return sockets;
}

// The local addresses (host order) of this process's UDP sockets, as the system lists them.
std::set<uint32_t> own_udp_addresses()
{
    std::set<uint32_t> addresses;
    for (const auto& [address, port] : own_udp_sockets())
        addresses.insert(address);
    return addresses;
}

bool on_loopback(uint32_t address) { return (address & 0xFF000000u) == 0x7F000000u; }

std::vector<uint8_t> forged_join(const GUID& instance, const char* name)
{
    WireSessionMessage join;
    join.kind = WireKind::join;
    join.instance = instance;
    join.short_name = name;
    return wire_write_session_message(join);
}

uint32_t players_of(LPDIRECTPLAY3A browser)
{
    const Browse found = browse(browser, APP, 400);
    return found.sessions.size() == 1 ? found.sessions[0].description.dwCurrentPlayers : 0;
}

class DplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GE(CoInitialize(nullptr), 0);
        dplay_forget_calls();
    }
    void TearDown() override
    {
        CoUninitialize();
        dplay_fake_remove();
    }
};

// A host polled on its own thread, as a running game polls it every frame; the system messages it
// received are kept.
class PolledHost {
public:
    explicit PolledHost(LPDIRECTPLAY3A dp) : dp_(dp), thread_([this] { run(); }) {}
    ~PolledHost() { stop(); }
    void stop()
    {
        running_ = false;
        if (thread_.joinable())
            thread_.join();
    }
    std::vector<std::vector<uint8_t>> messages()
    {
        const std::lock_guard<std::mutex> hold(lock_);
        return messages_;
    }
    // Waits (boundedly) until that many messages arrived.
    bool wait_for(size_t count)
    {
        for (int i = 0; i < 300; ++i) {
            if (messages().size() >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    void run()
    {
        uint8_t buffer[256];
        while (running_) {
            DPID from = 0, to = 0;
            DWORD size = sizeof buffer;
            if (IDirectPlay3A_Receive(dp_, &from, &to, DPRECEIVE_ALL, buffer, &size) == DP_OK) {
                const std::lock_guard<std::mutex> hold(lock_);
                messages_.emplace_back(buffer, buffer + size);
                continue;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    LPDIRECTPLAY3A dp_;
    std::atomic<bool> running_{true};
    std::mutex lock_;
    std::vector<std::vector<uint8_t>> messages_;
    std::thread thread_;
};

class LoopbackTest : public DplayTest {
protected:
    void SetUp() override
    {
        DplayTest::SetUp();
        // A port of this process's own, so that parallel test runs do not see each other.
        dplay_udp_set_port(static_cast<uint16_t>(30000 + ::getpid() % 20000));
    }
    void TearDown() override
    {
        dplay_udp_set_port(0);
        dplay_udp_set_member_timeout(0);
        DplayTest::TearDown();
    }

    // A new object with the connection of that name initialised.
    LPDIRECTPLAY3A connected(const char* name)
    {
        LPDIRECTPLAY3A dp = create();
        for (const Connection& c : connections_of(dp)) {
            if (c.name == name) {
                EXPECT_EQ(IDirectPlay3A_InitializeConnection(dp, c.data.data(), 0), DP_OK);
            }
        }
        return dp;
    }

    LPDIRECTPLAY3A hosting(const char* session, const char* player, DWORD user1, DWORD max_players = 8)
    {
        LPDIRECTPLAY3A dp = connected(DPLAY_TCPIP_CONNECTION_NAME);
        DPSESSIONDESC2 d = {};
        d.dwSize = sizeof d;
        d.guidApplication = APP;
        d.dwMaxPlayers = max_players;
        d.lpszSessionNameA = session;
        d.dwUser1 = user1;
        d.dwUser2 = 15;
        EXPECT_EQ(IDirectPlay3A_Open(dp, &d, DPOPEN_CREATE), DP_OK);
        const DPNAME name = {sizeof(DPNAME), 0, player, ""};
        DPID id = 0;
        EXPECT_EQ(IDirectPlay3A_CreatePlayer(dp, &id, &name, nullptr, nullptr, 0, 0), DP_OK);
        EXPECT_NE(id, 0u);
        return dp;
    }
    // Browses for the one session there is, joins it and creates a player of those names in it: the
    // player's id, 0 when a step failed (each failure is reported).
    DPID join_the_session(LPDIRECTPLAY3A joiner, const char* short_name, const char* long_name = nullptr,
                          DWORD browse_ms = BROWSE_MS)
    {
        const Browse found = browse(joiner, APP, browse_ms);
        EXPECT_EQ(found.sessions.size(), 1u);
        if (found.sessions.size() != 1)
            return 0;
        DPSESSIONDESC2 d = found.sessions[0].description;
        const HRESULT opened = IDirectPlay3A_Open(joiner, &d, DPOPEN_JOIN);
        EXPECT_EQ(opened, DP_OK);
        if (opened != DP_OK)
            return 0;
        const DPNAME name = {sizeof(DPNAME), 0, short_name, long_name};
        DPID id = 0;
        EXPECT_EQ(IDirectPlay3A_CreatePlayer(joiner, &id, &name, nullptr, nullptr, 0, 0), DP_OK);
        return id;
    }
};
}  // namespace

TEST_F(DplayTest, TheObjectIsMadeOnlyAsDirectPlayAfterCoInitialize)
{
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(IID_IDirectPlay3A, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlay3A, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoCreateInstance(CLSID_DirectPlay, nullptr, CLSCTX_INPROC_SERVER, CLSID_DirectPlay, &object),
              E_NOINTERFACE);
    CoUninitialize();
    EXPECT_EQ(CoCreateInstance(CLSID_DirectPlay, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlay3A, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    ASSERT_GE(CoInitialize(nullptr), 0);
    const int before = dplay_live_objects();
    LPDIRECTPLAY3A dp = create();
    ASSERT_NE(dp, nullptr);
    EXPECT_EQ(dplay_live_objects(), before + 1);
    IDirectPlay3A_Release(dp);
    EXPECT_EQ(dplay_live_objects(), before);
}

TEST_F(DplayTest, ReceiveKeepsAMessageTooBigForTheBufferAndSaysHowBig)
{
    DplayFakeScript& script = dplay_fake_install();
    script.messages = {{7, std::vector<uint8_t>(40, 0xAB)}, {0, {0x31, 0, 0, 0}}};
    LPDIRECTPLAY3A dp = create();
    uint8_t buffer[64];
    DPID from = 0, to = 0;
    DWORD size = 32;
    EXPECT_EQ(IDirectPlay3A_Receive(dp, &from, &to, DPRECEIVE_ALL, buffer, &size), DPERR_BUFFERTOOSMALL);
    EXPECT_EQ(size, 40u);
    size = sizeof buffer;
    ASSERT_EQ(IDirectPlay3A_Receive(dp, &from, &to, DPRECEIVE_ALL, buffer, &size), DP_OK);
    EXPECT_EQ(size, 40u);
    EXPECT_EQ(from, 7u);
    size = sizeof buffer;
    ASSERT_EQ(IDirectPlay3A_Receive(dp, &from, &to, DPRECEIVE_ALL, buffer, &size), DP_OK);
    EXPECT_EQ(from, DPID_SYSMSG);
    EXPECT_EQ(read32(buffer), DPSYS_SESSIONLOST);
    size = sizeof buffer;
    EXPECT_EQ(IDirectPlay3A_Receive(dp, &from, &to, DPRECEIVE_ALL, buffer, &size), DPERR_NOMESSAGES);
    IDirectPlay3A_Release(dp);
}

TEST_F(DplayTest, AProgramPollingEveryFrameLeavesTheCallRecordBounded)
{
    dplay_fake_install();
    LPDIRECTPLAY3A dp = create();
    uint8_t buffer[16];
    for (int i = 0; i < 20000; ++i) {
        DPID from = 0, to = 0;
        DWORD size = sizeof buffer;
        ASSERT_EQ(IDirectPlay3A_Receive(dp, &from, &to, DPRECEIVE_ALL, buffer, &size), DPERR_NOMESSAGES);
    }
    EXPECT_EQ(dplay_count_calls("Receive"), 20000);
    EXPECT_LE(dplay_calls().size(), 1024u);
    EXPECT_EQ(dplay_calls()[0], "CoCreateInstance");
    IDirectPlay3A_Release(dp);
}

TEST_F(DplayTest, CallsNeedAConnectionFirstAndTakeItOnce)
{
    dplay_fake_install().connections = {{"IPX", {}}};
    LPDIRECTPLAY3A dp = create();
    DPSESSIONDESC2 d = {};
    d.dwSize = sizeof d;
    Browse none;
    EXPECT_EQ(IDirectPlay3A_EnumSessions(dp, &d, 10, collect_session, &none, 0), DPERR_UNINITIALIZED);
    EXPECT_EQ(IDirectPlay3A_Open(dp, &d, DPOPEN_CREATE), DPERR_UNINITIALIZED);
    const std::vector<Connection> list = connections_of(dp);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(IDirectPlay3A_InitializeConnection(dp, list[0].data.data(), 0), DP_OK);
    EXPECT_EQ(IDirectPlay3A_InitializeConnection(dp, list[0].data.data(), 0), DPERR_ALREADYINITIALIZED);
    DPCAPS caps = {};
    EXPECT_EQ(IDirectPlay3A_GetCaps(dp, &caps, 0), DPERR_INVALIDPARAMS);
    caps.dwSize = sizeof caps;
    EXPECT_EQ(IDirectPlay3A_GetCaps(dp, &caps, DPGETCAPS_GUARANTEED), DP_OK);
    EXPECT_EQ(caps.dwFlags, DPGETCAPS_GUARANTEED);
    EXPECT_EQ(IDirectPlay3A_EnumSessions(dp, &d, 10, collect_session, &none, 0), DP_OK);
    EXPECT_EQ(none.timed_out, 1);
    IDirectPlay3A_Release(dp);
}

TEST_F(LoopbackTest, TheThreeConnectionsAreNamedForTheirKindAndStayOnLoopback)
{
    LPDIRECTPLAY3A dp = create();
    const std::vector<Connection> list = connections_of(dp);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, DPLAY_IPX_CONNECTION_NAME);
    EXPECT_EQ(list[1].name, DPLAY_TCPIP_CONNECTION_NAME);
    EXPECT_EQ(list[2].name, DPLAY_SERIAL_CONNECTION_NAME);
    for (const Connection& c : list) {
        ASSERT_EQ(c.data.size(), 16u);
        EXPECT_EQ(c.data[11], 127) << c.name;  // the broadcast address: 127.255.255.255 on this backend
    }
    // Connection data naming another network is refused here.
    std::vector<uint8_t> lan = list[0].data;
    lan[11] = 255;
    EXPECT_EQ(IDirectPlay3A_InitializeConnection(dp, lan.data(), 0), DPERR_INVALIDPARAMS);
    IDirectPlay3A_Release(dp);
}

TEST_F(LoopbackTest, BrowsersFindTheHostsOfTheirApplicationWithTheirSettings)
{
    LPDIRECTPLAY3A first = hosting("Alpha", "Ann", 1);
    LPDIRECTPLAY3A second = hosting("Beta", "Bob", 2, 1);  // full with its host: not available
    LPDIRECTPLAY3A third = hosting("Gamma", "Gus", 3);
    PolledHost p1(first), p2(second), p3(third);

    LPDIRECTPLAY3A browser = connected(DPLAY_IPX_CONNECTION_NAME);
    const Browse found = browse(browser, APP);
    EXPECT_EQ(found.timed_out, 1);
    ASSERT_EQ(found.sessions.size(), 2u);
    std::vector<std::string> names;
    for (const Found& f : found.sessions) {
        names.push_back(f.name);
        EXPECT_EQ(f.description.dwCurrentPlayers, 1u);
        EXPECT_EQ(f.description.dwMaxPlayers, 8u);
        EXPECT_EQ(f.description.dwUser1, f.name == "Alpha" ? 1u : 3u);
        EXPECT_EQ(f.description.dwUser2, 15u);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Gamma"}));

    std::vector<std::pair<DPID, std::string>> players;
    EXPECT_EQ(IDirectPlay3A_EnumPlayers(browser, &found.sessions[0].description.guidInstance, collect_player, &players,
                                        DPENUMPLAYERS_SESSION),
              DP_OK);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].second, found.sessions[0].name == "Alpha" ? "Ann" : "Gus");

    EXPECT_TRUE(browse(browser, OTHER_APP, 300).sessions.empty());
    IDirectPlay3A_Release(browser);
    p1.stop();
    p2.stop();
    p3.stop();
    IDirectPlay3A_Release(first);
    IDirectPlay3A_Release(second);
    IDirectPlay3A_Release(third);
}

TEST_F(LoopbackTest, AJoinerIsSeenByTheHostAndTheBrowsersAndItsLeavingToo)
{
    LPDIRECTPLAY3A host = hosting("Delta", "Dee", 0);
    PolledHost polled(host);
    LPDIRECTPLAY3A joiner = connected(DPLAY_SERIAL_CONNECTION_NAME);
    const DPID id = join_the_session(joiner, "Eve", "E");
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(polled.wait_for(1));
    const std::vector<uint8_t> created = polled.messages()[0];
    ASSERT_EQ(created.size(), DPSYS_CREATE_SIZE);
    EXPECT_EQ(read32(created.data()), DPSYS_CREATEPLAYERORGROUP);
    EXPECT_EQ(read32(created.data() + 8), id);
    EXPECT_EQ(read32(created.data() + 12), 2u);
    EXPECT_STREQ(reinterpret_cast<const char*>(created.data() + 16), "Eve");

    LPDIRECTPLAY3A browser = connected(DPLAY_TCPIP_CONNECTION_NAME);
    const Browse again = browse(browser, APP);
    ASSERT_EQ(again.sessions.size(), 1u);
    EXPECT_EQ(again.sessions[0].description.dwCurrentPlayers, 2u);

    EXPECT_EQ(IDirectPlay3A_Close(joiner), DP_OK);
    ASSERT_TRUE(polled.wait_for(2));
    const std::vector<uint8_t> destroyed = polled.messages()[1];
    EXPECT_EQ(read32(destroyed.data()), DPSYS_DESTROYPLAYERORGROUP);
    EXPECT_EQ(read32(destroyed.data() + 8), id);
    IDirectPlay3A_Release(browser);
    IDirectPlay3A_Release(joiner);
    polled.stop();
    IDirectPlay3A_Release(host);
}

TEST_F(LoopbackTest, AJoinerLearnsWhenTheHostEndsTheSession)
{
    LPDIRECTPLAY3A host = hosting("Echo", "Eli", 0);
    LPDIRECTPLAY3A joiner = connected(DPLAY_IPX_CONNECTION_NAME);
    {
        PolledHost polled(host);
        ASSERT_NE(join_the_session(joiner, "Fay"), 0u);
        ASSERT_TRUE(polled.wait_for(1));
    }
    IDirectPlay3A_Close(host);
    uint8_t buffer[64];
    HRESULT result = DPERR_NOMESSAGES;
    DWORD size = 0;
    for (int i = 0; i < 200 && result == DPERR_NOMESSAGES; ++i) {
        DPID from = 0, to = 0;
        size = sizeof buffer;
        result = IDirectPlay3A_Receive(joiner, &from, &to, DPRECEIVE_ALL, buffer, &size);
        if (result == DPERR_NOMESSAGES)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(result, DP_OK);
    EXPECT_EQ(read32(buffer), DPSYS_SESSIONLOST);
    IDirectPlay3A_Release(joiner);
    IDirectPlay3A_Release(host);
}

// The system messages waiting on an object, each taken out (bounded).
std::vector<std::vector<uint8_t>> drain(LPDIRECTPLAY3A dp)
{
    std::vector<std::vector<uint8_t>> messages;
    uint8_t buffer[256];
    for (int i = 0; i < 10000; ++i) {
        DPID from = 0, to = 0;
        DWORD size = sizeof buffer;
        if (IDirectPlay3A_Receive(dp, &from, &to, DPRECEIVE_ALL, buffer, &size) != DP_OK)
            break;
        messages.emplace_back(buffer, buffer + size);
    }
    return messages;
}

TEST_F(LoopbackTest, AJoinerWhoseHostFallsSilentLosesTheSession)
{
    dplay_udp_set_member_timeout(300);
    // A host that answers one query and the join's handshake, then says nothing more, as a host
    // killed or cut off does.
    RawPeer listener("127.255.255.255", dplay_udp_port());
    RawPeer host;
    ASSERT_TRUE(listener.bound() && host.bound());
    const GUID instance = {0x0A0B0C0D, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    std::thread serving([&] {
        sockaddr_in browser = {};
        GUID application;
        std::vector<uint8_t> bytes = listener.receive(2000, &browser);
        if (!wire_parse_query(bytes.data(), bytes.size(), &application))
            return;
        WireReply reply;
        reply.application = APP;
        reply.instance = instance;
        reply.max_players = 4;
        reply.current_players = 1;
        reply.session_name = "Lima";
        reply.players.push_back({7, "Lee", ""});
        host.send(browser, wire_write_reply(reply));
        for (int i = 0; i < 20; ++i) {
            sockaddr_in from = {};
            bytes = host.receive(500, &from);
            WireSessionMessage message;
            if (!wire_parse_session_message(bytes.data(), bytes.size(), &message))
                continue;
            WireSessionMessage answer;
            answer.instance = instance;
            answer.nonce = message.nonce;
            if (message.kind == WireKind::join) {
                answer.kind = WireKind::challenge;
                answer.cookie = 42;
            } else if (message.kind == WireKind::confirm) {
                answer.kind = WireKind::accept;
                answer.player_id = 8;
            } else {
                continue;
            }
            host.send(from, wire_write_session_message(answer));
            if (answer.kind == WireKind::accept)
                return;
        }
    });
    LPDIRECTPLAY3A joiner = connected(DPLAY_TCPIP_CONNECTION_NAME);
    EXPECT_EQ(join_the_session(joiner, "Mo", nullptr, 400), 8u);
    serving.join();
    // The host stays silent: within a few timeouts the joiner is told the session is lost.
    std::vector<std::vector<uint8_t>> messages;
    for (int i = 0; i < 200 && messages.empty(); ++i) {
        messages = drain(joiner);
        if (messages.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(read32(messages[0].data()), DPSYS_SESSIONLOST);
    IDirectPlay3A_Release(joiner);
}

// Another program on the host's address answers the join from a port of its own with accepts, and
// later with "closed": the joiner takes only the host's accept, which brings back its join's nonce, and
// stays in the session.
TEST_F(LoopbackTest, AForgedAcceptFromAnotherPortOfTheHostsAddressIsRefused)
{
    LPDIRECTPLAY3A host = hosting("Kilo", "Kim", 0);
    PolledHost polled(host);
    sockaddr_in host_address = {};
    GUID instance = {};
    RawPeer finder("127.0.0.4");
    ASSERT_TRUE(finder.find_host(&host_address, &instance));
    char host_text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &host_address.sin_addr, host_text, sizeof host_text);
    RawPeer forger(host_text);
    ASSERT_TRUE(forger.bound());

    LPDIRECTPLAY3A joiner = connected(DPLAY_TCPIP_CONNECTION_NAME);
    const Browse found = browse(joiner, APP);
    ASSERT_EQ(found.sessions.size(), 1u);
    const auto before = own_udp_sockets();
    DPSESSIONDESC2 d = found.sessions[0].description;
    ASSERT_EQ(IDirectPlay3A_Open(joiner, &d, DPOPEN_JOIN), DP_OK);
    std::vector<std::pair<uint32_t, uint16_t>> opened;
    for (const auto& socket : own_udp_sockets())
        if (!before.count(socket))
            opened.push_back(socket);
    ASSERT_EQ(opened.size(), 1u) << "the joiner's socket";
    sockaddr_in joiner_address = {};
    joiner_address.sin_family = AF_INET;
    joiner_address.sin_addr.s_addr = htonl(opened[0].first);
    joiner_address.sin_port = htons(opened[0].second);

    constexpr DPID forged_id = 0x0BADF00D;
    const auto forged = [&](WireKind kind, uint64_t nonce) {
        WireSessionMessage message;
        message.kind = kind;
        message.instance = instance;
        message.player_id = kind == WireKind::accept ? forged_id : 0;
        message.nonce = nonce;
        return wire_write_session_message(message);
    };
    // The forged accepts are there before the join goes out, and keep coming while it runs.
    std::atomic<bool> forging{true};
    std::atomic<int> forged_count{0};
    std::thread forging_thread([&] {
        for (uint64_t n = 0; forging; ++n) {
            forger.send(joiner_address, forged(WireKind::accept, n % 4));
            ++forged_count;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (int i = 0; i < 1000 && forged_count < 8; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const DPNAME name = {sizeof(DPNAME), 0, "Lou", ""};
    DPID id = 0;
    const HRESULT created = IDirectPlay3A_CreatePlayer(joiner, &id, &name, nullptr, nullptr, 0, 0);
    forging = false;
    forging_thread.join();
    ASSERT_EQ(created, DP_OK);
    EXPECT_NE(id, forged_id);
    ASSERT_TRUE(polled.wait_for(1)) << "the host took the joiner";
    EXPECT_EQ(read32(polled.messages()[0].data() + 8), id);

    // A forged "closed" from the forger's port does not end the joiner's session.
    for (int i = 0; i < 20; ++i)
        forger.send(joiner_address, forged(WireKind::closed, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const std::vector<uint8_t>& message : drain(joiner))
        EXPECT_NE(read32(message.data()), DPSYS_SESSIONLOST);
    LPDIRECTPLAY3A browser = connected(DPLAY_TCPIP_CONNECTION_NAME);
    EXPECT_EQ(players_of(browser), 2u);
    IDirectPlay3A_Release(browser);
    IDirectPlay3A_Release(joiner);
    polled.stop();
    IDirectPlay3A_Release(host);
}

TEST_F(LoopbackTest, AHostThatIsNeverReadStillAnswersBrowsersAndJoiners)
{
    // Nothing calls Receive on the host: its program is in the background.
    LPDIRECTPLAY3A host = hosting("Foxtrot", "Fen", 0);
    LPDIRECTPLAY3A joiner = connected(DPLAY_TCPIP_CONNECTION_NAME);
    const DPID id = join_the_session(joiner, "Gil");
    ASSERT_NE(id, 0u);
    // What the join made waits for the host program's next read.
    uint8_t buffer[256];
    DPID from = 0, to = 0;
    DWORD size = sizeof buffer;
    ASSERT_EQ(IDirectPlay3A_Receive(host, &from, &to, DPRECEIVE_ALL, buffer, &size), DP_OK);
    EXPECT_EQ(from, DPID_SYSMSG);
    EXPECT_EQ(read32(buffer), DPSYS_CREATEPLAYERORGROUP);
    EXPECT_EQ(read32(buffer + 8), id);
    IDirectPlay3A_Release(joiner);
    IDirectPlay3A_Release(host);
}

TEST_F(LoopbackTest, APeerChurningJoinsAndLeavesLeavesNothingQueuedOnAHostThatIsNotRead)
{
    LPDIRECTPLAY3A host = hosting("Kilo", "Kit", 0);
    sockaddr_in host_address = {};
    GUID instance = {};
    RawPeer seen;
    ASSERT_TRUE(seen.find_host(&host_address, &instance));
    const DPID seen_id = seen.join(host_address, instance, "Seen");
    ASSERT_NE(seen_id, 0u);
    ASSERT_EQ(drain(host).size(), 1u);  // the program took this arrival, then stops reading
    RawPeer churner;
    for (int i = 0; i < 300; ++i) {
        const DPID id = churner.join(host_address, instance, "Churn");
        ASSERT_NE(id, 0u) << "cycle " << i;
        churner.leave(host_address, instance, id);
    }
    seen.leave(host_address, instance, seen_id);
    // A last join, answered only after the host took every datagram before it.
    const DPID last_id = churner.join(host_address, instance, "Last");
    ASSERT_NE(last_id, 0u);
    const std::vector<std::vector<uint8_t>> waiting = drain(host);
    ASSERT_EQ(waiting.size(), 2u);  // the leaving of the member the program saw, and the last arrival
    EXPECT_EQ(read32(waiting[0].data()), DPSYS_DESTROYPLAYERORGROUP);
    EXPECT_EQ(read32(waiting[0].data() + 8), seen_id);
    EXPECT_EQ(read32(waiting[1].data()), DPSYS_CREATEPLAYERORGROUP);
    EXPECT_EQ(read32(waiting[1].data() + 8), last_id);
    IDirectPlay3A_Release(host);
}

TEST_F(LoopbackTest, ForgedJoinsTakeNoPlaceAndARealPlayerStillJoins)
{
    LPDIRECTPLAY3A host = hosting("Golf", "Gus", 0);
    PolledHost polled(host);
    sockaddr_in host_address = {};
    GUID instance = {};
    {
        RawPeer finder;
        ASSERT_TRUE(finder.find_host(&host_address, &instance));
    }
    // Seven sockets each send a join, and one a join again with a guessed cookie; none answers the
    // host's challenge.
    std::vector<std::unique_ptr<RawPeer>> forgers;
    for (int i = 0; i < 7; ++i) {
        forgers.push_back(std::make_unique<RawPeer>());
        forgers.back()->send(host_address, forged_join(instance, "Forger"));
    }
    WireSessionMessage guess;
    guess.kind = WireKind::confirm;
    guess.instance = instance;
    guess.short_name = "Guesser";
    guess.cookie = 1;
    forgers[0]->send(host_address, wire_write_session_message(guess));
    for (const auto& forger : forgers) {
        WireSessionMessage answer;
        const std::vector<uint8_t> bytes = forger->receive(1000);
        ASSERT_TRUE(wire_parse_session_message(bytes.data(), bytes.size(), &answer));
        EXPECT_EQ(answer.kind, WireKind::challenge);  // a challenge, never a place
    }
    LPDIRECTPLAY3A joiner = connected(DPLAY_TCPIP_CONNECTION_NAME);
    EXPECT_EQ(players_of(joiner), 1u);
    EXPECT_NE(join_the_session(joiner, "Hal"), 0u);
    ASSERT_TRUE(polled.wait_for(1));
    EXPECT_EQ(polled.messages().size(), 1u);
    IDirectPlay3A_Release(joiner);
    polled.stop();
    IDirectPlay3A_Release(host);
}

TEST_F(LoopbackTest, ARealJoinGoesThroughAFloodOfWellFormedJoins)
{
    LPDIRECTPLAY3A host = hosting("Mike", "Max", 0);
    PolledHost polled(host);
    sockaddr_in host_address = {};
    GUID instance = {};
    RawPeer real;
    ASSERT_TRUE(real.find_host(&host_address, &instance));
    WireSessionMessage join;
    join.kind = WireKind::join;
    join.instance = instance;
    join.short_name = "Real";
    WireSessionMessage challenge;
    ASSERT_TRUE(real.ask(host_address, join, WireKind::challenge, &challenge));
    // Between the real player's challenge and its answer, 128 ports send joins four times over,
    // in batches the host can take in, each batch answered before the next.
    constexpr int PORTS = 128;
    constexpr int BATCH = 32;
    std::vector<std::unique_ptr<RawPeer>> flooders;
    for (int i = 0; i < PORTS; ++i)
        flooders.push_back(std::make_unique<RawPeer>());
    int challenged = 0;
    for (int round = 0; round < 4; ++round) {
        for (int first = 0; first < PORTS; first += BATCH) {
            for (int i = first; i < first + BATCH; ++i)
                flooders[i]->send(host_address, forged_join(instance, "Flood"));
            for (int i = first; i < first + BATCH; ++i)
                challenged += flooders[i]->receive(1000).empty() ? 0 : 1;
        }
    }
    EXPECT_GE(challenged, PORTS * 2);  // the host took the flood in
    // The real player brings its cookie back and takes a place.
    join.kind = WireKind::confirm;
    join.cookie = challenge.cookie;
    WireSessionMessage accept;
    ASSERT_TRUE(real.ask(host_address, join, WireKind::accept, &accept));
    EXPECT_NE(accept.player_id, 0u);
    ASSERT_TRUE(polled.wait_for(1));
    EXPECT_EQ(polled.messages().size(), 1u);
    polled.stop();
    IDirectPlay3A_Release(host);
}

TEST_F(LoopbackTest, OneAddressTakesAtMostHalfTheSession)
{
    LPDIRECTPLAY3A host = hosting("Hotel", "Hub", 0, 8);
    PolledHost polled(host);
    sockaddr_in host_address = {};
    GUID instance = {};
    RawPeer finder;
    ASSERT_TRUE(finder.find_host(&host_address, &instance));
    // Seven sockets of one address go through the whole handshake: four places, then refusals.
    std::vector<std::unique_ptr<RawPeer>> peers;
    std::vector<DPID> ids;
    for (int i = 0; i < 7; ++i) {
        peers.push_back(std::make_unique<RawPeer>("127.0.0.1"));
        ids.push_back(peers.back()->join(host_address, instance, "Same"));
    }
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ids[i] != 0, i < 4) << "socket " << i;
    // Another address still finds room.
    RawPeer other("127.0.0.2");
    ASSERT_TRUE(other.bound());
    EXPECT_NE(other.join(host_address, instance, "Other"), 0u);
    ASSERT_TRUE(polled.wait_for(5));
    EXPECT_EQ(polled.messages().size(), 5u);
    polled.stop();
    IDirectPlay3A_Release(host);
}

TEST_F(LoopbackTest, ASilentMemberIsDroppedAndItsPlaceFreedWhileOneAliveStays)
{
    dplay_udp_set_member_timeout(600);
    LPDIRECTPLAY3A host = hosting("India", "Ida", 0, 2);
    PolledHost polled(host);
    sockaddr_in host_address = {};
    GUID instance = {};
    RawPeer silent;
    ASSERT_TRUE(silent.find_host(&host_address, &instance));
    const DPID silent_id = silent.join(host_address, instance, "Mute");
    ASSERT_NE(silent_id, 0u);
    ASSERT_TRUE(polled.wait_for(1));
    LPDIRECTPLAY3A alive = connected(DPLAY_TCPIP_CONNECTION_NAME);
    EXPECT_TRUE(browse(alive, APP, 300).sessions.empty());  // full: not offered

    // The silent member goes after the timeout, and its place takes a new player.
    ASSERT_TRUE(polled.wait_for(2));
    const std::vector<uint8_t> dropped = polled.messages()[1];
    EXPECT_EQ(read32(dropped.data()), DPSYS_DESTROYPLAYERORGROUP);
    EXPECT_EQ(read32(dropped.data() + 8), silent_id);
    ASSERT_NE(join_the_session(alive, "Jo"), 0u);
    // A member that keeps saying it is alive outlasts several timeouts.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(drain(alive).empty());  // and its host, never silent, keeps it in the session
    LPDIRECTPLAY3A browser = connected(DPLAY_IPX_CONNECTION_NAME);
    EXPECT_TRUE(browse(browser, APP, 300).sessions.empty());  // still full with the live member
    IDirectPlay3A_Release(browser);
    ASSERT_EQ(polled.messages().size(), 3u);
    EXPECT_EQ(read32(polled.messages()[2].data()), DPSYS_CREATEPLAYERORGROUP);
    IDirectPlay3A_Release(alive);
    polled.stop();
    IDirectPlay3A_Release(host);
}

TEST_F(LoopbackTest, SessionsOnTheLoopbackNetworkBindLoopbackAddressesOnly)
{
    struct Case {
        const char* name;
        const DirectPlayOps* ops;
        const char* connection;
    };
    const Case cases[] = {
        {"the serial connection on the local network's backend", &dplay_lan_ops, DPLAY_SERIAL_CONNECTION_NAME},
        {"the loopback backend", &dplay_loopback_ops, DPLAY_TCPIP_CONNECTION_NAME},
    };
    const DirectPlayOps* const before = dplay_ops();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dplay_use_ops(c.ops);
        const std::set<uint32_t> earlier = own_udp_addresses();
        LPDIRECTPLAY3A host = connected(c.connection);
        DPSESSIONDESC2 d = {};
        d.dwSize = sizeof d;
        d.guidApplication = APP;
        d.lpszSessionNameA = "Juliet";
        ASSERT_EQ(IDirectPlay3A_Open(host, &d, DPOPEN_CREATE), DP_OK);
        LPDIRECTPLAY3A joiner = connected(c.connection);
        const Browse found = browse(joiner, APP, 400);
        ASSERT_EQ(found.sessions.size(), 1u);
        DPSESSIONDESC2 joined = found.sessions[0].description;
        ASSERT_EQ(IDirectPlay3A_Open(joiner, &joined, DPOPEN_JOIN), DP_OK);
        const std::set<uint32_t> now = own_udp_addresses();
        EXPECT_GE(now.size(), 1u);
        for (const uint32_t address : now) {
            if (!earlier.count(address)) {
                EXPECT_TRUE(on_loopback(address)) << std::hex << address;
            }
        }
        EXPECT_FALSE(now.count(INADDR_ANY));
        IDirectPlay3A_Release(joiner);
        IDirectPlay3A_Release(host);
    }
    dplay_use_ops(before);
}

// The datagrams the system dropped for want of room at this process's UDP socket of that local port.
long long drops_at(uint16_t port)
{
    std::ifstream table("/proc/self/net/udp");
    std::string line;
    std::getline(table, line);
    long long drops = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, field;
        fields >> slot >> local;
        for (int i = 0; i < 10; ++i)
            fields >> field;
        long long count = 0;
        if (std::stoul(local.substr(local.find(':') + 1), nullptr, 16) == port && fields >> count)
            drops += count;
    }
    return drops;
}

// Sockets on one loopback address that send a datagram to a target as fast as the machine lets them,
// from threads of their own at a lower priority, until the time is up. What comes back is read and
// counted by bytes.
class Flood {
public:
    Flood(const char* address, int ports, int threads)
    {
        for (int i = 0; i < ports; ++i) {
            const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            const int on = 1;
            ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
            sockaddr_in local = {};
            local.sin_family = AF_INET;
            ::inet_pton(AF_INET, address, &local.sin_addr);
            if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0)
                fds_.push_back(fd);
            else if (fd >= 0)
                ::close(fd);
        }
        threads_ = threads;
    }
    ~Flood()
    {
        for (const int fd : fds_)
            ::close(fd);
    }
    int ports() const { return static_cast<int>(fds_.size()); }

    // Sends the datagram to the target from every port in turn, a batch at a time, for that long,
    // then returns. Replies are read and counted when asked for; else they are left to the system.
    void run(const sockaddr_in& to, const std::vector<uint8_t>& datagram, std::chrono::milliseconds length,
             bool read_replies)
    {
        constexpr int BATCH = 32;
        const auto end = std::chrono::steady_clock::now() + length;
        std::vector<std::thread> senders;
        for (int t = 0; t < threads_; ++t) {
            senders.emplace_back([&, t] {
                iovec bytes = {const_cast<uint8_t*>(datagram.data()), datagram.size()};
                mmsghdr batch[BATCH] = {};
                for (mmsghdr& message : batch) {
                    message.msg_hdr.msg_name = const_cast<sockaddr_in*>(&to);
                    message.msg_hdr.msg_namelen = sizeof to;
                    message.msg_hdr.msg_iov = &bytes;
                    message.msg_hdr.msg_iovlen = 1;
                }
                while (std::chrono::steady_clock::now() < end) {
                    for (size_t i = t; i < fds_.size(); i += threads_) {
                        const int count = ::sendmmsg(fds_[i], batch, BATCH, MSG_DONTWAIT);
                        sent_ += count > 0 ? count : 0;
                        if (read_replies)
                            received_bytes_ += read_all(fds_[i]);
                    }
                }
            });
        }
        for (std::thread& sender : senders)
            sender.join();
        // What was already on its way back is counted too.
        if (read_replies)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (read_replies)
            for (const int fd : fds_)
                received_bytes_ += read_all(fd);
    }
    long long sent() const { return sent_; }
    long long received_bytes() const { return received_bytes_; }

private:
    static long long read_all(int fd)
    {
        uint8_t buffer[WIRE_DATAGRAM_MAX];
        long long bytes = 0;
        for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
            bytes += got;
        return bytes;
    }

    std::vector<int> fds_;
    int threads_ = 1;
    std::atomic<long long> sent_{0};
    std::atomic<long long> received_bytes_{0};
};

TEST_F(LoopbackTest, AMemberStaysInTheSessionThroughAFloodOfJoinsLongerThanTheDropTimeout)
{
    constexpr int TIMEOUT_MS = 1000;
    dplay_udp_set_member_timeout(TIMEOUT_MS);
    LPDIRECTPLAY3A host = hosting("November", "Ned", 0);
    PolledHost polled(host);
    LPDIRECTPLAY3A member = connected(DPLAY_TCPIP_CONNECTION_NAME);
    const DPID id = join_the_session(member, "Stay");
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(polled.wait_for(1));
    sockaddr_in host_address = {};
    GUID instance = {};
    RawPeer finder;
    ASSERT_TRUE(finder.find_host(&host_address, &instance));

    // Joins from a thousand ports of the member's own address, as fast as they go, for two and a
    // half drop timeouts.
    Flood flood("127.0.0.1", 1024, 2);
    ASSERT_GT(flood.ports(), 512);
    flood.run(host_address, forged_join(instance, "Flood"), std::chrono::milliseconds(TIMEOUT_MS * 5 / 2), false);
    const long long dropped = drops_at(ntohs(host_address.sin_port));
    RecordProperty("joins_sent", std::to_string(flood.sent()));
    RecordProperty("joins_dropped", std::to_string(dropped));
    EXPECT_GT(dropped, 0);  // the joins came faster than the host took them

    // Neither side let the other go: the host still counts the member and no one was told otherwise.
    EXPECT_EQ(polled.messages().size(), 1u);
    EXPECT_TRUE(drain(member).empty());
    LPDIRECTPLAY3A browser = connected(DPLAY_IPX_CONNECTION_NAME);
    EXPECT_EQ(players_of(browser), 2u);
    IDirectPlay3A_Release(browser);
    IDirectPlay3A_Release(member);
    polled.stop();
    IDirectPlay3A_Release(host);
}

TEST_F(LoopbackTest, AFloodOfQueriesDrawsNoMoreThanTheReplyBoundAndABrowserIsStillAnswered)
{
    LPDIRECTPLAY3A host = hosting("Oscar", "Olga-with-a-long-long-name-to-make-the-reply-large", 0);
    PolledHost polled(host);
    sockaddr_in host_address = {};
    GUID instance = {};
    RawPeer finder("127.0.0.4");
    ASSERT_TRUE(finder.bound());
    ASSERT_TRUE(finder.find_host(&host_address, &instance));
    // Six more players make the reply several hundred bytes.
    std::vector<std::unique_ptr<RawPeer>> players;
    for (const char* address : {"127.0.0.5", "127.0.0.6", "127.0.0.7"}) {
        for (int i = 0; i < 2; ++i) {
            players.push_back(std::make_unique<RawPeer>(address));
            ASSERT_NE(players.back()->join(host_address, instance, "A-player-of-a-fairly-long-name-too"), 0u);
        }
    }

    const sockaddr_in discovery = loopback_discovery();
    const std::vector<uint8_t> query = wire_write_query(APP);
    // A browser asking five times a second is answered each time.
    RawPeer browser_peer("127.0.0.8");
    for (int i = 0; i < 6; ++i) {
        browser_peer.send(discovery, query);
        WireReply reply;
        const std::vector<uint8_t> bytes = browser_peer.receive(1000);
        ASSERT_TRUE(wire_parse_reply(bytes.data(), bytes.size(), &reply)) << "query " << i;
        EXPECT_EQ(reply.players.size(), 7u);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // During the flood it asks four times a second and still finds the session (some of its
    // queries are lost to the flood in the system, before the host sees them).
    std::atomic<int> answered{0};
    std::atomic<bool> flooding{true};
    std::thread browser([&] {
        while (flooding) {
            browser_peer.send(discovery, query);
            WireReply reply;
            const std::vector<uint8_t> bytes = browser_peer.receive(250);
            if (!bytes.empty() && wire_parse_reply(bytes.data(), bytes.size(), &reply))
                ++answered;
            std::this_thread::sleep_for(std::chrono::milliseconds(bytes.empty() ? 0 : 250));
        }
    });

    Flood flood("127.0.0.3", 64, 1);
    ASSERT_EQ(flood.ports(), 64);
    const auto start = std::chrono::steady_clock::now();
    flood.run(discovery, query, std::chrono::milliseconds(1000), true);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    flooding = false;
    browser.join();

    const double bound = DPLAY_REPLY_BURST_BYTES + DPLAY_REPLY_BYTES_PER_SECOND * seconds;
    const double amplification = static_cast<double>(flood.received_bytes()) /
                                 (static_cast<double>(flood.sent()) * static_cast<double>(query.size()));
    RecordProperty("queries_sent", std::to_string(flood.sent()));
    RecordProperty("reply_bytes", std::to_string(flood.received_bytes()));
    RecordProperty("amplification", std::to_string(amplification));
    RecordProperty("browser_answered", std::to_string(answered.load()));
    EXPECT_GT(flood.sent(), 1000);
    EXPECT_GT(flood.received_bytes(), 0);
    EXPECT_LE(static_cast<double>(flood.received_bytes()), bound);
    EXPECT_LT(amplification, 1.0);
    EXPECT_GE(answered.load(), 1);
    players.clear();
    polled.stop();
    IDirectPlay3A_Release(host);
}

// Peers on the loopback addresses <prefix>1 to <prefix><count>, each bound to a port of its own.
void bind_sources(const std::string& prefix, int count, std::vector<std::unique_ptr<RawPeer>>* sources)
{
    for (int i = 1; i <= count; ++i) {
        const std::string address = prefix + std::to_string(i);
        sources->push_back(std::make_unique<RawPeer>(address.c_str()));
        ASSERT_TRUE(sources->back()->bound()) << address;
    }
}

// Queries from 200 addresses, each asking twenty times a second: the replies of all of them together stay
// within the host's bound for all sources, and no source draws more bytes than its queries cost.
TEST_F(LoopbackTest, QueriesFromManySourcesDrawNoMoreThanTheBoundForAllOfThem)
{
    LPDIRECTPLAY3A host = hosting("November", "Nia-with-a-long-long-name-to-make-the-reply-large", 0);
    PolledHost polled(host);
    std::vector<std::unique_ptr<RawPeer>> sources;
    ASSERT_NO_FATAL_FAILURE(bind_sources("127.0.1.", 200, &sources));
    const sockaddr_in discovery = loopback_discovery();
    const std::vector<uint8_t> query = wire_write_query(APP);

    size_t sent = 0;
    size_t received_bytes = 0;
    const auto drain_replies = [&] {
        for (const auto& source : sources)
            for (std::vector<uint8_t> bytes = source->receive(0); !bytes.empty(); bytes = source->receive(0))
                received_bytes += bytes.size();
    };
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < 20; ++round) {
        for (const auto& source : sources) {
            source->send(discovery, query);
            ++sent;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        drain_replies();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    drain_replies();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double bound = DPLAY_REPLY_TOTAL_BURST_BYTES + DPLAY_REPLY_TOTAL_BYTES_PER_SECOND * seconds;
    const double ratio = static_cast<double>(received_bytes) / static_cast<double>(sent * query.size());
    RecordProperty("queries_sent", std::to_string(sent));
    RecordProperty("reply_bytes", std::to_string(received_bytes));
    RecordProperty("bytes_out_per_byte_in", std::to_string(ratio));
    EXPECT_GT(received_bytes, 0u);
    EXPECT_LE(static_cast<double>(received_bytes), bound);
    EXPECT_LE(ratio, 1.0);
    polled.stop();
    IDirectPlay3A_Release(host);
}

// This process's socket bound to that address and port (host order), found among its descriptors; -1
// when there is none.
int own_socket_at(uint32_t address, uint16_t port)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in local = {};
        socklen_t length = sizeof local;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0 && local.sin_family == AF_INET &&
            ntohl(local.sin_addr.s_addr) == address && ntohs(local.sin_port) == port)
            return fd;
    }
    return -1;
}

// What the system holds of a socket: the memory of the datagrams waiting to be read, or the datagrams
// it dropped for want of room.
uint32_t socket_memory(int fd, int field)
{
    uint32_t memory[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof memory;
    return ::getsockopt(fd, SOL_SOCKET, SO_MEMINFO, memory, &length) == 0 ? memory[field] : 0;
}

// Queries from 250 addresses in turn, forty at a time from each (every burst sent once the host took in
// most of the one before, so that the system drops none), three times round and then on while a browser
// and a joiner come: the replies for all sources are spent by the flood long before they come, and
// each address pauses between its bursts (long names make the replies large, so that a few of them
// spend what the host may send), yet the browser, asking at a browser's pace, is answered and the
// joiner takes a place.
TEST_F(LoopbackTest, ABrowserAndAJoinerGetThroughAFloodOfQueriesFromManyAddresses)
{
    const std::string session = "Papa-with-a-long-long-name-to-make-the-reply-large";
    LPDIRECTPLAY3A host = hosting(session.c_str(), "Pam-with-a-long-long-name-to-make-the-reply-large", 0);
    PolledHost polled(host);
    constexpr int SOURCES = 250;
    constexpr int BURST = 40;
    constexpr int ROUNDS = 3;
    std::vector<std::unique_ptr<RawPeer>> sources;
    ASSERT_NO_FATAL_FAILURE(bind_sources("127.0.2.", SOURCES, &sources));
    const sockaddr_in discovery = loopback_discovery();
    const std::vector<uint8_t> query = wire_write_query(APP);
    // The host's discovery socket, watched so that a group of queries goes out only while it has room.
    const int listening = own_socket_at(0x7FFFFFFFu, dplay_udp_port());
    ASSERT_GE(listening, 0);
    constexpr uint32_t ROOM = 16 * 1024;
    const auto wait_for_room = [&](uint32_t room) {
        for (int i = 0; i < 1'000'000 && socket_memory(listening, SK_MEMINFO_RMEM_ALLOC) > room; ++i)
            std::this_thread::yield();
    };
    const uint32_t drops_before = socket_memory(listening, SK_MEMINFO_DROPS);
    std::atomic<long long> sent{0};
    int next = 0;
    const auto send_burst = [&] {
        for (int i = 0; i < BURST; ++i)
            sources[next]->send(discovery, query);
        next = (next + 1) % SOURCES;
        sent += BURST;
    };
    for (int burst = 0; burst < ROUNDS * SOURCES; ++burst) {
        wait_for_room(ROOM);
        send_burst();
    }
    wait_for_room(0);
    EXPECT_EQ(socket_memory(listening, SK_MEMINFO_DROPS), drops_before);  // the host read every query so far

    std::atomic<bool> flooding{true};
    std::atomic<long long> sent_meanwhile{0};
    std::thread flood([&] {
        while (flooding) {
            wait_for_room(ROOM);
            send_burst();
            sent_meanwhile += BURST;
        }
    });
    LPDIRECTPLAY3A browser = connected(DPLAY_IPX_CONNECTION_NAME);
    const Browse found = browse(browser, APP, 1500);
    LPDIRECTPLAY3A joiner = connected(DPLAY_TCPIP_CONNECTION_NAME);
    const DPID id = join_the_session(joiner, "Quin", nullptr, 1500);
    flooding = false;
    flood.join();
    RecordProperty("queries", std::to_string(sent.load()));
    RecordProperty("queries_meanwhile", std::to_string(sent_meanwhile.load()));
    EXPECT_GT(sent_meanwhile.load(), SOURCES);  // the flood went on through the browse and the join
    ASSERT_EQ(found.sessions.size(), 1u);
    EXPECT_EQ(found.sessions[0].name, session);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(polled.wait_for(1));
    IDirectPlay3A_Release(joiner);
    IDirectPlay3A_Release(browser);
    polled.stop();
    IDirectPlay3A_Release(host);
}
