#pragma once

// Core code asks for alerts and sheets through this interface; the desktop app shows them with
// message boxes, kvxctl on the console, and tests with a recording presenter that can answer.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Return codes of the first three buttons, in the order they are given.
constexpr int kAlertFirstButtonReturn = 1000;
constexpr int kAlertSecondButtonReturn = 1001;
constexpr int kAlertThirdButtonReturn = 1002;

struct Alert {
    QString messageText;
    QString informativeText;
    QStringList buttons;          // first is the default; empty = one "OK" button
    QString iconName;             // a picture name (Resources::imagePath), or empty
    bool showsSuppressionButton = false;
    QString suppressionButtonTitle;  // empty = "Do not show this message again"
    // The printer the alert is about when a printer's own work raises it (its keyUSBdevice), so that
    // a front end can name the printer; empty for alerts of no one printer.
    QString subjectKey;
    // The button that Escape or closing the box means (an index into buttons); -1: the one titled
    // "Cancel", else the first.
    int cancelButton = -1;
};

struct AlertResult {
    int returnCode = kAlertFirstButtonReturn;
    bool suppressed = false;  // state of the suppression checkbox
};

class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;

    using EndHandler = std::function<void(const AlertResult &result)>;

    // Modal: returns when the user answered. Called on the main thread.
    virtual AlertResult runModal(const Alert &alert) = 0;
    // A sheet on the main window: returns at once; the end handler runs on the main thread later.
    virtual void beginSheet(const Alert &alert, EndHandler endHandler) = 0;
    // A notice that blocks nothing (protocol errors): returns at once.
    virtual void showNotice(const Alert &alert) = 0;

    // The presenter of this process. Set once at start-up (app, kvxctl, test); never null after.
    static AlertPresenter &current();
    static void setCurrent(std::shared_ptr<AlertPresenter> presenter);
};

// Answers every alert with its first button and records what was shown. The default until a
// presenter is set, and the base of the tests' recording presenter.
class RecordingAlertPresenter : public AlertPresenter {
public:
    struct Shown {
        enum Kind { Modal, Sheet, Notice } kind;
        Alert alert;
    };

    // Defined where State is complete: the state cannot be made where it is only declared.
    RecordingAlertPresenter();

    AlertResult runModal(const Alert &alert) override;
    void beginSheet(const Alert &alert, EndHandler endHandler) override;
    void showNotice(const Alert &alert) override;

    // The answer given to the next modal alerts and sheets (default: first button, not suppressed).
    void setAnswer(AlertResult answer);
    QList<Shown> shown() const;
    void clear();

private:
    struct State;
    std::shared_ptr<State> d;  // shared by copies
};
