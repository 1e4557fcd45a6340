// Runs a test under a process C locale as a user's desktop sets it (QApplication calls
// setlocale(LC_ALL, "") from the environment): the number texts must not change with it.
// scripts/setup makes the locales; a missing one fails the test rather than skipping it.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace zentrovia {

// The C runtime of Windows names its locales by language and country, with an ANSI code page.
inline const char* RuntimeLocaleName(const char* name) {
#ifdef _WIN32
    static const char* const kNames[][2] = {{"de_DE.UTF-8", "German_Germany.1252"},
                                            {"fr_FR.UTF-8", "French_France.1252"},
                                            {"fi_FI.UTF-8", "Finnish_Finland.1252"},
                                            {"ar_EG.UTF-8", "Arabic_Egypt.1256"},
                                            {"C.UTF-8", "C"}};
    for (const auto& [posix, windows] : kNames)
        if (std::string(name) == posix) return windows;
#endif
    return name;
}

class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
        ok_ = std::setlocale(LC_ALL, RuntimeLocaleName(name)) != nullptr;
        EXPECT_TRUE(ok_) << "locale " << name << " is missing; scripts/setup makes it";
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    bool Ok() const { return ok_; }

private:
    std::string previous_;
    bool ok_ = false;
};

// The comma-decimal and other-script locales the tests run under.
inline constexpr const char* kTestLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "fi_FI.UTF-8", "ar_EG.UTF-8"};

}  // namespace zentrovia
