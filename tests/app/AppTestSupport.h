#pragma once

// Helpers of the desktop application's tests: finding the message boxes on screen and answering them.

#include "support/Wait.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

// The visible message boxes, oldest first.
inline QList<QMessageBox *> visibleMessageBoxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible())
            boxes.append(box);
    }
    return boxes;
}

inline QPushButton *buttonTitled(QMessageBox *box, const QString &title)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == title)
            return qobject_cast<QPushButton *>(button);
    }
    return nullptr;
}

// The titles of a box's buttons in the order they were given.
inline QStringList buttonTitles(QMessageBox *box)
{
    QStringList titles;
    for (QAbstractButton *button : box->buttons())
        titles << button->text();
    return titles;
}

// Answers the next message box that appears (also one run modally, inside its own event loop): the
// action gets the box once it is visible. Gives up after the time-out.
// With a text, only a box showing that text counts.
inline void whenMessageBoxAppears(std::function<void(QMessageBox *)> action, int timeoutMs = 10000,
                                  const QString &text = QString())
{
    auto *timer = new QTimer;
    auto remaining = std::make_shared<int>(timeoutMs / 10);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action), remaining, text] {
        QList<QMessageBox *> boxes = visibleMessageBoxes();
        if (!text.isNull())
            boxes.removeIf([&](QMessageBox *box) { return box->text() != text; });
        if (!boxes.isEmpty() || --*remaining <= 0) {
            timer->stop();
            timer->deleteLater();
            if (!boxes.isEmpty())
                action(boxes.last());
        }
    });
    timer->start();
}

// The visible box showing the text, waiting for it up to the time-out; null when none came.
inline QMessageBox *messageBoxWithText(const QString &text,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    QMessageBox *found = nullptr;
    waitUntil([&] {
        for (QMessageBox *box : visibleMessageBoxes()) {
            if (box->text() == text)
                found = box;
        }
        return found != nullptr;
    }, timeout);
    return found;
}

// Closes every message box still on screen (between tests).
inline void closeAllMessageBoxes()
{
    for (QMessageBox *box : visibleMessageBoxes()) {
        box->hide();
        box->deleteLater();
    }
    QApplication::processEvents();
}
