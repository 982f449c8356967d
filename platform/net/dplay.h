// DirectPlay 3 subset: COM start-up and a session object that lists connections, finds, hosts and joins sessions, and queues their system messages.
//
// The object forwards to a backend: UDP discovery on the local network (platform/net/dplay_udp.cpp;
// the headless backend keeps it on the loopback network) or a scripted fake for tests
// (platform/net/dplay_fake.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/win32types.h"

using DPID = DWORD;
struct DirectPlayObject;
using LPDIRECTPLAY3A = DirectPlayObject*;

// Results.
constexpr HRESULT DP_OK = 0;
constexpr HRESULT DPERR_GENERIC = E_FAIL;
constexpr HRESULT DPERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DPERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DPERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DPERR_ALREADYINITIALIZED = static_cast<HRESULT>(0x88770005);
constexpr HRESULT DPERR_ACCESSDENIED = static_cast<HRESULT>(0x8877000A);
constexpr HRESULT DPERR_BUFFERTOOSMALL = static_cast<HRESULT>(0x8877001E);
constexpr HRESULT DPERR_CANTCREATEPLAYER = static_cast<HRESULT>(0x8877003C);
constexpr HRESULT DPERR_CANTCREATESESSION = static_cast<HRESULT>(0x88770046);
constexpr HRESULT DPERR_INVALIDFLAGS = static_cast<HRESULT>(0x88770078);
constexpr HRESULT DPERR_INVALIDOBJECT = static_cast<HRESULT>(0x88770082);
constexpr HRESULT DPERR_INVALIDPLAYER = static_cast<HRESULT>(0x88770096);
constexpr HRESULT DPERR_NOCONNECTION = static_cast<HRESULT>(0x887700AA);
constexpr HRESULT DPERR_NOMESSAGES = static_cast<HRESULT>(0x887700BE);
constexpr HRESULT DPERR_NOPLAYERS = static_cast<HRESULT>(0x887700D2);
constexpr HRESULT DPERR_NOSESSIONS = static_cast<HRESULT>(0x887700DC);
constexpr HRESULT DPERR_TIMEOUT = static_cast<HRESULT>(0x887700F0);
constexpr HRESULT DPERR_UNAVAILABLE = static_cast<HRESULT>(0x887700FA);
constexpr HRESULT DPERR_UNINITIALIZED = static_cast<HRESULT>(0x8877015E);

// Flags.
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD DPENUMSESSIONS_AVAILABLE = 0x1;
constexpr DWORD DPENUMSESSIONS_ALL = 0x2;
constexpr DWORD DPESC_TIMEDOUT = 0x1;
constexpr DWORD DPENUMPLAYERS_LOCAL = 0x8;
constexpr DWORD DPENUMPLAYERS_REMOTE = 0x10;
constexpr DWORD DPENUMPLAYERS_SESSION = 0x80;
constexpr DWORD DPGETCAPS_GUARANTEED = 0x1;
constexpr DWORD DPPLAYERTYPE_GROUP = 0x0;
constexpr DWORD DPPLAYERTYPE_PLAYER = 0x1;
constexpr DWORD DPRECEIVE_ALL = 0x1;
constexpr DWORD DPOPEN_JOIN = 0x1;
constexpr DWORD DPOPEN_CREATE = 0x2;
constexpr DWORD DPSESSION_NEWPLAYERSDISABLED = 0x1;
constexpr DWORD DPSESSION_JOINDISABLED = 0x20;
constexpr DPID DPID_SYSMSG = 0;
constexpr DPID DPID_ALLPLAYERS = 0;

// System message types (the first 32 bits of a message from DPID_SYSMSG).
constexpr DWORD DPSYS_CREATEPLAYERORGROUP = 0x3;
constexpr DWORD DPSYS_DESTROYPLAYERORGROUP = 0x5;
constexpr DWORD DPSYS_SESSIONLOST = 0x31;
constexpr DWORD DPSYS_SETSESSIONDESC = 0x104;

// System messages as bytes, little-endian. Names travel inside the message, each a zero-filled field.
//   create: type, player type, player id, current players, short name [52], long name [20]
//   destroy: type, player type, player id
//   session lost: type
//   session description: type, the 80-byte description below
constexpr size_t DPSYS_CREATE_SIZE = 16 + 52 + 20;
constexpr size_t DPSYS_DESTROY_SIZE = 12;
constexpr size_t DPSYS_SESSIONLOST_SIZE = 4;
constexpr size_t DPSYS_SETSESSIONDESC_SIZE = 4 + 80;
constexpr size_t DP_SHORT_NAME_FIELD = 52;
constexpr size_t DP_LONG_NAME_FIELD = 20;

// The 80-byte session description as bytes: size, flags, instance GUID, application GUID, maximum
// players, current players, two 32-bit name words (not read), two reserved words, four user words.
constexpr size_t DP_SESSION_DESC_BYTES = 80;

struct DPNAME {
    DWORD dwSize;
    DWORD dwFlags;
    const char* lpszShortNameA;  // none, or text valid during the call
    const char* lpszLongNameA;
};

struct DPCAPS {
    DWORD dwSize;  // 40: set by the caller first
    DWORD dwFlags;
    DWORD dwMaxBufferSize;
    DWORD dwMaxQueueSize;
    DWORD dwMaxPlayers;
    DWORD dwHundredBaud;
    DWORD dwLatency;
    DWORD dwMaxLocalPlayers;
    DWORD dwHeaderLength;
    DWORD dwTimeout;
};
static_assert(sizeof(DPCAPS) == 40);

