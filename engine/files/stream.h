// Stream readers and writers: bytes, little-endian values and the engine's text tokens on open files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct fileio_file;
struct Symbol;

// Positions and raw data. Positions of an archive entry run from its first byte; its end is the end
// of file.
int sfgetc(fileio_file* file);
int sfeof(fileio_file* file);
int sferror(fileio_file* file);
int sfsetpos(fileio_file* file, long position);
int sfgetpos(fileio_file* file, long* position);
// origin: SEEK_SET, SEEK_CUR or SEEK_END.
int sfseek(fileio_file* file, int origin, long offset);
int sfread(fileio_file* file, void* buffer, size_t size, size_t count);
int sfwrite(fileio_file* file, const void* buffer, size_t size, size_t count);
int sfread_byte(fileio_file* file, uint8_t* out);
int sfread_u16(fileio_file* file, uint16_t* out);
int sfread_u32(fileio_file* file, uint32_t* out);
// Bytes from the current position to the end of the file (of the entry for an archive entry); -1 when
// the stream cannot tell.
int64_t sfbytes_left(fileio_file* file);
// Reads the rest of the file into out, never more than limit bytes and never more than the file
// holds: 1 when everything was read, 0 when the file is longer than the limit (out then holds the
// first limit bytes) or a read failed.
int sfread_rest(fileio_file* file, size_t limit, std::string* out);

// Text readers: each first skips white space and "#" comments to the end of the line.
int sfread_int(fileio_file* file, int32_t* out);
int sfread_uint(fileio_file* file, uint32_t* out);
int sfread_hex(fileio_file* file, uint32_t* out);
int sfread_string(fileio_file* file, char* buffer, size_t size);
int sfread_token(fileio_file* file, char* buffer, size_t size);
int sfread_word(fileio_file* file, char* buffer, size_t size);
int sfread_symbol(fileio_file* file, Symbol** out);
int sfread_block(fileio_file* file, int open, int close, char* buffer, size_t size);
int sfread_keyword(fileio_file* file, int* flag, const char* yes_word, const char* no_word);
int sfread_comment(fileio_file* file, char* buffer, size_t size);
// The tokens the text readers read, for the message of a read that failed.
enum class TokenKind { number, word, text, on_off };
// Why a text reader that began at position start failed to read a token of the kind into a field of
// field_size bytes, in words for a message: "cut short: <the token> was expected, and the file ends
// there", a text without its closing quote, a word or text longer than its field, or "<the token> was
// expected, and \"<what stands there>\" stands there" (its printable characters, at most 24). The
// position is left at start.
std::string sfread_failure(fileio_file* file, long start, TokenKind kind, size_t field_size);
// Mode 1 reads three integers into v; any other mode writes them.
int sfio_vector(fileio_file* file, int mode, int32_t* v);

// Writers. Every line ends with CR LF.
int sfwrite_int(fileio_file* file, int32_t value);
int sfwrite_uint(fileio_file* file, uint32_t value);
int sfwrite_float(fileio_file* file, double value);
int sfwrite_string(fileio_file* file, const char* text, size_t size);
int sfwrite_word(fileio_file* file, const char* text, int width);
int sfwrite_comment(fileio_file* file, const char* text, size_t size);
int sfwrite_newline(fileio_file* file);
int sfpad_to(fileio_file* file, int column);
