/*
 * Builds the family's USB configuration from the compiled-in defaults, overlaid by the text of
 * models.conf and narrowed by the command line's model list. load reads the file and hands it to
 * applyConfigurationText, which applies one key = value line at a time and turns each line it
 * cannot use into a warning. The result is cached in loadedConfiguration under configurationMutex:
 * current fills it on first use, reload replaces it, and setDrivenModels edits its driven models.
 * Every caller receives a copy, so a Configuration it holds does not change under it.
 */
#include "printers/device/KvxModels.h"

#include "diagnostics/LogLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <optional>

namespace KvxModels {

namespace {

const QString kConfigFile = QStringLiteral("kvx-printer-utility/models.conf");
// The read limit in bytes. load asks for one byte more, so a file of exactly 65536 bytes is
// accepted and one of 65537 is refused.
constexpr qint64 kConfigFileLimit = 64 * 1024;

QMutex configurationMutex;
// Once set, it is only replaced, never cleared.
std::optional<Configuration> loadedConfiguration;  // guarded by configurationMutex

// "0x4B58", "4b58h" is not accepted; hex needs the 0x prefix, otherwise decimal. 0 is no valid id.
std::optional<uint16_t> parseUsbID(const QString &text)
{
    const QString value = text.trimmed();
    bool ok = false;
    uint number = 0;
    if (value.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        number = value.mid(2).toUInt(&ok, 16);
    else
        number = value.toUInt(&ok, 10);
    // Rejects text toUInt cannot read, 0, and anything above 16 bits: "0x10000" parses to 65536
    // and is refused rather than cut to 0.
    if (!ok || number == 0 || number > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(number);
}

// The canonical spelling of a model name, or a null QString when the family has no such model.
QString canonicalModelName(const Configuration &configuration, const QString &name)
{
    const QString wanted = name.trimmed();
    for (const Model &model : configuration.models) {
        if (model.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return model.name;
    }
    return QString();
}

std::optional<QStringList> parseModelList(const Configuration &configuration, const QString &text,
                                          QString *error)
{
    QStringList names;
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // SkipEmptyParts drops only empty parts; a part of spaces alone, as in "QX10, ,QX30", is
        // skipped here.
        if (part.trimmed().isEmpty())
            continue;
        const QString name = canonicalModelName(configuration, part);
        if (name.isNull()) {
            if (error)
                *error = QCoreApplication::translate("KvxModels", "unknown model \"%1\"").arg(part.trimmed());
            return std::nullopt;
        }
        // Duplicates keep their first position: "qx30, QX10, QX30" gives QX30, QX10, each in its
        // canonical spelling.
        if (!names.contains(name))
            names.append(name);
    }
    // A text of only commas and spaces names nothing and is refused, so the driven list is never
    // set to empty.
    if (names.isEmpty()) {
        if (error)
            //: the --models option named no model
            *error = QCoreApplication::translate("KvxModels", "no model named");
        return std::nullopt;
    }
    return names;
}

Configuration load(QString *pathRead)
{
    // Starts from the defaults, so a missing, unreadable or oversized file leaves the built-in
    // models in force.
    Configuration configuration = defaultConfiguration();
    const QString path = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, kConfigFile);
    if (pathRead)
        *pathRead = path;
    if (path.isEmpty())
        return configuration;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logLine(LogLevel::Warn, QStringLiteral("cannot read ") + path + QStringLiteral(": ") + file.errorString());
        return configuration;
    }
    // A configuration file is small; anything larger is not one of ours. Reading only a part of it
    // would drop the lines after the cut without a word, so such a file is not used at all.
    const QByteArray bytes = file.read(kConfigFileLimit + 1);
    if (bytes.size() > kConfigFileLimit) {
        logLine(LogLevel::Warn, path + QStringLiteral(": larger than ") + QString::number(kConfigFileLimit)
                                    + QStringLiteral(" bytes; not read, the built-in models are used"));
        return configuration;
    }
    QStringList warnings;
    configuration = applyConfigurationText(configuration, QString::fromUtf8(bytes), &warnings);
    for (const QString &warning : warnings)
        logLine(LogLevel::Warn, path + QStringLiteral(": ") + warning);
    return configuration;
}

}  // namespace

// Compares against the trimmed name, ignoring case. It returns 0 when no model matches, and
// drivenProductIDs skips that value.
uint16_t Configuration::productIDForModel(const QString &name) const
{
    for (const Model &model : models) {
        if (model.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return model.productID;
    }
    return 0;
}

// The first model with that id wins. applyConfigurationText refuses a line that would give a
// second model an id already taken.
QString Configuration::modelForProductID(uint16_t productID) const
{
    for (const Model &model : models) {
        if (model.productID == productID)
            return model.name;
    }
    return QString();
}

QSet<uint16_t> Configuration::drivenProductIDs() const
{
    QSet<uint16_t> ids;
    for (const QString &name : drivenModels) {
        if (const uint16_t id = productIDForModel(name))
            ids.insert(id);
    }
    return ids;
}

Configuration defaultConfiguration()
{
    Configuration configuration;
    configuration.vendorID = kDefaultVendorID;
    configuration.models = {
        {kModelQX10, kDefaultProductIDQX10},
        {kModelQX20, kDefaultProductIDQX20},
        {kModelQXTM1, kDefaultProductIDQXTM1},
        {kModelQX30, kDefaultProductIDQX30},
    };
    configuration.drivenModels = {kModelQX30};
    return configuration;
}

Configuration applyConfigurationText(Configuration base, const QString &text, QStringList *warnings)
{
    const auto warn = [warnings](int lineNumber, const QString &what) {
        if (warnings)
            warnings->append(QStringLiteral("line %1: ").arg(lineNumber) + what);
    };
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNumber = i + 1;
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // indexOf gives -1 when there is no '=' and 0 when the line starts with one, which leaves
        // an empty key; both cases are reported.
        if (equals <= 0) {
            warn(lineNumber, QStringLiteral("expected key = value"));
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key.compare(QLatin1String("vendor"), Qt::CaseInsensitive) == 0) {
            if (const auto id = parseUsbID(value))
                base.vendorID = *id;
            else
                warn(lineNumber, QStringLiteral("not a USB id: ") + value);
        } else if (key.startsWith(QLatin1String("product."), Qt::CaseInsensitive)) {
            // mid(8) skips the eight characters of "product.", so "product.qx30" looks up qx30 and
            // finds QX30.
            const QString name = canonicalModelName(base, key.mid(8));
            const auto id = parseUsbID(value);
            if (name.isNull())
                warn(lineNumber, QStringLiteral("unknown model: ") + key.mid(8));
            else if (!id)
                warn(lineNumber, QStringLiteral("not a USB id: ") + value);
            else if (const QString owner = base.modelForProductID(*id); !owner.isNull() && owner != name)
                // Two models on one product ID would give one of them the other's firmware.
                warn(lineNumber, QStringLiteral("product ID ") + value + QStringLiteral(" already belongs to ") + owner
                                     + QStringLiteral("; line ignored"));
            else {
                for (Model &model : base.models) {
                    if (model.name == name)
                        model.productID = *id;
                }
            }
        } else if (key.compare(QLatin1String("models"), Qt::CaseInsensitive) == 0) {
            QString error;
            // A models line replaces the whole driven list rather than adding to it; with several
            // such lines, the last valid one counts.
            if (const auto names = parseModelList(base, value, &error))
                base.drivenModels = *names;
            else
                warn(lineNumber, error);
        } else {
            warn(lineNumber, QStringLiteral("unknown key: ") + key);
        }
    }
    return base;
}

Configuration current()
{
    {
        QMutexLocker lock(&configurationMutex);
        if (loadedConfiguration)
            return *loadedConfiguration;
    }
    // Read outside the lock (reading logs its problems); the first reader to finish wins.
    Configuration configuration = load(nullptr);
    QMutexLocker lock(&configurationMutex);
    if (!loadedConfiguration)
        loadedConfiguration = std::move(configuration);
    return *loadedConfiguration;
}

QString reload()
{
    QString path;
    Configuration configuration = load(&path);
    QMutexLocker lock(&configurationMutex);
    // This also replaces a driven list set by setDrivenModels, so the command line's models do not
    // survive a reload.
    loadedConfiguration = std::move(configuration);
    return path.isEmpty() ? QString() : path;
}

bool setDrivenModels(const QStringList &names, QString *error)
{
    // The names are validated against a copy taken outside the lock. Joining them with commas
    // reuses the models-line parsing, so the names "QX10" and "qx30" are checked like the line
    // "QX10,qx30".
    Configuration configuration = current();
    const auto models = parseModelList(configuration, names.join(QLatin1Char(',')), error);
    if (!models)
        return false;
    QMutexLocker lock(&configurationMutex);
    if (!loadedConfiguration)
        loadedConfiguration = configuration;
    // Only the driven models change; a configuration reloaded since the copy was taken keeps its
    // vendor and product ids.
    loadedConfiguration->drivenModels = *models;
    return true;
}

}  // namespace KvxModels
