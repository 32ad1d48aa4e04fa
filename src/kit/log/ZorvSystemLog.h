#pragma once

#include "kit/log/ZorvLogLevel.h"

#include <QString>

// The system's log for one application: the systemd journal (SYSLOG_IDENTIFIER = the application's
// slug, with SUBSYSTEM and CATEGORY fields), or syslog(3) where no journal runs. Callable from any
// thread; never fails towards its caller.
class ZorvSystemLog {
public:
    enum class Route { journal, syslog };

    ZorvSystemLog(QString identifier, QString subsystem, QString category);

    // Debug and info keep their priorities; warn and error are both sent as errors.
    Route write(ZorvLogLevel level, const QString& text) const;

    const QString& identifier() const { return m_identifier; }

private:
    QString m_identifier;
    QString m_subsystem;
    QString m_category;
};
