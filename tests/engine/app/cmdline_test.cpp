// Command line: the framework's options against the resulting screen configuration and settings,
// the fatal messages, and what the application's hooks receive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/apphooks.h"
#include "engine/app/cmdline.h"
#include "engine/app/screenconfig.h"
#include "engine/base/stop.h"
#include "test_support.h"

namespace {
// Feeds command lines to parse_command_line and compares the globals it writes, the text of fatal
// stops and the calls made to hooks. The recording hooks append one string per call to
// cmdline_hook_calls, so a single vector shows which hook ran, with what text and in what order.
// The parser's results live in globals, which the fixture puts back to known values before a test
// and which the table tests reset again before each row.
std::vector<std::string> cmdline_hook_calls;
int hook_result = 1;

int record_option(const char* text)
{
    cmdline_hook_calls.push_back("option " + std::string(text));
    return hook_result;
}

int record_argument(const char* word)
{
    cmdline_hook_calls.push_back("argument " + std::string(word));
    return hook_result;
}

// Returns 0 although parsing is expected to go on, which shows that the result of this hook,
// unlike that of the option and argument hooks, does not end the parse.
int record_card(const char* text)
{
    cmdline_hook_calls.push_back("card " + std::string(text));
    return 0;
}

void record_ft(int32_t n) { cmdline_hook_calls.push_back("ft " + std::to_string(n)); }

// Only its address matters here: the network test needs a non-null pointer to put in net_app_guid.
const GUID some_guid = {1, 2, 3, {4}};

class CommandLine : public testing::Test {
protected:
    // Also called by hand from the table loops, so it must set every global the rows compare and
    // must not rely on running once per test. It removes the hooks as well, so a test installs its
    // own afterwards.
    void SetUp() override
    {
        stop_reset_for_tests();
        screen_config = ScreenConfig{};
        app_hooks = AppHooks{};
        ground_mode_option = 255;
        ground_alt_textures = 0;
        texture_reduction = 0;
        network_requested = 0;
        card_quirks_hook = nullptr;
        ft_option_hook = nullptr;
        cmdline_hook_calls.clear();
        hook_result = 1;
    }
    void TearDown() override
    {
        app_hooks = AppHooks{};
        stop_reset_for_tests();
    }
};

struct Expected {
    // These are the values expected after an empty command line. A row that names no change
    // therefore also checks that its option left the screen and settings alone.
    uint32_t type = 5, width = 640, height = 480, bits = 16, flags = 0xe;
    int32_t ground_mode = 255, alt_textures = 0, texture = 0, no_splash = 0;
};

// Starts from the defaults and applies one change, so a row states only what differs. The
// parameter is a plain function pointer, which means the lambdas in the table cannot capture
// anything.
Expected with(void (*change)(Expected&))
{
    Expected e;
    change(e);
    return e;
}

TEST_F(CommandLine, FrameworkOptionsFillTheScreenConfiguration)
{
    const struct {
        const char* line;
        Expected expected;
    } cases[] = {
        {"", {}},
        {"   \t\r\n ", {}},
        {"-r6 /w -FF", with([](Expected& e) {
             // 0xe without bit 0x2, which /w clears. The -r6 before it selects 640x480, the
             // default size, so width and height show no difference.
             e.flags = 0xc;
             e.no_splash = 1;
         })},
        {"-Rx800x600", with([](Expected& e) {
             e.width = 800;
             e.height = 600;
         })},
        {"-RX1024,768", with([](Expected& e) {
             e.width = 1024;
             e.height = 768;
         })},
        {"/rx1024X768junk", with([](Expected& e) {
             // An upper-case X separates the numbers as well as x or a comma does, and text after
             // the height is ignored.
             e.width = 1024;
             e.height = 768;
         })},
        {"-RX9999999x1", with([](Expected& e) {
             // Seven digits are still accepted. The table of bad options holds the other side of
             // the limit, where eight digits are refused even for 00000001.
             e.width = 9999999;
             e.height = 1;
         })},
        {"-R1", with([](Expected& e) {
             e.width = 1024;
             e.height = 768;
         })},
        {"-R3", with([](Expected& e) {
             e.width = 320;
             e.height = 200;
         })},
        {"-R4", with([](Expected& e) {
             e.width = 400;
             e.height = 300;
         })},
        {"-R5", with([](Expected& e) {
             e.width = 512;
             e.height = 384;
         })},
        {"-r8", with([](Expected& e) {
             e.width = 800;
             e.height = 600;
         })},
        {"-rn", with([](Expected& e) {
             e.width = 512;
             e.height = 480;
         })},
        {"-RN", with([](Expected& e) {
             e.width = 512;
             e.height = 480;
         })},
        {"-B", with([](Expected& e) { e.bits = 8; })},
        {"-vdh", with([](Expected& e) { e.flags = 0xe | 0x8; })},
        {"-VDM", with([](Expected& e) { e.flags = (0xe & ~0x8u) | 0x10; })},
        {"-VDH -VD", with([](Expected& e) { e.flags = 0xe & ~0x8u; })},
        {"-VA", with([](Expected& e) { e.type = 3; })},
        {"-vf", with([](Expected& e) { e.type = 4; })},
        {"-VS", with([](Expected& e) { e.type = 1; })},
        {"-vw", with([](Expected& e) { e.type = 11; })},
        {"-B -R8 -VRR", with([](Expected& e) { e.type = 2; })},
        {"-FC -fm -FP -FR -FS -FV",
         with([](Expected& e) { e.flags = 0xe | 0x100 | 0x400 | 0x2000 | 0x200 | 0x40 | 0x80; })},
        {"-FI", with([](Expected& e) { e.flags = 0xa; })},
        {"-FQ -F -G -GZ", {}},
        {"-~", with([](Expected& e) { e.flags = 0xe | 0x1000; })},
        {"-W -~", with([](Expected& e) { e.flags = 0xc | 0x1000; })},
        {"-DL -dc -DS -DD -DF -DO -DP", {}},
        {"-C -M12 -m", {}},
        {"-N", {}},
        {"-GM3", with([](Expected& e) { e.ground_mode = 3; })},
        {"-gmx", with([](Expected& e) { e.ground_mode = 40; })},
        {"-GM", with([](Expected& e) { e.ground_mode = -48; })},
        {"-GT", with([](Expected& e) { e.alt_textures = 1; })},
        {"-T3", with([](Expected& e) { e.texture = 3; })},
        {"-T99999999999", with([](Expected& e) { e.texture = INT32_MAX; })},
    };
    for (const auto& c : cases) {
        // Without this reset a row would inherit the options of the row before it, for example the
        // 8 bits of -B.
        SetUp();
        ASSERT_EQ(parse_command_line(c.line), 1) << c.line;
        EXPECT_EQ(screen_config.screen_type, c.expected.type) << c.line;
        EXPECT_EQ(screen_config.width, c.expected.width) << c.line;
        EXPECT_EQ(screen_config.height, c.expected.height) << c.line;
        // The row "-B -R8 -VRR" expects 16 bits and 640x480 again, so -VRR undoes the depth and
        // size chosen before it.
        EXPECT_EQ(screen_config.bits_per_pixel, c.expected.bits) << c.line;
        // Options combine by setting and clearing single bits: -VDM clears 0x8 and sets 0x10,
        // turning 0xe into 0x16, while -FI clears 0x4 and gives 0xa.
        EXPECT_EQ(screen_config.flags, c.expected.flags) << c.line;
        // The mode is the upper-cased character after -GM minus '0'. So 3 gives 3, x gives 88 - 48
        // = 40, and a missing character gives 0 - 48 = -48.
        EXPECT_EQ(ground_mode_option, c.expected.ground_mode) << c.line;
        EXPECT_EQ(ground_alt_textures, c.expected.alt_textures) << c.line;
        // A number too large for 32 bits is held at INT32_MAX instead of wrapping.
        EXPECT_EQ(texture_reduction, c.expected.texture) << c.line;
        EXPECT_EQ(app_hooks.no_splash, c.expected.no_splash) << c.line;
        // Holds for the -N row too, because SetUp leaves the application's network values unset.
        EXPECT_EQ(network_requested, 0) << c.line;
    }
}

TEST_F(CommandLine, BadFrameworkOptionsStopWithTheirMessage)
{
    app_hooks.option_hook = record_option;
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"-RX800", "Resolution option not understood: -RX800"},
        {"-RX0x480", "Resolution option not understood: -RX0x480"},
        {"-rx", "Resolution option not understood: -rx"},
        {"-RX12345678x5", "Resolution option not understood: -RX12345678x5"},
        {"-RX5x00000001", "Resolution option not understood: -RX5x00000001"},
        {"-R7", "Unknown resolution option: -R7"},
        {"/r", "Unknown resolution option: /r"},
        {"-W -r2", "Unknown resolution option: -r2"},
        {"-VQ", "Unrecognised video mode option -VQ"},
        {"-VRX", "Unrecognised video mode option -VRX"},
        {"/vr", "Unrecognised video mode option -Vr"},
        {"-V", "Unrecognised video mode option -V"},
        {"-DX", "Unknown debug option -DX"},
        {"-dq", "Unknown debug option -Dq"},
        {"-D", "Unknown debug option -D"},
    };
    for (const auto& c : cases) {
        SetUp();
        // SetUp has just emptied app_hooks, so the hook has to go in again. It must be present for
        // the check below to mean anything.
        app_hooks.option_hook = record_option;
        // The resolution messages quote the word as typed, as in /r, while the video and debug
        // messages are rebuilt with a dash and a capital: /vr becomes -Vr and -dq becomes -Dq.
        EXPECT_EQ(expect_exit([&] { parse_command_line(c.line); }), c.message) << c.line;
        // A malformed framework option is fatal at once and is not offered to the application as
        // one of its own.
        EXPECT_TRUE(cmdline_hook_calls.empty()) << c.line;
    }
}

