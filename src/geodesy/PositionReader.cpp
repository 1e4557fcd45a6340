// The position reader. Addresses (geo:, web maps) and grid forms (Maidenhead, MGRS, UTM/UPS) are
// recognised by their shape first; everything else is read as a latitude and a longitude, each
// split into degrees, minutes and seconds by marks, colons or spaces, and decoded by
// GeographicLib::DMS.
#include "geodesy/PositionReader.h"

#include <GeographicLib/DMS.hpp>
#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "geodesy/Maidenhead.h"
#include "text/AsciiText.h"
#include "text/Escape.h"

namespace zentrovia {

namespace {

// A position is short; a clipboard may hold a whole document. Web-map addresses with their data
// parameters stay well below this.
constexpr size_t kMaxTextBytes = 4096;

const char* const kNoPosition = "no position found in the text";
const char* const kOneValue = "only one value found; a position needs a latitude and a longitude";
const char* const kTooManyValues = "more than two values found; a position is a latitude and a longitude";

PositionReading Fail(std::string message) {
    PositionReading r;
    r.error = std::move(message);
    return r;
}

PositionReading Found(double latDeg, double lonDeg) {
    if (!std::isfinite(latDeg) || std::fabs(latDeg) > 90) return Fail("latitude beyond 90°");
    if (!std::isfinite(lonDeg) || std::fabs(lonDeg) > 180) return Fail("longitude beyond 180°");
    PositionReading r;
    r.ok = true;
    r.latDeg = latDeg + 0.0;  // no negative zero
    r.lonDeg = lonDeg + 0.0;
    return r;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsAsciiSpace(s[i])) ++i;
        const size_t start = i;
        while (i < s.size() && !IsAsciiSpace(s[i])) ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// Digits with at most one full stop, nothing else: the numbers of addresses and grid references.
bool ParseUnsigned(std::string_view s, double& v) {
    if (s.empty() || s.front() == '.' || s.back() == '.') return false;
    int points = 0;
    for (char c : s) {
        if (c == '.')
            ++points;
        else if (!IsDigit(c))
            return false;
    }
    if (points > 1) return false;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

bool ParseSigned(std::string_view s, double& v) {
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (!ParseUnsigned(s, v)) return false;
    if (negative) v = -v;
    return true;
}

// "lat<sep>lon" with optional spaces around the separator.
bool ParsePair(std::string_view s, char separator, double& lat, double& lon) {
    const size_t at = s.find(separator);
    if (at == std::string_view::npos) return false;
    return ParseSigned(Trim(s.substr(0, at), kAsciiWhitespace), lat) &&
           ParseSigned(Trim(s.substr(at + 1), kAsciiWhitespace), lon);
}

std::string PercentDecode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

struct Param {
    std::string key, value;
};

std::vector<Param> Params(std::string_view part) {
    std::vector<Param> params;
    size_t start = 0;
    while (start <= part.size()) {
        size_t end = part.find('&', start);
        if (end == std::string_view::npos) end = part.size();
        const std::string_view item = part.substr(start, end - start);
        const size_t eq = item.find('=');
        if (eq != std::string_view::npos)
            params.push_back({LowerAscii(item.substr(0, eq)), PercentDecode(item.substr(eq + 1))});
        start = end + 1;
    }
    return params;
}

const std::string* FindParam(const std::vector<Param>& params, std::string_view key) {
    for (const Param& p : params)
        if (p.key == key) return &p.value;
    return nullptr;
}

PositionReading ReadLatLonText(std::string_view text);

// ---- geo: addresses (RFC 5870) ----

PositionReading ReadGeoUri(std::string_view text) {
    std::string_view rest = text.substr(4);
    std::string_view query;
    if (const size_t q = rest.find('?'); q != std::string_view::npos) {
        query = rest.substr(q + 1);
        rest = rest.substr(0, q);
    }
    std::string_view coords = rest;
    if (const size_t semi = rest.find(';'); semi != std::string_view::npos) {
        coords = rest.substr(0, semi);
        std::string_view params = rest.substr(semi + 1);
        while (!params.empty()) {
            const size_t next = params.find(';');
            const std::string param = LowerAscii(params.substr(0, next));
            if (param.rfind("crs=", 0) == 0 && param != "crs=wgs84")
                return Fail("the geo: address uses a reference system other than WGS-84");
            params = next == std::string_view::npos ? std::string_view() : params.substr(next + 1);
        }
    }
    double lat, lon, alt;
    const size_t comma = coords.find(',');
    if (comma == std::string_view::npos) return Fail("the geo: address has no latitude and longitude");
    std::string_view lonAlt = coords.substr(comma + 1);
    std::string_view lonText = lonAlt;
    if (const size_t c2 = lonAlt.find(','); c2 != std::string_view::npos) {
        lonText = lonAlt.substr(0, c2);
        if (!ParseSigned(lonAlt.substr(c2 + 1), alt))
            return Fail("the geo: address has a malformed altitude");
    }
    if (!ParseSigned(coords.substr(0, comma), lat) || !ParseSigned(lonText, lon))
        return Fail("the geo: address has no latitude and longitude");
    // Android's form "geo:0,0?q=lat,lon(label)" puts the position in the query.
    if (lat == 0 && lon == 0 && !query.empty()) {
        const auto params = Params(query);  // kept alive: FindParam points into it
        if (const std::string* q = FindParam(params, "q")) {
            std::string_view value = *q;
            value = value.substr(0, value.find('('));
            double qLat, qLon;
            if (ParsePair(Trim(value, kAsciiWhitespace), ',', qLat, qLon)) return Found(qLat, qLon);
        }
    }
    return Found(lat, lon);
}

// ---- Web-map addresses ----

bool LooksLikeWebAddress(std::string_view text) {
    if (text.find("://") != std::string_view::npos || StartsWithNoCase(text, "www.")) return true;
    // "openstreetmap.org/#map=..." without a scheme: a host name with a dot and an alphabetic
    // top-level domain, then a slash.
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return false;
    const std::string_view host = text.substr(0, slash);
    const size_t dot = host.rfind('.');
    if (dot == std::string_view::npos || host.size() - dot < 3) return false;
    for (size_t i = dot + 1; i < host.size(); ++i)
        if (!IsAsciiLetter(host[i])) return false;
    return std::all_of(host.begin(), host.end(),
                       [](char c) { return IsAsciiLetter(c) || IsDigit(c) || c == '.' || c == '-'; });
}

// The parts of a web address the readers below look at.
struct WebAddress {
    std::string_view afterScheme;  // host, path, query and fragment
    std::string host;              // lower case
    std::string_view path;
    std::vector<Param> params;  // the query's, then the fragment's
};

WebAddress SplitWebAddress(std::string_view text) {
    WebAddress a;
    a.afterScheme = text;
    if (const size_t scheme = text.find("://"); scheme != std::string_view::npos)
        a.afterScheme = text.substr(scheme + 3);
    const size_t hostEnd = a.afterScheme.find_first_of("/?#");
    a.host = LowerAscii(a.afterScheme.substr(0, hostEnd));
    if (hostEnd != std::string_view::npos) a.path = a.afterScheme.substr(hostEnd);
    std::string_view fragment, query;
    if (const size_t hash = a.path.find('#'); hash != std::string_view::npos) {
        fragment = a.path.substr(hash + 1);
        a.path = a.path.substr(0, hash);
    }
    if (const size_t q = a.path.find('?'); q != std::string_view::npos) {
        query = a.path.substr(q + 1);
        a.path = a.path.substr(0, q);
    }
    a.params = Params(query);
    for (Param& p : Params(fragment)) a.params.push_back(std::move(p));
    return a;
}

// The host is `name` or one of its subdomains.
bool HostIs(const std::string& host, std::string_view name) {
    return host == name ||
           (host.size() > name.size() && host.compare(host.size() - name.size(), name.size(), name) == 0 &&
            host[host.size() - name.size() - 1] == '.');
}

bool IsShortLink(const WebAddress& a) {
    return HostIs(a.host, "goo.gl") || HostIs(a.host, "bit.ly") ||
           (HostIs(a.host, "osm.org") && a.afterScheme.find("/go/") != std::string_view::npos);
}

// Each reader below looks for one way of writing a position into an address: nothing when the
// address does not use it, else the reading (which may still fail, e.g. out of range).
using AddressReading = std::optional<PositionReading>;

// A marked place ("mlat=...&mlon=...").
AddressReading ReadMarkedPlace(const WebAddress& a) {
    const std::string* mlat = FindParam(a.params, "mlat");
    const std::string* mlon = FindParam(a.params, "mlon");
    if (!mlat || !mlon) return std::nullopt;
    double lat, lon;
    if (ParseSigned(Trim(*mlat, kAsciiWhitespace), lat) && ParseSigned(Trim(*mlon, kAsciiWhitespace), lon))
        return Found(lat, lon);
    return Fail("the address has a malformed mlat or mlon");
}

// "q=60.3378,24.9537" and its kin; the first of these parameters that holds a pair.
AddressReading ReadPairParameter(const WebAddress& a) {
    for (const char* key : {"q", "query", "destination", "daddr", "ll", "sll", "center"}) {
        const std::string* value = FindParam(a.params, key);
        if (!value) continue;
        std::string_view v = Trim(*value, kAsciiWhitespace);
        if (StartsWithNoCase(v, "loc:")) v.remove_prefix(4);
        double lat, lon;
        if (ParsePair(v, ',', lat, lon)) return Found(lat, lon);
    }
    return std::nullopt;
}

// Google's place data: "...!3d60.1699!4d24.9384".
AddressReading ReadGooglePlaceData(const WebAddress& a) {
    const std::string_view path = a.path;
    const size_t d3 = path.find("!3d");
    if (d3 == std::string_view::npos) return std::nullopt;
    const size_t d4 = path.find("!4d", d3);
    if (d4 == std::string_view::npos) return std::nullopt;
    const std::string_view lonText = path.substr(d4 + 3, path.find('!', d4 + 3) - (d4 + 3));
    double lat, lon;
    if (ParseSigned(path.substr(d3 + 3, d4 - d3 - 3), lat) && ParseSigned(lonText, lon))
        return Found(lat, lon);
    return std::nullopt;
}

// Google's "/maps/place/60°20'16.1"N+24°57'13.4"E/...": the place name is itself a position.
AddressReading ReadGooglePlaceName(const WebAddress& a) {
    const size_t place = a.path.find("/place/");
    if (place == std::string_view::npos) return std::nullopt;
    const std::string_view name = a.path.substr(place + 7, a.path.find('/', place + 7) - (place + 7));
    PositionReading r = ReadLatLonText(PercentDecode(name));
    if (r.ok) return r;
    return std::nullopt;
}

// Bing's centre "cp=60.3378~24.9537".
AddressReading ReadBingCentre(const WebAddress& a) {
    const std::string* cp = FindParam(a.params, "cp");
    double lat, lon;
    if (cp && ParsePair(Trim(*cp, kAsciiWhitespace), '~', lat, lon)) return Found(lat, lon);
    return std::nullopt;
}

// Google's view centre "/@60.3378,24.9537,15z".
AddressReading ReadGoogleViewCentre(const WebAddress& a) {
    const size_t at = a.path.find("/@");
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view view = a.path.substr(at + 2, a.path.find('/', at + 2) - (at + 2));
    const size_t comma = view.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const size_t zoom = view.find(',', comma + 1);
    const std::string_view lonText =
        view.substr(comma + 1, zoom == std::string_view::npos ? view.npos : zoom - comma - 1);
    double lat, lon;
    if (ParseSigned(view.substr(0, comma), lat) && ParseSigned(lonText, lon)) return Found(lat, lon);
    return std::nullopt;
}

// OpenStreetMap's view "#map=15/60.3378/24.9537".
AddressReading ReadOsmView(const WebAddress& a) {
    const std::string* map = FindParam(a.params, "map");
    if (!map) return std::nullopt;
    const std::string_view m = *map;
    const size_t s1 = m.find('/');
    const size_t s2 = s1 == std::string_view::npos ? s1 : m.find('/', s1 + 1);
    double lat, lon;
    if (s2 != std::string_view::npos && ParseSigned(m.substr(s1 + 1, s2 - s1 - 1), lat) &&
        ParseSigned(m.substr(s2 + 1), lon))
        return Found(lat, lon);
    return std::nullopt;
}

// Bing's pin "sp=point.60.3378_24.9537_Title": the place marked, whatever the view shows.
AddressReading ReadBingPin(const WebAddress& a) {
    const std::string* sp = FindParam(a.params, "sp");
    if (!sp || !StartsWithNoCase(*sp, "point.")) return std::nullopt;
    if (sp->find('~') != std::string::npos)
        return Fail("the address marks more than one place; copy the address of one of them");
    const std::string_view pin = std::string_view(*sp).substr(6);
    const size_t lonStart = pin.find('_') + 1;
    double lat, lon;
    if (lonStart != 0 && ParseSigned(pin.substr(0, lonStart - 1), lat) &&
        ParseSigned(pin.substr(lonStart, pin.find('_', lonStart) - lonStart), lon))
        return Found(lat, lon);
    return Fail("the address has a malformed pin (sp=point.)");
}

// In order of precedence: a marked place wins over the centre of the view.
constexpr AddressReading (*kAddressReaders[])(const WebAddress&) = {
    ReadMarkedPlace, ReadPairParameter, ReadGooglePlaceData,  ReadGooglePlaceName,
    ReadBingPin,     ReadBingCentre,    ReadGoogleViewCentre, ReadOsmView,
};

// ---- Routes: directions from one place to another ----

// A stop named by a text that may itself be a position ("60.1699,24.9384", "Turku").
RouteStop StopNamed(const std::string& name) {
    RouteStop stop;
    stop.name = std::string(Trim(name, kAsciiWhitespace));
    if (stop.name.empty()) return stop;
    const PositionReading r = ReadPosition(stop.name);
    stop.known = r.ok;
    stop.latDeg = r.latDeg;
    stop.lonDeg = r.lonDeg;
    return stop;
}

std::vector<std::string_view> SplitAt(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t at = s.find(separator); at != std::string_view::npos; at = s.find(separator, start)) {
        parts.push_back(s.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(s.substr(start));
    return parts;
}

// Google's "/maps/dir/Helsinki/60.4518,22.2666/@60.3,23.5,9z/data=...": the stops are the path's
// parts between "dir" and the view; an empty part is a stop left to the map (the user's location).
std::vector<RouteStop> GoogleDirStops(const WebAddress& a) {
    std::vector<RouteStop> stops;
    const size_t dir = a.path.find("/dir/");
    if (dir == std::string_view::npos) return stops;
    std::vector<std::string_view> parts = SplitAt(a.path.substr(dir + 5), '/');
    while (!parts.empty() && parts.back().empty()) parts.pop_back();
    for (const std::string_view part : parts) {
        if (part.starts_with("@") || part.starts_with("data=")) break;
        stops.push_back(StopNamed(PercentDecode(part)));
    }
    return stops;
}

// Google's "?api=1&origin=...&destination=...&waypoints=a|b" and the older "saddr=...&daddr=...".
std::vector<RouteStop> GoogleParamStops(const WebAddress& a) {
    std::vector<RouteStop> stops;
    for (const auto& [from, via, to] : {std::array<const char*, 3>{"origin", "waypoints", "destination"},
                                        std::array<const char*, 3>{"saddr", "", "daddr"}}) {
        const std::string* start = FindParam(a.params, from);
        const std::string* end = FindParam(a.params, to);
        if (!start || !end) continue;
        stops.push_back(StopNamed(*start));
        if (const std::string* middle = *via != 0 ? FindParam(a.params, via) : nullptr)
            for (const std::string_view stop : SplitAt(*middle, '|'))
                stops.push_back(StopNamed(std::string(stop)));
        stops.push_back(StopNamed(*end));
        break;
    }
    return stops;
}

// OpenStreetMap's "route=60.1699,24.9384;60.4518,22.2666".
std::vector<RouteStop> OsmRouteStops(const WebAddress& a) {
    std::vector<RouteStop> stops;
    const std::string* route = FindParam(a.params, "route");
    if (!route) return stops;
    for (const std::string_view stop : SplitAt(*route, ';')) {
        RouteStop s;
        s.name = std::string(Trim(stop, kAsciiWhitespace));
        double lat, lon;
        s.known = ParsePair(s.name, ',', lat, lon) && Found(lat, lon).ok;
        if (s.known) {
            s.latDeg = lat;
            s.lonDeg = lon;
        }
        stops.push_back(std::move(s));
    }
    return stops;
}

// Bing's "rtp=pos.60.1699_24.9384_Helsinki~adr.Turku": a position (with a name after it) or an
// address per stop.
std::vector<RouteStop> BingRouteStops(const WebAddress& a) {
    std::vector<RouteStop> stops;
    const std::string* rtp = FindParam(a.params, "rtp");
    if (!rtp) return stops;
    std::vector<std::string_view> items = SplitAt(*rtp, '~');
    while (!items.empty() && items.back().empty()) items.pop_back();
    for (const std::string_view item : items) {
        RouteStop s;
        if (StartsWithNoCase(item, "pos.")) {
            const std::vector<std::string_view> fields = SplitAt(item.substr(4), '_');
            double lat, lon;
            s.known = fields.size() >= 2 && ParseSigned(fields[0], lat) && ParseSigned(fields[1], lon) &&
                      Found(lat, lon).ok;
            if (s.known) {
                s.latDeg = lat;
                s.lonDeg = lon;
            }
            s.name = fields.size() >= 3 && !fields[2].empty()
                         ? std::string(fields[2])
                         : std::string(fields[0]) + (fields.size() >= 2 ? "," + std::string(fields[1]) : "");
        } else {
            s.name = std::string(StartsWithNoCase(item, "adr.") ? item.substr(4) : item);
        }
        s.name = std::string(Trim(s.name, kAsciiWhitespace));
        stops.push_back(std::move(s));
    }
    return stops;
}

// The stops of a route, in order; none for an address of one place.
std::vector<RouteStop> RouteStops(const WebAddress& a) {
    for (const auto stopsOf : {GoogleDirStops, GoogleParamStops, OsmRouteStops, BingRouteStops})
        if (std::vector<RouteStop> stops = stopsOf(a); !stops.empty()) return stops;
    return {};
}

// The status bar's line: a message naming stops longer than this gives their number instead.
constexpr size_t kMaxRouteMessageBytes = 200;

// "the address is a route from "Helsinki" via "Tampere" to "60.4518,22.2666", not one position".
// Names are quoted as outside text (cut, with what a terminal would act on escaped).
std::string RouteMessage(const std::vector<RouteStop>& stops) {
    const auto named = [](const RouteStop& s) {
        return s.name.empty() ? std::string("(not given)") : Quoted(s.name);
    };
    std::string text = "the address is a route";
    if (stops.size() > 1) text += " from " + named(stops.front());
    for (size_t i = 1; i + 1 < stops.size(); ++i) text += (i == 1 ? " via " : ", ") + named(stops[i]);
    text += " to " + named(stops.back()) + ", not one position";
    if (text.size() <= kMaxRouteMessageBytes) return text;
    return "the address is a route of " + std::to_string(stops.size()) + " stops, not one position";
}

PositionReading ReadWebAddress(std::string_view text) {
    const WebAddress address = SplitWebAddress(text);
    if (IsShortLink(address))
        return Fail("a short link holds no position; open it and copy the full address");
    // The view of a route shows both ends and neither: the route is read before any view.
    if (std::vector<RouteStop> stops = RouteStops(address); !stops.empty()) {
        PositionReading r = Fail(RouteMessage(stops));
        r.route = std::move(stops);
        return r;
    }
    for (const auto read : kAddressReaders)
        if (AddressReading r = read(address)) return *std::move(r);
    return Fail("no position found in the address");
}

// ---- Grid references: MGRS and UTM/UPS ----

// "35VLG8520790435", "35V LG 85207 90435", UPS "ZGC2996..." : zone digits (none for UPS), a band
// letter, two square letters, then digits, in groups of equal length if spaced. GeographicLib
// judges the rest.
bool LooksLikeMgrs(std::string_view text, std::string& compact) {
    const std::vector<std::string_view> words = Words(text);
    compact.clear();
    for (std::string_view w : words) compact += w;
    size_t i = 0;
    while (i < compact.size() && i < 2 && IsDigit(compact[i])) ++i;
    // Without zone digits only the polar (UPS) band letters start a reference.
    if (i == 0 &&
        (compact.empty() || std::string_view("ABYZabyz").find(compact[0]) == std::string_view::npos))
        return false;
    for (int k = 0; k < 3; ++k, ++i)
        if (i >= compact.size() || !IsAsciiLetter(compact[i])) return false;
    if (!std::all_of(compact.begin() + static_cast<std::ptrdiff_t>(i), compact.end(), IsDigit)) return false;
    // A polar square alone ("bad", "zap") is a word far more often than a 100 km square near a
    // pole: without zone digits the reference needs its figures, so a text with no digit at all is
    // never read as a grid reference.
    if (i == 3 && i == compact.size()) return false;
    // Spaced digits: the easting and northing groups must match in length.
    if (words.size() >= 2) {
        const std::string_view last = words.back();
        const std::string_view before = words[words.size() - 2];
        if (std::all_of(last.begin(), last.end(), IsDigit) &&
            std::all_of(before.begin(), before.end(), IsDigit) && last.size() != before.size())
            return false;
    }
    return true;
}

PositionReading ReadMgrs(const std::string& compact) {
    try {
        int zone, prec;
        bool northp;
        double x, y, lat, lon;
        GeographicLib::MGRS::Reverse(compact, zone, northp, x, y, prec, true);
        GeographicLib::UTMUPS::Reverse(zone, northp, x, y, lat, lon);
        return Found(lat, lon);
    } catch (const GeographicLib::GeographicErr& e) {
        return Fail(std::string("not a valid MGRS reference: ") + e.what());
    }
}

constexpr std::string_view kBandLetters = "CDEFGHJKLMNPQRSTUVWX";

// Zone "35N", "35V", "35north", or for UPS "N"/"north" alone. Sets the zone text GeographicLib
// reads and, for a latitude band, the band letter to check against.
bool ParseZoneWord(std::string_view word, std::string& zoneText, char& band) {
    size_t digits = 0;
    while (digits < word.size() && IsDigit(word[digits])) ++digits;
    if (digits > 2) return false;
    const std::string letters = LowerAscii(word.substr(digits));
    band = 0;
    if (letters == "north" || letters == "south" || letters == "n" || letters == "s") {
        zoneText = std::string(word.substr(0, digits)) + letters;
        if (digits > 0 && letters == "s") band = 'S';
        return true;
    }
    if (digits == 0 || letters.size() != 1) return false;
    const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(letters[0])));
    if (kBandLetters.find(b) == std::string_view::npos) return false;
    band = b;
    zoneText = std::string(word.substr(0, digits)) + (b >= 'N' ? "n" : "s");
    return true;
}

std::optional<PositionReading> ReadUtm(std::string_view text) {
    const std::vector<std::string_view> words = Words(text);
    if (words.size() != 3) return std::nullopt;
    std::string zoneText;
    char band;
    double x, y;
    size_t zoneAt;
    if (ParseZoneWord(words[0], zoneText, band) && ParseUnsigned(words[1], x) && ParseUnsigned(words[2], y))
        zoneAt = 0;
    else if (ParseZoneWord(words[2], zoneText, band) && ParseUnsigned(words[0], x) &&
             ParseUnsigned(words[1], y))
        zoneAt = 2;
    else if (words[0].size() <= 3 && IsDigit(words[0][0]) && IsAsciiLetter(words[0].back()) &&
             ParseUnsigned(words[1], x) && ParseUnsigned(words[2], y))
        return Fail("a UTM zone takes a hemisphere (N or S) or a latitude band (C to X)");
    else
        return std::nullopt;
    // A bare hemisphere is UPS only with polar-stereographic sized figures; "N 60 24" is a
    // latitude and a longitude.
    if (!IsDigit(words[zoneAt][0]) && (x < 100000 || y < 100000)) return std::nullopt;
    try {
        int zone;
        bool northp;
        GeographicLib::UTMUPS::DecodeZone(zoneText, zone, northp);
        double lat, lon;
        if (band == 'S') {
            // "35S" is the southern hemisphere to GeographicLib and latitude band S (32°..40° N) in
            // MGRS usage. Refuse when both readings are possible.
            try {
                GeographicLib::UTMUPS::Reverse(zone, true, x, y, lat, lon);
                if (lat >= 32 && lat < 40)
                    return Fail("\"" + std::string(words[zoneAt]) +
                                "\" could be the southern hemisphere or latitude band S; write the zone with "
                                "north or south");
            } catch (const GeographicLib::GeographicErr&) {
            }
        }
        GeographicLib::UTMUPS::Reverse(zone, northp, x, y, lat, lon);
        if (band != 0 && band != 'N' && band != 'S') {
            const int index = static_cast<int>(kBandLetters.find(band));
            const double south = -80.0 + 8 * index, north = band == 'X' ? 84.0 : south + 8;
            constexpr double kSlackDeg = 1e-4;  // a northing rounded to the metre at a band edge
            if (lat < south - kSlackDeg || lat > north + kSlackDeg)
                return Fail(std::string("the northing lies outside latitude band ") + band);
        }
        return Found(lat, lon);
    } catch (const GeographicLib::GeographicErr& e) {
        return Fail(std::string("not a valid UTM/UPS position: ") + e.what());
    }
}

// ---- Latitude and longitude ----

enum class Tok { Number, Deg, Min, Sec, Colon, Hemi, Sign, Sep };

struct Token {
    Tok kind = Tok::Number;
    bool spaceBefore = false;
    std::string text;  // a number with '.' as its decimal mark; the sign "-" or "+"
    double value = 0;
    bool fraction = false;
    char hemi = 0;  // 'N', 'S', 'E' or 'W'
};

struct Symbol {
    std::string_view bytes;
    Tok kind;
};

// Marks as GeographicLib::DMS documents them, the typographic quotes word processors put in,
// and the dashes that stand for a minus.
constexpr Symbol kSymbols[] = {
    {"\xC2\xB0", Tok::Deg},
    {"\xC2\xBA", Tok::Deg},
    {"\xCB\x9A", Tok::Deg},
    {"'", Tok::Min},
    {"`", Tok::Min},
    {"\xE2\x80\xB2", Tok::Min},
    {"\xE2\x80\x99", Tok::Min},
    {"\xE2\x80\x98", Tok::Min},
    {"\xC2\xB4", Tok::Min},
    {"\"", Tok::Sec},
    {"\xE2\x80\xB3", Tok::Sec},
    {"\xE2\x80\x9D", Tok::Sec},
    {"\xE2\x80\x9C", Tok::Sec},
    {"-", Tok::Sign},
    {"+", Tok::Sign},
    {"\xE2\x88\x92", Tok::Sign},
    {"\xE2\x80\x93", Tok::Sign},
    {"\xE2\x80\x90", Tok::Sign},
    {"\xE2\x80\x91", Tok::Sign},
    {",", Tok::Sep},
    {";", Tok::Sep},
    {":", Tok::Colon},
};

constexpr std::string_view kSpaces[] = {"\xC2\xA0", "\xE2\x80\x87", "\xE2\x80\x89", "\xE2\x80\x8A",
                                        "\xE2\x80\xAF"};

// One UTF-8 character at `at` for a message; a broken sequence is shown by its code.
std::string CharacterAt(std::string_view s, size_t at) {
    const unsigned char c = static_cast<unsigned char>(s[at]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || at + len > s.size()) len = 0;
    for (size_t i = 1; i < len; ++i)
        if ((static_cast<unsigned char>(s[at + i]) >> 6) != 2) len = 0;
    if (len == 0 || c < 0x20 || c == 0x7F) {
        static const char* const kHex = "0123456789ABCDEF";
        return std::string("byte 0x") + kHex[c >> 4] + kHex[c & 15];
    }
    return "\"" + std::string(s.substr(at, len)) + "\"";
}

// A decimal comma is taken only where the text has another way to separate the two values
// ("60,3378 24,9537", "60,3378; 24,9537"); "60,25" alone is two values, as web maps write them.
bool UsesDecimalComma(std::string_view s) {
    bool point = false, digitComma = false, otherSplit = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool between = i > 0 && i + 1 < s.size() && IsDigit(s[i - 1]) && IsDigit(s[i + 1]);
        if (s[i] == '.' && between) point = true;
        if (s[i] == ',') (between ? digitComma : otherSplit) = true;
        if (!IsDigit(s[i]) && s[i] != ',' && s[i] != '.' && s[i] != '+' && s[i] != '-') otherSplit = true;
    }
    return !point && digitComma && otherSplit;
}

// The bytes of the space at `at`, ASCII or one of the wide spaces; 0 when no space stands there.
size_t SpaceBytesAt(std::string_view s, size_t at) {
    if (IsAsciiSpace(s[at])) return 1;
    const auto sp = std::find_if(std::begin(kSpaces), std::end(kSpaces),
                                 [&](std::string_view b) { return s.substr(at, b.size()) == b; });
    return sp == std::end(kSpaces) ? 0 : sp->size();
}

// A decimal mark ('.', or ',' in a text that uses decimal commas) with a digit after it.
bool IsDecimalMarkBeforeDigit(std::string_view s, size_t at, bool decimalComma) {
    const bool mark = s[at] == '.' || (decimalComma && s[at] == ',');
    return mark && at + 1 < s.size() && IsDigit(s[at + 1]);
}

// Digits with decimals, or decimals alone (".5"), as a number token.
bool ScanNumber(std::string_view s, size_t& i, bool decimalComma, Token& t, std::string& error) {
    const size_t start = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i < s.size() && IsDecimalMarkBeforeDigit(s, i, decimalComma)) {
        t.fraction = true;
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i;
    }
    t.text = std::string(s.substr(start, i - start));
    std::replace(t.text.begin(), t.text.end(), ',', '.');
    if (t.text.front() == '.') t.text.insert(0, "0");
    const auto res = std::from_chars(t.text.data(), t.text.data() + t.text.size(), t.value);
    if (res.ec != std::errc()) {
        error = "a number is too large";
        return false;
    }
    if (i < s.size() && s[i] == '.') {
        // "60." is 60; "60.3.4" is no number.
        if (t.fraction || (i + 1 < s.size() && (IsDigit(s[i + 1]) || s[i + 1] == '.'))) {
            error = "a number has more than one decimal mark";
            return false;
        }
        ++i;
    }
    return true;
}

