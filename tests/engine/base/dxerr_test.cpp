// Tests of the DirectX and COM result names.
#include "engine/base/dxerr.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

constexpr const char* kUnknown = "Unknown Direct X error";

struct NameCase {
    uint32_t code;
    const char* name;
};

TEST(DxErrorName, SuccessAndUnlistedCodesAreUnknown)
{
    EXPECT_STREQ(dx_error_name(0), kUnknown);
    EXPECT_STREQ(dx_error_name(1), kUnknown);
    EXPECT_STREQ(dx_error_name(0xFFFFFFFFu), kUnknown);
}

TEST(DxErrorName, SurfaceLostAndOutOfMemory)
{
    EXPECT_STREQ(dx_error_name(0x887601C2u), "DDERR_SURFACELOST");
    // Shared by DirectDraw, DirectPlay and DirectSound; the COM name is the one reported.
    EXPECT_STREQ(dx_error_name(0x8007000Eu), "E_OUTOFMEMORY");
}

TEST(DxErrorName, SampleOfEachFamily)
{
    const NameCase cases[] = {
        // Shared COM and DirectInput results.
        {0x8000000Au, "DPERR_PENDING"},
        {0x80004001u, "E_NOTIMPL"},
        {0x80004005u, "E_FAIL"},
        {0x80040110u, "CLASS_E_NOAGGREGATION"},
        {0x80040154u, "DIERR_DEVICENOTREG"},
        {0x800401F0u, "CO_E_NOTINITIALIZED"},
        {0x80040200u, "DIERR_INSUFFICIENTPRIVS"},
        {0x80040208u, "DIERR_EFFECTPLAYING"},
        {0x80070002u, "DIERR_NOTFOUND"},
        {0x80070057u, "E_INVALIDARG"},
        {0x800704DFu, "DIERR_ALREADYINITIALIZED"},
        // DirectDraw.
        {0x88760005u, "DDERR_ALREADYINITIALIZED"},
        {0x887600E1u, "DDERR_NOEXCLUSIVEMODE"},
        {0x8876021Cu, "DDERR_WASSTILLDRAWING"},
        {0x88760244u, "DDERR_NOTAOVERLAYSURFACE"},
        {0x887602B2u, "DDERR_MOREDATA"},
        {0x887602BBu, "DDERR_DEVICEDOESNTOWNSURFACE"},
        // Direct3D.
        {0x887602BCu, "D3DERR_BADMAJORVERSION"},
        {0x887602D9u, "D3DERR_TEXTURE_GETSURF_FAILED"},
        {0x887602EEu, "D3DERR_LIGHT_SET_FAILED"},
        {0x88760305u, "D3DERR_VIEWPORTDATANOTSET"},
        // DirectPlay.
        {0x88770005u, "DPERR_ALREADYINITIALIZED"},
        {0x8877012Cu, "DPERR_PLAYERLOST"},
        {0x887703E8u, "DPERR_BUFFERTOOLARGE"},
        {0x887707EEu, "DPERR_SIGNFAILED"},
        // DirectSound.
        {0x8878000Au, "DSERR_ALLOCATED"},
        {0x88780096u, "DSERR_BUFFERLOST"},
        {0x887800AAu, "DSERR_UNINITIALIZED"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(dx_error_name(c.code), c.name);
    }
}

TEST(DxErrorName, CodesBesideEachFamilyAreUnknown)
{
    const uint32_t codes[] = {
        0x80000009u, 0x8000000Bu,  // around the pending result
        0x80040209u,               // after the DirectInput effect results
        0x88760004u, 0x88760006u,  // around the first DirectDraw code
        0x887602BAu,               // between the last DirectDraw and the first Direct3D code
        0x88760306u,               // after the last Direct3D code
        0x88770004u, 0x887707EFu,  // before and after DirectPlay
        0x88780009u, 0x887800ABu,  // before and after DirectSound
        0x88790000u,               // the next facility
    };
    for (const uint32_t code : codes) {
        SCOPED_TRACE(testing::Message() << std::hex << code);
        EXPECT_STREQ(dx_error_name(code), kUnknown);
    }
}

// Every row must be reachable by its code (a misordered table would hide rows from the search),
// and no two codes may report the same name.
TEST(DxErrorName, EveryRowReachableWithAUniqueName)
{
    const uint32_t shared[] = {
        0x8000000Au, 0x80004001u, 0x80004002u, 0x80004005u, 0x80040110u, 0x80040154u, 0x800401F0u,
        0x80040200u, 0x80040201u, 0x80040202u, 0x80040203u, 0x80040204u, 0x80040205u, 0x80040206u,
        0x80040207u, 0x80040208u, 0x80070002u, 0x80070005u, 0x8007000Cu, 0x8007000Eu, 0x80070015u,
        0x8007001Eu, 0x80070057u, 0x80070077u, 0x800700AAu, 0x8007047Eu, 0x80070481u, 0x800704DFu,
    };
    std::set<std::string> names;
    int found = 0;
    const auto take = [&](uint32_t code) {
        const std::string name = dx_error_name(code);
        if (name == kUnknown)
            return;
        ++found;
        EXPECT_TRUE(names.insert(name).second) << name << " reported twice";
    };
    for (const uint32_t code : shared)
        take(code);
    for (const uint32_t facility : {0x88760000u, 0x88770000u, 0x88780000u})
        for (uint32_t n = 0; n <= 0xFFFFu; ++n)
            take(facility + n);
    EXPECT_EQ(found, 227);
    EXPECT_EQ(names.size(), 227u);
}

}  // namespace
