// Version information from an executable's version resource, as Windows hands it out.
#pragma once

#include <string>

#include "version/VersInfo.h"

namespace zentrovia {

class ResourceVersionSource : public IVersionSource {
public:
    std::string OwnExecutablePath() override;
    int GetSize(const std::string& path) override;
    // Reads the resource and looks up, under its first translation, the eight items TVersionInfo
    // hands out; Windows matches the item names without regard to case.
    bool GetData(const std::string& path, TVersionBlock& block) override;
};

}  // namespace zentrovia
