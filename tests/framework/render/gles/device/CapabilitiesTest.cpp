#include "tests/framework/render/gles/device/DeviceFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace Kavo {
namespace {

using Testing::DeviceNames;
using Testing::DeviceTest;
using ::testing::HasSubstr;
using ::testing::StartsWith;

template <typename Device>
class DeviceCapabilities : public DeviceTest<Device> {
protected:
    std::string GlString(GLenum name) {
        const GLubyte* text = nullptr;
        if constexpr (Device::kApi == GlesApi::ES20) {
            text = Gles2().GetString(name);
        } else {
            text = Gles1().GetString(name);
        }
        return reinterpret_cast<const char*>(text);
    }
};
TYPED_TEST_SUITE(DeviceCapabilities, Testing::BothDevices, DeviceNames);

TYPED_TEST(DeviceCapabilities, AnswerTheirCapabilitiesAndLimits) {
    auto& device = *this->mDevice;
    const bool es20 = TypeParam::kApi == GlesApi::ES20;
    // Mesa's ES 1.1 offers non-power-of-two textures ("GL_OES_texture_npot") and 16384 texels a side.
    EXPECT_EQ(device.GetCapabilities(), es20 ? 0x10Eu : 0x08u);
    EXPECT_EQ(device.GetInfoString(DeviceInfo::Capabilities), es20 ? " MAX_TEX=2048" : " MAX_TEX=16384");
    EXPECT_FALSE(device.TexturesMustBePow2());
    EXPECT_FALSE(device.RenderTargetsMustBePow2());
    EXPECT_EQ(device.GetDeviceVertexSize(), es20 ? 20 : 12);
    EXPECT_EQ(device.GetDeviceVertexFormat(), es20 ? 0x1140u : 0x2141u);
}

TYPED_TEST(DeviceCapabilities, DescribeTheirDriver) {
    auto& device = *this->mDevice;
    EXPECT_EQ(device.GetInfoString(DeviceInfo::VendorAndRenderer),
              "Vendor: " + this->GlString(GL_VENDOR) + " - Renderer: " + this->GlString(GL_RENDERER));
    EXPECT_EQ(device.GetInfoString(DeviceInfo::Version), this->GlString(GL_VERSION));
    EXPECT_THAT(device.GetInfoString(DeviceInfo::Version), StartsWith("OpenGL ES"));
    EXPECT_EQ(device.GetInfoString(static_cast<DeviceInfo>(2)), "");
}

/// Registered a second time with MESA_EXTENSION_OVERRIDE="-GL_OES_texture_npot", which Mesa reads once a process.
TEST(DeviceCapabilitiesWithoutNonPowerOfTwo, MakeTheEs11DeviceAskForPowersOfTwo) {
    const char* override = std::getenv("MESA_EXTENSION_OVERRIDE");
    if (override == nullptr || std::string(override).find("-GL_OES_texture_npot") == std::string::npos) {
        GTEST_SKIP() << "runs under MESA_EXTENSION_OVERRIDE=-GL_OES_texture_npot";
    }
    Testing::GlesTestContext gl(GlesApi::ES11);
    ASSERT_TRUE(gl.IsReady());
    iPhoneOSRenderDeviceES11 device(nullptr);
    EXPECT_TRUE(device.TexturesMustBePow2());
    EXPECT_TRUE(device.RenderTargetsMustBePow2());
    EXPECT_EQ(device.GetInfoString(DeviceInfo::Capabilities), " FBO_MUST_BE_POW2 TEX_MUST_BE_POW2 MAX_TEX=16384");
}

TYPED_TEST(DeviceCapabilities, MeasureVertexFormats) {
    struct Case {
        uint32_t format;
        int32_t size;
        int32_t set0;  // byte offset of texture set 0, -1 for none
        int32_t set1;
    };
    const Case cases[] = {
        {0x1140, 20, 12, -1},  // the ES 2.0 vertex
        {0x2141, 12, 8, -1},   // the ES 1.1 vertex: fixed-point position and texture coordinates
        {0x01C4, 32, 24, -1},  // the particle batch's pre-transformed vertex
        {0x1040, 12, -1, -1},  // no texture coordinates
        // xyz, normal, two sets: the second of three values (size code 1 in bits 18-19).
        {0x0002 | 0x0010 | 0x0200 | (1u << 18), 44, 24, 32},
        {0x0002 | 0x0100 | (3u << 16), 16, 12, -1},  // one set of one value
        // Fixed-point position and two fixed-point sets: each value takes 2 bytes in the offsets as in the size.
        {0x2000 | 0x0040 | 0x0200 | 0x0001, 16, 8, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(TypeParam::GetVertexSize(c.format), c.size);
        EXPECT_EQ(this->mDevice->GetTexCoordOffset(c.format, 0), c.set0);
        EXPECT_EQ(this->mDevice->GetTexCoordOffset(c.format, 1), c.set1);
    }
}

TEST(DeviceVertices, Es11VerticesKeepFourAndThirteenFractionBitsAndSaturate) {
    iPhoneOSGL11Vertex vertex;
    vertex.Set(1.5f, -3.25f, 0x11223344u, 0.5f, -0.25f);
    EXPECT_EQ(vertex.x, 24);
    EXPECT_EQ(vertex.y, -52);
    EXPECT_EQ(vertex.u, 4096);
    EXPECT_EQ(vertex.v, -2048);
    EXPECT_EQ(vertex.GetX(), 1.5f);

    // 2043.75 pixels is the farthest a 16-bit position with 4 fraction bits goes here.
    vertex.SetPosition(5000.0f, -5000.0f);
    EXPECT_EQ(vertex.x, 32700);
    EXPECT_EQ(vertex.y, -32700);
    vertex.SetPosition(2043.7f, -2043.75f);
    EXPECT_EQ(vertex.x, 32699);
    EXPECT_EQ(vertex.y, -32700);
}

TEST(DeviceVertices, ColoursArePackedAsBytesRedGreenBlueAlpha) {
    EXPECT_EQ(PackColor(Color(0x12, 0x34, 0x56, 0x78)), 0x78563412u);
    EXPECT_EQ(PackArgb(0x78123456u), 0x78563412u);
}

TEST(DeviceVertices, TheClipperMixesColoursWithAWeightOfTwoHundredAndFiftyFive) {
    struct Case {
        uint32_t from, to;
        float t;
        uint32_t mixed;
    };
    const Case cases[] = {
        {0x000000FFu, 0x0000FF00u, 0.5f, 0x00007E7Fu},  // w = 127: (128 x 255) >> 8 = 127, (127 x 255) >> 8 = 126
        {0xFFFFFFFFu, 0x00000000u, 0.0f, 0xFEFEFEFEu},  // the >> 8 loses a step even at the start
        {0x00000000u, 0xFFFFFFFFu, 1.0f, 0xFEFEFEFEu},
        {0x00000000u, 0xFFFFFFFFu, 2.0f, 0xFEFEFEFEu},  // w is clamped to 255
        {0x80808080u, 0x80808080u, 0.3f, 0x80808080u},  // equal colours are left alone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LerpPackedColor(c.from, c.to, c.t), c.mixed) << std::hex << c.from << " " << c.to << " " << c.t;
    }
}

}  // namespace
}  // namespace Kavo