// 'N', 'S', 'E' or 'W' for a word naming a hemisphere (in lower case), else 0.
char HemisphereOf(std::string_view word) {
    static constexpr struct {
        std::string_view word;
        char hemi;
    } kHemispheres[] = {{"n", 'N'}, {"north", 'N'}, {"s", 'S'}, {"south", 'S'},
                        {"e", 'E'}, {"east", 'E'},  {"w", 'W'}, {"west", 'W'}};
    for (const auto& h : kHemispheres)
        if (word == h.word) return h.hemi;
    return 0;
}

// A run of letters: a hemisphere, or the degrees letter.
bool ScanWord(std::string_view s, size_t& i, const std::vector<Token>& tokens, Token& t, std::string& error) {
    const size_t start = i;
    while (i < s.size() && IsAsciiLetter(s[i])) ++i;
    const std::string word = LowerAscii(s.substr(start, i - start));
    // "60d20'": GeographicLib's letter for degrees, right after a number.
    if (word == "d" && !t.spaceBefore && !tokens.empty() && tokens.back().kind == Tok::Number) {
        t.kind = Tok::Deg;
        return true;
    }
    t.hemi = HemisphereOf(word);
    if (t.hemi == 0) {
        error = "unexpected text \"" + std::string(s.substr(start, i - start)) + "\"";
        return false;
    }
    t.kind = Tok::Hemi;
    return true;
}

