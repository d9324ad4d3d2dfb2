#pragma once

// Small text helpers for the printer's log lines: fixed formats of numbers and the names of result
// codes. Outside text only ever goes in as an argument.

#include "platform/usb/IOReturnNames.h"

#include <QString>

#include <cstdint>

namespace LogFormat {

// "%x": lower-case hexadecimal without leading zeros.
inline QString hex(uint32_t value)
{
    return QString::number(value, 16);
}

// "%.Nx" (lower-case) or "%.NX" (upper-case): at least `digits` hexadecimal digits.
inline QString hex(uint32_t value, int digits, bool upperCase = false)
{
    QString text = QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
    return upperCase ? text.toUpper() : text;
}

// "%d" of a result code.
inline QString decimal(int32_t value)
{
    return QString::number(value);
}

// "%p": "0x" and the address in hexadecimal ("0x0" for none).
inline QString pointer(const void *address)
{
    return QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(address), 16);
}

inline QString ioReturnName(IOReturn result)
{
    return QString::fromLatin1(strForIOReturn(result));
}

inline QString ioMessageName(IOMessage message)
{
    return QString::fromLatin1(strForIOMessage(message));
}

// "%@" of a string: "(null)" when there is none (the log's own helper).
using ::orNull;

}  // namespace LogFormat
