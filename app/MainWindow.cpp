/*
 * Builds and drives the main window. The registry's controller model is shown in a table that
 * shares the registry's selection model; selection changes flow through selectedPrinterChanged()
 * to the detail pane, the shared PrinterActions and the toolbar's target label. A stacked widget
 * swaps between the empty-state page and the table-and-details splitter as the row count changes,
 * and that page polls the USB problem source while it shows. Update progress views stack above
 * both pages, one per printer key. Row context menus and separate details windows each get their
 * own PrinterActions or PrinterDetailView bound to one printer.
 */
#include "MainWindow.h"

#include "AboutDialog.h"
#include "AlertSubject.h"
#include "ModelPictureDelegate.h"
#include "PrinterActions.h"
#include "PrinterDetailView.h"
#include "PrinterStatusDelegate.h"
#include "UpdateProgressView.h"

#include "printers/device/KvxModels.h"
#include "printers/update/KvxUpdateOperations.h"
#include "printers/device/PrinterListModel.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

MainWindow::MainWindow(PrinterRegistry *registry, QWidget *parent) : QMainWindow(parent), m_registry(registry)
{
    setWindowTitle(QStringLiteral("KVX Printer Utility"));
    resize(980, 660);

    // Sheets a printer's own work raises later (an update's) are titled with the printer as this
    // window lists it, or as its update recorded it while it is away.
    AlertSubject::setNamer([this](const QString &key) { return printerNameFor(key); });

    // These actions act on the selected printer and feed both the Printer menu and the toolbar;
    // row menus build their own.
    m_actions = new PrinterActions(this);
    m_actions->setUpdateOperations(&registry->updateOperations());
    connect(m_actions->about(), &QAction::triggered, this, &MainWindow::showAbout);

    m_tableView = new QTableView(this);
    m_tableView->setObjectName(QStringLiteral("printerTable"));
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setAlternatingRowColors(true);
    m_tableView->setShowGrid(false);
    m_tableView->setWordWrap(false);
    m_tableView->verticalHeader()->setVisible(false);
    m_tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at the picture's side plus 8 pixels of padding, so every row fits the model
    // picture.
    m_tableView->verticalHeader()->setDefaultSectionSize(ModelPictureDelegate::kPictureSide + 8);
    m_tableView->horizontalHeader()->setHighlightSections(false);
    m_tableView->setAccessibleName(tr("Printers"));
    m_tableView->setAccessibleDescription(tr("The attached printers. The first one is the selected one; the menu "
                                             "key opens the commands of the printer the keyboard is on."));
    // The arrow keys move over the rows; Tab goes on to the next control instead of the next cell.
    m_tableView->setTabKeyNavigation(false);
    // Right clicks, double clicks, the menu key and Shift+F10 act on their row (eventFilter).
    m_tableView->installEventFilter(this);
    // Mouse events arrive at the viewport and key events at the table itself, so both are
    // filtered.
    m_tableView->viewport()->installEventFilter(this);

    PrinterListModel *list = registry->controller();
    m_tableView->setModel(list);
    // The table shows the registry's selection: the selected printer is the registry's.
    QItemSelectionModel *ownSelection = m_tableView->selectionModel();
    // This must follow setModel(), which installs a fresh selection model of the view's own.
    // setSelectionModel() does not delete the one it replaces, hence the delete after it.
    m_tableView->setSelectionModel(registry->selectionModel());
    delete ownSelection;
    // The delegates are parented to the table and go with it.
    m_tableView->setItemDelegateForColumn(PrinterListModel::ImageColumn,
                                          new ModelPictureDelegate(PrinterListModel::ImagePathRole, m_tableView));
    m_tableView->setItemDelegateForColumn(PrinterListModel::StatusColumn,
                                          new PrinterStatusDelegate(PrinterListModel::PrinterRole, m_tableView));
    m_tableView->horizontalHeader()->setSectionResizeMode(PrinterListModel::ImageColumn, QHeaderView::Fixed);
    m_tableView->setColumnWidth(PrinterListModel::ImageColumn, ModelPictureDelegate::kPictureSide + 16);
    m_tableView->setColumnWidth(PrinterListModel::ManufacturerColumn, 100);
    m_tableView->setColumnWidth(PrinterListModel::ModelColumn, 90);
    m_tableView->setColumnWidth(PrinterListModel::PrinterSerialNumberColumn, 130);
    m_tableView->setColumnWidth(PrinterListModel::FirmwareColumn, 110);
    m_tableView->setColumnWidth(PrinterListModel::SerialNumberColumn, 150);
    // The status takes the room that is left: an update's stage is its longest text.
    m_tableView->horizontalHeader()->setStretchLastSection(false);
    m_tableView->horizontalHeader()->setSectionResizeMode(PrinterListModel::StatusColumn, QHeaderView::Stretch);
    // The row the keyboard is on stands out from the selected one (which stays on the first row):
    // a strong frame around the focused cell instead of the style's faint dotted one.
    m_tableView->setStyleSheet(QStringLiteral("QTableView#printerTable::item:focus { border: 2px solid palette(highlight); }"));

    m_detailView = new PrinterDetailView(this);
    m_detailView->setObjectName(QStringLiteral("printerDetails"));
    m_detailView->setAccessibleName(tr("Selected printer"));
    // The detail pane's commands are a second PrinterActions. A details request from it opens the
    // separate window below.
    m_detailView->actions()->setUpdateOperations(&registry->updateOperations());
    connect(m_detailView->actions(), &PrinterActions::detailsRequested, this, &MainWindow::showDetailsWindow);

    // The details scroll rather than make the window taller than a booth's small screen (1024×600),
    // above all while an update's panel shows.
    auto *detailScroll = new QScrollArea(this);
    detailScroll->setObjectName(QStringLiteral("printerDetailsScroll"));
    detailScroll->setWidget(m_detailView);
    detailScroll->setWidgetResizable(true);
    detailScroll->setFrameShape(QFrame::NoFrame);
    detailScroll->setMinimumHeight(120);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_tableView);
    splitter->addWidget(detailScroll);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setChildrenCollapsible(false);
    m_printerPage = splitter;

    // This also creates m_usbProblems and its timer, which printerCountChanged() at the end of the
    // constructor uses.
    m_emptyPage = buildEmptyState();
    m_pages = new QStackedWidget(this);
    // Page 0 is the empty state and page 1 the printers; printerCountChanged() picks between them.
    m_pages->addWidget(m_emptyPage);
    m_pages->addWidget(m_printerPage);

    // Updates show above everything else, whichever page and row are showing.
    m_updatesArea = new QWidget(this);
    m_updatesArea->setObjectName(QStringLiteral("updates"));
    auto *updatesLayout = new QVBoxLayout(m_updatesArea);
    updatesLayout->setContentsMargins(6, 6, 6, 0);
    m_updatesArea->setVisible(false);
    auto *central = new QWidget(this);
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    centralLayout->addWidget(m_updatesArea);
    centralLayout->addWidget(m_pages, 1);
    setCentralWidget(central);

    m_countLabel = new QLabel(this);
    statusBar()->addWidget(m_countLabel);
    m_simulatedLabel = new QLabel(tr("Emulated printers on a simulated USB bus"), this);
    m_simulatedLabel->setVisible(false);
    statusBar()->addPermanentWidget(m_simulatedLabel);
    m_recordingLabel = new QLabel(this);
    m_recordingLabel->setObjectName(QStringLiteral("recordingIndicator"));
    m_recordingLabel->setTextFormat(Qt::PlainText);
    m_recordingLabel->setVisible(false);
    statusBar()->addPermanentWidget(m_recordingLabel);

    // The menus come before the toolbar, and the toolbar creates m_targetLabel, which
    // updateCommandTarget() needs.
    buildMenus();
    buildToolBar();

    connect(registry->selectionModel(), &QItemSelectionModel::selectionChanged, this, &MainWindow::selectedPrinterChanged);
    connect(list, &QAbstractItemModel::rowsInserted, this, &MainWindow::printerCountChanged);
    connect(list, &QAbstractItemModel::rowsRemoved, this, &MainWindow::printerCountChanged);
    connect(list, &QAbstractItemModel::modelReset, this, &MainWindow::printerCountChanged);
    // A printer back from a restart takes its held row over; a held row's text follows its update.
    connect(list, &PrinterListModel::rowPrinterReturned, this, &MainWindow::selectedPrinterChanged);
    // The lambda reacts only when the selected row lies inside the changed range. For example,
    // with row 2 selected, a change to rows 0–1 is ignored and a change to rows 1–3 refreshes. A
    // held row reloads the whole selection, and a live one only its name.
    connect(list, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
        const QModelIndexList rows = m_registry->selectionModel()->selectedRows();
        if (rows.isEmpty() || rows.first().row() < topLeft.row() || rows.first().row() > bottomRight.row())
            return;
        if (m_registry->controller()->isHeld(rows.first().row()))
            selectedPrinterChanged();
        else
            updateCommandTarget();  // the selected printer's name may have become known
    });
    // This sets the page, the count text and the selection's views once before any model signal
    // arrives.
    printerCountChanged();

    KvxUpdateOperations &updates = registry->updateOperations();
    connect(&updates, &KvxUpdateOperations::operationStarted, this,
            [this](KvxUpdateOperation *operation) { showUpdate(operation, false); });
    // Updates already running when the window is built show from their current progress. Updates
    // started later show from their next announcement.
    for (const auto &operation : updates.runningOperations())
        showUpdate(operation.get(), true);
}

