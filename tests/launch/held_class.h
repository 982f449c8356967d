// A window class held by another process of this desktop, as a running game, host program or front end
// holds it: a forked child claims the class and keeps it until the holder is dropped.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win32/instance.h"

class HeldClass {
public:
    explicit HeldClass(const char* name)
    {
        int ready[2];
        int hold[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            const char ok = instance_claim(name) ? '1' : '0';
            [[maybe_unused]] const ssize_t written = ::write(ready[1], &ok, 1);
            char wait = 0;
            [[maybe_unused]] const ssize_t got = ::read(hold[0], &wait, 1);  // until the holder closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        release_ = hold[1];
        char ok = 0;
        held_ = ::read(ready[0], &ok, 1) == 1 && ok == '1';
        ::close(ready[0]);
    }
    ~HeldClass()
    {
        if (release_ >= 0)
            ::close(release_);
        if (child_ > 0)
            ::waitpid(child_, nullptr, 0);
    }
    HeldClass(const HeldClass&) = delete;
    HeldClass& operator=(const HeldClass&) = delete;

    // The child claimed the class and holds it.
    bool held() const { return held_; }

private:
    pid_t child_ = -1;
    int release_ = -1;
    bool held_ = false;
};
