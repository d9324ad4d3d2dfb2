#pragma once

#include <QString>

class ProgramPath {
public:
    ProgramPath() = delete;

    // The running executable's path, or a null QString. Also writes it to the debug log.
    static QString pathToSelf();
};
