// The framework's network play against the scripted DirectPlay fake: set-up, the connection list, the receive drain with its handlers, bundles and system messages, the tidy-up and the error texts; and the framework's -N rule.
#include "engine/app/netplay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/apphooks.h"
#include "engine/app/framework_fixture.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "platform/net/dplay_fake.h"
#include "test_support.h"

namespace {
// Runs the network play module against a DirectPlay fake whose results, connections and incoming
// messages are set by a script. A test fills the script, calls the module, and then looks at what
// the recording handlers received, at the module's own lists and session, and at the fake's call
// and object counts. Receiving needs a session, so the receive tests first go through set-up,
// handler registration, protocol choice and hosting, in that order. The last two tests run the
// whole framework with -N instead.
const GUID APP = {0x498CB684, 0xEA8A, 0x11D1, {0x83, 0x89, 0x00, 0x60, 0x08, 0x2C, 0x6A, 0xA2}};

struct Received {
    // The template argument of the handler that ran, not a value read from the message, so a
    // message passed to the wrong handler is noticed.
    uint32_t handler;
    DPID sender;
    std::vector<uint8_t> bytes;
};
// Global because the handlers are plain functions without a context argument; the fixture empties
// it before each test.
std::vector<Received> received;

// Each N gives a separate function, so one template serves as a distinct handler for every type.
// The bytes are copied, which keeps the later checks independent of the module's receive buffer.
template <uint32_t N>
void record(DPID sender, void* message, uint32_t size)
{
    const auto* const bytes = static_cast<const uint8_t*>(message);
    received.push_back({N, sender, std::vector<uint8_t>(bytes, bytes + size)});
}

// Writes each value as four bytes, lowest first, whatever the host's byte order: 0x50 becomes 50
// 00 00 00.
std::vector<uint8_t> words(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> bytes;
    for (const uint32_t v : values)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return bytes;
}

// The inverse of words for one value. The caller must make sure that four bytes exist at the
// offset. The top byte is widened to unsigned before its shift, as 0x80 or more shifted by 24 does
// not fit a signed int.
uint32_t read32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Builds a system message for a new player or group: four words, then the short name at byte 16.
// The rest is zero filled up to the full size, which also ends the name with a NUL as long as it
// is shorter than the space left.
std::vector<uint8_t> created(DPID id, uint32_t current, const char* short_name, uint32_t type = DPPLAYERTYPE_PLAYER)
{
    std::vector<uint8_t> bytes = words({DPSYS_CREATEPLAYERORGROUP, type, id, current});
    bytes.resize(DPSYS_CREATE_SIZE, 0);
    std::memcpy(bytes.data() + 16, short_name, std::strlen(short_name));
    return bytes;
}

std::vector<std::string> player_names()
{
    std::vector<std::string> names;
    const ListNode* const players = netplay_players();
    // The player list is null outside a session, which gives an empty result here. The order is
    // that of the list, with the newest player first.
    for (void* item = players ? list_first(players) : nullptr; item; item = list_next(item, players))
        names.emplace_back(static_cast<player_record*>(item)->short_name);
    return names;
}

class NetplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        setup_memory();
        netplay_reset_for_tests();
        received.clear();
        script_ = &dplay_fake_install();
        script_->connections = {{"IPX Connection", {}}, {"Internet TCP/IP Connection", {}}};
        app_hooks.net_app_guid = &APP;
        app_hooks.net_app_value = 1;
    }
    void TearDown() override
    {
        // The module lets go of its state while the fake is still installed. COM is then brought
        // back to a count of 0 for tests that stopped half way, and the fake is removed last
        // because the earlier steps call into it.
        netplay_reset_for_tests();
        while (dplay_com_count() > 0)
            CoUninitialize();
        dplay_fake_remove();
        app_hooks = AppHooks{};
        stop_reset_for_tests();
    }

    // Set up, hosting a session with the fake, with a recording handler for every type used here.
    void in_session()
    {
        ASSERT_EQ(netplay_init(), 1);
        // Types 1 to 3 are the module's own: the tests below see 1 for a created player, 2 for a
        // destroyed one and 3 for a lost session. 0x50 and 0x51 stand for messages of the game.
        for (uint32_t type : {1u, 2u, 3u})
            netplay_add_handler(type, type == 1 ? record<1> : type == 2 ? record<2> : record<3>);
        netplay_add_handler(0x50, record<0x50>);
        netplay_add_handler(0x51, record<0x51>);
        ASSERT_EQ(netplay_select_protocol(1), 1);
        const uint32_t user[4] = {};
        ASSERT_EQ(netplay_host_session("S", "Me", 8, user), 1);
    }

    DplayFakeScript* script_ = nullptr;
};
}  // namespace

