/*
 * Checks WindowFade::fadeAway on a shown top-level widget. A full fade hides the window and the
 * animation deletes itself. A shorter deadline closes it early, and a cancel callback stops the
 * fade and leaves the opacity where it was. A zero or negative duration, or a child widget, gets
 * no fade. A fixture installs, for each test, a message handler that drops the offscreen
 * platform's opacity warnings.
 */
#include "WindowFade.h"

#include "support/Wait.h"

#include <QPropertyAnimation>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<QWidget> shownWindow()
{
    auto window = std::make_unique<QWidget>();
    window->resize(120, 80);
    window->show();
    return window;
}

// Global because a Qt message handler is a plain function pointer and cannot capture. It is set in
// SetUp and put back in TearDown.
QtMessageHandler previousHandler = nullptr;

// The offscreen platform shows no opacity (the widget keeps the value all the same) and warns on every
// step of a fade; those warnings are noise here, everything else passes through.
void quietOpacityWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("does not support setting window opacity")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

class FadeAway : public ::testing::Test {
protected:
    void SetUp() override { previousHandler = qInstallMessageHandler(quietOpacityWarnings); }
    void TearDown() override { qInstallMessageHandler(previousHandler); }
};

}  // namespace

TEST_F(FadeAway, FadesOutAndCloses)
{
    auto window = shownWindow();
    QPointer<QPropertyAnimation> fade = WindowFade::fadeAway(window.get());
    ASSERT_TRUE(fade);
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    EXPECT_LT(window->windowOpacity(), 0.05);
    // QPointer turns null once the animation object is deleted, so this waits for it to clean
    // itself up.
    EXPECT_TRUE(waitUntil([&] { return fade.isNull(); }));
}

TEST_F(FadeAway, DeadlineClosesBeforeTransparent)
{
    auto window = shownWindow();
    ASSERT_TRUE(WindowFade::fadeAway(window.get(), 0.1));
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    // 0.1 s at 0.1 per 0.05 s takes the opacity to about 0.8.
    EXPECT_NEAR(window->windowOpacity(), 0.8, 0.02);
}

TEST_F(FadeAway, CancelKeepsTheWindowAtItsOpacity)
{
    auto window = shownWindow();
    double atCancel = -1;
    // Returns false while the opacity is still at or above 0.9. Then it records the opacity and
    // returns true, and the test expects the window to stay visible at that value.
    QPointer<QPropertyAnimation> fade = WindowFade::fadeAway(window.get(), 1.0, [&](QWidget *w) {
        if (w->windowOpacity() >= 0.9)
            return false;
        atCancel = w->windowOpacity();
        return true;
    });
    ASSERT_TRUE(fade);
    EXPECT_TRUE(waitUntil([&] { return fade.isNull(); }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_GT(atCancel, 0.0);
    EXPECT_DOUBLE_EQ(window->windowOpacity(), atCancel);
}

TEST_F(FadeAway, NothingForNoDurationOrAChildWidget)
{
    auto window = shownWindow();
    EXPECT_FALSE(WindowFade::fadeAway(window.get(), 0));
    EXPECT_FALSE(WindowFade::fadeAway(window.get(), -1));
    // Owned by window, so it is deleted with it.
    auto *child = new QWidget(window.get());
    EXPECT_FALSE(WindowFade::fadeAway(child));
    EXPECT_TRUE(window->isVisible());
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);
}
