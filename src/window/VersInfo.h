// TVersionInfo: the program's version information items (company, description, version, legal
// notice, ...) by name or number, and copying them into linked components' captions.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "window/Controls.h"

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

class TVersionInfo : public TComponentModel {
public:
    // Loads the running program's own version information at once. The owner frees it.
    TVersionInfo(TComponentModel* owner, IVersionSource& source);
    ~TVersionInfo() override;

    void LoadVersionInfo(const std::string& fileName);
    std::string GetItem(const std::string& itemName) const;
    std::string GetItemByNumber(int number) const;  // 1 CompanyName ... 8 ProductVersion
    void UpdateLinks();

    TControlModel* CtlCompanyName() const { return links_[0]; }
    TControlModel* CtlFileDescription() const { return links_[1]; }
    TControlModel* CtlFileVersion() const { return links_[2]; }
    TControlModel* CtlInternalName() const { return links_[3]; }
    TControlModel* CtlLegalCopyRight() const { return links_[4]; }
    TControlModel* CtlOriginalFileName() const { return links_[5]; }
    TControlModel* CtlProductName() const { return links_[6]; }
    TControlModel* CtlProductVersion() const { return links_[7]; }
    void SetCtlCompanyName(TControlModel* c) { SetLink(1, c); }
    void SetCtlFileDescription(TControlModel* c) { SetLink(2, c); }
    void SetCtlFileVersion(TControlModel* c) { SetLink(3, c); }
    void SetCtlInternalName(TControlModel* c) { SetLink(4, c); }
    void SetCtlLegalCopyRight(TControlModel* c) { SetLink(5, c); }
    void SetCtlOriginalFileName(TControlModel* c) { SetLink(6, c); }
    void SetCtlProductName(TControlModel* c) { SetLink(7, c); }
    void SetCtlProductVersion(TControlModel* c) { SetLink(8, c); }
    TControlModel* GetLink(int number) const;
    void SetLink(int number, TControlModel* control);

    static const std::array<const char*, 8> kItemNames;

protected:
    void Notification(TComponentModel* removed) override;

private:
    IVersionSource& source_;
    std::string fileName_;
    std::unique_ptr<TVersionBlock> data_;
    int dataSize_ = 0;
    std::array<TControlModel*, 8> links_{};
};

}  // namespace zentrovia
