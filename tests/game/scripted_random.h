// Test seam: a scripted source for random_in_range. Each draw the code makes takes the next scripted
// value; the test fails when the code draws more times than scripted, fewer (checked when the script
// ends), asks for another range than a scripted draw names, or gets a value outside the range it asked for.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/random.h"

class ScriptedRandom {
public:
    // One scripted draw: the value, and the range the code must ask for (any range when not given).
    struct Draw {
        int value;
        bool range_given = false;
        int a = 0, b = 0;
    };
    static Draw in_range(int a, int b, int value) { return {value, true, a, b}; }

    explicit ScriptedRandom(std::vector<int> values)
    {
        for (const int value : values)
            draws_.push_back({value});
        install();
    }
    explicit ScriptedRandom(std::vector<Draw> draws) : draws_(std::move(draws)) { install(); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;
    ~ScriptedRandom()
    {
        random_set_range_source(previous_);
        active() = nullptr;
        EXPECT_EQ(next_, draws_.size()) << "the code drew " << next_ << " of " << draws_.size() << " scripted values";
    }

    // The ranges the code asked for, in order.
    const std::vector<std::pair<int, int>>& ranges() const { return ranges_; }
    size_t drawn() const { return next_; }

private:
    void install()
    {
        EXPECT_EQ(active(), nullptr) << "one scripted random source at a time";
        active() = this;
        previous_ = random_set_range_source(draw);
    }

    static ScriptedRandom*& active()
    {
        static ScriptedRandom* current = nullptr;
        return current;
    }

    static int draw(int a, int b)
    {
        ScriptedRandom* const self = active();
        self->ranges_.emplace_back(a, b);
        if (self->next_ >= self->draws_.size()) {
            ADD_FAILURE() << "unscripted draw " << self->next_ + 1 << " in range " << a << ".." << b;
            return a;
        }
        const Draw& scripted = self->draws_[self->next_++];
        if (scripted.range_given && (scripted.a != a || scripted.b != b))
            ADD_FAILURE() << "draw " << self->next_ << " asked for " << a << ".." << b << ", scripted " << scripted.a
                          << ".." << scripted.b;
        const int low = a < b ? a : b, high = a < b ? b : a;
        if (scripted.value < low || scripted.value > high)
            ADD_FAILURE() << "scripted value " << scripted.value << " outside " << a << ".." << b;
        return scripted.value;
    }

    std::vector<Draw> draws_;
    size_t next_ = 0;
    std::vector<std::pair<int, int>> ranges_;
    RandomRangeSource previous_ = nullptr;
};
