// Smacker movie library calls (our own declarations) over FFmpeg, movie sound on the shared audio output, and the DirectSound object movies need.
#pragma once

#include <cstdint>

#include "platform/directx/ddraw.h"
#include "platform/win32/win32types.h"

// ---- DirectSound: only whether the object exists matters; it holds the shared audio output ----

struct IDirectSound;
using LPDIRECTSOUND = IDirectSound*;

constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078);
constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057);
constexpr DWORD DSSCL_NORMAL = 1;

// Fails (DSERR_NODRIVER) only when no audio output can be opened.
HRESULT DirectSoundCreate(const GUID* device, LPDIRECTSOUND* out, void* outer);
HRESULT IDirectSound_SetCooperativeLevel(LPDIRECTSOUND sound, HWND window, DWORD level);
DWORD IDirectSound_Release(LPDIRECTSOUND sound);

// ---- the movie ----

struct SmackDecoder;

// An open movie. Frame numbers count from 0; the ring frame (header flag 1) is not counted.
struct Smack {
    uint32_t Version;  // 2 or 4
    uint32_t Width;    // the shown picture: Y-doubled and Y-interlaced movies have twice the coded height
    uint32_t Height;
    uint32_t Frames;
    uint32_t MSPerFrame;   // rounded down
    uint32_t SmackerType;  // the header flags: 1 ring frame, 2 Y-interlaced, 4 Y-doubled
    uint32_t NewPalette;   // the frame the next SmackDoFrame shows has another palette than the last shown
    uint8_t Palette[772];  // its 256 red, green, blue triplets
    uint32_t PalType;
    uint32_t FrameNum;  // the frame the next SmackDoFrame shows (the last shown after it)
    uint32_t LastRectx, LastRecty, LastRectw, LastRecth;  // set by SmackToBufferRect
    SmackDecoder* decoder;
};

// Open flags: the audio tracks to play (track 1 is the first).
constexpr uint32_t SMACKTRACK1 = 0x02000;
constexpr uint32_t SMACKTRACKS = 0xFE000;

// Blitter flags: the size mode and the target's 16-bit layout.
constexpr uint32_t SMACKBLIT1X = 1;
constexpr uint32_t SMACKBLIT2X = 2;              // twice the width and height
constexpr uint32_t SMACKBUFFER555 = 0x80000000;  // 5-5-5 with the top bit set, as the screen's pixels
constexpr uint32_t SMACKBUFFER565 = 0xC0000000;
constexpr uint32_t SMACKBUFFER_MASK = 0xC0000000;

struct SmackBuf;

// Lets movies play their sound on the shared audio output (the sound object is the library's own);
// nonzero when that output can be opened.
int SmackSoundUseDirectSound(LPDIRECTSOUND sound);
// Opens a movie by its full Windows name; none when the file is missing or not a movie this layer
// can play (no frames, or a side longer than 4096 pixels). extra is not used.
Smack* SmackOpen(const char* name, uint32_t flags, intptr_t extra);
int SmackSoundCheck();
// Sound off pauses the movie's sound and drops what is decoded meanwhile; on resumes it.
void SmackSoundOnOff(Smack* movie, int on);
void SmackUseMMX(int use);
// Frames are decoded into buffer at (left, top): pitch bytes per row, height rows.
void SmackToBuffer(Smack* movie, uint32_t left, uint32_t top, uint32_t pitch, uint32_t height, void* buffer,
                   uint32_t flags);
// Nonzero while the frame the next SmackDoFrame shows is not yet due.
int SmackWait(Smack* movie);
// Shows the current frame: copies it into the buffer and finds the rectangles that changed since
// the last frame shown (the whole picture for the first frame and after a palette change).
void SmackDoFrame(Smack* movie);
// Gives the next changed rectangle in LastRect*; 0 when none is left.
int SmackToBufferRect(Smack* movie, uint32_t sound_track);
// On to the next frame; after the last one, frame 0 again.
void SmackNextFrame(Smack* movie);
// Goes to a frame counted from 1 (so 1 is the first frame); the next SmackDoFrame shows it.
void SmackGoto(Smack* movie, uint32_t frame);
// Volume and pan of the tracks in the mask, for the sound decoded from now on: a volume of
// SMACK_VOLUME_NORMAL plays the samples as they are (up to twice that louder); a pan of 0 is all
// left, SMACK_PAN_CENTRE both sides at full, SMACK_PAN_RIGHT all right.
constexpr uint32_t SMACK_VOLUME_NORMAL = 0x8000;
constexpr uint32_t SMACK_VOLUME_MAX = 0x10000;
constexpr uint32_t SMACK_PAN_CENTRE = 0x8000;
constexpr uint32_t SMACK_PAN_RIGHT = 0xFFFF;
void SmackVolumePan(Smack* movie, uint32_t track_mask, uint32_t volume, uint32_t pan);
void SmackClose(Smack* movie);

SmackBuf* SmackBlitOpen(uint32_t flags);
// The blitter layout for a DirectDraw surface: SMACKBUFFER555 or SMACKBUFFER565, -1 when unsupported.
int32_t SmackDDSurfaceType(LPDIRECTDRAWSURFACE surface);
void SmackBlitSetFlags(SmackBuf* blit, uint32_t flags);
void SmackBlitSetPalette(SmackBuf* blit, const uint8_t* palette, uint32_t type);
// Converts the rectangle (x, y, width, height) of the 8-bit source into 16-bit pixels at destination
// pixel (dest_x, dest_y), twice as wide and high in the doubled mode. The caller clips.
void SmackBlit(SmackBuf* blit, void* destination, uint32_t destination_pitch, uint32_t dest_x, uint32_t dest_y,
               const void* source, uint32_t source_pitch, uint32_t x, uint32_t y, uint32_t width, uint32_t height);
void SmackBlitClose(SmackBuf* blit);

// Whether the frame the next SmackDoFrame shows could not be read although the header counts it: the
// file is cut short or damaged there, and SmackDoFrame shows nothing new.
bool smack_frame_lost(const Smack* movie);

// Tests: the next SmackSoundUseDirectSound fails; whether a movie's sound is playing.
void smack_fail_next_sound_use();
bool smack_sound_playing(const Smack* movie);
