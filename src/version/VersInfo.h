// The program's version information items (company, description, version, legal notice, ...) by
// name or number, read by the window's caption and notice and by the command line's --version.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zentrovia {

// A module's version information: its translation table and its string items, keyed by the path
// "\StringFileInfo\<language><code page>\<item>".
struct TVersionBlock {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> translations;
    std::map<std::string, std::string> strings;
};

class VersionInfoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where version information comes from. On Windows it is the executable's version resource; here
// the program carries it as constants set by the build.
class IVersionSource {
public:
    virtual ~IVersionSource() = default;
    virtual std::string OwnExecutablePath() = 0;
    // Size of the module's version information; 0 or less when it has none.
    virtual int GetSize(const std::string& path) = 0;
    virtual bool GetData(const std::string& path, TVersionBlock& block) = 0;
};

// The program's own version data (US English, code page 1252), from the build's constants.
class BuiltInVersionSource : public IVersionSource {
public:
    std::string OwnExecutablePath() override;
    int GetSize(const std::string& path) override;
    bool GetData(const std::string& path, TVersionBlock& block) override;
    static TVersionBlock OwnBlock();
};

// The eight items, numbered from 1 in this order.
extern const std::array<const char*, 8> kVersionItemNames;

// The item of `block` under its first translation, names compared without regard to case and cut
// at a NUL; empty when the block has no translation or no such item.
std::string VersionItem(const TVersionBlock& block, const std::string& itemName);
// By number: 1 CompanyName ... 8 ProductVersion; empty for any other number.
std::string VersionItemByNumber(const TVersionBlock& block, int number);

}  // namespace zentrovia
