// Smacker movie library calls (our own declarations) over FFmpeg, movie sound on the shared audio output, and the DirectSound object movies need.
//
// FFmpeg's Smacker demuxer and decoders give whole 8-bit frames with their palettes. This layer reads
// the header itself for what FFmpeg does not report (the frame count without the ring frame, the
// Y-doubled and Y-interlaced flags, which tracks hold sound), keeps time on the layer's clock, finds
// the changed rectangles by comparing each frame with the last one shown, and converts through its
// own blitter. Going back to the start reopens the demuxer, so no seeking support is needed.
#include "platform/audio/smacker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "platform/audio/audio.h"
#include "platform/core/clock.h"
#include "platform/core/streams.h"
#include "platform/core/vfs.h"

// Each object stands for one hold on the shared audio output: DirectSoundCreate takes the hold
// before allocating it, and IDirectSound_Release deletes the object and gives the hold back.
struct IDirectSound {
    int level = 0;
};

namespace {
// SmackOpen reads header fields up to the seventh track rate, which ends at byte 72 + 4 * 7 = 100,
// so every field it takes lies inside these bytes.
constexpr int HEADER_SIZE = 104;
constexpr int TRACKS = 7;
// SmackOpen refuses larger sides, which bounds the coded picture to 4096 * 4096 bytes (16 MiB) and
// the row-doubled one to 32 MiB.
constexpr uint32_t MAX_SIDE = 4096;
constexpr int IO_BUFFER_SIZE = 4096;
constexpr uint32_t FLAG_Y_INTERLACE = 2;
constexpr uint32_t FLAG_Y_DOUBLE = 4;

// Shared by all movies. open_tracks reads sound_allowed while a movie opens, so a movie opened
// before SmackSoundUseDirectSound succeeded stays silent for its whole life.
struct SmackerState {
    bool sound_allowed = false;
    bool fail_next_sound_use = false;
};
SmackerState smacker;

uint32_t le32(const uint8_t* bytes)
{
    // The top byte is cast first because a value of 0x80 or more shifted by 24 does not fit the
    // int it would be promoted to. Bytes 40 01 00 00 give 0x140 = 320.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

struct Rect {
    uint32_t x, y, w, h;
};

// One sound track that plays: its decoder, its converter to 16-bit samples and its streaming source.
struct Track {
    uint32_t mask = 0;  // the track's bit in open and volume masks
    int stream = -1;
    AVCodecContext* codec = nullptr;
    // Built by convert_audio from the first decoded frame and freed by flush_sound, so null here
    // means "build it with the next frame".
    SwrContext* converter = nullptr;
    int channels = 0;
    int rate = 0;
    AudioStream* output = nullptr;
    uint32_t volume = SMACK_VOLUME_NORMAL;
    uint32_t pan = SMACK_PAN_CENTRE;
};
}  // namespace

// The decoder runs one frame ahead: load_frame fills next and next_palette, and SmackDoFrame
// expands that picture, compares it with shown and then makes it the new shown.
struct SmackDecoder {
    FILE* file = nullptr;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    int video_stream = -1;
    // Indexed by stream number. These are copies because close_stream frees the demuxer's own
    // parameters, while the codecs outlive each reopening.
    std::vector<AVCodecParameters*> saved_parameters;          // per stream, for the codecs
    int audio_streams[TRACKS] = {-1, -1, -1, -1, -1, -1, -1};  // stream of each track in the file
    std::vector<Track> tracks;
    // One hold on the audio output for the whole movie, however many tracks play; free_decoder
    // releases it.
    bool audio_held = false;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;

    uint32_t coded_width = 0, coded_height = 0, flags = 0;
    std::vector<uint8_t> next;  // the decoded frame the next SmackDoFrame shows (coded size)
    uint32_t next_palette[256] = {};
    // Set by load_frame and cleared when SmackDoFrame shows the frame, so a second SmackDoFrame
    // without SmackNextFrame yields no rectangles.
    bool next_ready = false;
    bool next_lost = false;      // the frame the next SmackDoFrame shows could not be read or decoded
    std::vector<uint8_t> shown;  // the last frame shown (shown size)
    uint32_t shown_palette[256] = {};
    bool have_shown = false;
    std::vector<Rect> rects;
    size_t rect_index = 0;

    uint8_t* buffer = nullptr;
    uint32_t left = 0, top = 0, pitch = 0, buffer_height = 0;

