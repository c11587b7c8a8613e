#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ventrex {

// A store failure, with the error number the options window shows to the user.
class StoreError : public std::runtime_error {
public:
    StoreError(int number, const std::string& what) : std::runtime_error(what), m_number(number) {}
    int number() const { return m_number; }

private:
    int m_number;
};

// The per-user store of setting texts for one application.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored text, "" when the key is missing. Throws StoreError when the store cannot be read.
    virtual std::string read(std::string_view section, std::string_view key) const = 0;
    // Throws StoreError when the text cannot be stored.
    virtual void write(std::string_view section, std::string_view key, std::string_view text) = 0;

    struct Entry {
        std::string section;
        std::string key;
        std::string text;
    };
    // Stores all the texts or, when that fails, none of them: the store is left as it was.
    // Throws StoreError. A store that cannot promise that writes them one by one.
    virtual void writeAll(const std::vector<Entry>& entries) {
        for (const Entry& entry : entries)
            write(entry.section, entry.key, entry.text);
    }
    // From now on the store is readable by its owner only: called before a secret goes in.
    // Throws StoreError.
    virtual void makePrivate() {}
};

} // namespace ventrex
