// The family's USB identity and the driven models: defaults, models.conf and --models.

#include "printers/device/KvxModels.h"
#include "printers/device/KvxPrinter.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

// The built-in configuration that the other tests compare against. Model lookup ignores case:
// "qx-tm1" finds 0x0031, and the reverse lookup returns the model in its stored spelling,
// "QX-TM1". An unknown model gives product ID 0, and an unknown product ID gives a null string. Of
// the four models, only QX30 is driven, so the driven product IDs are just {0x0030}.
TEST(KvxModelsTest, CompiledInDefaults)
{
    const KvxModels::Configuration configuration = KvxModels::defaultConfiguration();
    EXPECT_EQ(configuration.vendorID, 0x4B58);
    EXPECT_EQ(configuration.productIDForModel(QStringLiteral("QX10")), 0x0010);
    EXPECT_EQ(configuration.productIDForModel(QStringLiteral("QX20")), 0x0020);
    EXPECT_EQ(configuration.productIDForModel(QStringLiteral("qx-tm1")), 0x0031);
    EXPECT_EQ(configuration.productIDForModel(QStringLiteral("QX30")), 0x0030);
    EXPECT_EQ(configuration.productIDForModel(QStringLiteral("QX99")), 0);
    EXPECT_EQ(configuration.modelForProductID(0x0031), QStringLiteral("QX-TM1"));
    EXPECT_TRUE(configuration.modelForProductID(0x0099).isNull());
    EXPECT_EQ(configuration.drivenModels, QStringList{QStringLiteral("QX30")});
    EXPECT_EQ(configuration.drivenProductIDs(), QSet<uint16_t>{0x0030});
}

TEST(KvxModelsTest, ConfigurationTextOverridesWhatItUnderstands)
{
    QStringList warnings;
    const KvxModels::Configuration configuration = KvxModels::applyConfigurationText(
        KvxModels::defaultConfiguration(),
        QStringLiteral("# a comment\n"
                       "vendor = 0x1234\n"
                       "\n"
                       "product.QX10 = 0x0110\n"
                       "product.qx20 = 80\n"
                       "models = QX10, qx20\n"
                       "product.QX99 = 0x0001\n"
                       "vendor = 0x10000\n"
                       "models = QX10, nothing\n"
                       "colour = blue\n"
                       "no equals sign\n"),
        &warnings);
    EXPECT_EQ(configuration.vendorID, 0x1234);
    EXPECT_EQ(configuration.productIDForModel(QStringLiteral("QX10")), 0x0110);
    // A value without 0x is read as decimal (80), and the model part of the key ignores case
    // ("qx20").
    EXPECT_EQ(configuration.productIDForModel(QStringLiteral("QX20")), 80);
    EXPECT_EQ(configuration.drivenModels, (QStringList{QStringLiteral("QX10"), QStringLiteral("QX20")}));
    EXPECT_EQ(configuration.drivenProductIDs(), (QSet<uint16_t>{0x0110, 80}));
    ASSERT_EQ(warnings.size(), 5);
    EXPECT_TRUE(warnings.at(0).startsWith(QLatin1String("line 7: unknown model")));
    EXPECT_TRUE(warnings.at(1).startsWith(QLatin1String("line 8: not a USB id")));
    EXPECT_TRUE(warnings.at(2).contains(QLatin1String("unknown model \"nothing\"")));
    EXPECT_TRUE(warnings.at(3).contains(QLatin1String("unknown key: colour")));
    EXPECT_TRUE(warnings.at(4).contains(QLatin1String("expected key = value")));
}

