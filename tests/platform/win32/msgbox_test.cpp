// Message boxes on the desktop: an interrupt or terminate signal ends an open box, and the boxes after it do not show.
#include "platform/win32/msgbox.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/win32/msgbox_backend.h"

namespace {
std::atomic<int> signals_noted{0};
std::atomic<pid_t> box_process{0};
int boxes_shown = 0;

// The program's own handler (SDL's, in the launchers): notes the signal for the event queue.
void note_signal(int) { ++signals_noted; }

// A box in a process of its own that this one waits for, as SDL's boxes are; nobody answers it.
int box_in_a_process(const char*, const char*, UINT)
{
    ++boxes_shown;
    const pid_t child = ::fork();
    if (child == 0) {
        for (;;)
            ::pause();
    }
    box_process = child;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return IDRETRY;  // as if Retry were pressed
}

// A box answered at once with Retry.
int box_answered_retry(const char*, const char*, UINT)
{
    ++boxes_shown;
    return IDRETRY;
}

class MsgBoxQuitTest : public testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        msgbox_forget_quit();
        signals_noted = 0;
        box_process = 0;
        boxes_shown = 0;
        struct sigaction handler = {};
        handler.sa_handler = note_signal;
        sigemptyset(&handler.sa_mask);
        ::sigaction(GetParam(), &handler, &before_);
    }
    void TearDown() override
    {
        ::sigaction(GetParam(), &before_, nullptr);
        msgbox_forget_quit();
    }
    struct sigaction before_ = {};
};
}  // namespace

TEST_P(MsgBoxQuitTest, ASignalEndsTheOpenBoxAndTheRetryLoopsNextBoxDoesNotShow)
{
    std::atomic<bool> answered{false};
    bool ended_by_itself = true;
    // When the box's process is up, the signal comes; a box still there after a while is ended here
    // so that the test fails rather than hangs.
    std::thread requester([&] {
        for (int i = 0; i < 1000 && box_process == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::kill(::getpid(), GetParam());
        for (int i = 0; i < 400 && !answered; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!answered && box_process != 0) {
            ended_by_itself = false;
            ::kill(box_process, SIGKILL);
        }
    });
    const int answer = msgbox_show_ending_on_quit(box_in_a_process, "Insert the disc", "Drovanthe", MB_RETRYCANCEL);
    answered = true;
    requester.join();
    EXPECT_TRUE(ended_by_itself);
    EXPECT_EQ(answer, IDCANCEL);  // as if no button was pressed: the search ends
    EXPECT_EQ(signals_noted, 1);  // and the program's own handler still hears of the quit
    EXPECT_EQ(msgbox_show_ending_on_quit(box_answered_retry, "Insert the disc", "Drovanthe", MB_RETRYCANCEL), IDCANCEL);
    EXPECT_EQ(msgbox_show_ending_on_quit(box_answered_retry, "Failed to locate", "Drovanthe", MB_ICONHAND), IDOK);
    EXPECT_EQ(boxes_shown, 1);  // the boxes after the quit never show
}

INSTANTIATE_TEST_SUITE_P(Signals, MsgBoxQuitTest, testing::Values(SIGTERM, SIGINT));

// Bytes that a damaged file put into a box's text (a name read from it) reach the terminal escaped, so
// that the terminal never acts on them; the box itself keeps the text as it is.
TEST(MsgBoxText, BytesADamagedFilePutInTheTextReachTheTerminalEscaped)
{
    msgbox_use_ops(&msgbox_headless_ops);
    testing::internal::CaptureStderr();
    MessageBoxA(nullptr, "Graphic \x1b[2J\xff\xc3 unknown\n\tsecond line", "Fatal\x07", MB_OK);
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(output, "Fatal\\x07: Graphic \\x1B[2J\\xFF\\xC3 unknown\n\tsecond line\n");
    EXPECT_EQ(headless_msgbox_last().text, "Graphic \x1b[2J\xff\xc3 unknown\n\tsecond line");
    headless_msgbox_forget();
}