TEST_F(NetplayTest, SetUpListsTheConnectionsNewestFirstWithCopies)
{
    ASSERT_EQ(netplay_init(), 1);
    EXPECT_EQ(netplay_receive_buffer_size(), 32u);
    std::vector<std::string> names;
    for (void* item = list_first(netplay_connections()); item; item = list_next(item, netplay_connections())) {
        const auto* const record = static_cast<connection_record*>(item);
        names.emplace_back(record->name);
        EXPECT_EQ(record->size, 4u);
    }
    // The script gives IPX first, so the reversed order shows that each connection is put at the
    // front of the list.
    EXPECT_EQ(names, (std::vector<std::string>{"Internet TCP/IP Connection", "IPX Connection"}));
    EXPECT_EQ(dplay_count_calls("CoInitialize"), 1);
    EXPECT_EQ(dplay_count_calls("EnumConnections"), 1);
    deselect_connection();
    EXPECT_EQ(netplay_connections(), nullptr);
    // Deselecting undoes the whole set-up, not just the list: no object is left and CoInitialize
    // is balanced.
    EXPECT_EQ(dplay_live_objects(), 0);
    EXPECT_EQ(dplay_com_count(), 0);
}

TEST_F(NetplayTest, SetUpFailuresAndAnEmptyList)
{
    // The first four values after the name script the fake; answer and result are what
    // netplay_init must return and leave in dx_result.
    struct Case {
        const char* name;
        HRESULT co_initialize;
        bool create_fails;
        HRESULT enum_connections;
        bool no_connections;
        int answer;
        HRESULT result;
    };
    // The last row is not a failure. With no connection the answer is 1 and an empty list exists,
    // yet dx_result holds DPERR_NOSESSIONS, so a caller has to judge success by the return value.
    const Case cases[] = {
        {"COM fails", E_FAIL, false, DP_OK, false, 0, E_FAIL},
        {"the object cannot be made", S_OK, true, DP_OK, false, 0, E_OUTOFMEMORY},
        {"EnumConnections fails", S_OK, false, DPERR_UNAVAILABLE, false, 0, DPERR_UNAVAILABLE},
        {"no connection at all", S_OK, false, DP_OK, true, 1, DPERR_NOSESSIONS},
    };
    for (const Case& c : cases) {
        netplay_reset_for_tests();
        script_->co_initialize = c.co_initialize;
        script_->create_fails = c.create_fails;
        script_->enum_connections = c.enum_connections;
        if (c.no_connections)
            script_->connections.clear();
        EXPECT_EQ(netplay_init(), c.answer) << c.name;
        EXPECT_EQ(dx_result, c.result) << c.name;
        EXPECT_EQ(netplay_connections() != nullptr, c.answer == 1) << c.name;
        EXPECT_EQ(netplay_receive_buffer_size(), c.answer == 1 ? 32u : 0u) << c.name;
        std::string text = netplay_error_text(dx_result);
        EXPECT_FALSE(text.empty());
        // Also called after the failed rows, so it has to cope with a set-up that never finished.
        // The script then returns to its defaults for the next row.
        deselect_connection();
        *script_ = DplayFakeScript{};
        script_->connections = {{"IPX Connection", {}}};
    }
}

TEST_F(NetplayTest, ReceiveOutsideASessionGivesZeroWithoutPolling)
{
    ASSERT_EQ(netplay_init(), 1);
    // A message is waiting, so the answer 0 comes from the missing session and not from an empty
    // queue. Set-up alone does not open one.
    script_->messages = {{5, words({0x50})}};
    EXPECT_EQ(netplay_receive(), 0);
    EXPECT_EQ(dplay_count_calls("Receive"), 0);
    deselect_connection();
}

