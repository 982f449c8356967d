// Stream readers and writers: bytes, little-endian values and the engine's text tokens on open files.
#include "engine/files/stream.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "engine/files/fastfile.h"
#include "engine/files/fileio.h"
#include "engine/base/symbol.h"

namespace {
// Longest name sfread_symbol interns, and longest word sfread_keyword compares.
constexpr size_t symbol_name_size = 256;
// The size counts the terminator, so a word of 21 or more letters makes sfread_word fail before
// anything is compared.
constexpr size_t keyword_size = 21;

// The set is fixed, so the locale has no say in it. EOF is not in it, which ends the skipping
// loops at the end of the file.
bool is_white(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Gives -1 for anything that is not a hex digit, EOF included, so sfread_hex needs no end-of-file
// test of its own.
int hex_value(int c)
{
    if (is_digit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Folds only the ASCII letters. The loop ends at the first terminator, and the last comparison
// holds only when both words end there, so "ON" does not match "ONE".
bool same_blind(const char* a, const char* b)
{
    const auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    for (; *a && *b; ++a, ++b)
        if (upper(*a) != upper(*b))
            return false;
    return *a == *b;
}

// Readers hand over whatever character ended their loop, which may be EOF, and then nothing goes
// back. The C library promises room for just one pushed-back character, so a reader must not
// return two in a row.
void unget(int c, fileio_file* file)
{
    if (c != EOF)
        std::ungetc(c, file->stream);
}

// Skips white space and "#" comments until a pass skips nothing; the next character stays unread.
void skip_space_and_comments(fileio_file* file)
{
    // A pass takes at most one comment and the white space behind it, so several comment lines
    // need several passes. The last pass reads one character and puts it back.
    for (bool skipped = true; skipped;) {
        skipped = false;
        int c = sfgetc(file);
        if (c == '#') {
            skipped = true;
            while (c != EOF && c != '\n')
                c = sfgetc(file);
            if (c == '\n') {
                // A CR directly behind the LF is dropped. Any other character goes back, because
                // the read below fetches it again.
                c = sfgetc(file);
                if (c != '\r')
                    unget(c, file);
            }
            c = sfgetc(file);
        }
        while (is_white(c)) {
            skipped = true;
            c = sfgetc(file);
        }
        unget(c, file);
    }
}

void skip_space(fileio_file* file)
{
    int c = sfgetc(file);
    while (is_white(c))
        c = sfgetc(file);
    unget(c, file);
}

// A decimal number as the C library's formatted read takes it: white space, an optional sign, at
// least one digit. The magnitude saturates rather than overflowing.
bool scan_decimal(fileio_file* file, uint64_t* magnitude, bool* negative)
{
    skip_space(file);
    int c = sfgetc(file);
    *negative = false;
    if (c == '-' || c == '+') {
        *negative = c == '-';
        c = sfgetc(file);
    }
    uint64_t value = 0;
    int digits = 0;
    for (; is_digit(c); c = sfgetc(file), ++digits) {
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // The test comes before the multiplication, so nothing wraps. With value
        // 1844674407370955161 a digit 5 still gives exactly UINT64_MAX, while a digit 6 saturates;
        // once saturated, the value stays there for the remaining digits.
        value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
    }
    // Only the character that ended the number goes back. A sign without a digit behind it stays
    // consumed.
    unget(c, file);
    *magnitude = value;
    return digits > 0;
}

// The "%d" conversion: the long value clamped as the C library does, then taken to 32 bits.
int32_t to_int(uint64_t magnitude, bool negative)
{
    constexpr uint64_t limit = static_cast<uint64_t>(INT64_MAX);
    int64_t value;
    if (negative)
        value = magnitude > limit ? INT64_MIN : -static_cast<int64_t>(magnitude);
    else
        value = magnitude > limit ? INT64_MAX : static_cast<int64_t>(magnitude);
    // Keeps the low 32 bits: 4294967295 becomes -1, and so does a positive number clamped to
    // INT64_MAX.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

bool is_write_ok(int written) { return written > 0; }

bool put_char(fileio_file* file, int c) { return std::fputc(c, file->stream) != EOF; }
}  // namespace

int sfgetc(fileio_file* file) { return std::fgetc(file->stream); }

int sfeof(fileio_file* file)
{
    // For an archive entry the end is judged by position, so this is true as soon as the last byte
    // has been read. A plain file reports its end only after a read has run past it. A position
    // that cannot be told counts as the end.
    if (file->entry) {
        const long position = std::ftell(file->stream);
        return position < 0 || static_cast<uint64_t>(position) >= file->entry->size;
    }
    return std::feof(file->stream);
}

int sferror(fileio_file* file) { return std::ferror(file->stream); }

// Turns fseek's 0 for success into 1, as the other functions here report it.
int sfsetpos(fileio_file* file, long position) { return std::fseek(file->stream, position, SEEK_SET) == 0; }

int sfgetpos(fileio_file* file, long* position)
{
    const long at = std::ftell(file->stream);
    if (at < 0)
        return 0;
    *position = at;
    return 1;
}

// Takes the origin before the offset, the reverse of fseek's order.
int sfseek(fileio_file* file, int origin, long offset) { return std::fseek(file->stream, offset, origin) == 0; }

int sfread(fileio_file* file, void* buffer, size_t size, size_t count)
{
    std::fread(buffer, size, count, file->stream);
    // Success is judged by the stream's flags and not by the number of items. A read that takes
    // exactly the last byte still succeeds, since the end-of-file flag is set only by reading
    // beyond it.
    return !std::feof(file->stream) && !std::ferror(file->stream);
}

int sfwrite(fileio_file* file, const void* buffer, size_t size, size_t count)
{
    std::fwrite(buffer, size, count, file->stream);
    // The error flag stays set until something clears it, so an earlier failure on the stream also
    // gives 0 here.
    return !std::ferror(file->stream);
}

int64_t sfbytes_left(fileio_file* file)
{
    const long position = std::ftell(file->stream);
    if (position < 0)
        return -1;
    // The entry's recorded size settles it without moving the stream; a position at or behind the
    // end gives 0.
    if (file->entry)
        return static_cast<uint64_t>(position) < file->entry->size ? static_cast<int64_t>(file->entry->size) - position
                                                                   : 0;
    // A plain file is measured by seeking to its end and back. When the way back fails the
    // position is lost, and the result is -1 even if the end was found.
    if (std::fseek(file->stream, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(file->stream);
    if (std::fseek(file->stream, position, SEEK_SET) != 0 || end < position)
        return -1;
    return end - position;
}

std::string sfread_failure(fileio_file* file, long start, TokenKind kind, size_t field_size)
{
    constexpr size_t shown_letters = 24;
    const char* const expected = kind == TokenKind::number   ? "a number"
                                 : kind == TokenKind::word   ? "a word"
                                 : kind == TokenKind::on_off ? "ON or OFF"
                                                             : "a text in double quotes";
    // The failed reader may have stopped anywhere, so the token is read again from start. The seek
    // also clears the end-of-file flag and drops a pushed-back character.
    sfsetpos(file, start);
    skip_space_and_comments(file);
    const int first = sfgetc(file);
    std::string shown;
    size_t length = 0;
    // Every character is counted but only the first 24 are stored, so length serves both the
    // field-size test and the choice of adding "...".
    const auto keep = [&](int c) {
        if (length++ < shown_letters)
            shown += c >= ' ' && c <= '~' ? static_cast<char>(c) : '?';
    };
    std::string why;
    if (first == EOF) {
        why = std::string("cut short: ") + expected + " was expected, and the file ends there";
    } else if (kind == TokenKind::text && first == '"') {
        int c = sfgetc(file);
        // An escaped character counts as one letter without its backslash, which matches what
        // sfread_string stores.
        for (; c != EOF && c != '"'; c = sfgetc(file))
            keep(c == '\\' ? sfgetc(file) : c);
        // The terminator needs a byte too: a field of 8 holds 7 letters. Seven letters give 7 + 1
        // <= 8, so length is not the reason for the failure; eight letters are reported as longer
        // than 7. A field_size of 0 switches the length test off.
        if (c == EOF)
            why = "cut short: a text in double quotes has no closing quote (the file ends inside it)";
        else if (field_size == 0 || length + 1 <= field_size)
            why = "the text \"" + shown + (length > shown_letters ? "...\"" : "\"") + " does not fit where it stands";
        else
            why = "the text \"" + shown + (length > shown_letters ? "...\"" : "\"") + " is longer than its " +
                  std::to_string(field_size - 1) + " letters";
    } else {
        // Starts with the character already taken and ends at white space, as sfread_word delimits
        // a word.
        for (int c = first; c != EOF && !is_white(c); c = sfgetc(file))
            keep(c);
        // A word that holds a quote (a text where another token belongs) is shown as it stands.
        const bool quoted = shown.find('"') != std::string::npos;
        const std::string word = quoted ? shown + (length > shown_letters ? "..." : "")
                                        : "\"" + shown + (length > shown_letters ? "...\"" : "\"");
        if (kind == TokenKind::word && field_size > 0 && length + 1 > field_size)
            why = "the word " + word + " is longer than its " + std::to_string(field_size - 1) + " letters";
        else
            why = std::string(expected) + " was expected, and " + word + " stands there";
    }
    sfsetpos(file, start);
    return why;
}

int sfread_rest(fileio_file* file, size_t limit, std::string* out)
{
    out->clear();
    const int64_t left = sfbytes_left(file);
    if (left < 0)
        return 0;
    // The comparison is made in 64 bits before narrowing, so a size beyond a 32-bit size_t still
    // comes out as limit.
    const size_t wanted = static_cast<uint64_t>(left) > limit ? limit : static_cast<size_t>(left);
    out->resize(wanted);
    const size_t got = wanted ? std::fread(out->data(), 1, wanted, file->stream) : 0;
    out->resize(got);
    // Text streams turn CR LF into LF, so they may give fewer bytes than the file holds.
    return static_cast<uint64_t>(left) <= limit && !std::ferror(file->stream);
}

// At the end of the file out is left as it was.
int sfread_byte(fileio_file* file, uint8_t* out)
{
    const int c = sfgetc(file);
    if (c == EOF)
        return 0;
    *out = static_cast<uint8_t>(c);
    return 1;
}

// The low byte comes first: the bytes 34 12 (hex) give 0x1234. When the second byte is missing,
// the first is consumed and out is not written.
int sfread_u16(fileio_file* file, uint16_t* out)
{
    uint8_t low, high;
    if (!sfread_byte(file, &low) || !sfread_byte(file, &high))
        return 0;
    *out = static_cast<uint16_t>(low | high << 8);
    return 1;
}

int sfread_u32(fileio_file* file, uint32_t* out)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t byte;
        if (!sfread_byte(file, &byte))
            return 0;
        // The cast has to come before the shift: a byte of 0x80 or more shifted by 24 as a plain
        // int would run into the sign bit.
        value |= static_cast<uint32_t>(byte) << (8 * i);
    }
    *out = value;
    return 1;
}

int sfread_int(fileio_file* file, int32_t* out)
{
    skip_space_and_comments(file);
    uint32_t value = 0;
    // The sign is a factor modulo 2^32, so long numbers wrap without signed overflow. For "-5", 5
    // * 0xFFFFFFFF is 0xFFFFFFFB, which is -5 as an int32_t.
    uint32_t sign = 1;
    bool seen_sign = false;
    int digits = 0;
    for (;;) {
        const int c = sfgetc(file);
        // A sign counts only in front of the digits and only once. In "3-4" the reading ends with
        // 3 and the minus stays unread.
        if ((c == '-' || c == '+') && !seen_sign && !digits) {
            seen_sign = true;
            sign = c == '-' ? static_cast<uint32_t>(-1) : 1;
        } else if (is_digit(c)) {
            value = value * 10 + static_cast<uint32_t>(c - '0');
            ++digits;
        } else {
            unget(c, file);
            break;
        }
    }
    // A null out skips the number. Without digits out receives 0, unlike sfread_uint, which leaves
    // it alone on failure.
    if (out)
        *out = static_cast<int32_t>(digits ? value * sign : 0);
    return digits > 0;
}

int sfread_uint(fileio_file* file, uint32_t* out)
{
    skip_space_and_comments(file);
    uint64_t magnitude;
    bool negative;
    // A minus sign is accepted and wraps: "-1" gives 4294967295. Numbers too large for 32 bits
    // keep their low 32 bits.
    if (!scan_decimal(file, &magnitude, &negative))
        return 0;
    *out = static_cast<uint32_t>(negative ? 0 - magnitude : magnitude);
    return 1;
}

int sfread_hex(fileio_file* file, uint32_t* out)
{
    skip_space_and_comments(file);
    uint32_t value = 0;
    int digits = 0;
    // No prefix is recognised: "0x1F" reads as 0 and leaves the x unread.
    for (;;) {
        const int c = sfgetc(file);
        const int digit = hex_value(c);
        if (digit < 0) {
            unget(c, file);
            break;
        }
        // Digits beyond eight push the earlier ones out at the top: "123456789" gives 0x23456789.
        value = value * 16 + static_cast<uint32_t>(digit);
        ++digits;
    }
    if (out)
        *out = value;
    return digits > 0;
}

int sfread_string(fileio_file* file, char* buffer, size_t size)
{
    skip_space_and_comments(file);
    int c = sfgetc(file);
    // Without an opening quote nothing is consumed and buffer is not touched, so another reader
    // can try the same token.
    if (c != '"') {
        unget(c, file);
        return 0;
    }
    size_t count = 0;
    for (;;) {
        c = sfgetc(file);
        if (c == EOF)
            break;
        if (c == '"') {
            buffer[count] = '\0';
            return 1;
        }
        // The character behind a backslash is stored as it stands, so an escaped quote does not
        // end the text. There are no letter codes: a backslash and n give just n.
        if (c == '\\') {
            c = sfgetc(file);
            if (c == EOF)
                break;
        }
        // One byte stays free for the terminator. The closing quote is tested earlier, so a text
        // of exactly size - 1 letters still succeeds; one more letter fails, with the first size -
        // 1 kept.
        if (count + 1 >= size)
            break;
        buffer[count++] = static_cast<char>(c);
    }
    if (size)
        buffer[count] = '\0';
    return 0;
}

int sfread_token(fileio_file* file, char* buffer, size_t size)
{
    skip_space_and_comments(file);
    if (size == 0)
        return 0;
    buffer[0] = '\0';
    if (sfeof(file))
        return 0;
    size_t count = 0;
    bool quoted = false;
    bool started = false;
    bool escape_open = false;  // the last stored character is a backslash that may escape the next
    // A full buffer ends the token without failing. With size 5, "abcdefg" gives "abcd" and leaves
    // "efg" for the next read.
    while (count + 1 < size) {
        const int c = sfgetc(file);
        if (c == EOF)
            break;
        // Other control characters end the token even before it has begun, and stay unread.
        if (c < ' ' && c != '\t' && c != '\n' && c != '\r') {
            std::ungetc(c, file->stream);
            break;
        }
        if (!started) {
            if (c <= ' ')
                continue;
            started = true;
            if (c == '"') {
                quoted = true;
                continue;
            }
        }
        // A bare token ends at a space, tab or line end; a quoted one keeps spaces but still ends
        // at a tab or line end.
        if (quoted ? c < ' ' : c <= ' ') {
            std::ungetc(c, file->stream);
            break;
        }
        if (quoted) {
            // The backslash was stored when it was read, so the escaped character overwrites it:
            // a\"b becomes a"b. Before any other character the backslash stays in the text.
            if (escape_open && (c == '\\' || c == '"')) {
                buffer[count - 1] = static_cast<char>(c);
                escape_open = false;
                continue;
            }
            if (c == '"')
                break;
            escape_open = c == '\\';
        }
        buffer[count++] = static_cast<char>(c);
    }
    buffer[count] = '\0';
    // An empty pair of quotes gives 0 as well, with an empty buffer.
    return count > 0;
}

int sfread_word(fileio_file* file, char* buffer, size_t size)
{
    skip_space_and_comments(file);
    if (size == 0)
        return 0;
    size_t count = 0;
    for (;;) {
        const int c = sfgetc(file);
        // The white space that ends the word is consumed here, not put back.
        if (c == EOF || is_white(c))
            break;
        if (count + 1 >= size) {
            buffer[count] = '\0';
            return 0;
        }
        buffer[count++] = static_cast<char>(c);
    }
    buffer[count] = '\0';
    return count > 0;
}

int sfread_symbol(fileio_file* file, Symbol** out)
{
    skip_space_and_comments(file);
    int c = sfgetc(file);
    if (c == EOF)
        return 0;
    // These characters begin other kinds of token, so they go back for another reader and out
    // stays unchanged.
    if (c == '#' || is_digit(c) || c == '+' || c == '-' || c == '"') {
        unget(c, file);
        return 0;
    }
    // A parenthesis is consumed and reported as 0 with nil_symbol in out, whereas a number or a
    // quote leaves out alone.
    if (c == '(' || c == ')') {
        *out = nil_symbol;
        return 0;
    }
    char name[symbol_name_size];
    size_t count = 0;
    bool too_long = false;
    // A name that is too long is still read to its end, so the next read does not start in the
    // middle of it.
    for (; c != EOF && !is_white(c) && c != '(' && c != ')'; c = sfgetc(file)) {
        if (count + 1 >= sizeof name)
            too_long = true;
        else
            name[count++] = static_cast<char>(c);
    }
    // The ending character goes back, so the parenthesis in "name)" is there for the next read.
    unget(c, file);
    if (too_long) {
        *out = nil_symbol;
        return 0;
    }
    name[count] = '\0';
    *out = getsym(name);
    return 1;
}

int sfread_block(fileio_file* file, int open, int close, char* buffer, size_t size)
{
    skip_space_and_comments(file);
    int c = sfgetc(file);
    if (c != open) {
        unget(c, file);
        return 0;
    }
    size_t count = 0;
    int depth = 1;
    while ((c = sfgetc(file)) != EOF) {
        // Inner pairs are counted and stored, while the outer pair is left out: "(a (b) c)" gives
        // "a (b) c". Since close is tested first, equal open and close characters end the block at
        // the second one.
        if (c == close)
            --depth;
        else if (c == open)
            ++depth;
        if (depth == 0) {
            buffer[count] = '\0';
            return 1;
        }
        if (count + 1 >= size)
            break;
        buffer[count++] = static_cast<char>(c);
    }
    if (size)
        buffer[count] = '\0';
    return 0;
}

int sfread_keyword(fileio_file* file, int* flag, const char* yes_word, const char* no_word)
{
    skip_space_and_comments(file);
    // Taken behind the skipped space and comments, so a word that matches neither choice is
    // returned to at its first letter.
    long position = 0;
    const int known = sfgetpos(file, &position);
    char word[keyword_size];
    if (!sfread_word(file, word, sizeof word))
        return 0;
    if (same_blind(word, yes_word)) {
        *flag = 1;
        return 1;
    }
    if (same_blind(word, no_word)) {
        *flag = 0;
        return 1;
    }
    if (known)
        sfsetpos(file, position);
    return 0;
}

int sfread_comment(fileio_file* file, char* buffer, size_t size)
{
    // Only white space may be skipped here; skip_space_and_comments would swallow the very comment
    // to be read.
    skip_space(file);
    int c = sfgetc(file);
    if (c != '#') {
        unget(c, file);
        return 0;
    }
    size_t count = 0;
    while ((c = sfgetc(file)) != EOF) {
        // Only one line-end character is consumed. After a CR LF the LF is still unread, and the
        // next reader skips it as white space.
        if (c == '\r' || c == '\n') {
            if (size)
                buffer[count] = '\0';
            return 1;
        }
        // Letters that do not fit are dropped while reading goes on to the line end, so a long
        // comment is cut but still succeeds.
        if (count + 1 < size)
            buffer[count++] = static_cast<char>(c);
    }
    if (size)
        buffer[count] = '\0';
    return 0;
}

int sfio_vector(fileio_file* file, int mode, int32_t* v)
{
    if (mode == 1) {
        skip_space_and_comments(file);
        // Comments are allowed before the first number only. When a later number fails, the
        // earlier elements of v are already overwritten.
        for (int i = 0; i < 3; ++i) {
            uint64_t magnitude;
            bool negative;
            if (!scan_decimal(file, &magnitude, &negative))
                return 0;
            v[i] = to_int(magnitude, negative);
        }
        return 1;
    }
    // The shortest output, "0 0 0 ", has 6 characters, so more than 5 means that the write
    // succeeded.
    return std::fprintf(file->stream, "%d %d %d ", v[0], v[1], v[2]) > 5;
}

int sfwrite_int(fileio_file* file, int32_t value) { return is_write_ok(std::fprintf(file->stream, "%d ", value)); }

int sfwrite_uint(fileio_file* file, uint32_t value) { return is_write_ok(std::fprintf(file->stream, "%u ", value)); }

int sfwrite_float(fileio_file* file, double value)
{
    // The longest finite double needs 309 digits, a sign, the point and 6 decimals, 317 characters
    // in all, so it fits.
    char text[400];
    // One byte is held back for the space that follows. The result does not depend on the locale:
    // 1.5 is written as "1.500000 ".
    const auto result = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return 0;
    *result.ptr = ' ';
    const size_t length = static_cast<size_t>(result.ptr - text) + 1;
    return std::fwrite(text, 1, length, file->stream) == length;
}

int sfwrite_string(fileio_file* file, const char* text, size_t size)
{
    bool ok = put_char(file, '"');
    // size is that of the field holding the text, terminator included, so at most size - 1 letters
    // are written. The added backslashes are those sfread_string removes.
    for (size_t i = 0; size && i < size - 1 && text[i]; ++i) {
        if (text[i] == '"' || text[i] == '\\')
            ok = put_char(file, '\\') && ok;
        // The write stands before "&& ok" so that it runs even after a failure, which keeps the
        // first error in ok.
        ok = put_char(file, static_cast<unsigned char>(text[i])) && ok;
    }
    return put_char(file, '"') && ok;
}

int sfwrite_word(fileio_file* file, const char* text, int width)
{
    // The trailing space is part of width: with width 10 the text is right-aligned in 9 columns.
    // Longer text is not cut.
    return is_write_ok(std::fprintf(file->stream, "%*s ", width - 1, text));
}

int sfwrite_comment(fileio_file* file, const char* text, size_t size)
{
    put_char(file, '#');
    for (size_t i = 0; size && i < size - 1 && text[i]; ++i)
        put_char(file, static_cast<unsigned char>(text[i]));
    return sfwrite_newline(file);
}

int sfwrite_newline(fileio_file* file)
{
    // A binary stream writes bytes unchanged, so the CR has to be put there by hand.
    if (file->binary)
        put_char(file, '\r');
    const bool ok = put_char(file, '\n');
    // sfpad_to measures its columns from here, so lines must be ended through this function for
    // the padding to be right.
    file->line_start = std::ftell(file->stream);
    return ok;
}

int sfpad_to(fileio_file* file, int column)
{
    // -1 means the start of the line is not known, which is also what ftell gives when it fails.
    if (file->line_start == -1)
        return 0;
    const long position = std::ftell(file->stream);
    if (position < 0)
        return 0;
    // With the line starting at 100, the position at 107 and column 10, three spaces are written.
    // At or beyond the column nothing is written and the call succeeds.
    for (long at = position - file->line_start; at < column; ++at)
        if (!put_char(file, ' '))
            return 0;
    return 1;
}