MainWindow::~MainWindow()
{
    // The namer captures this window, so it is cleared before the window goes.
    AlertSubject::setNamer({});
}

void MainWindow::buildMenus()
{
    m_fileMenu = menuBar()->addMenu(tr("&File"));
    m_fileMenu->addAction(m_actions->quit());

    QMenu *printer = menuBar()->addMenu(tr("&Printer"));
    // A null entry in printerActions() stands for a separator.
    for (QAction *action : m_actions->printerActions()) {
        if (action)
            printer->addAction(action);
        else
            printer->addSeparator();
    }
    printer->setToolTipsVisible(true);
    // The actions' enabled states are refreshed each time the menu opens.
    connect(printer, &QMenu::aboutToShow, m_actions, &PrinterActions::updateEnabled);

    m_helpMenu = menuBar()->addMenu(tr("&Help"));
    m_helpMenu->addAction(m_actions->about());
}

void MainWindow::addHelpActions(const QList<QAction *> &actions)
{
    QAction *about = m_actions->about();
    // The new actions go above About, and the separator then sits between them and About.
    m_helpMenu->insertActions(about, actions);
    m_helpMenu->insertSeparator(about);
}

void MainWindow::addPreferenceActions(const QList<QAction *> &actions)
{
    QAction *quit = m_actions->quit();
    // As with the Help menu, preferences go above Quit with a separator before Quit.
    m_fileMenu->insertActions(quit, actions);
    m_fileMenu->insertSeparator(quit);
}

