#pragma once

#include <QString>

class MOBREL_NSObjectAdditions {
public:
    MOBREL_NSObjectAdditions() = delete;

    // The running executable's path, or a null QString. Also writes it to the debug log.
    static QString pathToSelf();
};
