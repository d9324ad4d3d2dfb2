#include "WindowFade.h"

#include <QPropertyAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kOpacityStep = 0.1;
constexpr double kStepSeconds = 0.05;
constexpr double kOpacityPerSecond = kOpacityStep / kStepSeconds;

}  // namespace

QPointer<QPropertyAnimation> WindowFade::fadeAway(QWidget *window, double seconds,
                                                                 ShouldCancelFadeAway shouldCancel)
{
    if (!window || !window->isWindow() || !(seconds > 0))
        return nullptr;

    // The fade ends at 0 or at the deadline, whichever comes first; it runs at the same pace either way.
    const double start = window->windowOpacity();
    const double untilTransparent = start / kOpacityPerSecond;
    const double duration = std::min(seconds, untilTransparent);
    const double end = std::max(0.0, start - duration * kOpacityPerSecond);

    auto *animation = new QPropertyAnimation(window, "windowOpacity", window);
    animation->setStartValue(start);
    animation->setEndValue(end);
    animation->setDuration(std::max(1, static_cast<int>(std::lround(duration * 1000))));

    QPointer<QWidget> target(window);
    if (shouldCancel) {
        QObject::connect(animation, &QVariantAnimation::valueChanged, animation,
                         [animation, target, shouldCancel = std::move(shouldCancel)](const QVariant &) {
                             if (target && animation->state() == QAbstractAnimation::Running && shouldCancel(target))
                                 animation->stop();
                         });
    }
    // finished is emitted only when the fade ran to its end, never after a cancel.
    QObject::connect(animation, &QAbstractAnimation::finished, window, [target] {
        if (target)
            target->close();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}
