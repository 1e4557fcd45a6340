// The version information component and its links.
#include "window/VersInfoLinks.h"

namespace zentrovia {

TVersionInfo::TVersionInfo(TComponentModel* owner, IVersionSource& source)
    : TComponentModel("VersionInfo"), source_(source) {
    (void)owner;  // ownership is the owner's scope here; kept for the component's familiar shape
    // The empty name makes LoadVersionInfo read the source's own executable path, so a failed read
    // throws out of the constructor.
    LoadVersionInfo(std::string());
}

TVersionInfo::~TVersionInfo() {
    // Undoes FreeNotification for each slot still holding a control. Slots cleared by Notification
    // are null and skipped.
    for (TControlModel* link : links_)
        if (link != nullptr) RemoveFreeNotification(link);
}

void TVersionInfo::LoadVersionInfo(const std::string& fileName) {
    // The old block is dropped first. After an empty or failed load, GetItem and GetItemByNumber
    // return empty strings.
    data_.reset();
    dataSize_ = 0;
    fileName_ = fileName;
    const std::string path = fileName.empty() ? source_.OwnExecutablePath() : fileName;
    dataSize_ = source_.GetSize(path);
    // A size of zero or less is not an error: data_ stays empty, nothing is thrown, and the links
    // keep the text they had.
    if (dataSize_ <= 0) return;
    auto block = std::make_unique<TVersionBlock>();
    if (!source_.GetData(path, *block)) {
        // The size is reset before throwing, so the object holds no data. The unread block is
        // discarded.
        dataSize_ = 0;
        throw VersionInfoError("Cannot retrieve Version Information for " + path);
    }
    data_ = std::move(block);
    UpdateLinks();
}

std::string TVersionInfo::GetItem(const std::string& itemName) const {
    return data_ ? VersionItem(*data_, itemName) : std::string();
}

std::string TVersionInfo::GetItemByNumber(int number) const {
    return data_ ? VersionItemByNumber(*data_, number) : std::string();
}

void TVersionInfo::UpdateLinks() {
    // Slot i receives item i + 1. For example, slot 0 gets item 1, the company name.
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
    // Numbers outside 1..8 give null rather than indexing the array.
    return (number >= 1 && number <= 8) ? links_[static_cast<size_t>(number - 1)] : nullptr;
}

void TVersionInfo::SetLink(int number, TControlModel* control) {
    if (number < 1 || number > 8) return;
    TControlModel*& link = links_[static_cast<size_t>(number - 1)];
    // Linking the same control again does nothing: no second FreeNotification and no refresh.
    if (link == control) return;
    link = control;
    if (control != nullptr) FreeNotification(control);
    UpdateLinks();
}

void TVersionInfo::Notification(TComponentModel* removed) {
    // Clears every slot holding the removed component, so a control linked under several numbers
    // leaves all of them.
    for (TControlModel*& link : links_)
        if (link == removed) link = nullptr;
}

}  // namespace zentrovia