    int64_t period_us = 100000;
    bool started = false;
    // Compared directly with QueryPerformanceCounter, whose ticks are taken as microseconds. It
    // has a meaning only while started is true.
    int64_t due_us = 0;
    bool sound_on = true;
};

namespace {
int read_file(void* opaque, uint8_t* buffer, int size)
{
    const size_t count = std::fread(buffer, 1, static_cast<size_t>(size), static_cast<FILE*>(opaque));
    // FFmpeg expects AVERROR_EOF rather than 0 at the end of the data; a read error that yields no
    // bytes is reported the same way.
    return count == 0 ? AVERROR_EOF : static_cast<int>(count);
}

int64_t seek_file(void* opaque, int64_t offset, int whence)
{
    FILE* const file = static_cast<FILE*>(opaque);
    // With AVSEEK_SIZE FFmpeg asks for the file size instead of a seek. AVSEEK_FORCE is only a
    // hint, so it is masked off before whence reaches fseeko.
    if (whence & AVSEEK_SIZE)
        return vfs_file_size(file);
    if (fseeko(file, offset, whence & ~AVSEEK_FORCE) != 0)
        return -1;
    return ftello(file);
}

void close_stream(SmackDecoder* d)
{
    // The demuxer goes first because it still refers to the I/O context, which it does not free
    // when the I/O is custom. The buffer is freed through io->buffer since FFmpeg may have
    // replaced the one passed in. Both pointers end up null, so a repeated call does nothing.
    if (d->format)
        avformat_close_input(&d->format);
    if (d->io) {
        av_freep(&d->io->buffer);
        avio_context_free(&d->io);
    }
}

// Opens the demuxer at the start of the file; streams of tracks that do not play are skipped.
bool open_stream(SmackDecoder* d)
{
    close_stream(d);
    if (std::fseek(d->file, 0, SEEK_SET) != 0)
        return false;
    auto* const io_buffer = static_cast<uint8_t*>(av_malloc(IO_BUFFER_SIZE));
    if (!io_buffer)
        return false;
    d->io = avio_alloc_context(io_buffer, IO_BUFFER_SIZE, 0, d->file, read_file, nullptr, seek_file);
    if (!d->io) {
        // Until avio_alloc_context succeeds the buffer belongs to this function; afterwards
        // close_stream frees it through the context.
        av_free(io_buffer);
        return false;
    }
    d->format = avformat_alloc_context();
    if (!d->format)
        return false;
    d->format->pb = d->io;
    d->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&d->format, nullptr, av_find_input_format("smk"), nullptr) < 0)
        return false;  // the context is freed on failure
    // Everything is discarded first and the wanted streams are switched back on. On the first call
    // from SmackOpen no stream is chosen yet, so that opening serves only to list the streams.
    for (unsigned i = 0; i < d->format->nb_streams; ++i)
        d->format->streams[i]->discard = AVDISCARD_ALL;
    if (d->video_stream >= 0 && static_cast<unsigned>(d->video_stream) < d->format->nb_streams)
        d->format->streams[d->video_stream]->discard = AVDISCARD_DEFAULT;
    for (const Track& track : d->tracks)
        d->format->streams[track.stream]->discard = AVDISCARD_DEFAULT;
    return true;
}

AVCodecContext* open_codec(const AVCodecParameters* parameters)
{
    const AVCodec* const codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return nullptr;
    // With one thread there is no frame-threading delay between a packet and its picture, which
    // suits decode_next taking a picture right after sending its packet.
    context->thread_count = 1;
    // avcodec_free_context also sets the pointer to null, so a failed set-up returns null below.
    if (avcodec_parameters_to_context(context, parameters) < 0 || avcodec_open2(context, codec, nullptr) < 0)
        avcodec_free_context(&context);
    return context;
}

void close_track(Track& track)
{
    audio_stream_close(track.output);
    track.output = nullptr;
    swr_free(&track.converter);
    avcodec_free_context(&track.codec);
}

void free_decoder(SmackDecoder* d)
{
    // SmackOpen also calls this for a half-built decoder. The order matters: the demuxer closes
    // before the file it reads from, and the tracks close their outputs before the hold on the
    // audio output is released.
    close_stream(d);
    for (Track& track : d->tracks)
        close_track(track);
    if (d->audio_held)
        audio_release();
    avcodec_free_context(&d->video);
    for (AVCodecParameters*& parameters : d->saved_parameters)
        avcodec_parameters_free(&parameters);
    av_packet_free(&d->packet);
    av_frame_free(&d->frame);
    if (d->file)
        platform_fclose(d->file);
    delete d;
}