void MainWindow::buildToolBar()
{
    //: The name of the toolbar with the printer's commands.
    QToolBar *toolBar = addToolBar(tr("Printer"));
    toolBar->setObjectName(QStringLiteral("printerToolBar"));
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Whose commands these are, before anything is pressed: the selected printer, which the keyboard's
    // row in the list need not be.
    m_targetLabel = new QLabel(toolBar);
    m_targetLabel->setObjectName(QStringLiteral("commandTarget"));
    m_targetLabel->setTextFormat(Qt::PlainText);
    m_targetLabel->setContentsMargins(6, 0, 12, 0);
    QFont targetFont = m_targetLabel->font();
    targetFont.setBold(true);
    m_targetLabel->setFont(targetFont);
    toolBar->addWidget(m_targetLabel);
    toolBar->addAction(m_actions->updateFirmware());
    toolBar->addSeparator();

    auto *counters = new QMenu(tr("Reset Counter"), this);
    counters->addAction(m_actions->resetCounterA());
    counters->addAction(m_actions->resetCounterB());
    counters->addAction(m_actions->resetCounterM());
    counters->setToolTipsVisible(true);
    auto *countersButton = new QToolButton(toolBar);
    countersButton->setText(tr("Reset Counter"));
    countersButton->setMenu(counters);
    countersButton->setPopupMode(QToolButton::InstantPopup);
    countersButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addWidget(countersButton);
    // The button is usable while any of its counters is.
    const auto updateCountersButton = [this, countersButton] {
        const bool enabled = m_actions->resetCounterA()->isEnabled() || m_actions->resetCounterB()->isEnabled()
            || m_actions->resetCounterM()->isEnabled();
        countersButton->setEnabled(enabled);
        countersButton->setToolTip(enabled ? tr("Set one of the printer's media counters back to zero.")
                                           : m_actions->resetCounterA()->toolTip());
    };
    for (QAction *action : {m_actions->resetCounterA(), m_actions->resetCounterB(), m_actions->resetCounterM()})
        connect(action, &QAction::changed, countersButton, updateCountersButton);
    updateCountersButton();

    toolBar->addSeparator();
    toolBar->addAction(m_actions->refresh());
    toolBar->addAction(m_actions->reEnumerate());
    // Tab reaches the toolbar's buttons too (a toolbar's buttons take no focus by default).
    for (QAction *action : toolBar->actions()) {
        // The target label is only text and stays out of the Tab order.
        if (QWidget *widget = toolBar->widgetForAction(action); widget && widget != m_targetLabel)
            widget->setFocusPolicy(Qt::TabFocus);
    }
}