// One product ID names one model: otherwise a printer is taken for another model and gets its image.
TEST(KvxModelsTest, AProductIDAnotherModelHasIsRefused)
{
    QStringList warnings;
    // The lines are applied in order. A product ID counts as taken only by the model that holds it
    // at that moment.
    const KvxModels::Configuration configuration = KvxModels::applyConfigurationText(
        KvxModels::defaultConfiguration(),
        QStringLiteral("product.QX10 = 0x0030\n"     // the QX30's
                       "product.QX20 = 0x0020\n"     // its own again: fine
                       "product.QX30 = 0x0040\n"     // moves the QX30 away ...
                       "product.QX10 = 48\n"         // ... so 0x0030 is free now
                       "product.QX-TM1 = 0x0020\n"), // the QX20's
        &warnings);
    EXPECT_EQ(configuration.productIDForModel(QStringLiteral("QX10")), 0x0030);
    EXPECT_EQ(configuration.productIDForModel(QStringLiteral("QX20")), 0x0020);
    EXPECT_EQ(configuration.productIDForModel(QStringLiteral("QX30")), 0x0040);
    EXPECT_EQ(configuration.productIDForModel(QStringLiteral("QX-TM1")), 0x0031);
    // The product ID appears in the warning as four hex digits, and the line number counts from 1.
    EXPECT_EQ(warnings, (QStringList{
                            QStringLiteral("line 1: product ID 0x0030 already belongs to QX30; line ignored"),
                            QStringLiteral("line 5: product ID 0x0020 already belongs to QX20; line ignored"),
                        }));
}

// A file over the read limit is refused as a whole with a warning, never read in part.
TEST(KvxModelsTest, AnOversizedModelsConfIsNotReadInPart)
{
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                              + QStringLiteral("/kvx-printer-utility");
    ASSERT_TRUE(QDir().mkpath(directory));
    QFile file(directory + QStringLiteral("/models.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first line alone is 14 bytes and the comment line is 2 + 65521 + 1 bytes, so the limit
    // of 65536 is already passed before the second "models". The whole file is 65552 bytes. If
    // only the part within the limit were read, QX10 would be driven.
    file.write("models = QX10\n# " + QByteArray(65521, 'x') + "\nmodels = QX20\n");
    file.close();

    LogCapture log;
    // reload() returns the path of the file it found, even when it refused to read it.
    EXPECT_EQ(KvxModels::reload(), file.fileName());
    EXPECT_EQ(KvxModels::current().drivenModels, QStringList{QStringLiteral("QX30")});
    EXPECT_EQ(log.count(QStringLiteral("WARN: KVX Printer Utility: ") + file.fileName()
                        + QStringLiteral(": larger than 65536 bytes; not read, the built-in models are used")),
              1);

    // The file sits in the shared configuration location. It is removed and the models reloaded so
    // that later tests start from the built-in models.
    ASSERT_TRUE(file.remove());
    KvxModels::reload();
}

TEST(KvxModelsTest, ModelsConfAndTheCommandLine)
{
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                              + QStringLiteral("/kvx-printer-utility");
    ASSERT_TRUE(QDir().mkpath(directory));
    QFile file(directory + QStringLiteral("/models.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("models = QX10,QX-TM1\n");
    file.close();

    EXPECT_EQ(KvxModels::reload(), file.fileName());
    // The supported product IDs follow the driven models: QX10 and QX-TM1 give {0x0010, 0x0031}.
    // The vendor ID stays at the default.
    EXPECT_EQ(KvxPrinter::supportedProductIDs(), (QSet<uint16_t>{0x0010, 0x0031}));
    EXPECT_EQ(KvxPrinter::supportedVendorIDs(), QSet<uint16_t>{0x4B58});

    QString error;
    // One unknown name refuses the whole list, and the error names that model.
    EXPECT_FALSE(KvxModels::setDrivenModels({QStringLiteral("QX30"), QStringLiteral("QX40")}, &error));
    EXPECT_EQ(error, QStringLiteral("unknown model \"QX40\""));
    // An empty list is refused too.
    EXPECT_FALSE(KvxModels::setDrivenModels({}, &error));
    // Both refusals leave the set from models.conf unchanged.
    EXPECT_EQ(KvxPrinter::supportedProductIDs(), (QSet<uint16_t>{0x0010, 0x0031}));
    // Names on the command line also ignore case.
    EXPECT_TRUE(KvxModels::setDrivenModels({QStringLiteral("qx30")}, &error));
    EXPECT_EQ(KvxPrinter::supportedProductIDs(), QSet<uint16_t>{0x0030});

    ASSERT_TRUE(file.remove());
    // With no models.conf, reload() returns a null path and goes back to the built-in models.
    EXPECT_TRUE(KvxModels::reload().isNull());
    EXPECT_EQ(KvxModels::current().drivenModels, QStringList{QStringLiteral("QX30")});
}
