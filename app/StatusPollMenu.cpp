/*
 * Builds the poll-interval submenu as checkable actions in one exclusive action group. Each action
 * carries its interval in seconds as its data. The constructor reads the watch's running interval
 * and adds it as an extra entry when no preset matches it. It then checks the entry for that
 * interval. Choosing an entry sets the watch's interval and saves the seconds in the preferences.
 * The menu has no parent and is deleted by the destructor.
 */
#include "StatusPollMenu.h"

#include "platform/app/Preferences.h"
#include "printers/device/StatusWatch.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <cmath>

namespace {

// The presets in seconds, listed in this order above Never.
constexpr double kChoices[] = {5, 10, 30, 60};

double secondsOf(const StatusWatch &watch)
{
    // The watch holds milliseconds; for example, 2500 ms reads as 2.5 s.
    return double(watch.interval().count()) / 1000.0;
}

bool sameSeconds(double a, double b)
{
    // Half a millisecond of tolerance, so seconds that have gone through a millisecond round trip
    // still match their entry.
    return std::abs(a - b) < 0.0005;
}

}  // namespace

StatusPollMenu::StatusPollMenu(StatusWatch &watch, QObject *parent)
    : QObject(parent)
    , m_watch(watch)
    , m_menu(new QMenu)
    , m_group(new QActionGroup(this))
{
    m_menu->setTitle(tr("Refresh Printer Status"));
    m_menu->menuAction()->setObjectName(QStringLiteral("statusPollMenu"));
    m_menu->setToolTipsVisible(true);
    m_menu->menuAction()->setToolTip(tr("How often the printers are asked for their status, so the list and the "
                                        "notifications follow them without Refresh."));
    const double running = secondsOf(watch);
    // An interval of 0 is Never, which is always added, so it never needs an extra entry.
    bool runningListed = running == 0;
    for (double seconds : kChoices) {
        //: an entry of File → Refresh Printer Status; %1 is a number of seconds
        addChoice(tr("Every %1 s").arg(seconds), seconds);
        // Every preset is checked against the running interval; one match is enough to skip the
        // extra entry.
        runningListed = runningListed || sameSeconds(seconds, running);
    }
    // For example, a run started at 7 s gets an "Every 7 s" entry between "Every 60 s" and Never.
    if (!runningListed)
        addChoice(tr("Every %1 s").arg(running), running);
    //: an entry of File → Refresh Printer Status: the printers are not asked by themselves
    addChoice(tr("Never"), 0);
    // Checking one action of the exclusive group unchecks the others.
    if (QAction *current = actionFor(running))
        current->setChecked(true);
}

StatusPollMenu::~StatusPollMenu()
{
    delete m_menu;
}

QAction *StatusPollMenu::menuAction() const
{
    return m_menu->menuAction();
}

QAction *StatusPollMenu::actionFor(double seconds) const
{
    for (QAction *action : m_group->actions()) {
        if (sameSeconds(action->data().toDouble(), seconds))
            return action;
    }
    return nullptr;
}

QAction *StatusPollMenu::addChoice(const QString &text, double seconds)
{
    QAction *action = m_menu->addAction(text);
    action->setCheckable(true);
    action->setData(seconds);
    m_group->addAction(action);
    // The lambda captures the seconds by value, so each entry keeps its own interval.
    connect(action, &QAction::triggered, this, [this, seconds] { choose(seconds); });
    return action;
}

void StatusPollMenu::choose(double seconds)
{
    // The seconds are rounded to whole milliseconds: 2.5 s gives 2500 ms, and Never's 0 gives 0
    // ms.
    m_watch.setInterval(std::chrono::milliseconds(qint64(std::llround(seconds * 1000))));
    Preferences::setStatusPollSeconds(seconds);
}
