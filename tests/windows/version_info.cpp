// Prints what a Windows executable says about itself, the way Windows reads
// it: each string of its version information as "Name: value", the fixed
// file version, and its embedded manifest. For the resource check under wine.

#include <windows.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: version_info program.exe\n");
        return 2;
    }
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(argv[1], &ignored);
    std::vector<char> info(size);
    // A size of 0 means there is nothing to read, and testing it first skips the second call with
    // an empty buffer.
    if (size == 0 || GetFileVersionInfoA(argv[1], 0, size, info.data()) == 0) {
        std::printf("no version information\n");
        return 1;
    }
    const char* names[] = {"CompanyName",    "FileDescription",  "FileVersion", "InternalName",
                           "LegalCopyright", "OriginalFilename", "ProductName", "ProductVersion"};
    for (const char* name : names) {
        char path[64];
        // Only strings in the 040904B0 block are found. The longest path, with OriginalFilename,
        // takes 42 bytes including its terminator, so a much longer name would need a larger
        // buffer.
        std::snprintf(path, sizeof path, "\\StringFileInfo\\040904B0\\%s", name);
        void* value = nullptr;
        UINT length = 0;
        // A missing string prints nothing and leaves the exit status alone. The returned pointer
        // refers into info, which must therefore outlive its use.
        if (VerQueryValueA(info.data(), path, &value, &length) != 0 && length > 0)
            std::printf("%s: %s\n", name, static_cast<const char*>(value));
    }
    void* fixed = nullptr;
    UINT length = 0;
    // The root block holds the fixed binary version, separate from the FileVersion text. Each
    // 32-bit half packs two numbers: 0x00010002 prints as 1.2.
    if (VerQueryValueA(info.data(), "\\", &fixed, &length) != 0 && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* f = static_cast<const VS_FIXEDFILEINFO*>(fixed);
        std::printf("Fixed file version: %u.%u.%u.%u\n", unsigned{HIWORD(f->dwFileVersionMS)},
                    unsigned{LOWORD(f->dwFileVersionMS)}, unsigned{HIWORD(f->dwFileVersionLS)},
                    unsigned{LOWORD(f->dwFileVersionLS)});
    }

    // Loading as a data file maps the executable for resource lookup without running its code.
    HMODULE module = LoadLibraryExA(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC manifest = module != nullptr ? FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)) : nullptr;
    // A failed load and an absent resource both end here with status 1, after the version lines
    // have been printed.
    if (manifest == nullptr) {
        std::printf("no manifest\n");
        return 1;
    }
    // Resource data carries no terminator, so its length comes from the module and fwrite copies
    // exactly that many bytes.
    const DWORD bytes = SizeofResource(module, manifest);
    const char* text = static_cast<const char*>(LockResource(LoadResource(module, manifest)));
    std::printf("Manifest:\n");
    std::fwrite(text, 1, bytes, stdout);
    return 0;
}