TEST_F(NetplayTest, MessagesGoToTheHandlerOfTheirTypeAndABigOneGrowsTheBuffer)
{
    in_session();
    std::vector<uint8_t> big = words({0x51});
    big.resize(101, 0x5A);
    // The third message has a type without a handler and the fourth is too short to hold a type.
    // Both are dropped, and neither stops the drain or changes the answer of 1.
    script_->messages = {{9, words({0x50, 7})}, {9, big}, {9, words({0x77})}, {9, {1, 2}}};
    EXPECT_EQ(netplay_receive(), 1);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].handler, 0x50u);
    EXPECT_EQ(received[0].sender, 9u);
    EXPECT_EQ(read32(received[0].bytes, 4), 7u);
    EXPECT_EQ(received[1].handler, 0x51u);
    EXPECT_EQ(received[1].bytes, big);
    // The buffer starts at 32 bytes and grows to the 101 needed, rounded up to a multiple of four:
    // 104. The handler still gets exactly 101 bytes.
    EXPECT_EQ(netplay_receive_buffer_size(), 104u);
    deselect_connection();
}

TEST_F(NetplayTest, BundlesHandEachRecordOnAndStopAtARecordThatDoesNotFit)
{
    in_session();
    // Records {type, length, unused, data}: 0x50 with 8 bytes, 0x51 with 2 bytes (too short to hold
    // its type: dropped), 0x51 with 4 bytes, then one that claims more bytes than follow.
    std::vector<uint8_t> bundle = {NETPLAY_BUNDLE, 4};
    const auto add = [&bundle](const std::vector<uint8_t>& part) {
        bundle.insert(bundle.end(), part.begin(), part.end());
    };
    add(words({0x50, 8, 0, 0, 0xAA}));
    add(words({0x51, 2, 0}));
    add({0xCC, 0xCC});
    add(words({0x51, 4, 0, 0xBB}));
    // This header ends the message, so 100 bytes are claimed and none follow. The records before
    // it have already been handed on and stay so.
    add(words({0x50, 100, 0}));
    script_->messages = {{3, bundle}};
    EXPECT_EQ(netplay_receive(), 1);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].handler, 0x50u);
    EXPECT_EQ(received[0].bytes.size(), 8u);
    EXPECT_EQ(read32(received[0].bytes, 0), 0x50u);  // the type written over the data's first word
    EXPECT_EQ(read32(received[0].bytes, 4), 0xAAu);
    EXPECT_EQ(received[1].handler, 0x51u);
    // The 0xBB sent as data is gone, since these four bytes are where the type is written.
    EXPECT_EQ(read32(received[1].bytes, 0), 0x51u);
    deselect_connection();
}

TEST_F(NetplayTest, PlayersJoinOnceAndLeave)
{
    in_session();
    script_->messages = {{0, created(20, 2, "Ann")},
                         {0, created(20, 2, "Ann")},
                         {0, created(21, 3, "Bob")},
                         {0, created(30, 4, "group", DPPLAYERTYPE_GROUP)},
                         {0, words({DPSYS_DESTROYPLAYERORGROUP, 1, 20})}};
    EXPECT_EQ(netplay_receive(), 1);
    EXPECT_EQ(player_names(), (std::vector<std::string>{"Bob", "Me"}));
    // The host counts as 1, Ann and Bob make 3, and Ann's leaving makes 2. Neither the repeated
    // Ann nor the group is counted.
    EXPECT_EQ(netplay_session().dwCurrentPlayers, 2u);  // 3, then one left
    std::vector<uint32_t> handlers;
    for (const Received& r : received) {
        handlers.push_back(r.handler);
        EXPECT_EQ(read32(r.bytes, 0), r.handler);  // the type field set to the module's own type
    }
    // Three of the four creation messages reach handler 1 although only two players were added, so
    // a handler call does not prove that the list grew.
    EXPECT_EQ(handlers, (std::vector<uint32_t>{1, 1, 1, 2}));
    const player_record* const local = netplay_local_player();
    ASSERT_NE(local, nullptr);
    EXPECT_STREQ(local->short_name, "Me");
    deselect_connection();
    EXPECT_EQ(dplay_count_calls("DestroyPlayer"), 1);
    EXPECT_EQ(netplay_players(), nullptr);
}

TEST_F(NetplayTest, ASessionLostEndsTheDrainAfterItsHandlerAndTheNextPassPollsAgain)
{
    in_session();
    script_->messages = {{0, words({DPSYS_SESSIONLOST})}, {9, words({0x50})}};
    // The answer is 0 although a handler ran, and the 0x50 message stays queued for the second
    // call.
    EXPECT_EQ(netplay_receive(), 0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].handler, 3u);
    EXPECT_EQ(netplay_receive(), 1);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].handler, 0x50u);
    deselect_connection();
}

