// Pixel formats of the image buffer and the display manager's module and gamma rules.

#include "classlib/Carbon/Graphics/CDisplayManager.h"
#include "classlib/Carbon/Graphics/CImageBuffer.h"
#include "host/HostWindowNull.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(CImageBuffer, WorkedConversions)
{
    struct Case { IBPixelFormat format; uint32_t in; uint32_t stored; uint32_t back; };
    const Case cases[] = {
        {kIBFormatR5G6B5, 0xFF336699, 0x3332, 0xFF316594},
        {kIBFormatA1R5G5B5, 0x80FF8040, 0xFDE7, 0xFFFF7B39},
        {kIBFormatA4R4G4B4, 0x12345678, 0x1357, 0x11335577},
        {kIBFormatX8R8G8B8, 0x12345678, 0x00345678, 0xFF345678},
        {kIBFormatA8R8G8B8, 0x12345678, 0x12345678, 0x12345678},
        {kIBFormatR8G8B8A8, 0x12345678, 0x34567812, 0x12345678},
        {kIBFormatA8, 0x7F000000, 0x7F, 0x7F000000},
    };
    for (const Case& c : cases) {
        uint32_t raw = 0;
        CImageBuffer::SetPixels(&raw, c.format, 1, &c.in, 0, nullptr);
        EXPECT_EQ(raw, c.stored) << c.format;
        uint32_t out = 0;
        CImageBuffer::GetPixels(&raw, c.format, 1, &out, 0, nullptr);
        EXPECT_EQ(out, c.back) << c.format;
    }
}

TEST(CImageBuffer, IndexedMonoAndBounds)
{
    const uint32_t palette[3] = {0xFF000000, 0xFFFFFFFF, 0xFF000000};
    uint8_t index = 7;
    const uint32_t black = 0xFF000000, other = 0xFF123456;
    CImageBuffer::SetPixels(&index, kIBFormatIndexed8, 1, &black, 3, palette);
    EXPECT_EQ(index, 2) << "the highest matching index wins";
    CImageBuffer::SetPixels(&index, kIBFormatIndexed8, 1, &other, 3, palette);
    EXPECT_EQ(index, 2) << "an unknown colour leaves the byte";
    uint8_t mono = 0;
    const uint32_t run[2] = {0x00000000, 0xFF000000};
    CImageBuffer::SetPixels(&mono, kIBFormatMono1, 2, run, 0, nullptr);
    EXPECT_EQ(mono, 0x80);
    uint32_t grid[4] = {1, 2, 3, 4};
    CImageBuffer image(2, 2, kIBFormatA8R8G8B8, 8, static_cast<void*>(grid), 0, static_cast<uint32_t*>(nullptr));
    EXPECT_EQ(image.GetPixel(2, 0), 0u);
    image.SetPixel(0, 2, 99);
    EXPECT_EQ(grid[3], 4u);
    EXPECT_EQ(image.GetPalette(), nullptr);
    for (uint32_t f = 0; f < 19; ++f) {
        CImageBuffer b(1, 1, IBPixelFormat(f), 4, static_cast<void*>(grid), 0, static_cast<uint32_t*>(nullptr));
        const bool alpha = f == 2 || f == 5 || f == 7 || f == 11 || f == 13 || f == 15;
        EXPECT_EQ(b.HasAlpha(0), alpha) << f;
    }
}

TEST(CDisplayManager, ModulesGammaAndRefreshRates)
{
    CDisplayManager::RemoveAllModules();
    GammaTable table;
    EXPECT_EQ(CDisplayManager::GetGammaTable(CDisplayManager::GetScreenDevice(), table), kDMNoModuleErr);
    EXPECT_FALSE(CDisplayManager::GetScreenDevice().IsValid());
    EXPECT_EQ(CDisplayRef().GetWidth(), 0u);
    Host::SetWindowBackend(std::make_unique<Host::HostWindowNull>());
    CDisplayManager::AddDMModule(kCDMModuleQuartz, new CDMModuleHost);
    EXPECT_TRUE(CDisplayManager::GetScreenDevice().IsValid());
    EXPECT_EQ(CDisplayManager::GetScreenDevice().GetWidth(), 1024u);
    ASSERT_EQ(CDisplayManager::SetGamma(CDisplayManager::GetScreenDevice(), 1.0f), 0);
    ASSERT_EQ(CDisplayManager::GetGammaTable(CDisplayManager::GetScreenDevice(), table), 0);
    EXPECT_FLOAT_EQ(table.red[255], 1.0f);
    EXPECT_FLOAT_EQ(table.green[51], 51.0f * 0.003921569f);
    EXPECT_EQ(CDisplayManager::PackRefreshRate(59.5f, 1), 0x01003B80u);
    float rate = 0;
    uint32_t flags = 0;
    CDisplayManager::UnpackRefreshRate(0x01003B80u, rate, flags);
    EXPECT_FLOAT_EQ(rate, 59.5f);
    EXPECT_EQ(flags, 1u);
    CDisplayManager::RemoveAllModules();
    Host::SetWindowBackend(nullptr);
}
