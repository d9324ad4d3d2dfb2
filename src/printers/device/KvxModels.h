#pragma once

// The USB identity of the printer family and the set of models this run drives.
//
// Compiled-in defaults live here, in one place. They can be overridden, in this order:
//   1. a file "kvx-printer-utility/models.conf" in the XDG configuration directories
//      (the first one found, QStandardPaths::GenericConfigLocation), and
//   2. the command line (--models QX10,QX30), through setDrivenModels().
//
// models.conf is a plain "key = value" file; blank lines and lines starting with '#' are ignored:
//
//   # vendor id of the family (hex with 0x, or decimal)
//   vendor = 0x4B58
//   # product id of one model: product.<MODEL> = id
//   product.QX10 = 0x0010
//   product.QX30 = 0x0030
//   # the models this installation drives, comma-separated
//   models = QX10, QX30
//
// A line that cannot be understood is reported with a WARN line and ignored; the rest still applies.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace KvxModels {

inline constexpr uint16_t kDefaultVendorID = 0x4B58;

inline constexpr uint16_t kDefaultProductIDQX10 = 0x0010;
inline constexpr uint16_t kDefaultProductIDQX20 = 0x0020;
inline constexpr uint16_t kDefaultProductIDQXTM1 = 0x0031;
inline constexpr uint16_t kDefaultProductIDQX30 = 0x0030;

// Model names as users write them (--models, models.conf, printer setups).
inline const QString kModelQX10 = QStringLiteral("QX10");
inline const QString kModelQX20 = QStringLiteral("QX20");
inline const QString kModelQXTM1 = QStringLiteral("QX-TM1");
inline const QString kModelQX30 = QStringLiteral("QX30");

struct Model {
    QString name;
    uint16_t productID = 0;
};

// One consistent view of the configuration.
struct Configuration {
    uint16_t vendorID = kDefaultVendorID;
    QList<Model> models;        // every model of the family, in the order QX10, QX20, QX-TM1, QX30
    QStringList drivenModels;   // the models this run drives (default: QX30)

    // The product id of a model name (case-insensitive), or 0 when unknown.
    uint16_t productIDForModel(const QString &name) const;
    // The model name of a product id, or a null QString when unknown.
    QString modelForProductID(uint16_t productID) const;
    // The product ids of the driven models.
    QSet<uint16_t> drivenProductIDs() const;
};

// The compiled-in defaults alone.
Configuration defaultConfiguration();

// Parses the text of a models.conf on top of the given configuration. Problems are added to *warnings
// (one text per line that was not understood) and leave the values they concern unchanged.
Configuration applyConfigurationText(Configuration base, const QString &text, QStringList *warnings);

// The configuration in force: the defaults, then models.conf (read once, on first use). Thread-safe.
Configuration current();

// Reads models.conf again (for tests and after the user changed it). Returns the path read, or a null
// QString when there was none.
QString reload();

// The command line's --models: the models driven in this run. Returns false and leaves the
// configuration alone when a name is unknown or the list is empty (*error says which).
bool setDrivenModels(const QStringList &names, QString *error);

}  // namespace KvxModels