TEST_F(NetplayTest, ASessionDescriptionChangeIsCopiedOnlyWhenWhole)
{
    in_session();
    DPSESSIONDESC2 changed = {};
    // 80 is the size of the description in its 32-bit layout, where the two name pointers take
    // four bytes each. It is written field by field because the host's own structure may be
    // larger.
    changed.dwSize = 80;
    changed.dwMaxPlayers = 6;
    changed.dwCurrentPlayers = 4;
    changed.dwUser2 = 12;
    std::vector<uint8_t> message = words({DPSYS_SETSESSIONDESC});
    message.resize(DPSYS_SETSESSIONDESC_SIZE);
    dp_session_desc_write(changed, message.data() + 4);
    // One byte short of the full size. Byte 4 + 40 is the low byte of dwMaxPlayers, after the
    // 4-byte message type.
    std::vector<uint8_t> short_message(message.begin(), message.end() - 1);
    short_message[4 + 40] = 99;
    script_->messages = {{0, short_message}, {0, message}};
    EXPECT_EQ(netplay_receive(), 1);
    EXPECT_EQ(netplay_session().dwMaxPlayers, 6u);
    EXPECT_EQ(netplay_session().dwCurrentPlayers, 4u);
    EXPECT_EQ(netplay_session().dwUser2, 12u);
    deselect_connection();
}

TEST_F(NetplayTest, OnePassDrainsTheWholeQueue)
{
    in_session();
    // Far more messages than the other tests queue, so a limit on messages per pass below 300
    // would leave some behind.
    script_->messages.assign(300, {9, words({0x50})});
    EXPECT_EQ(netplay_receive(), 1);
    EXPECT_EQ(received.size(), 300u);
    EXPECT_TRUE(script_->messages.empty());
    deselect_connection();
}

TEST_F(NetplayTest, ErrorTextsKeepTheirWording)
{
    // The texts are compared letter by letter, spelling included, so any edit to their wording
    // shows here.
    EXPECT_STREQ(netplay_error_text(0), "No error occurrred");
    EXPECT_STREQ(netplay_error_text(static_cast<HRESULT>(0x88770046)), "Can't create a new sessoion.");
    EXPECT_STREQ(netplay_error_text(DPERR_NOSESSIONS), "There are no existing sessions for this game.");
    EXPECT_STREQ(netplay_error_text(E_OUTOFMEMORY), "Insufficient memory to perform requested operation.");
    EXPECT_STREQ(netplay_error_text(0x12345), "Undefined error condition.");
}

TEST_F(FrameworkTest, MinusNWithoutTheNetworkValuesCreatesNoComObject)
{
    dplay_fake_install();
    // The plus sign turns the lambda into a plain function pointer. The frame hook it registers
    // sets app_quit, so the run ends by itself.
    test_registration = +[] {
        app_hooks.frame_hook = [] { app_quit = 1; };
        return 1;
    };
    EXPECT_EQ(run("-N"), 0);
    EXPECT_EQ(dplay_count_calls("CoInitialize"), 0);
    EXPECT_EQ(dplay_live_objects(), 0);
    dplay_fake_remove();
}

TEST_F(FrameworkTest, MinusNWithTheNetworkValuesSetsUpAndTidiesNetworkPlay)
{
    DplayFakeScript& script = dplay_fake_install();
    script.connections = {{"IPX", {}}};
    test_registration = +[] {
        app_hooks.net_app_guid = &APP;
        app_hooks.net_app_value = 1;
        app_hooks.frame_hook = [] { app_quit = 1; };
        return 1;
    };
    EXPECT_EQ(run("-N"), 0);
    EXPECT_EQ(dplay_count_calls("CoInitialize"), 1);
    EXPECT_EQ(dplay_count_calls("CoUninitialize"), 1);
    EXPECT_EQ(dplay_live_objects(), 0);

    // The fake and the registration stay in place for a second run, in which only the making of
    // the object fails. The framework must stop with its own line followed by the text for the
    // error.
    script.create_fails = true;
    const std::string text = expect_exit([this] { run("-N"); });
    EXPECT_EQ(text, "Unable to initialise network play\nInsufficient memory to perform requested operation.");
    // The stopped run never reached its tidy-up. This test uses the framework's fixture and not
    // NetplayTest, so it clears the module and COM itself, before the fake goes.
    netplay_reset_for_tests();
    while (dplay_com_count() > 0)
        CoUninitialize();
    dplay_fake_remove();
}
