// Hint texts that both the window's design and the recompute set.
#pragma once

namespace zentrovia {

inline constexpr const char* kAzimuthOrigDest = "Azimuth from Origin to Destination";
inline constexpr const char* kAzimuthDestOrig = "Azimuth from Destination to Origin";
inline constexpr const char* kTrackTrueHint = "Azimuth in degrees";

}  // namespace zentrovia