// A mark, a sign, a separator or a colon.
bool ScanSymbol(std::string_view s, size_t& i, Token& t, std::string& error) {
    const auto sym = std::find_if(std::begin(kSymbols), std::end(kSymbols),
                                  [&](const Symbol& m) { return s.substr(i, m.bytes.size()) == m.bytes; });
    if (sym == std::end(kSymbols)) {
        error = "unexpected character " + CharacterAt(s, i);
        return false;
    }
    i += sym->bytes.size();
    t.kind = sym->kind;
    if (t.kind == Tok::Sign) t.text = sym->bytes == "+" ? "+" : "-";
    return true;
}

// Two minute marks make a seconds mark (60°20'16.1''): the second one turns the first into it.
void AddToken(std::vector<Token>& tokens, Token t) {
    const bool secondMinuteMark = t.kind == Tok::Min && !t.spaceBefore && !tokens.empty() &&
                                  tokens.back().kind == Tok::Min && !tokens.back().spaceBefore &&
                                  tokens.size() >= 2 && tokens[tokens.size() - 2].kind == Tok::Number;
    if (secondMinuteMark)
        tokens.back().kind = Tok::Sec;
    else
        tokens.push_back(std::move(t));
}

bool Scan(std::string_view s, std::vector<Token>& tokens, std::string& error) {
    const bool decimalComma = UsesDecimalComma(s);
    bool space = false;
    size_t i = 0;
    while (i < s.size()) {
        if (const size_t spaceBytes = SpaceBytesAt(s, i)) {
            space = true;
            i += spaceBytes;
            continue;
        }
        Token t;
        t.spaceBefore = std::exchange(space, false);
        bool scanned;
        if (IsDigit(s[i]) || IsDecimalMarkBeforeDigit(s, i, decimalComma))
            scanned = ScanNumber(s, i, decimalComma, t, error);
        else if (IsAsciiLetter(s[i]))
            scanned = ScanWord(s, i, tokens, t, error);
        else
            scanned = ScanSymbol(s, i, t, error);
        if (!scanned) return false;
        AddToken(tokens, std::move(t));
    }
    return true;
}

