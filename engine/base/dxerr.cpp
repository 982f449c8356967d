// DirectX and COM result names for error messages.
#include "engine/base/dxerr.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

// Turns a DirectX or COM result code into its symbolic name for error messages. The names sit in a
// constant table sorted by the full 32-bit code, with small helpers that build the codes of each
// DirectX family from its own numbers. Compile-time checks prove that the rows are named and
// strictly sorted, and the lookup relies on both: it does a binary search and hands back the row's
// text, or one fixed text for a code without a row. Nothing here changes at run time, so no set-up
// call is needed.
struct DxErrorRow {
    // The full 32-bit result, not only the family's number: DirectDraw, DirectPlay and DirectSound
    // all use 130, and only the upper half tells 0x88760082, 0x88770082 and 0x88780082 apart.
    uint32_t code;
    // Points at a string literal, so the row owns nothing and the text lasts as long as the
    // program. A row left out of the initializer gets a null here.
    const char* name;
};

// Failure results of the DirectX families: severity bit, facility, then the family's own number.
constexpr uint32_t dd(uint32_t n) { return 0x88760000u + n; }  // DirectDraw and Direct3D
// The sum keeps the families apart only while n stays below 0x10000; a larger number would carry
// into the facility bits. The largest one used, 2030, gives 0x887707EE.
constexpr uint32_t dp(uint32_t n) { return 0x88770000u + n; }  // DirectPlay
// The highest facility of the three, so its rows must close the table: ds(10) is 0x8878000A, above
// dp(2030) at 0x887707EE.
constexpr uint32_t ds(uint32_t n) { return 0x88780000u + n; }  // DirectSound

