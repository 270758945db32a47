/*
 * Keeps the settings key as a real registry key under HKEY_LOCAL_MACHINE, holding one open handle
 * in key_ between openKey and closeKey. Each read and write checks that handle first and throws
 * ZoroZodError with one of the store's three messages on any failure, so after a failed open every
 * access fails.
 */
#include "settings/RegistrySettingsStore.h"

#include "base/Error.h"
#include "base/WindowsText.h"

#include <windows.h>

namespace zorozod {

namespace {

// key_ is held as void*; this casts it back to the registry handle type for each call.
HKEY Key(void* key) { return static_cast<HKEY>(key); }

}  // namespace

std::unique_ptr<SettingsStore> MachineSettingsStore() { return std::make_unique<RegistrySettingsStore>(); }

RegistrySettingsStore::RegistrySettingsStore(std::string keyPath) : keyPath_(std::move(keyPath)) {}

RegistrySettingsStore::~RegistrySettingsStore() { closeKey(); }

bool RegistrySettingsStore::openKey() {
    // Any handle from an earlier open is released first, so reopening never leaks one; when
    // creation fails key_ stays null and later accesses throw.
    closeKey();
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, Wide(keyPath_).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    key_ = key;
    return true;
}

std::int32_t RegistrySettingsStore::readInteger(std::string_view name) {
    DWORD type = 0, value = 0, size = sizeof value;
    // This first query reads into a four-byte buffer, so it fails both when the value is missing
    // and when its data is larger.
    if (!key_ || ::RegQueryValueExW(Key(key_), Wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                    &size) != ERROR_SUCCESS) {
        // a value of another, larger type does not fit: it is still a wrong type
        if (key_ &&
            ::RegQueryValueExW(Key(key_), Wide(name).c_str(), nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS)
            throw ZoroZodError(InvalidDataType(name));
        // This line is reached when no key is open or when the value does not exist at all.
        throw ZoroZodError(FailedToGetData(name));
    }
    // A value that fits but is not a DWORD, such as four bytes of REG_BINARY, is refused as well.
    if (type != REG_DWORD || size != sizeof value) throw ZoroZodError(InvalidDataType(name));
    // The stored bits come back as signed, so 0xFFFFFFFF reads as -1, the inverse of the cast in
    // writeInteger.
    return static_cast<std::int32_t>(value);
}

std::string RegistrySettingsStore::readText(std::string_view name) {
    if (!key_) throw ZoroZodError(FailedToGetData(name));
    const std::wstring wideName = Wide(name);
    DWORD type = 0, size = 0;
    const LONG found = ::RegQueryValueExW(Key(key_), wideName.c_str(), nullptr, &type, nullptr, &size);
    // A missing text reads as the empty string, while a missing integer throws.
    if (found == ERROR_FILE_NOT_FOUND) return "";
    if (found != ERROR_SUCCESS) throw ZoroZodError(FailedToGetData(name));
    if (type != REG_SZ && type != REG_EXPAND_SZ) throw ZoroZodError(InvalidDataType(name));
    // The buffer gets one wchar_t more than reported, so data stored without its null still ends
    // in one. For "abc" stored with its null, size is 8 bytes and the buffer 5 characters; bytes
    // comes back 8, resize keeps 4, and the loop drops the null, leaving 3.
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (::RegQueryValueExW(Key(key_), wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data()),
                           &bytes) != ERROR_SUCCESS)
        throw ZoroZodError(FailedToGetData(name));
    value.resize(bytes / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0') value.pop_back();
    return Utf8(value);
}

void RegistrySettingsStore::writeInteger(std::string_view name, std::int32_t value) {
    const DWORD dword = static_cast<DWORD>(value);
    if (!key_ || ::RegSetValueExW(Key(key_), Wide(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dword),
                                  sizeof dword) != ERROR_SUCCESS)
        throw ZoroZodError(FailedToSetData(name));
}

void RegistrySettingsStore::writeText(std::string_view name, std::string_view value) {
    const std::wstring wide = Wide(value);
    // The byte count includes the terminating null of the wide text.
    const DWORD bytes = static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t));
    if (!key_ || ::RegSetValueExW(Key(key_), Wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                                  bytes) != ERROR_SUCCESS)
        throw ZoroZodError(FailedToSetData(name));
}

void RegistrySettingsStore::closeKey() {
    if (key_) ::RegCloseKey(Key(key_));
    // Clearing the handle makes a second close do nothing and makes every access fail until
    // openKey succeeds.
    key_ = nullptr;
}

}  // namespace zorozod