bool IsMark(Tok k) { return k == Tok::Deg || k == Tok::Min || k == Tok::Sec; }
int MarkUnit(Tok k) { return k == Tok::Deg ? 0 : k == Tok::Min ? 1 : 2; }

struct Angle {
    double deg = 0;
    GeographicLib::DMS::flag kind = GeographicLib::DMS::NONE;
};

// A value's hemisphere letter (before or after it) and sign, taken off its tokens [b, e).
bool TakeHemisphereAndSign(const std::vector<Token>& t, size_t& b, size_t& e, char& hemi, std::string& sign,
                           std::string& error) {
    if (b < e && t[b].kind == Tok::Hemi) hemi = t[b++].hemi;
    if (b < e && t[e - 1].kind == Tok::Hemi) {
        if (hemi) {
            error = "a value has two hemisphere letters";
            return false;
        }
        hemi = t[--e].hemi;
    }
    if (b < e && t[b].kind == Tok::Sign) sign = t[b++].text;
    if (!sign.empty() && hemi) {
        error = "a value has both a sign and a hemisphere letter";
        return false;
    }
    return true;
}

// One number of a value and its unit: 0 degrees, 1 minutes, 2 seconds (or more, which is wrong).
struct DmsPart {
    const Token* number;
    int unit;
};