// Opens a streaming source for each track asked for that has sound, on the shared output.
void open_tracks(SmackDecoder* d, uint32_t open_flags)
{
    if (!smacker.sound_allowed)
        return;
    for (int i = 0; i < TRACKS; ++i) {
        if (d->audio_streams[i] < 0 || !(open_flags & (SMACKTRACK1 << i)))
            continue;
        // The hold is taken at the first track that is wanted and present, so a movie without such
        // a track leaves the audio output alone.
        if (!d->audio_held) {
            if (!audio_acquire())
                return;
            d->audio_held = true;
        }
        Track track;
        track.mask = SMACKTRACK1 << i;
        track.stream = d->audio_streams[i];
        track.codec = open_codec(d->saved_parameters[static_cast<size_t>(track.stream)]);
        track.output = audio_stream_open();
        // A track that cannot be opened is dropped and the movie goes on with the others.
        if (!track.codec || !track.output) {
            close_track(track);
            continue;
        }
        // Track has no destructor, so this copy takes over the raw pointers; from here on
        // free_decoder closes them through d->tracks.
        d->tracks.push_back(track);
    }
}

bool same_palette(const uint32_t* a, const uint32_t* b) { return std::memcmp(a, b, 256 * sizeof(uint32_t)) == 0; }

// The gain of each side for a pan from 0 (left) over SMACK_PAN_CENTRE (both at full) to 0xFFFF
// (right), times the volume (SMACK_VOLUME_NORMAL plays the samples as they are).
void side_gains(const Track& track, double& left, double& right)
{
    // Moving the pan away from the centre lowers the opposite side and leaves the near side at the
    // full volume. At normal volume pan 0 gives left 1.0 and right 0.0, and a pan of half
    // SMACK_PAN_CENTRE gives left 1.0 and right 0.5.
    const double volume = static_cast<double>(track.volume) / SMACK_VOLUME_NORMAL;
    const double pan = track.pan;
    left = volume * (pan <= SMACK_PAN_CENTRE ? 1.0 : (SMACK_PAN_RIGHT - pan) / (SMACK_PAN_RIGHT - SMACK_PAN_CENTRE));
    right = volume * (pan >= SMACK_PAN_CENTRE ? 1.0 : pan / SMACK_PAN_CENTRE);
}

int16_t scaled(int16_t sample, double gain)
{
    const double value = sample * gain;
    // Clamping keeps loud samples from wrapping round: 20000 at gain 2 would be 40000 and becomes
    // 32767. Fractions are cut towards zero.
    return static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
}

// Converts to 16-bit stereo (so that the track can be panned) and applies the volume and the pan.
void convert_audio(Track& track, AVFrame* frame)
{
    // Input and output rates are the same, so the converter changes only the sample format and the
    // channel layout.
    if (!track.converter) {
        AVChannelLayout out_layout;
        track.channels = 2;
        track.rate = frame->sample_rate;
        av_channel_layout_default(&out_layout, track.channels);
        if (frame->ch_layout.nb_channels < 1 || track.rate <= 0 ||
            swr_alloc_set_opts2(&track.converter, &out_layout, AV_SAMPLE_FMT_S16, track.rate, &frame->ch_layout,
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
            swr_init(track.converter) < 0) {
            // This leaves the pointer null, so the next frame tries to build the converter again.
            swr_free(&track.converter);
            return;
        }
    }
    // An upper bound in samples per channel, used to size the buffer; swr_convert then tells how
    // many were really written.
    const int capacity = swr_get_out_samples(track.converter, frame->nb_samples);
    if (capacity <= 0)
        return;
    std::vector<int16_t> samples(static_cast<size_t>(capacity) * track.channels);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(samples.data())};
    const int converted = swr_convert(track.converter, out, capacity, const_cast<const uint8_t**>(frame->extended_data),
                                      frame->nb_samples);
    if (track.volume != SMACK_VOLUME_NORMAL || track.pan != SMACK_PAN_CENTRE) {
        double gains[2];
        side_gains(track, gains[0], gains[1]);
        // Samples are interleaved left, right, so i % 2 picks the gain of the side. A negative
        // result of swr_convert counts as no samples here.
        for (size_t i = 0; i < static_cast<size_t>(std::max(converted, 0)) * 2; ++i)
            samples[i] = scaled(samples[i], gains[i % 2]);
    }
    audio_stream_queue(track.output, samples.data(), converted, track.channels, track.rate);
}

void feed_audio(SmackDecoder* d, Track& track)
{
    // While sound is off the packets are not even decoded, so the sound of that stretch is lost
    // rather than played late. The packet stays the caller's to unreference.
    if (!d->sound_on || avcodec_send_packet(track.codec, d->packet) < 0)
        return;
    // One packet may give several frames or none, so the decoder is drained until it has no more.
    while (avcodec_receive_frame(track.codec, d->frame) == 0) {
        convert_audio(track, d->frame);
        av_frame_unref(d->frame);
    }
}

