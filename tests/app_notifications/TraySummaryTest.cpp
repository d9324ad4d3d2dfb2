// The tray icon's state and tooltip from the printer list: the worst state of all rows, counted.

#include "TrayIcon.h"

#include <gtest/gtest.h>

namespace {

using TraySummary::Row;
using TraySummary::State;

constexpr Row kFine{KvxStatusLook::Plain, false};
constexpr Row kAttention{KvxStatusLook::Attention, false};
constexpr Row kError{KvxStatusLook::Error, false};
constexpr Row kUpdateModeAlone{KvxStatusLook::UpdateMode, false};
constexpr Row kUpdating{KvxStatusLook::Plain, true};
constexpr Row kUpdatingInItsLoader{KvxStatusLook::UpdateMode, true};

}  // namespace

TEST(TraySummary, TheWorstStateOfAllPrintersInWords)
{
    struct Case {
        const char *what;
        QList<Row> rows;
        State state;
        const char *toolTip;
    };
    const QList<Case> cases = {
        {"no printer", {}, State::NoPrinters, "KVX Printer Utility: no printer attached"},
        {"one fine", {kFine}, State::AllFine, "KVX Printer Utility: 1 printer attached, nothing to do"},
        {"three fine", {kFine, kFine, kFine}, State::AllFine, "KVX Printer Utility: 3 printers attached, nothing to do"},
        {"one updating", {kFine, kUpdating}, State::Updating, "KVX Printer Utility: updating the firmware of 1 printer"},
        // A printer in its loader during its own update is updating, not waiting for a person.
        {"two updating", {kUpdatingInItsLoader, kUpdating}, State::Updating,
         "KVX Printer Utility: updating the firmware of 2 printers"},
        {"attention above an update", {kUpdating, kAttention, kFine}, State::Attention,
         "KVX Printer Utility: 1 printer needs attention"},
        // In its update mode with no update running: the update waits for a person to resume it.
        {"interrupted update", {kUpdateModeAlone, kAttention}, State::Attention,
         "KVX Printer Utility: 2 printers need attention"},
        {"error above all", {kAttention, kError, kUpdating, kFine}, State::Error,
         "KVX Printer Utility: 1 printer reports an error"},
        {"two errors", {kError, kAttention, kError}, State::Error, "KVX Printer Utility: 2 printers report an error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TraySummary::Summary summary = TraySummary::summarize(c.rows);
        EXPECT_EQ(int(summary.state), int(c.state));
        EXPECT_EQ(TraySummary::toolTip(summary), QString::fromUtf8(c.toolTip));
    }
}
