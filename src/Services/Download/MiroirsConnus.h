#pragma once

#include "Models/FrenchTrackerSource.h"

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

/// Which base addresses of a French tracker site to try, and in which order: the one that last gave
/// results, the configured one, then the site's known mirrors. Remembers only for the run. One
/// instance serves the whole program (the composition root makes it); safe on any thread.
class MiroirsConnus
{
public:
    /// `miroirs`: known base addresses per site name, most preferred first.
    explicit MiroirsConnus(QMap<QString, QStringList> miroirs = FrenchTrackerSource::miroirs());

    MiroirsConnus(const MiroirsConnus&) = delete;
    MiroirsConnus& operator=(const MiroirsConnus&) = delete;

    /// The retained address, the configured one trimmed of spaces and tabs (when not blank), then
    /// the mirrors, each once (compared exactly: a final "/" makes another address). Possibly empty.
    [[nodiscard]] QStringList ordonner(const QString& name, const QString& configured) const;

    /// Records `base` as the address that last gave results for the site.
    void retenir(const QString& base, const QString& name);

private:
    const QMap<QString, QStringList> m_miroirs;
    mutable QMutex m_lock;
    QHash<QString, QString> m_retenues;
};
