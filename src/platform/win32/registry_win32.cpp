#include <windows.h>

#include <vector>

#include "platform/registry.h"
#include "platform/win32/wide_text.h"

namespace corvane {
namespace {

// The repack installers are 32-bit programs and write the 32-bit view; a 64-bit build
// of the updater asks for that view explicitly (a 32-bit build has it anyway).
constexpr REGSAM kView = sizeof(void*) == 8 ? KEY_WOW64_32KEY : 0;

HKEY RootKey(RegRoot root) {
    return root == RegRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

class OpenKey {
  public:
    OpenKey(RegRoot root, const std::string& path, REGSAM access) {
        if (RegOpenKeyExW(RootKey(root), Widen(path).c_str(), 0, access | kView, &key_) !=
            ERROR_SUCCESS) {
            key_ = nullptr;
        }
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    ~OpenKey() {
        if (key_ != nullptr) {
            RegCloseKey(key_);
        }
    }
    HKEY get() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

}  // namespace

bool RegKeyExists(RegRoot root, const std::string& keyPath) {
    return OpenKey(root, keyPath, KEY_READ).get() != nullptr;
}

std::string RegReadString(RegRoot root, const std::string& keyPath, const std::string& valueName) {
    const OpenKey key(root, keyPath, KEY_QUERY_VALUE);
    if (key.get() == nullptr) {
        return {};
    }
    const std::wstring name = Widen(valueName);
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        return {};
    }
    // A zero-size string value is an empty text, not a failure.
    for (int attempt = 0; attempt < 3 && size > 0; ++attempt) {
        std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
        DWORD got = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
        const LONG result = RegQueryValueExW(key.get(), name.c_str(), nullptr, &type,
                                             reinterpret_cast<BYTE*>(buffer.data()), &got);
        if (result == ERROR_MORE_DATA) {
            size = got;  // the value grew meanwhile
            continue;
        }
        if (result != ERROR_SUCCESS || type != REG_SZ) {
            return {};
        }
        buffer[got / sizeof(wchar_t)] = L'\0';
        return Narrow(buffer.data());
    }
    return {};
}

}  // namespace corvane