// Ordered by code so that a lookup can use a binary search. Where several symbols share a code
// (the COM results that every family reuses) the row holds the one name it reports.
constexpr std::array<DxErrorRow, 227> kDxErrors = {{
    // Shared COM, DirectPlay and DirectInput results.
    {0x8000000Au, "DPERR_PENDING"},
    {0x80004001u, "E_NOTIMPL"},
    {0x80004002u, "E_NOINTERFACE"},
    {0x80004005u, "E_FAIL"},
    {0x80040110u, "CLASS_E_NOAGGREGATION"},
    {0x80040154u, "DIERR_DEVICENOTREG"},
    {0x800401F0u, "CO_E_NOTINITIALIZED"},
    {0x80040200u, "DIERR_INSUFFICIENTPRIVS"},
    {0x80040201u, "DIERR_DEVICEFULL"},
    {0x80040202u, "DIERR_MOREDATA"},
    {0x80040203u, "DIERR_NOTDOWNLOADED"},
    {0x80040204u, "DIERR_HASEFFECTS"},
    {0x80040205u, "DIERR_NOTEXCLUSIVEACQUIRED"},
    {0x80040206u, "DIERR_INCOMPLETEEFFECT"},
    {0x80040207u, "DIERR_NOTBUFFERED"},
    {0x80040208u, "DIERR_EFFECTPLAYING"},
    {0x80070002u, "DIERR_NOTFOUND"},
    {0x80070005u, "E_ACCESSDENIED"},
    {0x8007000Cu, "DIERR_NOTACQUIRED"},
    {0x8007000Eu, "E_OUTOFMEMORY"},
    {0x80070015u, "DIERR_NOTINITIALIZED"},
    {0x8007001Eu, "DIERR_INPUTLOST"},
    {0x80070057u, "E_INVALIDARG"},
    {0x80070077u, "DIERR_BADDRIVERVER"},
    {0x800700AAu, "DIERR_ACQUIRED"},
    {0x8007047Eu, "DIERR_OLDDIRECTINPUTVERSION"},
    {0x80070481u, "DIERR_BETADIRECTINPUTVERSION"},
    {0x800704DFu, "DIERR_ALREADYINITIALIZED"},

    // DirectDraw.
    {dd(5), "DDERR_ALREADYINITIALIZED"},
    {dd(10), "DDERR_CANNOTATTACHSURFACE"},
    {dd(20), "DDERR_CANNOTDETACHSURFACE"},
    {dd(40), "DDERR_CURRENTLYNOTAVAIL"},
    {dd(55), "DDERR_EXCEPTION"},
    {dd(90), "DDERR_HEIGHTALIGN"},
    {dd(95), "DDERR_INCOMPATIBLEPRIMARY"},
    {dd(100), "DDERR_INVALIDCAPS"},
    {dd(110), "DDERR_INVALIDCLIPLIST"},
    {dd(120), "DDERR_INVALIDMODE"},
    {dd(130), "DDERR_INVALIDOBJECT"},
    {dd(145), "DDERR_INVALIDPIXELFORMAT"},
    {dd(150), "DDERR_INVALIDRECT"},
    {dd(160), "DDERR_LOCKEDSURFACES"},
    {dd(170), "DDERR_NO3D"},
    {dd(180), "DDERR_NOALPHAHW"},
    {dd(205), "DDERR_NOCLIPLIST"},
    {dd(210), "DDERR_NOCOLORCONVHW"},
    {dd(212), "DDERR_NOCOOPERATIVELEVELSET"},
    {dd(215), "DDERR_NOCOLORKEY"},
    {dd(220), "DDERR_NOCOLORKEYHW"},
    {dd(222), "DDERR_NODIRECTDRAWSUPPORT"},
    {dd(225), "DDERR_NOEXCLUSIVEMODE"},
    {dd(230), "DDERR_NOFLIPHW"},
    {dd(240), "DDERR_NOGDI"},
    {dd(250), "DDERR_NOMIRRORHW"},
    {dd(255), "DDERR_NOTFOUND"},
    {dd(260), "DDERR_NOOVERLAYHW"},
    {dd(280), "DDERR_NORASTEROPHW"},
    {dd(290), "DDERR_NOROTATIONHW"},
    {dd(310), "DDERR_NOSTRETCHHW"},
    {dd(316), "DDERR_NOT4BITCOLOR"},
    {dd(317), "DDERR_NOT4BITCOLORINDEX"},
    {dd(320), "DDERR_NOT8BITCOLOR"},
    {dd(330), "DDERR_NOTEXTUREHW"},
    {dd(335), "DDERR_NOVSYNCHW"},
    {dd(340), "DDERR_NOZBUFFERHW"},
    {dd(350), "DDERR_NOZOVERLAYHW"},
    {dd(360), "DDERR_OUTOFCAPS"},
    {dd(380), "DDERR_OUTOFVIDEOMEMORY"},
    {dd(382), "DDERR_OVERLAYCANTCLIP"},
    {dd(384), "DDERR_OVERLAYCOLORKEYONLYONEACTIVE"},
    {dd(387), "DDERR_PALETTEBUSY"},
    {dd(400), "DDERR_COLORKEYNOTSET"},
    {dd(410), "DDERR_SURFACEALREADYATTACHED"},
    {dd(420), "DDERR_SURFACEALREADYDEPENDENT"},
    {dd(430), "DDERR_SURFACEBUSY"},
    {dd(435), "DDERR_CANTLOCKSURFACE"},
    {dd(440), "DDERR_SURFACEISOBSCURED"},
    {dd(450), "DDERR_SURFACELOST"},
    {dd(460), "DDERR_SURFACENOTATTACHED"},
    {dd(470), "DDERR_TOOBIGHEIGHT"},
    {dd(480), "DDERR_TOOBIGSIZE"},
    {dd(490), "DDERR_TOOBIGWIDTH"},
    {dd(510), "DDERR_UNSUPPORTEDFORMAT"},
    {dd(520), "DDERR_UNSUPPORTEDMASK"},
    {dd(537), "DDERR_VERTICALBLANKINPROGRESS"},
    {dd(540), "DDERR_WASSTILLDRAWING"},
    {dd(560), "DDERR_XALIGN"},
    {dd(561), "DDERR_INVALIDDIRECTDRAWGUID"},
    {dd(562), "DDERR_DIRECTDRAWALREADYCREATED"},
    {dd(563), "DDERR_NODIRECTDRAWHW"},
    {dd(564), "DDERR_PRIMARYSURFACEALREADYEXISTS"},
    {dd(565), "DDERR_NOEMULATION"},
    {dd(566), "DDERR_REGIONTOOSMALL"},
    {dd(567), "DDERR_CLIPPERISUSINGHWND"},
    {dd(568), "DDERR_NOCLIPPERATTACHED"},
    {dd(569), "DDERR_NOHWND"},
    {dd(570), "DDERR_HWNDSUBCLASSED"},
    {dd(571), "DDERR_HWNDALREADYSET"},
    {dd(572), "DDERR_NOPALETTEATTACHED"},
    {dd(573), "DDERR_NOPALETTEHW"},
    {dd(574), "DDERR_BLTFASTCANTCLIP"},
    {dd(575), "DDERR_NOBLTHW"},
    {dd(576), "DDERR_NODDROPSHW"},
    {dd(577), "DDERR_OVERLAYNOTVISIBLE"},
    {dd(578), "DDERR_NOOVERLAYDEST"},
    {dd(579), "DDERR_INVALIDPOSITION"},
    {dd(580), "DDERR_NOTAOVERLAYSURFACE"},
    {dd(581), "DDERR_EXCLUSIVEMODEALREADYSET"},
    {dd(582), "DDERR_NOTFLIPPABLE"},
    {dd(583), "DDERR_CANTDUPLICATE"},
    {dd(584), "DDERR_NOTLOCKED"},
    {dd(585), "DDERR_CANTCREATEDC"},
    {dd(586), "DDERR_NODC"},
    {dd(587), "DDERR_WRONGMODE"},
    {dd(588), "DDERR_IMPLICITLYCREATED"},
    {dd(589), "DDERR_NOTPALETTIZED"},
    {dd(590), "DDERR_UNSUPPORTEDMODE"},
    {dd(591), "DDERR_NOMIPMAPHW"},
    {dd(592), "DDERR_INVALIDSURFACETYPE"},
    {dd(600), "DDERR_NOOPTIMIZEHW"},
    {dd(601), "DDERR_NOTLOADED"},
    {dd(620), "DDERR_DCALREADYCREATED"},
    {dd(630), "DDERR_NONONLOCALVIDMEM"},
    {dd(640), "DDERR_CANTPAGELOCK"},
    {dd(660), "DDERR_CANTPAGEUNLOCK"},
    {dd(680), "DDERR_NOTPAGELOCKED"},
    {dd(690), "DDERR_MOREDATA"},
    {dd(695), "DDERR_VIDEONOTACTIVE"},
    {dd(699), "DDERR_DEVICEDOESNTOWNSURFACE"},

    // Direct3D (same facility as DirectDraw, numbers from 700).
    {dd(700), "D3DERR_BADMAJORVERSION"},
    {dd(701), "D3DERR_BADMINORVERSION"},
    {dd(705), "D3DERR_INVALID_DEVICE"},
    {dd(710), "D3DERR_EXECUTE_CREATE_FAILED"},
    {dd(711), "D3DERR_EXECUTE_DESTROY_FAILED"},
    {dd(712), "D3DERR_EXECUTE_LOCK_FAILED"},
    {dd(713), "D3DERR_EXECUTE_UNLOCK_FAILED"},
    {dd(714), "D3DERR_EXECUTE_LOCKED"},
    {dd(715), "D3DERR_EXECUTE_NOT_LOCKED"},
    {dd(716), "D3DERR_EXECUTE_FAILED"},
    {dd(717), "D3DERR_EXECUTE_CLIPPED_FAILED"},
    {dd(720), "D3DERR_TEXTURE_NO_SUPPORT"},
    {dd(721), "D3DERR_TEXTURE_CREATE_FAILED"},
    {dd(722), "D3DERR_TEXTURE_DESTROY_FAILED"},
    {dd(723), "D3DERR_TEXTURE_LOCK_FAILED"},
    {dd(724), "D3DERR_TEXTURE_UNLOCK_FAILED"},
    {dd(725), "D3DERR_TEXTURE_LOAD_FAILED"},
    {dd(726), "D3DERR_TEXTURE_SWAP_FAILED"},
    {dd(727), "D3DERR_TEXTURE_LOCKED"},
    {dd(728), "D3DERR_TEXTURE_NOT_LOCKED"},
    {dd(729), "D3DERR_TEXTURE_GETSURF_FAILED"},
    {dd(730), "D3DERR_MATRIX_CREATE_FAILED"},
    {dd(731), "D3DERR_MATRIX_DESTROY_FAILED"},
    {dd(732), "D3DERR_MATRIX_SETDATA_FAILED"},
    {dd(733), "D3DERR_MATRIX_GETDATA_FAILED"},
    {dd(734), "D3DERR_SETVIEWPORTDATA_FAILED"},
    {dd(735), "D3DERR_INVALIDCURRENTVIEWPORT"},
    {dd(736), "D3DERR_INVALIDPRIMITIVETYPE"},
    {dd(737), "D3DERR_INVALIDVERTEXTYPE"},
    {dd(738), "D3DERR_TEXTURE_BADSIZE"},
    {dd(740), "D3DERR_MATERIAL_CREATE_FAILED"},
    {dd(741), "D3DERR_MATERIAL_DESTROY_FAILED"},
    {dd(742), "D3DERR_MATERIAL_SETDATA_FAILED"},
    {dd(743), "D3DERR_MATERIAL_GETDATA_FAILED"},
    {dd(750), "D3DERR_LIGHT_SET_FAILED"},
    {dd(760), "D3DERR_SCENE_IN_SCENE"},
    {dd(761), "D3DERR_SCENE_NOT_IN_SCENE"},
    {dd(762), "D3DERR_SCENE_BEGIN_FAILED"},
    {dd(763), "D3DERR_SCENE_END_FAILED"},
    {dd(770), "D3DERR_INBEGIN"},
    {dd(771), "D3DERR_NOTINBEGIN"},
    {dd(772), "D3DERR_NOVIEWPORTS"},
    {dd(773), "D3DERR_VIEWPORTDATANOTSET"},

    // DirectPlay.
    {dp(5), "DPERR_ALREADYINITIALIZED"},
    {dp(10), "DPERR_ACCESSDENIED"},
    {dp(20), "DPERR_ACTIVEPLAYERS"},
    {dp(30), "DPERR_BUFFERTOOSMALL"},
    {dp(40), "DPERR_CANTADDPLAYER"},
    {dp(50), "DPERR_CANTCREATEGROUP"},
    {dp(60), "DPERR_CANTCREATEPLAYER"},
    {dp(70), "DPERR_CANTCREATESESSION"},
    {dp(80), "DPERR_CAPSNOTAVAILABLEYET"},
    {dp(90), "DPERR_EXCEPTION"},
    {dp(120), "DPERR_INVALIDFLAGS"},
    {dp(130), "DPERR_INVALIDOBJECT"},
    {dp(150), "DPERR_INVALIDPLAYER"},
    {dp(155), "DPERR_INVALIDGROUP"},
    {dp(160), "DPERR_NOCAPS"},
    {dp(170), "DPERR_NOCONNECTION"},
    {dp(190), "DPERR_NOMESSAGES"},
    {dp(200), "DPERR_NONAMESERVERFOUND"},
    {dp(210), "DPERR_NOPLAYERS"},
    {dp(220), "DPERR_NOSESSIONS"},
    {dp(230), "DPERR_SENDTOOBIG"},
    {dp(240), "DPERR_TIMEOUT"},
    {dp(250), "DPERR_UNAVAILABLE"},
    {dp(270), "DPERR_BUSY"},
    {dp(280), "DPERR_USERCANCEL"},
    {dp(290), "DPERR_CANNOTCREATESERVER"},
    {dp(300), "DPERR_PLAYERLOST"},
    {dp(310), "DPERR_SESSIONLOST"},
    {dp(320), "DPERR_UNINITIALIZED"},
    {dp(330), "DPERR_NONEWPLAYERS"},
    {dp(340), "DPERR_INVALIDPASSWORD"},
    {dp(1000), "DPERR_BUFFERTOOLARGE"},
    {dp(1010), "DPERR_CANTCREATEPROCESS"},
    {dp(1020), "DPERR_APPNOTSTARTED"},
    {dp(1030), "DPERR_INVALIDINTERFACE"},
    {dp(1040), "DPERR_NOSERVICEPROVIDER"},
    {dp(1050), "DPERR_UNKNOWNAPPLICATION"},
    {dp(1070), "DPERR_NOTLOBBIED"},
    {dp(1080), "DPERR_SERVICEPROVIDERLOADED"},
    {dp(1090), "DPERR_ALREADYREGISTERED"},
    {dp(1100), "DPERR_NOTREGISTERED"},
    {dp(2000), "DPERR_AUTHENTICATIONFAILED"},
    {dp(2010), "DPERR_CANTLOADSSPI"},
    {dp(2020), "DPERR_ENCRYPTIONFAILED"},
    {dp(2030), "DPERR_SIGNFAILED"},

    // DirectSound.
    {ds(10), "DSERR_ALLOCATED"},
    {ds(30), "DSERR_CONTROLUNAVAIL"},
    {ds(50), "DSERR_INVALIDCALL"},
    {ds(70), "DSERR_PRIOLEVELNEEDED"},
    {ds(100), "DSERR_BADFORMAT"},
    {ds(120), "DSERR_NODRIVER"},
    {ds(130), "DSERR_ALREADYINITIALIZED"},
    {ds(150), "DSERR_BUFFERLOST"},
    {ds(160), "DSERR_OTHERAPPHASPRIO"},
    {ds(170), "DSERR_UNINITIALIZED"},
}};

