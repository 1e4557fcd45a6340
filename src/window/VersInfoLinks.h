// TVersionInfo: the program's version information as a component of the window, copying its items
// into the captions and texts of linked controls.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "version/VersInfo.h"
#include "window/Controls.h"

namespace zentrovia {

// Holds one loaded version block. GetItem and the eight link slots read it, and LoadVersionInfo
// replaces it and refreshes the links.
class TVersionInfo : public TComponentModel {
public:
    // Loads the running program's own version information at once. The owner frees it.
    TVersionInfo(TComponentModel* owner, IVersionSource& source);
    ~TVersionInfo() override;

    // An empty name loads the running program's own information. Throws VersionInfoError when the
    // source reports a size but cannot give the data.
    void LoadVersionInfo(const std::string& fileName);
    // Empty string while nothing is loaded.
    std::string GetItem(const std::string& itemName) const;
    std::string GetItemByNumber(int number) const;  // 1 CompanyName ... 8 ProductVersion
    // Writes item n into link n: the text for read-only and spin edits, the caption for other
    // kinds.
    void UpdateLinks();

    // The named getters and setters map to slots 1 to 8 in the same order as GetItemByNumber.
    TControlModel* CtlCompanyName() const { return links_[0]; }
    TControlModel* CtlFileDescription() const { return links_[1]; }
    TControlModel* CtlFileVersion() const { return links_[2]; }
    TControlModel* CtlInternalName() const { return links_[3]; }
    TControlModel* CtlLegalCopyRight() const { return links_[4]; }
    TControlModel* CtlOriginalFileName() const { return links_[5]; }
    TControlModel* CtlProductName() const { return links_[6]; }
    TControlModel* CtlProductVersion() const { return links_[7]; }
    // Each setter goes through SetLink, which registers the control and refreshes all links.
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

    static inline const std::array<const char*, 8>& kItemNames = kVersionItemNames;

protected:
    // Clears any link slot that holds the removed component.
    void Notification(TComponentModel* removed) override;

private:
    IVersionSource& source_;
    std::string fileName_;
    // Null until a load succeeds.
    std::unique_ptr<TVersionBlock> data_;
    // The size the source reported for the last path, or zero after a failed read.
    int dataSize_ = 0;
    // Slot i holds the control for item i + 1. All slots start null.
    std::array<TControlModel*, 8> links_{};
};

}  // namespace zentrovia
