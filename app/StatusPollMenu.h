#pragma once

// The window's choice of how often the printers are asked for their status (File → Refresh Printer
// Status): a few intervals and Never. The choice applies at once and is kept with the preferences; an
// interval this run was started with (--poll) that is none of them shows as one more entry, checked.
//
// Main thread only. The status watch must outlive the menu.

#include <QObject>

class QAction;
class QActionGroup;
class QMenu;
class StatusWatch;

class StatusPollMenu : public QObject {
    Q_OBJECT

public:
    // The window asks every 10 s unless the user chose otherwise.
    static constexpr double kDefaultSeconds = 10;

    StatusPollMenu(StatusWatch &watch, QObject *parent = nullptr);
    ~StatusPollMenu() override;

    // The submenu's entry, for the File menu.
    QAction *menuAction() const;
    QMenu *menu() const { return m_menu; }
    // The entry that stands for the interval (in seconds), or null.
    QAction *actionFor(double seconds) const;

private:
    QAction *addChoice(const QString &text, double seconds);
    void choose(double seconds);

    StatusWatch &m_watch;
    QMenu *m_menu;
    QActionGroup *m_group;
};
