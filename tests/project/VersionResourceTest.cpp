// The program's version resource as Windows' own API reads it (Properties,
// Details), against the values CMake passes in: INVENTORY_VERSION,
// INVENTORY_DESCRIPTION and INVENTORY_COPYRIGHT.
// usage: inventory_version_resource_test PROGRAM
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Mismatches are counted instead of ending the run, so one run reports each wrong value; main
// turns the count into the exit status.
int failures = 0;

void expect(const wchar_t* what, const std::wstring& got, const std::wstring& want) {
    if (got != want) {
        std::fwprintf(stderr, L"%ls is \"%ls\", not \"%ls\"\n", what, got.c_str(), want.c_str());
        ++failures;
    }
}

std::wstring dotted(DWORD most, DWORD least) {
    return std::to_wstring(HIWORD(most)) + L'.' + std::to_wstring(LOWORD(most)) + L'.' +
           std::to_wstring(HIWORD(least)) + L'.' + std::to_wstring(LOWORD(least));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string name = argc == 2 ? argv[1] : "";
    const std::wstring program(name.begin(), name.end());  // ASCII: the file name CMake gives
    // The size is 0 when the call fails, which leaves the vector empty; that is tested before the
    // buffer is used.
    std::vector<BYTE> info(GetFileVersionInfoSizeW(program.c_str(), nullptr));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    // The order matters: the buffer must be filled before it is queried, and `fixed` is only
    // dereferenced once the query has set it. It points into `info`, so `info` has to outlive it.
    if (info.empty() ||
        !GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(info.size()), info.data()) ||
        !VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &size) ||
        fixed->dwSignature != VS_FFI_SIGNATURE) {
        std::fprintf(stderr, "%s: no version resource (error %lu)\n", name.c_str(), GetLastError());
        return 1;
    }
    // The four numbers, the missing ones 0: 1.0.0 is 1.0.0.0.
    std::wstring numbers = L"" INVENTORY_VERSION;
    for (auto dots = std::count(numbers.begin(), numbers.end(), L'.'); dots < 3; ++dots) {
        numbers += L".0";
    }
    expect(L"the file version", dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS), numbers);
    expect(L"the product version", dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS),
           numbers);

    // The strings of the one table the resource has: US English, Unicode.
    for (const auto& [key, want] : {std::pair{L"FileVersion", L"" INVENTORY_VERSION},
                                    {L"ProductVersion", L"" INVENTORY_VERSION},
                                    {L"ProductName", L"inventory"},
                                    {L"FileDescription", L"" INVENTORY_DESCRIPTION},
                                    {L"LegalCopyright", L"" INVENTORY_COPYRIGHT},
                                    {L"OriginalFilename", L"inventory.exe"}}) {
        // The table's name is the language 0x0409 followed by the code page 0x04b0 (1200), both in
        // hexadecimal.
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + key;
        wchar_t* got = nullptr;
        const bool found =
            VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&got), &size) &&
            size > 0;
        // `got` is read only when the query succeeded. A missing string is compared as
        // "(missing)", so it is reported under its key and the loop goes on to the next one.
        expect(key, found ? got : L"(missing)", want);
    }
    return failures == 0 ? 0 : 1;
}
