/*
 * Tests how resources are found. The firmware search path is built from XDG_DATA_HOME and
 * XDG_DATA_DIRS, with an optional given directory placed first and a demo directory placed last.
 * pathForResource returns the first regular file on that path, or null. Names that contain a path
 * are expected to give null. Images are found by name in the Qt resources, and localizedString
 * looks texts up in the "KVX" context of the installed translators. The fixture saves both XDG
 * variables and puts them back, and clears both override directories after each test.
 */
#include "platform/app/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Points the data directories at a private tree and puts everything back afterwards.
class ResourcesTest : public testing::Test {
protected:
    // Records whether each variable was set, and its value, before the test changes it.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        saveEnvironment("XDG_DATA_HOME", m_savedDataHome);
        saveEnvironment("XDG_DATA_DIRS", m_savedDataDirs);
    }

    void TearDown() override
    {
        restoreEnvironment("XDG_DATA_HOME", m_savedDataHome);
        restoreEnvironment("XDG_DATA_DIRS", m_savedDataDirs);
        // An empty string clears the override, so later tests see the plain XDG search path.
        Resources::setFirmwareDirectory(QString());
        Resources::setDemoFirmwareDirectory(QString());
    }

    // Creates the directory and any missing parents under the temporary root, then returns its
    // path, so it is used both to make directories and to name them.
    QString dir(const QString &relative) const
    {
        const QString path = m_root.path() + QLatin1Char('/') + relative;
        QDir().mkpath(path);
        return path;
    }

    void writeFile(const QString &path, const QByteArray &content) const
    {
        QFile file(path);
        // ASSERT inside a void helper leaves only the helper; the test itself goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir m_root;

private:
    // The optional tells an unset variable apart from one that is set but empty, so restoring can
    // unset a variable instead of leaving it set to an empty value.
    static void saveEnvironment(const char *name, std::optional<QByteArray> &saved)
    {
        if (qEnvironmentVariableIsSet(name))
            saved = qgetenv(name);
    }
    static void restoreEnvironment(const char *name, const std::optional<QByteArray> &saved)
    {
        if (saved)
            qputenv(name, *saved);
        else
            qunsetenv(name);
    }

    std::optional<QByteArray> m_savedDataHome;
    std::optional<QByteArray> m_savedDataDirs;
};

}  // namespace

TEST_F(ResourcesTest, FirmwareSearchPathOrder)
{
    const QString home = dir(QStringLiteral("home"));
    const QString first = dir(QStringLiteral("sys1"));
    const QString second = dir(QStringLiteral("sys2"));
    qputenv("XDG_DATA_HOME", home.toLocal8Bit());
    // Empty and relative entries are ignored.
    qputenv("XDG_DATA_DIRS", (first + QStringLiteral("::relative/share:") + second + QLatin1Char('/')).toLocal8Bit());

    const QString sub = QStringLiteral("/kvx-printer-utility/firmware");
    // Data home comes first, then each data directory in the order listed, each followed by the
    // same firmware subpath.
    EXPECT_EQ(Resources::firmwareSearchPath(), QStringList({home + sub, first + sub, second + sub}));

    Resources::setFirmwareDirectory(dir(QStringLiteral("given")));
    Resources::setDemoFirmwareDirectory(dir(QStringLiteral("demo")));
    // The given firmware directory goes before every XDG entry, and the demo directory goes after
    // them.
    EXPECT_EQ(Resources::firmwareSearchPath(),
              QStringList({m_root.path() + QStringLiteral("/given"), home + sub, first + sub, second + sub,
                           m_root.path() + QStringLiteral("/demo")}));

    Resources::setFirmwareDirectory(QString());
    Resources::setDemoFirmwareDirectory(QString());
    EXPECT_EQ(Resources::firmwareSearchPath(), QStringList({home + sub, first + sub, second + sub}));
}

TEST_F(ResourcesTest, FirmwareSearchPathDefaults)
{
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
    const QString sub = QStringLiteral("/kvx-printer-utility/firmware");
    // With neither variable set, the defaults ~/.local/share, /usr/local/share and /usr/share are
    // used, in that order.
    EXPECT_EQ(Resources::firmwareSearchPath(),
              QStringList({QDir::homePath() + QStringLiteral("/.local/share") + sub,
                           QStringLiteral("/usr/local/share") + sub, QStringLiteral("/usr/share") + sub}));
}

