#include "platform/IniSettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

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
    writeAll({{std::string(section), std::string(key), std::string(text)}});
}

void IniSettingsStore::writeAll(const std::vector<Entry>& entries) {
    // What the keys held, to put back when the save fails: Qt keeps what was set in memory
    // for every QSettings of the file, saved or not.
    std::vector<std::pair<QString, QVariant>> before;
    for (const Entry& entry : entries) {
        const QString path = keyPath(entry.section, entry.key);
        before.emplace_back(path, m_settings->value(path));
        m_settings->setValue(path, qs(entry.text));
    }
    // QSettings replaces the file through a temporary one and a rename.
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return;
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
        if (it->second.isValid())
            m_settings->setValue(it->first, it->second);
        else
            m_settings->remove(it->first);
    }
    throw StoreError(kPathFileAccessError,
                     "Cannot write the settings file " + fileName().toStdString());
}

void IniSettingsStore::reread() {
    m_settings = std::make_unique<QSettings>(m_file, QSettings::IniFormat);
}

void IniSettingsStore::makePrivate() {
    const std::filesystem::path file = fileName().toStdString();
    const auto fail = [&file](int error) {
        throw StoreError(kPathFileAccessError,
                         "Cannot make the settings file " + file.string() +
                             " private: " + std::generic_category().message(error));
    };
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        fail(errno);
    const int changed = ::fchmod(fd, S_IRUSR | S_IWUSR);
    const int error = errno;
    ::close(fd);
    if (changed != 0)
        fail(error);
}

} // namespace ventrex