bool take_video_frame(SmackDecoder* d)
{
    const AVFrame* const frame = d->frame;
    // next was sized once from the header, so a picture of another size or format is refused
    // instead of being copied into it.
    if (frame->format != AV_PIX_FMT_PAL8 || static_cast<uint32_t>(frame->width) != d->coded_width ||
        static_cast<uint32_t>(frame->height) != d->coded_height)
        return false;
    // Rows are copied one at a time because FFmpeg may pad each row, making linesize larger than
    // the width.
    for (uint32_t row = 0; row < d->coded_height; ++row)
        std::memcpy(d->next.data() + static_cast<size_t>(row) * d->coded_width,
                    frame->data[0] + static_cast<ptrdiff_t>(row) * frame->linesize[0], d->coded_width);
    // For PAL8 FFmpeg puts the palette in the second data plane as 256 colours of 32 bits, which
    // is exactly the size of next_palette.
    std::memcpy(d->next_palette, frame->data[1], sizeof d->next_palette);
    return true;
}

// Reads on to the next video frame, playing the sound on the way.
bool decode_next(SmackDecoder* d)
{
    // False means no picture: the end of the file, a read or decoding error, a picture of the
    // wrong shape, or no demuxer because reopening failed.
    while (d->format && av_read_frame(d->format, d->packet) >= 0) {
        const int stream = d->packet->stream_index;
        if (stream == d->video_stream) {
            const int sent = avcodec_send_packet(d->video, d->packet);
            // The decoder keeps its own reference to the data, so the packet can be released
            // before the result is checked, on the failure path too.
            av_packet_unref(d->packet);
            if (sent < 0)
                return false;
            const int received = avcodec_receive_frame(d->video, d->frame);
            // The decoder wants more input before it can give a picture, so reading goes on.
            if (received == AVERROR(EAGAIN))
                continue;
            if (received < 0)
                return false;
            const bool taken = take_video_frame(d);
            av_frame_unref(d->frame);
            return taken;
        }
        for (Track& track : d->tracks)
            if (track.stream == stream)
                feed_audio(d, track);
        av_packet_unref(d->packet);
    }
    return false;
}

void publish_palette(Smack* movie)
{
    SmackDecoder* const d = movie->decoder;
    for (int i = 0; i < 256; ++i) {
        // Colours are 0xAARRGGBB and the movie wants bytes in the order red, green, blue:
        // 0xFF102030 becomes 10 20 30.
        movie->Palette[3 * i] = static_cast<uint8_t>(d->next_palette[i] >> 16);
        movie->Palette[3 * i + 1] = static_cast<uint8_t>(d->next_palette[i] >> 8);
        movie->Palette[3 * i + 2] = static_cast<uint8_t>(d->next_palette[i]);
    }
    // The comparison is with the palette last shown, not the one last loaded, so a change in a
    // frame that SmackGoto passes over is still reported.
    movie->NewPalette = !d->have_shown || !same_palette(d->next_palette, d->shown_palette);
}

// Decodes the frame FrameNum names next and publishes its palette.
void load_frame(Smack* movie)
{
    SmackDecoder* const d = movie->decoder;
    // When no frame could be decoded, Palette keeps its former contents and NewPalette is 0, so
    // the caller goes on with the colours it has.
    d->next_ready = decode_next(d);
    d->next_lost = !d->next_ready;
    if (d->next_ready)
        publish_palette(movie);
    else
        movie->NewPalette = 0;
}

void flush_sound(SmackDecoder* d)
{
    for (Track& track : d->tracks) {
        // Drops what is queued but not yet heard, then resets the decoder and discards the
        // converter, since both may hold samples from before the jump.
        audio_stream_drop(track.output);
        avcodec_flush_buffers(track.codec);
        swr_free(&track.converter);
    }
}

// Back to the start of the file, with frame 0 decoded.
void restart(Smack* movie)
{
    SmackDecoder* const d = movie->decoder;
    flush_sound(d);
    // Smacker frames build on the one before, so the decoder must forget the old picture before it
    // is given frame 0.
    avcodec_flush_buffers(d->video);
    // If reopening fails the demuxer is left null, and load_frame then marks the frame as lost.
    // The shown picture is kept, so frame 0 is compared with what is on view.
    if (!open_stream(d))
        close_stream(d);
    movie->FrameNum = 0;
    load_frame(movie);
}

// The coded frame as shown: Y-doubled rows twice, Y-interlaced rows with a black row after each.
void expand_frame(const SmackDecoder* d, std::vector<uint8_t>& out)
{
    // out must already have the shown size. With doubling, coded row 3 lands in rows 6 and 7. If
    // both flags are set, Y-double wins and the second row is a copy, not black.
    const uint32_t w = d->coded_width;
    const bool doubled = d->flags & (FLAG_Y_DOUBLE | FLAG_Y_INTERLACE);
    for (uint32_t row = 0; row < d->coded_height; ++row) {
        const uint8_t* const source = d->next.data() + static_cast<size_t>(row) * w;
        if (!doubled) {
            std::memcpy(out.data() + static_cast<size_t>(row) * w, source, w);
            continue;
        }
        std::memcpy(out.data() + static_cast<size_t>(2 * row) * w, source, w);
        if (d->flags & FLAG_Y_DOUBLE)
            std::memcpy(out.data() + static_cast<size_t>(2 * row + 1) * w, source, w);
        else
            std::memset(out.data() + static_cast<size_t>(2 * row + 1) * w, 0, w);
    }
}

