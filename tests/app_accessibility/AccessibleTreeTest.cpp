// The window as a screen reader gets it: its accessible tree read over the real accessibility bus
// (AT-SPI) by another process, during a firmware update of the second of two printers.

#include "ScreenshotSupport.h"
#include "UpdateProgressView.h"
#include "support/Wait.h"

#include "printers/update/KvxUpdateJournal.h"
#include "printers/update/KvxUpdateOperations.h"
#include "printers/device/PrinterListModel.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Node {
    QString role;
    QString name;
    QString description;
    bool focused = false;
    std::optional<double> value;
};

// Reads the tree of this process as another process does; fails the test when it cannot.
QList<Node> readAccessibleTree()
{
    QProcess reader;
    // The system's Python, which has the distribution's pyatspi (not one a user put first on PATH).
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(KVX_TREE_READER),
                                             QString::number(QCoreApplication::applicationPid()), QStringLiteral("20")});
    // The reader's questions are answered by this thread's event loop: wait by running it.
    const bool finished = waitUntil([&] { return reader.state() == QProcess::NotRunning; }, std::chrono::seconds(60));
    if (!finished) {
        reader.kill();
        reader.waitForFinished(5000);
        ADD_FAILURE() << "the AT-SPI reader did not finish";
        return {};
    }
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    QList<Node> nodes;
    for (const QByteArray &line : reader.readAllStandardOutput().split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.isEmpty())
            continue;
        Node node{object.value(QStringLiteral("role")).toString(), object.value(QStringLiteral("name")).toString(),
                  object.value(QStringLiteral("description")).toString(),
                  object.value(QStringLiteral("focused")).toBool(), std::nullopt};
        if (object.contains(QStringLiteral("value")))
            node.value = object.value(QStringLiteral("value")).toDouble();
        nodes << node;
    }
    return nodes;
}

QStringList describe(const QList<Node> &nodes)
{
    QStringList lines;
    for (const Node &node : nodes)
        lines << node.role + QStringLiteral(" \"") + node.name + QStringLiteral("\"");
    return lines;
}

const Node *find(const QList<Node> &nodes, const std::function<bool(const Node &)> &matches)
{
    for (const Node &node : nodes)
        if (matches(node))
            return &node;
    return nullptr;
}

}  // namespace

TEST(AccessibleTree, RowsCommandsAndTheUpdatesStageAndProgressReachAScreenReader)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server and the accessibility bus: run it as `ctest -R app_accessibility`";

    AppOptions options;
    options.simulate = true;
    // The image link slow enough that the image transfer lasts while the tree is read.
    // The first printer out of ribbon: its row must say so.
    options.simSetup = QStringLiteral("QX10:status=01200,QX10:restart_ms=200:rate=1500");
    options.models = {QStringLiteral("QX10")};
    std::unique_ptr<AppSession> session = launchOnScreen(options, QSize(1100, 760));
    ASSERT_TRUE(session);
    MainWindow &window = session->window();
    PrinterListModel &list = *session->registry().controller();
    ASSERT_TRUE(waitUntil([&] {
        for (int row = 0; row < 2; ++row) {
            KvxPrinter *printer = list.printerAt(row).get();
            if (!printer || printer->isProbing() || printer->printerSerialNumber().isEmpty())
                return false;
        }
        return list.rowCount() == 2;
    }, std::chrono::seconds(30)));
    const QString first = list.printerAt(0)->serialNumberUSB();
    const QString second = list.printerAt(1)->serialNumberUSB();
    const QString key = list.printerAt(1)->keyUSBdevice();

    // The update of the second printer, from its row's menu, confirmed.
    ASSERT_NO_FATAL_FAILURE(startUpdateFromRow(window, 1));
    UpdateProgressView *view = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        view = window.updateViewFor(key);
        return view && view->shownStage() == KvxUpdateStage::SendingImage && view->transferBar()->value() > 0;
    }, std::chrono::seconds(60)));

    // The keyboard on the first row, as after arrowing to it: the row is what is announced.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto *table = window.findChild<QTableView *>(QStringLiteral("printerTable"));
    ASSERT_NE(table, nullptr);
    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, 0));

    const QList<Node> nodes = readAccessibleTree();
    ASSERT_FALSE(nodes.isEmpty());
    const std::string tree = describe(nodes).join(QLatin1Char('\n')).toStdString();

    // The list and both printers' rows.
    EXPECT_TRUE(find(nodes, [](const Node &n) { return n.role == QLatin1String("table") && n.name == QLatin1String("Printers"); }))
        << tree;
    for (const QString &serial : {first, second}) {
        EXPECT_TRUE(find(nodes, [&](const Node &n) { return n.role.contains(QLatin1String("cell")) && n.name == serial; }))
            << serial.toStdString() << "\n" << tree;
    }
    EXPECT_TRUE(find(nodes, [](const Node &n) { return n.role == QLatin1String("push button") && n.name == QLatin1String("Printer Commands"); }))
        << tree;
    // A row reads as its printer and its state, the printer's own report included; every cell of it
    // describes the same.
    const QString ribbonPrinter = list.printerAt(0)->printerSerialNumber();
    const QString spoken = QStringLiteral("QX10, serial number %1: Available, Ribbon End").arg(ribbonPrinter);
    EXPECT_TRUE(find(nodes, [&](const Node &n) { return n.role.contains(QLatin1String("cell")) && n.name == spoken; }))
        << spoken.toStdString() << "\n" << tree;
    EXPECT_TRUE(find(nodes, [&](const Node &n) {
        return n.role.contains(QLatin1String("cell")) && n.name == QLatin1String("Available, Ribbon End") && n.description == spoken;
    })) << tree;
    // The cell the keyboard is on is announced as its row: printer and state.
    const Node *focused = find(nodes, [](const Node &n) { return n.focused && n.role.contains(QLatin1String("cell")); });
    ASSERT_NE(focused, nullptr) << tree;
    EXPECT_EQ(focused->name, spoken) << tree;
    // Whose commands the toolbar's are, named before anything is pressed.
    EXPECT_TRUE(find(nodes, [&](const Node &n) {
        return n.name == QStringLiteral("The commands act on QX10, serial number %1").arg(ribbonPrinter);
    })) << tree;
    // The panel's stage in words, and the progress of the image as a value.
    const QString stage = view->currentStageText();
    EXPECT_TRUE(stage.startsWith(QStringLiteral("Stage 2 of 3")));
    EXPECT_TRUE(find(nodes, [&](const Node &n) { return n.name.startsWith(QLatin1String("Stage 2 of 3")); })) << tree;
    const Node *progress = find(nodes, [](const Node &n) {
        return n.role == QLatin1String("progress bar") && n.name == QLatin1String("Data sent to the printer");
    });
    ASSERT_TRUE(progress) << tree;
    ASSERT_TRUE(progress->value.has_value());
    EXPECT_GT(*progress->value, 0.0);
    EXPECT_TRUE(progress->description.startsWith(QLatin1String("Firmware image"))) << progress->description.toStdString();

    // The run ends mid-update: the update is left for a resume, which this test does not want.
    session.reset();
    KvxUpdateJournal().remove(key);
}