QWidget *MainWindow::buildEmptyState()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("emptyState"));
    auto *title = new QLabel(tr("No printer attached"), page);
    QFont titleFont = title->font();
    // The title is one and a half times the page's point size.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    const QStringList models = KvxModels::current().drivenModels;
    auto *text = new QLabel(tr("Connect a KVX photo printer to this computer with a USB cable and switch it on. "
                               "It appears here by itself within a few seconds.\n\n"
                               "If it does not, check the cable and make sure no other program holds the printer. "
                               "This installation drives these models: %1.")
                                .arg(models.join(QStringLiteral(", "))),
                            page);
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);

    m_usbProblems = new QLabel(page);
    m_usbProblems->setObjectName(QStringLiteral("usbProblems"));
    m_usbProblems->setTextFormat(Qt::PlainText);
    m_usbProblems->setAlignment(Qt::AlignCenter);
    m_usbProblems->setWordWrap(true);
    m_usbProblems->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont problemFont = m_usbProblems->font();
    problemFont.setBold(true);
    m_usbProblems->setFont(problemFont);
    m_usbProblems->setVisible(false);

    // A column of readable width in the middle of the page; the labels wrap inside it.
    auto *column = new QWidget(page);
    // The column is at most 620 pixels wide and takes 6 of 8 stretch parts between the side
    // stretches.
    column->setMaximumWidth(620);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->addWidget(title);
    columnLayout->addSpacing(12);
    columnLayout->addWidget(text);
    columnLayout->addSpacing(12);
    columnLayout->addWidget(m_usbProblems);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(column, 6);
    row->addStretch(1);
    auto *layout = new QVBoxLayout(page);
    // Stretch 1 above and 2 below places the column a third of the way down rather than in the
    // middle.
    layout->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(2);

    // Problems with USB (no bus, a printer this user may not open) can come and go while nothing is
    // listed: look again now and then while the page shows.
    m_usbProblemsTimer = new QTimer(this);
    // The timer only runs while printerCountChanged() finds no printer and a source is set.
    m_usbProblemsTimer->setInterval(2000);
    connect(m_usbProblemsTimer, &QTimer::timeout, this, &MainWindow::updateUsbProblems);
    return page;
}

void MainWindow::setUsbProblemsSource(std::function<QStringList()> source)
{
    m_usbProblemsSource = std::move(source);
    // Setting the source re-runs printerCountChanged() so that the problems show at once and the
    // timer starts if the empty page is up.
    printerCountChanged();
}

void MainWindow::updateUsbProblems()
{
    // Without a source, or with no problems, the label is emptied and hidden.
    const QStringList problems = m_usbProblemsSource ? m_usbProblemsSource() : QStringList();
    m_usbProblems->setText(problems.join(QLatin1Char('\n')));
    m_usbProblems->setVisible(!problems.isEmpty());
}

bool MainWindow::showsEmptyState() const
{
    return m_pages->currentWidget() == m_emptyPage;
}

void MainWindow::setSimulated(bool simulated)
{
    m_simulatedLabel->setVisible(simulated);
}

void MainWindow::setRecordingPath(const QString &capturePath)
{
    //: the status bar while the USB traffic is recorded (the capture holds serial numbers)
    m_recordingLabel->setText(capturePath.isEmpty() ? QString() : tr("\u25cf Recording USB traffic"));
    m_recordingLabel->setToolTip(capturePath.isEmpty() ? QString() : tr("Recording into %1").arg(capturePath));
    m_recordingLabel->setAccessibleName(capturePath.isEmpty() ? QString() : tr("Recording USB traffic into %1").arg(capturePath));
    // An empty path hides the label and clears its text, tooltip and accessible name.
    m_recordingLabel->setVisible(!capturePath.isEmpty());
}