// A short initializer list would leave empty rows at the end; every row must carry a name.
constexpr bool every_row_named()
{
    // Covers the whole array, including rows that no initializer reached, which hold code 0 and a
    // null name. The null test has to come before the look at name[0], since a null pointer cannot
    // be read through.
    for (const DxErrorRow& row : kDxErrors)
        if (row.name == nullptr || row.name[0] == '\0')
            return false;
    // With this proved, dx_error_name can return a row's name without a null test of its own.
    return true;
}

// Checks that each code is greater than the one before it, which gives the order the binary search
// needs and rules out duplicates in the same test. Of two rows with one code the second could
// never be reported, as the search stops at the first.
constexpr bool codes_strictly_increasing()
{
    // Starts at 1 because each row is compared with its predecessor: 226 comparisons for 227 rows,
    // the first of them 0x8000000A against 0x80004001. Neighbours are enough, since "less than"
    // carries over from pair to pair.
    for (std::size_t i = 1; i < kDxErrors.size(); ++i)
        if (kDxErrors[i - 1].code >= kDxErrors[i].code)
            return false;
    // Reached when no pair failed. With dd(450) placed behind dd(460), for example, the loop would
    // have ended at 0x887601CC >= 0x887601C2.
    return true;
}

// The size is part of the array's type, so adding a row means raising 227 both here and in the
// declaration. Too many initializers do not compile; too few do, and are left to the next check.
static_assert(kDxErrors.size() == 227, "the result-name table holds 227 rows");
// Catches a count raised without a row to go with it: a size of 228 with 227 initializers would
// leave a last row with a null name.
static_assert(every_row_named(), "every row of the result-name table has a name");
// A new row goes in by its numeric code, whatever its prefix: the Direct3D rows follow dd(699)
// because they share DirectDraw's facility.
static_assert(codes_strictly_increasing(), "result codes must be sorted and unique for the binary search");

