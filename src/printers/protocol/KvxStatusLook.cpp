#include "printers/protocol/KvxStatusLook.h"

namespace {

// A code of the status table: the media and cover states (1000 to 1999) want a hand, the hardware
// faults (2000 and up) are errors, the rest (idle, printing, cooling down) need nothing.
KvxStatusLook lookForTableCode(int32_t code)
{
    if (code < 1000)
        return KvxStatusLook::Plain;
    if (code < 2000)
        return KvxStatusLook::Attention;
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

KvxStatusLook lookForStatus(const KvxPrinterStatus &status)
{
    if (!status.wasRead() || status.codeText.isNull())
        return KvxStatusLook::Plain;
    if (status.isUpdateMode())
        return KvxStatusLook::UpdateMode;
    if (const std::optional<int32_t> code = status.tableCode())
        return lookForTableCode(*code);
    // A code this version does not know: the user should look at the printer.
    return KvxStatusLook::Attention;
}

KvxStatusLook lookForStatusCode(const QString &codeText)
{
    return lookForStatus(KvxPrinterStatus::forCodeText(codeText));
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