// The changed rectangles between two pictures: per band of 4 rows the span of changed columns;
// neighbouring changed bands join into one rectangle.
void find_rects(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, uint32_t w, uint32_t h,
                bool whole, std::vector<Rect>& rects)
{
    rects.clear();
    if (whole) {
        rects.push_back({0, 0, w, h});
        return;
    }
    bool open = false;
    // If band 0 changes in columns 10 to 19 and band 4 in columns 30 to 39, the first gives {10,
    // 0, 10, 4} and the second widens it to {10, 0, 30, 8}. An unchanged band ends the rectangle,
    // so a later change starts a new one.
    for (uint32_t band = 0; band < h; band += 4) {
        uint32_t x0 = w, x1 = 0;
        // The last band may be shorter: a height of 10 gives bands of 4, 4 and 2 rows.
        const uint32_t rows = std::min(4u, h - band);
        for (uint32_t row = band; row < band + rows; ++row)
            for (uint32_t x = 0; x < w; ++x)
                if (before[static_cast<size_t>(row) * w + x] != after[static_cast<size_t>(row) * w + x]) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x + 1);
                }
        // A changed pixel makes x1 at least 1, so 0 means the band is unchanged.
        if (x1 == 0) {
            open = false;
            continue;
        }
        if (open) {
            Rect& last = rects.back();
            const uint32_t right = std::max(last.x + last.w, x1);
            last.x = std::min(last.x, x0);
            last.w = right - last.x;
            last.h += rows;
        } else {
            rects.push_back({x0, band, x1 - x0, rows});
            open = true;
        }
    }
}

void copy_to_buffer(const SmackDecoder* d, uint32_t w, uint32_t h)
{
    // The offsets are checked first because the unsigned subtractions below would wrap round if
    // left or top lay beyond the buffer.
    if (!d->buffer || d->left >= d->pitch || d->top >= d->buffer_height)
        return;
    // The buffer has one byte per pixel, so the pitch is also the limit on columns: pitch 640,
    // left 600 and a width of 320 copy 40 columns.
    const uint32_t columns = std::min(w, d->pitch - d->left);
    const uint32_t rows = std::min(h, d->buffer_height - d->top);
    for (uint32_t row = 0; row < rows; ++row)
        std::memcpy(d->buffer + static_cast<size_t>(d->top + row) * d->pitch + d->left,
                    d->shown.data() + static_cast<size_t>(row) * w, columns);
}

// The next frame is due one period after the last one's due time, unless the movie fell behind by
// more than a frame (it was not driven, or paused): then one period from now.
void schedule_next(SmackDecoder* d)
{
    const int64_t now = QueryPerformanceCounter();
    // With a period of 100000 and a due time of 1000000, a call at 1030000 is 30000 late and the
    // next frame is due at 1100000, so small delays do not add up. A call at 1250000 is too late
    // to catch up, and the next is due at 1350000.
    const int64_t base = d->started && now - d->due_us <= d->period_us ? d->due_us : now;
    d->due_us = base + d->period_us;
    d->started = true;
}

bool read_header(FILE* file, uint8_t* header)
{
    return std::fread(header, 1, HEADER_SIZE, file) == static_cast<size_t>(HEADER_SIZE) &&
           (std::memcmp(header, "SMK2", 4) == 0 || std::memcmp(header, "SMK4", 4) == 0);
}

