/*
 * Checks two lookups. The first is the picture name chosen for each printer model, with a null
 * result for an unknown or empty model, and the embedded SVG file each picture name resolves to.
 * The second is the choice of print queues to delete, taken from the text of an `lpstat -v`
 * listing.
 */
#include "platform/app/Resources.h"
#include "printers/device/KvxModelImages.h"
#include "printers/device/PrintQueueCleanup.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(ModelImages, EveryModelHasItsPicture)
{
    // Registers the model-to-picture table before the first lookup below.
    registerModelImages();
    EXPECT_EQ(imageNameForModel(QStringLiteral("QX30")), QStringLiteral("Q30A_LSide"));
    EXPECT_EQ(imageNameForModel(QStringLiteral("QX-TM1")), QStringLiteral("KVX_TM_Series"));
    EXPECT_EQ(imageNameForModel(QStringLiteral("QX10")), QStringLiteral("KVX_QX_Series"));
    EXPECT_EQ(imageNameForModel(QStringLiteral("QX20")), QStringLiteral("KVX_QX_Series"));
    EXPECT_TRUE(imageNameForModel(QStringLiteral("OTHER")).isNull());
    EXPECT_TRUE(imageNameForModel(QString()).isNull());

    // Each picture name must resolve to an SVG under the :/images/ resource prefix that opens and
    // holds an svg element, so a name without a bundled file fails here.
    for (const char *name : {"Q30A_LSide", "KVX_TM_Series", "KVX_QX_Series"}) {
        const QString path = Resources::imagePath(QString::fromLatin1(name));
        ASSERT_EQ(path, QStringLiteral(":/images/") + QLatin1String(name) + QStringLiteral(".svg"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("<svg"));
    }
}

// The queues selected from `lpstat -v` are exactly those the shell pipeline would pick.
TEST(PrintQueueSelection, LinesNamingTheModel)
{
    const QString output = QStringLiteral(
        "device for Photo_QX30: usb://KVX/ZR-QX30?serial=1234\n"
        "device for Plain_QX30: usb://KVX/ZR-QX30\n"
        "device for Other: ipp://host/printers/other\n"
        "device for\tTabbed: usb://KVX/ZR-QX30?serial=9\n"
        "device for Photo_QX30: usb://KVX/ZR-QX30?serial=1234\n"
        "ZR-QX30?\n"
        "device for $(touch_x);*: usb://KVX/ZR-QX30?serial=5\n");
    // The duplicate Photo_QX30 line gives one entry, and Plain_QX30 is left out: its URI has no
    // `?` after the model. Other names no such device, and the bare `ZR-QX30?` line has no `device
    // for` prefix. A tab still separates the name, and shell characters in a name are kept
    // verbatim.
    EXPECT_EQ(printQueuesToDelete(output),
              (QStringList{QStringLiteral("Photo_QX30"), QStringLiteral("Tabbed"), QStringLiteral("$(touch_x);*")}));
    // No input and a listing without devices both give an empty list.
    EXPECT_TRUE(printQueuesToDelete(QString()).isEmpty());
    EXPECT_TRUE(printQueuesToDelete(QStringLiteral("No destinations added.\n")).isEmpty());
}
