// Text between the program (UTF-8) and Windows (UTF-16).
#pragma once

#include <windows.h>

#include <string>

#include "text/Utf8.h"

namespace zentrovia {

// Bytes that are not UTF-8 become U+FFFD, as everywhere in the program.
inline std::wstring Wide(const std::string& s) {
    const std::u16string units = Utf8ToUtf16Units(s);
    return std::wstring(units.begin(), units.end());
}

inline std::string Narrow(const wchar_t* w, int length = -1) {
    if (w == nullptr || length == 0) return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, length, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w, length, s.data(), n, nullptr, nullptr);
    if (length < 0 && !s.empty()) s.pop_back();  // the terminating zero was counted
    return s;
}

inline std::string Narrow(const std::wstring& w) { return Narrow(w.data(), static_cast<int>(w.size())); }

// A window's text (an edit's, a button's caption) as Windows holds it.
inline std::wstring WindowTextOf(HWND hwnd) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace zentrovia