uint16_t pack_pixel(uint32_t layout, uint8_t r, uint8_t g, uint8_t b)
{
    // The top bit is set in the 5-5-5 layout. Red 255, green 128, blue 0 gives 0xFE00 there and
    // 0xFC00 in 5-6-5.
    if (layout == SMACKBUFFER555)
        return static_cast<uint16_t>(0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
}  // namespace

// table is derived from flags and palette, so whatever changes either must call build_table before
// the next SmackBlit.
struct SmackBuf {
    uint32_t flags = 0;
    uint8_t palette[768] = {};
    uint16_t table[256] = {};
};

namespace {
void build_table(SmackBuf* blit)
{
    // Any layout other than 5-5-5 is treated as 5-6-5, so the table is usable whatever flags are
    // given.
    const uint32_t layout = (blit->flags & SMACKBUFFER_MASK) == SMACKBUFFER555 ? SMACKBUFFER555 : SMACKBUFFER565;
    for (int i = 0; i < 256; ++i)
        blit->table[i] = pack_pixel(layout, blit->palette[3 * i], blit->palette[3 * i + 1], blit->palette[3 * i + 2]);
}
}  // namespace

// ---- DirectSound ----

HRESULT DirectSoundCreate(const GUID*, LPDIRECTSOUND* out, void*)
{
    if (!out)
        return DSERR_INVALIDPARAM;
    *out = nullptr;
    // The output is acquired before the object exists, so a failure leaves the caller with a null
    // object and nothing to release.
    if (!audio_acquire())
        return DSERR_NODRIVER;
    *out = new IDirectSound{};
    return DS_OK;
}

HRESULT IDirectSound_SetCooperativeLevel(LPDIRECTSOUND sound, HWND, DWORD level)
{
    if (!sound)
        return DSERR_INVALIDPARAM;
    sound->level = static_cast<int>(level);
    return DS_OK;
}

DWORD IDirectSound_Release(LPDIRECTSOUND sound)
{
    // There is no reference count: the first release destroys the object, and the pointer must not
    // be used afterwards.
    if (!sound)
        return 0;
    delete sound;
    audio_release();
    return 0;
}

// ---- the movie ----

int SmackSoundUseDirectSound(LPDIRECTSOUND)
{
    // A requested failure is used up by one call, so the next call behaves normally again.
    if (smacker.fail_next_sound_use) {
        smacker.fail_next_sound_use = false;
        return 0;
    }
    // Acquired and released at once just to learn whether an output can be opened. Each movie
    // takes its own hold in open_tracks, and the object passed in plays no part.
    if (!audio_acquire())
        return 0;
    audio_release();
    smacker.sound_allowed = true;
    return 1;
}

Smack* SmackOpen(const char* name, uint32_t flags, intptr_t)
{
    if (!name)
        return nullptr;
    av_log_set_level(AV_LOG_QUIET);
    FILE* const file = vfs_fopen(name, "rb");
    if (!file)
        return nullptr;
    uint8_t header[HEADER_SIZE];
    auto* const d = new SmackDecoder{};
    // From here the decoder owns the file, so each failure below goes through free_decoder, which
    // closes it.
    d->file = file;
    if (!read_header(file, header)) {
        free_decoder(d);
        return nullptr;
    }
    const uint32_t frames = le32(header + 12);
    const auto rate = static_cast<int32_t>(le32(header + 16));
    d->coded_width = le32(header + 4);
    d->coded_height = le32(header + 8);
    d->flags = le32(header + 20);
    if (frames == 0 || d->coded_width == 0 || d->coded_height == 0 || d->coded_width > MAX_SIDE ||
        d->coded_height > MAX_SIDE) {
        free_decoder(d);
        return nullptr;
    }
    // A positive rate is in milliseconds and a negative one in units of 10 microseconds: 67 gives
    // 67000, -6667 gives 66670, and 0 falls back to 100000, ten frames a second. Widening before
    // the negation keeps the most negative 32-bit value from overflowing.
    d->period_us = rate > 0 ? int64_t{rate} * 1000 : rate < 0 ? -int64_t{rate} * 10 : 100000;
    d->packet = av_packet_alloc();
    d->frame = av_frame_alloc();
    if (!d->packet || !d->frame || !open_stream(d)) {
        free_decoder(d);
        return nullptr;
    }
    // Streams: the video first, then one per track with a rate, in track order.
    int audio_index = 0;
    for (unsigned i = 0; i < d->format->nb_streams; ++i) {
        AVCodecParameters* copy = avcodec_parameters_alloc();
        if (copy)
            avcodec_parameters_copy(copy, d->format->streams[i]->codecpar);
        d->saved_parameters.push_back(copy);
        const AVCodecParameters* const parameters = d->format->streams[i]->codecpar;
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && d->video_stream < 0) {
            d->video_stream = static_cast<int>(i);
        } else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO) {
            // Tracks whose low 24 bits of the rate word are zero have no stream and are stepped
            // over. If only tracks 0 and 2 have a rate, the first audio stream is track 0 and the
            // second is track 2.
            while (audio_index < TRACKS && (le32(header + 72 + 4 * audio_index) & 0xFFFFFF) == 0)
                ++audio_index;
            if (audio_index < TRACKS)
                d->audio_streams[audio_index++] = static_cast<int>(i);
        }
    }
    if (d->video_stream < 0 || !d->saved_parameters[static_cast<size_t>(d->video_stream)] ||
        !(d->video = open_codec(d->saved_parameters[static_cast<size_t>(d->video_stream)]))) {
        free_decoder(d);
        return nullptr;
    }
    // This must come before the second open_stream, which uses d->tracks and d->video_stream to
    // decide which streams are read.
    open_tracks(d, flags);
    open_stream(d);  // again, now that the streams to read are known
    auto* const movie = new Smack{};
    movie->decoder = d;
    movie->Version = header[3] == '4' ? 4 : 2;
    movie->Width = d->coded_width;
    movie->Height = d->flags & (FLAG_Y_DOUBLE | FLAG_Y_INTERLACE) ? 2 * d->coded_height : d->coded_height;
    movie->Frames = frames;
    // Whole milliseconds for the caller: a period of 66670 reports 66. Scheduling uses the exact
    // period_us, so the rounding does not cause drift.
    movie->MSPerFrame = static_cast<uint32_t>(d->period_us / 1000);
    movie->SmackerType = d->flags;
    // Both pictures get their final sizes here, before load_frame copies into next;
    // take_video_frame and expand_frame rely on those sizes.
    d->next.assign(static_cast<size_t>(d->coded_width) * d->coded_height, 0);
    d->shown.assign(static_cast<size_t>(movie->Width) * movie->Height, 0);
    load_frame(movie);
    return movie;
}

