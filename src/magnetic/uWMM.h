// World Magnetic Model synthesis (degree and order 12) for WMM2010, WMM2015, WMM2020 and WMM2025,
// and the declination at a position with the refusals near the poles.
#pragma once

#include <cstdint>
#include <string>

#include "geodesy/uCalcs.h"

namespace zentrovia {

// All working state of one evaluation: created zeroed, filled by WMM_Init, used by one
// WMM_Synthesis, then discarded. Arrays are indexed from 0; 13 x 13 arrays [row][column] hold
// (n, m) at [n][m]. The coefficient arrays pack g(n,m) at [n][m] and h(n,m), m >= 1, at [m-1][n].
struct WMM_Params {
    std::int32_t maxDegree;
    double epoch;      // model year
    double semiMajor;  // km
    double semiMinor;  // km
    double refRadius;  // km
    double a2, b2, c2;
    double a4, b4, c4;
    double gauss[13][13];          // g, h at the epoch, times the Schmidt factors (nT)
    double gaussSV[13][13];        // their secular variation, likewise (nT/year)
    double gaussAtTime[13][13];    // g, h moved to the requested date
    double legendre[13][13];       // Gauss-normalised P(n,m) of the geocentric colatitude's cosine
    double legendreDeriv[13][13];  // dP(n,m)/d(colatitude)
    double schmidt[13][13];        // Schmidt semi-normalisation factors S(n,m)
    double recurK[13][13];         // recursion coefficients K(n,m)
    double sinML[13];              // sin(m * longitude)
    double cosML[13];              // cos(m * longitude)
    double fn[13];                 // n + 1
    double fm[13];                 // m
    double polePP[13];             // P(n,1) recursion at the geographic poles
};

// Loads the model of modelYear (2010, 2015, 2020 or 2025) into params; false for any other year.
bool WMM_Init(WMM_Params& params, int modelYear);

// altKm above the WGS-84 ellipsoid, geodetic latitude and longitude in degrees, decimal year.
// Out: declination D (degrees, east positive), inclination I (degrees, down positive), total
// intensity F (nT). False only for an arithmetic fault.
bool WMM_Synthesis(double altKm, double latDeg, double lonDeg, double decYear, double& D, double& I,
                   double& F, WMM_Params& params);

// Declination at a position, degrees east positive. The model is chosen by the date (2010.0 to
// 2030.0). False outside the models' years, where the horizontal intensity is below 1000 nT (near
// the magnetic poles), within 0.001 degree of a geographic pole, or on an arithmetic fault.
bool WMM_MagVar(const TWPRec& position, double& declination, double decYear, double altKm);
// The same, with the horizontal intensity of the synthesis (nT): set also where the declination is
// refused near a pole, NaN where no synthesis ran.
bool WMM_MagVar(const TWPRec& position, double& declination, double& horizontalNT, double decYear,
                double altKm);

// "WMM2010" ... "WMM2025" for the model that WMM_MagVar uses at that date, else "WMM????".
std::string WMM_ModelName(double decYear);

}  // namespace zentrovia
