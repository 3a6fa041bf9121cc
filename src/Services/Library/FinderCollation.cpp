/*
 * Builds one collator per thread on first use and hands out a reference that ends with that
 * thread.
 */
#include "Services/Library/FinderCollation.h"

#include <QLocale>

namespace {

QCollator makeCollator()
{
    QCollator collator(QLocale(QLocale::French, QLocale::France));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

} // namespace

const QCollator& finderCollator()
{
    thread_local const QCollator instance = makeCollator();
    return instance;
}