void MainWindow::selectedPrinterChanged()
{
    // The printer comes from the registry, and is null while no row is selected or the selected
    // row is held for a restarting printer.
    const std::shared_ptr<KvxPrinter> selected = m_registry->selectedPrinter();
    m_detailView->setPrinter(selected.get());
    m_actions->setPrinter(selected.get());
    updateCommandTarget();
    // A row held for a restarting printer says so in the details too.
    PrinterListModel *list = m_registry->controller();
    const QModelIndexList rows = m_registry->selectionModel()->selectedRows();
    // The row is -1 when nothing is selected.
    const int row = rows.isEmpty() ? -1 : rows.first().row();
    // A held row has no printer, so the details take the row's model name and its status tooltip.
    // With an empty model name the text becomes "The printer is restarting". The commands are
    // given a reason to stay disabled.
    if (!selected && list->isHeld(row)) {
        const QString model = list->index(row, PrinterListModel::ModelColumn).data().toString();
        m_detailView->setAbsentText(tr("%1 is restarting").arg(model.isEmpty() ? tr("The printer") : model),
                                    list->index(row, PrinterListModel::StatusColumn).data(Qt::ToolTipRole).toString());
        m_actions->setAbsentReason(tr("Not while a firmware update is working on this printer: it is restarting."));
    } else {
        m_detailView->setAbsentText(QString(), QString());
        m_actions->setAbsentReason(QString());
    }
}

void MainWindow::updateCommandTarget()
{
    // This returns while the toolbar has not been built yet.
    if (!m_targetLabel)
        return;
    const std::shared_ptr<KvxPrinter> selected = m_registry->selectedPrinter();
    const QString name = selected ? AlertSubject::nameOf(selected.get()) : QString();
    //: at the toolbar's start: the printer its commands act on, "QX10, serial number QX10-000001"
    m_targetLabel->setText(name.isEmpty() ? QString() : tr("%1:").arg(name));
    m_targetLabel->setAccessibleName(name.isEmpty() ? tr("No printer selected")
                                                    //: the toolbar label's accessible name; %1 names the printer
                                                    : tr("The commands act on %1").arg(name));
    m_targetLabel->setToolTip(name.isEmpty() ? QString()
                                             : tr("The toolbar's and the Printer menu's commands act on %1, the "
                                                  "selected printer. To act on another printer, open its row's "
                                                  "menu (right click or the menu key).")
                                                   .arg(name));
}

QString MainWindow::printerNameFor(const QString &keyUSBdevice) const
{
    // Names come from the registry by key, which lets update views name a printer that has left.
    return AlertSubject::nameForKey(*m_registry, keyUSBdevice);
}

void MainWindow::showUpdate(KvxUpdateOperation *operation, bool runningBefore)
{
    if (!operation)
        return;
    const QString key = operation->key();
    // A new update of a printer replaces the view of its last one.
    if (UpdateProgressView *previous = updateViewFor(key)) {
        // A view of this same operation is already there, as when the constructor showed it and
        // operationStarted comes for it too.
        if (previous->operation() == operation)
            return;
        // The old view is deleted at once, so updateViewFor() finds only the new one.
        delete previous;
    }
    auto *view = new UpdateProgressView(operation, [this, key] { return printerNameFor(key); },
                                        runningBefore ? UpdateProgressView::Start::FromCurrentProgress
                                                      : UpdateProgressView::Start::FromNextAnnouncement,
                                        m_updatesArea);
    // Each call looks the printer up by key, so a printer that left or restarted yields no status
    // rather than a stale one.
    view->setStatusSource([this, key]() -> std::optional<KvxPrinterStatus> {
        if (const std::shared_ptr<KvxPrinter> printer = m_registry->printerForKey(key))
            return printer->reportedStatus();
        return std::nullopt;
    });
    m_updatesArea->layout()->addWidget(view);
    m_updatesArea->setVisible(true);
    connect(view, &UpdateProgressView::closeRequested, this, [this, view] {
        // Hiding comes first so that updateViews() already skips this view, before deleteLater
        // runs, when deciding whether the area stays visible.
        view->hide();
        view->deleteLater();
        m_updatesArea->setVisible(!updateViews().isEmpty());
    });
}

QList<UpdateProgressView *> MainWindow::updateViews() const
{
    QList<UpdateProgressView *> views;
    // Direct children only, so views of details windows or nested widgets never count.
    for (UpdateProgressView *view : m_updatesArea->findChildren<UpdateProgressView *>(Qt::FindDirectChildrenOnly)) {
        if (!view->isHidden())  // a closed one is hidden until it goes
            views.append(view);
    }
    return views;
}

