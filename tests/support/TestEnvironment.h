#pragma once

#include <QTemporaryDir>

// Points XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_STATE_HOME and TMPDIR of this test process at a fresh temporary
// directory, so preferences and files never touch the user's or another test's.
class IsolatedTestEnvironment {
public:
    IsolatedTestEnvironment();
    QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