int SmackSoundCheck() { return 1; }

void SmackSoundOnOff(Smack* movie, int on)
{
    if (!movie)
        return;
    SmackDecoder* const d = movie->decoder;
    // Switching off pauses what is queued and makes feed_audio skip new packets; switching on
    // resumes the queued part and then the sound of frames read from then on.
    d->sound_on = on != 0;
    for (Track& track : d->tracks) {
        if (on)
            audio_stream_resume(track.output);
        else
            audio_stream_pause(track.output);
    }
}

void SmackUseMMX(int) {}

void SmackToBuffer(Smack* movie, uint32_t left, uint32_t top, uint32_t pitch, uint32_t height, void* buffer, uint32_t)
{
    if (!movie)
        return;
    SmackDecoder* const d = movie->decoder;
    // Only the pointer is kept, and SmackDoFrame writes through it later, so the memory must stay
    // valid until another buffer is set or the movie is closed. A null buffer turns the copying
    // off.
    d->buffer = static_cast<uint8_t*>(buffer);
    d->left = left;
    d->top = top;
    d->pitch = pitch;
    d->buffer_height = height;
}

int SmackWait(Smack* movie)
{
    // A nonzero result means it is too early for the next frame. Before the first SmackDoFrame,
    // and after SmackGoto, there is no due time and the answer is 0.
    if (!movie || !movie->decoder->started)
        return 0;
    return QueryPerformanceCounter() < movie->decoder->due_us ? 1 : 0;
}

void SmackDoFrame(Smack* movie)
{
    if (!movie)
        return;
    SmackDecoder* const d = movie->decoder;
    d->rects.clear();
    d->rect_index = 0;
    // The clock moves on even when the frame was lost, so the movie keeps its pace while the old
    // picture stays.
    schedule_next(d);
    if (!d->next_ready)
        return;
    std::vector<uint8_t> picture(d->shown.size());
    expand_frame(d, picture);
    // A new palette changes colours even where the indexes are equal, so the whole picture counts
    // as changed. This has to be worked out before shown_palette is overwritten below.
    const bool whole = !d->have_shown || !same_palette(d->next_palette, d->shown_palette);
    find_rects(d->shown, picture, movie->Width, movie->Height, whole, d->rects);
    d->shown.swap(picture);
    std::memcpy(d->shown_palette, d->next_palette, sizeof d->shown_palette);
    d->have_shown = true;
    d->next_ready = false;
    copy_to_buffer(d, movie->Width, movie->Height);
}

int SmackToBufferRect(Smack* movie, uint32_t)
{
    if (!movie)
        return 0;
    SmackDecoder* const d = movie->decoder;
    // Hands out one rectangle of the last SmackDoFrame per call and 0 when none are left, so
    // callers can loop on the result.
    if (d->rect_index >= d->rects.size())
        return 0;
    const Rect& rect = d->rects[d->rect_index++];
    movie->LastRectx = rect.x;
    movie->LastRecty = rect.y;
    movie->LastRectw = rect.w;
    movie->LastRecth = rect.h;
    return 1;
}

void SmackNextFrame(Smack* movie)
{
    if (!movie)
        return;
    // With 10 frames, FrameNum 9 is the last, and the next step goes back to 0.
    if (movie->FrameNum + 1 >= movie->Frames) {
        restart(movie);  // the picture of frame 0 is what a ring frame would give
        return;
    }
    ++movie->FrameNum;
    load_frame(movie);
}

