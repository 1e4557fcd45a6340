// Degree-minute-second conversions.
#pragma once

namespace zentrovia {

// Signed decimal degrees from degrees D, minutes M and seconds S. The sign comes from D alone;
// M and S are added with their own signs (a negative M reduces the value).
double DMSToDeg(int D, int M, double S);

// Splits a magnitude X (degrees, 0 or more) into whole degrees D, whole minutes M and seconds S.
// Seconds that would show as 60.0000 at four decimals carry into the minutes (leaving S a hair
// below 0), and 60 minutes carry into the degrees, so no caller ever shows 60 in a field.
void DegToDMS(double X, int& D, int& M, double& S);

}  // namespace zentrovia