TEST_F(ResourcesTest, PathForResourceFindsTheFirstRegularFileOnThePath)
{
    qputenv("XDG_DATA_HOME", dir(QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_DATA_DIRS", dir(QStringLiteral("sys")).toLocal8Bit());
    const QString inHome = dir(QStringLiteral("home/kvx-printer-utility/firmware"));
    const QString inSystem = dir(QStringLiteral("sys/kvx-printer-utility/firmware"));
    const QString given = dir(QStringLiteral("given"));
    writeFile(inHome + QStringLiteral("/QX30.srec"), "home");
    writeFile(inSystem + QStringLiteral("/QX30.srec"), "system");
    writeFile(inSystem + QStringLiteral("/QX30_A.bin"), "table");
    writeFile(inSystem + QStringLiteral("/README"), "text");
    // A directory with a file's name sits in the given directory, which is searched first; the
    // lookup for QX30_A.bin has to pass over it and find the system file.
    dir(QStringLiteral("given/QX30_A.bin"));  // a directory is not a resource file

    // Home and system both hold QX30.srec; home comes earlier on the path, so its file wins.
    EXPECT_EQ(Resources::pathForResource(QStringLiteral("QX30"), QStringLiteral("srec")), inHome + QStringLiteral("/QX30.srec"));
    Resources::setFirmwareDirectory(given);
    writeFile(given + QStringLiteral("/QX30.srec"), "given");
    EXPECT_EQ(Resources::pathForResource(QStringLiteral("QX30"), QStringLiteral("srec")), given + QStringLiteral("/QX30.srec"));
    EXPECT_EQ(Resources::pathForResource(QStringLiteral("QX30_A"), QStringLiteral("bin")), inSystem + QStringLiteral("/QX30_A.bin"));
    // With an empty type the name is looked up as it stands, with no extension added.
    EXPECT_EQ(Resources::pathForResource(QStringLiteral("README"), QString()), inSystem + QStringLiteral("/README"));
    // No directory on the path holds the file, so the result is null.
    EXPECT_TRUE(Resources::pathForResource(QStringLiteral("QX10"), QStringLiteral("srec")).isNull());
}

TEST_F(ResourcesTest, NamesThatWouldLeaveTheSearchDirectoriesAreRejected)
{
    const QString firmware = dir(QStringLiteral("data/kvx-printer-utility/firmware"));
    qputenv("XDG_DATA_HOME", dir(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_DATA_DIRS", dir(QStringLiteral("none")).toLocal8Bit());
    // Files that a name with a path in it would reach from the firmware directory.
    writeFile(m_root.path() + QStringLiteral("/data/kvx-printer-utility/secret.bin"), "outside");
    dir(QStringLiteral("data/kvx-printer-utility/firmware/sub"));
    writeFile(firmware + QStringLiteral("/sub/inner.bin"), "nested");
    writeFile(firmware + QStringLiteral("/ok.bin"), "inside");

    struct Case {
        const char *name;
        const char *type;
    };
    // Cases cover parent references, a subdirectory, an absolute name, separators or parent
    // references in the type, and an empty name; each must give null.
    const Case cases[] = {
        {"../secret", "bin"},       {"sub/inner", "bin"},  {"/etc/passwd", ""},
        {"..", "bin"},              {"ok", "/bin"},        {"ok", "../ok.bin"},
        {"ok", "bin/.."},           {"", "bin"},           {"a..b", "bin"},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(Resources::pathForResource(QString::fromUtf8(c.name), QString::fromUtf8(c.type)).isNull())
            << c.name << " . " << c.type;
    }
    // A plain name in the same directory is still found, so the nulls above do not come from
    // lookup in this tree failing altogether.
    EXPECT_EQ(Resources::pathForResource(QStringLiteral("ok"), QStringLiteral("bin")), firmware + QStringLiteral("/ok.bin"));
}

TEST(Resources, ImagePathNamesAPictureInTheResources)
{
    // The path is the Qt resource path of an SVG named after the picture; a picture that is
    // missing, or an empty name, gives null.
    EXPECT_EQ(Resources::imagePath(QStringLiteral("TestPicture")), QStringLiteral(":/images/TestPicture.svg"));
    EXPECT_TRUE(QFile::exists(Resources::imagePath(QStringLiteral("TestPicture"))));
    EXPECT_TRUE(Resources::imagePath(QStringLiteral("NoSuchModel")).isNull());
    EXPECT_TRUE(Resources::imagePath(QString()).isNull());
}

namespace {

// Knows one text in the "KVX" context and returns an empty string for anything else, which Qt
// treats as untranslated; isEmpty reports false, as the test needs installTranslator to succeed.
class OneWordTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (QByteArray(context) == "KVX" && QByteArray(sourceText) == "Printer is busy.")
            return QStringLiteral("Le imprimante est occupée.");
        return QString();
    }
};

}  // namespace

TEST(Resources, LocalizedStringUsesTheEnglishTextAsKeyAndFallback)
{
    EXPECT_EQ(Resources::localizedString(QStringLiteral("Printer is busy.")), QStringLiteral("Printer is busy."));
    // The text comes back as given, with its "%" and "%1" untouched: no argument substitution is
    // done.
    EXPECT_EQ(Resources::localizedString(QStringLiteral("100% done: %1")), QStringLiteral("100% done: %1"));
    EXPECT_TRUE(Resources::localizedString(QString()).isEmpty());

    OneWordTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(Resources::localizedString(QStringLiteral("Printer is busy.")), QStringLiteral("Le imprimante est occupée."));
    EXPECT_EQ(Resources::localizedString(QStringLiteral("Not translated.")), QStringLiteral("Not translated."));
    // The translator is removed so that later tests see the English texts again.
    QCoreApplication::removeTranslator(&translator);
}
