// The flight frame's stage profile and "profile.dat".
#include "sim/frame/stageprof.h"

#include <cstdio>

#include "engine/base/frameclock.h"
#include "engine/files/fileio.h"
#include "engine/files/safewrite.h"
#include "game/utils/campsave.h"
#include "platform/core/clock.h"

// Gathers counter ticks per stage and turns them into the profile text. A caller keeps the reading
// from stage_start and hands it to stage_add, which adds the span to the current frame's row and
// to the running totals. write_profile later has profile_text build one line per recorded frame
// and a closing line of averages. The table and the totals are cleared separately.
uint32_t stage_profile[PROFILE_FRAMES][PROFILE_STAGES] = {};
uint64_t stage_totals[TIMED_STAGES] = {};
int32_t stage_open = -1;

namespace {
constexpr const char* profile_file = "profile.dat";
constexpr const char* stage_names[PROFILE_STAGES] = {"Sim", "UpW", "DrH", "DrW", "DrV", "Gnd", "IV", "Ht", "Snd"};
constexpr size_t label_width = 4;
constexpr size_t column_width = 15;

uint64_t performance_counter() { return static_cast<uint64_t>(QueryPerformanceCounter()); }

// A label right-aligned in four characters (a longer one whole), then a blank.
void put_label(std::string* line, const char* label)
{
    const std::string text = label;
    if (text.size() < label_width)
        line->append(label_width - text.size(), ' ');
    *line += text + ' ';
}

void put_unsigned(std::string* line, uint64_t value) { *line += std::to_string(value) + ' '; }

// Only ever adds blanks: a line already past the column stays as it is, so large counts push later
// columns right.
void pad_to(std::string* line, size_t column)
{
    if (line->size() < column)
        line->append(column - line->size(), ' ');
}

std::string frame_line(uint32_t frame)
{
    std::string line;
    put_label(&line, "Frame : ");
    put_unsigned(&line, frame);
    int64_t others = 0;
    for (int i = 0; i < PROFILE_STAGES; ++i) {
        put_label(&line, stage_names[i]);
        put_unsigned(&line, stage_profile[frame][i]);
        // For frame 0 the frame label and number take 11 characters and the Sim label 5, so column
        // 15 is already passed and the first padding adds nothing.
        pad_to(&line, column_width * static_cast<size_t>(i + 1));
        if (i != STAGE_SIM)
            others += stage_profile[frame][i];
    }
    put_label(&line, "Other");
    // The "Sim" count less the other eight, as a 32-bit signed number.
    const int32_t other = static_cast<int32_t>(static_cast<uint32_t>(stage_profile[frame][STAGE_SIM] - others));
    // With Sim at 1000, other stages summing to 700 print 300, and stages summing to 1200 print
    // -200.
    line += std::to_string(other) + ' ';
    return line;
}

// Expects frames to be at most PROFILE_FRAMES, since it indexes the table; profile_text caps it.
std::string average_line(uint32_t frames)
{
    std::string line;
    put_label(&line, "Frames : ");
    put_unsigned(&line, frames);
    for (int i = 0; i < PROFILE_STAGES; ++i) {
        uint64_t sum = 0;
        for (uint32_t r = 0; r < frames; ++r)
            sum += stage_profile[r][i];
        put_label(&line, stage_names[i]);
        // Adding half the divisor rounds to nearest: a sum of 10 over 4 frames gives (10 + 2) / 4
        // = 3. No frames would divide by zero, so the sum, then 0, is printed.
        put_unsigned(&line, frames ? (sum + frames / 2) / frames : sum);
        pad_to(&line, column_width * static_cast<size_t>(i + 1));
    }
    return line;
}
}  // namespace

uint64_t (*stage_counter)() = performance_counter;

uint64_t stage_start() { return stage_counter(); }

void stage_add(int stage, uint64_t start)
{
    // The counter is read before the checks, keeping their cost out of the span.
    const uint32_t ticks = static_cast<uint32_t>(stage_counter() - start);
    if (stage < 0 || stage >= TIMED_STAGES)
        return;
    stage_totals[stage] += ticks;
    // Adding rather than storing lets a stage be timed several times within one frame.
    if (stage < PROFILE_STAGES && frame_count < PROFILE_FRAMES)
        stage_profile[frame_count][stage] += ticks;
}

void clear_profile()
{
    for (auto& row : stage_profile)
        for (uint32_t& count : row)
            count = 0;
}

std::string profile_text(uint32_t frames)
{
    // A counter of 250 gives 100 lines, one of 40 gives rows 0 to 39.
    const uint32_t n = frames < PROFILE_FRAMES ? frames : PROFILE_FRAMES;
    std::string text;
    for (uint32_t r = 0; r < n; ++r)
        text += frame_line(r) + "\r\n";
    text += "\r\n";
    text += average_line(n) + "\r\n";
    return text;
}

bool profile_holds_counts()
{
    for (const auto& row : stage_profile)
        for (const uint32_t count : row)
            if (count != 0)
                return true;
    return false;
}

void write_profile()
{
    // A flight whose frames all fell past the table's rows recorded nothing: no file of zeros.
    if (!profile_holds_counts())
        return;
    const std::string text = profile_text(frame_count);
    sfwrite_whole_bytes(save_folder_path(), profile_file, text.data(), text.size());
}

void clear_stage_totals()
{
    for (uint64_t& total : stage_totals)
        total = 0;
}

void stageprof_reset()
{
    // The per-frame table is left alone here; clear_profile empties it.
    stage_counter = performance_counter;
    clear_stage_totals();
    stage_open = -1;
}