void SmackGoto(Smack* movie, uint32_t frame)
{
    if (!movie)
        return;
    restart(movie);
    movie->decoder->started = false;
    // Frame numbers start at 1 here while FrameNum starts at 0: frame 5 stops at FrameNum 4, and 0
    // is treated as 1.
    const uint32_t target = std::clamp<uint32_t>(frame, 1, movie->Frames) - 1;
    // The frames between must be decoded one by one because each builds on the one before. The
    // loop stops early at a frame that could not be decoded.
    while (movie->FrameNum < target && movie->decoder->next_ready) {
        ++movie->FrameNum;
        load_frame(movie);
    }
}

void SmackVolumePan(Smack* movie, uint32_t track_mask, uint32_t volume, uint32_t pan)
{
    if (!movie)
        return;
    for (Track& track : movie->decoder->tracks)
        if (track.mask & track_mask) {
            // The gains are applied in convert_audio, so a change is heard from the next converted
            // frame on; sound already queued keeps its old level. One mask can address several
            // tracks.
            track.volume = std::min<uint32_t>(volume, SMACK_VOLUME_MAX);
            track.pan = std::min<uint32_t>(pan, SMACK_PAN_RIGHT);
        }
}

void SmackClose(Smack* movie)
{
    if (!movie)
        return;
    free_decoder(movie->decoder);
    delete movie;
}

SmackBuf* SmackBlitOpen(uint32_t flags)
{
    auto* const blit = new SmackBuf{};
    blit->flags = flags;
    build_table(blit);
    return blit;
}

int32_t SmackDDSurfaceType(LPDIRECTDRAWSURFACE surface)
{
    DDPIXELFORMAT format{};
    format.dwSize = sizeof format;
    if (!surface || IDirectDrawSurface_GetPixelFormat(surface, &format) != DD_OK || format.dwRGBBitCount != 16)
        return -1;
    // The width of the green mask tells the two 16-bit layouts apart: six bits in 5-6-5, five in
    // 5-5-5. Any other mask, or a surface that is not 16-bit, gives -1.
    if (format.dwGBitMask == 0x07E0)
        return static_cast<int32_t>(SMACKBUFFER565);
    if (format.dwGBitMask == 0x03E0)
        return static_cast<int32_t>(SMACKBUFFER555);
    return -1;
}

void SmackBlitSetFlags(SmackBuf* blit, uint32_t flags)
{
    if (!blit)
        return;
    blit->flags = flags;
    build_table(blit);
}

void SmackBlitSetPalette(SmackBuf* blit, const uint8_t* palette, uint32_t)
{
    if (!blit || !palette)
        return;
    // Copies 256 colours of three bytes each, red, green, blue, so the caller must supply 768
    // bytes and may discard them afterwards.
    std::memcpy(blit->palette, palette, sizeof blit->palette);
    build_table(blit);
}

void SmackBlit(SmackBuf* blit, void* destination, uint32_t destination_pitch, uint32_t dest_x, uint32_t dest_y,
               const void* source, uint32_t source_pitch, uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    if (!blit || !destination || !source)
        return;
    // At double size each source pixel fills a 2 by 2 block: row 1, column 3 of the source
    // rectangle goes to rows dest_y + 2 and + 3, columns dest_x + 6 and + 7. Nothing is clipped,
    // so the caller must keep both rectangles within their pictures.
    const uint32_t scale = (blit->flags & 3) == SMACKBLIT2X ? 2 : 1;
    auto* const out = static_cast<uint8_t*>(destination);
    const auto* const in = static_cast<const uint8_t*>(source);
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* const indexes = in + static_cast<size_t>(y + row) * source_pitch + x;
        for (uint32_t copy = 0; copy < scale; ++copy) {
            // The pitch is in bytes but dest_x is in pixels, so dest_x is added after the cast to
            // 16-bit pixels.
            auto* const pixels = reinterpret_cast<uint16_t*>(out + static_cast<size_t>(dest_y + row * scale + copy) *
                                                                       destination_pitch) +
                                 dest_x;
            for (uint32_t column = 0; column < width; ++column)
                for (uint32_t k = 0; k < scale; ++k)
                    pixels[column * scale + k] = blit->table[indexes[column]];
        }
    }
}

void SmackBlitClose(SmackBuf* blit) { delete blit; }

// Reports on the frame loaded last; the flag stays set through SmackDoFrame until another frame is
// loaded.
bool smack_frame_lost(const Smack* movie) { return movie && movie->decoder->next_lost; }

void smack_fail_next_sound_use() { smacker.fail_next_sound_use = true; }

bool smack_sound_playing(const Smack* movie)
{
    if (!movie)
        return false;
    const std::vector<Track>& tracks = movie->decoder->tracks;
    return std::any_of(tracks.begin(), tracks.end(),
                       [](const Track& track) { return audio_stream_playing(track.output); });
}