// Why a token other than a number cannot stand where a number's part of a value is expected.
const char* StrayTokenError(Tok kind) {
    switch (kind) {
        case Tok::Deg:
        case Tok::Min:
        case Tok::Sec:
            return "a degree, minute or second mark without a number";
        case Tok::Hemi:
            return "a hemisphere letter inside a value";
        case Tok::Sign:
            return "a sign inside a value";
        default:
            return "a colon must stand between two numbers";
    }
}

// The numbers of tokens [b, e) with their units: a mark after a number gives its unit, else it is
// one below the previous number's (degrees for the first).
bool CollectParts(const std::vector<Token>& t, size_t b, size_t e, std::vector<DmsPart>& parts,
                  std::string& error) {
    for (size_t i = b; i < e; ++i) {
        if (t[i].kind != Tok::Number) {
            error = StrayTokenError(t[i].kind);
            return false;
        }
        parts.push_back({&t[i], parts.empty() ? 0 : parts.back().unit + 1});
        if (i + 1 < e && IsMark(t[i + 1].kind)) parts.back().unit = MarkUnit(t[++i].kind);
        if (i + 1 < e && t[i + 1].kind == Tok::Colon) {
            if (i + 2 >= e || t[i + 2].kind != Tok::Number) {
                error = "a colon must stand between two numbers";
                return false;
            }
            ++i;
        }
    }
    if (parts.empty()) {
        error = kOneValue;
        return false;
    }
    return true;
}

