#pragma once

// Fading a window out and closing it, e.g. for a notice that goes away by itself.

#include <QPointer>
#include <QWidget>

#include <functional>

class QPropertyAnimation;

class WindowFade {
public:
    WindowFade() = delete;

    // Asked on every step of a fade; answering true stops the fade and the window keeps its current
    // opacity. Without one, a fade is never cancelled.
    using ShouldCancelFadeAway = std::function<bool(QWidget *window)>;

    // Lowers the window's opacity by 0.1 every 0.05 seconds and closes the window (as its close
    // button would) when the opacity reaches 0 or `seconds` have passed, whichever comes first.
    // Nothing happens for a duration of 0 or less, or for a widget that is not a window. Returns the
    // running animation (it deletes itself when it stops), or null when nothing was started.
    static QPointer<QPropertyAnimation> fadeAway(QWidget *window, double seconds = 1.0,
                                                 ShouldCancelFadeAway shouldCancel = {});
};