// Success codes get this text too, as the table holds only codes with the severity bit set: 0 has
// no row.
constexpr const char* kUnknownDxError = "Unknown Direct X error";

}  // namespace

// Compares the whole code, in about eight steps for 227 rows. The result is never null and points
// at static text, so the caller must not free it and may keep it. A signed result passed in
// converts to unsigned with the same bits, which is the form the table uses.
const char* dx_error_name(uint32_t code)
{
    // Finds the first row whose code is not below the one sought, which is a match only if that
    // code has a row. For 0x88760006 it lands on dd(10), since dd(5) is still smaller. The lambda
    // takes the row first and the number second, the order in which lower_bound passes them.
    const auto row = std::lower_bound(kDxErrors.begin(), kDxErrors.end(), code,
                                      [](const DxErrorRow& r, uint32_t c) { return r.code < c; });
    // The end test must come first: a code above the last row, such as 0xFFFFFFFF, yields end(),
    // which must not be dereferenced. The second test rejects codes that fall into a gap, as
    // 0x88760006 does against the 0x8876000A of the row found.
    if (row == kDxErrors.end() || row->code != code)
        return kUnknownDxError;
    // Where several symbols share a code, the caller sees the table's choice: 0x80004005 comes
    // back as E_FAIL whichever DirectX family returned it.
    return row->name;
}
