#include "printers/protocol/KvxStatusLook.h"

#include "printers/protocol/KvxStatus.h"

#include <QHash>

namespace {

constexpr const char *kUpdateModeCode = "FU00001";

// Every code of the status table. The texts stay with the table; only the codes are listed here.
constexpr int32_t kKnownCodes[] = {0,    1,    500,  510,  1000, 1010, 1100, 1200, 1300, 1400, 1500, 1600,
                                   2000, 2100, 2200, 2300, 2400, 2500, 2600, 2610, 2700, 2800, 3000};

KvxStatusLook lookForCode(int32_t code)
{
    bool known = false;
    for (int32_t knownCode : kKnownCodes)
        known = known || knownCode == code;
    if (!known)
        return KvxStatusLook::Attention;
    if (code < 1000)
        return KvxStatusLook::Plain;  // idle, printing, cooling down
    if (code < 2000)
        return KvxStatusLook::Attention;  // cover, scrap box, paper, ribbon, data
    return KvxStatusLook::Error;
}

int urgency(KvxStatusLook look)
{
    switch (look) {
    case KvxStatusLook::Plain: return 0;
    case KvxStatusLook::Attention: return 1;
    case KvxStatusLook::UpdateMode: return 2;
    case KvxStatusLook::Error: return 3;
    }
    return 0;
}

}  // namespace

KvxStatusLook lookForStatusCode(const QString &codeText)
{
    if (codeText == QLatin1String(kUpdateModeCode))
        return KvxStatusLook::UpdateMode;
    if (codeText.isNull())
        return KvxStatusLook::Plain;
    return lookForCode(leadingInteger(codeText));
}

std::optional<int32_t> statusCodeForStatusText(const QString &statusText)
{
    static const QHash<QString, int32_t> codeByText = [] {
        QHash<QString, int32_t> codes;
        for (int32_t code : kKnownCodes)
            codes.insert(statusTextForCode(QString::number(code)), code);
        return codes;
    }();
    const auto found = codeByText.constFind(statusText);
    if (found == codeByText.constEnd())
        return std::nullopt;
    return *found;
}

KvxStatusLook lookForPrinterStatus(const QString &statusText)
{
    if (statusText.isEmpty() || statusText == statusTextForCode(QString()))
        return KvxStatusLook::Plain;  // not read yet
    if (statusText == statusTextForCode(QLatin1String(kUpdateModeCode)))
        return KvxStatusLook::UpdateMode;
    if (const std::optional<int32_t> code = statusCodeForStatusText(statusText))
        return lookForCode(*code);
    // "Unknown Status": a code this version does not know; the user should look at the printer.
    return KvxStatusLook::Attention;
}

KvxStatusLook lookForInterfaceStatus(const QString &usbStatus)
{
    if (usbStatus == QLatin1String("Busy") || usbStatus == QLatin1String("Waiting for USB"))
        return KvxStatusLook::Attention;
    return KvxStatusLook::Plain;
}

KvxStatusLook moreUrgentLook(KvxStatusLook a, KvxStatusLook b)
{
    return urgency(b) > urgency(a) ? b : a;
}