UpdateProgressView *MainWindow::updateViewFor(const QString &keyUSBdevice) const
{
    for (UpdateProgressView *view : updateViews()) {
        if (view->key() == keyUSBdevice)
            return view;
    }
    return nullptr;
}

void MainWindow::printerCountChanged()
{
    const int count = m_registry->controller()->rowCount();
    // The list keeps room for its rows, up to four, whatever else the window shows (an update's panel).
    const int shownRows = std::clamp(count, 1, kRowsKeptInView);
    m_tableView->setMinimumHeight(m_tableView->horizontalHeader()->sizeHint().height()
                                  + m_tableView->verticalHeader()->defaultSectionSize() * shownRows
                                  + 2 * m_tableView->frameWidth());
    m_pages->setCurrentWidget(count == 0 ? m_emptyPage : m_printerPage);
    updateUsbProblems();
    // Polling runs only on the empty page with a source set, and stops as soon as a printer is
    // listed.
    if (count == 0 && m_usbProblemsSource)
        m_usbProblemsTimer->start();
    else
        m_usbProblemsTimer->stop();
    m_countLabel->setText(count == 0   ? tr("No printer attached")
                          : count == 1 ? tr("1 printer attached")
                                       : tr("%n printers attached", nullptr, count));
    // The rows changed, so the selected printer may have too.
    selectedPrinterChanged();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Events of other watched objects go to the base filter unchanged.
    if (watched != m_tableView && watched != m_tableView->viewport())
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // A right click on a row opens that row's menu; it must not move the held selection.
        return static_cast<QMouseEvent *>(event)->button() == Qt::RightButton;
    case QEvent::MouseButtonDblClick: {
        auto *click = static_cast<QMouseEvent *>(event);
        // A left double click on a row opens its details. Outside the rows the row is -1 and
        // nothing opens, but the click is still swallowed.
        if (click->button() == Qt::LeftButton && watched == m_tableView->viewport()) {
            const int row = m_tableView->indexAt(click->position().toPoint()).row();
            if (row >= 0)
                showDetailsWindow(m_registry->controller()->printerAt(row).get());
            return true;
        }
        return click->button() == Qt::RightButton;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Shift+F10 counts only with Shift alone; Ctrl+Shift+F10 goes on to the view.
        const bool menuKey = key->key() == Qt::Key_Menu
            || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
        if (menuKey) {
            popUpFocusedRowMenu();
            return true;
        }
        // Return or Enter opens the details of the row the keyboard is on, not of the selected
        // row.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_tableView->currentIndex().isValid()) {
            showDetailsWindow(m_registry->controller()->printerAt(m_tableView->currentIndex().row()).get());
            return true;
        }
        return QMainWindow::eventFilter(watched, event);
    }
    case QEvent::ContextMenu: {
        auto *request = static_cast<QContextMenuEvent *>(event);
        // A mouse request uses the row under the pointer. Keyboard and other requests use the
        // focused row, which popUpFocusedRowMenu() guards against opening twice.
        if (request->reason() == QContextMenuEvent::Mouse && watched == m_tableView->viewport())
            popUpPrinterMenu(m_tableView->indexAt(request->pos()).row(), request->globalPos());
        else
            popUpFocusedRowMenu();
        return true;
    }
    default:
        return QMainWindow::eventFilter(watched, event);
    }
}

void MainWindow::popUpFocusedRowMenu()
{
    // The menu key's press and the context-menu request it may bring ask for the same menu.
    if (m_rowMenu && m_rowMenu->isVisible())
        return;
    // The row the keyboard is on, else the selected one.
    const int row = m_tableView->currentIndex().isValid() ? m_tableView->currentIndex().row() : 0;
    // If the cell has no visible rectangle, the menu opens at the viewport's top-left corner.
    const QRect cell = m_tableView->visualRect(m_tableView->model()->index(row, PrinterListModel::ModelColumn));
    popUpPrinterMenu(row, m_tableView->viewport()->mapToGlobal(cell.isValid() ? cell.center() : QPoint()));
}

