// Memory used while reading the settings file stays within three times the file's size, whatever
// the file is made of (the reader once held 7 times a file of comment lines and 13 times one long
// line). Every allocation of this test program is counted by the operator new below.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "settings/RegFileStore.h"

namespace {

size_t live = 0, peak = 0;

void* Allocate(size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    live += malloc_usable_size(p);
    if (live > peak) peak = live;
    return p;
}

void Release(void* p) {
    if (p == nullptr) return;
    live -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

namespace zentrovia {
namespace {

const char* const kHead =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Vandrel\\Zentrovia\\2.0\\Window]\r\n\"Left\"=dword:00000064\r\n";

// Lines repeated up to about `bytes`, after the head and an opening, before a closing line.
std::string Filled(const std::string& opening, const std::string& line, const std::string& closing,
                   size_t bytes) {
    std::string text = kHead + opening;
    while (text.size() + line.size() + closing.size() <= bytes) text += line;
    return text + closing;
}

std::string Utf16Le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

TEST(RegFileMemory, ReadingStaysWithinThreeTimesTheFile) {
    const size_t size = 4 * 1024 * 1024;
    struct Case {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"comment lines", Filled("", ";\r\n", "", size)},
        {"blank lines", Filled("", "\n", "", size)},
        {"one long comment line", Filled("; ", "x", "\r\n", size)},
        {"one long text value", Filled("\"Note\"=\"", "x", "\"\r\n", size)},
        {"one hex value on one line", Filled("\"Blob\"=hex:", "00,", "00\r\n", size)},
        {"one hex value continued", Filled("\"Blob\"=hex:00,\\\r\n", "0,\\\r\n", "00\r\n", size)},
        {"short values", Filled("", "@=-\n", "", size)},
        {"keys", Filled("", "[K]\n", "", size)},
        {"UTF-16 comment lines", Utf16Le(Filled("", ";\r\n", "", size / 2))},
    };
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zentrovia-memory-" + std::to_string(::getpid()) + ".reg"))
            .string();
    for (const Case& c : cases) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(c.file.data(), 1, c.file.size(), f);
        std::fclose(f);
        const size_t fileSize = c.file.size();

        const size_t before = live;
        peak = live;
        {
            // As the window and the command line read it at start.
            RegFileSettingsStore store(path, RegFileSettingsStore::Access::ReadOnly);
            TRegSettings reg(store);
            EXPECT_EQ(reg.ReadInteger("Vandrel\\Zentrovia\\2.0\\Window", "Left", 0), 100) << c.what;
            // The values kept, as their reader keeps them.
            const auto blob = store.GetValue("Vandrel\\Zentrovia\\2.0\\Window", "Blob");
            const auto note = store.GetValue("Vandrel\\Zentrovia\\2.0\\Window", "Note");
            (void)reg.ReadFloat("Vandrel\\Zentrovia\\2.0\\Origin", "Latitude", 0);
            reg.Close();
            EXPECT_FALSE(store.LeftAlone()) << c.what;
        }
        const double ratio = static_cast<double>(peak - before) / static_cast<double>(fileSize);
        EXPECT_LE(ratio, 3.0) << c.what << ": " << peak - before << " bytes at the peak for a file of "
                              << fileSize;
        std::printf("%-28s %.2f x the file\n", c.what, ratio);
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace zentrovia
