/*
 * Maps printer status codes and status texts to one of four looks (Plain, Attention, UpdateMode,
 * Error) and ranks looks so a caller can show the most urgent one. A code is first checked against
 * the known table, so an unlisted code looks like Attention instead of falling into a range;
 * listed codes are sorted by range. Status texts are turned back into codes through a reverse
 * table built from stringForQXStatusString over the same known codes.
 */
#include "printers/KVXStatusLook.h"

#include "printers/KVXStatus.h"

#include <QHash>

namespace {

constexpr const char *kUpdateModeCode = "FU00001";

// Every code of the status table. The texts stay with the table; only the codes are listed here.
constexpr int32_t kKnownCodes[] = {0,    1,    500,  510,  1000, 1010, 1100, 1200, 1300, 1400, 1500, 1600,
                                   2000, 2100, 2200, 2300, 2400, 2500, 2600, 2610, 2700, 2800, 3000};

// Only a code in kKnownCodes is sorted by range. For example, 1300 is listed and below 2000, so it
// is Attention, and 2610 is Error. 1250 is not listed, so it is Attention whatever its range.
KVXStatusLook lookForCode(int32_t code)
{
    bool known = false;
    for (int32_t knownCode : kKnownCodes)
        known = known || knownCode == code;
    if (!known)
        return KVXStatusLook::Attention;
    if (code < 1000)
        return KVXStatusLook::Plain;  // idle, printing, cooling down
    if (code < 2000)
        return KVXStatusLook::Attention;  // cover, scrap box, paper, ribbon, data
    return KVXStatusLook::Error;
}

// The order Plain < Attention < UpdateMode < Error is what moreUrgentLook compares; the return
// after the switch covers only a value outside the enumerators.
int urgency(KVXStatusLook look)
{
    switch (look) {
    case KVXStatusLook::Plain: return 0;
    case KVXStatusLook::Attention: return 1;
    case KVXStatusLook::UpdateMode: return 2;
    case KVXStatusLook::Error: return 3;
    }
    return 0;
}

}  // namespace

// The update-mode code is compared as text before anything else, because it has no entry among the
// integer codes; a null text means no code was read.
KVXStatusLook lookForStatusCode(const QString &codeText)
{
    if (codeText == QLatin1String(kUpdateModeCode))
        return KVXStatusLook::UpdateMode;
    if (codeText.isNull())
        return KVXStatusLook::Plain;
    return lookForCode(leadingInteger(codeText));
}

std::optional<int32_t> statusCodeForStatusText(const QString &statusText)
{
    // Built once on the first call as a function-local static, keyed by the text each known code
    // displays; if two codes displayed the same text, QHash::insert would keep the later one.
    static const QHash<QString, int32_t> codeByText = [] {
        QHash<QString, int32_t> codes;
        for (int32_t code : kKnownCodes)
            codes.insert(stringForQXStatusString(QString::number(code)), code);
        return codes;
    }();
    const auto found = codeByText.constFind(statusText);
    if (found == codeByText.constEnd())
        return std::nullopt;
    return *found;
}

KVXStatusLook lookForPrinterStatus(const QString &statusText)
{
    // An empty text and the text shown for a null code both mean the status has not been read yet.
    if (statusText.isEmpty() || statusText == stringForQXStatusString(QString()))
        return KVXStatusLook::Plain;  // not read yet
    if (statusText == stringForQXStatusString(QLatin1String(kUpdateModeCode)))
        return KVXStatusLook::UpdateMode;
    if (const std::optional<int32_t> code = statusCodeForStatusText(statusText))
        return lookForCode(*code);
    // "Unknown Status": a code this version does not know; the user should look at the printer.
    return KVXStatusLook::Attention;
}

KVXStatusLook lookForInterfaceStatus(const QString &usbStatus)
{
    if (usbStatus == QLatin1String("Busy") || usbStatus == QLatin1String("Waiting for USB"))
        return KVXStatusLook::Attention;
    return KVXStatusLook::Plain;
}

KVXStatusLook moreUrgentLook(KVXStatusLook a, KVXStatusLook b)
{
    // On equal urgency a is returned, so the first argument wins ties.
    return urgency(b) > urgency(a) ? b : a;
}
