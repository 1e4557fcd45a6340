// The built-in coefficient tables hold the published values as 32-bit floats, in column order.
#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

#include "magnetic/GeomagCoefficients.h"

namespace zentrovia {
namespace {

// The sizes the models need, fixed where the tables are declared: an IGRF column holds g and h
// up to degree and order 13 without h(n,0) (195 values); a WMM table one row per (n, m) up to 12.
static_assert(kIgrfColumnValues == 195);
static_assert(std::extent_v<decltype(DGRF2000)> == 195 && std::extent_v<decltype(IGRF14_SV)> == 195);
static_assert(kWmmTableEntries == 90);
static_assert(std::extent_v<decltype(WMM_Table2010)> == 90 && std::extent_v<decltype(WMM_Table2025), 1> == 6);

TEST(GeomagCoefficients, IgrfColumnsHoldThePublishedValues) {
    struct Case {
        const char* name;
        const float (&column)[kIgrfColumnValues];
        float g10, g11, h11, lastG, lastH;  // g(1,0), g(1,1), h(1,1), g(13,13), h(13,13)
    };
    const Case cases[] = {
        {"DGRF2000", DGRF2000, -29619.4f, -1728.2f, 5186.1f, 0.1f, -0.9f},
        {"DGRF2005", DGRF2005, -29554.63f, -1669.05f, 5077.99f, -0.18f, -0.82f},
        {"DGRF2010", DGRF2010, -29496.57f, -1586.42f, 4944.26f, -0.26f, -0.79f},
        {"IGRF12_2015", IGRF12_2015, -29442.0f, -1501.0f, 4797.1f, -0.3f, -0.8f},
        {"DGRF2015", DGRF2015, -29441.46f, -1501.77f, 4795.99f, -0.36f, -0.71f},
        {"IGRF12_SV", IGRF12_SV, 10.3f, 18.1f, -26.6f, 0.0f, 0.0f},
        {"IGRF13_2020", IGRF13_2020, -29404.8f, -1450.9f, 4652.5f, -0.4f, -0.6f},
        {"IGRF13_SV", IGRF13_SV, 5.7f, 7.4f, -25.9f, 0.0f, 0.0f},
        {"DGRF2020", DGRF2020, -29403.41f, -1451.37f, 4653.35f, -0.4f, -0.6f},
        {"IGRF14_2025", IGRF14_2025, -29350.0f, -1410.3f, 4545.5f, -0.4f, -0.5f},
        {"IGRF14_SV", IGRF14_SV, 12.6f, 10.0f, -21.5f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.column[0], c.g10) << c.name;
        EXPECT_EQ(c.column[1], c.g11) << c.name;
        EXPECT_EQ(c.column[2], c.h11) << c.name;
        EXPECT_EQ(c.column[193], c.lastG) << c.name;
        EXPECT_EQ(c.column[194], c.lastH) << c.name;
    }
    // The nearest 32-bit value is what the arithmetic uses.
    EXPECT_EQ(static_cast<double>(DGRF2005[0]), -29554.630859375);
    // Secular variation only up to degree 8: 80 values, the rest zero.
    for (const float* sv : {IGRF12_SV, IGRF13_SV, IGRF14_SV}) {
        EXPECT_TRUE(std::all_of(sv + 80, sv + 195, [](float v) { return v == 0.0f; }));
    }
}

TEST(GeomagCoefficients, WmmTablesHoldThePublishedValues) {
    struct Case {
        const char* name;
        const float (&table)[kWmmTableEntries][6];
        float g10, g10dot;
    };
    const Case cases[] = {
        {"WMM2010", WMM_Table2010, -29496.6f, 11.6f},
        {"WMM2015", WMM_Table2015, -29438.5f, 10.7f},
        {"WMM2020", WMM_Table2020, -29404.5f, 6.7f},
        {"WMM2025", WMM_Table2025, -29351.8f, 12.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.table[0][0], 1.0f) << c.name;
        EXPECT_EQ(c.table[0][1], 0.0f) << c.name;
        EXPECT_EQ(c.table[0][2], c.g10) << c.name;
        EXPECT_EQ(c.table[0][3], 0.0f) << c.name;  // h(n,0) is 0
        EXPECT_EQ(c.table[0][4], c.g10dot) << c.name;
        EXPECT_EQ(c.table[89][0], 12.0f) << c.name;
        EXPECT_EQ(c.table[89][1], 12.0f) << c.name;
    }
    EXPECT_EQ(WMM_Table2025[1][3], 4545.4f);  // h(1,1)
    EXPECT_EQ(WMM_Table2025[1][5], -21.5f);   // h-dot(1,1)
}

}  // namespace
}  // namespace zentrovia