TEST_F(CommandLine, OtherOptionsAndWordsGoToTheHooksAsWritten)
{
    app_hooks.option_hook = record_option;
    app_hooks.argument_hook = record_argument;
    // Quotes do not group words, so the quoted name arrives as two arguments with the quote marks
    // still attached. A lone dash is an option with empty text, and a tab separates words like a
    // space.
    EXPECT_EQ(parse_command_line("-anf /ARW - -y \"my file.dat\" plain\tword"), 1);
    EXPECT_EQ(cmdline_hook_calls,
              (std::vector<std::string>{"option anf", "option ARW", "option ", "option y", "argument \"my",
                                        "argument file.dat\"", "argument plain", "argument word"}));
}

TEST_F(CommandLine, AHookResultOfZeroEndsParsing)
{
    app_hooks.option_hook = record_option;
    app_hooks.argument_hook = record_argument;
    hook_result = 0;
    // The hook refuses the first word, so neither -R8 nor -second is looked at. The unchanged
    // width below confirms it for -R8.
    EXPECT_EQ(parse_command_line("first -R8 -second"), 0);
    EXPECT_EQ(cmdline_hook_calls, (std::vector<std::string>{"argument first"}));
    EXPECT_EQ(screen_config.width, 640u);
}

TEST_F(CommandLine, WithoutAHookUnknownWordsStop)
{
    EXPECT_EQ(expect_exit([] { parse_command_line("-anf"); }), "Unknown option on command line -anf");
    // The valid -R8 is taken first and parsing goes on to the next word. A plain word without an
    // argument hook gets the same message as an unknown option.
    EXPECT_EQ(expect_exit([] { parse_command_line("-R8 data.wld"); }), "Unknown option on command line data.wld");
}

