#pragma once

#include <QString>

#include <memory>

#include "core/SettingsStore.h"

class QSettings;

namespace ventrex {

// The settings store as an INI file: $XDG_CONFIG_HOME/<application>/settings.ini (by default
// ~/.config/...), one group per section. QSettings saves through a temporary file and a rename,
// so an interrupted save never leaves a half-written file.
class IniSettingsStore : public SettingsStore {
public:
    // The application title names the folder, without its blanks ("ventrex " -> ventrex).
    explicit IniSettingsStore(std::string_view application);
    // A store kept in the given file, for tests and tools.
    explicit IniSettingsStore(const QString& file);
    ~IniSettingsStore() override;

    std::string read(std::string_view section, std::string_view key) const override;
    void write(std::string_view section, std::string_view key, std::string_view text) override;
    // One save of the file for all of them; a failed save leaves the file as it was.
    void writeAll(const std::vector<Entry>& entries) override;
    // Mode 0600, the file created empty if need be; later saves keep the mode.
    void makePrivate() override;

    QString fileName() const;
    // Reads the file afresh, with what other programs have saved in it since.
    void reread();
    static QString defaultFile(std::string_view application);

private:
    QString m_file;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace ventrex