void MainWindow::showDetailsWindow(KvxPrinter *printer)
{
    if (!printer)
        return;
    const QString key = printer->keyUSBdevice();
    // At most one details window per printer key: an open one is raised instead. Windows are found
    // by object name and their kvxKey property.
    for (QWidget *open : findChildren<QWidget *>(QStringLiteral("printerDetailsWindow"), Qt::FindDirectChildrenOnly)) {
        if (open->property("kvxKey").toString() == key && open->isVisible()) {
            open->raise();
            open->activateWindow();
            return;
        }
    }
    // A Qt::Window child is a separate top-level window that is still deleted with the main
    // window, and WA_DeleteOnClose removes it when closed.
    auto *window = new QWidget(this, Qt::Window);
    window->setObjectName(QStringLiteral("printerDetailsWindow"));
    window->setProperty("kvxKey", key);
    window->setAttribute(Qt::WA_DeleteOnClose);
    const QString name = AlertSubject::nameOf(printer);
    //: The title of a printer's details window; %1 names the printer.
    window->setWindowTitle(tr("%1 \u2014 Details").arg(name));
    window->setAccessibleName(tr("Details of %1").arg(name));
    auto *details = new PrinterDetailView(window);
    details->setObjectName(QStringLiteral("printerDetails"));
    details->setAccessibleName(tr("Details of %1").arg(name));
    details->actions()->setUpdateOperations(&m_registry->updateOperations());
    details->setPrinter(printer);
    // Details requests from inside this window come back here, so asking for the same printer
    // raises this window.
    connect(details->actions(), &PrinterActions::detailsRequested, this, &MainWindow::showDetailsWindow);
    auto *close = new QPushButton(tr("Close"), window);
    connect(close, &QPushButton::clicked, window, &QWidget::close);
    // QKeySequence::Cancel is Escape on the usual platforms, which closes the window like the
    // button.
    auto *closeShortcut = new QShortcut(QKeySequence::Cancel, window);
    connect(closeShortcut, &QShortcut::activated, window, &QWidget::close);
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(details, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The printer may leave: the window then says so (the view shows no printer) until it is closed.
    window->resize(720, 420);
    window->show();
}

QList<PrinterDetailView *> MainWindow::detailsWindows() const
{
    QList<PrinterDetailView *> views;
    for (QWidget *open : findChildren<QWidget *>(QStringLiteral("printerDetailsWindow"), Qt::FindDirectChildrenOnly)) {
        // Only visible windows count, so a window that has closed but not yet gone is left out.
        if (open->isVisible())
            views << open->findChild<PrinterDetailView *>();
    }
    return views;
}

QMenu *MainWindow::popUpPrinterMenu(int row, const QPoint &globalPosition)
{
    const std::shared_ptr<KvxPrinter> printer = m_registry->controller()->printerAt(row);
    // No menu opens for a row without a printer.
    if (!printer)
        return nullptr;
    // Each menu gets its own actions bound to its row's printer, without shortcuts that would
    // clash with the window's. Reparenting them to the menu deletes them when the menu closes.
    auto *rowActions = new PrinterActions(nullptr, PrinterActions::Shortcuts::None);
    rowActions->setUpdateOperations(&m_registry->updateOperations());
    rowActions->setPrinter(printer.get());
    connect(rowActions, &PrinterActions::detailsRequested, this, &MainWindow::showDetailsWindow);
    QMenu *menu = rowActions->createPrinterMenu(this);
    rowActions->setParent(menu);
    menu->setObjectName(QStringLiteral("printerRowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu says whose commands these are; the name is the printer's text, never a mnemonic.
    QString name = AlertSubject::nameOf(printer.get());
    menu->setTitle(name);
    menu->setAccessibleName(tr("Commands of %1").arg(name));
    // Keeping the menu lets popUpFocusedRowMenu() see that one is already open.
    m_rowMenu = menu;
    // The name is escaped in place after the title and accessible name took it. For example, "A&B"
    // becomes "A&&B" so the heading shows an ampersand rather than a mnemonic.
    auto *heading = new QAction(name.replace(QLatin1Char('&'), QStringLiteral("&&")), menu);
    heading->setEnabled(false);
    // The disabled heading goes before the first action, and the separator goes between it and the
    // first command.
    menu->insertAction(menu->actions().value(0), heading);
    menu->insertSeparator(menu->actions().value(1));
    menu->popup(globalPosition);
    return menu;
}

void MainWindow::showAbout()
{
    auto *about = new AboutDialog(this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the dialog window-modal and returns at once; the dialog deletes itself when
    // closed.
    about->open();
}
