// Win32-shaped types and constants that the engine is written against (our own declarations).
#pragma once

#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using BOOL = int32_t;
using LONG = int32_t;
using HRESULT = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// Only declared here, so code can pass and compare an HWND without seeing the record's fields.
struct WindowRecord;
using HWND = WindowRecord*;
struct DeviceContextRecord;
using HDC = DeviceContextRecord*;

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

// Right and bottom are exclusive: left 10 and right 50 make a width of 40.
struct RECT {
    LONG left, top, right, bottom;
};

struct POINT {
    LONG x, y;
};

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Message box flags and answers.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONERROR = 0x0010;
// Includes the 0x0010 bit of MB_ICONERROR, so telling the icons apart takes comparing the whole
// masked field (flags & 0x00F0), not testing one bit.
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDRETRY = 4;
