// Version information items and their links.
#include "window/VersInfo.h"

#include <cstdio>

#include "geodesy/NumFormat.h"
#include "window/BuildVersion.h"
#include "settings/SettingsStore.h"

namespace zentrovia {

// The order fixes the numbers 1 to 8 used by GetItemByNumber, GetLink and SetLink, and the slots
// of links_; two names differ in case from the stored ones and still match because GetItem
// compares folded paths.
const std::array<const char*, 8> TVersionInfo::kItemNames = {
    "CompanyName",    "FileDescription",  "FileVersion", "InternalName",
    "LegalCopyRight", "OriginalFileName", "ProductName", "ProductVersion",
};

namespace {
constexpr std::uint16_t kUsEnglish = 0x0409;
constexpr std::uint16_t kCodePage1252 = 0x04E4;
const char* const kOwnPath = "/proc/self/exe";

// Each 16-bit value becomes four lowercase hex digits: 0x0409 and 0x04E4 give "040904e4", so
// CompanyName lives at "\StringFileInfo\040904e4\CompanyName"; eight digits plus the terminator
// fill hex.
std::string ItemPath(std::uint16_t language, std::uint16_t codePage, const std::string& item) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%4.4x%4.4x", language, codePage);
    return std::string("\\StringFileInfo\\") + hex + "\\" + item;
}
}  // namespace

// ---- BuiltInVersionSource ----

TVersionBlock BuiltInVersionSource::OwnBlock() {
    TVersionBlock block;
    block.translations.emplace_back(kUsEnglish, kCodePage1252);
    // Index i pairs each value with storedNames[i] and kItemNames[i], so all three lists must keep
    // the same order.
    const char* const values[8] = {
        ZENTROVIA_COMPANY_NAME,  ZENTROVIA_FILE_DESCRIPTION, ZENTROVIA_FILE_VERSION,
        ZENTROVIA_INTERNAL_NAME, ZENTROVIA_LEGAL_COPYRIGHT,  ZENTROVIA_ORIGINAL_FILE_NAME,
        ZENTROVIA_PRODUCT_NAME,  ZENTROVIA_PRODUCT_VERSION,
    };
    // The standard name of the legal notice is "LegalCopyright"; lookups ignore case.
    const char* const storedNames[8] = {"CompanyName",  "FileDescription", "FileVersion",
                                        "InternalName", "LegalCopyright",  "OriginalFilename",
                                        "ProductName",  "ProductVersion"};
    for (int i = 0; i < 8; ++i)
        block.strings[ItemPath(kUsEnglish, kCodePage1252, storedNames[i])] = values[i];
    return block;
}

std::string BuiltInVersionSource::OwnExecutablePath() { return kOwnPath; }

// The 1 only signals that data exists; LoadVersionInfo checks for a size above zero and nothing
// more.
int BuiltInVersionSource::GetSize(const std::string& path) {
    // Only the running program carries version data here.
    return path == kOwnPath ? 1 : 0;
}

bool BuiltInVersionSource::GetData(const std::string& path, TVersionBlock& block) {
    if (path != kOwnPath) return false;
    block = OwnBlock();
    return true;
}

// ---- TVersionInfo ----

TVersionInfo::TVersionInfo(TComponentModel* owner, IVersionSource& source)
    : TComponentModel("VersionInfo"), source_(source) {
    (void)owner;  // ownership is the owner's scope here; kept for the component's familiar shape
    LoadVersionInfo(std::string());
}

// Each control still linked is unregistered from the notifications that SetLink asked for.
TVersionInfo::~TVersionInfo() {
    for (TControlModel* link : links_)
        if (link != nullptr) RemoveFreeNotification(link);
}

// Old data is dropped first, so a path with no version data (size 0 or less) leaves an empty
// block, every item reads as "", and the links keep their old texts. A failed read zeroes the size
// and throws.
void TVersionInfo::LoadVersionInfo(const std::string& fileName) {
    data_.reset();
    dataSize_ = 0;
    fileName_ = fileName;
    const std::string path = fileName.empty() ? source_.OwnExecutablePath() : fileName;
    dataSize_ = source_.GetSize(path);
    if (dataSize_ <= 0) return;
    auto block = std::make_unique<TVersionBlock>();
    if (!source_.GetData(path, *block)) {
        dataSize_ = 0;
        throw VersionInfoError("Cannot retrieve Version Information for " + path);
    }
    data_ = std::move(block);
    UpdateLinks();
}

// Only the first translation is searched, by a linear scan that compares folded paths; no data, or
// no translations, gives "".
std::string TVersionInfo::GetItem(const std::string& itemName) const {
    std::string result;
    if (!data_ || data_->translations.empty()) return result;
    const auto& [language, codePage] = data_->translations.front();
    const std::string wanted = FoldName(ItemPath(language, codePage, itemName));
    for (const auto& [path, text] : data_->strings) {
        if (FoldName(path) == wanted) {
            // The text stops at its first NUL; with none, find gives npos and the whole text is
            // kept.
            result = text.substr(0, text.find('\0'));
            break;
        }
    }
    return result;
}

std::string TVersionInfo::GetItemByNumber(int number) const {
    if (number < 1 || number > 8) return std::string();
    return GetItem(kItemNames[static_cast<size_t>(number - 1)]);
}

void TVersionInfo::UpdateLinks() {
    for (int i = 0; i < 8; ++i) {
        TControlModel* link = links_[static_cast<size_t>(i)];
        if (link == nullptr) continue;
        const std::string text = GetItemByNumber(i + 1);
        // Edits show a text; every other kind a caption.
        if (link->Kind() == TControlKind::ReadOnlyEdit || link->Kind() == TControlKind::SpinEdit) {
            link->SetText(text);
        } else {
            link->SetCaption(text);
        }
    }
}

TControlModel* TVersionInfo::GetLink(int number) const {
    return (number >= 1 && number <= 8) ? links_[static_cast<size_t>(number - 1)] : nullptr;
}

// Numbers outside 1..8 and relinking the same control do nothing. Otherwise the control is
// registered so that Notification can clear its slot, and the links are refreshed at once.
void TVersionInfo::SetLink(int number, TControlModel* control) {
    if (number < 1 || number > 8) return;
    TControlModel*& link = links_[static_cast<size_t>(number - 1)];
    if (link == control) return;
    link = control;
    if (control != nullptr) FreeNotification(control);
    UpdateLinks();
}

// Every slot holding the removed component is cleared, also when it was linked under several
// numbers.
void TVersionInfo::Notification(TComponentModel* removed) {
    for (TControlModel*& link : links_)
        if (link == removed) link = nullptr;
}

}  // namespace zentrovia
