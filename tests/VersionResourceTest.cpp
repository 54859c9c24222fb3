// Reads the program's version resource back with Windows' own API, as
// Properties, Details shows it, and compares it with the project's values,
// which CMake passes in as INVENTORY_VERSION, INVENTORY_DESCRIPTION and
// INVENTORY_COPYRIGHT.
// usage: inventory_version_resource_test PROGRAM
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Shared by every check: expect adds to it and main turns any count above zero into exit status 1,
// so a wrong value doesn't hide the ones after it.
int failures = 0;

void expect(const std::wstring& what, const std::wstring& got, const std::wstring& want) {
    if (got != want) {
        std::fwprintf(stderr, L"%ls is \"%ls\", not \"%ls\"\n", what.c_str(), got.c_str(),
                      want.c_str());
        ++failures;
    }
}

// Each DWORD packs two 16-bit numbers, the high word first: 0x00010002 and 0x00030000 give
// 1.2.3.0.
std::wstring dotted(DWORD most, DWORD least) {
    return std::to_wstring(HIWORD(most)) + L'.' + std::to_wstring(LOWORD(most)) + L'.' +
           std::to_wstring(HIWORD(least)) + L'.' + std::to_wstring(LOWORD(least));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: inventory_version_resource_test PROGRAM\n", stderr);
        return 2;
    }
    const std::string name = argv[1];
    const std::wstring program(name.begin(), name.end());  // ASCII: the file name CMake gives
    // The size is 0 when it can't be had, which leaves the vector empty; the test below then stops
    // before the second call, and GetLastError still tells of this one.
    std::vector<BYTE> info(GetFileVersionInfoSizeW(program.c_str(), nullptr));
    if (info.empty() ||
        !GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(info.size()), info.data())) {
        std::fprintf(stderr, "%s: no version resource (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    // What it returns points into info, so info must neither be resized nor go away while a result
    // is in use. A value that is absent or of length 0 gives null.
    auto query = [&info](const std::wstring& path) -> void* {
        void* value = nullptr;
        UINT size = 0;
        return VerQueryValueW(info.data(), path.c_str(), &value, &size) && size > 0 ? value
                                                                                    : nullptr;
    };

    // The four numbers, the missing ones 0: 1.0.0 is 1.0.0.0.
    std::wstring numbers = L"" INVENTORY_VERSION;
    // The dots are counted once, before anything is appended: 1.2 starts at 1, takes two rounds
    // and becomes 1.2.0.0.
    for (auto dots = std::count(numbers.begin(), numbers.end(), L'.'); dots < 3; ++dots) {
        numbers += L".0";
    }
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(query(L"\\"));
    if (fixed == nullptr || fixed->dwSignature != VS_FFI_SIGNATURE) {
        std::fputs("no fixed file information\n", stderr);
        return 1;
    }
    expect(L"the file version", dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS), numbers);
    expect(L"the product version", dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS),
           numbers);

    // The strings, in the language and code page the resource names.
    const auto* language = static_cast<const WORD*>(query(L"\\VarFileInfo\\Translation"));
    if (language == nullptr) {
        std::fputs("no translation\n", stderr);
        return 1;
    }
    wchar_t table[32];
    // The value is a list of language and code page pairs, of which the first is used: 0x0409 and
    // 0x04b0 give \StringFileInfo\040904b0\. That is 25 characters and the terminator, within the
    // 32.
    std::swprintf(table, 32, L"\\StringFileInfo\\%04x%04x\\", language[0], language[1]);
    // The version strings are compared as the project writes them, without the zeros added for the
    // fixed numbers.
    const std::pair<const wchar_t*, const wchar_t*> strings[] = {
        {L"FileVersion", L"" INVENTORY_VERSION},
        {L"ProductVersion", L"" INVENTORY_VERSION},
        {L"ProductName", L"inventory"},
        {L"FileDescription", L"" INVENTORY_DESCRIPTION},
        {L"LegalCopyright", L"" INVENTORY_COPYRIGHT},
        {L"OriginalFilename", L"inventory.exe"},
    };
    for (const auto& [key, want] : strings) {
        // A null can't be made into a wstring, so a missing string is replaced by a text that
        // counts as a mismatch, and the loop goes on to the next key.
        const auto* got = static_cast<const wchar_t*>(query(table + std::wstring(key)));
        expect(key, got != nullptr ? got : L"(missing)", want);
    }
    return failures == 0 ? 0 : 1;
}
