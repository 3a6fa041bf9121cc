/*
 * Builds the ordered list of base addresses to try for a site; retenir moves an address to the
 * front of later lists. The retained addresses are the only state that changes, so the lock covers
 * them alone.
 */
#include "Services/Download/MiroirsConnus.h"

#include "Models/SearchSources.h"

MiroirsConnus::MiroirsConnus(QMap<QString, QStringList> miroirs)
    : m_miroirs(std::move(miroirs))
{
}

QStringList MiroirsConnus::ordonner(const QString& name, const QString& configured) const
{
    QStringList ordered;
    const auto append = [&ordered](const QString& base) {
        // The first place wins: retained A, configured B and mirrors A, C give A, B, C.
        if (!base.isEmpty() && !ordered.contains(base))
            ordered.append(base);
    };
    {
        const QMutexLocker lock(&m_lock);
        if (const auto retained = m_retenues.constFind(name); retained != m_retenues.cend())
            append(*retained);
    }
    append(SearchSources::trimmedBlanks(configured));
    for (const QString& mirror : m_miroirs.value(name))
        append(mirror);
    return ordered;
}

void MiroirsConnus::retenir(const QString& base, const QString& name)
{
    const QMutexLocker lock(&m_lock);
    m_retenues.insert(name, base);
}
