#pragma once

// How a printer state that needs the user is drawn: an icon of the desktop theme (with Qt's own
// message icons where the theme has none) and a tint of the theme's base colour towards that icon's
// colour, so a warning reads as the theme's warnings do, in light and dark themes alike. Plain
// states get no icon and no tint: the text alone, as always.
//
// Main thread only (icons and palettes are GUI objects).

#include "printers/protocol/KvxStatusLook.h"

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QString>

class KvxPrinter;

namespace StatusLookStyle {

// The theme icon for a look; a null icon for Plain.
QIcon icon(KvxStatusLook look);
// The colour the look stands for (the icon's own colour, or the palette's highlight for the update
// mode); invalid for Plain.
QColor accent(KvxStatusLook look, const QPalette &palette);
// A background for text in that look: the palette's base colour moved a quarter of the way towards
// the accent, so the palette's text colour stays readable on it. Invalid for Plain.
QColor background(KvxStatusLook look, const QPalette &palette);
// A short phrase for tooltips and screen readers ("Needs attention", ...); empty for Plain.
QString description(KvxStatusLook look);

// The look of a printer as a whole: the more urgent of its own report and its USB status.
KvxStatusLook lookOfPrinter(const KvxPrinter *printer);

}  // namespace StatusLookStyle