// What is wrong with part p of a value, or nullptr.
const char* PartError(const std::vector<DmsPart>& parts, size_t p) {
    const DmsPart& part = parts[p];
    if (part.unit > 2) return "a value has more parts than degrees, minutes and seconds";
    if (p > 0 && part.unit <= parts[p - 1].unit) return "degrees, minutes and seconds are out of order";
    if (part.number->fraction && p + 1 < parts.size())
        return "only the last of degrees, minutes and seconds may have decimals";
    if (part.unit == 1 && part.number->value >= 60) return "minutes must be below 60";
    if (part.unit == 2 && part.number->value >= 60) return "seconds must be below 60";
    return nullptr;
}

// The value as GeographicLib::DMS reads it: -60d20'16.1", 24d57'E.
std::string DmsText(const std::string& sign, const std::vector<DmsPart>& parts, char hemi) {
    static const char* const kUnitMark[] = {"d", "'", "\""};
    std::string dms = sign;
    for (const DmsPart& part : parts) {
        dms += part.number->text;
        dms += kUnitMark[part.unit];
    }
    if (hemi) dms += hemi;
    return dms;
}

// Plain degrees, the commonest case: the value GeographicLib's decoder would give (the same
// correctly rounded number, negated for a minus or S and W) without its costly rewriting of the
// text, which would dominate a command-line run over many lines.
Angle PlainDegrees(double deg, const std::string& sign, char hemi) {
    Angle angle;
    const bool negative = sign == "-" || hemi == 'S' || hemi == 'W';
    angle.deg = negative ? -deg : deg;
    angle.kind = hemi == 'N' || hemi == 'S'   ? GeographicLib::DMS::LATITUDE
                 : hemi == 'E' || hemi == 'W' ? GeographicLib::DMS::LONGITUDE
                                              : GeographicLib::DMS::NONE;
    return angle;
}

