// IGRF main-field synthesis (degree and order 13) for the generations IGRF-12, -13 and -14.
#pragma once

#include <cstdint>

namespace zentrovia {

// 12, 13 or 14; any other value makes every synthesis fail. Written by the window.
extern std::uint8_t igrfGeneration;

// Field at a point. decYear: decimal year, 2000.0 up to 2020.0 / 2025.0 / 2030.0 for generation
// 12 / 13 / 14 (both ends inclusive). altKm: height above the WGS-84 ellipsoid. colatDeg: geodetic
// colatitude, 0 at the North Pole. elongDeg: east longitude, any range. Out: X north, Y east,
// Z down and F total, in nT. False for a date outside the window, an unknown generation or an
// arithmetic fault; the outputs carry no meaning then.
bool IGRF_Synthesis(double decYear, double altKm, double colatDeg, double elongDeg, double& X, double& Y,
                    double& Z, double& F);

// The same synthesis for the generation given, whatever igrfGeneration holds: for callers that carry
// their own choice of model instead of the window's.
bool IGRF_SynthesisOf(std::uint8_t generation, double decYear, double altKm, double colatDeg, double elongDeg,
                      double& X, double& Y, double& Z, double& F);

// The last date (inclusive) generation 12, 13 or 14 covers; 0 for any other generation.
double IGRF_LastDate(std::uint8_t generation);

}  // namespace zentrovia