TEST_F(CommandLine, NetworkPlayNeedsBothNetworkValues)
{
    parse_command_line("-N");
    EXPECT_EQ(network_requested, 0);
    // Adds one value at a time: with the GUID alone the request is still refused, and it is
    // granted once net_app_value is also non-zero.
    app_hooks.net_app_guid = &some_guid;
    parse_command_line("-n");
    EXPECT_EQ(network_requested, 0);
    app_hooks.net_app_value = 7;
    parse_command_line("-N");
    EXPECT_EQ(network_requested, 1);
}

TEST_F(CommandLine, CardOptionsReachTheGraphicsEngineWithoutChangingTheScreen)
{
    EXPECT_EQ(parse_command_line("-FDmatrox4 -FT16"), 1);  // no hooks: accepted, nothing happens
    card_quirks_hook = record_card;
    ft_option_hook = record_ft;
    // The option letters match in either case, but the card text is passed on as typed. An -ft
    // without digits passes 0.
    EXPECT_EQ(parse_command_line("-FDmatrox4 -fdPVR -FT16 -ft"), 1);
    EXPECT_EQ(cmdline_hook_calls, (std::vector<std::string>{"card matrox4", "card PVR", "ft 16", "ft 0"}));
    EXPECT_EQ(screen_config.flags, 0xeu);
}

TEST_F(CommandLine, VideoModeOptionParsedOnItsOwn)
{
    // Takes the text after the V, without the dash, and returns 1 when the mode is known.
    EXPECT_EQ(parse_video_mode_option("rr"), 1);
    EXPECT_EQ(screen_config.screen_type, 2u);
    EXPECT_EQ(screen_config.width, 640u);
    EXPECT_EQ(screen_config.height, 480u);
    EXPECT_EQ(screen_config.bits_per_pixel, 16u);
}

TEST(AppHooksDefaults, HoldTheFrameworksTitleAndIcons)
{
    const AppHooks defaults;
    EXPECT_STREQ(defaults.app_title, "Teko Application Framework");
    EXPECT_EQ(defaults.large_icon_id, 101);
    EXPECT_EQ(defaults.small_icon_id, 103);
    EXPECT_STREQ(defaults.menu_name, "");
    EXPECT_EQ(defaults.option_hook, nullptr);
}
}  // namespace