// One latitude or longitude: [hemisphere] [sign] number [mark] ([:] number [mark])... [hemisphere].
bool ReadAngle(const std::vector<Token>& t, Angle& angle, std::string& error) {
    size_t b = 0, e = t.size();
    char hemi = 0;
    std::string sign;
    std::vector<DmsPart> parts;
    if (!TakeHemisphereAndSign(t, b, e, hemi, sign, error) || !CollectParts(t, b, e, parts, error))
        return false;
    for (size_t p = 0; p < parts.size(); ++p) {
        if (const char* why = PartError(parts, p)) {
            error = why;
            return false;
        }
    }
    if (parts.size() == 1 && parts[0].unit == 0) {
        angle = PlainDegrees(parts[0].number->value, sign, hemi);
        return true;
    }
    try {
        angle.deg = GeographicLib::DMS::Decode(DmsText(sign, parts, hemi), angle.kind);
    } catch (const GeographicLib::GeographicErr& ex) {
        error = ex.what();
        return false;
    }
    return true;
}

PositionReading ReadPair(const std::vector<Token>& first, const std::vector<Token>& second) {
    Angle a, b;
    std::string error;
    if (!ReadAngle(first, a, error) || !ReadAngle(second, b, error)) return Fail(error);
    using GeographicLib::DMS;
    if (a.kind == b.kind && a.kind == DMS::LATITUDE) return Fail("both values are latitudes (N or S)");
    if (a.kind == b.kind && a.kind == DMS::LONGITUDE) return Fail("both values are longitudes (E or W)");
    if (a.kind == DMS::LONGITUDE || b.kind == DMS::LATITUDE) std::swap(a, b);
    return Found(a.deg, b.deg);
}

std::vector<Token> Slice(const std::vector<Token>& t, size_t from, size_t to) {
    return std::vector<Token>(t.begin() + static_cast<std::ptrdiff_t>(from),
                              t.begin() + static_cast<std::ptrdiff_t>(to));
}

// Where the separators, hemisphere letters and numbers stand among the tokens.
struct TokenPlaces {
    std::vector<size_t> seps, hemis, numbers;
};

TokenPlaces PlacesOf(const std::vector<Token>& t) {
    TokenPlaces at;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind == Tok::Sep) at.seps.push_back(i);
        if (t[i].kind == Tok::Hemi) at.hemis.push_back(i);
        if (t[i].kind == Tok::Number) at.numbers.push_back(i);
    }
    return at;
}

bool HasNumberIn(const TokenPlaces& at, size_t from, size_t to) {
    return std::any_of(at.numbers.begin(), at.numbers.end(), [&](size_t n) { return n >= from && n < to; });
}

// Two letters before the values ("N 60° 20.268' E 024° 57.224'") or after them, with numbers on
// both sides of the split they show; nothing when the letters stand otherwise.
std::optional<PositionReading> SplitAtLetterPair(const std::vector<Token>& t, const TokenPlaces& at) {
    if (at.hemis.size() != 2) return std::nullopt;
    const size_t h0 = at.hemis[0], h1 = at.hemis[1];
    if (h0 == 0 && HasNumberIn(at, 0, h1) && HasNumberIn(at, h1, t.size()))
        return ReadPair(Slice(t, 0, h1), Slice(t, h1, t.size()));
    if (h1 == t.size() - 1 && HasNumberIn(at, 0, h0) && HasNumberIn(at, h0 + 1, t.size()))
        return ReadPair(Slice(t, 0, h0 + 1), Slice(t, h0 + 1, t.size()));
    return std::nullopt;
}

// Whether a new value starts at the number at ib, after the number at ia: the first value visibly
// ends with a sign or letter between them, a new degrees mark, a seconds mark or decimals closing
// the first, units that restart, or no colon where the text joins components with colons.
bool StartsNewValue(const std::vector<Token>& t, size_t ia, size_t ib, bool colons) {
    bool colonBetween = false;
    for (size_t i = ia + 1; i < ib; ++i) {
        if (t[i].kind == Tok::Sign || t[i].kind == Tok::Hemi) return true;
        if (t[i].kind == Tok::Colon) colonBetween = true;
    }
    const Tok markA = ia + 1 < t.size() ? t[ia + 1].kind : Tok::Sep;
    const Tok markB = ib + 1 < t.size() ? t[ib + 1].kind : Tok::Sep;
    // Two marked numbers, or two joined by a colon, belong to one value exactly when the units
    // get smaller ("60.5°20'" and "60.5:20" are then one malformed value, not two values).
    if (IsMark(markA) && IsMark(markB)) return MarkUnit(markB) <= MarkUnit(markA);
    if (colonBetween) return false;
    return colons || t[ia].fraction || markA == Tok::Sec || markB == Tok::Deg;
}

