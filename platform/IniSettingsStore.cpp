#include "platform/IniSettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "platform/PortPath.h"

namespace ventrex {
namespace {

// The number of a file access failure, as the options window reports it.
constexpr int kPathFileAccessError = 75;

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString keyPath(std::string_view section, std::string_view key) {
    return qs(section) + QLatin1Char('/') + qs(key);
}

} // namespace

QString IniSettingsStore::defaultFile(std::string_view application) {
    const QString folder = qs(application).remove(QLatin1Char(' '));
    // The same folder the port links live in; without HOME, Qt's idea of home stands in.
    const auto home = configHome();
    const QString config = home.empty() ? QDir::homePath() + QStringLiteral("/.config")
                                        : QString::fromStdString(home.string());
    return config + QLatin1Char('/') + folder + QStringLiteral("/settings.ini");
}

IniSettingsStore::IniSettingsStore(std::string_view application)
    : IniSettingsStore(defaultFile(application)) {}

IniSettingsStore::IniSettingsStore(const QString& file)
    : m_file(file), m_settings(std::make_unique<QSettings>(file, QSettings::IniFormat)) {}

IniSettingsStore::~IniSettingsStore() = default;

QString IniSettingsStore::fileName() const {
    return m_settings->fileName();
}

std::string IniSettingsStore::read(std::string_view section, std::string_view key) const {
    const QVariant value = m_settings->value(keyPath(section, key));
    // A hand-edited list ("a, b") reads as a string list; keep it as the text it was.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", ")).toStdString();
    return value.toString().toStdString();
}

void IniSettingsStore::write(std::string_view section, std::string_view key,
                             std::string_view text) {
    m_settings->setValue(keyPath(section, key), qs(text));
    save();
}

void IniSettingsStore::writeAll(const std::vector<Entry>& entries) {
    for (const Entry& entry : entries)
        m_settings->setValue(keyPath(entry.section, entry.key), qs(entry.text));
    save();
}

void IniSettingsStore::reread() {
    m_settings = std::make_unique<QSettings>(m_file, QSettings::IniFormat);
}

void IniSettingsStore::save() {
    // QSettings replaces the file through a temporary one and a rename.
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return;
    // What was set but not saved must not be read back as if it were stored.
    reread();
    throw StoreError(kPathFileAccessError,
                     "Cannot write the settings file " + fileName().toStdString());
}

} // namespace ventrex