struct DPSESSIONDESC2 {
    DWORD dwSize;
    DWORD dwFlags;
    GUID guidInstance;
    GUID guidApplication;
    DWORD dwMaxPlayers;
    DWORD dwCurrentPlayers;
    const char* lpszSessionNameA;  // none, or text valid during the call
    const char* lpszPasswordA;
    DWORD dwReserved1;
    DWORD dwReserved2;
    DWORD dwUser1;
    DWORD dwUser2;
    DWORD dwUser3;
    DWORD dwUser4;
};

// Reads the 80-byte wire description into d (the name pointers become none); writes d as 80 bytes.
void dp_session_desc_read(const uint8_t* bytes, DPSESSIONDESC2* d);
void dp_session_desc_write(const DPSESSIONDESC2& d, uint8_t* bytes);

using LPDPENUMCONNECTIONSCALLBACK = BOOL (*)(const GUID* service_provider, void* connection, DWORD size,
                                             const DPNAME* name, DWORD flags, void* context);
using LPDPENUMSESSIONSCALLBACK2 = BOOL (*)(const DPSESSIONDESC2* session, DWORD* timeout, DWORD flags, void* context);
using LPDPENUMPLAYERSCALLBACK2 = BOOL (*)(DPID id, DWORD player_type, const DPNAME* name, DWORD flags, void* context);

extern const GUID CLSID_DirectPlay;   // {D1EB6D20-8923-11D0-9D97-00A0C90A43CB}
extern const GUID IID_IDirectPlay3A;  // {133EFE41-32DC-11D0-9CFB-00A0C90A43CB}
bool guid_equal(const GUID& a, const GUID& b);

// COM: initialising counts (a negative result is a failure); CoCreateInstance makes only the
// DirectPlay object, and only after CoInitialize.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();
HRESULT CoCreateInstance(const GUID& class_id, void* outer, DWORD context, const GUID& interface_id, void** out);

DWORD IDirectPlay3A_Release(LPDIRECTPLAY3A dp);
// Lists the connections; an application GUID (or none) does not narrow them here.
HRESULT IDirectPlay3A_EnumConnections(LPDIRECTPLAY3A dp, const GUID* application, LPDPENUMCONNECTIONSCALLBACK callback,
                                      void* context, DWORD flags);
// Chooses the connection whose data EnumConnections gave (the object's first; a second gives
// DPERR_ALREADYINITIALIZED).
HRESULT IDirectPlay3A_InitializeConnection(LPDIRECTPLAY3A dp, const void* connection, DWORD flags);
HRESULT IDirectPlay3A_GetCaps(LPDIRECTPLAY3A dp, DPCAPS* caps, DWORD flags);
// Finds the sessions of the description's application (any, when its GUID is all zero) within the
// timeout: one callback per session (the latest report of each), then one with DPESC_TIMEDOUT.
HRESULT IDirectPlay3A_EnumSessions(LPDIRECTPLAY3A dp, DPSESSIONDESC2* description, DWORD timeout_ms,
                                   LPDPENUMSESSIONSCALLBACK2 callback, void* context, DWORD flags);
// The players of a session found by the last EnumSessions (instance given, DPENUMPLAYERS_SESSION),
// or of the open session (no instance).
HRESULT IDirectPlay3A_EnumPlayers(LPDIRECTPLAY3A dp, const GUID* instance, LPDPENUMPLAYERSCALLBACK2 callback,
                                  void* context, DWORD flags);
// DPOPEN_CREATE hosts a session of the description (its instance GUID is made and written back);
// DPOPEN_JOIN joins the session of the description's instance GUID found by the last EnumSessions.
HRESULT IDirectPlay3A_Open(LPDIRECTPLAY3A dp, DPSESSIONDESC2* description, DWORD flags);
// The local player of the open session; a joiner waits (boundedly) for the host to accept it.
HRESULT IDirectPlay3A_CreatePlayer(LPDIRECTPLAY3A dp, DPID* id, const DPNAME* name, void* event, void* data,
                                   DWORD data_size, DWORD flags);
HRESULT IDirectPlay3A_DestroyPlayer(LPDIRECTPLAY3A dp, DPID id);
HRESULT IDirectPlay3A_GetPlayerCaps(LPDIRECTPLAY3A dp, DPID id, DPCAPS* caps, DWORD flags);
// The next message; *size in: the buffer's bytes, out: the message's. DPERR_BUFFERTOOSMALL leaves
// the message queued; DPERR_NOMESSAGES when there is none. A host answers the network here.
HRESULT IDirectPlay3A_Receive(LPDIRECTPLAY3A dp, DPID* from, DPID* to, DWORD flags, void* buffer, DWORD* size);
// Leaves or ends the open session; the object stays usable with its connection.
HRESULT IDirectPlay3A_Close(LPDIRECTPLAY3A dp);

// Tests: the DirectPlay calls made so far, by name ("CoInitialize", "CoCreateInstance",
// "EnumConnections", "InitializeConnection", "GetCaps", "EnumSessions", "EnumPlayers", "Open",
// "CreatePlayer", "DestroyPlayer", "GetPlayerCaps", "Receive", "Close", "Release", "CoUninitialize";
// the first 1024 in order, every one counted), the objects alive and COM's initialisation count.
const std::vector<std::string>& dplay_calls();
int dplay_count_calls(const char* name);
void dplay_forget_calls();
int dplay_live_objects();
int dplay_com_count();
