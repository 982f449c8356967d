// Command line: the framework's options into the screen configuration and engine settings, the rest to the application.
#include "engine/app/cmdline.h"

#include <cstring>
#include <string>

#include "engine/app/apphooks.h"
#include "engine/app/screenconfig.h"
#include "engine/base/stop.h"

int32_t ground_mode_option = 255;
int32_t ground_alt_textures = 0;
int32_t texture_reduction = 0;
int32_t network_requested = 0;

int (*card_quirks_hook)(const char* text) = nullptr;
void (*ft_option_hook)(int32_t n) = nullptr;

namespace {
struct CommandLineState {
    int32_t c_option = 0;  // -C and -M are accepted; nothing reads what they store
    int32_t m_option = 0;
};
CommandLineState command_line;

constexpr int size_digits = 7;  // at most this many digits per number of -RX

// The characters of the standard library's space class in the "C" locale.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Reads a decimal as atoi does (leading blanks, an optional sign, digits), held to 32 bits.
int32_t read_decimal(const char* text)
{
    while (is_blank(*text))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    int64_t value = 0;
    for (; is_digit(*text); ++text)
        if (value <= INT32_MAX)
            value = value * 10 + (*text - '0');
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

void set_flags(uint32_t bits) { screen_config.flags |= bits; }

void clear_flags(uint32_t bits) { screen_config.flags &= ~bits; }

void set_size(uint32_t width, uint32_t height)
{
    screen_config.width = width;
    screen_config.height = height;
}

// -D: debug letters that are accepted and do nothing.
int debug_option(const char* text)
{
    const char letter = upper(text[0]);
    if (letter == '\0' || !std::strchr("CDFLOPS", letter))
        stop("Unknown debug option -D%s", text);
    return 1;
}

// -F: screen flags, the splash window and the card options.
int flag_option(const char* text)
{
    switch (upper(text[0])) {
    case 'C': set_flags(0x100); break;
    case 'D':
        if (card_quirks_hook)
            card_quirks_hook(text + 1);
        break;
    case 'F': app_hooks.no_splash = 1; break;
    case 'I': clear_flags(SCREEN_REPAINT_ON_ACTIVATE); break;
    case 'M': set_flags(0x400); break;
    case 'P': set_flags(0x2000); break;
    case 'R': set_flags(0x200); break;
    case 'S': set_flags(0x40); break;
    case 'T':
        if (ft_option_hook)
            ft_option_hook(read_decimal(text + 1));
        break;
    case 'V': set_flags(0x80); break;
    default: break;
    }
    return 1;
}

// -G: ground mode (no range check; the ground textures judge it) and the alternative texture set.
int ground_option(const char* text)
{
    switch (upper(text[0])) {
    case 'M': ground_mode_option = upper(text[1]) - '0'; break;
    case 'T': ground_alt_textures = 1; break;
    default: break;
    }
    return 1;
}

// -RX: width, any one non-digit, height. Both must be given and nonzero, each of at most 7 digits.
int free_resolution_option(const char* word, const char* text)
{
    uint32_t numbers[2] = {0, 0};
    int digits[2] = {0, 0};
    int current = 0;
    for (const char* c = text; *c; ++c) {
        if (!is_digit(*c)) {
            if (current == 1)
                break;
            current = 1;
            continue;
        }
        if (++digits[current] > size_digits)
            stop("Resolution option not understood: %s", word);
        numbers[current] = numbers[current] * 10 + static_cast<uint32_t>(*c - '0');
    }
    if (numbers[0] == 0 || numbers[1] == 0)
        stop("Resolution option not understood: %s", word);
    set_size(numbers[0], numbers[1]);
    return 1;
}

// -R: the character after R, taken as it is.
int resolution_option(const char* word, const char* text)
{
    switch (text[0]) {
    case '1': set_size(1024, 768); break;
    case '3': set_size(320, 200); break;
    case '4': set_size(400, 300); break;
    case '5': set_size(512, 384); break;
    case '6': set_size(640, 480); break;
    case '8': set_size(800, 600); break;
    case 'N':
    case 'n': set_size(512, 480); break;
    case 'X':
    case 'x': return free_resolution_option(word, text + 1);
    default: stop("Unknown resolution option: %s", word);
    }
    return 1;
}

int network_option()
{
    if (app_hooks.net_app_guid && app_hooks.net_app_value)
        network_requested = 1;
    return 1;
}

int application_option(const char* word)
{
    if (!app_hooks.option_hook)
        stop("Unknown option on command line %s", word);
    return app_hooks.option_hook(word + 1);
}

int application_argument(const char* word)
{
    if (!app_hooks.argument_hook)
        stop("Unknown option on command line %s", word);
    return app_hooks.argument_hook(word);
}

// An option word, dash included. Its first letter is looked up without regard to case; the word
// itself is handed on as it was written.
int option_word(const char* word)
{
    const char* const text = word + 1;
    switch (upper(text[0])) {
    case 'B': screen_config.bits_per_pixel = 8; return 1;
    case 'C': command_line.c_option = 1; return 1;
    case 'D': return debug_option(text + 1);
    case 'F': return flag_option(text + 1);
    case 'G': return ground_option(text + 1);
    case 'M': command_line.m_option = read_decimal(text + 1); return 1;
    case 'N': return network_option();
    case 'R': return resolution_option(word, text + 1);
    case 'T': texture_reduction = read_decimal(text + 1); return 1;
    case 'V': return parse_video_mode_option(text + 1);
    case 'W': clear_flags(SCREEN_FULL_SCREEN); return 1;
    case '~': set_flags(0x1000); return 1;
    default: return application_option(word);
    }
}

int handle_word(const char* word)
{
    if (word[0] == '-' || word[0] == '/')
        return option_word(word);
    return application_argument(word);
}
}  // namespace

int parse_command_line(const char* text)
{
    if (!text)
        return 1;
    const std::string line(text);
    size_t position = 0;
    while (position < line.size()) {
        while (position < line.size() && is_blank(line[position]))
            ++position;
        if (position == line.size())
            break;
        const size_t start = position;
        while (position < line.size() && !is_blank(line[position]))
            ++position;
        const std::string word = line.substr(start, position - start);
        if (handle_word(word.c_str()) == 0)
            return 0;
    }
    return 1;
}

int parse_video_mode_option(const char* text)
{
    switch (upper(text[0])) {
    case 'A': screen_config.screen_type = SCREEN_TYPE_VA; break;
    case 'D':
        screen_config.screen_type = SCREEN_TYPE_VD;
        switch (upper(text[1])) {
        case 'H':
            set_flags(0x8);
            clear_flags(0x10);
            break;
        case 'M':
            set_flags(0x10);
            clear_flags(0x8);
            break;
        default: clear_flags(0x8 | 0x10); break;
        }
        break;
    case 'F': screen_config.screen_type = SCREEN_TYPE_VF; break;
    case 'R':
        if (upper(text[1]) != 'R')
            stop("Unrecognised video mode option -V%s", text);
        screen_config.screen_type = SCREEN_TYPE_VRR;
        set_size(640, 480);
        screen_config.bits_per_pixel = 16;
        break;
    case 'S': screen_config.screen_type = SCREEN_TYPE_VS; break;
    case 'W': screen_config.screen_type = SCREEN_TYPE_SOFTWARE; break;
    default: stop("Unrecognised video mode option -V%s", text);
    }
    return 1;
}