// The number (an index into the numbers) with which the second value starts; 0 and an error when
// the text does not show one place.
size_t SecondValueStart(const std::vector<Token>& t, const std::vector<size_t>& numbers, std::string& error) {
    const bool colons = std::any_of(t.begin(), t.end(), [](const Token& k) { return k.kind == Tok::Colon; });
    std::vector<size_t> starts;
    for (size_t n = 1; n < numbers.size(); ++n)
        if (StartsNewValue(t, numbers[n - 1], numbers[n], colons)) starts.push_back(n);
    if (starts.size() > 1) {
        error = kTooManyValues;
        return 0;
    }
    if (starts.size() == 1) return starts[0];
    if (numbers.size() == 1) {
        error = kOneValue;
        return 0;
    }
    // Unmarked numbers only: "60 24", "60 20 24 57", "60 20 16 24 57 13" halve evenly.
    const bool marks = std::any_of(t.begin(), t.end(), [](const Token& k) { return IsMark(k.kind); });
    if (marks || colons || numbers.size() % 2 != 0 || numbers.size() > 6) {
        error = "cannot tell where the latitude ends and the longitude begins";
        return 0;
    }
    return numbers.size() / 2;
}

// Reads the values either side of the split between the numbers at ia and ib. A hemisphere letter
// between them belongs to the side it is written against.
PositionReading ReadSplitBetween(const std::vector<Token>& t, size_t ia, size_t ib, size_t letters) {
    size_t end = ia + 1;  // end of the first value, after its mark
    if (end < ib && IsMark(t[end].kind)) ++end;
    size_t start = end;
    if (start < ib && t[start].kind == Tok::Hemi) {
        const Token& h = t[start];
        const bool againstFirst = !h.spaceBefore;
        const bool againstSecond = start + 1 <= ib && !t[start + 1].spaceBefore;
        if (againstFirst == againstSecond && letters == 1)
            return Fail(std::string("cannot tell which value the letter ") + h.hemi + " belongs to");
        if (againstFirst || letters == 2) ++start, ++end;
    }
    return ReadPair(Slice(t, 0, end), Slice(t, start, t.size()));
}

// Splits the tokens into a latitude and a longitude: at a separator, at hemisphere letters, or
// where the numbers show that a new value starts.
PositionReading SplitAndRead(const std::vector<Token>& all) {
    std::vector<Token> t = all;
    while (!t.empty() && t.front().kind == Tok::Sep) t.erase(t.begin());
    while (!t.empty() && t.back().kind == Tok::Sep) t.pop_back();
    const TokenPlaces at = PlacesOf(t);
    if (at.numbers.empty()) return Fail(kNoPosition);
    if (at.seps.size() > 1) return Fail(kTooManyValues);
    if (at.seps.size() == 1) return ReadPair(Slice(t, 0, at.seps[0]), Slice(t, at.seps[0] + 1, t.size()));
    if (at.hemis.size() > 2) return Fail("more than two hemisphere letters");
    if (std::optional<PositionReading> r = SplitAtLetterPair(t, at)) return *std::move(r);

    std::string error;
    const size_t second = SecondValueStart(t, at.numbers, error);
    if (!error.empty()) return Fail(error);
    return ReadSplitBetween(t, at.numbers[second - 1], at.numbers[second], at.hemis.size());
}

// Arabic-Indic and Eastern Arabic-Indic digits as ASCII digits, and U+066B ARABIC DECIMAL
// SEPARATOR as a full stop: positions copied in such a locale read back.
std::string AsciiDigits(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char a = static_cast<unsigned char>(s[i]);
        const unsigned char b = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
        if (a == 0xD9 && b >= 0xA0 && b <= 0xA9) {  // U+0660..U+0669
            out += static_cast<char>('0' + (b - 0xA0));
            ++i;
        } else if (a == 0xDB && b >= 0xB0 && b <= 0xB9) {  // U+06F0..U+06F9
            out += static_cast<char>('0' + (b - 0xB0));
            ++i;
        } else if (a == 0xD9 && b == 0xAB) {  // U+066B
            out += '.';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

PositionReading ReadLatLonText(std::string_view original) {
    const std::string ascii = AsciiDigits(original);
    const std::string_view text = ascii;
    std::vector<Token> tokens;
    std::string error;
    if (!Scan(text, tokens, error)) {
        const bool digits = std::any_of(text.begin(), text.end(), IsDigit);
        return Fail(digits ? error : kNoPosition);
    }
    return SplitAndRead(tokens);
}

}  // namespace

PositionReading ReadPosition(std::string_view text) {
    text = Trim(text, kAsciiWhitespace);
    if (text.size() > kMaxTextBytes) return Fail("the text is too long to be a position");
    if (text.empty()) return Fail(kNoPosition);
    if (StartsWithNoCase(text, "geo:")) return ReadGeoUri(text);
    if (LooksLikeWebAddress(text)) return ReadWebAddress(text);
    if (Words(text).size() == 1) {
        double lat, lon;
        std::string error;
        if (ReadMaidenhead(text, lat, lon, error)) return Found(lat, lon);
        if (!error.empty()) return Fail(error);
    }
    if (std::string compact; LooksLikeMgrs(text, compact)) return ReadMgrs(compact);
    if (std::optional<PositionReading> utm = ReadUtm(text)) return *utm;
    return ReadLatLonText(text);
}

bool IsPlainNumber(std::string_view text) {
    text = Trim(text, kAsciiWhitespace);
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    else if (text.substr(0, 3) == "\xE2\x88\x92")
        text.remove_prefix(3);
    size_t digits = 0, marks = 0;
    for (char c : text) {
        if (IsDigit(c))
            ++digits;
        else if (c == '.' || c == ',')
            ++marks;
        else
            return false;
    }
    return digits > 0 && marks <= 1;
}

}  // namespace zentrovia
